#pragma once
// The settings archive ("Export Settings", "Import Settings"): the settings, layouts, chart templates,
// grid layouts and column lists of the data folder in one zip file. The upload configurations
// ("*.config") hold an account's password: an export never takes them, and an import takes one only
// when the user has seen and accepted the server it sends to.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace tarvik {

// Every "*.ini", "*.tee", "*.dbg" and "*.fields" file directly in dataFolder, in that order, by its
// name, into a new archive (an existing file is replaced); the reason of a failure, or empty.
QString ExportSettingsArchive(const QString& archive, const QString& dataFolder);

struct SettingsImport {
  QStringList imported;  // the file names written into the data folder
  QString error;         // why nothing was imported
};

// Asked for each "*.config" entry with the host of its [FTP] section: true to import it.
using AcceptUploadConfiguration = std::function<bool(const QString& fileName, const QString& host)>;

// A settings file takes a few KB, a layout with every window's section some tens: an entry beyond
// this, or entries beyond the total together, are no settings and refuse the whole import before they
// can fill the disk.
inline constexpr qint64 kMaxSettingsEntryBytes = qint64(1) << 20;
inline constexpr qint64 kMaxSettingsArchiveBytes = qint64(16) << 20;
// The program's settings, layouts, templates and grid layouts are some dozens of files: an archive of
// more entries than this is no settings archive and is refused whole before anything is extracted.
inline constexpr qint64 kMaxSettingsArchiveEntries = 1000;

// Takes the archive's entries that are regular files with a bare name of the five kinds ("*.ini",
// "*.tee", "*.dbg", "*.config", "*.fields") into dataFolder: all are first extracted into a folder of
// their own, then each replaces its file, which is kept with ".bak" added; an upload configuration is
// written readable by its owner only. An entry larger than kMaxSettingsEntryBytes, or entries larger
// than kMaxSettingsArchiveBytes together, more than kMaxSettingsArchiveEntries entries, or an "*.ini"
// that holds binary data, refuse the import with that reason. When anything fails nothing in
// dataFolder has changed.
SettingsImport ImportSettingsArchive(const QString& archive, const QString& dataFolder,
                                     const AcceptUploadConfiguration& acceptConfiguration);

}  // namespace tarvik
