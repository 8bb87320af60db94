/*
 * Keeps a small ini record of the session in work and picks what can be restored from it. The
 * recording functions go through Write(), which opens the file, applies one change and saves, so
 * the record follows the session step by step. ReadLastSession() turns it into the struct that
 * FindRestorable() examines.
 */
#include "shell/last_session.h"

#include <QFileInfo>
#include <functional>

#include "platform/database.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

const QString kSection = QStringLiteral("LastSession");

void Write(const QString& dataFolder, const std::function<void(IniFile&)>& change) {
  IniFile ini(LastSessionFileName(dataFolder));
  change(ini);
  (void)ini.UpdateFile();
}

}  // namespace

QString LastSessionFileName(const QString& dataFolder) {
  // Joined as it stands, so dataFolder must end with a separator.
  return dataFolder + QStringLiteral("LastSession.ini");
}

LastSession ReadLastSession(const QString& dataFolder) {
  const IniFile ini(LastSessionFileName(dataFolder));
  LastSession session;
  session.Name = ini.ReadString(kSection, QStringLiteral("Name"), {});
  session.Database = ini.ReadString(kSection, QStringLiteral("Database"), {});
  session.Snapshot = ini.ReadString(kSection, QStringLiteral("Snapshot"), {});
  // A missing record reads as finished, unlike the struct's own default, so a first start has no
  // open session.
  session.Finished = ini.ReadBool(kSection, QStringLiteral("Finished"), true);
  return session;
}

void RecordSessionDatabase(const QString& dataFolder, const QString& name, const QString& database) {
  Write(dataFolder, [&](IniFile& ini) {
    // Compared before Database is overwritten below: another file drops the old session's
    // snapshot, the same file keeps it.
    if (ini.ReadString(kSection, QStringLiteral("Database"), {}) != database)
      ini.WriteString(kSection, QStringLiteral("Snapshot"), {});
    ini.WriteString(kSection, QStringLiteral("Name"), name);
    ini.WriteString(kSection, QStringLiteral("Database"), database);
    ini.WriteBool(kSection, QStringLiteral("Finished"), false);
  });
}

void RecordSessionSnapshot(const QString& dataFolder, const QString& snapshot) {
  Write(dataFolder, [&](IniFile& ini) { ini.WriteString(kSection, QStringLiteral("Snapshot"), snapshot); });
}

void RecordSessionFinished(const QString& dataFolder) {
  // Without a record there is nothing to finish, and no file is created.
  if (!QFileInfo::exists(LastSessionFileName(dataFolder))) return;
  Write(dataFolder, [](IniFile& ini) { ini.WriteBool(kSection, QStringLiteral("Finished"), true); });
}

bool SessionOver(const QString& trackStatus) {
  return trackStatus == QLatin1String("K") || trackStatus == QLatin1String("C") ||
         trackStatus == QLatin1String("COLD");
}

int64_t StoredLaps(const QString& databaseFile) {
  if (!QFileInfo(databaseFile).isFile()) return -1;
  try {
    Database db;
    db.Open(databaseFile, Database::OpenMode::kReadOnly);
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SessionLog")).toLongLong();
  } catch (const DatabaseError&) {
    return -1;
  }
}

RestorableSession FindRestorable(const LastSession& session) {
  if (!session.Database.isEmpty()) {
    const int64_t laps = StoredLaps(session.Database);
    // Rejects both -1 (unreadable) and 0, so a database without laps yet gives way to the
    // snapshot. Finished is not considered here.
    if (laps > 0) return {session.Database, laps};
  }
  if (!session.Snapshot.isEmpty() && QFileInfo(session.Snapshot).isFile()) return {session.Snapshot, 0};
  return {};
}

}  // namespace tarvik
