#pragma once
// What every fuzz target stands on: the application object, and a folder of its own that the model's
// files (settings, session and weather databases, side files) go to, with the databases held in memory.
// A target makes it once (a function-local static) and starts each input from the same state.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/ini_file.h"

namespace tarvik {

class FuzzFolder {
 public:
  explicit FuzzFolder(const char* name) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication app(argc, argv);
    TheSessionDatabaseFolders.DataFolder = Path();
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("fuzz"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("fuzz"));
    IniFile settings(SettingsFile());
    settings.WriteBool(QStringLiteral("Database"), QStringLiteral("InMemory"), true);
    settings.UpdateFile();
  }
  // The databases close (releasing the weather file's lock) before the folder goes.
  ~FuzzFolder() { CloseSessionDatabase(); }

  // The folder, ending in "/".
  QString Path() const { return dir_.path() + u'/'; }
  QString File(const QString& name) const { return dir_.filePath(name); }
  QString SettingsFile() const { return File(QStringLiteral("fuzz.ini")); }

  // The model's start-up state, its files in this folder.
  void ResetModel() const {
    ResetModelGlobals();
    DataFolder = Path();
    DatabasePath = Path();
  }

  // Ends an input: the session database closes, which stops its writing thread, so that no memory is
  // in that thread's hands when libFuzzer looks for leaks after the input.
  void EndInput() const { CloseSessionDatabase(); }

  // Removes what inputs wrote into the folder besides the settings and `keep`.
  void RemoveFiles(const QStringList& keep = {}) const {
    const QDir dir(dir_.path());
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (entry.fileName() == QLatin1String("fuzz.ini") || keep.contains(entry.fileName())) continue;
      if (entry.isDir())
        QDir(entry.filePath()).removeRecursively();
      else
        QFile::remove(entry.filePath());
    }
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace tarvik
