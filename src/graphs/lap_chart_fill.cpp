#include "graphs/lap_chart_fill.h"

#include <QLatin1String>
#include <QSet>
#include <algorithm>

#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

const LapChartCell kNoCell;

uint8_t FlagMark(const QString& trackStatus) {
  switch (trackStatus.isEmpty() ? u'\0' : trackStatus.front().unicode()) {
    case u'Y':
      return kLapChartYellow;
    case u'R':
      return kLapChartRed;
    case u'K':
    case u'C':
      return kLapChartCheckered;
    default:
      return 0;
  }
}

// The cell of a car placed at `position` of lap `lap`; empty when the car has no record of the lap.
LapChartCell CellOfCar(const TCompetitorInfo& car, const TLapInfo& entry, int lap, int position) {
  if (lap >= car.LapTimes.size()) return {};
  const TLapTimes& record = car.LapTimes.at(lap);
  uint8_t marks = FlagMark(entry.TrackStatus);
  if (record.LapStatus != QLatin1String("T")) marks |= kLapChartPitLap;
  if (record.Lap < record.LeaderLap) marks |= kLapChartLapsDown;
  return {car.Number, marks, position};
}

// Car number -> slot of the live table; the last slot of a number wins, as the registry's look-up does.
QHash<QString, int32_t> SlotsByNumber() {
  QHash<QString, int32_t> slotByNumber;
  slotByNumber.reserve(Competitors.size());
  for (int32_t slot = 0; slot < Competitors.size(); ++slot)
    slotByNumber.insert(Competitors.at(slot).Number, slot);
  return slotByNumber;
}

// The laps whose cells are filled again at every fill, the table's row changed or not: each car's
// last two, which the feed may still amend (a pit lap marked, a lap down).
QSet<qsizetype> LatestLaps() {
  QSet<qsizetype> laps;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    laps.insert(car.LapTimes.size() - 1);
    laps.insert(car.LapTimes.size() - 2);
  }
  return laps;
}

QString TimeText(int64_t units) {
  const int32_t factor = std::max(LiveSessionInfo.TimeFactor, 1);
  return FormatSeconds(static_cast<double>(units) / 1000.0 / factor, true, LiveSessionInfo.TimeDigits);
}

void SetText(GridCells& texts, int col, int row, const QString& text) {
  if (texts.Cell(col, row) != text) texts.SetCell(col, row, text);
}

}  // namespace

QString LapChartCellText(const LapChartCell& cell) {
  QString text = cell.Number;
  if (cell.Has(kLapChartYellow)) text += u'Y';
  if (cell.Has(kLapChartRed)) text += u'R';
  if (cell.Has(kLapChartCheckered)) text += u'K';
  if (cell.Has(kLapChartPitLap)) text += u'P';
  if (cell.Has(kLapChartLapsDown)) text += u'-';
  return text;
}

LapChartGrid::LapChartGrid(GridCells& texts) : texts_(texts) {}

const LapChartCell& LapChartGrid::CellAt(int col, int row) const {
  if (col < 1 || row < 1 || col >= cells_.size() || row >= cells_.at(col).size()) return kNoCell;
  return cells_.at(col).at(row);
}

void LapChartGrid::SetCell(int col, int row, const LapChartCell& cell, LapChartFillResult& result) {
  if (cells_.size() <= col) cells_.resize(col + 1);
  QList<LapChartCell>& column = cells_[col];
  if (column.size() <= row) column.resize(row + 1);
  if (column.at(row) == cell) return;
  column[row] = cell;
  texts_.SetCell(col, row, LapChartCellText(cell));
  ++result.changedCells;
}

void LapChartGrid::ClearRows() {
  filled_rows_.clear();
  for (QList<LapChartCell>& column : cells_) column.clear();
  for (int row = 1; row < texts_.RowCount(); ++row) texts_.ClearRow(row);
  texts_.SetRowCount(5);
}

// Fills the column of lap `lap` and returns the last row written. Cars the live table does not hold
// are skipped, so the cars below them move up a row; rows below the last car are emptied.
int LapChartGrid::FillLap(int lap, const QHash<QString, int32_t>& slotByNumber, LapChartFillResult& result) {
  const int col = lap + 1;
  SetText(texts_, col, 0, QString::number(lap));
  int row = 0;
  if (lap < LapPositions.size() && LapPositions.at(lap).size() > 1) {
    const QList<TLapInfo>& places = LapPositions.at(lap);
    for (int position = 1; position < places.size(); ++position) {
      const auto slot = slotByNumber.constFind(places.at(position).Number);
      if (slot == slotByNumber.constEnd()) continue;
      if (texts_.RowCount() <= ++row) texts_.SetRowCount(row + 1);
      SetCell(col, row, CellOfCar(Competitors.at(*slot), places.at(position), lap, position), result);
    }
  }
  for (int empty = row + 1; empty < texts_.RowCount(); ++empty) SetCell(col, empty, LapChartCell{}, result);
  return row;
}

LapChartFillResult LapChartGrid::Fill() {
  LapChartFillResult result;
  if (LiveSessionInfo.RunType != QLatin1String("R")) return result;
  result.raceSession = true;
  SetText(texts_, 0, 0, QStringLiteral("P"));
  if (LiveRunningOrder.size() > 1) {
    const int32_t leader = LiveRunningOrder.at(1).Slot;
    if (leader >= 0 && leader < Competitors.size())
      LiveSessionInfo.LeaderLap = Competitors.at(leader).Laps + 1;
  }
  const QHash<QString, int32_t> slotByNumber = SlotsByNumber();
  if (slotByNumber != filled_slots_) {
    filled_rows_.clear();
    filled_slots_ = slotByNumber;
  }
  // Every new column at once: a grid widened lap by lap would copy all its cells once per lap.
  const int columns = std::max(LiveSessionInfo.LeaderLap, 0) + 2;
  if (columns > texts_.ColCount()) {
    result.firstNewColumn = texts_.ColCount();
    texts_.SetColCount(columns);
  }
  if (filled_rows_.size() < columns) filled_rows_.resize(columns);
  const QSet<qsizetype> latest = LatestLaps();
  int highestRow = 5;
  for (int lap = 0; lap <= LiveSessionInfo.LeaderLap; ++lap) {
    const QList<TLapInfo> row = lap < LapPositions.size() ? LapPositions.at(lap) : QList<TLapInfo>();
    if (!latest.contains(lap) && !row.isEmpty() && row.isSharedWith(filled_rows_.at(lap))) continue;
    highestRow = std::max(highestRow, FillLap(lap, slotByNumber, result));
    filled_rows_[lap] = row;
  }
  if (texts_.RowCount() < highestRow + 1) texts_.SetRowCount(highestRow + 1);
  for (int row = 1; row < texts_.RowCount(); ++row) SetText(texts_, 0, row, QString::number(row));
  return result;
}

std::optional<LapChartDetails> LapChartCrossingDetails(const LapChartGrid& grid, int col, int row) {
  const LapChartCell& cell = grid.CellAt(col, row);
  const int32_t slot = FindCompetitor(cell.Number);
  const int lap = col - 1;
  if (slot < 0 || lap < 0 || lap >= Competitors.at(slot).LapTimes.size() || lap >= LapPositions.size()) {
    return std::nullopt;
  }
  const TLapTimes& record = Competitors.at(slot).LapTimes.at(lap);
  const QList<TLapInfo>& places = LapPositions.at(lap);
  const TLapInfo leader = places.size() > 1 ? places.at(1) : TLapInfo{};
  LapChartDetails details;
  details.Nr = cell.Number;
  details.Driver = record.Driver;
  details.Lap = QString::number(lap);
  details.ElapsedTime = TimeText(record.ElapsedTime);
  details.LapTime = TimeText(record.LapTime);
  details.Leader = leader.Number;
  details.BehindLeader = TimeText(record.ElapsedTime - leader.ElapsedTime);
  if (row > 1) {
    const LapChartCell& front = grid.CellAt(col, row - 1);
    const int32_t frontElapsed = front.Position < places.size() ? places.at(front.Position).ElapsedTime : 0;
    details.GapBehind = TimeText(record.ElapsedTime - frontElapsed);
    details.CarInFront = front.Number;
  }
  return details;
}

}  // namespace tarvik
