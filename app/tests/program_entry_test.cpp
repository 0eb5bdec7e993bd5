// The program's entry and the one running copy, on a headless desktop: a
// later start hands its files over or is refused, one that finds the copy
// ending runs in its place, and files handed to the running copy arrive as
// one event of their own, never inside another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/headless/headless_backend.h"
#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

using Paths = std::vector<std::string>;

const char kRefusal[] = "Pictavo は既に起動されています。\r\n複数起動することは出来ません。";

// The desktop the entry is handed: the headless backend over a temporary
// drive; Run plays `whileRunning` on the running program.
class HeadlessDesktop : public Desktop {
 public:
  HeadlessDesktop() : backend_(root_.Path("app"), pictures_, settings_) {
    root_.WriteText("app/.keep", "");
    backend_.AddVolume(root_.Path(""));
  }
  std::string MachineName() const override { return "pictavo-test"; }
  Backend& Start() override { return backend_; }
  void Attach(Runtime& runtime) override {
    runtime_ = &runtime;
    backend_.AttachRuntime(&runtime);
  }
  int Run() override {
    ran_ = true;
    if (whileRunning) whileRunning(*runtime_);
    return 0;
  }

  std::function<void(Runtime&)> whileRunning;
  HeadlessInstance& Instance() { return backend_.Instance(); }
  bool Ran() const { return ran_; }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessageRecord& message : backend_.Messages()) texts.push_back(message.text);
    return texts;
  }
  std::string Path(const std::string& relative) const { return root_.Path(relative); }

 private:
  ProgramWorld root_;  // only its folder: the entry makes its own run time
  StandInPictures pictures_;
  StoredOptionsOff settings_;
  HeadlessBackend backend_;
  Runtime* runtime_ = nullptr;
  bool ran_ = false;
};

TEST(ProgramEntry, ALaterStartHandsItsFilesOverOrIsRefusedAndAnEndingCopyIsReplaced) {
  const struct {
    const char* name;
    bool answers;   // the running copy takes what it is handed
    Paths given;    // relative to the test's drive
    Paths handed;   // what reached the running copy
    bool runs;      // this start goes on as the running copy
    std::vector<std::string> messages;
  } cases[] = {
      {"files to a copy that answers", true, {"a.bmp", "b.bmp"}, {"a.bmp", "b.bmp"}, false, {}},
      {"no files: the copy is only asked, the start refused", true, {}, {}, false, {kRefusal}},
      {"files to a copy that is ending", false, {"gone.bmp"}, {}, true, {"gone.bmpが見つかりません。"}},
      {"no files, a copy that is ending", false, {}, {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktop desktop;
    desktop.Instance().SetAnotherCopyRuns(true);
    desktop.Instance().SetAnotherCopyAnswers(c.answers);
    Paths given, handed;
    for (const std::string& path : c.given) given.push_back(desktop.Path(path));
    for (const std::string& path : c.handed) handed.push_back(desktop.Path(path));
    EXPECT_EQ(RunProgram(given, desktop), 0);
    if (c.answers) EXPECT_EQ(desktop.Instance().HandedOver(), std::vector<Paths>{handed});
    else EXPECT_TRUE(desktop.Instance().HandedOver().empty());
    EXPECT_EQ(desktop.Ran(), c.runs);
    EXPECT_EQ(desktop.MessageTexts(), c.messages);
  }
}

TEST(ProgramEntry, FilesHandedToTheRunningCopyArriveAfterTheEventBeingHandled) {
  HeadlessDesktop desktop;
  std::vector<std::string> seenInside;
  desktop.whileRunning = [&](Runtime& runtime) {
    const Paths first = {desktop.Path("one.bmp")}, second = {desktop.Path("two.bmp")};
    // A handler runs (a message box may wait in it): both start meanwhile.
    runtime.Dispatch([&] {
      EXPECT_TRUE(desktop.Instance().Arrive(first));
      EXPECT_TRUE(desktop.Instance().Arrive(second));
      seenInside = desktop.MessageTexts();
    });
    // A start that only asks whether the copy answers opens nothing.
    EXPECT_TRUE(desktop.Instance().Arrive({}));
  };
  EXPECT_EQ(RunProgram({}, desktop), 0);
  EXPECT_TRUE(seenInside.empty());
  EXPECT_EQ(desktop.MessageTexts(),
            (std::vector<std::string>{"one.bmpが見つかりません。", "two.bmpが見つかりません。"}));
}

TEST(ProgramEntry, AFileUriWithAnEscapedNulIsNotFoundInTheFirstStartAndInTheCopyALaterStartHandsItTo) {
  const std::string name = "a%00b.bmp", notFound = name + "が見つかりません。";
  HeadlessDesktop later;
  later.Instance().SetAnotherCopyRuns(true);
  EXPECT_EQ(RunProgram({"file://" + later.Path(name)}, later), 0);
  EXPECT_EQ(later.Instance().HandedOver(), std::vector<Paths>{{later.Path(name)}});

  HeadlessDesktop first;
  first.whileRunning = [&](Runtime&) { first.Instance().Arrive({first.Path(name)}); };
  EXPECT_EQ(RunProgram({"file://" + first.Path(name)}, first), 0);
  EXPECT_EQ(first.MessageTexts(), (std::vector<std::string>{notFound, notFound}));
}

}  // namespace
}  // namespace pictavo::app::testing
