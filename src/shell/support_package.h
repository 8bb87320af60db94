#pragma once
// The support package ("Package and Send configuration and log files"): the settings, layouts, chart
// templates and grid layouts of the data folder, the error logs of the application-data folder and,
// when the user agrees, raw feed logs, in one zip archive sent to the support server of the upload
// configuration's [Support] section (none by default). Upload configurations ("*.config") hold an
// account's password and never enter the package.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarvik {

// dataFolder + "_" + the time as yyyy-MM-dd_HHmmss + "_" + the program's name + "_debugfiles.zip".
QString SupportArchiveName(const QString& dataFolder, const QString& programPath, const QDateTime& now);

// The raw feed logs ("*.log") of the folder.
QStringList LogFilesIn(const QString& logFolder);

// Which logs go in when there are many: all, those changed in the last 7 days, those of the last day.
enum class LogChoice { None, All, LastWeek, Today };
QStringList ChooseLogFiles(const QStringList& logs, LogChoice choice, const QDateTime& now);

// Makes the archive anew: "*.el" and "*.elf" of appDataFolder (when given), every "*.ini", "*.tee" and
// "*.dbg" of dataFolder and its subfolders, then the logs, each under its path relative to its base
// folder. The reason of a failure, or empty.
QString BuildSupportArchive(const QString& archive, const QString& appDataFolder, const QString& dataFolder,
                            const QStringList& logs);

}  // namespace tarvik
