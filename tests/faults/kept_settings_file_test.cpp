// The whole program (headless backend, the real store) over a settings file
// that it may not read or may not write, run as a user whom permission bits
// stop: whatever the file holds survives the exit byte for byte, with its
// mode, and nothing is left beside it; the user is told once. And a save
// killed on its way leaves nothing that the next start does not take away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/default_settings_path.h"
#include "platform/store/ini_settings_store.h"
#include "platform/store/settings_file_checks.h"
#include "settings/tests/headless_program.h"
#include "tests/faults/child_processes.h"
#include "tests/support/child_process.h"
#include "tests/support/save_calls.h"
#include "tests/support/scoped_variable.h"

namespace pictavo::faults {
namespace {

using app::testing::MakeRoot;
using app::testing::ProgramOver;
using Texts = std::vector<std::string>;

const std::string kGoodFile = "[Startup]\nTimer=10\nColor=255\nLoop=1\nCursor=1\nFrame=0\n";

std::string NotReadMessage(const std::string& file) {
  return "設定ファイル「" + file + "」を読み込めませんでした。\r\n既定の設定で起動します。設定は保存されません。";
}
std::string NotSavedMessage(const std::string& file) { return "設定を「" + file + "」に保存できませんでした。"; }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What `run` answers, run in a child process as a user whom permission bits
// stop (see ExitCodeAsUnprivilegedUser); nothing, with the test failed, when
// it did not end by itself.
std::optional<Texts> AnswerAsUnprivilegedUser(const std::function<Texts()>& run) {
  Pipe pipe;
  const int code = test_support::ExitCodeAsUnprivilegedUser([&] {
    pipe.CloseRead();
    std::string out;
    for (const std::string& text : run()) out += text + '\0';
    for (size_t done = 0; done < out.size();) {
      const ssize_t wrote = ::write(pipe.Write(), out.data() + done, out.size() - done);
      if (wrote <= 0) return 1;
      done += static_cast<size_t>(wrote);
    }
    return 0;
  });
  if (code != 0) return std::nullopt;
  // The child has ended: what it wrote is all there.
  pipe.CloseWrite();
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe.Read(), buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
  Texts answer;
  std::istringstream texts(out);
  for (std::string text; std::getline(texts, text, '\0');) answer.push_back(text);
  return answer;
}

// The program starts over the file and the user quits it: the interval it
// holds, then every message it showed.
Texts StartAndQuit(const std::string& root, const std::string& file) {
  IniSettingsStore store(file);
  ProgramOver p(root, store);
  p.Start();
  Texts answer = {p.Shared().TimerSeconds};
  p.Exit();
  for (const std::string& text : p.MessageTexts()) answer.push_back(text);
  return answer;
}

struct StoredFile {
  std::string bytes;
  mode_t mode;
};

// The configuration folder as the test sees it afterwards: its mode, and every
// entry with its bytes and mode. It opens the folder and its files to do so.
struct FolderState {
  mode_t mode = 0;
  std::map<std::string, StoredFile> files;
};

FolderState OpenAndRead(const std::string& folder) {
  FolderState state;
  struct stat info {};
  ::stat(folder.c_str(), &info);
  state.mode = info.st_mode & 07777;
  ::chmod(folder.c_str(), 0700);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    ::lstat(path.c_str(), &info);
    ::chmod(path.c_str(), 0600);
    state.files[entry.path().filename().string()] = {ReadWhole(path), info.st_mode & 07777};
  }
  return state;
}

struct KeptCase {
  const char* name;
  mode_t folderMode;
  std::map<std::string, StoredFile> files;
  bool readable;       // the start reads the file; otherwise it says it could not
  const char* timer;   // the interval the program then holds
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeptCase> KeptCases() {
  std::string beyondTheBound = kGoodFile;
  beyondTheBound.resize(store::kMaxSettingsFileBytes + 1, ';');
  return {
      {"FileTheUserMayNotRead", 0700, {{"Pictavo.ini", {kGoodFile, 0000}}}, false, "3"},
      {"FileBeyondTheBound", 0700, {{"Pictavo.ini", {beyondTheBound, 0600}}}, false, "3"},
      {"FolderTheUserMayNotEnter", 0000, {{"Pictavo.ini", {kGoodFile, 0600}}}, false, "3"},
      {"ReadOnlyFile", 0700, {{"Pictavo.ini", {kGoodFile, 0444}}}, true, " 10"},
      {"ReadOnlyFolder", 0500, {{"Pictavo.ini", {kGoodFile, 0600}}}, true, " 10"},
      {"ReadOnlyFolderWithoutAFile", 0500, {}, true, "3"},
  };
}

class KeptSettingsFile : public ::testing::TestWithParam<KeptCase> {
 protected:
  void TearDown() override {
    ::chmod(Config().c_str(), 0700);
    std::filesystem::remove_all(root_);
  }
  std::string Config() const { return root_ + "/config"; }

  const std::string root_ = MakeRoot();
};

TEST_P(KeptSettingsFile, SurvivesTheExitAndIsToldOnce) {
  const KeptCase& c = GetParam();
  std::filesystem::create_directories(Config());
  for (const auto& [name, stored] : c.files) {
    std::ofstream(Config() + "/" + name, std::ios::binary) << stored.bytes;
  }
  test_support::GiveToUnprivilegedUser(root_);
  for (const auto& [name, stored] : c.files) ::chmod((Config() + "/" + name).c_str(), stored.mode);
  ::chmod(Config().c_str(), c.folderMode);

  const std::string file = Config() + "/Pictavo.ini";
  const std::optional<Texts> answer = AnswerAsUnprivilegedUser([&] { return StartAndQuit(root_, file); });
  ASSERT_TRUE(answer) << "the program did not end";
  EXPECT_EQ(*answer, (Texts{c.timer, c.readable ? NotSavedMessage(file) : NotReadMessage(file)}));

  const FolderState after = OpenAndRead(Config());
  EXPECT_EQ(after.mode, c.folderMode);
  ASSERT_EQ(after.files.size(), c.files.size()) << "nothing was made or left beside the file";
  for (const auto& [name, stored] : c.files) {
    ASSERT_EQ(after.files.count(name), 1u) << name;
    EXPECT_TRUE(after.files.at(name).bytes == stored.bytes) << name << " changed";
    EXPECT_EQ(after.files.at(name).mode, stored.mode) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KeptSettingsFile, ::testing::ValuesIn(KeptCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed in the middle of the exit's save, at each call of it: the file
// holds every setting as before or every one as saved, and the next start
// leaves nothing else beside it.
TEST(KilledSave, LosesNothingAndLeavesNothingBehindTheNextStart) {
  using test_support::SaveCall;
  // The lock's sync, the temporary file's sync, its name, the rename, after it.
  const std::pair<SaveCall, int> kCalls[] = {{SaveCall::Sync, 1}, {SaveCall::Sync, 2}, {SaveCall::Link, 1},
                                             {SaveCall::Rename, 1}, {SaveCall::Renamed, 1}};
  for (const auto& [killAt, nth] : kCalls) {
    SCOPED_TRACE("killed at call " + std::to_string(static_cast<int>(killAt)) + " #" + std::to_string(nth));
    const std::string root = MakeRoot();
    const std::string file = root + "/config/Pictavo.ini";
    std::filesystem::create_directories(root + "/config");
    std::ofstream(file, std::ios::binary) << kGoodFile;
    const pid_t child = ::fork();
    if (child == 0) {
      int seen = 0;
      test_support::SetSaveCallHook([&, killAt = killAt, nth = nth](SaveCall call) {
        if (call == killAt && ++seen == nth) ::raise(SIGKILL);
        return 0;
      });
      IniSettingsStore store(file);
      ProgramOver p(root, store);
      p.Start();
      p.Form1Window().Check1.SetValue(0);  // a change only a finished save keeps
      p.Exit();
      ::_exit(0);
    }
    const std::optional<int> killed = test_support::WaitStatusWithin(child);
    ASSERT_TRUE(killed && WIFSIGNALED(*killed) && WTERMSIG(*killed) == SIGKILL);

    IniSettingsStore store(file);
    ProgramOver next(root, store);
    next.Start();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/config"))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Texts{"Pictavo.ini"}) << "left beside the file";
    EXPECT_TRUE(next.MessageTexts().empty());
    IniSettingsStore reader(file);
    auto stored = [&](const char* key) { return reader.GetSetting("Pictavo", "Startup", key, "(absent)"); };
    // The six values are one write: all as before, or all as saved.
    const bool saved = killAt == SaveCall::Renamed;
    EXPECT_EQ(stored("Directory"), saved ? root + "/app" : "(absent)");
    EXPECT_EQ(stored("Timer"), saved ? " 10" : "10");
    EXPECT_EQ(stored("Cursor"), saved ? "0" : "1");
    EXPECT_EQ(stored("Frame"), "0");
    std::filesystem::remove_all(root);
  }
}

// A home every user may write is no place for the settings: the program
// starts on its defaults, says it will not save them, and writes nothing.
TEST(SharedHome, StartsOnTheDefaultsAndSavesNothing) {
  const test_support::ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  const test_support::ScopedVariable home("HOME", "/tmp");
  const bool before = std::filesystem::exists("/tmp/.config/Pictavo");
  const std::string root = MakeRoot();
  {
    IniSettingsStore store(DefaultSettingsPath());
    ProgramOver p(root, store);
    p.Start();
    EXPECT_EQ(p.MessageTexts(), Texts{"設定ファイルを読み込めませんでした。\r\n既定の設定で起動します。設定は保存されません。"});
    p.Exit();
    EXPECT_EQ(p.MessageTexts().size(), 1u) << "told once";
  }
  EXPECT_EQ(std::filesystem::exists("/tmp/.config/Pictavo"), before);
  std::filesystem::remove_all(root);
}

// A folder's name is any bytes but "/" and NUL: one that is no UTF-8 is
// remembered as its bytes, with no message, and the next start opens it.
TEST(FolderNameOfAnyBytes, IsRememberedAsItsBytes) {
  const std::string root = MakeRoot();
  const std::string folder = root + "/caf\xE9 \xFF\xFE";
  std::filesystem::create_directories(folder);
  const std::string file = root + "/config/Pictavo.ini";
  {
    IniSettingsStore store(file);
    ProgramOver p(root, store);
    p.Start();
    p.Form1Window().Dir1.SetPath(folder);
    p.Exit();
    EXPECT_EQ(p.MessageTexts(), Texts{});
  }
  EXPECT_EQ(IniSettingsStore(file).GetSetting("Pictavo", "Startup", "Directory", "(absent)"), folder);
  IniSettingsStore store(file);
  ProgramOver next(root, store);
  next.Start();
  EXPECT_EQ(next.Form1Window().Dir1.Path(), folder);
  EXPECT_EQ(next.MessageTexts(), Texts{});
  std::filesystem::remove_all(root);
}

// The exit's six values are one write of the file: one new file synced
// with its lock, renamed over the old one.
TEST(ExitSave, WritesTheSettingsFileOnce) {
  using test_support::SaveCall;
  const std::string root = MakeRoot();
  const std::string file = root + "/config/Pictavo.ini";
  std::filesystem::create_directories(root + "/config");
  std::ofstream(file, std::ios::binary) << kGoodFile;
  std::map<SaveCall, int> calls;
  {
    IniSettingsStore store(file);
    ProgramOver p(root, store);
    p.Start();
    test_support::SetSaveCallHook([&](SaveCall call) { return ++calls[call], 0; });
    p.Exit();
    test_support::SetSaveCallHook({});
  }
  EXPECT_EQ(calls[SaveCall::Sync], 2);
  EXPECT_EQ(calls[SaveCall::Renamed], 1);
  EXPECT_EQ(IniSettingsStore(file).GetSetting("Pictavo", "Startup", "Directory", "(absent)"), root + "/app");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pictavo::faults
