// The pictures and folders given at the start, or handed over by a second
// start: the file selection opened on the folder the way the program's own
// restore sets it, the lists' change events running, then the file selected
// in the file list, which presents it as a click there does.
#include "app/open_given.h"

#include <optional>

#include "platform/runtime/backend.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_system.h"
#include "ui/file_selection/form1.h"
#include "ui/shared/module1.h"

namespace pictavo::app {
namespace {

constexpr MessageStyle kExclamation = MessageStyle::Exclamation;

std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparator);
  return slash == 0 || slash == std::string::npos ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of(kPathSeparator) + 1); }

// The folder at path as the lists hold it, or nothing when path is no
// folder; an unreachable drive raises 68.
std::optional<std::string> FolderAt(FileSystem& files, const std::string& path) {
  try {
    return files.ResolveFolder(path);
  } catch (const RuntimeError& error) {
    if (error.Number() == ErrorNumber::PathNotFound) return std::nullopt;
    throw;
  }
}

// The folder itself, or the nearest of its parents that exists.
std::string NearestFolder(FileSystem& files, std::string path) {
  for (;;) {
    if (std::optional<std::string> folder = FolderAt(files, path)) return *folder;
    if (path == std::string(1, kPathSeparator)) Raise(ErrorNumber::PathNotFound);
    path = ParentOf(path);
  }
}

int IndexOf(const FileListBox& list, const std::string& name) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i) == name) return i;
  return -1;
}

}  // namespace

void OpenGiven(Module1& shared, const std::vector<std::string>& paths) {
  if (paths.empty() || shared.Rt().Ended()) return;
  // Several files: the first is presented, and its folder is the list.
  const std::string& path = paths.front();
  FileSystem& files = shared.Rt().Files();
  Form1& form1 = shared.GetForm1();
  // In the order the restore sets them: the drive list follows the folder.
  // A folder already open is read again, as F5 does, so that a file made
  // since it was listed is found.
  const auto openFolder = [&](const std::string& folder) {
    const std::string folderBefore = form1.Dir1.Path();
    form1.Dir1.SetPath(folder);
    if (form1.Dir1.Path() == folderBefore) form1.Dir1.Refresh();
    const std::string filesBefore = form1.File1.Path();
    form1.File1.SetPath(form1.Dir1.Path());
    if (form1.File1.Path() == filesBefore) form1.File1.Refresh();
    form1.Drive1.SetDrive(form1.Dir1.Path());
  };
  // A folder, or a failure, is shown in the file selection, not behind the viewer.
  const auto openInFileSelection = [&](const std::string& folder) {
    if (form1.InViewerMode()) shared.ReturnToFileSelection();
    openFolder(folder);
  };
  const std::string name = NameOf(path);
  try {
    if (std::optional<std::string> folder = FolderAt(files, path)) {
      openInFileSelection(*folder);
      return;
    }
    const std::optional<std::string> folder = FolderAt(files, ParentOf(path));
    if (!folder) {
      openInFileSelection(NearestFolder(files, ParentOf(path)));
      shared.Rt().MsgBox(name + "が見つかりません。", kExclamation);
      return;
    }
    openFolder(*folder);
    const FileAccess access = files.AccessOf(path);
    const int index = IndexOf(form1.File1, name);
    if (access != FileAccess::Readable || index < 0) {
      if (form1.InViewerMode()) shared.ReturnToFileSelection();
      if (access == FileAccess::Missing)
        shared.Rt().MsgBox(name + "が見つかりません。", kExclamation);
      else if (index < 0)  // not one of the kinds the list shows (or hidden, or no plain file)
        shared.Rt().MsgBox("サポート対象外のファイル形式です。", kExclamation);
      else  // the message a click on it gives, without an empty viewer behind it
        shared.Rt().ShowUnexpectedError(static_cast<int>(ErrorNumber::PermissionDenied));
      return;
    }
    // As a click there: the list takes the focus, then the entry is clicked
    // (presented also when it was selected already).
    form1.File1.SetFocus();
    form1.File1.ClickEntry(index);
  } catch (const RuntimeError& error) {
    switch (error.Number()) {
      case ErrorNumber::DeviceUnavailable: shared.Rt().MsgBox("ドライブが準備出来ていません！", kExclamation); break;
      case ErrorNumber::PathNotFound:
      case ErrorNumber::FileNotFound: shared.Rt().MsgBox(name + "が見つかりません。", kExclamation); break;
      default: shared.Rt().ShowUnexpectedError(error.Code());
    }
  }
}

}  // namespace pictavo::app
