#include "exchange/spreadsheet/sector_reports.h"

#include "common/colours.h"
#include "common/time_format.h"
#include "exchange/spreadsheet/lap_values.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr TColor kFastestGreen = 0x00FF00;

// A section's best-section entry of a car, when its best laps list holds one.
const TSectionTimes* BestSection(const TLapTimes& lap, qsizetype section) {
  return section < lap.Sections.size() ? &lap.Sections[section] : nullptr;
}

SheetValue SectionValue(const TSectionData& section, int64_t timeUnits) {
  return SpeedSection(section) ? SectionSpeed(section, timeUnits) : SecondsCell(timeUnits);
}

QString BestLapDriver(const TCompetitorInfo& car, int32_t lap) {
  if (lap >= 0 && lap < car.LapTimes.size() && !QString(car.LapTimes.List()[lap].Driver).isEmpty())
    return car.LapTimes.List()[lap].Driver;
  return car.LastName;
}

// One section's block of the best sectors report, from column `b`; returns the block's width.
int32_t AppendBestSectorBlock(SheetWriter& writer, ReportStart b, const ReportOptions& options,
                              qsizetype index) {
  const TSectionData& section = TrackData.SectionList[index];
  const int32_t separator = b.column + (options.includeTOD ? 7 : 6);
  const int32_t diff = b.column + 5;
  if (options.clearCells) writer.Clear({b.row, b.column, LastClearedRow(b.row), separator});
  QList<HeaderColumn> headers{{"P", 2},   {"Car", 3},        {"Driver", 15},
                              {"Lap", 3}, {section.Name, 8}, {"Diff", 8}};
  if (options.includeTOD) headers.append({"TIME OUT", 10});
  AppendHeader(writer, b, headers, int32_t(headers.size()));
  writer.ColumnWidth(b.row, separator, 1);
  auto rankOf = [index](const TCompetitorInfo& car) {
    const TSectionTimes* best = BestSection(car.OptimalLap, index);
    return best ? best->Rank : 0;
  };
  const QList<int32_t> ranked = RankedSlots(rankOf);
  for (qsizetype i = 0; i < ranked.size(); ++i) {
    const TCompetitorInfo& car = Competitors[ranked[i]];
    const TSectionTimes& best = car.OptimalLap.Sections[index];
    const int32_t row = b.row + int32_t(i) + 1;
    const bool timed = ReportSeconds(best.SectionTime).has_value();
    writer.Set(row, b.column, SheetValue::Value(best.Rank));
    writer.Set(row, b.column + 1, SheetValue::Literal(car.Number));
    writer.Set(row, b.column + 2, SheetValue::Literal(BestLapDriver(car, best.SectionIndex)));
    writer.Set(row, b.column + 3, timed ? SheetValue::Value(best.SectionIndex) : SheetValue::Blank());
    writer.Set(row, b.column + 4, SectionValue(section, best.SectionTime));
    writer.Set(row, diff, DeltaCell(b, b.column + 4, row, best.SectionTime));
    if (options.includeTOD && timed) {
      const int64_t at = best.TOD > 0 ? best.TOD : best.ElapsedTime;
      writer.Set(row, b.column + 6, SheetValue::Literal(FormatSeconds(LapSeconds(at), true, 0)));
    }
    FillCarRow(writer, car, options.carColors, row, b.column, diff);
  }
  writer.Fill({b.row, separator, b.row + int32_t(Competitors.size()), separator}, kBlack);
  return separator - b.column + 1;
}

}  // namespace

void AppendBestSectors(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  UpdateBestSections();
  ReportStart b = start;
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i)
    if (SectionReported(TrackData.SectionList[i], options))
      b.column += AppendBestSectorBlock(writer, b, options, i);
}

void AppendBestLapSectors(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  QList<qsizetype> sections;
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i)
    if (SectionReported(TrackData.SectionList[i], options)) sections.append(i);
  const int32_t c = start.column;
  const int32_t tire = c + 6 + 3 * int32_t(sections.size());
  if (options.clearCells) writer.Clear({start.row, c, LastClearedRow(start.row), tire});
  QList<HeaderColumn> headers{{"P", 2},        {"Car", 3},   {"Driver", 15},
                              {"FastTime", 8}, {"Delta", 8}, {"FastLap", 8}};
  for (qsizetype i : sections) {
    const QString& name = TrackData.SectionList[i].Name;
    headers.append({{name, 8}, {"Delta", 8}, {"R" + name, 3}});
  }
  headers.append({"Tire", 3});
  AppendHeader(writer, start, headers, int32_t(headers.size()));
  const QList<int32_t> ranked = RankedSlots([](const TCompetitorInfo& car) { return car.FastLapData.Rank; });
  for (qsizetype n = 0; n < ranked.size(); ++n) {
    const TCompetitorInfo& car = Competitors[ranked[n]];
    const TLapTimes& fast = car.FastLapData;
    const int32_t row = start.row + int32_t(n) + 1;
    writer.Set(row, c, SheetValue::Value(fast.Rank));
    writer.Set(row, c + 1, SheetValue::Literal(car.Number));
    FillCarRow(writer, car, options.carColors, row, c, tire);
    if (fast.Rank == 1) writer.Fill({row, c + 3, row, c + 5}, kFastestGreen);
    writer.Set(row, c + 2, SheetValue::Literal(car.LastName));
    writer.Set(row, c + 3, SecondsCell(fast.LapTime));
    writer.Set(row, c + 4, DeltaCell(start, c + 3, row, fast.LapTime));
    writer.Set(row, c + 5, ReportSeconds(fast.LapTime) ? SheetValue::Value(fast.Lap) : SheetValue::Blank());
    for (qsizetype k = 0; k < sections.size(); ++k) {
      const int32_t col = c + 6 + 3 * int32_t(k);
      const TSectionTimes* time = BestSection(fast, sections[k]);
      const int64_t units = time ? time->SectionTime : 0;
      writer.Set(row, col, SectionValue(TrackData.SectionList[sections[k]], units));
      writer.Set(row, col + 1, DeltaCell(start, col, row, units));
      writer.Set(row, col + 2, time && time->Rank > 0 ? SheetValue::Value(time->Rank) : SheetValue::Blank());
      if (time && time->Rank == 1) writer.Fill({row, col, row, col + 2}, kFastestGreen);
    }
    writer.Set(row, tire, SheetValue::Literal(fast.TireType));
  }
}

}  // namespace tarvik
