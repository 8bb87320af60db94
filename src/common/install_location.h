#pragma once
// Where the program keeps its data and settings, and the per-version record of where each version of
// the program was installed.
//
// The data folder is the program's own folder when it can be written, else the per-user data folder
// (~/.local/share/tarvik/); a folder given on the command line ("--data-dir DIR") or in the environment
// (TARVIK_DATA_DIR) replaces both. Every data and settings file name is built from DataFolder and
// AppFileName.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/registry.h"

namespace tarvik {

// The data folder, ending in "/".
extern QString DataFolder;
// The data folder's sub-folders: the logs (raw feed logs and the program log) and the session files.
// One spelling each, so a case-sensitive file system never holds two of them.
inline constexpr char kLogFolderName[] = "Logfiles/";
inline constexpr char kDatabaseFolderName[] = "Databases/";
// The path whose extension is replaced to name the settings files: the program's own path, or the
// data folder + the program's file name when the data folder is not the program's folder.
extern QString AppFileName;

// The version text of this build (major.minor.release.build).
QString ProgramVersion();
// The version text of a program file: this build's version for the running program, else empty
// (program files on this system carry no version resource).
QString GetFileVersionText(const QString& path);

// The command-line parameters after the program path, as the program's own checks see them (the
// data-folder and unattended options are taken out first).
const QStringList& CommandLineParams();
void SetCommandLineParams(const QStringList& params);
// True when any parameter contains the text, in any case.
bool HasCmdLineParam(const QString& text);

// The path with its extension (from the last "." of the file name) replaced; "" removes it.
QString ChangeFileExt(const QString& path, const QString& extension);
// The folder with a "/" at its end.
QString IncludeTrailingSlash(const QString& folder);

// The settings file to read: appFileName with ".ini" when it exists, else the program's own path with
// ".ini" when that exists, else appFileName with ".ini". Settings are always saved to appFileName's.
QString ChooseSettingsFile(const QString& appFileName, const QString& programPath);
// The same for the running program's AppFileName.
QString SettingsFileToRead();
QString SettingsFileToWrite();

struct DataFolderChoice {
  QString dataFolder;  // ends in "/"
  QString appFileName;
  QString message;  // shown to the user when not empty (running from the desktop)
  QString error;    // not empty when no usable folder was found: the program must not start
};

// The data folder for a program file: the override when given (created when missing; it must be
// writable), else the program's folder when it does not end in "Desktop/" and passes a write test,
// else perUserFolder + the program's file name without extension + "/", created when missing.
DataFolderChoice SelectDataFolder(const QString& programPath, const QString& overrideFolder,
                                  const QString& perUserFolder);
// The per-user data location under which the fallback folder is made.
QString PerUserDataLocation();

// What the install check works on; tests give their own registry, version and program starter.
struct InstallContext {
  QString programPath;  // the running program file
  QString version;      // its version text
  QString title;        // the application title, which names the registry key
  Registry* registry = nullptr;
  // Starts the program file that replaced an older copy; false when it could not be started.
  std::function<bool(const QString& program)> startProgram;
};

// "\Software\Halvex\" + the title.
QString InstallRegistryKey(const QString& title);

// Records this version's location in the registry. On the first run of a version it offers to put
// this program in the place of an older copy found there; false (do not start) once it has done so
// or when the replacement failed, true otherwise.
bool CheckInstallLocation(const InstallContext& context);

// What Clean Registry would do. The registry is shared by every copy of the program the user runs, so
// a recorded file may belong to another installation: only a file of this program (its name begins
// with the running program's name) inside the running program's own folder may be deleted; the
// others are only forgotten.
struct RegistryCleanPlan {
  QStringList versions;   // the recorded versions that are forgotten
  QStringList deletable;  // the program files that deleting old versions removes
  QStringList kept;       // the recorded files that stay, being no file of this program's folder
};
RegistryCleanPlan PlanCleanInstallRegistry(const InstallContext& context);
// "Delete Old Versions?" followed by what Yes deletes and what stays.
QString CleanRegistryQuestion(const RegistryCleanPlan& plan);

// Forgets every recorded version (deleting the plan's deletable files when asked, never the running
// program) and records this one again. Always true.
bool CleanInstallRegistry(const InstallContext& context, bool deleteOldFiles);

}  // namespace tarvik
