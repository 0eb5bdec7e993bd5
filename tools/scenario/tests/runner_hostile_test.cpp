// Scripts written to break the runner: every command with every kind of
// wrong argument, odd bytes and stray quotes. Each must end in a transcript
// and a status, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "tools/scenario/tests/run_script.h"

namespace pictavo::scenario::testing {
namespace {

const char* const kCommands[] = {"screen", "mkdir", "picture", "write", "copy",  "remove",   "volume", "notready",
                                 "ready",  "setting", "running", "answer", "start", "key",     "click",  "dblclick",
                                 "mousedown", "popup", "menu",   "drive", "edit",  "scroll",   "close",  "wait",
                                 "print",  "expect", "open"};

const char* const kArguments[] = {
    "",        "Form1",      "Form1.",    ".File1",   "Form1.File1", "Form1.File1 -1", "Form2.Command1", "x y z",
    "\"\"",    "\"a b\"",    "\\",        "-1",       "99999999999999999999", "0",     "1e9",            "$ROOT",
    "/",       "..",         "../..",     "a/../../b", "(",          ")",              "= =",            "1 = (",
    "Form1.File1.List(",     "Loaded()", "Setting()", "\"\\n\"",     "\xff\xfe",       "\xe3\x81\x82", "#",
    "Shift+",  "cancel",     "color",     "save",     "bmp 1 1",    "a.bmp bmp 0 0",  "a.bmp gif 70000 1",
};

TEST(HostileScripts, EveryCommandWithEveryWrongArgumentEndsInAStatus) {
  for (const char* command : kCommands) {
    for (const char* argument : kArguments) {
      for (const char* before : {"", "start\n", "start\nmenu Form1.MnuExit\n", "start\nclick Form1.Command1\n"}) {
        const std::string script = std::string(before) + command + " " + argument + "\nprint 1\n";
        const ScriptResult result = RunScript(script);
        // Whatever the line did, the run reports it: a status, and an ERROR
        // line exactly when the status says so.
        const bool errorLine = result.transcript.find("ERROR t.scn:") != std::string::npos;
        EXPECT_EQ(errorLine, result.status == ScenarioStatus::Error) << script << "\n" << result.transcript;
      }
    }
  }
}

TEST(HostileScripts, RandomBytesNeverCrashTheRunner) {
  std::mt19937 random(20261220);
  const std::string alphabet = "abcFormPrint1.2 \"\\()=<>+-*/#$ROOT\t\r\n\xc3\xa9";
  for (int round = 0; round < 300; ++round) {
    std::string script = round % 2 ? "start\n" : "";
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) script += alphabet[random() % alphabet.size()];
    const ScriptResult result = RunScript(script);
    const bool errorLine = result.transcript.find("ERROR t.scn:") != std::string::npos;
    EXPECT_EQ(errorLine, result.status == ScenarioStatus::Error) << script;
  }
}

}  // namespace
}  // namespace pictavo::scenario::testing
