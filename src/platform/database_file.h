#pragma once
// Database files as a whole: SQLite keeps committed rows in a "-wal" file beside the database until
// they are checkpointed, so a database file is moved together with what belongs to it.
#include <QByteArray>
#include <QString>

namespace tarvik {

// Moves the database file `from` to `to` (replacing a file there and its companions). The rows still
// in its write-ahead log are checkpointed into the file first, and whatever companion files remain
// ("-wal", "-shm") move with it, so a database left by an unclean stop keeps every committed row. A
// file that cannot be opened as a database is moved with its companions as it stands. False when the
// file could not be moved.
bool MoveDatabaseFile(const QString& from, const QString& to);

// Writes the database image `image` (as Database::Serialize gives it) as the file `to`, replacing a
// file there and its companions. False when it could not be written whole; nothing is left at `to` then.
bool WriteDatabaseFile(const QByteArray& image, const QString& to);

// True when the database file has a "-wal" or "-shm" beside it.
bool HasLogFiles(const QString& fileName);
// Removes the "-wal" and "-shm" that reading a database in WAL mode left beside it (a read-only
// connection cannot remove them at its close): they are folded into the file as its last connection
// does, so nothing goes while another connection uses the file.
void RemoveLogFiles(const QString& fileName);

}  // namespace tarvik
