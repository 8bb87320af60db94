#pragma once
// Small services over the database layer and the in-memory tables: the sort index of a report
// table, the copy of a whole database into another file, and the file types of a save dialog.
#include <QList>
#include <QString>

namespace tarvik {

class Database;
class MemTable;

// The name of a case-insensitive index of the table that orders it by the first field and then the
// second (which may be empty); each field text is a field name, optionally followed by " DESC". An
// existing index with exactly these fields is reused, else one is created. The caller makes the
// result the table's current index. Raises MemTableError for a field the table lacks.
QString SetTableSortIndex(const QString& firstField, const QString& secondField, MemTable& table);

// Copies every table of the source database (structure, indexes and rows) into the database file
// fileName, which is created when missing. Raises DatabaseError when a table exists there already,
// when the file is the source's own, when the source has an open transaction, or for any engine error.
void CopyDatabase(const QString& fileName, Database& source);

struct DialogFileType {
  QString displayName;
  QString fileMask;

  friend bool operator==(const DialogFileType&, const DialogFileType&) = default;
};

// The file types of a dialog filter text "Name|mask|Name|mask...": "CSV|*.csv|All Files|*.*" gives
// (CSV, *.csv) and (All Files, *.*); a trailing name without a mask gets an empty mask.
QList<DialogFileType> SetDialogFileTypes(const QString& filter);

}  // namespace tarvik
