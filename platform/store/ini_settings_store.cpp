#include "platform/store/ini_settings_store.h"

#include <sys/stat.h>

#include <QSettings>
#include <QString>
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "platform/runtime/errors.h"
#include "platform/store/second_name.h"
#include "platform/store/settings_file_checks.h"

namespace pictavo {
namespace {

// A longer value is neither written nor read: no setting of the program's is
// anywhere near it, and a line that long is junk, not a setting.
constexpr qsizetype kMaxValueBytes = 64 * 1024;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString KeyPath(const std::string& section, const std::string& key) {
  return section.empty() ? Q(key) : Q(section) + '/' + Q(key);
}

bool IsValidUtf8(const std::string& text) {
  // QString turns every invalid sequence into U+FFFD; a true U+FFFD comes back as its own bytes.
  return QString::fromStdString(text).toStdString() == text;
}

// Text QSettings writes but does not read back as written: its reader drops a
// U+FEFF where a piece of text starts (a value's start, after an escape), and
// a U+FFFD reads back as the mark of bytes that were no UTF-8, so as absent.
bool ReadsBackAsWritten(const std::string& text) {
  return IsValidUtf8(text) && text.find("\xEF\xBB\xBF") == std::string::npos &&
         text.find("\xEF\xBF\xBD") == std::string::npos;
}

// QSettings reads what it can of a damaged line; what is not plain text
// counts as absent: a list (an unquoted comma), a typed "@" value, invalid
// UTF-8 or a lone surrogate (QSettings gives U+FFFD or half a pair), a NUL
// byte, a value beyond the bound. Bytes are the one typed value taken: the
// store writes text that is no UTF-8 (a folder's name may be any bytes) as
// QSettings' "@ByteArray(...)", which reads back byte for byte.
std::optional<std::string> PlainText(const QVariant& stored) {
  if (stored.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = stored.toByteArray();
    if (bytes.contains('\0') || bytes.size() > kMaxValueBytes) return std::nullopt;
    return bytes.toStdString();
  }
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  const QString text = stored.toString();
  if (!text.isValidUtf16() || text.contains(QChar::ReplacementCharacter) || text.contains(QChar(0))) {
    return std::nullopt;
  }
  std::string bytes = text.toStdString();
  if (static_cast<qsizetype>(bytes.size()) > kMaxValueBytes) return std::nullopt;
  return bytes;
}

// The plain text values, by themselves: QSettings writes and reads back each
// exactly, while keys it read from a damaged file may come back under another
// name, or two as one (an empty section's keys and the root section's).
using Values = std::set<std::string>;

// A key whose group and name are words (letters, digits, "_"), as every key
// of the program's is. QSettings reads other keys from a damaged line (one
// without a name, a "%" or a control character in it) and may write them
// back merged or renamed, so only words are held against the written file.
bool IsPlainKey(const QString& key) {
  for (const QString& part : key.split('/')) {
    if (part.isEmpty()) return false;
    for (const QChar c : part) {
      if (!c.isLetterOrNumber() && c != '_') return false;
    }
  }
  return true;
}

Values AllValues(const QSettings& settings) {
  Values values;
  for (const QString& key : settings.allKeys()) {
    if (!IsPlainKey(key)) continue;
    // A value read from a damaged file that QSettings would not read back as
    // it writes it (a U+FEFF) is not held against the written file.
    const QVariant stored = settings.value(key);
    std::optional<std::string> text = PlainText(stored);
    if (text && (stored.typeId() == QMetaType::QByteArray || ReadsBackAsWritten(*text))) {
      values.insert(std::move(*text));
    }
  }
  return values;
}

// Read through a second name of the file, which QSettings has not cached:
// a short write cuts or loses the last values. A disk without hard links
// cannot be checked so.
bool FileHolds(const std::string& file, const Values& meant, const std::map<std::string, std::string>& saved) {
  const store::SecondName check(file);
  if (check.Path().empty()) return true;
  const QSettings written(Q(check.Path()), QSettings::IniFormat);
  // A value that was no plain text may come back as one (QSettings drops a lone surrogate).
  const Values found = AllValues(written);
  if (!std::includes(found.begin(), found.end(), meant.begin(), meant.end())) return false;
  return std::all_of(saved.begin(), saved.end(),
                     [&](const auto& entry) { return PlainText(written.value(Q(entry.first))) == entry.second; });
}

// QSettings writes every group spelt as "General" in any case as "[%General]",
// which reads back as "General" itself: a group "general" read from a damaged
// file would come back merged into it, its keys over those of "General".
bool WrittenUnderAnotherName(const QString& group) {
  return group != QLatin1String("General") && group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// Such groups go with the rewrite rather than take the place of what is saved.
void DropGroupsWrittenUnderAnotherName(QSettings& settings) {
  for (const QString& group : settings.childGroups()) {
    if (WrittenUnderAnotherName(group)) settings.remove(group);
  }
}

[[noreturn]] void RaiseNotWritten(const std::string& path) {
  Raise(ErrorNumber::PermissionDenied, "cannot write the settings file " + path);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}

bool IniSettingsStore::CheckReadable() {
  // No place of the user's own for the file: nothing is read, nothing saved.
  if (filePath_.empty()) readFailed_ = true;
  if (readFailed_) return false;
  if (!tidied_) {
    tidied_ = true;
    store::RemoveAbandonedSaves(filePath_);
  }
  // QSettings would wait for a pipe's writer, read a file of any size and
  // take a folder for a missing file.
  if (store::ProbeSettingsFile(filePath_) == store::FileState::Unreadable) readFailed_ = true;
  return !readFailed_;
}

std::string IniSettingsStore::GetSetting(const std::string& /*application*/,
                                         const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  if (!CheckReadable()) return defaultValue;
  const QSettings settings(Q(filePath_), QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError) {
    readFailed_ = true;
    return defaultValue;
  }
  // QSettings finds a key it read as "Group\Key" under another group only
  // once it has gathered every key, as a save does: read as a save would keep it.
  (void)settings.allKeys();
  return PlainText(settings.value(KeyPath(section, key))).value_or(defaultValue);
}

void IniSettingsStore::SaveSetting(const std::string& /*application*/, const std::string& section,
                                   const std::string& key, const std::string& value) {
  if (key.empty() || !ReadsBackAsWritten(section) || !ReadsBackAsWritten(key) ||
      value.find('\0') != std::string::npos) {
    Raise(ErrorNumber::InvalidPropertyValue, "setting " + section + "/" + key + " is not UTF-8 text");
  }
  if (static_cast<qsizetype>(value.size()) > kMaxValueBytes) {
    Raise(ErrorNumber::InvalidPropertyValue, "setting " + section + "/" + key + " is too long");
  }
  if (WrittenUnderAnotherName(Q(section).section('/', 0, 0))) {
    Raise(ErrorNumber::InvalidPropertyValue, "section " + section + " would be read back as General");
  }
  pending_[KeyPath(section, key).toStdString()] = value;
  if (!batch_) CommitBatch();
}

void IniSettingsStore::CommitBatch() {
  batch_ = false;
  std::map<std::string, std::string> saved;
  saved.swap(pending_);
  if (saved.empty()) return;
  // Writing now would put the program's values (defaults, most likely) over
  // settings the user still has and may mend.
  if (!CheckReadable()) {
    Raise(ErrorNumber::PermissionDenied, "settings file " + filePath_ + " could not be read: kept as it is");
  }
  // QSettings reports both as one access error.
  if (store::FolderBlockedByFile(filePath_)) {
    Raise(ErrorNumber::PathNotFound, "cannot make the folder of the settings file " + filePath_);
  }
  const std::string target = store::FileBehindLinks(filePath_);
  const bool made = !Exists(target);
  store::SecondName previous(target);
  Values meant;
  {
    QSettings settings(Q(filePath_), QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
      readFailed_ = true;
      RaiseNotWritten(filePath_);
    }
    DropGroupsWrittenUnderAnotherName(settings);
    for (const auto& [keyPath, value] : saved) {
      // As bytes what QSettings would not read back as the same text.
      settings.setValue(Q(keyPath), ReadsBackAsWritten(value) ? QVariant(Q(value))
                                                              : QVariant(QByteArray::fromStdString(value)));
    }
    settings.sync();
    if (settings.status() == QSettings::AccessError) RaiseNotWritten(filePath_);
    meant = AllValues(settings);
  }
  // QSettings takes a short write (a full disk) for a whole one and renames
  // the cut file over the good one.
  if (!FileHolds(target, meant, saved)) {
    if (!previous.PutBack() && made) ::unlink(target.c_str());
    RaiseNotWritten(filePath_);
  }
  // QSaveFile gives a new file the umask's mode; the settings name the
  // user's folders, so a new file is the user's alone.
  if (made) ::chmod(target.c_str(), 0600);
}

}  // namespace pictavo
