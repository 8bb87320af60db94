/*
 * Decides which laps of a car go to the spreadsheet and where their values land. LayOutLapTimes
 * turns the row's cell addresses into sheet positions, LapsToExport picks the lap indexes, and
 * AppendLapTimes writes one lap using that layout. Each configured cell is an anchor: a lap is
 * written as many rows below it as its lap number.
 */
#include "exchange/spreadsheet/lap_time_row.h"

#include "common/spreadsheet_columns.h"
#include "exchange/spreadsheet/lap_values.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

// Index 0 gives "S01" and index 11 gives "S12".
QString SectionColumnName(qsizetype k) { return QStringLiteral("S%1").arg(k + 1, 2, 10, QLatin1Char('0')); }

LapTimeLayout LayOutLapTimes(const TLapTimeSettings& row, const QStringList& sheetNames) {
  LapTimeLayout layout;
  layout.sheet = WorksheetNumber(sheetNames, row.Sheet);
  const auto cellOf = [](const QString& address) {
    return LapTimeLayout::Cell{ExcelRowNumber(address), ExcelColumnNumber(address)};
  };
  // The order is a contract with AppendLapTimes, whose switch picks the value by the same index:
  // entry 3 is the flag cell, and case 3 writes the track status.
  const QString* edits[] = {&row.CarNrCell,    &row.LapCell,    &row.LapTimeCell,     &row.FlagCell,
                            &row.CrossingCell, &row.DriverCell, &row.ElapsedTimeCell, &row.RankCell,
                            &row.DiffCell,     &row.GapCell};
  // An empty address leaves its entry unset, and AppendLapTimes then writes nothing for that
  // value.
  for (size_t k = 0; k < layout.cells.size(); ++k)
    if (!edits[k]->isEmpty()) layout.cells[k] = cellOf(*edits[k]);
  for (qsizetype k = 0; k < row.SectionTimes.size(); ++k) {
    if (row.SectionTimes[k].isEmpty()) continue;
    const int32_t section = FindSection(SectionColumnName(k));
    // A section the track does not know is reported by name in the layout, while the other
    // sections are still laid out.
    if (section < 0)
      layout.missingSections.append(SectionColumnName(k));
    else
      layout.sections.append({cellOf(row.SectionTimes[k]), section});
  }
  return layout;
}

void AppendLapTimes(SheetWriter& writer, const TLapTimeSettings& row, const LapTimeLayout& layout,
                    const TLapTimes& lap, bool lapTimeMinutes) {
  writer.UseSheet(layout.sheet);
  const auto value = [&](size_t cell) {
    switch (cell) {
      case 0:
        return SheetValue::Literal(row.CarNumber);
      case 1:
        return SheetValue::Value(lap.Lap);
      case 2:
        return LiveTimeValue(lap.LapTime, lapTimeMinutes);
      case 3:
        return SheetValue::Literal(lap.TrackStatus);
      case 4:
        return SheetValue::Literal(CrossingStatus(lap));
      case 5:
        return SheetValue::Literal(lap.Driver);
      case 6:
        return LiveTimeValue(lap.ElapsedTime, true);
      case 7:
        return SheetValue::Value(lap.Rank);
      case 8:
        return SheetValue::Literal(lap.TimeBLeader);
      default:
        return SheetValue::Literal(lap.TimeBPrec);
    }
  };
  // An anchor on row 5 puts lap 3 on row 8.
  for (size_t k = 0; k < layout.cells.size(); ++k)
    if (const std::optional<LapTimeLayout::Cell>& cell = layout.cells[k])
      writer.Set(cell->row + lap.Lap, cell->column, value(k));
  // A lap's section list can be shorter than the track's, so an index beyond its end is skipped
  // and the cell left untouched.
  for (const auto& [cell, section] : layout.sections)
    if (section < lap.Sections.size())
      writer.Set(cell.row + lap.Lap, cell.column,
                 SheetValue::Value(LapSeconds(lap.Sections[section].SectionTime)));
}

// Returns indexes into the car's LapTimes; an unknown car gives an empty list and is not added.
QList<int32_t> LapsToExport(const TLapTimeSettings& row, LapTimePass pass) {
  QList<int32_t> laps;
  const int32_t slot = FindOrAddCompetitor(row.CarNumber, -1, false);
  if (slot < 0) return laps;
  TCompetitorInfo& car = Competitors[slot];
  // Only AllLaps ignores the progress mark; otherwise a car at lap 12 with lap 12 already updated
  // has nothing to export.
  if (pass != LapTimePass::AllLaps && car.Laps <= row.LastLapUpdated) return laps;
  // NewLaps starts at the last updated lap itself, not after it: mark 12 with entries up to lap 14
  // gives 12, 13 and 14. The minimum of 1 leaves out entry 0.
  const qsizetype first = pass == LapTimePass::NewLaps ? std::max(row.LastLapUpdated, 1) : 1;
  for (qsizetype j = first; j < car.LapTimes.size(); ++j) {
    if (car.LapTimes.List()[j].LapTime <= 0) continue;
    // AppendLapTimes uses Lap as the row offset, so a lap without a number takes its index; at 0
    // it would land on the anchor cell.
    if (car.LapTimes.List()[j].Lap < 1) car.LapTimes[j].Lap = int32_t(j);
    laps.append(int32_t(j));
  }
  return laps;
}

}  // namespace tarvik
