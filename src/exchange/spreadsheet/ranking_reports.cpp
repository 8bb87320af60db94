/*
 * Builds three rankings of the competitors from one shared frame. Each entry point chooses a rank
 * and a time, assembles a list of RankingColumn objects, and hands it to AppendRanking, which
 * clears, writes the header and fills one row per ranked car. Columns are placed by their index in
 * the list, so the order of the append calls is the layout on the sheet. Ranks are read as the
 * model holds them and must be current before the call.
 */
#include "exchange/spreadsheet/ranking_reports.h"

#include "model/model_globals.h"

namespace tarvik {
namespace {

// One column of a ranking: its header and its value in a car's row (the row given for formulas).
struct RankingColumn {
  HeaderColumn header;
  std::function<SheetValue(const TCompetitorInfo&, int32_t row)> value;
};

using RankOf = std::function<int32_t(const TCompetitorInfo&)>;

// The speed of a lap of `timeUnits` round the track, when the track length is known.
SheetValue LapSpeed(int64_t timeUnits) {
  // Length over time, scaled to an hour: a track length of 2.5 lapped in 45 seconds gives 2.5 / 45
  // * 3600 = 200, or 321.8688 when metric. A time that ReportSeconds refuses gives a blank cell,
  // which also keeps a zero out of the division.
  const std::optional<double> seconds = ReportSeconds(timeUnits);
  if (LiveSessionInfo.TrackLength <= 0 || !seconds) return SheetValue::Blank();
  const double mph = LiveSessionInfo.TrackLength / *seconds * 3600.0;
  return SheetValue::Value(LiveSessionInfo.Metric ? mph * 1.609344 : mph);
}

// "P", "Car" and "Driver", the columns every ranking starts with.
QList<RankingColumn> LeadingColumns(const RankOf& rankOf) {
  // The rank function is captured by copy because the columns are used after this call returns.
  return {
      {{"P", 2}, [rankOf](const TCompetitorInfo& car, int32_t) { return SheetValue::Value(rankOf(car)); }},
      {{"Car", 3}, [](const TCompetitorInfo& car, int32_t) { return SheetValue::Literal(car.Number); }},
      {{"Driver", 15},
       [](const TCompetitorInfo& car, int32_t) { return SheetValue::Literal(car.LastName); }}};
}

// The "Time" column at `column` (an offset) and its "Delta".
void AddTimeAndDelta(QList<RankingColumn>& columns, const ReportStart& start, const char* title,
                     std::function<int64_t(const TCompetitorInfo&)> timeOf) {
  // Must be taken before the append, while the list size is still the offset of the new column.
  // With a start column of 2 and three leading columns, the time lands in column 5 and its delta
  // in 6.
  const int32_t timeColumn = start.column + int32_t(columns.size());
  columns.append(
      {{title, 8}, [timeOf](const TCompetitorInfo& car, int32_t) { return SecondsCell(timeOf(car)); }});
  // The delta is a sheet formula on the time column, not a computed number, so it needs the cell's
  // row as well as the car.
  columns.append({{"Delta", 8}, [start, timeColumn, timeOf](const TCompetitorInfo& car, int32_t row) {
                    return DeltaCell(start, timeColumn, row, timeOf(car));
                  }});
}

// Added last, so that switching either one on or off doesn't move the columns before it.
void AddOptionalColumns(QList<RankingColumn>& columns, const ReportOptions& options,
                        std::function<SheetValue(const TCompetitorInfo&)> speedOf) {
  if (options.speed)
    columns.append({{"Speed", 8}, [speedOf](const TCompetitorInfo& car, int32_t) { return speedOf(car); }});
  if (options.engine)
    columns.append(
        {{"Engine", 8}, [](const TCompetitorInfo& car, int32_t) { return SheetValue::Literal(car.Engine); }});
}

// Writes the whole block. The columns must be complete by now, since their count sets the width
// that is cleared, given a header and coloured.
void AppendRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options,
                   const QList<RankingColumn>& columns, const RankOf& rankOf) {
  const int32_t last = start.column + int32_t(columns.size()) - 1;
  // Clearing goes first, as it covers the header row and the rows about to be filled.
  if (options.clearCells) writer.Clear({start.row, start.column, LastClearedRow(start.row), last});
  QList<HeaderColumn> headers;
  for (const RankingColumn& column : columns) headers.append(column.header);
  AppendHeader(writer, start, headers, int32_t(headers.size()));
  const QList<int32_t> ranked = RankedSlots(rankOf);
  for (qsizetype i = 0; i < ranked.size(); ++i) {
    const TCompetitorInfo& car = Competitors[ranked[i]];
    // Data starts right under the header: with the header in row 4, the first car is in row 5, the
    // row the delta formulas refer to.
    const int32_t row = start.row + int32_t(i) + 1;
    for (qsizetype k = 0; k < columns.size(); ++k)
      writer.Set(row, start.column + int32_t(k), columns[k].value(car, row));
    // Fills the full width of the block, including columns whose cell is blank for this car.
    FillCarRow(writer, car, options.carColors, row, start.column, last);
  }
}

}  // namespace

// Ranks by OptimalLap, the theoretical lap. ExportReport calls RankSectionTimes beforehand so that
// these ranks are up to date.
void AppendTheoreticalRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  const RankOf rankOf = [](const TCompetitorInfo& car) { return car.OptimalLap.Rank; };
  QList<RankingColumn> columns = LeadingColumns(rankOf);
  AddTimeAndDelta(columns, start, "Time", [](const TCompetitorInfo& car) { return car.OptimalLap.LapTime; });
  columns.append({{"\u00B1 FL", 8}, [](const TCompetitorInfo& car, int32_t) {
                    const int64_t fast = car.FastLapData.LapTime, optimal = car.OptimalLap.LapTime;
                    // Both times must be usable, or the difference would mean nothing.
                    if (!ReportSeconds(fast) || !ReportSeconds(optimal)) return SheetValue::Blank();
                    // Time lost against the theoretical lap: 61.5 against 61.2 seconds gives 0.3.
                    return SheetValue::Value(*ReportSeconds(fast) - *ReportSeconds(optimal));
                  }});
  AddOptionalColumns(columns, options,
                     [](const TCompetitorInfo& car) { return LapSpeed(car.OptimalLap.LapTime); });
  AppendRanking(writer, start, options, columns, rankOf);
}

void AppendFastLapRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  const RankOf rankOf = [](const TCompetitorInfo& car) { return car.FastLapData.Rank; };
  QList<RankingColumn> columns = LeadingColumns(rankOf);
  // The lap number is shown when the fast lap has a usable time; otherwise the cell is blank
  // rather than showing a leftover number.
  columns.append({{"FLap", 3}, [](const TCompetitorInfo& car, int32_t) {
                    return ReportSeconds(car.FastLapData.LapTime) ? SheetValue::Value(car.FastLapData.Lap)
                                                                  : SheetValue::Blank();
                  }});
  AddTimeAndDelta(columns, start, "Time", [](const TCompetitorInfo& car) { return car.FastLapData.LapTime; });
  // The speed here is the car's stored BestSpeed, not one derived from the lap time as in the
  // other two rankings.
  AddOptionalColumns(columns, options, [](const TCompetitorInfo& car) {
    return SheetValue::Value(LiveSessionInfo.Metric ? car.BestSpeed * 1.609344 : car.BestSpeed);
  });
  AppendRanking(writer, start, options, columns, rankOf);
}

// Ranks by NTR and times by NTFTime. ExportReport runs no ranking step for this report, so the
// order is whatever the model last stored.
void AppendTowRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  const RankOf rankOf = [](const TCompetitorInfo& car) { return car.NTR; };
  QList<RankingColumn> columns = LeadingColumns(rankOf);
  AddTimeAndDelta(columns, start, "Time", [](const TCompetitorInfo& car) { return int64_t(car.NTFTime); });
  AddOptionalColumns(columns, options, [](const TCompetitorInfo& car) { return LapSpeed(car.NTFTime); });
  AppendRanking(writer, start, options, columns, rankOf);
}

}  // namespace tarvik
