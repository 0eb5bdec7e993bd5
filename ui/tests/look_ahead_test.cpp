// Once a file from the list is presented, the files either side of it are
// told to the picture store, next first: the likely next steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

// The stand-in pictures, keeping the loads and the hints in the order they came.
class LoggedPictures : public StandInPictures {
 public:
  Picture Load(const std::string& path) override {
    log.push_back("load " + Name(path));
    return StandInPictures::Load(path);
  }
  void Prefetch(const std::vector<std::string>& paths) override {
    std::string line = "hint";
    for (const std::string& path : paths) line += " " + Name(path);
    log.push_back(line);
  }
  std::vector<std::string> log;

 private:
  static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
};

TEST(LookAhead, AfterThePresentationTheFilesEitherSideAreHinted) {
  struct Case {
    int select;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {0, {"load a.bmp", "hint b.gif"}},
      {1, {"load b.gif", "hint c.jpg a.bmp"}},
      {2, {"load c.jpg", "hint b.gif"}},
  };
  LoggedPictures pictures;
  ProgramWorld world(&pictures);
  for (const char* name : {"app/a.bmp", "app/b.gif", "app/c.jpg"}) world.WritePicture(name, 10, 10);
  world.Start();
  Form1& form1 = world.F1();
  ASSERT_EQ(form1.File1.ListCount(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    pictures.log.clear();
    world.Rt().Dispatch([&] { form1.File1.SetListIndex(c.select); });
    EXPECT_EQ(pictures.log, c.log);
  }
  // A list left without a selection has no neighbours to hint.
  pictures.log.clear();
  world.Rt().Dispatch([&] { form1.File1.SetListIndex(-1); });
  for (const std::string& line : pictures.log) EXPECT_NE(line.substr(0, 4), "hint") << line;
}

TEST(LookAhead, AFileThatIsNoPictureStillHintsItsNeighbours) {
  LoggedPictures pictures;
  ProgramWorld world(&pictures);
  world.WritePicture("app/a.bmp", 10, 10);
  world.WriteText("app/b.jpg", "not a picture");
  world.WritePicture("app/c.jpg", 10, 10);
  world.Start();
  world.Rt().Dispatch([&] { world.F1().File1.SetListIndex(1); });
  EXPECT_EQ(pictures.log, (std::vector<std::string>{"load b.jpg", "hint c.jpg a.bmp"}));
  EXPECT_EQ(world.Messages().size(), 1u);
}

}  // namespace
}  // namespace pictavo::app::testing
