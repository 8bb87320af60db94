#include "shell/settings_archive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "common/zip_entries.h"
#include "platform/ini_file.h"
#include "shell/settings_checks.h"

namespace tarvik {

namespace {

using Archive = std::unique_ptr<zip_t, ZipArchiveCloser>;

const char* const kExportedKinds[] = {"*.ini", "*.tee", "*.dbg", "*.fields"};
const char* const kImportedKinds[] = {".ini", ".tee", ".dbg", ".config", ".fields"};

bool IsImportedKind(const QString& name) {
  for (const char* kind : kImportedKinds) {
    if (name.endsWith(QLatin1String(kind), Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool IsSettingsText(const QString& name) { return name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive); }

// Why the extracted settings file holds no text at all (random bytes, another kind of file); empty when
// it does. The next start would set such a file aside and run on the defaults.
QString NoSettingsText(const QString& name, const QString& extracted) {
  QFile file(extracted);
  const QString damage = file.open(QIODevice::ReadOnly) ? BinarySettingsDamage(file.readAll()) : QString();
  if (damage.isEmpty()) return {};
  return QStringLiteral("The entry %1 of the archive is no settings file: %2. Nothing was imported.")
      .arg(name, damage);
}

bool IsUploadConfiguration(const QString& name) {
  return name.endsWith(QLatin1String(".config"), Qt::CaseInsensitive);
}

// The files moved into the data folder so far; each replaced file waits in `replaced` under its
// name until the import has succeeded.
struct Moves {
  QString dataFolder;
  QString replaced;
  QStringList moved;
  QStringList kept;  // the moved names whose former file is in `replaced`

  // Puts every former file back and removes the new ones, last first.
  void Undo() const {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      const QString target = QDir(dataFolder).filePath(*it);
      QFile::remove(target);
      if (kept.contains(*it)) QFile::rename(QDir(replaced).filePath(*it), target);
    }
  }
};

// Why an entry of `size` bytes (-1: not given) cannot be taken when `used` bytes were taken before it;
// empty when it can.
QString TooLarge(const QString& name, qint64 size, qint64 used) {
  if (size > kMaxSettingsEntryBytes)
    return QStringLiteral(
               "The entry %1 of the archive holds %2 bytes, more than the %3 a settings file may "
               "hold: nothing was imported.")
        .arg(name)
        .arg(size)
        .arg(kMaxSettingsEntryBytes);
  if (size > kMaxSettingsArchiveBytes - used)
    return QStringLiteral(
               "The entries of the archive hold more than the %1 bytes settings files may hold "
               "together (from %2 on): nothing was imported.")
        .arg(kMaxSettingsArchiveBytes)
        .arg(name);
  return {};
}

}  // namespace

QString ExportSettingsArchive(const QString& archive, const QString& dataFolder) {
  QFile::remove(archive);
  int code = 0;
  Archive zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!zip) return QStringLiteral("The archive %1 cannot be created.").arg(archive);
  const QDir folder(dataFolder);
  for (const char* kind : kExportedKinds) {
    for (const QString& name : folder.entryList({QLatin1String(kind)}, QDir::Files, QDir::Name)) {
      if (IsUploadConfiguration(name)) continue;
      if (!AddFileToZip(zip.get(), folder.filePath(name), name))
        return QStringLiteral("%1 cannot be added to the archive.").arg(name);
    }
  }
  if (zip_close(zip.get()) != 0) return QStringLiteral("The archive %1 cannot be written.").arg(archive);
  (void)zip.release();
  return {};
}

SettingsImport ImportSettingsArchive(const QString& archive, const QString& dataFolder,
                                     const AcceptUploadConfiguration& acceptConfiguration) {
  SettingsImport result;
  int code = 0;
  Archive zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
  if (!zip) {
    result.error = QStringLiteral("The archive %1 cannot be read.").arg(archive);
    return result;
  }
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count > kMaxSettingsArchiveEntries) {
    result.error = QStringLiteral(
                       "The archive %1 holds %2 entries, more than the %3 a settings archive may hold: "
                       "nothing was imported.")
                       .arg(archive)
                       .arg(count)
                       .arg(kMaxSettingsArchiveEntries);
    return result;
  }
  // Extracted beside the data files, so that each moves into place by a rename.
  QTemporaryDir staging(QDir(dataFolder).filePath(QStringLiteral(".import-XXXXXX")));
  if (!staging.isValid()) {
    result.error = QStringLiteral("No folder for the import in %1.").arg(dataFolder);
    return result;
  }
  QStringList names;
  qint64 used = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString name = QString::fromUtf8(zip_get_name(zip.get(), index, 0));
    if (name.isEmpty() || name.contains(u'/') || ZipEntryLeavesFolder(name) || !IsImportedKind(name) ||
        IsLinkOrSpecialEntry(zip.get(), index) || names.contains(name, Qt::CaseInsensitive)) {
      continue;
    }
    // The size the archive claims is judged first; the bytes themselves are counted as they come.
    result.error = TooLarge(name, ZipEntrySize(zip.get(), index), used);
    if (!result.error.isEmpty()) return result;
    const qint64 room = std::min(kMaxSettingsEntryBytes, kMaxSettingsArchiveBytes - used);
    if (!ExtractZipEntry(zip.get(), index, staging.filePath(name), result.error, room)) return result;
    used += QFileInfo(staging.filePath(name)).size();
    if (IsSettingsText(name)) {
      result.error = NoSettingsText(name, staging.filePath(name));
      if (!result.error.isEmpty()) return result;
    }
    if (IsUploadConfiguration(name)) {
      const QString host = IniFile(staging.filePath(name)).ReadString(QStringLiteral("FTP"), "HostName", {});
      if (!acceptConfiguration || !acceptConfiguration(name, host)) continue;
      QFile::setPermissions(staging.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    names.append(name);
  }
  Moves moves{dataFolder, staging.filePath(QStringLiteral("replaced")), {}, {}};
  QDir().mkpath(moves.replaced);
  for (const QString& name : names) {
    const QString target = QDir(dataFolder).filePath(name);
    const bool replacing = QFileInfo::exists(target);
    if ((replacing && !QFile::rename(target, QDir(moves.replaced).filePath(name))) ||
        !QFile::rename(staging.filePath(name), target)) {
      if (replacing) QFile::rename(QDir(moves.replaced).filePath(name), target);
      moves.Undo();
      result.error = QStringLiteral("%1 cannot be replaced.").arg(target);
      return result;
    }
    moves.moved.append(name);
    if (replacing) moves.kept.append(name);
  }
  // Done: each replaced file is kept with ".bak" added.
  for (const QString& name : moves.kept) {
    const QString backup = QDir(dataFolder).filePath(name) + QStringLiteral(".bak");
    QFile::remove(backup);
    QFile::rename(QDir(moves.replaced).filePath(name), backup);
  }
  result.imported = names;
  return result;
}

}  // namespace tarvik
