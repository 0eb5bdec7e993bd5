// JPEG pixels decoded on the queue after the load: the load gives kind and
// size from the header, the pixels that follow are those a load at once
// gives (upright, CMYK and progressive alike), the band on screen comes out
// as the whole has it, a band started is painted before the newest picture
// goes and pictures pressed past are skipped, data that breaks after a good
// header leaves no whole (a save of it fails), the work ahead waits for the
// band on show to be painted, a picture's pixels are given back on the
// worker ahead, and a picture never waits for ever.
#include <QBuffer>
#include <QDeadlineTimer>
#include <cstring>
#include <QImage>
#include <QThread>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <turbojpeg.h>

#include "platform/pictures/decode_queue.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/picture_bits.h"
#include "platform/pictures/tests/picture_test_support.h"

namespace pictavo::pictures {
namespace {

using testing::ReadBytes;
using testing::WithOrientation;
using testing::WriteBytes;

// A photograph-like JPEG: gradients and fine detail, so that blocks differ.
QByteArray Photograph(const QTemporaryDir& dir, int w, int h, int shade = 0) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13 + shade) % 256));
  const QString path = dir.filePath("photo.jpg");
  EXPECT_TRUE(image.save(path, "JPEG", 90));
  return ReadBytes(path.toStdString());
}

template <typename Condition>
bool Eventually(Condition condition) {
  const QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::yieldCurrentThread();
  }
  return true;
}

// A photograph-like image, as RGB32.
QImage PhotographImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
  return image;
}

// The same bytes read as CMYK: TurboJPEG writes them as an Adobe YCCK file.
QByteArray CmykJpegOf(const QImage& image) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(encoder, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                        TJPF_CMYK, &jpeg, &size, TJSAMP_420, 90, 0), 0);
  QByteArray file(reinterpret_cast<const char*>(jpeg), qsizetype(size));
  tjFree(jpeg);
  tjDestroy(encoder);
  return file;
}

TEST(DecodeQueue, GivesKindAndSizeAtOnceAndThenThePixelsALoadAtOnceGives) {
  QTemporaryDir dir;
  const QImage photo = PhotographImage(640, 480);
  const QByteArray baseline = testing::JpegOf(photo, TJSAMP_420, 90);
  const struct { const char* what; QByteArray file; QSize screen; } cases[] = {
      {"the screen shows a small part: that part first", baseline, {100, 80}},
      {"the whole picture is on the screen", baseline, {1920, 1080}},
      {"no screen size told", testing::JpegOf(PhotographImage(33, 17), TJSAMP_444, 90), {}},
      {"turned upright (EXIF 6)", WithOrientation(baseline, 6), {100, 80}},
      {"mirrored (EXIF 4)", WithOrientation(baseline, 4), {100, 80}},
      {"Adobe CMYK", CmykJpegOf(photo), {100, 80}},
      {"progressive, in passes", testing::JpegOf(photo, TJSAMP_420, 90, TJFLAG_PROGRESSIVE), {100, 80}},
      {"a metafile, played on the queue", testing::SampleBytes(dir, "wmf", 300, 200), {100, 80}},
      {"a BMP, its band read first", testing::SampleBytes(dir, "bmp", 300, 200), {100, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.filePath("picture").toStdString();
    WriteBytes(path, c.file);
    DecodeQueue queue;
    queue.SetVisibleSize(c.screen);
    FilePictureStore deferred(15.0, 1.0, &queue);
    const Picture picture = deferred.Load(path);
    const Picture atOnce = LoadPictureFile(path);
    EXPECT_EQ(picture.Type(), atOnce.Type());
    EXPECT_EQ(QSize(picture.WidthPixels(), picture.HeightPixels()), QSize(atOnce.WidthPixels(), atOnce.HeightPixels()));
    EXPECT_EQ(picture.WidthTwips(), atOnce.WidthTwips());
    EXPECT_EQ(ImageOf(picture), ImageOf(atOnce));
    EXPECT_TRUE(PaintableOf(picture).complete);
  }
  // The turned photograph stands upright from its header on.
  WriteBytes(dir.filePath("turned.jpg").toStdString(), WithOrientation(baseline, 6));
  DecodeQueue queue;
  EXPECT_EQ(FilePictureStore(15.0, 1.0, &queue).Load(dir.filePath("turned.jpg").toStdString()).WidthPixels(), 480);
}

// The part painted now is the whole's, pixel for pixel, where it lies.
void ExpectPartOfWhole(const PendingPixels::Paintable& part, const QImage& whole) {
  ASSERT_FALSE(part.image.isNull());
  EXPECT_EQ(part.image.copy(), whole.copy(QRect(part.at, part.image.size())));
}

// Pictures shown one after another faster than their bands come, as under a
// key held: the band started is finished and painted, those pressed past
// are skipped to the newest, whose band comes next; nothing of the others
// starts while its band is on its way to the screen.
TEST(DecodeQueue, UnderAKeyHeldTheBandStartedIsPaintedThenTheNewestGoes) {
  QTemporaryDir dir;
  std::vector<std::string> paths;
  std::vector<QByteArray> files;
  for (int i = 0; i < 4; ++i) {
    paths.push_back(dir.filePath(QString("photo%1.jpg").arg(i)).toStdString());
    files.push_back(Photograph(dir, 1600, 1200, 40 * i));
  }
  const struct { const char* what; int orientation; } cases[] = {{"upright", 1}, {"turned (EXIF 6)", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < paths.size(); ++i) WriteBytes(paths[i], WithOrientation(files[i], c.orientation));
    DecodeQueue queue(std::chrono::hours(1));  // nothing ends the wait for a paint but its report
    queue.SetVisibleSize({400, 300});
    FilePictureStore deferred(15.0, 1.0, &queue);
    const Picture first = deferred.Load(paths[0]);
    // The presses come as soon as the first's band is out, on its way to the screen.
    std::vector<Picture> pressed;
    std::atomic<bool> bandOut{false}, allPressed{false};
    WhenPixelsChange(first, [&] {
      if (bandOut.exchange(true)) return;
      for (size_t i = 1; i < paths.size(); ++i) pressed.push_back(deferred.Load(paths[i]));
      allPressed = true;
    });
    ASSERT_TRUE(Eventually([&] { return allPressed.load(); }));
    ASSERT_FALSE(PaintableOf(first).image.isNull());
    const Picture& newest = pressed.back();
    QThread::msleep(30);  // time enough for a wrong start
    EXPECT_TRUE(PaintableOf(newest).image.isNull()) << "went on before the band was painted";
    EXPECT_FALSE(PaintableOf(first).complete) << "the first's whole went while newer pictures waited";
    PaintedOnScreen(first);
    ASSERT_TRUE(Eventually([&] { return !PaintableOf(newest).image.isNull(); }));
    ExpectPartOfWhole(PaintableOf(newest), ImageOf(LoadPictureFile(paths.back())));
    for (size_t i = 0; i + 1 < pressed.size(); ++i)
      EXPECT_TRUE(PaintableOf(pressed[i]).image.isNull()) << "a picture pressed past started";
    PaintedOnScreen(newest);
    // The rest follows on the worker ahead, nobody's paint awaited.
    for (size_t i = 0; i < paths.size(); ++i) {
      const Picture& picture = i == 0 ? first : pressed[i - 1];
      ASSERT_TRUE(Eventually([&] { return PaintableOf(picture).complete; })) << i;
      EXPECT_EQ(ImageOf(picture), ImageOf(LoadPictureFile(paths[i]))) << i;
    }
  }
}

TEST(DecodeQueue, PicturesReadIntoTheMemoryOfEarlierFilesKeepTheirPixels) {
  QTemporaryDir dir;
  const struct { int w, h; } sizes[] = {{640, 480}, {600, 450}, {800, 600}, {640, 480}};
  DecodeQueue queue;
  queue.SetVisibleSize({100, 80});
  FilePictureStore deferred(15.0, 1.0, &queue);
  std::vector<std::pair<Picture, QImage>> shown;  // each with the pixels a load at once gives
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const std::string path = dir.filePath(QString("photo%1.jpg").arg(i)).toStdString();
    WriteBytes(path, Photograph(dir, sizes[i].w, sizes[i].h));
    const Picture picture = deferred.Load(path);
    EXPECT_EQ(ImageOf(picture), ImageOf(LoadPictureFile(path))) << i;  // its file's memory kept for the next
    shown.emplace_back(picture, ImageOf(LoadPictureFile(path)));
  }
  for (const auto& [picture, expected] : shown) EXPECT_EQ(ImageOf(picture), expected);
}

// A progressive JPEG whose header is good and whose `scan` (the first is 1;
// those before are good) asks for a Huffman table the file never defines:
// libjpeg gives up on the file there, after the header has been read.
QByteArray BrokenAfterTheHeader(int brokenScan = 3) {
  constexpr int w = 320, h = 240;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
  QByteArray file = testing::JpegOf(image, TJSAMP_420, 90, TJFLAG_PROGRESSIVE);
  qsizetype scan = -1;
  for (int i = 0; i < brokenScan; ++i) scan = file.indexOf(QByteArray("\xff\xda", 2), scan + 1);
  EXPECT_GT(scan, 0);
  file[scan + 6] = char(0x33);  // the first component's tables: number 3, never defined
  return file;
}

// A BMP's band is read straight from its rows, bottom-up or top-down, and
// painted before the rest is read.
TEST(DecodeQueue, ABitmapsBandComesFirstAsTheWholeHasIt) {
  QTemporaryDir dir;
  const QImage photo = PhotographImage(640, 480);
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    QImage source = photo.convertToFormat(QImage::Format_RGB888);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "BMP"));
    if (topDown) {  // the same rows from the top, as a negative height says
      const int32_t height = -480;
      const int rowBytes = 640 * 3;
      QByteArray flipped = file.left(54);
      std::memcpy(flipped.data() + 22, &height, 4);
      for (int y = 479; y >= 0; --y) flipped += file.mid(54 + y * rowBytes, rowBytes);
      file = flipped;
    }
    const std::string path = dir.filePath("photo.bmp").toStdString();
    WriteBytes(path, file);
    DecodeQueue queue(std::chrono::hours(1));  // the rest waits for the band's paint
    queue.SetVisibleSize({100, 80});
    FilePictureStore deferred(15.0, 1.0, &queue);
    const Picture shown = deferred.Load(path);
    ASSERT_TRUE(Eventually([&] { return !PaintableOf(shown).image.isNull(); }));
    const QImage whole = ImageOf(LoadPictureFile(path));
    const PendingPixels::Paintable band = PaintableOf(shown);
    EXPECT_FALSE(band.complete);
    EXPECT_EQ(band.image.height(), 80);
    ExpectPartOfWhole(band, whole);
    PaintedOnScreen(shown);
    EXPECT_EQ(ImageOf(shown), whole);
  }
}

// A read hinted ahead, which tells when it has run.
struct ReadAhead {
  std::shared_ptr<std::atomic<bool>> ran = std::make_shared<std::atomic<bool>>(false);
  DecodeQueue::Read read() const {
    return [ran = ran](const std::atomic<bool>&) { *ran = true; };
  }
};

TEST(DecodeQueue, TheWorkAheadWaitsForTheBandOnShowToBePaintedUnlessNoneWillBe) {
  QTemporaryDir dir;
  const std::string photo = dir.filePath("photo.jpg").toStdString();
  WriteBytes(photo, Photograph(dir, 1600, 1200));
  const std::string broken = dir.filePath("broken.jpg").toStdString();
  WriteBytes(broken, BrokenAfterTheHeader(1));
  {
    DecodeQueue queue(std::chrono::hours(1));  // nothing ends the wait but the report
    queue.SetVisibleSize({100, 80});
    FilePictureStore deferred(15.0, 1.0, &queue);
    const Picture shown = deferred.Load(photo);
    const ReadAhead ahead;
    queue.Hint({ahead.read()});
    ASSERT_TRUE(Eventually([&] { return !PaintableOf(shown).image.isNull(); }));
    QThread::msleep(50);
    EXPECT_FALSE(*ahead.ran) << "went on before the band was painted";
    PaintedOnScreen(shown);
    EXPECT_TRUE(Eventually([&] { return ahead.ran->load(); }));
    EXPECT_FALSE(ImageOf(shown).isNull()) << "the whole follows";
  }
  {
    DecodeQueue queue(std::chrono::hours(1));
    queue.SetVisibleSize({100, 80});
    FilePictureStore deferred(15.0, 1.0, &queue);
    const Picture shown = deferred.Load(broken);  // it breaks before its band: nothing to paint
    const ReadAhead ahead;
    queue.Hint({ahead.read()});
    EXPECT_TRUE(Eventually([&] { return ahead.ran->load(); }));
  }
}

TEST(DecodeQueue, DataBrokenAfterAGoodHeaderLeavesNoWholeAndItsSaveFails) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("broken.jpg").toStdString();
  WriteBytes(path, BrokenAfterTheHeader());
  EXPECT_EQ(testing::LoadFileError(path), 481) << "a load at once refuses it";
  DecodeQueue queue;
  FilePictureStore deferred(15.0, 1.0, &queue);
  const Picture picture = deferred.Load(path);  // the header is good
  EXPECT_EQ(picture.WidthPixels(), 320);
  EXPECT_TRUE(Eventually([&] { return PaintableOf(picture).complete; }));
  EXPECT_TRUE(ImageOf(picture).isNull()) << "no whole to show";
  const std::string target = dir.filePath("saved.bmp").toStdString();
  try {
    SavePictureFile(picture, target);
    ADD_FAILURE() << "saved a picture that has no whole";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Code(), 481);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
}

// The nice value of each of this process's threads.
std::vector<int> NiceValuesOfThreads() {
  std::vector<int> values;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));  // after the thread's name
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i)
      if (i == 19) values.push_back(std::stoi(field));
  }
  return values;
}

TEST(DecodeQueue, ItsWorkerAheadRunsBelowTheThreadThatStartedIt) {
  const int base = getpriority(PRIO_PROCESS, 0);
  const int lowered = std::min(19, base + 10);
  const auto before = NiceValuesOfThreads();
  DecodeQueue queue;
  EXPECT_EQ(NiceValuesOfThreads().size(), before.size() + 2);
  const auto count = [lowered](const std::vector<int>& values) {
    return std::count(values.begin(), values.end(), lowered);
  };
  // The worker for the picture on show keeps the priority; the one ahead
  // lowers its own as it starts.
  if (lowered != base) {
    EXPECT_TRUE(Eventually([&] { return count(NiceValuesOfThreads()) - count(before) == 1; }));
  }
}

TEST(DecodeQueue, PicturesShownOneAfterAnotherComeOutWholeEachWithItsOwnPixels) {
  // As under a key held: each is shown before the last one's decode is
  // done, which gives way to it after its band and is decoded later.
  QTemporaryDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(dir.filePath(QString("photo%1.jpg").arg(i)).toStdString());
    WriteBytes(paths.back(), Photograph(dir, 1600, 1200, 40 * i));
  }
  DecodeQueue queue;
  queue.SetVisibleSize({400, 300});
  FilePictureStore deferred(15.0, 1.0, &queue);
  std::vector<Picture> shown;
  for (const std::string& path : paths) shown.push_back(deferred.Load(path));
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(ImageOf(shown[i]), ImageOf(LoadPictureFile(paths[i]))) << paths[i];
}

// Pixels that tell which thread gave their memory back.
struct TellingPixels {
  std::vector<uchar> bits = std::vector<uchar>(64 * 48 * 4);
  std::atomic<bool> freed{false};
  std::thread::id freedOn;

  DecodeQueue::Decoder decoder() {
    return [this](Bytes, DecodeContext&, const JpegOutput&) {
      return QImage(bits.data(), 64, 48, QImage::Format_RGB32, [](void* self) {
        static_cast<TellingPixels*>(self)->freedOn = std::this_thread::get_id();
        static_cast<TellingPixels*>(self)->freed = true;
      }, this);
    };
  }
};

// Unmapping a photograph's pixels takes milliseconds: whoever lets go of
// the picture (the windows' thread), they are given back on the worker ahead.
TEST(DecodeQueue, APicturesPixelsAreGivenBackOnTheWorkerAhead) {
  for (const bool throughFree : {false, true}) {
    SCOPED_TRACE(throughFree ? "handed to Free" : "let go of");
    TellingPixels pixels;
    DecodeQueue queue;
    {
      std::shared_ptr<PendingPixels> pending = queue.Submit({}, {64, 48}, 1.0, true, pixels.decoder());
      ASSERT_TRUE(Eventually([&] { return pending->Current().complete; }));
      const Picture picture(PictureType::Bitmap, 64, 48, 960, 720,
                            std::make_shared<const PictureBits>(std::move(pending)));
      EXPECT_FALSE(ImageOf(picture).isNull());
      if (throughFree) queue.Free(picture);
    }
    ASSERT_TRUE(Eventually([&] { return pixels.freed.load(); }));
    EXPECT_NE(pixels.freedOn, std::this_thread::get_id());
  }
}

// A read ahead held up on a volume that stopped answering holds the worker
// ahead; the memory of a picture let go of meanwhile is given back all the same.
TEST(DecodeQueue, PixelsAreGivenBackWhileAReadAheadIsHeldUpOnItsVolume) {
  TellingPixels pixels;
  DecodeQueue queue;
  struct Volume {
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<bool> asked{false};
    ~Volume() { answer.set_value(); }  // before the queue waits for its workers
  } volume;
  queue.Hint({[&volume](const std::atomic<bool>&) {
    volume.asked = true;
    volume.answered.wait();
  }});
  ASSERT_TRUE(Eventually([&] { return volume.asked.load(); }));
  {
    std::shared_ptr<PendingPixels> pending = queue.Submit({}, {64, 48}, 1.0, true, pixels.decoder());
    ASSERT_TRUE(Eventually([&] { return pending->Current().complete; }));
  }
  EXPECT_TRUE(Eventually([&] { return pixels.freed.load(); }));
  EXPECT_NE(pixels.freedOn, std::this_thread::get_id());
}

TEST(DecodeQueue, APictureOutlivingItsQueueNeverWaitsForEver) {
  QTemporaryDir dir;
  const QByteArray file = Photograph(dir, 1600, 1200);
  std::vector<Picture> held;
  {
    DecodeQueue queue;
    FilePictureStore deferred(15.0, 1.0, &queue);
    const std::string path = dir.filePath("photo.jpg").toStdString();
    WriteBytes(path, file);
    for (int i = 0; i < 12; ++i) held.push_back(deferred.Load(path));
  }
  for (const Picture& picture : held) {
    EXPECT_TRUE(PaintableOf(picture).complete);
    const QImage& image = ImageOf(picture);  // the whole, or none: never a wait
    EXPECT_TRUE(image.isNull() || image.width() == 1600);
  }
}

TEST(DecodeQueue, PicturesNobodyHoldsAreLeftAndTheOneShownComesFirst) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("photo.jpg").toStdString();
  WriteBytes(path, Photograph(dir, 1600, 1200));
  DecodeQueue queue;
  FilePictureStore deferred(15.0, 1.0, &queue);
  std::vector<Picture> ahead;
  for (int i = 0; i < 6; ++i) ahead.push_back(deferred.Load(path));
  for (int i = 0; i < 30; ++i) deferred.Load(path);  // replaced before anyone painted them
  const Picture shown = deferred.Load(path);
  ShowingSoon(shown);
  EXPECT_FALSE(ImageOf(shown).isNull());
  for (const Picture& picture : ahead) EXPECT_FALSE(ImageOf(picture).isNull());
}

}  // namespace
}  // namespace pictavo::pictures
