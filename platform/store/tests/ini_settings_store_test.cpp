#include "platform/store/ini_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/store/tests/temp_folder.h"

namespace pictavo {
namespace {

using store::testing::ReadBytes;
using store::testing::TempFolder;
using store::testing::WriteBytes;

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
                                           "\t"));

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
            "[Startup]\nDirectory=/home/user/写真\nTimer=\" 10\"\nColor=12632256\nLoop=0\nCursor=0\nFrame=1\n");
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

TEST(IniSettingsStoreTest, SavingKeepsOtherSectionsKeysAndComments) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, "; hand-written\n[Window]\nx=1\n\n[Startup]\nTimer=3\nUnknown=\"keep me\"\n");
  IniSettingsStore(path).SaveSetting(kApp, kSection, "Timer", " 10");
  EXPECT_EQ(ReadBytes(path), "; hand-written\n[Window]\nx=1\n\n[Startup]\nTimer=\" 10\"\nUnknown=\"keep me\"\n");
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
  for (store::SaveStage failAt : {store::SaveStage::TempCreated, store::SaveStage::HalfWritten,
                                  store::SaveStage::Written, store::SaveStage::Synced}) {
    IniSettingsStore store(path, [failAt](store::SaveStage stage) {
      if (stage == failAt) Raise(ErrorNumber::PermissionDenied, "injected write error");
    });
    EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Timer", " 10"); }), 70);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Pictavo.ini"});
  }
}

TEST(IniSettingsStoreTest, TextThatCannotBeStoredRaisesInvalidValueAndKeepsTheFile) {
  TempFolder folder;
  const std::string path = folder / "Pictavo.ini";
  WriteBytes(path, "[Startup]\nTimer=3\n");
  IniSettingsStore store(path);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "Directory", "/home/caf\xE9"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "", "1"); }), 380);
  EXPECT_EQ(ErrorCodeOf([&] { store.SaveSetting(kApp, kSection, "D", std::string(70000, 'a')); }), 380);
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

}  // namespace
}  // namespace pictavo
