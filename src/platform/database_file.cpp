#include "platform/database_file.h"

#include <QFile>
#include <QSaveFile>

#include "platform/database.h"

namespace tarvik {
namespace {

const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Writes the rows of the write-ahead log into the file itself; closing the last connection then
// removes the log.
void CheckpointLog(const QString& fileName) {
  try {
    Database db;
    db.Open(fileName, Database::OpenMode::kOpenExisting);
    db.QueryValue(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db.Close();
  } catch (const DatabaseError&) {
    // A damaged file is moved as it stands, its log with it.
  }
}

}  // namespace

bool HasLogFiles(const QString& fileName) {
  return QFile::exists(fileName + QLatin1String("-wal")) || QFile::exists(fileName + QLatin1String("-shm"));
}

void RemoveLogFiles(const QString& fileName) {
  if (HasLogFiles(fileName)) CheckpointLog(fileName);
}

bool MoveDatabaseFile(const QString& from, const QString& to) {
  if (!QFile::exists(from)) return false;
  CheckpointLog(from);
  QFile::remove(to);
  for (const char* suffix : kCompanionSuffixes) QFile::remove(to + QLatin1String(suffix));
  if (!QFile::rename(from, to)) return false;
  for (const char* suffix : kCompanionSuffixes) {
    const QString companion = from + QLatin1String(suffix);
    if (QFile::exists(companion)) QFile::rename(companion, to + QLatin1String(suffix));
  }
  return true;
}

bool WriteDatabaseFile(const QByteArray& image, const QString& to) {
  QFile::remove(to);
  for (const char* suffix : kCompanionSuffixes) QFile::remove(to + QLatin1String(suffix));
  QSaveFile file(to);
  return file.open(QIODevice::WriteOnly) && file.write(image) == image.size() && file.commit();
}

}  // namespace tarvik
