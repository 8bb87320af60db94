#pragma once
// The filter queries of a time card: a query the user types (or confirms) over the card's own table
// or over the session database, and the preset filters. Every query runs on a connection that cannot
// write, one statement at a time, and must be one that only reads; values such as the number of top
// laps are bound, never pasted into the text.
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "platform/mem_table.h"

namespace tarvik {

class Database;

// The parameter of the top laps filter's LIMIT.
inline const QString kTopLapsParameter = QStringLiteral(":TopLaps");

// "SELECT * FROM " + the table name.
QString TimeCardDefaultQuery(const QString& tableName);
// The preset filters: "P2P Laps", "Non-P2P Laps", "Green Laps", "Non-Green Laps".
enum class TimeCardPreset { P2PLaps, NonP2PLaps, GreenLaps, NonGreenLaps };
QString TimeCardPresetQuery(const QString& tableName, TimeCardPreset preset);
// Each car's rows whose lap is among its `kTopLapsParameter` fastest laps.
QString TimeCardTopLapsQuery(const QString& tableName);
// The number of fast laps typed for the top laps filter: a whole number from 1 to 20000.
std::optional<int> ParseTopLaps(const QString& text);

// Runs the query and returns its rows as a table of their own. A query that names the card's table
// reads a read-only copy of it; any other reads the session database through a read-only connection.
// Parameters the statement has are bound from `parameters` (by name with its ":"). Raises a
// DatabaseError for a query the database rejects, for more than one statement and for a statement
// that would write.
std::unique_ptr<MemTable> RunTimeCardQuery(const QString& sql, const MemTable& card, const Database& session,
                                           const QVariantMap& parameters);

}  // namespace tarvik
