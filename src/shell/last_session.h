#pragma once
// The session the program last worked on, kept in the data folder's "LastSession.ini", so that a start
// after a crash or a restart in the middle of a session finds it and offers it back. Window-free: the
// main window records the session as it goes (its file, its snapshots, its end) and asks at start.
#include <QString>
#include <cstdint>

namespace tarvik {

struct LastSession {
  QString Name;           // event, run and session code, as the question shows them
  QString Database;       // the session's own database file; empty before it had one
  QString Snapshot;       // its latest snapshot file; empty before the first
  bool Finished = false;  // it was closed (the track went cold, or a new session began)
};

// The record's file: dataFolder + "LastSession.ini".
QString LastSessionFileName(const QString& dataFolder);
LastSession ReadLastSession(const QString& dataFolder);
// The session now has its own database file (a new session, or one restored): not finished, no
// snapshot yet unless it is the same file as before.
void RecordSessionDatabase(const QString& dataFolder, const QString& name, const QString& database);
void RecordSessionSnapshot(const QString& dataFolder, const QString& snapshot);
void RecordSessionFinished(const QString& dataFolder);
// Whether a session with this track status is over: the chequered flag, or the track cold.
bool SessionOver(const QString& trackStatus);

// What a restore can read back: the database when it holds laps, else the snapshot when it exists.
struct RestorableSession {
  QString File;      // empty: nothing to restore
  int64_t Laps = 0;  // the laps the database holds (0 for a snapshot)
};
RestorableSession FindRestorable(const LastSession& session);

// The laps a session database file holds; -1 when it cannot be read.
int64_t StoredLaps(const QString& databaseFile);

}  // namespace tarvik
