"""The frame of a GUI test script: its arguments, the Xvfb session, one start
of the program with its own settings, the tests run one after the other on
it, the screenshot on failure and the program's log kept beside the
screenshots."""
import os
import time

from run_gui_tests import ProgramRun
from xvfb_session import Failure, XvfbSession, exit_status, script_arguments


def run_tests(description, tests, write_settings=None, program_run=ProgramRun, screen=(1024, 768)):
    """write_settings(run), when given, writes the settings file before the
    start; each test(run, out) then drives the program. program_run: the
    class that prepares and starts the program (a ProgramRun); screen: the
    X screen's width and height. Returns the exit
    status: 0 passed, 1 failed, 77 skipped (no Xvfb, or no such window manager)."""
    args = script_arguments(description, "gui-", window_manager=True)

    def every_test():
        with XvfbSession(*screen, window_manager=args.window_manager) as session:
            work = os.path.join(session.folder, "work")
            os.makedirs(work)
            run = program_run(session, os.path.abspath(args.program), work)
            run.prepare()
            if write_settings:
                write_settings(run)
            run.start()
            try:
                for test in tests:
                    begun = time.monotonic()
                    test(run, args.out)
                    print("PASS %s (%.1f s)" % (test.__name__, time.monotonic() - begun), flush=True)
            except Failure as failure:
                session.save_screenshot(os.path.join(args.out, "gui-failure.png"))
                print("FAIL %s: %s" % (test.__name__, failure), flush=True)
                return 1
            finally:
                run.stop()
                with open(os.path.join(work, "program.log")) as log, \
                        open(os.path.join(args.out, "gui-program.log"), "w") as copy:
                    copy.write(log.read())
        return 0

    return exit_status(every_test)
