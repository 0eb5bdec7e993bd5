// The user's folders from the environment, and whether a folder is the
// user's own place or one that others may write.
#include "platform/posix/xdg_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/scoped_variable.h"

namespace pictavo {
namespace {

using test_support::ScopedVariable;

// Read straight from the password database, as the value to expect when HOME is unset or relative.
std::string PasswordHome() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Each row gives the four variables, then the four answers. In the second row trailing slashes go
// (/home/u// gives /home/u). In the third, a relative and an empty XDG value both fall back to the
// home's folder, while the run-time folder has no fallback and comes out empty. In the fourth, a
// home of "/" gives /.config with a single slash.
TEST(XdgFoldersTest, AbsoluteVariablesElseTheHomesFolders) {
  const struct {
    std::optional<std::string> home, config, cache, runtime;
    std::string expectedHome, expectedConfig, expectedCache, expectedRuntime;
  } cases[] = {
      {"/home/u", std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.config", "/home/u/.cache", ""},
      {"/home/u//", "/c/", "/k", "/run/user/7/", "/home/u", "/c", "/k", "/run/user/7"},
      {"/home/u", "rel", "", "rel", "/home/u", "/home/u/.config", "/home/u/.cache", ""},
      {"/", std::nullopt, std::nullopt, std::nullopt, "/", "/.config", "/.cache", ""},
      // A home that is not absolute is the password database's.
      {"relative", std::nullopt, std::nullopt, std::nullopt, PasswordHome(), PasswordHome() + "/.config",
       PasswordHome() + "/.cache", ""},
      {std::nullopt, "/c", std::nullopt, std::nullopt, PasswordHome(), "/c", PasswordHome() + "/.cache", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)"));
    const ScopedVariable home("HOME", c.home);
    const ScopedVariable config("XDG_CONFIG_HOME", c.config);
    const ScopedVariable cache("XDG_CACHE_HOME", c.cache);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(HomeFolder(), c.expectedHome);
    EXPECT_EQ(ConfigHome(), c.expectedConfig);
    EXPECT_EQ(CacheHome(), c.expectedCache);
    EXPECT_EQ(RuntimeHome(), c.expectedRuntime);
  }
}

TEST(XdgFoldersTest, OnlyAPlaceNoOtherUserMayWriteIsTheUsersOwn) {
  char pattern[] = "/tmp/pictavo-xdg-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string own = pattern;
  // The rows share one real folder and must run in this order, as a mode set by one row's prepare
  // stays for the next. The first two rely on the mode 0700 that mkdtemp gives. The row that makes
  // inner relies on the 01777 set just before it, and the last row asks about that same inner/x
  // again after taking the sticky bit away.
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string path;
    bool expected;
  } cases[] = {
      {"a folder of the user's own", [] {}, own, true},
      {"a missing folder made in it", [] {}, own + "/a/b", true},
      {"the shared temporary folder", [] {}, "/tmp", false},
      {"a missing folder made in the shared one", [] {}, "/tmp/pictavo-xdg-missing/a", false},
      {"a relative path", [] {}, "relative/a", false},
      {"a folder open to others", [&] { ::chmod(own.c_str(), 0777); }, own + "/a", false},
      {"a folder open to its group", [&] { ::chmod(own.c_str(), 0770); }, own, false},
      {"a sticky folder open to others", [&] { ::chmod(own.c_str(), 01777); }, own, false},
      {"below a sticky folder, one of the user's own",
       [&] { ::mkdir((own + "/inner").c_str(), 0700); }, own + "/inner/x", true},
      {"below a folder open to others without the sticky bit",
       [&] { ::chmod(own.c_str(), 0777); }, own + "/inner/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    EXPECT_EQ(IsUsersOwnPlace(c.path), c.expected);
  }
  // A folder of another user (root may give it away; the tests run as root).
  ::chmod(own.c_str(), 0755);
  const std::string inner = own + "/inner";
  if (::geteuid() == 0) {
    // The folder own is 0755 by now and inner is still closed to others, so only the owner can
    // make the answers false. Uid 65534 is neither root nor the effective user, and the missing
    // inner/x is judged by inner.
    ASSERT_EQ(::chown(inner.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(IsUsersOwnPlace(inner));
    EXPECT_FALSE(IsUsersOwnPlace(inner + "/x"));
  }
  std::filesystem::remove_all(own);
}

}  // namespace
}  // namespace pictavo
