#include "shell/session_files.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString MoveSessionDatabase(const QString& defaultFile, bool replay, bool sessionStarted) {
  const QString target = SessionDatabaseName(LiveSessionInfo);
  if (target.isEmpty() || SessionDatabaseFileName() != defaultFile) return SessionDatabaseFileName();
  if (!QFileInfo::exists(target)) {
    MoveDatabaseTo(target);
  } else if (replay) {
    OpenSessionDatabase(SessionDatabaseName(LiveSessionInfo, "_replay"), true);
  } else if (sessionStarted) {
    MoveDatabaseTo(FreeSessionDatabaseName(LiveSessionInfo));
  } else {
    OpenSessionDatabase(target, false);
  }
  return SessionDatabaseFileName();
}

QString SessionSnapshotFileName(const TTrackData& track, const TSessionInfo& session,
                                const QString& databaseFile) {
  QStringList parts;
  for (const QString& part : {session.EventName, track.Venue, session.RunName, session.SessionCode})
    if (!part.isEmpty()) parts.append(part);
  if (parts.isEmpty()) return {};
  return QFileInfo(databaseFile).absolutePath() + "/" + ValidFileName(parts.join('_') + ".bin");
}

QString SessionLogFinalName(const TSessionInfo& session, const QString& appTitle) {
  return RawLogFolder() + ValidFileName(RawLogName(session, appTitle, QDate::currentDate()));
}

QString IntersessionLogName(const QString& appTitle) { return SessionLogFinalName(TSessionInfo{}, appTitle); }

SnapshotFileWrite WriteSessionSnapshotFile(const QString& fileName, QString* error) {
  const QByteArray compressed = CompressedSessionSnapshot(error);
  if (compressed.isEmpty()) return SnapshotFileWrite::SnapshotFailed;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(compressed) != compressed.size() || !file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return SnapshotFileWrite::FileFailed;
  }
  return SnapshotFileWrite::Written;
}

bool IsSessionSnapshotFile(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

bool LoadSessionSnapshotFile(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  if (file.size() > kMaxSnapshotSize) {
    if (error != nullptr)
      *error = QStringLiteral("The session snapshot file is larger than a snapshot can be (%1 bytes).")
                   .arg(kMaxSnapshotSize);
    return false;
  }
  return LoadCompressedSessionSnapshot(file.readAll(), error);
}

}  // namespace tarvik
