/*
 * Plays scenario scripts against a headless program and reduces each to a status. RunFile reads a
 * script and passes it to RunText, which creates a folder and a ScenarioRun; Play then takes the
 * lines in order. Play and PlayWhileWaiting share next_, so a line used up during a modal wait is
 * not played again when the wait ends. RunLine turns failures into a LineError carrying the line's
 * number, and Play prints that error and stops.
 */
#include "tools/scenario/scenario_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/runtime.h"
#include "tools/scenario/command_table.h"
#include "tools/scenario/program_session.h"
#include "tools/scenario/scenario_errors.h"
#include "tools/scenario/scenario_folder.h"
#include "tools/scenario/scenario_world.h"
#include "tools/scenario/transcript.h"

namespace pictavo::scenario {

namespace {

// One file's run: its lines, where it stands in them, and its world.
class ScenarioRun {
 public:
  // context_ is built from world_, session_ and transcript_, so those members must stay declared
  // before it. setup.pictures is dereferenced here and must not be null.
  ScenarioRun(const ScenarioSetup& setup, const std::string& root, const std::string& name,
              const std::string& baseFolder, std::ostream& out)
      : transcript_(out, root),
        world_(root, baseFolder, *setup.pictures),
        session_(world_.Backend(), setup.program),
        context_{world_, session_, transcript_, name},
        commands_(AllCommands()) {
    world_.Backend().SetTranscript([this](const std::string& line) { transcript_.Line(line); });
    world_.Backend().SetModalLoop([this](const std::function<bool()>& done) { PlayWhileWaiting(done); });
  }

  // Both callbacks capture this. The body runs before any member is destroyed, so tearing down the
  // session cannot play further lines or write to the transcript through them.
  ~ScenarioRun() {
    world_.Backend().SetModalLoop({});
    world_.Backend().SetTranscript({});
  }

  ScenarioStatus Play(const std::vector<ScriptLine>& lines) {
    lines_ = &lines;
    try {
      while (next_ < lines.size()) RunLine(lines[next_++]);
    } catch (const ScriptExhausted&) {
      // The file ended while a modal window waited: the run stops there.
    } catch (const LineError& error) {
      transcript_.Line("ERROR " + context_.fileName + ":" + std::to_string(error.Line()) + ": " + error.what());
      return ScenarioStatus::Error;
    }
    // A failed expect only leaves a flag that is read here, so later lines still run. A script
    // that ran out during a modal wait gets its status the same way.
    return context_.expectFailed ? ScenarioStatus::ExpectFailed : ScenarioStatus::Passed;
  }

 private:
  // While a modal Show waits, the following lines act; it returns when the
  // window is gone (or the program ended).
  void PlayWhileWaiting(const std::function<bool()>& done) {
    while (!done()) {
      if (next_ >= lines_->size()) throw ScriptExhausted{};
      RunLine((*lines_)[next_++]);
    }
  }

  void RunLine(const ScriptLine& written) {
    try {
      ScriptLine line = written;
      line.words = SplitWords(line.text, world_.Root());
      // words[0] exists because ReadScript keeps no blank or comment lines. A quoted first word is
      // refused even if it spells a command.
      const auto command = commands_.find(line.words[0].text);
      if (command == commands_.end() || line.words[0].quoted)
        throw ScenarioError("unknown command " + line.words[0].text);
      command->second(context_, line);
    } catch (const ScriptExhausted&) {
      throw;
    } catch (const LineError&) {
      // Passing the error on unchanged keeps the number of the line that failed, not that of the
      // Show waiting around it.
      throw;  // a line played inside this one's modal wait
    } catch (const ProgramEnded&) {
      // The program ended outside any event; the next action will say so.
    } catch (const NoAnswerQueued& error) {
      throw LineError(written.number, error.what());
    } catch (const ScenarioError& error) {
      throw LineError(written.number, error.what());
    } catch (const RuntimeError& error) {
      const std::string number = "run-time error " + std::to_string(error.Code());
      const std::string detail = error.what();
      // The detail is added only when it says more than the number, which avoids "run-time error
      // 53 escaped: run-time error 53".
      throw LineError(written.number, number + " escaped" + (detail == number ? "" : ": " + detail));
    } catch (const std::exception& error) {
      throw LineError(written.number, std::string("the line failed: ") + error.what());
    } catch (...) {
      throw LineError(written.number, "the line failed with an unknown exception");
    }
  }

  Transcript transcript_;
  ScenarioWorld world_;
  ProgramSession session_;
  ScenarioContext context_;
  CommandTable commands_;
  const std::vector<ScriptLine>* lines_ = nullptr;
  size_t next_ = 0;
};

void PrintError(std::ostream& out, const std::string& name, int line, const std::string& reason) {
  out << "ERROR " << name << ":" << line << ": " << reason << '\n';
}

}  // namespace

ScenarioStatus ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    PrintError(out_, path, 0, "cannot read the file");
    return ScenarioStatus::Error;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Made absolute first, because the parent of a bare file name would be an empty path.
  std::string folder = std::filesystem::absolute(path).parent_path().string();
  return RunText(path, text.str(), folder);
}

ScenarioStatus ScenarioRunner::RunText(const std::string& name, const std::string& text,
                                       const std::string& baseFolder) {
  try {
    const ScenarioFolder folder;
    ScenarioStatus status;
    {
      // The inner block destroys the run while folder still exists.
      ScenarioRun run(setup_, folder.Path(), name, baseFolder, out_);
      status = run.Play(ReadScript(text));
    }
    return status;
  } catch (const std::exception& error) {
    // The world could not be set up (no temporary folder, no program folder).
    PrintError(out_, name, 0, error.what());
    return ScenarioStatus::Error;
  }
}

int RunScenarioFiles(const std::vector<std::string>& paths, const ScenarioSetup& setup, std::ostream& out) {
  ScenarioRunner runner(setup, out);
  int worst = 0;
  // The numeric order of ScenarioStatus matters here: results 1, 2, 0 give 2. A failing file does
  // not stop the following ones, and an empty list gives 0.
  for (const std::string& path : paths) worst = std::max(worst, static_cast<int>(runner.RunFile(path)));
  return worst;
}

}  // namespace pictavo::scenario
