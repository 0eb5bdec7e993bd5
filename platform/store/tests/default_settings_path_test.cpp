#include "platform/store/default_settings_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/store/ini_settings_store.h"
#include "platform/store/tests/temp_folder.h"
#include "tests/support/scoped_variable.h"

namespace pictavo {
namespace {

using store::testing::TempFolder;
using test_support::ScopedVariable;

struct PathCase {
  // Without a value the variable is unset, while "" sets it to empty text; both fall back to
  // .config under home.
  std::optional<std::string> configHome;
  std::string home;
  std::string expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.expected); }

class DefaultSettingsPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DefaultSettingsPathTest, FollowsTheXdgConfigFolder) {
  ScopedVariable config("XDG_CONFIG_HOME", GetParam().configHome);
  ScopedVariable home("HOME", GetParam().home);
  EXPECT_EQ(DefaultSettingsPath(), GetParam().expected);
}

// Missing folders are judged by the folder they would be made in ("/" here).
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultSettingsPathTest,
    ::testing::Values(PathCase{"/cfg", "/home/u", "/cfg/Pictavo/Pictavo.ini"},
                      PathCase{"/cfg/", "/home/u", "/cfg/Pictavo/Pictavo.ini"},
                      PathCase{std::nullopt, "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"", "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"relative/cfg", "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"/", "/home/u", "/Pictavo/Pictavo.ini"},
                      // Folders every user may write: never the settings' place.
                      PathCase{std::nullopt, "/tmp", ""}, PathCase{"/tmp", "/home/u", ""},
                      PathCase{"/tmp/.config", "/home/u", ""}, PathCase{"/var/tmp/", "/home/u", ""}));

// Without a place of the user's own the store reads and saves nothing, and
// says so as for a file it could not read.
TEST(DefaultSettingsPathTest, AFolderOthersMayWriteGivesAStoreThatSavesNothing) {
  TempFolder folder;
  ScopedVariable config("XDG_CONFIG_HOME", folder.Path());
  EXPECT_EQ(DefaultSettingsPath(), folder.Path() + "/Pictavo/Pictavo.ini");
  ::chmod(folder.Path().c_str(), 0777);
  EXPECT_EQ(DefaultSettingsPath(), "");
  ::chmod(folder.Path().c_str(), 01777);
  EXPECT_EQ(DefaultSettingsPath(), "") << "a sticky folder is still shared";

  IniSettingsStore store(DefaultSettingsPath());
  EXPECT_EQ(store.GetSetting("Pictavo", "Startup", "Timer", "3"), "3");
  EXPECT_TRUE(store.ReadFailed());
  EXPECT_EQ(store.Location(), "");
  store.BeginBatch();
  store.SaveSetting("Pictavo", "Startup", "Timer", "5");
  int code = 0;
  try {
    store.CommitBatch();
  } catch (const RuntimeError& error) {
    code = error.Code();
  }
  EXPECT_EQ(code, 70);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace pictavo
