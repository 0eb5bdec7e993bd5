/*
 * Runs RunFolder against runtime folders that are unset, empty, missing, too open and fitting, and
 * looks at what the environment names during its life and what is left after it. The temporary
 * folder is redirected to an empty one of the test's own, so whatever a run leaves behind shows up
 * there.
 */
#include "platform/thumbnailer/run_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pictavo::thumbnailer {
namespace {

namespace fs = std::filesystem;

// An environment variable set for one scope, given back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied at once, as the setenv below may invalidate the pointer getenv gave.
    if (const char* before = std::getenv(name)) before_ = before;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (before_)
      setenv(name_, before_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> before_;
};

TEST(RunFolder, TakesTheUsersOwnOrMakesOneForTheRunAndRemovesIt) {
  // Found before TMPDIR is changed below, since temp_directory_path reads that variable too.
  const fs::path temporary = fs::temp_directory_path() / ("pictavo-run-folder-" + std::to_string(getpid()));
  fs::remove_all(temporary);
  fs::create_directories(temporary / "own");
  fs::create_directories(temporary / "open to others");
  // Set by chmod because the mode of a newly created folder depends on the umask.
  chmod((temporary / "own").c_str(), 0700);
  chmod((temporary / "open to others").c_str(), 0755);
  struct Case {
    std::optional<std::string> runtime;
    bool usable;
  };
  const Case cases[] = {
      {std::nullopt, false},
      {"", false},
      {(temporary / "missing").string(), false},  // as in a sandbox
      {(temporary / "open to others").string(), false},
      {(temporary / "own").string(), true},
  };
  const ScopedVariable temporaryFolder("TMPDIR", (temporary / "tmp").string());
  fs::create_directories(temporary / "tmp");
  for (const Case& c : cases) {
    // RunFolder leaves the variable pointing at the folder it removed; this object's end puts the
    // old value back before the next case.
    const ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
    const std::string name = c.runtime.value_or("(unset)");
    {
      // The inner block ends this object before the check that the temporary folder is empty
      // again.
      const RunFolder folder;
      const std::string used = std::getenv("XDG_RUNTIME_DIR");
      struct stat status {};
      ASSERT_EQ(stat(used.c_str(), &status), 0) << name;
      EXPECT_EQ(status.st_mode & 0777, 0700u) << name;
      if (c.usable)
        EXPECT_EQ(used, *c.runtime);
      else
        EXPECT_EQ(fs::path(used).parent_path(), temporary / "tmp") << name;
    }
    EXPECT_TRUE(fs::is_empty(temporary / "tmp")) << name;
  }
  fs::remove_all(temporary);
}

}  // namespace
}  // namespace pictavo::thumbnailer
