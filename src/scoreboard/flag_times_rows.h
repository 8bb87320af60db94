#pragma once
// The flag times window's data: every record of the session database's flag statistics table, each
// cell written by its field's type, a period's colour by its flag, and the column layout file.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "common/colours.h"
#include "model/session_schema.h"

namespace tarvik {

class Database;

struct FlagPeriodRows {
  QList<ColumnDef> columns;  // the table's fields in order
  QList<QVariantList> rows;  // one per record, in IDX order
};

// Reads every record of "FlagTimes"; no rows when the database is closed or lacks the table.
FlagPeriodRows ReadFlagTimes(Database& db);

// The text of a cell: times as clock texts (integer times in time units), speeds with 3 decimals,
// zero and null doubles blank, null texts a single blank.
QString FlagTimesCellText(const ColumnDef& column, const QVariant& value, int timeFactor);

// Numbers (doubles) are right-aligned, everything else centred.
bool FlagTimesRightAligned(const ColumnDef& column);

// The background of a period's cells: lime for green, yellow, red; nothing for any other flag.
std::optional<TColor> FlagPeriodColor(const QVariant& trackStatus);

// The text whose width sets a column's default width; empty for the hidden IDX and SessionCode.
QString FlagTimesWidthSample(const QString& field);

// The column layout file: DataFolder + "FlagTimes.dbg"; empty while there is no data folder.
QString FlagTimesLayoutFile();

}  // namespace tarvik
