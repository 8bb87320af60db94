#include "exchange/spreadsheet/lap_time_row.h"

#include "common/spreadsheet_columns.h"
#include "exchange/spreadsheet/lap_values.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {
bool AppendLapTimes(SheetWriter& writer, const TLapTimeSettings& row, const TLapTimes& lap,
                    const QStringList& sheetNames, bool lapTimeMinutes) {
  const int32_t sheet = WorksheetNumber(sheetNames, row.Sheet);
  if (sheet == 0) return false;
  writer.UseSheet(sheet);
  auto put = [&](const QString& cell, const SheetValue& value) {
    if (!cell.isEmpty()) writer.Set(ExcelRowNumber(cell) + lap.Lap, ExcelColumnNumber(cell), value);
  };
  put(row.CarNrCell, SheetValue::Literal(row.CarNumber));
  put(row.LapCell, SheetValue::Value(lap.Lap));
  put(row.LapTimeCell, LiveTimeValue(lap.LapTime, lapTimeMinutes));
  put(row.FlagCell, SheetValue::Literal(lap.TrackStatus));
  put(row.CrossingCell, SheetValue::Literal(CrossingStatus(lap)));
  put(row.DriverCell, SheetValue::Literal(lap.Driver));
  put(row.ElapsedTimeCell, LiveTimeValue(lap.ElapsedTime, true));
  put(row.RankCell, SheetValue::Value(lap.Rank));
  put(row.DiffCell, SheetValue::Literal(lap.TimeBLeader));
  put(row.GapCell, SheetValue::Literal(lap.TimeBPrec));
  for (qsizetype k = 0; k < row.SectionTimes.size(); ++k) {
    const int32_t section = FindSection(QStringLiteral("S%1").arg(k + 1, 2, 10, QLatin1Char('0')));
    if (section >= 0 && section < lap.Sections.size())
      put(row.SectionTimes[k], SheetValue::Value(LapSeconds(lap.Sections[section].SectionTime)));
  }
  return true;
}

QList<int32_t> LapsToExport(const TLapTimeSettings& row, LapTimePass pass) {
  QList<int32_t> laps;
  const int32_t slot = FindOrAddCompetitor(row.CarNumber, -1, false);
  if (slot < 0) return laps;
  TCompetitorInfo& car = Competitors[slot];
  if (pass != LapTimePass::AllLaps && car.Laps <= row.LastLapUpdated) return laps;
  const qsizetype first = pass == LapTimePass::NewLaps ? std::max(row.LastLapUpdated, 1) : 1;
  for (qsizetype j = first; j < car.LapTimes.size(); ++j) {
    if (car.LapTimes.List()[j].LapTime <= 0) continue;
    if (car.LapTimes.List()[j].Lap < 1) car.LapTimes[j].Lap = int32_t(j);
    laps.append(int32_t(j));
  }
  return laps;
}

}  // namespace tarvik
