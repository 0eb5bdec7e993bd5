#!/usr/bin/python3
"""Prints, as JSON, what a screen reader finds of one program over AT-SPI:
every object below the application named on the command line, with its
role, name, description and whether it shows, in tree order.

Run with Debian's own Python, which has pyatspi (python3-pyatspi), on the
session bus that DBUS_SESSION_BUS_ADDRESS names."""
import json
import sys

import pyatspi


def objects(accessible, depth, out):
    try:
        showing = accessible.getState().contains(pyatspi.STATE_SHOWING)
        out.append({"depth": depth, "role": accessible.getRoleName(), "name": accessible.name or "",
                    "description": accessible.description or "", "showing": showing})
        children = list(accessible)
    except Exception as error:  # an object gone while it was read
        out.append({"depth": depth, "role": "gone", "name": str(error), "description": "", "showing": False})
        return
    for child in children:
        if child is not None:
            objects(child, depth + 1, out)


def main():
    program = sys.argv[1]
    found = []
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == program:
            objects(application, 0, found)
            break
    json.dump(found, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
