#include "platform/runtime/controls/list_controls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/form.h"
#include "platform/runtime/runtime.h"

namespace pictavo {
namespace {

// Row height and frame width that VisibleRows reckons with; they decide how far a page key jumps.
constexpr int kRowPixels = 16;
constexpr int kListBorderPixels = 2;

// Case folding of the ASCII letters only: the other bytes of a UTF-8 name
// have no case of their own. Inline, as a folder of thousands of names folds
// every character of every name while matching and sorting.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The wildcards of a pattern text, each without its blanks; "*.*" matches all.
std::vector<std::string> SplitPatterns(const std::string& patterns) {
  // "*.bmp; *.jpg" gives "*.bmp" and "*.jpg". Empty pieces are dropped, so a blank text gives no
  // patterns at all, and then no name matches.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = TrimBlanks(patterns.substr(start, end - start));
    if (!one.empty()) parts.push_back(std::move(one));
    start = end + 1;
  }
  return parts;
}

bool SameCharacter(char pattern, char name) { return pattern == '?' || Lower(pattern) == Lower(name); }

// What follows a pattern's last "*" has to end the name: a quick test that
// turns most names away before the full match ("*.bmp" against "a.jpg").
bool TailMatches(const char* pattern, const char* name) {
  // For "*.bmp" the tail is 4 bytes long; in "a.jpg" the comparison starts at index 1 and fails at
  // "b" against "j". A pattern without a star is left to the full match.
  const char* star = std::strrchr(pattern, '*');
  if (!star) return true;
  const size_t tail = std::strlen(star + 1);
  const size_t length = std::strlen(name);
  if (length < tail) return false;
  for (size_t i = 0; i < tail; ++i)
    if (!SameCharacter(star[1 + i], name[length - tail + i])) return false;
  return true;
}

// Ignores the case of ASCII letters. A "?" stands for one byte, so a UTF-8 character of two bytes
// needs two of them.
bool GlobMatch(const char* pattern, const char* name) {
  if (!TailMatches(pattern, name)) return false;
  // Iterative wildcard match with one back-track point: linear in practice.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern && *pattern != '*' && SameCharacter(*pattern, *name)) {
      ++pattern, ++name;
    } else if (*pattern == '*') {
      // The star takes nothing at first; its place in the pattern and in the name is kept for a
      // second try. A later star replaces it, since what lies before that star has already
      // matched.
      star = pattern++;
      resume = name;
    } else if (star) {
      // On a mismatch the last star takes one more byte and matching restarts behind it. With "*b"
      // against "abb", the first "b" matches too early and leaves a byte over, so the star takes
      // "ab" and the last "b" fits.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up, so the pattern must be too, apart from stars at its end.
  return *pattern == '\0';
}

std::string LastComponent(const std::string& path) {
  // A root of one character is its own name; cutting its separator would leave an empty row.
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

bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns) {
  // "*.*" has to be tested apart, as the plain wildcard rules would demand a dot and turn away a
  // name such as "README".
  for (const std::string& one : patterns)
    if (one == "*.*" || GlobMatch(one.c_str(), name.c_str())) return true;
  return false;
}

// A name's first 16 bytes folded, as two numbers that order as those bytes
// do (a name that ends sooner has zeros there, and no name holds a zero).
struct SortKey {
  uint64_t high = 0, low = 0;
  uint32_t index = 0;
};
constexpr size_t kKeyBytes = 16;

SortKey KeyOf(const std::string& name, uint32_t index) {
  SortKey key;
  key.index = index;
  for (size_t i = 0; i < kKeyBytes; ++i) {
    // "Ab" folds to the bytes 61 62 (hex) followed by zeros, so "a" sorts before "ab". The
    // unsigned cast puts bytes above 127 after the ASCII letters; as signed values they would
    // break the order.
    const uint64_t byte = i < name.size() ? static_cast<unsigned char>(Lower(name[i])) : 0u;
    uint64_t& half = i < 8 ? key.high : key.low;
    half = half << 8 | byte;
  }
  return key;
}

// Two names whose first 16 bytes fold alike: the rest without regard to
// case, then byte order.
bool RestBefore(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = kKeyBytes; i < common; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Here the names differ at most in the case of ASCII letters. "A.bmp" comes before "a.bmp", as
  // 65 is less than 97, so the order does not depend on how the names came in.
  return a < b;
}

}  // namespace

void SortNames(std::vector<std::string>& names) {
  // Without regard to case, then byte order. The sort moves small keys that
  // lie side by side and reads a name only when its first 16 bytes fold as
  // another's: strings reached all over memory made 100,000 names cost 19
  // times as much as 10,000 (measured).
  std::vector<SortKey> keys;
  keys.reserve(names.size());
  for (uint32_t i = 0; i < names.size(); ++i) keys.push_back(KeyOf(names[i], i));
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return RestBefore(names[a.index], names[b.index]);
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  // The comparison above reads names by index, so they may be moved out only after the sort. Each
  // index occurs once, so no name is moved twice.
  for (const SortKey& key : keys) sorted.push_back(std::move(names[key.index]));
  names = std::move(sorted);
}

// ---- keyboard movement ----

int ListControl::VisibleRows() const {
  // At 15 twips per pixel a row is 240 twips. A list 1500 twips high has 1440 inside its frame and
  // shows 6 rows; a list too low for one row still counts as 1.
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
  // An index below the first entry means that nothing is highlighted; the arrow and page keys then
  // go to the first entry.
  const bool none = current < first;
  // One row stays in view across a page jump: 6 visible rows give a step of 5.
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
      // Wraps round the end and tries the highlighted entry last. With 5 entries from 0 and entry
      // 3 highlighted, step 1 gives (3 + 1 + 5) % 5 = 4, step 2 gives 0 and step 5 gives 3 again.
      // With no highlight, -1 makes step 1 start at the first entry.
      const int index = first + ((none ? -1 : current - first) + step + count) % count;
      const std::string text = EntryText(index);
      if (!text.empty() && Lower(text[0]) == Lower(static_cast<char>(keyCode))) return Highlight(index);
    }
    // A letter or digit that no entry starts with is used up here.
    return;
  }
  Control::HandleKey(keyCode, shift);
}

// ---- drives ----

DriveListBox::DriveListBox(Form& form, std::string name) : ListControl(form, std::move(name)) {
  // Fills the list while drive_ is still empty, so the entry has to be located again once the
  // current drive is known.
  Refresh();
  drive_ = Rt().Files().CurrentDrive().Designation();
  LocateDrive();
}

void DriveListBox::Refresh() {
  volumes_ = Rt().Files().Volumes();
  // The volumes may have changed, so the index is looked up anew. drive_ is kept even when its
  // volume is gone, and ListIndex is then -1.
  LocateDrive();
  Changed(Aspect::Entries);
}

void DriveListBox::HandleKey(int keyCode, int shift) {
  Refresh();
  ListControl::HandleKey(keyCode, shift);
}

void DriveListBox::SetDrive(const std::string& text) {
  FileSystem& files = Rt().Files();
  // The text is tried as a drive designation first and then as a path, whose volume is taken. A
  // relative path therefore selects the current drive.
  std::optional<Volume> volume = files.VolumeByDesignation(text);
  if (!volume) volume = files.VolumeOf(Absolute(files, text));
  if (!volume) Raise(ErrorNumber::DeviceUnavailable);
  const std::string designation = volume->Designation();
  if (designation == drive_) return;
  drive_ = designation;
  LocateDrive();
  Changed(Aspect::Selection);
  Change.Raise();
}

// The entry that shows the selected drive, or -1 when the list lacks it.
void DriveListBox::LocateDrive() {
  index_ = -1;
  for (int i = 0; i < ListCount(); ++i)
    if (volumes_[i].Designation() == drive_) index_ = i;
}

void DriveListBox::SetListIndex(int index) {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  // Goes through SetDrive, so LocateDrive sets the index and Change is raised only for a different
  // drive.
  SetDrive(volumes_[index].Designation());
}

std::string DriveListBox::List(int index) const {
  return index >= 0 && index < ListCount() ? volumes_[index].Designation() : std::string();
}

std::optional<Value> DriveListBox::Property(std::string_view name, std::optional<int> index) const {
  if (name == "Drive") return Value(drive_);
  if (name == "ListCount") return Value(ListCount());
  if (name == "ListIndex") return Value(index_);
  // Without an index, List gives the selected entry, or an empty text when there is none.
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
  // Set directly and not through Open, so construction raises no Change. After a failure the path
  // still names the start folder, with no entries.
  path_ = start;
}

void DirListBox::SetPath(const std::string& text) {
  FileSystem& files = Rt().Files();
  const std::optional<Volume> drive = files.VolumeByDesignation(text);
  if (drive && (!EndsWithSeparator(text) || drive->root == text)) {
    // A bare drive opens that drive's current folder.
    if (!files.IsReady(*drive)) Raise(ErrorNumber::DeviceUnavailable);
    return Open(files.ExistingCurrentFolder(*drive));
  }
  Open(files.ResolveFolder(Absolute(files, text)));
}

void DirListBox::OpenEntry(int index) {
  // Negative indexes open an ancestor; an index outside the list gives an empty text and does
  // nothing.
  const std::string folder = List(index);
  if (folder.empty()) return;
  Open(Rt().Files().ResolveFolder(folder));
}

void DirListBox::HandleKey(int keyCode, int shift) {
  // A folder the handlers opened already is the open one now: opening it again changes nothing.
  if (keyCode == Key::Enter && !(shift & (ShiftState::Ctrl | ShiftState::Alt))) return OpenEntry(index_);
  ListControl::HandleKey(keyCode, shift);
}

void DirListBox::Open(const std::string& folder) {
  // No event for the folder already open, which also stops handlers that set each other's paths
  // from going round for ever.
  if (folder == path_) return;
  // Comes before the other changes: when the folder cannot be read, path and highlight stay as
  // they were.
  Fill(folder);
  path_ = folder;
  index_ = -1;
  Changed(Aspect::Entries);
  Change.Raise();
}

void DirListBox::Fill(const std::string& folder) {
  FileSystem& files = Rt().Files();
  // The file system is asked before any member changes, so an error there leaves the old entries
  // whole.
  std::vector<std::string> names = files.SubFolders(folder);
  SortNames(names);
  const std::optional<Volume> volume = files.VolumeOf(folder);
  std::vector<std::string> ancestors;
  if (volume) {
    ancestors.push_back(volume->root);
    std::string walk = volume->root;
    // Each part of the rest adds one ancestor. With "/" as root and separator, "/a/b" leaves "a/b"
    // and gives "/", "/a" and "/a/b", so the last ancestor is the folder itself.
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
  // The highlight goes back to the open folder, as the old index may now mean another subfolder.
  // No Change is raised, since the path is the same.
  index_ = -1;
  Changed(Aspect::Entries);
}

void DirListBox::SetListIndex(int index) {
  // The lower bound is FirstIndex() and not 0, because ancestors can be selected too.
  if (index < FirstIndex() || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  if (index == index_) return;
  index_ = index;
  Changed(Aspect::Selection);
  Click.Raise();
}

std::string DirListBox::List(int index) const {
  const int n = static_cast<int>(ancestors_.size());
  // Counts back from the end: with 3 ancestors, -1 is element 2, the open folder, and -3 is
  // element 0, the root.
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
    // Reading waits until the names are first needed, so a start folder that the program replaces
    // before then is never listed.
    unread_ = true;
  } catch (const RuntimeError&) {
    // starts empty; the program points it at its folder next
  }
}

const std::vector<std::string>& FileListBox::Names() const {
  if (unread_) {
    // Cleared before the attempt, so a folder that cannot be read is tried once and not on every
    // call.
    unread_ = false;
    try {
      names_ = Listing(path_);
    } catch (const RuntimeError&) {
      // A start folder that cannot be read leaves the list empty.
    }
  }
  return names_;
}

void FileListBox::SetPath(const std::string& text) {
  FileSystem& files = Rt().Files();
  const std::string folder = files.ResolveFolder(Absolute(files, text));
  if (folder == path_) return;
  // Listing may raise, so it runs before the path, the selection or the unread mark changes.
  names_ = Listing(folder);
  unread_ = false;
  path_ = folder;
  index_ = -1;
  Changed(Aspect::Entries);
  PathChange.Raise();
}

void FileListBox::SetPattern(const std::string& v) {
  if (pattern_ == v) return;
  pattern_ = v;
  // Lists the folder again under the new pattern; the selected file stays selected if it still
  // matches.
  Refresh();
}

std::vector<std::string> FileListBox::Listing(const std::string& folder) const {
  std::vector<std::string> all = Rt().Files().Files(folder);
  const std::vector<std::string> patterns = SplitPatterns(pattern_);
  std::vector<std::string> matching;
  matching.reserve(all.size());
  for (std::string& name : all)
    if (MatchesAnyPattern(name, patterns)) matching.push_back(std::move(name));
  // Sorted after the filter, so only the names that are kept cost sorting time.
  SortNames(matching);
  return matching;
}

void FileListBox::Refresh() {
  // The selection is remembered by name, as files added or removed shift the indexes. When the
  // file is gone the index stays -1, and no Click is raised.
  const std::string selected = FileName();
  names_ = Listing(path_);
  unread_ = false;
  index_ = -1;
  for (int i = 0; i < ListCount(); ++i)
    if (names_[i] == selected) index_ = i;
  Changed(Aspect::Entries);
}

std::string FileListBox::FileName() const { return index_ >= 0 ? Names()[index_] : std::string(); }

void FileListBox::SetListIndex(int index) {
  // Here -1 is allowed and clears the selection, which raises Click like any other change of the
  // index.
  if (index < -1 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  if (index == index_) return;
  index_ = index;
  Changed(Aspect::Selection);
  Click.Raise();
}

void FileListBox::ClickEntry(int index) {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyValue);
  // SetListIndex ignores an unchanged index, so a click on the selected file has to raise Click
  // itself; for another file SetListIndex raises it.
  if (index != index_) return SetListIndex(index);
  Click.Raise();
}

void FileListBox::HandleKey(int keyCode, int shift) {
  // Enter clicks the selected file; without a selection, or with Ctrl or Alt, the key goes on to
  // the common list handling.
  if (keyCode == Key::Enter && !(shift & (ShiftState::Ctrl | ShiftState::Alt)) && index_ >= 0) {
    Click.Raise();
    return;
  }
  ListControl::HandleKey(keyCode, shift);
}

std::string FileListBox::List(int index) const {
  return index >= 0 && index < ListCount() ? Names()[index] : std::string();
}

bool FileListBox::Selected(int index) const {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyArrayIndex);
  return index == index_;
}

void FileListBox::SetSelected(int index, bool selected) {
  if (index < 0 || index >= ListCount()) Raise(ErrorNumber::InvalidPropertyArrayIndex);
  // At most one file is selected: selecting one replaces the old selection, and deselecting a file
  // that is not selected changes nothing.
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
