/*
 * Packs diagnostic files into one zip. LogFilesIn lists logs, ChooseLogFiles narrows such a list
 * by age, and BuildSupportArchive takes the result along with the folders. It first gathers pairs
 * of base folder and file, then adds them in that order, and the first failure ends it with a
 * text.
 */
#include "shell/support_package.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "common/zip_entries.h"

namespace tarvik {

namespace {

using Archive = std::unique_ptr<zip_t, ZipArchiveCloser>;

// The files of the masks in the folder (and its subfolders when asked), by path.
QStringList FilesIn(const QString& folder, const QStringList& masks, bool subfolders) {
  QStringList files;
  QDirIterator it(folder, masks, QDir::Files,
                  subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) files.append(it.next());
  // The iterator promises no order, so sorting keeps the archive's order the same from run to run.
  files.sort();
  return files;
}

}  // namespace

QString SupportArchiveName(const QString& dataFolder, const QString& programPath, const QDateTime& now) {
  // Only the last suffix is dropped from the program's name: tool.v2.bin gives tool.v2.
  return QDir(dataFolder)
      .filePath("_" + now.toString("yyyy-MM-dd_HHmmss") + "_" + QFileInfo(programPath).completeBaseName() +
                "_debugfiles.zip");
}

QStringList LogFilesIn(const QString& logFolder) { return FilesIn(logFolder, {"*.log"}, false); }

QStringList ChooseLogFiles(const QStringList& logs, LogChoice choice, const QDateTime& now) {
  if (choice == LogChoice::All) return logs;
  if (choice == LogChoice::None) return {};
  const int days = choice == LogChoice::LastWeek ? 7 : 1;
  QStringList chosen;
  for (const QString& log : logs) {
    // Age is counted back from this moment, not from midnight: with Today, a log changed at 10:00
    // yesterday is taken at 09:59 and left out at 10:00.
    if (QFileInfo(log).lastModified().addDays(days) > now) chosen.append(log);
  }
  return chosen;
}

QString BuildSupportArchive(const QString& archive, const QString& appDataFolder, const QString& dataFolder,
                            const QStringList& logs) {
  QFile::remove(archive);
  int code = 0;
  Archive zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!zip) return QStringLiteral("The archive %1 cannot be created.").arg(archive);
  const auto add = [&zip](const QString& base, const QString& file) {
    const QString relative = QDir(base).relativeFilePath(file);
    // A log outside the data folder has a relative path beginning with "..", so it is stored under
    // its bare name.
    return AddFileToZip(zip.get(), file,
                        relative.startsWith(QLatin1String("..")) ? QFileInfo(file).fileName() : relative);
  };
  QList<std::pair<QString, QString>> files;
  if (!appDataFolder.isEmpty()) {
    for (const QString& file : FilesIn(appDataFolder, {"*.el", "*.elf"}, false))
      files.append({appDataFolder, file});
  }
  for (const QString& file : FilesIn(dataFolder, {"*.ini", "*.tee", "*.dbg"}, true))
    files.append({dataFolder, file});
  for (const QString& log : logs) files.append({dataFolder, log});
  for (const auto& [base, file] : files) {
    if (!add(base, file)) return QStringLiteral("%1 cannot be added to the archive.").arg(file);
  }
  // libzip writes the archive only on closing, so disk errors can surface here. A successful close
  // frees the handle, hence the release after it; after a failed one the handle still belongs to
  // the unique_ptr, which disposes of it.
  if (zip_close(zip.get()) != 0) return QStringLiteral("The archive %1 cannot be written.").arg(archive);
  (void)zip.release();
  return {};
}

}  // namespace tarvik
