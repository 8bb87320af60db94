/*
 * Derives the names of a session's database, snapshot and raw log from its event, code and run,
 * and opens or loads the files behind them. MoveSessionDatabase leaves the default database for
 * the session's own and notes the run in the caller's map. That file's run suffix, such as "_2",
 * passes into the snapshot name, and SnapshotDatabaseName reads it back on loading, so both
 * directions depend on one suffix form. A snapshot is fully read before it is applied to the live
 * session.
 */
#include "shell/session_files.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "common/file_names.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_snapshot.h"
#include "shell/raw_feed_log.h"

namespace tarvik {

QString DefaultSessionDatabaseName(const QString& programPath) {
  return SessionDatabaseFolder() + QFileInfo(programPath).completeBaseName() + ".abs";
}

QString SessionDatabaseName(const TSessionInfo& session, const QString& suffix) {
  if (session.SessionCode.isEmpty() || session.SessionCode == QLatin1String("new")) return {};
  // The suffix goes in before ValidFileName, so the name is made valid in one piece: event "Cup",
  // code "R1" and suffix "_2" are passed on as "Cup_R1_2.abs".
  return SessionDatabaseFolder() +
         ValidFileName(session.EventName + "_" + session.SessionCode + suffix + ".abs");
}

namespace {

// The first name of "<event>_<code>_n.abs" (n from 2) that no file has.
QString FreeSessionDatabaseName(const TSessionInfo& session) {
  for (int n = 2;; ++n) {
    const QString name = SessionDatabaseName(session, "_" + QString::number(n));
    if (!QFileInfo::exists(name)) return name;
  }
}

// The default file becomes `target`, rows and all; where it cannot move (held in memory), `target` is
// opened as it is.
void MoveDatabaseTo(const QString& target) {
  if (!RenameSessionDatabase(target, nullptr)) OpenSessionDatabase(target, false);
}

}  // namespace

SessionRun RunOf(const TSessionInfo& session) {
  return {session.EventName, session.SessionCode, session.RunID};
}

QString MoveSessionDatabase(const QString& defaultFile, bool replay, bool sessionStarted,
                            SessionRunFiles& runs) {
  const QString target = SessionDatabaseName(LiveSessionInfo);
  // Only the default file is ever moved away from, so calls after the first move change nothing,
  // and a session without a usable code stays in the file now open.
  if (target.isEmpty() || SessionDatabaseFileName() != defaultFile) return SessionDatabaseFileName();
  const SessionRun run = RunOf(LiveSessionInfo);
  const auto held = runs.constFind(target);
  if (!QFileInfo::exists(target)) {
    MoveDatabaseTo(target);
  } else if (replay) {
    OpenSessionDatabase(SessionDatabaseName(LiveSessionInfo, "_replay"), true);
  } else if (sessionStarted && (held == runs.cend() || *held != run)) {
    // The target exists but is not noted as holding this run, so the default file, with the rows
    // since the clear, takes a free name instead. A run noted under the target falls through and
    // reopens it.
    MoveDatabaseTo(FreeSessionDatabaseName(LiveSessionInfo));
  } else {
    OpenSessionDatabase(target, false);
  }
  // The key is the file now open, which may be a "_2" or "_replay" name and not the target. `held`
  // points into this map, so the insert has to follow its last use.
  runs.insert(SessionDatabaseFileName(), run);
  return SessionDatabaseFileName();
}

namespace {

// The snapshot's name without run suffix, folder or extension; empty for a session with no names.
QString SnapshotBaseName(const TTrackData& track, const TSessionInfo& session) {
  QStringList parts;
  for (const QString& part : {session.EventName, track.Venue, session.RunName, session.SessionCode})
    if (!part.isEmpty()) parts.append(part);
  return parts.isEmpty() ? QString() : ValidFileName(parts.join('_'));
}

// What a further run or a replay of a session adds to the session's names: "_n" (n from 2) or
// "_replay" when `name` is `base` followed by it, else empty.
QString RunSuffix(const QString& name, const QString& base) {
  if (!name.startsWith(base + '_')) return {};
  const QString suffix = name.mid(base.size());
  if (suffix == QLatin1String("_replay")) return suffix;
  bool number = false;
  const int run = suffix.mid(1).toInt(&number);
  // Turning the number back into text rejects other spellings: "_3" gives 3 and matches, "_03"
  // also gives 3 but differs as text, and "_1" is below 2.
  return number && run >= 2 && suffix == "_" + QString::number(run) ? suffix : QString();
}

}  // namespace

QString SessionSnapshotFileName(const TTrackData& track, const TSessionInfo& session,
                                const QString& databaseFile) {
  const QString base = SnapshotBaseName(track, session);
  if (base.isEmpty()) return {};
  const QString run = RunSuffix(QFileInfo(databaseFile).completeBaseName(),
                                QFileInfo(SessionDatabaseName(session)).completeBaseName());
  return QFileInfo(databaseFile).absolutePath() + "/" + base + run + ".bin";
}

QString SnapshotDatabaseName(const QString& snapshotFile, const TTrackData& track,
                             const TSessionInfo& session) {
  // A snapshot renamed so that it no longer begins with the base built from its contents yields no
  // suffix, and so the session's own database.
  const QString run = RunSuffix(QFileInfo(snapshotFile).completeBaseName(), SnapshotBaseName(track, session));
  return SessionDatabaseName(session, run);
}

QString SessionLogFinalName(const TSessionInfo& session, const QString& appTitle) {
  return RawLogFolder() + ValidFileName(RawLogName(session, appTitle, QDate::currentDate()));
}

QString IntersessionLogName(const QString& appTitle) { return SessionLogFinalName(TSessionInfo{}, appTitle); }

bool IsSessionSnapshotFile(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

bool ReadSessionSnapshotFile(const QString& fileName, SessionSnapshot& snapshot, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  // Checked before readAll, so an oversized file is refused without being loaded into memory;
  // exactly kMaxSnapshotSize bytes still passes.
  if (file.size() > kMaxSnapshotSize) {
    if (error != nullptr)
      *error = QStringLiteral("The session snapshot file is larger than a snapshot can be (%1 bytes).")
                   .arg(kMaxSnapshotSize);
    return false;
  }
  return ReadCompressedSessionSnapshot(file.readAll(), snapshot, error);
}

bool ApplySessionSnapshotFile(const QString& fileName, SessionSnapshot&& snapshot, QString* error) {
  // Worked out before the snapshot is moved from, as it needs the snapshot's own track and
  // session.
  const QString database = SnapshotDatabaseName(fileName, snapshot.Track, snapshot.Session);
  return ApplySessionSnapshot(std::move(snapshot), error, database);
}

bool LoadSessionSnapshotFile(const QString& fileName, QString* error) {
  SessionSnapshot snapshot;
  return ReadSessionSnapshotFile(fileName, snapshot, error) &&
         ApplySessionSnapshotFile(fileName, std::move(snapshot), error);
}

}  // namespace tarvik
