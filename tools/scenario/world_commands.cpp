// The world around the program: the screen, folders and files, drives,
// settings, another copy running, and the answers of dialogs to come.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/runtime/errors.h"
#include "tools/scenario/command_table.h"
#include "tools/scenario/program_session.h"
#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/scenario_world.h"

namespace pictavo::scenario {

namespace fs = std::filesystem;

namespace {

// Each command handler checks its argument count, turns the words into numbers or paths, and then
// acts on the ScenarioWorld; bad input and failed file work end as a ScenarioError. Files and
// folders that a handler makes, overwrites or removes are named through ResolveInside, which keeps
// them in $ROOT. Handlers that write a file call this helper first, so a script needs no mkdir
// before them. AddWorldCommands, at the end, enters the handlers in the table under their command
// words.
void MakeParentFolder(const std::string& path) {
  std::error_code error;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) throw ScenarioError("cannot make the folder " + parent.string() + ": " + error.message());
}

void Screen(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "screen WIDTH HEIGHT");
  // Checked before the numbers are read, so a late screen line is reported as out of order even
  // when its sizes are wrong too.
  if (context.session.Started()) throw ScenarioError("screen comes before start");
  const int width = static_cast<int>(WholeNumber(line.words[1], 1, 100000, "the screen width"));
  const int height = static_cast<int>(WholeNumber(line.words[2], 1, 100000, "the screen height"));
  context.world.Backend().SetScreen(width, height);
}

void MakeFolder(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "mkdir PATH");
  std::error_code error;
  const std::string path = context.world.ResolveInside(line.words[1].text);
  fs::create_directories(path, error);
  // The result of create_directories is no test, since it is false for a folder that already
  // exists, and that counts as success here. The error code and a folder really standing at the
  // path decide.
  if (error || !fs::is_directory(path)) throw ScenarioError("cannot make the folder " + path);
}

void WritePicture(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 4, "picture PATH KIND WIDTH HEIGHT");
  const std::string path = context.world.ResolveInside(line.words[1].text);
  const std::string& kind = line.words[2].text;
  // The match is exact, so "BMP" and "jpg" are refused. It comes before MakeParentFolder, so a
  // line with a wrong kind or size leaves no new folder behind.
  if (kind != "bmp" && kind != "jpeg" && kind != "gif" && kind != "ico" && kind != "wmf")
    throw ScenarioError("a picture's kind is bmp, jpeg, gif, ico or wmf, not " + kind);
  const int width = static_cast<int>(WholeNumber(line.words[3], 1, 65535, "a picture's width"));
  const int height = static_cast<int>(WholeNumber(line.words[4], 1, 65535, "a picture's height"));
  MakeParentFolder(path);
  try {
    // The range check above does not know the limits of each kind, so Write can still raise
    // RuntimeError; it is turned into a ScenarioError that keeps the run-time error's code.
    context.world.Pictures().Write(path, kind, width, height);
  } catch (const RuntimeError& error) {
    throw ScenarioError("cannot write the picture " + path + " (run-time error " + std::to_string(error.Code()) +
                        ")");
  }
}

void WriteText(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "write PATH TEXT");
  const std::string path = context.world.ResolveInside(line.words[1].text);
  MakeParentFolder(path);
  // Binary mode writes the decoded \r and \n of the script unchanged on every platform, and trunc
  // replaces an existing file's content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << line.words[2].text;
  // Closed before the test because buffered text may reach the disk only here. A failed open,
  // write or close all leave the stream in a failed state, so one check covers the three.
  out.close();
  if (!out) throw ScenarioError("cannot write the file " + path);
}

void Copy(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "copy SOURCE PATH");
  std::string source = line.words[1].text;
  // The source is only read, so it may lie outside $ROOT. A relative one is joined to the scenario
  // file's folder: "a.bmp" with the base folder "/s" becomes "/s/a.bmp". An empty one names the
  // folder itself and fails the regular file test below.
  if (source.empty() || source[0] != '/') source = (fs::path(context.world.BaseFolder()) / source).string();
  const std::string path = context.world.ResolveInside(line.words[2].text);
  MakeParentFolder(path);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) throw ScenarioError("there is no file " + source + " to copy");
  fs::copy_file(source, path, fs::copy_options::overwrite_existing, error);
  if (error) throw ScenarioError("cannot copy " + source + " to " + path + ": " + error.message());
}

void Remove(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "remove PATH");
  const std::string path = context.world.ResolveInside(line.words[1].text);
  std::error_code error;
  // When nothing stands at the path, remove returns false with a clear error code; the message
  // tells that case from a real failure. An empty folder is removed too, but one with content is
  // an error.
  if (!fs::remove(path, error) || error)
    throw ScenarioError("cannot remove " + path + (error ? ": " + error.message() : ": there is no such file"));
}

void AddVolume(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 1, "volume PATH");
  const std::string root = context.world.DriveRoot(line.words[1].text);
  // Plain text comparison works because DriveRoot adds the same closing separator that the file
  // system keeps on its volume roots.
  for (const Volume& volume : context.world.Backend().Files().Volumes())
    if (volume.root == root) throw ScenarioError(line.words[1].text + " is a drive already");
  context.world.Backend().AddVolume(root);
}

void SetReady(ScenarioContext& context, const ScriptLine& line, bool ready) {
  RequireArguments(line, 1, ready ? "ready PATH" : "notready PATH");
  const std::string root = context.world.DriveRoot(line.words[1].text);
  bool known = false;
  // Only a root already among the volumes can change state, so a mistyped path stops the script
  // instead of being ignored.
  for (const Volume& volume : context.world.Backend().Files().Volumes()) known = known || volume.root == root;
  if (!known) throw ScenarioError("no drive is rooted at " + line.words[1].text);
  // The backend stores the opposite sense: ready passes false here and notready passes true.
  context.world.Backend().SetNotReady(root, !ready);
}

void StoreSetting(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 2, "setting KEY TEXT");
  try {
    // Application and section are fixed, so the script gives only the key and its text.
    context.world.Settings().SaveSetting(ScenarioWorld::kApplication, ScenarioWorld::kSection,
                                         line.words[1].text, line.words[2].text);
  } catch (const RuntimeError& error) {
    throw ScenarioError("cannot store the setting (run-time error " + std::to_string(error.Code()) + ")");
  }
}

void Running(ScenarioContext& context, const ScriptLine& line) {
  RequireArguments(line, 0, "running");
  context.world.Backend().Instance().SetAnotherCopyRuns(true);
}

void Answer(ScenarioContext& context, const ScriptLine& line) {
  static constexpr const char* kUsage = "answer color N|cancel, or answer save PATH|cancel";
  RequireArguments(line, 2, kUsage);
  const std::string& dialog = line.words[1].text;
  const Word& answer = line.words[2];
  // Quotes tell a file name from the command: answer save cancel dismisses the dialog, while
  // answer save "cancel" picks a file of that name in $ROOT.
  const bool cancel = answer.text == "cancel" && !answer.quoted;
  HeadlessBackend& backend = context.world.Backend();
  if (dialog == "color") {
    // nullopt stands for a cancelled dialog, here and for save below.
    if (cancel) return backend.QueueColorAnswer(std::nullopt);
    return backend.QueueColorAnswer(static_cast<int32_t>(WholeNumber(answer, 0, 0xFFFFFF, "a colour")));
  }
  if (dialog == "save") {
    if (cancel) return backend.QueueSaveAnswer(std::nullopt);
    return backend.QueueSaveAnswer(context.world.Resolve(answer.text));
  }
  throw ScenarioError(std::string("usage: ") + kUsage);
}

}  // namespace

// Assigning by key replaces an entry that already has the same word. ready and notready share
// SetReady, so small lambdas supply its flag.
void AddWorldCommands(CommandTable& table) {
  table["screen"] = Screen;
  table["mkdir"] = MakeFolder;
  table["picture"] = WritePicture;
  table["write"] = WriteText;
  table["copy"] = Copy;
  table["remove"] = Remove;
  table["volume"] = AddVolume;
  table["notready"] = [](ScenarioContext& c, const ScriptLine& l) { SetReady(c, l, false); };
  table["ready"] = [](ScenarioContext& c, const ScriptLine& l) { SetReady(c, l, true); };
  table["setting"] = StoreSetting;
  table["running"] = Running;
  table["answer"] = Answer;
}

}  // namespace pictavo::scenario
