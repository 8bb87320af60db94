#pragma once
// The scoreboard's own table: one row per competitor with every field of ScoreboardField, computed
// from the view copy on each refresh. Rows are found again by their key (car number, transponder,
// qualifying id) through a hash and edited in place; the table is emptied only by a reset.
#include <QHash>
#include <QString>
#include <functional>

#include "model/competitor_records.h"
#include "model/session_records.h"
#include "platform/mem_table.h"

namespace tarvik {

// Which cars a refresh lists.
struct ScoreboardRowFilter {
  // Off: only cars with a check mark (Selected).
  bool ShowAllCars = true;
  // The class items of the window: a car whose class this refuses gets no row. Empty: every class.
  std::function<bool(const QString& className)> ClassShown;
};

class ScoreboardTable {
 public:
  // The table is named after the process and its owner window, so no two windows share one.
  explicit ScoreboardTable(const QString& owner);

  MemTable& Table() { return table_; }
  const MemTable& Table() const { return table_; }

  // Removes every row (a reset or the Refresh command).
  void Empty();

  // Writes the view copy's cars that qualify into their rows (appending rows for new cars) and
  // returns the number of records. Rows of cars that no longer qualify stay until the next Empty.
  int Update(const TSessionInfo& session, const ScoreboardRowFilter& filter);

  // The number of the car with the greatest elapsed time at the last update.
  const QString& LatestCar() const { return latest_car_; }
  const TLapTimes& SpeedReferenceLap() const { return speed_reference_lap_; }

 private:
  enum class KeyKind { kNumber, kNumberResult, kNumberResultQual };
  QString RowKey(KeyKind kind, int row) const;
  static QString CarKey(KeyKind kind, const QString& nr, int32_t resultId, int32_t qualId);
  int FindRow(KeyKind kind, const QString& key);
  void RememberRow(int row);

  MemTable table_;
  QHash<QString, int> rows_by_key_;
  QString latest_car_;
  TLapTimes speed_reference_lap_;
};

// Whether the car gets a row: a real car number (not "P..." or "UN..."), a rank, and a check mark
// when only checked cars are listed, and a class the window shows.
bool IsScoreboardCar(const TCompetitorInfo& car, const ScoreboardRowFilter& filter);

}  // namespace tarvik
