#pragma once
// The session database ("RiR": one SQLite file per session, extension ".abs") and the weather
// database shared by all sessions, with one table object per table. OpenSessionDatabase creates or
// opens both files and every table; the layout is in session_schema.h.
//
// Writes are batched by the caller: the input dispatcher opens one transaction per drain
// (SessionDatabase.Begin/Commit nest, so the writers' own transactions join it).
#include <QString>

#include "platform/database.h"

namespace tarvik {

extern Database SessionDatabase;
extern Database WeatherDatabase;

// One table object per table; a table object that is not open (database not opened) is skipped by
// the writers.
extern Table CompetitorsTable;
extern Table SessionTable;
extern Table SessionLogTable;
extern Table SessionInfoTable;
extern Table SectionInfoTable;
extern Table SectionLogTable;
extern Table LineCrossingLogTable;
extern Table StintsTable;
extern Table FlagTimesTable;
extern Table WeatherTable;

// True when the decoder may write rows into this session table: the table is open and "Disable DB"
// is off (UpdateDatabase). Every writer on the feed's path asks this before its first write.
bool SessionRowsWanted(const Table& table);

// Where the database files go. The shell sets these at start from its data folder and program file;
// the defaults come from the running program.
struct SessionDatabaseFolders {
  QString DataFolder;       // ends in "/"; the fallback files go to DataFolder + "databases/"
  QString AppFileName;      // its ".ini" is the settings file read for [Database] InMemory
  QString ProgramFileName;  // the program file; its bare name names the weather file
};
extern SessionDatabaseFolders TheSessionDatabaseFolders;

// The folder, ending in "/", where session files named without a folder go: DatabasePath, else the
// data folder.
QString SessionDatabaseFolder();

// Creates or opens the session file `fileName` (a bare name goes into DatabasePath) and the weather
// file, and opens every table; with emptyTables the nine session tables lose their rows (the weather
// rows stay). A file that cannot be created falls back to DataFolder + "databases/"; a file that
// cannot be opened (damaged, or the weather file in use by another instance) gives way to a file
// named with "_" and the process id. Problems go to the ShowMessage hook.
// The indexes that serve no look-up while the feed writes are dropped (and built again when the file is
// closed), unless the file is opened to be read back (forReading: a restore, a loaded snapshot's
// database), which keeps them and has the feed's later writes keep them up to date.
void OpenSessionDatabase(const QString& fileName, bool emptyTables, bool forReading = false);

// The session file between sessions: the program's base name with ".abs" in the database folder.
QString DefaultSessionDatabaseFile();

// The session file in use (the process-id or fallback file when one was taken); empty when closed.
const QString& SessionDatabaseFileName();

// Gives the open session file the name `target` (a full path): both databases are closed, the file
// is moved and opened again with its rows. Nothing is moved, and false is returned with the reason,
// when no session file is open, the database is held in memory, `target` exists already or the move
// fails; the database is then open again under its old name.
bool RenameSessionDatabase(const QString& target, QString* error);

// Closes every table and both databases (an open transaction is rolled back).
void CloseSessionDatabase();

}  // namespace tarvik
