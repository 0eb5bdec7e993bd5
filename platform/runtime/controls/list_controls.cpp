#include "platform/runtime/controls/list_controls.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/runtime.h"

namespace pictavo {
namespace {

constexpr int kRowPixels = 16;
constexpr int kListBorderPixels = 2;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool GlobMatch(const char* pattern, const char* name) {
  // Iterative wildcard match with one back-track point: linear in practice.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '?' || (*pattern != '*' && *pattern && Lower(*pattern) == Lower(*name))) {
      ++pattern, ++name;
    } else if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

std::string LastComponent(const std::string& path) {
  if (path.size() <= 1) return path;
  const std::string trimmed = EndsWithSeparator(path) ? path.substr(0, path.size() - 1) : path;
  const size_t slash = trimmed.rfind(kPathSeparator);
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// A path the user typed without its folder is taken from the current folder.
std::string Absolute(FileSystem& files, const std::string& text) {
  if (!text.empty() && text[0] == kPathSeparator) return text;
  return JoinPath(files.CurrentFolder(files.CurrentDrive()), text);
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string one = TrimBlanks(patterns.substr(start, end - start));
    if (!one.empty() && (one == "*.*" || GlobMatch(one.c_str(), name.c_str()))) return true;
    start = end + 1;
  }
  return false;
}

void SortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const char la = Lower(a[i]), lb = Lower(b[i]);
      if (la != lb) return static_cast<unsigned char>(la) < static_cast<unsigned char>(lb);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
}

// ---- keyboard movement ----

int ListControl::VisibleRows() const {
  const float rowTwips = kRowPixels * Rt().TwipsPerPixel();
  const float inner = Height() - 2 * kListBorderPixels * Rt().TwipsPerPixel();
  return std::max(1, static_cast<int>(inner / rowTwips));
}

void ListControl::HandleKey(int keyCode, int shift) {
  const int count = EntryCount();
  if (count == 0) return Control::HandleKey(keyCode, shift);
  const int first = FirstIndex();
  const int last = first + count - 1;
  const int current = Highlighted();
  const bool none = current < first;
  const int page = std::max(1, VisibleRows() - 1);
  switch (keyCode) {
    case Key::Up:
    case Key::Left: return Highlight(none ? first : std::max(first, current - 1));
    case Key::Down:
    case Key::Right: return Highlight(none ? first : std::min(last, current + 1));
    case Key::Home: return Highlight(first);
    case Key::End: return Highlight(last);
    case Key::PageUp: return Highlight(none ? first : std::max(first, current - page));
    case Key::PageDown: return Highlight(none ? first : std::min(last, current + page));
    default: break;
  }
  const bool letter = (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9');
  if (letter && !(shift & (ShiftState::Ctrl | ShiftState::Alt))) {
    // The next entry after the highlighted one that starts with the letter.
    for (int step = 1; step <= count; ++step) {
      const int index = first + ((none ? -1 : current - first) + step + count) % count;
      const std::string text = EntryText(index);
      if (!text.empty() && Lower(text[0]) == Lower(static_cast<char>(keyCode))) return Highlight(index);
    }
    return;
  }
  Control::HandleKey(keyCode, shift);
}

// ---- drives ----

DriveListBox::DriveListBox(Form& form, std::string name) : ListControl(form, std::move(name)) {
  Refresh();
  drive_ = Rt().Files().CurrentDrive().Designation();
  for (int i = 0; i < ListCount(); ++i)
    if (volumes_[i].Designation() == drive_) index_ = i;
}

void DriveListBox::Refresh() {
  volumes_ = Rt().Files().Volumes();
  index_ = -1;
  for (int i = 0; i < ListCount(); ++i)
    if (volumes_[i].Designation() == drive_) index_ = i;
  Changed(Aspect::Entries);
}

void DriveListBox::SetDrive(const std::string& text) {
  FileSystem& files = Rt().Files();
  std::optional<Volume> volume = files.VolumeByDesignation(text);
  if (!volume) volume = files.VolumeOf(Absolute(files, text));
  if (!volume) Raise(ErrorNumber::DeviceUnavailable);
  const std::string designation = volume->Designation();
  if (designation == drive_) return;
  drive_ = designation;
  index_ = -1;
  for (int i = 0; i < ListCount(); ++i)
    if (volumes_[i].Designation() == drive_) index_ = i;
  Changed(Aspect::Selection);
  Change.Raise();
}

void DriveListBox::SetListIndex(int index) {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  SetDrive(volumes_[index].Designation());
}

std::string DriveListBox::List(int index) const {
  return index >= 0 && index < ListCount() ? volumes_[index].Designation() : std::string();
}

std::optional<Value> DriveListBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Drive") return Value(drive_);
  if (name == "ListCount") return Value(ListCount());
  if (name == "ListIndex") return Value(index_);
  if (name == "List") return Value(List(index.value_or(index_)));
  return Control::Property(name, index);
}

// ---- folders ----

DirListBox::DirListBox(Form& form, std::string name) : ListControl(form, std::move(name)) {
  FileSystem& files = Rt().Files();
  const Volume drive = files.CurrentDrive();
  std::string start = files.CurrentFolder(drive);
  try {
    start = files.ResolveFolder(start);
    Fill(start);
  } catch (const RuntimeError&) {
    // The list starts empty on a drive that cannot be read; the program sets its folder next.
    ancestors_.clear();
    subfolders_.clear();
  }
  path_ = start;
}

void DirListBox::SetPath(const std::string& text) {
  FileSystem& files = Rt().Files();
  const std::optional<Volume> drive = files.VolumeByDesignation(text);
  if (drive && (!EndsWithSeparator(text) || drive->root == text)) {
    // A bare drive opens that drive's current folder.
    if (!files.IsReady(*drive)) Raise(ErrorNumber::DeviceUnavailable);
    return Open(files.ResolveFolder(files.CurrentFolder(*drive)));
  }
  Open(files.ResolveFolder(Absolute(files, text)));
}

void DirListBox::OpenEntry(int index) {
  const std::string folder = List(index);
  if (folder.empty()) return;
  Open(Rt().Files().ResolveFolder(folder));
}

void DirListBox::Open(const std::string& folder) {
  if (folder == path_) return;
  Fill(folder);
  path_ = folder;
  index_ = -1;
  Changed(Aspect::Entries);
  Change.Raise();
}

void DirListBox::Fill(const std::string& folder) {
  FileSystem& files = Rt().Files();
  std::vector<std::string> names = files.SubFolders(folder);
  SortNames(names);
  const std::optional<Volume> volume = files.VolumeOf(folder);
  std::vector<std::string> ancestors;
  if (volume) {
    ancestors.push_back(volume->root);
    std::string walk = volume->root;
    const std::string rest = folder.size() > walk.size() ? folder.substr(walk.size()) : "";
    size_t start = 0;
    while (start < rest.size()) {
      size_t end = rest.find(kPathSeparator, start);
      if (end == std::string::npos) end = rest.size();
      walk = JoinPath(walk, rest.substr(start, end - start));
      ancestors.push_back(walk);
      start = end + 1;
    }
  }
  subfolders_.clear();
  for (const std::string& name : names) subfolders_.push_back(JoinPath(folder, name));
  ancestors_ = std::move(ancestors);
}

void DirListBox::Refresh() {
  Fill(path_);
  index_ = -1;
  Changed(Aspect::Entries);
}

void DirListBox::SetListIndex(int index) {
  if (index < FirstIndex() || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  if (index == index_) return;
  index_ = index;
  Changed(Aspect::Selection);
  Click.Raise();
}

std::string DirListBox::List(int index) const {
  const int n = static_cast<int>(ancestors_.size());
  if (index < 0 && index >= -n) return ancestors_[n + index];
  if (index >= 0 && index < ListCount()) return subfolders_[index];
  return {};
}

std::string DirListBox::EntryText(int index) const { return LastComponent(List(index)); }

std::optional<Value> DirListBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Path") return Value(path_);
  if (name == "ListCount") return Value(ListCount());
  if (name == "ListIndex") return Value(index_);
  if (name == "List") return Value(List(index.value_or(index_)));
  return Control::Property(name, index);
}

// ---- files ----

FileListBox::FileListBox(Form& form, std::string name) : ListControl(form, std::move(name)) {
  FileSystem& files = Rt().Files();
  path_ = files.CurrentFolder(files.CurrentDrive());
  try {
    path_ = files.ResolveFolder(path_);
    Fill();
  } catch (const RuntimeError&) {
    names_.clear();  // starts empty; the program points it at its folder next
  }
}

void FileListBox::SetPath(const std::string& text) {
  FileSystem& files = Rt().Files();
  const std::string folder = files.ResolveFolder(Absolute(files, text));
  if (folder == path_) return;
  const std::string previous = path_;
  path_ = folder;
  try {
    Fill();
  } catch (const RuntimeError&) {
    path_ = previous;
    throw;
  }
  index_ = -1;
  Changed(Aspect::Entries);
  PathChange.Raise();
}

void FileListBox::SetPattern(const std::string& v) {
  if (pattern_ == v) return;
  pattern_ = v;
  Refresh();
}

void FileListBox::Fill() {
  std::vector<std::string> all = Rt().Files().Files(path_);
  std::vector<std::string> matching;
  matching.reserve(all.size());
  for (std::string& name : all)
    if (MatchesPattern(name, pattern_)) matching.push_back(std::move(name));
  SortNames(matching);
  names_ = std::move(matching);
}

void FileListBox::Refresh() {
  const std::string selected = FileName();
  Fill();
  index_ = -1;
  for (int i = 0; i < ListCount(); ++i)
    if (names_[i] == selected) index_ = i;
  Changed(Aspect::Entries);
}

std::string FileListBox::FileName() const { return index_ >= 0 ? names_[index_] : std::string(); }

void FileListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  if (index == index_) return;
  index_ = index;
  Changed(Aspect::Selection);
  Click.Raise();
}

std::string FileListBox::List(int index) const {
  return index >= 0 && index < ListCount() ? names_[index] : std::string();
}

bool FileListBox::Selected(int index) const {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyArrayIndex);
  return index == index_;
}

void FileListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyArrayIndex);
  if (selected)
    SetListIndex(index);
  else if (index == index_)
    SetListIndex(-1);
}

std::optional<Value> FileListBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Path") return Value(path_);
  if (name == "Pattern") return Value(pattern_);
  if (name == "FileName") return Value(FileName());
  if (name == "ListCount") return Value(ListCount());
  if (name == "ListIndex") return Value(index_);
  if (name == "List") return Value(List(index.value_or(index_)));
  if (name == "Selected") return Value(Selected(index.value_or(index_)));
  return Control::Property(name, index);
}

}  // namespace pictavo
