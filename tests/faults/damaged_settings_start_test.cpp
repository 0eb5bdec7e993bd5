// The whole program (headless backend) starting over a settings file on disk
// that was truncated, overwritten or edited by hand, read by the real store:
// it starts, every setting it could read comes back, every other one starts
// from its default, a value it read but cannot use is reported with its
// number, and quitting saves what the program held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/store/ini_settings_store.h"
#include "settings/tests/headless_program.h"
#include "tests/support/random_bytes.h"

namespace pictavo::faults {
namespace {

using app::testing::ProgramOver;
using app::testing::MakeRoot;
using Texts = std::vector<std::string>;
using namespace std::string_literals;

const char* const kKeys[] = {"Directory", "Timer", "Color", "Loop", "Cursor", "Frame"};

// What the program holds once started, as the six texts it saves (in kKeys
// order; "app" and "pics" name folders under the test's root), and the
// errors it reported.
struct Start {
  Texts saved;
  std::vector<int> errors;
};

struct DamagedFile {
  std::string name;
  std::string bytes;  // "$PICS" stands for the stored pictures folder
  Start start;
};

void PrintTo(const DamagedFile& c, std::ostream* out) { *out << c.name; }

using test_support::RandomBytes;

const std::string kEightMegabytes(8 * 1024 * 1024, 'a');
const std::string kTwentyDigits = "12345678901234567890";

const Texts kDefaults = {"app", "3", "12632256", "0", "0", "1"};

// The defaults with some settings read from the file.
Texts DefaultsBut(std::initializer_list<std::pair<const char*, const char*>> read) {
  Texts texts = kDefaults;
  for (const auto& [key, text] : read)
    for (size_t i = 0; i < std::size(kKeys); ++i)
      if (std::string(kKeys[i]) == key) texts[i] = text;
  return texts;
}

std::vector<DamagedFile> DamagedFiles() {
  const std::string good = "[Startup]\nDirectory=$PICS\nTimer=10\nColor=255\nLoop=1\nCursor=1\nFrame=0\n";
  const Texts allRead = {"pics", " 10", "255", "1", "1", "0"};
  return {
      {"Intact", good, {allRead, {}}},
      {"TruncatedInAKey", good.substr(0, good.find("Loop") + 2),
       {DefaultsBut({{"Directory", "pics"}, {"Timer", " 10"}, {"Color", "255"}}), {}}},
      {"TruncatedInAValue", good.substr(0, good.find("Color=25") + 8),
       {DefaultsBut({{"Directory", "pics"}, {"Timer", " 10"}, {"Color", "25"}}), {}}},
      // QSettings reads an open quote to the end of the file.
      {"TruncatedInAQuote", "[Startup]\nDirectory=$PICS\nTimer=\" 1", {DefaultsBut({{"Directory", "pics"}, {"Timer", " 1"}}), {}}},
      {"TruncatedInAHeader", "[Startup]\nFrame=0\n[Sta", {DefaultsBut({{"Frame", "0"}}), {}}},
      {"RandomBytes", RandomBytes(64 * 1024, 7), {kDefaults, {}}},
      {"RandomBytesAfterGoodLines", "[Startup]\nColor=255\nLoop=1\n" + RandomBytes(4096, 11),
       {DefaultsBut({{"Color", "255"}, {"Loop", "1"}}), {}}},
      {"NulBytesOnly", std::string(4096, '\0'), {kDefaults, {}}},
      {"NulInAValue", "[Startup]\nTimer=1\0 0\nColor=255\n"s, {DefaultsBut({{"Color", "255"}}), {}}},
      {"InvalidUtf8Folder", "[Startup]\nDirectory=$PICS/\xFF\xFE\nLoop=1\n", {DefaultsBut({{"Loop", "1"}}), {}}},
      // QSettings drops a half character at the end of a value.
      {"InvalidUtf8Number", "[Startup]\nTimer=1\xC3\nCursor=1\n", {DefaultsBut({{"Timer", " 1"}, {"Cursor", "1"}}), {}}},
      {"KeyRepeated", "[Startup]\nTimer=3\nTimer=5\n[Startup]\nTimer=7\nFrame=0\nFrame=1\nFrame=0\n",
       {DefaultsBut({{"Timer", " 7"}, {"Frame", "0"}}), {}}},
      {"TwentyDigitColor", "[Startup]\nColor=" + kTwentyDigits + "\nLoop=1\n", {DefaultsBut({{"Loop", "1"}}), {6}}},
      {"TwentyDigitInterval", "[Startup]\nTimer=" + kTwentyDigits + "\nLoop=1\n", {DefaultsBut({{"Loop", "1"}}), {6}}},
      {"TwentyDigitCheckBoxes",
       "[Startup]\nLoop=" + kTwentyDigits + "\nCursor=" + kTwentyDigits + "\nFrame=-" + kTwentyDigits + "\n",
       {kDefaults, {6, 6, 6}}},
      {"EightMegabyteFolder", "[Startup]\nDirectory=" + kEightMegabytes + "\nTimer=10\n",
       {DefaultsBut({{"Timer", " 10"}}), {}}},
      {"EightMegabytesWithoutLineEnd", "[Startup]\nColor=255\n" + kEightMegabytes, {DefaultsBut({{"Color", "255"}}), {}}},
      {"EightMegabyteInterval", "[Startup]\nTimer=" + std::string(8 * 1024 * 1024, '9') + "\nLoop=1\n",
       {DefaultsBut({{"Loop", "1"}}), {}}},
  };
}

class DamagedSettingsStart : public ::testing::TestWithParam<DamagedFile> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Path("pics"));
    std::filesystem::create_directories(Path("config"));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  Texts Resolved(Texts texts) const {
    if (texts[0] == "app" || texts[0] == "pics") texts[0] = Path(texts[0]);
    return texts;
  }

  const std::string root_ = MakeRoot();
};

TEST_P(DamagedSettingsStart, StartsWithWhatCanBeReadAndDefaultsForTheRest) {
  const DamagedFile& c = GetParam();
  std::string bytes = c.bytes;
  for (size_t at; (at = bytes.find("$PICS")) != std::string::npos;) bytes.replace(at, 5, Path("pics"));
  const std::string file = Path("config/Pictavo.ini");
  std::ofstream(file, std::ios::binary) << bytes;

  IniSettingsStore store(file);
  ProgramOver p(root_, store);
  p.Start();

  app::Module1& shared = p.Shared();
  ASSERT_NE(shared.Form1Slot().Loaded(), nullptr);
  app::Form1& form1 = p.Form1Window();
  app::Form4& form4 = shared.GetForm4();
  EXPECT_TRUE(form1.Visible()) << "the program started";
  std::vector<int> errors;
  for (const std::string& text : p.MessageTexts()) {
    const size_t open = text.find("「");
    errors.push_back(open == std::string::npos ? -1 : std::stoi(text.substr(open + 3)));
  }
  EXPECT_EQ(errors, c.start.errors);

  // Every value the program holds, each against what the file gave it.
  const Texts expected = Resolved(c.start.saved);
  EXPECT_EQ(form1.Dir1.Path(), expected[0]);
  EXPECT_EQ(form1.File1.Path(), expected[0]);
  EXPECT_EQ(shared.TimerSeconds, expected[1]);
  EXPECT_EQ(form4.Text1.Text(), expected[1]);
  EXPECT_EQ(form4.HScroll1.GetValue(), std::stoi(expected[1]));
  EXPECT_EQ(form1.Shape1.BackColor(), std::stol(expected[2]));
  EXPECT_EQ(form4.Check1.GetValue(), std::stoi(expected[3]));
  EXPECT_EQ(shared.EndlessFlag, std::stoi(expected[3]));
  EXPECT_EQ(form1.Check1.GetValue(), std::stoi(expected[4]));
  EXPECT_EQ(form1.Check2.GetValue(), std::stoi(expected[5]));

  p.Exit();
  EXPECT_TRUE(p.runtime.Ended());
  EXPECT_EQ(p.MessageTexts().size(), c.start.errors.size()) << "the save reported an error";
  IniSettingsStore reopened(file);
  Texts saved;
  for (const char* key : kKeys) saved.push_back(reopened.GetSetting("Pictavo", "Startup", key, "<absent>"));
  EXPECT_EQ(saved, expected) << "the file holds what the program used";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsStart, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pictavo::faults
