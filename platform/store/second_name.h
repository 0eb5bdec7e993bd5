#pragma once
// A second name (a hard link) for the settings file, ".NAME.saving-XXXXXX"
// beside it, locked while it lives. A save keeps the previous file under it,
// to put it back when QSettings wrote less than it meant to, and reads the
// new file through another, since QSettings answers a read of the same path
// from what it holds in memory. What a killed save leaves of them, the next
// start takes away (RemoveAbandonedSaves); the lock tells it a running save's.
#include <string>

namespace pictavo::store {

class SecondName {
 public:
  // Path() is empty when the file is not there or the disk makes no links.
  explicit SecondName(const std::string& file);
  SecondName(const SecondName&) = delete;
  SecondName& operator=(const SecondName&) = delete;
  ~SecondName();

  const std::string& Path() const { return path_; }
  // Renames the second name over the file, which is then as it was.
  bool PutBack();

 private:
  std::string file_;
  std::string path_;
  int lockFd_ = -1;
};

// ".NAME.saving-": the prefix of the second names of the file NAME.
std::string SecondNamePrefix(const std::string& file);

}  // namespace pictavo::store
