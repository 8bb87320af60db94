#pragma once
// The files a session leaves behind, named from the live session: its own session database, its
// snapshot (".bin") and its raw log's final name; and the reading of snapshot files
// (SnapshotFileWriter writes them).
// Window-free: the main window's session commands call these and announce what they did.
#include <QHash>
#include <QString>
#include <cstdint>

#include "model/session_records.h"
#include "model/session_snapshot.h"

namespace tarvik {

// The session database between sessions: the program's base name with ".abs" in the database folder.
QString DefaultSessionDatabaseName(const QString& programPath);

// The session's own database file: event name + "_" + session code + ".abs" in the database folder,
// one name inside it whatever the feed sends. Empty while the session code is empty or "new": no file
// is ever named after an emptied or unknown session.
QString SessionDatabaseName(const TSessionInfo& session, const QString& suffix = QString());

// One run of a session: its event, its code and the timing server's run id.
struct SessionRun {
  QString event;
  QString code;
  int32_t runId = 0;
  bool operator==(const SessionRun&) const = default;
};
SessionRun RunOf(const TSessionInfo& session);
// The session files this program opened, by name, with the run each holds.
using SessionRunFiles = QHash<QString, SessionRun>;

// Moves the session database from the default file to the session's own file, once the track
// definition is known; a database already moved is left alone. `sessionStarted`: the data were
// cleared for a new session in the same drain. An existing file of that name is never emptied: while
// the same session goes on (nothing was cleared) it is opened and appended to, and so is the file that
// `runs` says holds this very run (the server sent it again from its start, on a new connection); after
// a clear, another run of the session gets the next free name ("_2", "_3"...), so two runs never mix
// their rows. During a replay an existing file gives way to the "_replay.abs" copy, opened empty. Rows
// written into the default file since the clear move with it. The file then open is noted in `runs`
// with the run, and returned.
QString MoveSessionDatabase(const QString& defaultFile, bool replay, bool sessionStarted,
                            SessionRunFiles& runs);

// The automatic snapshot name: event name, venue, run name and session code, each when not empty,
// joined by "_", with ".bin", in the folder of `databaseFile`. The session code keeps two sessions of
// one event with the same run name apart; a further run of a session, whose database is the
// session's name with "_2", "_3"..., puts the same number before ".bin", and a replay's "_replay",
// so each run keeps its own.
QString SessionSnapshotFileName(const TTrackData& track, const TSessionInfo& session,
                                const QString& databaseFile);
// The session database of a snapshot file: the session's own file, or that of its further run when
// the file's name carries the run's number (or "_replay") as SessionSnapshotFileName gives it.
QString SnapshotDatabaseName(const QString& snapshotFile, const TTrackData& track,
                             const TSessionInfo& session);

// The raw log's final name for the session as it stands (today's date), in the raw log folder.
QString SessionLogFinalName(const TSessionInfo& session, const QString& appTitle);
// The intersession log: the application title and today's date, in the raw log folder.
QString IntersessionLogName(const QString& appTitle);

// True when the file is a snapshot file by its extension (".bin" in any letter case).
bool IsSessionSnapshotFile(const QString& fileName);
// Reads a snapshot file into `snapshot` without touching the live session, so it may run on any
// thread. False with the reason in `error`.
bool ReadSessionSnapshotFile(const QString& fileName, SessionSnapshot& snapshot, QString* error);
// Makes a snapshot read from `fileName` the live session, with the session database of its run
// (SnapshotDatabaseName).
bool ApplySessionSnapshotFile(const QString& fileName, SessionSnapshot&& snapshot, QString* error);
// Both: the whole file is decoded first, so a damaged file leaves the live session exactly as it was.
bool LoadSessionSnapshotFile(const QString& fileName, QString* error);

}  // namespace tarvik
