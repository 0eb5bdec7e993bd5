// The restore while the main window loads and the save when it unloads, over
// the whole program on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "settings/tests/headless_program.h"

namespace pictavo::app::testing {
namespace {

using Texts = std::vector<std::string>;

Texts SavedTexts(const MemoryStore& store) {
  Texts texts;
  for (const char* key : {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"})
    texts.push_back(store.Get(key).value_or("(absent)"));
  return texts;
}

TEST(Settings, FirstRunRestoresTheDefaultsAndWritesTheirTexts) {
  HeadlessProgram p;
  p.Start();
  Form1& form1 = p.Form1Window();
  Form4& form4 = p.Shared().GetForm4();
  EXPECT_EQ(form1.Dir1.Path(), p.Path("app"));
  EXPECT_EQ(form1.File1.Path(), p.Path("app"));
  EXPECT_EQ(form4.Text1.Text(), "3");
  EXPECT_EQ(form4.HScroll1.GetValue(), 3);
  EXPECT_EQ(form4.Check1.GetValue(), 0);
  EXPECT_FALSE(form4.Visible());
  EXPECT_EQ(form1.Shape1.BackColor(), 12632256);
  EXPECT_EQ(form1.Check1.GetValue(), 0);
  EXPECT_EQ(form1.Check2.GetValue(), 1);
  EXPECT_EQ(form1.NextSlideIndex, 1);

  p.Exit();
  EXPECT_TRUE(p.runtime.Ended());
  EXPECT_EQ(SavedTexts(p.store), (Texts{p.Path("app"), "3", "12632256", "0", "0", "1"}));
  EXPECT_TRUE(p.MessageTexts().empty());
}

TEST(Settings, StoredValuesComeBackAndAreSavedAsTheProgramHoldsThem) {
  HeadlessProgram p;
  std::filesystem::create_directories(p.Path("pics"));
  p.store.Set("Directory", p.Path("pics"));
  p.store.Set("Timer", "10");
  p.store.Set("Color", "255");
  p.store.Set("Loop", "1");
  p.store.Set("Cursor", "1");
  p.store.Set("Frame", "0");
  p.Start();
  Form4& form4 = p.Shared().GetForm4();
  // The slider moved from 3 to 10: its handler wrote its text form.
  EXPECT_EQ(p.Shared().TimerSeconds, " 10");
  EXPECT_EQ(form4.Text1.Text(), " 10");
  EXPECT_EQ(form4.Check1.GetValue(), 1);
  EXPECT_EQ(p.Shared().EndlessFlag, 1);
  p.Exit();
  EXPECT_EQ(SavedTexts(p.store), (Texts{p.Path("pics"), " 10", "255", "1", "1", "0"}));
  EXPECT_TRUE(p.MessageTexts().empty());
}

// A setting the store cannot take (a folder name that is no UTF-8 text, a
// read-only disk) is reported; the other settings are still saved and the
// program still ends, instead of leaving a window that cannot be closed. A
// store that cannot be written at all is told once, not for every setting.
TEST(Settings, ASaveThatFailsIsReportedOnceAndTheProgramStillEnds) {
  const ErrorNumber kDenied = ErrorNumber::PermissionDenied;
  const ErrorNumber kNoFolder = ErrorNumber::PathNotFound;
  const char* const kNotSaved = "設定を「/home/u/.config/Pictavo/Pictavo.ini」に保存できませんでした。";
  const struct {
    const char* name;
    std::map<std::string, ErrorNumber> refused;
    Texts messages;
    Texts saved;
  } cases[] = {
      {"a value it cannot hold and a full disk",
       {{"Directory", ErrorNumber::InvalidPropertyValue}, {"Loop", kDenied}},
       {"予期せぬエラー「380」です。", kNotSaved},
       {"(absent)", " 10", "12632256", "(absent)", "0", "1"}},
      {"read-only",
       {{"Directory", kDenied}, {"Timer", kDenied}, {"Color", kDenied}, {"Loop", kDenied}, {"Cursor", kDenied},
        {"Frame", kDenied}},
       {kNotSaved},
       {"(absent)", "10", "(absent)", "(absent)", "(absent)", "(absent)"}},
      {"no folder to write in",
       {{"Directory", kNoFolder}, {"Timer", kNoFolder}, {"Color", kDenied}, {"Loop", kNoFolder},
        {"Cursor", kNoFolder}, {"Frame", kNoFolder}},
       {kNotSaved},
       {"(absent)", "10", "(absent)", "(absent)", "(absent)", "(absent)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram p;
    p.store.Set("Timer", "10");
    p.store.location = "/home/u/.config/Pictavo/Pictavo.ini";
    p.store.refused = c.refused;
    p.Start();
    p.Exit();
    EXPECT_TRUE(p.runtime.Ended());
    EXPECT_EQ(p.MessageTexts(), c.messages);
    EXPECT_EQ(p.backend.Messages().back().title, "Pictavo");
    EXPECT_EQ(SavedTexts(p.store), c.saved);
  }
}

// Values the store has but cannot read are not known to the program: it says
// so as it starts, starts from the defaults and, at the end, keeps
// the stored values as they are rather than write the defaults over them.
TEST(Settings, AStoreThatCouldNotBeReadIsToldOnceAndNotSavedTo) {
  for (const std::string location : {"/home/u/.config/Pictavo/Pictavo.ini", ""}) {
    HeadlessProgram p;
    p.store.readFailed = true;
    p.store.location = location;
    p.Start();
    const std::string where = location.empty() ? "" : "「" + location + "」";
    EXPECT_EQ(p.MessageTexts(),
              Texts{"設定ファイル" + where + "を読み込めませんでした。\r\n既定の設定で起動します。設定は保存されません。"});
    EXPECT_EQ(p.backend.Messages().front().style, MessageStyle::Exclamation);
    EXPECT_EQ(p.Shared().TimerSeconds, "3");
    p.Form1Window().Check1.SetValue(1);
    p.Exit();
    EXPECT_TRUE(p.runtime.Ended());
    EXPECT_EQ(p.MessageTexts().size(), 1u) << "the end says nothing more";
    EXPECT_TRUE(p.store.values.empty());
  }
}

TEST(Settings, AnIntervalTheSliderAlreadyShowsIsKeptAsStored) {
  HeadlessProgram p;
  p.store.Set("Timer", "3.4");
  p.Start();
  EXPECT_EQ(p.Shared().TimerSeconds, "3.4");
  EXPECT_EQ(p.Shared().GetForm4().Text1.Text(), "3.4");
  EXPECT_EQ(p.Shared().GetForm4().HScroll1.GetValue(), 3);
}

// Each bad value is reported with its number, then that setting alone starts
// from its default and the restore goes on; the store keeps the bad value
// until the program ends and saves what it used.
TEST(Settings, AValueThatCannotBeRestoredIsReportedAndThatSettingStartsFromItsDefault) {
  const struct {
    const char* key;
    const char* text;
    int error;
    const char* saved;
  } cases[] = {
      {"Timer", "0", 380, "3"},        {"Timer", "121", 380, "3"},      {"Timer", "40000", 6, "3"},
      {"Timer", "abc", 380, "3"},      {"Color", "grey", 13, "12632256"}, {"Color", "3000000000", 6, "12632256"},
      {"Loop", "5", 380, "0"},         {"Loop", "", 13, "0"},           {"Cursor", "70000", 6, "0"},
      {"Frame", "yes", 13, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
    HeadlessProgram p;
    // Every other setting differs from its default, to show that the restore goes on.
    p.store.Set("Timer", "10");
    p.store.Set("Color", "255");
    p.store.Set("Loop", "1");
    p.store.Set("Cursor", "1");
    p.store.Set("Frame", "0");
    p.store.Set(c.key, c.text);
    p.Start();
    EXPECT_EQ(p.MessageTexts(), Texts{"予期せぬエラー「" + std::to_string(c.error) + "」です。"});
    EXPECT_EQ(p.backend.Messages().at(0).style, MessageStyle::Exclamation);
    EXPECT_TRUE(p.Form1Window().Visible());
    EXPECT_EQ(p.store.Get(c.key), c.text);

    Texts expected = {p.Path("app"), " 10", "255", "1", "1", "0"};
    const Texts keys = {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"};
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == c.key) expected[i] = c.saved;
    p.Exit();
    EXPECT_EQ(SavedTexts(p.store), expected);
  }
}

TEST(Settings, AFolderThatCannotBeOpenedFallsBackToTheProgramsFolderSilently) {
  for (const bool driveNotReady : {false, true}) {
    SCOPED_TRACE(driveNotReady ? "drive not ready" : "folder deleted");
    HeadlessProgram p;
    p.backend.AddVolume(p.Path("usb/"));
    std::filesystem::create_directories(p.Path("usb/photos"));
    if (driveNotReady) p.backend.SetNotReady(p.Path("usb/"), true);
    p.store.Set("Directory", driveNotReady ? p.Path("usb/photos") : p.Path("deleted"));
    p.Start();
    EXPECT_EQ(p.Form1Window().Dir1.Path(), p.Path("app"));
    EXPECT_EQ(p.Form1Window().File1.Path(), p.Path("app"));
    EXPECT_TRUE(p.MessageTexts().empty());
    p.Exit();
    EXPECT_EQ(p.store.Get("Directory"), p.Path("app"));
  }
}

TEST(Settings, AFolderOnAnotherDriveBringsThatDriveWithIt) {
  HeadlessProgram p;
  p.backend.AddVolume(p.Path("d/"));
  std::filesystem::create_directories(p.Path("d/photos/2024"));
  p.store.Set("Directory", p.Path("d/photos/2024"));
  p.Start();
  Form1& form1 = p.Form1Window();
  EXPECT_EQ(form1.Drive1.Drive(), p.Path("d"));
  EXPECT_EQ(form1.Dir1.Path(), p.Path("d/photos/2024"));
  EXPECT_EQ(form1.File1.Path(), p.Path("d/photos/2024"));
  const std::optional<Volume> drive = p.runtime.Files().VolumeOf(p.Path("d/photos/2024"));
  ASSERT_TRUE(drive);
  EXPECT_EQ(p.runtime.Files().CurrentFolder(*drive), p.Path("d/photos/2024"));
  EXPECT_TRUE(p.MessageTexts().empty());
}

}  // namespace
}  // namespace pictavo::app::testing
