#pragma once
// The settings archive ("Export Settings", "Import Settings"): the settings, layouts, chart templates,
// grid layouts and column lists of the data folder in one zip file. The upload configurations
// ("*.config") hold an account's password: an export never takes them, and an import takes one only
// when the user has seen and accepted the server it sends to.
#include <QString>
#include <QStringList>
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

// Takes the archive's entries that are regular files with a bare name of the five kinds ("*.ini",
// "*.tee", "*.dbg", "*.config", "*.fields") into dataFolder: all are first extracted into a folder of
// their own, then each replaces its file, which is kept with ".bak" added; an upload configuration is
// written readable by its owner only. When anything fails nothing in dataFolder has changed.
SettingsImport ImportSettingsArchive(const QString& archive, const QString& dataFolder,
                                     const AcceptUploadConfiguration& acceptConfiguration);

}  // namespace tarvik
