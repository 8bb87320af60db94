#include "model/session_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <array>
#include <functional>
#include <memory>

#include "common/install_location.h"
#include "common/program_log.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/session_schema.h"
#include "platform/database_file.h"
#include "platform/ini_file.h"

namespace tarvik {

Database SessionDatabase;
Database WeatherDatabase;
Table CompetitorsTable;
Table SessionTable;
Table SessionLogTable;
Table SessionInfoTable;
Table SectionInfoTable;
Table SectionLogTable;
Table LineCrossingLogTable;
Table StintsTable;
Table FlagTimesTable;
Table WeatherTable;

namespace {

SessionDatabaseFolders DefaultFolders() {
  SessionDatabaseFolders folders;
  if (QCoreApplication::instance() != nullptr) {
    folders.ProgramFileName = QCoreApplication::applicationFilePath();
    folders.AppFileName = folders.ProgramFileName;
    folders.DataFolder = QCoreApplication::applicationDirPath() + u'/';
  }
  return folders;
}

// The table objects in the creation order of SessionTableDefs().
const std::array<Table*, 9>& SessionTables() {
  static const std::array<Table*, 9> tables{&CompetitorsTable,     &SessionTable,     &SessionLogTable,
                                            &SessionInfoTable,     &SectionInfoTable, &SectionLogTable,
                                            &LineCrossingLogTable, &StintsTable,      &FlagTimesTable};
  return tables;
}

QString SessionFile;
constexpr int kSessionCheckpointFrames = 10000;
// Held while this process uses the weather file: a second instance finds it locked.
std::unique_ptr<QLockFile> WeatherLock;
QString WeatherLockedFile;

QString WithSeparator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

QString ReplaceExtension(const QString& fileName, const QString& suffix) {
  const QFileInfo info(fileName);
  const QString folder =
      info.path() == QStringLiteral(".") && !fileName.contains(u'/') ? QString() : WithSeparator(info.path());
  return folder + info.completeBaseName() + suffix;
}

QString ProcessIdSuffix() { return u'_' + QString::number(QCoreApplication::applicationPid()); }

QString SettingsFileName() {
  const SessionDatabaseFolders& folders = TheSessionDatabaseFolders;
  const QString appIni = ReplaceExtension(folders.AppFileName, QStringLiteral(".ini"));
  const QString programIni = ReplaceExtension(folders.ProgramFileName, QStringLiteral(".ini"));
  return QFileInfo::exists(appIni) || !QFileInfo::exists(programIni) ? appIni : programIni;
}

// Creates an empty database file (and its folder); false when that is not possible.
bool CreateDatabaseFile(const QString& fileName) {
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
  try {
    Database db;
    db.Open(fileName);
    db.Close();
  } catch (const DatabaseError&) {
    return false;
  }
  return QFileInfo::exists(fileName);
}

bool CanOpen(const QString& fileName) {
  try {
    Database db;
    db.Open(fileName, Database::OpenMode::kOpenExisting);
    db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"));
    return true;
  } catch (const DatabaseError&) {
    return false;
  }
}

QString FallbackFile(const QString& fileName) {
  return WithSeparator(TheSessionDatabaseFolders.DataFolder) + QLatin1String(kDatabaseFolderName) +
         QFileInfo(fileName).fileName();
}

// Creates the fallback file when missing; returns it, or an empty text when it cannot be created.
QString CreateFallback(const QString& fileName, bool movePath) {
  const QString fallback = FallbackFile(fileName);
  if (QFileInfo::exists(fallback)) return fallback;
  if (!CreateDatabaseFile(fallback)) return {};
  if (movePath) DatabasePath = WithSeparator(QFileInfo(fallback).absolutePath());
  return fallback;
}

// The file to use for a database: created when missing (or its fallback), and a process-id file in
// place of one that cannot be opened. Empty when nothing could be created.
QString SettleFile(QString fileName, bool movePath, const std::function<bool(const QString&)>& canOpen,
                   const QString& processIdFile) {
  if (!QFileInfo::exists(fileName) && !CreateDatabaseFile(fileName)) {
    const QString fallback = CreateFallback(fileName, movePath);
    if (fallback.isEmpty())
      TheModelHooks.ShowMessage(QStringLiteral("Could not create database. Please check database path."));
    else
      fileName = fallback;
  }
  if (QFileInfo::exists(fileName) && !canOpen(fileName)) {
    const QString unusable = fileName;
    fileName = processIdFile.isEmpty()
                   ? ReplaceExtension(fileName, ProcessIdSuffix() + QStringLiteral(".abs"))
                   : processIdFile;
    ReportProblem(QStringLiteral("Session database"),
                  unusable +
                      QStringLiteral(" cannot be opened (it is damaged, or another copy of the program "
                                     "uses it): it is left as it is, and the rows go to ") +
                      fileName);
  }
  if (!QFileInfo::exists(fileName) && !CreateDatabaseFile(fileName)) {
    const QString fallback = CreateFallback(fileName, movePath);
    if (fallback.isEmpty()) {
      TheModelHooks.ShowMessage(QStringLiteral("Could not create database ") + FallbackFile(fileName) +
                                QStringLiteral(". Please check database path and file for write permission"));
      return {};
    }
    fileName = fallback;
  }
  return fileName;
}

// The weather file is used by one instance at a time: its trial opening takes a lock file.
bool CanOpenWeatherExclusively(const QString& fileName) {
  if (!CanOpen(fileName)) return false;
  if (WeatherLock && WeatherLockedFile == fileName) return true;
  auto lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);  // only the lock of an instance that died is stale, however old
  if (!lock->tryLock(0)) return false;
  WeatherLock = std::move(lock);
  WeatherLockedFile = fileName;
  return true;
}

void CreateMissingTable(Database& db, const TableDef& table, bool inMemory) {
  if (!inMemory && db.HasTable(table.Name)) return;
  Transaction transaction(db);
  for (const QString& statement : CreateTableStatements(table)) db.Execute(statement);
  transaction.Commit();
}

// Runs each table's statements over its deferred indexes in one transaction. A file that cannot take
// them keeps the indexes it has: they are an aid to look-ups, not rows.
void RunDeferredIndexStatements(QStringList (*statements)(const TableDef&), const char* failure) {
  try {
    Transaction transaction(SessionDatabase);
    for (const TableDef& table : SessionTableDefs()) {
      for (const QString& statement : statements(table)) SessionDatabase.Execute(statement);
    }
    transaction.Commit();
  } catch (const DatabaseError& error) {
    TheModelHooks.ShowMessage(QLatin1String(failure) + SessionFile + QStringLiteral(": ") + error.Message());
  }
}

}  // namespace

SessionDatabaseFolders TheSessionDatabaseFolders = DefaultFolders();

// Database files named without a folder go to the database folder, else the data folder: never the
// process's current folder. The folders are asked at use, when the application object exists.
QString SessionDatabaseFolder() {
  if (!DatabasePath.isEmpty()) return WithSeparator(DatabasePath);
  const QString dataFolder = !TheSessionDatabaseFolders.DataFolder.isEmpty()
                                 ? TheSessionDatabaseFolders.DataFolder
                                 : DefaultFolders().DataFolder;
  return dataFolder.isEmpty() ? QString() : WithSeparator(dataFolder);
}

namespace {

QString ProgramBaseName() {
  const QString program = !TheSessionDatabaseFolders.ProgramFileName.isEmpty()
                              ? TheSessionDatabaseFolders.ProgramFileName
                              : DefaultFolders().ProgramFileName;
  return QFileInfo(program).completeBaseName();
}

}  // namespace

const QString& SessionDatabaseFileName() { return SessionFile; }

QString DefaultSessionDatabaseFile() { return SessionDatabaseFolder() + ProgramBaseName() + QStringLiteral(".abs"); }

void CloseSessionDatabase() {
  for (Table* table : SessionTables()) table->Close();
  // A file held in memory ends with its connection: its deferred indexes would never be read.
  if (SessionDatabase.IsOpen() && SessionDatabase.FileName() == SessionFile)
    RunDeferredIndexStatements(CreateDeferredIndexStatements,
                               "The session database's indexes could not be built in ");
  WeatherTable.Close();
  SessionDatabase.Close();
  WeatherDatabase.Close();
  SessionFile.clear();
  WeatherLock.reset();
  WeatherLockedFile.clear();
}

void OpenSessionDatabase(const QString& fileName, bool emptyTables, bool forReading) {
  const bool inMemory =
      IniFile(SettingsFileName()).ReadBool(QStringLiteral("Database"), QStringLiteral("InMemory"), false);
  CloseSessionDatabase();

  QString sessionFile = fileName.contains(u'/') ? fileName : SessionDatabaseFolder() + fileName;
  sessionFile = SettleFile(sessionFile, true, CanOpen, {});
  if (sessionFile.isEmpty()) return;
  SessionDatabase.Open(inMemory ? QStringLiteral(":memory:") : sessionFile);
  // The feed commits every drain; a longer log between checkpoints copies each hot index page to the
  // file once per checkpoint instead of over and over, and the checkpoints run beside the decoding.
  SessionDatabase.CheckpointInBackground(kSessionCheckpointFrames, [](const QString& error) {
    TheModelHooks.ShowMessage(QStringLiteral("The session database's log could not be written into ") +
                              SessionFile + QStringLiteral(": ") + error);
  });
  SessionFile = sessionFile;

  const QString weatherBase = SessionDatabaseFolder() + ProgramBaseName();
  const QString weatherFile =
      SettleFile(weatherBase + QStringLiteral("_Weather.abs"), false, CanOpenWeatherExclusively,
                 weatherBase + QStringLiteral("_Weather") + ProcessIdSuffix() + QStringLiteral(".abs"));
  if (weatherFile.isEmpty()) return;
  WeatherDatabase.Open(inMemory ? QStringLiteral(":memory:") : weatherFile);

  const QList<TableDef>& defs = SessionTableDefs();
  for (int i = 0; i < defs.size(); ++i) {
    CreateMissingTable(SessionDatabase, defs[i], inMemory);
    if (emptyTables) {
      try {
        SessionDatabase.Execute(QStringLiteral("DELETE FROM ") + Database::QuoteIdentifier(defs[i].Name));
      } catch (const DatabaseError&) {
        // A table that cannot be emptied is opened with its rows.
      }
    }
    SessionTables()[i]->Open(SessionDatabase, defs[i].Name);
  }
  if (!forReading)
    RunDeferredIndexStatements(DropDeferredIndexStatements,
                               "The session database's indexes could not be dropped in ");
  // The feed's log rows are written beside the decoding, which then never waits for SQLite.
  SessionDatabase.WriteInBackground();
  CreateMissingTable(WeatherDatabase, WeatherTableDef(), inMemory);
  WeatherTable.Open(WeatherDatabase, WeatherTableDef().Name);
  TrackData.Complete = false;
}

bool RenameSessionDatabase(const QString& target, QString* error) {
  const QString current = SessionFile;
  auto refuse = [error](const QString& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (current.isEmpty() || !SessionDatabase.IsOpen())
    return refuse(QStringLiteral("no session database is open"));
  if (SessionDatabase.FileName() != current)
    return refuse(QStringLiteral("the session database is held in memory"));
  if (QFileInfo::exists(target)) return refuse(target + QStringLiteral(" exists already"));
  CloseSessionDatabase();
  const bool moved = MoveDatabaseFile(current, target);
  OpenSessionDatabase(moved ? target : current, false);
  return moved || refuse(QStringLiteral("could not move ") + current + QStringLiteral(" to ") + target);
}

bool SessionRowsWanted(const Table& table) { return UpdateDatabase && table.IsOpen(); }

}  // namespace tarvik
