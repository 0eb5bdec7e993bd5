// The files a drag carries: local files only, in the file system's bytes.
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/qt/peers/file_drop.h"

namespace pictavo::qt {
namespace {

TEST(FileDropTest, OnlyLocalFilesAreDropped) {
  const struct {
    const char* name;
    QList<QUrl> urls;
    std::vector<std::string> paths;
  } cases[] = {
      {"a picture", {QUrl::fromLocalFile("/p/a.bmp")}, {"/p/a.bmp"}},
      {"a folder and a picture", {QUrl::fromLocalFile("/p"), QUrl::fromLocalFile("/q/b.jpg")}, {"/p", "/q/b.jpg"}},
      {"a Japanese name", {QUrl("file:///%E5%86%99%E7%9C%9F/%E7%A9%BA.bmp")}, {"/写真/空.bmp"}},
      {"a remote picture", {QUrl("https://example.org/a.bmp")}, {}},
      {"a remote and a local one", {QUrl("sftp://host/a.bmp"), QUrl::fromLocalFile("/p/c.gif")}, {"/p/c.gif"}},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls(c.urls);
    EXPECT_EQ(DroppedPaths(data), c.paths) << c.name;
  }
  QMimeData text;
  text.setText("/p/a.bmp");  // text is no file, even when it reads like a path
  EXPECT_TRUE(DroppedPaths(text).empty());
}

}  // namespace
}  // namespace pictavo::qt
