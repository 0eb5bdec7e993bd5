#pragma once
// Small helpers the picture tests share: a scratch folder, file bytes,
// loading with the error number caught, and the sample files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QDir>
#include <QTemporaryDir>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <turbojpeg.h>

#include "platform/pictures/picture_library.h"
#include "platform/pictures/samples/sample_pictures.h"
#include "platform/runtime/errors.h"

namespace pictavo::pictures::testing {

// The pictures other programs wrote, and a few of our own, as the
// repository carries them (tests/data/samples).
// The processor time this thread has spent, in seconds: a bound on a decode's
// work that a loaded machine's scheduling does not move.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline std::string SamplesDir() { return PICTAVO_SAMPLES_DIR; }

// Sorted paths of the files right inside samples/`folder` (no recursion);
// a folder that is missing or holds none fails the test that asked.
inline std::vector<std::string> SampleFiles(const std::string& folder) {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(SamplesDir()) / folder;
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << "no samples at " << dir;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && ext != ".md" && ext != ".txt" && ext != ".html" && ext != ".png")
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << "no samples in " << dir;
  return files;
}

inline QByteArray ReadBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline void WriteBytes(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The error number a load raises, or 0 when it loads.
inline int LoadError(const QByteArray& bytes) {
  try {
    LoadPictureBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 0;
  } catch (const RuntimeError& error) {
    return error.Code();
  }
}

inline int LoadFileError(const std::string& path) {
  try {
    LoadPictureFile(path);
    return 0;
  } catch (const RuntimeError& error) {
    return error.Code();
  }
}

inline Picture LoadBytes(const QByteArray& bytes) {
  return LoadPictureBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

inline void Put16(QByteArray& b, size_t at, uint32_t v) {
  b[qsizetype(at)] = char(v & 0xff);
  b[qsizetype(at + 1)] = char((v >> 8) & 0xff);
}
inline void Put32(QByteArray& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xffff);
  Put16(b, at + 2, v >> 16);
}

// A sample written by the library itself into a scratch folder.
inline QByteArray SampleBytes(const QTemporaryDir& dir, const std::string& kind, int w, int h) {
  const std::string path = dir.filePath(QString::fromStdString("sample." + kind)).toStdString();
  WriteSamplePicture(path, kind, w, h);
  return ReadBytes(path);
}

// `image` (RGB32) as TurboJPEG writes it: `sampling` a TJSAMP_ value,
// `flags` its TJFLAG_ values.
inline QByteArray JpegOf(const QImage& image, int sampling, int quality, int flags = 0) {
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(encoder, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                        TJPF_BGRX, &jpeg, &size, sampling, quality, flags), 0);
  QByteArray file(reinterpret_cast<const char*>(jpeg), qsizetype(size));
  tjFree(jpeg);
  tjDestroy(encoder);
  return file;
}

using pictures::WithOrientation;

}  // namespace pictavo::pictures::testing
