#include "platform/store/ini_settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/store/settings_file_checks.h"
#include "platform/store/tests/temp_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/save_calls.h"

namespace pictavo {
namespace {

using store::testing::ReadBytes;
using store::testing::TempFolder;
using store::testing::WriteBytes;
using test_support::SaveCall;

constexpr char kApp[] = "Pictavo";
constexpr char kSection[] = "Startup";

int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.Code();
  }
  return 0;
}

class SettingValueTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingValueTest, RoundTripsThroughTheFileExactly) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  IniSettingsStore(path).SaveSetting(kApp, kSection, "Timer", GetParam());
  IniSettingsStore reopened(path);
  EXPECT_EQ(reopened.GetSetting(kApp, kSection, "Timer", "default"), GetParam());
  // And again after a second save rewrote the file around it.
  reopened.SaveSetting(kApp, kSection, "Color", "1");
  EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, kSection, "Timer", "default"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(SettingForms, SettingValueTest,
                         ::testing::Values("$ROOT/pics", " 10", "3.4", "12632256", "-1", "0", "1", "",
                                           " 7 sec ", "/home/利用者/写真 フォルダ",
                                           "/mnt/a=b;c\"d\\e,f [x]", "/home/利用者/写真=;\"\\x", "@home",
                                           "\t",
                                           // No UTF-8, or text QSettings would not read back: bytes.
                                           "/home/caf\xE9", "/写真/\xFF\xFE\xE9" "0abc", "\xEF\xBB\xBF/pics",
                                           "\x0F\xEF\xBB\xBF", "\xE5\x86", "@ByteArray(x)",
                                           // A true U+FFFD reads back as the mark of damaged bytes.
                                           "\xEF\xBF\xBDmm co;ent\r", "/写真/\xEF\xBF\xBD"));

// QSettings writes the keys of a section in the order of their names.
TEST(IniSettingsStoreTest, WritesTheSixSettingsAsPlainLines) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  IniSettingsStore store(path);
  store.SaveSetting(kApp, kSection, "Directory", "/home/user/写真");
  store.SaveSetting(kApp, kSection, "Timer", " 10");
  store.SaveSetting(kApp, kSection, "Color", "12632256");
  store.SaveSetting(kApp, kSection, "Loop", "0");
  store.SaveSetting(kApp, kSection, "Cursor", "0");
  store.SaveSetting(kApp, kSection, "Frame", "1");
  EXPECT_EQ(ReadBytes(path),
            "[Startup]\nColor=12632256\nCursor=0\nDirectory=/home/user/写真\nFrame=1\nLoop=0\nTimer=\" 10\"\n");
}

TEST(IniSettingsStoreTest, AbsentKeysGiveTheDefault) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, kSection, "Timer", "3"), "3");  // no file yet
  WriteBytes(path, "[Other]\nTimer=9\n[Startup]\nColor=1\n");
  IniSettingsStore store(path);
  EXPECT_EQ(store.GetSetting(kApp, kSection, "Timer", "3"), "3");
  EXPECT_EQ(store.GetSetting(kApp, kSection, "Color", "12632256"), "1");
  EXPECT_EQ(store.GetSetting(kApp, "Missing", "Color", "x"), "x");
}

// QSettings writes the file anew from what it read: comments and blank lines
// go, every section and key it could read stays with its value.
TEST(IniSettingsStoreTest, SavingKeepsOtherSectionsAndKeys) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, "; hand-written\n[Window]\nx=1\n\n[Startup]\nTimer=3\nUnknown=\"keep me\"\n");
  IniSettingsStore(path).SaveSetting(kApp, kSection, "Timer", " 10");
  IniSettingsStore reopened(path);
  EXPECT_EQ(reopened.GetSetting(kApp, "Window", "x", "absent"), "1");
  EXPECT_EQ(reopened.GetSetting(kApp, kSection, "Unknown", "absent"), "keep me");
  EXPECT_EQ(reopened.GetSetting(kApp, kSection, "Timer", "absent"), " 10");
}

TEST(IniSettingsStoreTest, SavingCreatesMissingFolders) {
  TempFolder folder;
  const std::string path = folder / "config/Pictavo/Pictavo.ini";
  IniSettingsStore(path).SaveSetting(kApp, kSection, "Loop", "1");
  EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, kSection, "Loop", "0"), "1");
}

TEST(IniSettingsStoreTest, AFolderThatCannotBeMadeRaisesPathNotFound) {
  TempFolder folder;
  WriteBytes(folder / "config", "a file where the folder should be");
  const std::string path = folder / "config/Pictavo/Pictavo.ini";
  EXPECT_EQ(ErrorCodeOf([&] { IniSettingsStore(path).SaveSetting(kApp, kSection, "Loop", "1"); }), 76);
  EXPECT_EQ(ReadBytes(folder / "config"), "a file where the folder should be");
}

TEST(IniSettingsStoreTest, AFailedWriteKeepsThePreviousFileByteForByte) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  const std::string before = "[Startup]\r\nTimer=3\r\nColor=255\r\n";
  WriteBytes(path, before);
  // The temporary file's name, the rename. (QSaveFile goes on when a sync
  // fails: the file it renames holds what it wrote all the same.)
  for (const auto& [failAt, nth] : {std::pair{SaveCall::Link, 1}, std::pair{SaveCall::Rename, 1}}) {
    SCOPED_TRACE("failed at call " + std::to_string(static_cast<int>(failAt)) + " #" + std::to_string(nth));
    int seen = 0;
    test_support::SetSaveCallHook([&, failAt = failAt, nth = nth](SaveCall call) {
      return call == failAt && ++seen == nth ? EIO : 0;
    });
    IniSettingsStore store(path);
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Timer", " 10"); }), 70);
    test_support::SetSaveCallHook({});
    EXPECT_EQ(seen, nth) << "the save made the call";
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
  }
}

TEST(IniSettingsStoreTest, ARealWriteErrorKeepsThePreviousFile) {
  // A file size limit makes write() fail for real, even for root.
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  const std::string before = "[Startup]\nTimer=3\n";
  WriteBytes(path, before);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(ErrorCodeOf([&] { IniSettingsStore(path).SaveSetting(kApp, kSection, "Directory", std::string(60000, 'x')); }));
  }
  const std::optional<int> status = test_support::WaitStatusWithin(child);
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 70);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
}

// Killed at each call of its save: the file is the old one or the new one,
// and the next store's first read takes away whatever the save left.
TEST(IniSettingsStoreTest, AProcessKilledAnywhereLeavesTheOldFileOrTheNewOne) {
  const std::string before = "[Startup]\nTimer=3\n";
  for (const auto& [killAt, nth] : {std::pair{SaveCall::Sync, 1}, std::pair{SaveCall::Sync, 2},
                                    std::pair{SaveCall::Link, 1}, std::pair{SaveCall::Rename, 1},
                                    std::pair{SaveCall::Renamed, 1}}) {
    SCOPED_TRACE("killed at call " + std::to_string(static_cast<int>(killAt)) + " #" + std::to_string(nth));
    TempFolder folder;
    const std::string path = folder / "Pictavo.ini";
    WriteBytes(path, before);
    const pid_t child = ::fork();
    if (child == 0) {
      int seen = 0;
      test_support::SetSaveCallHook([&, killAt = killAt, nth = nth](SaveCall call) {
        if (call == killAt && ++seen == nth) ::raise(SIGKILL);
        return 0;
      });
      IniSettingsStore(path).SaveSetting(kApp, kSection, "Timer", " 10");
      ::_exit(0);
    }
    const std::optional<int> status = test_support::WaitStatusWithin(child);
    ASSERT_TRUE(status && WIFSIGNALED(*status));
    const bool renamed = killAt == SaveCall::Renamed;
    EXPECT_EQ(ReadBytes(path), renamed ? "[Startup]\nTimer=\" 10\"\n" : before);
    IniSettingsStore next(path);
    EXPECT_EQ(next.GetSetting(kApp, kSection, "Timer", "absent"), renamed ? " 10" : "3");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
  }
}

TEST(IniSettingsStoreTest, TextThatCannotBeStoredRaisesInvalidValueAndKeepsTheFile) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, "[Startup]\nTimer=3\n");
  IniSettingsStore store(path);
  using namespace std::string_literals;
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Direct\xE9ry", "1"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, "Start\xFF", "Timer", "1"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "", "1"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "D", std::string(70000, 'a')); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "D", std::string(70000, '\xFF')); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "D", "/a\0b"s); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "D", "/a\xFF\0"s); }), 380);
  // U+FEFF, which QSettings' reader drops where a piece of text starts.
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "\xEF\xBB\xBFTimer", "1"); }), 380);
  EXPECT_EQ(ReadBytes(path), "[Startup]\nTimer=3\n");
}

// Whatever stands in the file's place and cannot be read holds settings the
// program does not know, or is no settings file at all: it is kept as it is,
// also once it could be read, and every save is refused without writing.
TEST(IniSettingsStoreTest, WhatCannotBeReadIsNeverWrittenOver) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a folder",
       [](const std::string& path) {
         ::mkdir(path.c_str(), 0755);
         WriteBytes(path + "/inside", "x");
       }},
      {"a loop of links",
       [](const std::string& path) { ASSERT_EQ(::symlink("Pictavo.ini", path.c_str()), 0); }},
      {"a file beyond the bound",
       [](const std::string& path) {
         WriteBytes(path, "[Startup]\nTimer=7\n");
         std::filesystem::resize_file(path, store::kMaxSettingsFileBytes + 1);  // sparse
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder / "Pictavo.ini";
    c.make(path);
    const auto type = std::filesystem::symlink_status(path).type();
    IniSettingsStore store(path);
    EXPECT_FALSE(store.ReadFailed());
    EXPECT_EQ(store.GetSetting(kApp, kSection, "Timer", "3"), "3");  // and does not wait for a writer
    EXPECT_TRUE(store.ReadFailed());
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Timer", "4"); }), 70);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
    if (type == std::filesystem::file_type::regular) {
      EXPECT_EQ(std::filesystem::file_size(path), store::kMaxSettingsFileBytes + 1);
      EXPECT_EQ(ReadBytes(path).substr(0, 18), "[Startup]\nTimer=7\n");
    }
    if (type == std::filesystem::file_type::directory) {
      EXPECT_EQ(ReadBytes(path + "/inside"), "x");
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});  // no temporary file left

    // Mended meanwhile: the program still holds the defaults, not its values.
    std::filesystem::remove_all(path);
    WriteBytes(path, "[Startup]\nTimer=7\n");
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Timer", "3"); }), 70);
    EXPECT_EQ(ReadBytes(path), "[Startup]\nTimer=7\n");
  }
}

TEST(IniSettingsStoreTest, AMissingOrNonsenseFileIsNoFailureToRead) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  IniSettingsStore store(path);
  EXPECT_EQ(store.GetSetting(kApp, kSection, "Timer", "3"), "3");
  WriteBytes(path, std::string("\0\xFF\xFE[\x01", 5));
  EXPECT_EQ(store.GetSetting(kApp, kSection, "Timer", "3"), "3");
  EXPECT_FALSE(store.ReadFailed());
  store.SaveSetting(kApp, kSection, "Timer", "5");
  EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, kSection, "Timer", "3"), "5");
  EXPECT_EQ(store.Location(), path);
}

// What QSettings read of a damaged file it may write back otherwise: two keys
// as one (an empty section's and the root's), a value with a lone surrogate
// without it. The check of what a save wrote takes neither for a short write.
TEST(IniSettingsStoreTest, ASaveOverKeysQSettingsWritesBackOtherwiseWorks) {
  using namespace std::string_literals;
  for (const std::string& bytes : {"[General]\nk=v\n[;\xBD]\nk=v\n"s, "Direct/ry==\\xd83d\\x\nx=\\101\n"s}) {
    SCOPED_TRACE(bytes);
    TempFolder folder;
    const std::string path = folder / "Pictavo.ini";
    WriteBytes(path, bytes);
    IniSettingsStore store(path);
    const std::string before = store.GetSetting(kApp, "", "x", "absent");
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, "", "Cursor", "1"); }), 0);
    IniSettingsStore reopened(path);
    EXPECT_EQ(reopened.GetSetting(kApp, "", "Cursor", "absent"), "1");
    EXPECT_EQ(reopened.GetSetting(kApp, "", "x", "absent"), before);
  }
}

// QSettings writes a group spelt "general" in any case as "[%General]", so
// that a damaged file's "[%GenerAl]" or "[%general]" would come back merged
// into "General", over what was saved there. Such groups go with the
// rewrite; a value saved into any group the store takes reads back.
TEST(IniSettingsStoreTest, EverySaveIntoAnyGroupReadsBackAfterACaseOfGeneral) {
  const std::string files[] = {"[%GenerAl\nTimer=", "[%General]\nTimer=b\n[%general]\nTimer=a\nLoop=1\n",
                               "[%GENERAL]\nTimer=a\n[Startup]\nTimer=4\n"};
  for (const std::string& bytes : files) {
    for (const char* section : {"General", "Startup", "", "写真"}) {
      SCOPED_TRACE(bytes + " / " + section);
      TempFolder folder;
      const std::string path = folder / "Pictavo.ini";
      WriteBytes(path, bytes);
      IniSettingsStore store(path);
      const std::string other = store.GetSetting(kApp, "Startup", "Timer", "absent");
      for (const char* key : {"Timer", "Loop"}) {
        EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, section, key, " 10"); }), 0) << key;
        EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, section, key, "absent"), " 10") << key;
      }
      if (std::string(section) != "Startup") {
        EXPECT_EQ(IniSettingsStore(path).GetSetting(kApp, "Startup", "Timer", "absent"), other);
      }
    }
  }
  // A group the store could not write as itself is refused, not merged.
  TempFolder folder;
  IniSettingsStore store(folder / "Pictavo.ini");
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, "general", "Timer", "1"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, "GenerAl/x", "Timer", "1"); }), 380);
}

TEST(IniSettingsStoreTest, TheFirstReadTakesAwayWhatAKilledSaveLeft) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, "[Startup]\nTimer=7\n");
  WriteBytes(folder / ".Pictavo.ini.saving-x1Y2z3", "[Startup]\nTim");
  IniSettingsStore store(path);
  EXPECT_EQ(store.GetSetting(kApp, kSection, "Timer", "3"), "7");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
}

TEST(IniSettingsStoreTest, TheApplicationArgumentDoesNotChooseTheFile) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  IniSettingsStore store(path);
  store.SaveSetting("Pictavo", kSection, "Frame", "0");
  EXPECT_EQ(store.GetSetting("Other", kSection, "Frame", "1"), "0");
  EXPECT_EQ(store.FilePath(), path);
}

// A batch of values is one rewrite of the file: what the program's exit
// saves costs one new file and at most one rename, with every guarantee of
// a single save (a value refused alone, a failure to write told once, a
// short write never put in the file's place).
const std::vector<std::pair<std::string, std::string>> kSix = {
    {"Directory", "/home/user/写真"}, {"Timer", " 10"}, {"Color", "12632256"},
    {"Loop", "0"},                    {"Cursor", "0"},  {"Frame", "1"},
};

// How often each call of a save was reached while `run` ran.
std::map<SaveCall, int> CallsOf(const std::function<void()>& run) {
  std::map<SaveCall, int> calls;
  test_support::SetSaveCallHook([&](SaveCall call) {
    ++calls[call];
    return 0;
  });
  run();
  test_support::SetSaveCallHook({});
  return calls;
}

TEST(BatchSaveTest, SixValuesAreOneWriteOfTheFile) {
  for (const std::string& before : {std::string(), std::string("[Startup]\nTimer=3\n[Other]\nx=1\n")}) {
    SCOPED_TRACE(before.empty() ? "a first run" : "over a file");
    TempFolder folder;
    const std::string path = folder / "Pictavo.ini";
    if (!before.empty()) WriteBytes(path, before);
    IniSettingsStore store(path);
    const std::map<SaveCall, int> calls = CallsOf([&] {
      store.BeginBatch();
      for (const auto& [key, value] : kSix) store.SaveSetting("Pictavo", "Startup", key, value);
      EXPECT_EQ(std::filesystem::exists(path) ? ReadBytes(path) : "", before) << "written before the commit";
      store.CommitBatch();
    });
    // One save of QSettings syncs its lock file and the new file, which it
    // renames over an old one (a first file is linked in place).
    const auto count = [&calls](SaveCall call) { return calls.count(call) ? calls.at(call) : 0; };
    EXPECT_EQ(count(SaveCall::Sync), 2) << "lock files and new files synced";
    EXPECT_EQ(count(SaveCall::Renamed), before.empty() ? 0 : 1) << "renames over the file";
    IniSettingsStore reopened(path);
    for (const auto& [key, value] : kSix) EXPECT_EQ(reopened.GetSetting("Pictavo", "Startup", key, "-"), value);
    EXPECT_EQ(reopened.GetSetting("Pictavo", "Other", "x", "-"), before.empty() ? "-" : "1");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
  }
}

// Each value is judged at its own save, the file at the commit: a value the
// store cannot hold is refused alone and the others are written; a file that
// cannot be written refuses the batch once, and a batch ends either way.
TEST(BatchSaveTest, ARefusedValueIsToldAtItsSaveAndTheOthersAreWritten) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  IniSettingsStore store(path);
  store.BeginBatch();
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting("Pictavo", "Startup", "Directory", std::string(70000, 'a')); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting("Pictavo", "Startup", "Timer", "5"); }), 0);
  EXPECT_EQ(ErrorCodeOf([&] { store.CommitBatch(); }), 0);
  EXPECT_EQ(ReadBytes(path), "[Startup]\nTimer=5\n");
}

TEST(BatchSaveTest, AFileThatCannotBeWrittenFailsTheCommitOnce) {
  TempFolder folder;
  WriteBytes(folder / "config", "a file where the folder should be");
  IniSettingsStore store(folder / "config/Pictavo/Pictavo.ini");
  store.BeginBatch();
  for (const auto& [key, value] : kSix) {
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting("Pictavo", "Startup", key, value); }), 0) << key;
  }
  EXPECT_EQ(ErrorCodeOf([&] { store.CommitBatch(); }), 76);
  EXPECT_EQ(ReadBytes(folder / "config"), "a file where the folder should be");
  // The batch is over: the next save is written (and refused) by itself.
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting("Pictavo", "Startup", "Loop", "1"); }), 76);
  EXPECT_EQ(ErrorCodeOf([&] { store.CommitBatch(); }), 0) << "nothing left to write";
}

TEST(BatchSaveTest, AShortWriteOfABatchPutsThePreviousFileBack) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  const std::string before = "[Startup]\r\nTimer=3\r\nColor=255\r\n";
  WriteBytes(path, before);
  IniSettingsStore store(path);
  store.BeginBatch();
  for (const auto& [key, value] : kSix) store.SaveSetting("Pictavo", "Startup", key, value);
  // The new file cut after its first bytes, as a full disk leaves it, just
  // before QSaveFile renames it over the old one.
  test_support::SetSaveCallHook([&](SaveCall call) {
    if (call == SaveCall::Rename) {
      for (const std::string& name : folder.Names())
        if (name.rfind("Pictavo.ini.", 0) == 0) std::filesystem::resize_file(folder / name, 12);
    }
    return 0;
  });
  EXPECT_EQ(ErrorCodeOf([&] { store.CommitBatch(); }), 70);
  test_support::SetSaveCallHook({});
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
}

}  // namespace
}  // namespace pictavo
