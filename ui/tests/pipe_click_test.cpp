// A listed picture replaced by a pipe: the click answers at once with the
// program's message, through the real picture library and its decoding
// ahead, as the program has them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/prefetching_picture_store.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "ui/tests/program_world.h"

namespace pictavo::app::testing {
namespace {

using namespace std::chrono_literals;

TEST(SpecialFileClick, APipeRenamedAsAPictureGivesTheMessageAtOnce) {
  pictures::FilePictureStore files;
  pictures::DecodeQueue queue;
  pictures::PrefetchingPictureStore pictures(files, queue);
  ProgramWorld world(&pictures);
  pictures::WriteSamplePicture(world.Path("app/a.bmp"), "bmp", 40, 30);
  pictures::WriteSamplePicture(world.Path("app/x.jpg"), "jpeg", 40, 30);
  world.Start();
  Form1& form1 = world.F1();
  ASSERT_EQ(form1.File1.List(1), "x.jpg");
  // Listed as a picture, then replaced by a pipe no one will ever write to.
  std::filesystem::remove(world.Path("app/x.jpg"));
  ASSERT_EQ(::mkfifo(world.Path("app/x.jpg").c_str(), 0644), 0);

  std::future<void> click = std::async(std::launch::async, [&] { world.Input().ClickEntry(form1.File1, 1); });
  if (click.wait_for(2s) != std::future_status::ready) {
    // Free the stuck reader so the test can end, then fail.
    const int writer = ::open(world.Path("app/x.jpg").c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    click.wait();
    FAIL() << "the click still waits after 2 s";
  }
  click.get();
  ASSERT_EQ(world.Messages().size(), 1u);
  EXPECT_EQ(world.Messages()[0].text, "予期せぬエラー「75」です。");
  // The next entry still presents.
  world.Input().ClickEntry(form1.File1, 0);
  EXPECT_EQ(world.Messages().size(), 1u);
  EXPECT_TRUE(world.F2()->Picture3.Visible());
}

}  // namespace
}  // namespace pictavo::app::testing
