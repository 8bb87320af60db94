#include "common/install_location.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/dialogs.h"

namespace tarvik {

QString DataFolder;
QString AppFileName;

namespace {

QStringList& Params() {
  static QStringList params;
  return params;
}

bool SamePath(const QString& a, const QString& b) {
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  const QString canonicalB = QFileInfo(b).canonicalFilePath();
  if (!canonicalA.isEmpty() && !canonicalB.isEmpty()) return canonicalA == canonicalB;
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Writes and deletes a small file, as the first data file would be written.
bool PassesWriteTest(const QString& folder) {
  QFile file(folder + "testfile.tmp");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray line =
      QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toLatin1() + " Test file.\r\n";
  const bool written = file.write(line) == line.size() && file.flush();
  file.close();
  const bool closed = file.error() == QFileDevice::NoError;
  file.remove();
  return written && closed;
}

// The program's own name for the backup of an older copy: its extension (if any) moves behind
// "_V" + the older version, so Timing.exe of 5.63.0.800 becomes Timing_V5.63.0.800.exe.
QString BackupName(const QString& path, const QString& version) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf('.');
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  return info.dir().filePath(stem + "_V" + version + extension);
}

void RecordThisVersion(const InstallContext& context, const QString& location) {
  const QString key = InstallRegistryKey(context.title) + "\\" + context.version;
  context.registry->WriteString(key, "FileLocation", location);
  context.registry->WriteDateTime(key, "LastUsed", Now());
}

enum class Replacement { NotWanted, Done, Failed };

// Offers to put this program in the place of the older copy oldPath of version oldVersion.
Replacement OfferReplacement(const InstallContext& context, const QString& oldVersion,
                             const QString& oldPath) {
  const QString key = InstallRegistryKey(context.title);
  const QString question = "First time running this version (" + context.version + ").\n" +
                           "Would you like to replace version " + oldVersion + " found at: " + oldPath +
                           "?\n" + "Yes to update, No to register software in current location.";
  if (AppDialogs().Ask(MessageKind::Confirmation, {}, question, YesButton | NoAnswerButton, NoAnswerButton) !=
      YesButton) {
    return Replacement::NotWanted;
  }
  const QString backup = BackupName(oldPath, oldVersion);
  if (!QFile::rename(oldPath, backup)) {
    ShowError("Error backing up old version " + oldPath + "\n" +
              "Make sure you are not running the old copy of the software. Please try again.");
    return Replacement::Failed;
  }
  context.registry->WriteString(key + "\\" + oldVersion, "FileLocation", backup);
  if (!QFile::copy(context.programPath, oldPath)) {
    // The old program goes back to its place and record, so that the user can still run it.
    QFile::remove(oldPath);
    if (QFile::rename(backup, oldPath))
      context.registry->WriteString(key + "\\" + oldVersion, "FileLocation", oldPath);
    ShowError("Error copying new version to " + oldPath + "\n" +
              "Make sure you are not running the old copy of the software. Please try again.");
    return Replacement::Failed;
  }
  RecordThisVersion(context, oldPath);
  ShowMessage("Update complete. The program will close and the updated version will launch.");
  if (context.startProgram) context.startProgram(oldPath);
  return Replacement::Done;
}

}  // namespace

QString ProgramVersion() { return QStringLiteral("0.1.0.0"); }

QString GetFileVersionText(const QString& path) {
  const QString running = QCoreApplication::applicationFilePath();
  if (!running.isEmpty() && SamePath(path, running)) return ProgramVersion();
  return {};
}

const QStringList& CommandLineParams() { return Params(); }

void SetCommandLineParams(const QStringList& params) { Params() = params; }

bool HasCmdLineParam(const QString& text) {
  const QString wanted = text.toUpper();
  for (const QString& param : Params()) {
    if (param.toUpper().contains(wanted)) return true;
  }
  return false;
}

QString ChangeFileExt(const QString& path, const QString& extension) {
  const qsizetype slash = path.lastIndexOf('/');
  const qsizetype dot = path.lastIndexOf('.');
  return (dot > slash + 1 ? path.left(dot) : path) + extension;
}

QString IncludeTrailingSlash(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

QString ChooseSettingsFile(const QString& appFileName, const QString& programPath) {
  const QString own = ChangeFileExt(appFileName, ".ini");
  if (QFileInfo::exists(own)) return own;
  const QString besideProgram = ChangeFileExt(programPath, ".ini");
  if (!programPath.isEmpty() && QFileInfo::exists(besideProgram)) return besideProgram;
  return own;
}

QString SettingsFileToRead() {
  return ChooseSettingsFile(AppFileName, QCoreApplication::applicationFilePath());
}

QString SettingsFileToWrite() { return ChangeFileExt(AppFileName, ".ini"); }

QString PerUserDataLocation() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

DataFolderChoice SelectDataFolder(const QString& programPath, const QString& overrideFolder,
                                  const QString& perUserFolder) {
  const QFileInfo program(programPath);
  DataFolderChoice choice;
  if (!overrideFolder.isEmpty()) {
    choice.dataFolder = IncludeTrailingSlash(QDir(overrideFolder).absolutePath());
    choice.appFileName = choice.dataFolder + program.fileName();
    if (!QDir().mkpath(choice.dataFolder) || !PassesWriteTest(choice.dataFolder)) {
      choice.error = "The data folder " + choice.dataFolder + " cannot be written.";
    }
    return choice;
  }
  choice.dataFolder = IncludeTrailingSlash(program.absolutePath());
  choice.appFileName = program.absoluteFilePath();
  const QString movedFolder =
      IncludeTrailingSlash(IncludeTrailingSlash(perUserFolder) + program.completeBaseName());
  // Only a folder named exactly "Desktop" counts, found as the first "Desktop" of the path.
  const QString desktop = QStringLiteral("Desktop/");
  bool move = choice.dataFolder.indexOf("Desktop") == choice.dataFolder.size() - desktop.size();
  if (move) {
    choice.message = "Running " + choice.appFileName +
                     " from Desktop is not recommended. Please consider moving " + choice.appFileName +
                     " to a different location.\nSaving data files to " + movedFolder;
  } else {
    move = !PassesWriteTest(choice.dataFolder);
  }
  if (move) {
    choice.dataFolder = movedFolder;
    choice.appFileName = movedFolder + program.fileName();
    if (!QDir().mkpath(movedFolder)) choice.error = "The data folder " + movedFolder + " cannot be created.";
  }
  return choice;
}

QString InstallRegistryKey(const QString& title) { return "\\Software\\Halvex\\" + title; }

bool CheckInstallLocation(const InstallContext& context) {
  Registry& registry = *context.registry;
  const QString key = InstallRegistryKey(context.title);
  if (registry.ReadString(key + "\\" + context.version, "FileLocation", {}).isEmpty()) {
    const QStringList versions = registry.SubKeyNames(key);
    for (qsizetype i = versions.size() - 1; i >= 0; --i) {
      const QString& version = versions[i];
      if (version.compare("Application", Qt::CaseInsensitive) == 0) continue;
      const QString oldPath = registry.ReadString(key + "\\" + version, "FileLocation", {});
      if (oldPath.isEmpty()) continue;
      if (SamePath(oldPath, context.programPath)) break;
      if (!QFileInfo(oldPath).isFile()) continue;
      // Whatever the answer, the search ends with the first older copy found.
      if (OfferReplacement(context, version, oldPath) != Replacement::NotWanted) return false;
      break;
    }
  }
  RecordThisVersion(context, context.programPath);
  return true;
}

namespace {

// A file of this program inside the running program's own folder, other than the running program.
bool IsOwnOldProgramFile(const QString& file, const QString& programPath) {
  const QFileInfo info(file);
  const QFileInfo program(programPath);
  return info.isFile() && !SamePath(file, programPath) &&
         SamePath(info.absolutePath(), program.absolutePath()) &&
         info.fileName().startsWith(program.completeBaseName());
}

}  // namespace

RegistryCleanPlan PlanCleanInstallRegistry(const InstallContext& context) {
  Registry& registry = *context.registry;
  const QString key = InstallRegistryKey(context.title);
  RegistryCleanPlan plan;
  const QStringList versions = registry.SubKeyNames(key);
  for (qsizetype i = versions.size() - 1; i >= 0; --i) {
    if (versions[i].compare("Application", Qt::CaseInsensitive) == 0) continue;
    plan.versions.append(versions[i]);
    const QString location = registry.ReadString(key + "\\" + versions[i], "FileLocation", {});
    if (location.isEmpty() || SamePath(location, context.programPath) || !QFileInfo(location).isFile())
      continue;
    (IsOwnOldProgramFile(location, context.programPath) ? plan.deletable : plan.kept).append(location);
  }
  return plan;
}

QString CleanRegistryQuestion(const RegistryCleanPlan& plan) {
  QString question = "Delete Old Versions?";
  question += plan.deletable.isEmpty() ? QString("\n\nNo old program file lies in this program's folder.")
                                       : "\n\nYes deletes these program files:\n" + plan.deletable.join('\n');
  if (!plan.kept.isEmpty())
    question += "\n\nThese files of other installations are not deleted:\n" + plan.kept.join('\n');
  question += "\n\nEither answer forgets the old versions' records.";
  return question;
}

bool CleanInstallRegistry(const InstallContext& context, bool deleteOldFiles) {
  const RegistryCleanPlan plan = PlanCleanInstallRegistry(context);
  if (deleteOldFiles) {
    for (const QString& file : plan.deletable) QFile::remove(file);
  }
  const QString key = InstallRegistryKey(context.title);
  for (const QString& version : plan.versions) context.registry->DeleteKey(key + "\\" + version);
  RecordThisVersion(context, context.programPath);
  return true;
}

}  // namespace tarvik
