#pragma once
// The drive, folder and file lists. Setting Drive, Path or Selected from code
// raises Change or Click exactly as the user's action does; an assignment
// that changes nothing raises nothing.
#include <string>
#include <vector>

#include "platform/runtime/control.h"
#include "platform/runtime/file_system.h"

namespace pictavo {

// Keyboard movement shared by the single-column lists.
class ListControl : public Control {
 public:
  // A list is drawn on the window background colour, not the button face.
  ListControl(Form& form, std::string name) : Control(form, std::move(name)) {
    SetBackColor(kWindowBackgroundColor);
  }
  bool Focusable() const override { return true; }
  void HandleKey(int keyCode, int shift) override;
  // How many entries fit in the list's height.
  int VisibleRows() const;
  // The index of the first entry, and what an entry shows.
  virtual int FirstIndex() const { return 0; }
  virtual std::string EntryText(int index) const = 0;

 protected:
  virtual int EntryCount() const = 0;  // entries from FirstIndex() on
  virtual int Highlighted() const = 0;
  virtual void Highlight(int index) = 0;
};

class DriveListBox : public ListControl {
 public:
  DriveListBox(Form& form, std::string name);
  const char* Kind() const override { return "DriveListBox"; }

  const std::string& Drive() const { return drive_; }
  // Any path on a drive picks that drive; 68 when no drive holds it.
  void SetDrive(const std::string& text);
  int ListCount() const { return static_cast<int>(volumes_.size()); }
  int ListIndex() const { return index_; }
  void SetListIndex(int index);
  std::string List(int index) const;
  const Volume& VolumeAt(int index) const { return volumes_.at(index); }
  void Refresh();
  std::string EntryText(int index) const override { return List(index); }
  // The keys step through the volumes mounted now, as an opened list offers them.
  void HandleKey(int keyCode, int shift) override;

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;
  Event<> Change;

 protected:
  int EntryCount() const override { return ListCount(); }
  int Highlighted() const override { return index_; }
  void Highlight(int index) override { SetListIndex(index); }

 private:
  void LocateDrive();
  std::vector<Volume> volumes_;
  std::string drive_;
  int index_ = -1;
};

// Entries: the folders from the drive's root down to the open folder have the
// indices -n .. -1 (-1 is the open folder), its subfolders 0 .. ListCount-1.
// The arrow keys move the highlight (ListIndex); they open nothing. Enter
// opens the highlighted folder as a double-click does, after the window's
// own key handlers ("/" among them, which as a path names its drive).
class DirListBox : public ListControl {
 public:
  DirListBox(Form& form, std::string name);
  const char* Kind() const override { return "DirListBox"; }

  const std::string& Path() const { return path_; }
  // A drive's designation opens that drive's current folder; raises 76, 68.
  void SetPath(const std::string& text);
  int ListCount() const { return static_cast<int>(subfolders_.size()); }
  int ListIndex() const { return index_; }
  void SetListIndex(int index);
  std::string List(int index) const;
  void Refresh();
  // A double-click on an entry opens it.
  void OpenEntry(int index);
  void HandleKey(int keyCode, int shift) override;
  int FirstIndex() const override { return -static_cast<int>(ancestors_.size()); }
  // An entry shows its folder's own name ("/" shows itself).
  std::string EntryText(int index) const override;

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;
  Event<> Change;

 protected:
  int EntryCount() const override { return static_cast<int>(ancestors_.size() + subfolders_.size()); }
  int Highlighted() const override { return index_; }
  void Highlight(int index) override { SetListIndex(index); }

 private:
  void Open(const std::string& folder);
  void Fill(const std::string& folder);
  std::string path_;
  std::vector<std::string> ancestors_;   // root first, the open folder last
  std::vector<std::string> subfolders_;  // full paths, sorted
  int index_ = -1;
};

class FileListBox : public ListControl {
 public:
  FileListBox(Form& form, std::string name);
  const char* Kind() const override { return "FileListBox"; }

  const std::string& Path() const { return path_; }
  void SetPath(const std::string& text);  // raises 76, 68
  // Wildcards * and ? without regard to case, separated by ";".
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(const std::string& v);
  std::string FileName() const;
  int ListCount() const { return static_cast<int>(Names().size()); }
  int ListIndex() const { return index_; }
  void SetListIndex(int index);  // 380 outside -1 .. ListCount-1
  std::string List(int index) const;
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);  // 381 outside the list
  // A mouse click on an entry selects it and raises Click even when it was
  // selected already: the user asks to see that file (again). 380 outside.
  void ClickEntry(int index);
  // Enter acts as a click on the highlighted entry; the other keys move.
  void HandleKey(int keyCode, int shift) override;
  // Reads the folder again; the selected file stays selected when still there.
  void Refresh();
  std::string EntryText(int index) const override { return List(index); }

  std::optional<Value> Property(std::string_view name, std::optional<int> index) const override;
  Event<> PathChange;

 protected:
  int EntryCount() const override { return ListCount(); }
  int Highlighted() const override { return index_; }
  void Highlight(int index) override { SetListIndex(index); }

 private:
  // The folder the list starts in is read when first needed, by a read or a
  // Refresh: a window's design sets the pattern before anything reads it.
  const std::vector<std::string>& Names() const;
  // The folder's files that match the pattern, sorted; raises 76, 68.
  std::vector<std::string> Listing(const std::string& folder) const;
  std::string path_;
  std::string pattern_ = "*.*";
  mutable std::vector<std::string> names_;
  mutable bool unread_ = false;  // the start folder is still to be read; no file is selected then
  int index_ = -1;
};

// Names in list order: without regard to case, then byte order.
void SortNames(std::vector<std::string>& names);

}  // namespace pictavo
