#!/bin/sh
# Formats each manual page as man shows it and fails on any warning of the
# formatter (the Japanese page has no blanks to break lines at), or on a blank
# between two Japanese words, which a Japanese reader would not write.
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | python3 -c '
import re, sys
japanese = "[\u3001-\u30ff\u4e00-\u9fff\uff01-\uff5e]"
found = [line.strip() for line in sys.stdin if re.search(japanese + " +" + japanese, line)]
if found: print("\n".join(found))
sys.exit(1 if found else 0)'; then
    echo "$page: a blank between Japanese words, above"
    status=1
  fi
done
exit $status
