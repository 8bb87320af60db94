/*
 * Fills and filters the table of one card. Refresh drives the work: it clears errors and filter,
 * picks the cars, has RefreshCar write each one's rows, then applies the tow filter and the
 * summary. A filter exists twice, as a predicate on the table and as text, and the two must change
 * together.
 */
#include "reports/time_card.h"

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "reports/time_card_units.h"

namespace tarvik {

QStringList TimeCardCars(const QString& text) {
  QString list = text;
  list.replace(u' ', u',');
  QStringList cars;
  for (const QString& car : list.split(u',')) {
    // A blank after a comma ends the list: "12, 5" becomes "12,,5" and yields only 12.
    if (car.isEmpty()) break;
    cars.append(car);
  }
  return cars;
}

TimeCard::TimeCard(int tag) : Tag(tag) {}

bool TimeCard::EnsureTable() {
  if (table_) return false;
  table_ = std::make_unique<TimeCardTable>(Tag);
  return true;
}

void TimeCard::DropTable() {
  table_.reset();
  filter_text_.clear();
}

QStringList TimeCard::Refresh(const QString& cars, const TimeCardOptions& options) {
  errors_.clear();
  if (Tag < 0) return {};
  EnsureTable();
  // Without this, a refresh with ExcludeTowLaps switched off would still show the earlier filter's
  // selection.
  ClearFilter();
  QStringList listed;
  if (cars.isEmpty()) {
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      if (!car.Number.isEmpty() && !car.Number.startsWith(u'P')) listed.append(car.Number);
    }
  } else {
    listed = TimeCardCars(cars);
  }
  // A car that fails leaves this unchanged, so the summary gets the slot of the last car that was
  // filled, or -1.
  int32_t lastSlot = -1;
  for (const QString& car : listed) RefreshCar(car, options, lastSlot);
  if (options.ExcludeTowLaps) ApplyTowFilter();
  // Tests the cars gathered on the card over all calls, not those of this call: refreshing car 5
  // on a card that already holds 12 writes no summary.
  if (CarList.size() == 1 && options.IncludeSessionSummary) WriteTimeCardSummary(*table_, lastSlot);
  return cars.isEmpty() ? QStringList() : listed;
}

void TimeCard::RefreshCar(const QString& car, const TimeCardOptions& options, int32_t& lastSlot) {
  // Added before the fill, so a car that fails still belongs to the card.
  if (!CarList.contains(car)) CarList.append(car);
  try {
    if (options.IncludeInvalid) {
      // Caught below, so a closed database gives one error entry per car and Refresh carries on.
      if (!SessionDatabase.IsOpen()) throw DatabaseError(QStringLiteral("no session database is open"));
      lastSlot = FillTimeCardFromDatabase(*table_, SessionDatabase, car, options.ShowSpeed);
    } else {
      lastSlot = FillTimeCardFromLiveLaps(*table_, car, options.ShowSpeed, Sightings);
    }
  } catch (const std::exception& error) {
    errors_.append(QStringLiteral("Car %1: %2").arg(car, QString::fromUtf8(error.what())));
  }
}

void TimeCard::ApplyTowFilter() {
  // Converted to seconds, the unit of the column; the predicate holds a copy, so a changed
  // TowThreshold counts from the next Refresh.
  const double threshold = TimeCardUnits(LiveSessionInfo).Seconds(TowThreshold);
  const int field = table_->Fields().MinGapOnStraight;
  filter_text_ = QStringLiteral("MinGapOnStraight>") + QString::number(threshold, 'f', 4);
  table_->Data().SetFilter([field, threshold](const MemTable& table, int row) {
    const QVariant& gap = table.Value(row, field);
    // Rows without a gap are hidden, and so is a gap exactly at the threshold.
    return !gap.isNull() && gap.toDouble() > threshold;
  });
}

void TimeCard::FilterElapsed(double from, double to) {
  if (!table_) return;
  const int field = table_->Fields().ElapsedTime;
  filter_text_ = QStringLiteral("(ElapsedTime >= %1) AND (ElapsedTime<=%2)")
                     .arg(QString::number(from, 'g', 15), QString::number(to, 'g', 15));
  table_->Data().SetFilter([field, from, to](const MemTable& table, int row) {
    const QVariant& elapsed = table.Value(row, field);
    return !elapsed.isNull() && elapsed.toDouble() >= from && elapsed.toDouble() <= to;
  });
}

void TimeCard::ClearFilter() {
  filter_text_.clear();
  if (table_) table_->Data().ClearFilter();
}

int64_t CompareLapElapsed(const TCompetitorInfo& car, int64_t target) {
  const TLapTimesArray& laps = car.LapTimes;
  // The lap in progress has an entry (its crossings and sections) but no elapsed time yet: the lap
  // list ends, for the comparison, at the last lap that has one.
  qsizetype end = laps.size();
  while (end > 0 && laps[end - 1].ElapsedTime <= 0) --end;
  // Also keeps laps[end - 1] below within the list.
  if (end == 0) return 0;
  qsizetype k = 0;
  while (k < end && laps[k].ElapsedTime < target) ++k;
  // With laps ending at 100, 200, 300 and 400, target 150 stops at k = 1 and gives 200; target 50
  // stops at k = 0 and gives 400, as does target 500.
  return k >= 1 && k < end - 1 ? laps[k].ElapsedTime : laps[end - 1].ElapsedTime;
}

}  // namespace tarvik
