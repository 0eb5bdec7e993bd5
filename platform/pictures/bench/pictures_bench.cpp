// Loads a large JPEG through our loader and through TurboJPEG directly,
// alternating, and prints the ratio of the medians:
//   figure cold-jpeg-24mp value=V unit=ms reference=R ratio=X
// The reference does what any loader must: read the file, read the header,
// allocate the pixels and decode them to BGRX.
#include <turbojpeg.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/pictures/picture_library.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ReferenceLoadMs(const QString& path) {
  const auto start = Clock::now();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  tjhandle handle = tjInitDecompress();
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  tjDecompressHeader3(handle, data, static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling, &colourspace);
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  tjDecompress2(handle, data, static_cast<unsigned long>(bytes.size()), pixels.data(), w, w * 4, h, TJPF_BGRX, 0);
  tjDestroy(handle);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (pixels[size_t(w) * h * 2] == 0x12 && pixels[0] == 0x34) std::printf(" ");  // keep the decode observable
  return ms;
}

double OurLoadMs(const std::string& path) {
  const auto start = Clock::now();
  const pictavo::Picture picture = pictavo::pictures::LoadPictureFile(path);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (pictavo::pictures::ImageOf(picture).width() != 6000) std::printf("unexpected width\n");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  QTemporaryDir dir;
  const std::string path = dir.filePath("noisy-24mp.jpg").toStdString();
  pictavo::pictures::WriteSamplePicture(path, "jpeg", 6000, 4000);
  std::vector<double> ours, reference;
  OurLoadMs(path);  // the first run pages the file in for both
  for (int i = 0; i < rounds; ++i) {
    reference.push_back(ReferenceLoadMs(QString::fromStdString(path)));
    ours.push_back(OurLoadMs(path));
  }
  const double value = Median(ours), ref = Median(reference);
  std::printf("figure cold-jpeg-24mp value=%.1f unit=ms reference=%.1f ratio=%.3f\n", value, ref, value / ref);
  return 0;
}
