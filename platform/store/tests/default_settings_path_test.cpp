/*
 * Checks the path that DefaultSettingsPath returns for given values of XDG_CONFIG_HOME and HOME.
 * Each case describes one environment: the test puts both variables in place through guard
 * objects, makes the call, and the guards restore the process's own values when the test body
 * ends.
 */
#include "platform/store/default_settings_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pictavo {
namespace {

// Sets or clears one environment variable for the test's lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied at once, since the setenv or unsetenv below may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive the guard; the test passes string literals.
  const char* name_;
  std::optional<std::string> old_;
};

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
  ScopedEnvironment config("XDG_CONFIG_HOME", GetParam().configHome);
  ScopedEnvironment home("HOME", GetParam().home);
  EXPECT_EQ(DefaultSettingsPath(), GetParam().expected);
}

// A relative folder counts as unset, and a trailing slash is not doubled: "/cfg/" and "/cfg" give
// the same path.
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultSettingsPathTest,
    ::testing::Values(PathCase{"/cfg", "/home/u", "/cfg/Pictavo/Pictavo.ini"},
                      PathCase{"/cfg/", "/home/u", "/cfg/Pictavo/Pictavo.ini"},
                      PathCase{std::nullopt, "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"", "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"relative/cfg", "/home/u", "/home/u/.config/Pictavo/Pictavo.ini"},
                      PathCase{"/", "/home/u", "/Pictavo/Pictavo.ini"}));

}  // namespace
}  // namespace pictavo
