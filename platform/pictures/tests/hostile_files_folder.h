#pragma once
// The hand-made hostile files (tests/data/hostile/make_hostile.py), written
// once for a test suite into a folder of its own: they are too large to keep
// in the repository.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace pictavo::pictures::testing {

template <class TestBase>
class WithHostileFiles : public TestBase {
 public:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    const std::string command = "python3 " PICTAVO_SOURCE_DIR "/tests/data/hostile/make_hostile.py " +
                                folder_->path().toStdString();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string PathOf(const std::string& name) { return folder_->filePath(QString::fromStdString(name)).toStdString(); }

 private:
  static inline QTemporaryDir* folder_ = nullptr;
};

}  // namespace pictavo::pictures::testing
