#pragma once
// The text of a scoreboard cell: the column title picks a field of the scoreboard table and the way
// its value is written (times, speeds, ranks, gap texts...).
#include <QString>
#include <optional>

#include "model/session_records.h"
#include "platform/mem_table.h"

namespace tarvik {

enum class ScoreboardCellKind {
  kNone,          // the title names no field: the cell keeps its text
  kRecordNumber,  // "POS"
  kPosition,      // "P": the rank, "*" in front when the car gained places
  kRank,          // "OR", "QRank": empty for "no rank"
  kNumber,
  kTime,
  kQualifyingTime,  // a time that "ShowAsSpeed" turns into an average speed
  kGapText,         // empty when it is a numeric zero
  kElapsed,
  kSpeed,
  kText,
};

// A column resolved once per fill: how its cells are written and from which field.
struct ScoreboardColumn {
  ScoreboardCellKind kind = ScoreboardCellKind::kNone;
  int field = -1;
  bool qualifyingTotal = false;  // "QTotal": its speed covers the row's QLaps
};

ScoreboardColumn ResolveScoreboardColumn(const MemTable& table, const QString& title);

struct ScoreboardCellOptions {
  TSessionInfo session;
  bool showAsSpeed = false;
  bool showMinutes = false;
  int topRow = 0;
};

// The text of the cell for the row (row number) shown as record recNo; nothing for a title that
// names no field.
std::optional<QString> ScoreboardCellText(const MemTable& table, int row, int recNo,
                                          const ScoreboardColumn& column,
                                          const ScoreboardCellOptions& options);

// A time in time units as the scoreboard writes it; empty for 0 and "no time".
QString ScoreboardTimeText(int64_t value, const ScoreboardCellOptions& options);

}  // namespace tarvik
