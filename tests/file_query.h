#pragma once
// A number read from a database file on a read-only connection of its own, as another reader of the
// file sees it.
#include "platform/database.h"

namespace tarvik::test {

inline int64_t QueryNumber(const QString& databaseFile, const QString& sql) {
  Database db;
  db.Open(databaseFile, Database::OpenMode::kReadOnly);
  return db.QueryValue(sql).toLongLong();
}

}  // namespace tarvik::test
