/*
 * Supplies the parts the reports share: where a block starts, its header, time, delta and speed
 * cells, row colours, and the choice of sections and cars. ReportSeconds decides which times count
 * as usable, and the cells built on it turn blank for the rest. The functions read the global
 * session, track and competitor data but don't change it; output goes into the SheetWriter passed
 * in.
 */
#include "exchange/spreadsheet/report_frame.h"

#include <algorithm>
#include <cmath>

#include "common/colours.h"
#include "common/spreadsheet_columns.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// At least 1, so that an unset factor of 0 can't cause a division by zero.
int32_t TimeFactor() { return std::max(1, LiveSessionInfo.TimeFactor); }

}  // namespace

// Splits a cell name into its leading capitals and the rest: "AB12" gives the column for AB and
// row 12. Small letters are not taken as a column, and a rest that isn't a number gives row 0.
ReportStart ReportStart::Of(const QString& cell) {
  qsizetype letters = 0;
  while (letters < cell.size() && cell[letters] >= 'A' && cell[letters] <= 'Z') ++letters;
  ReportStart start;
  start.column = ExcelColumnNumber(cell.left(letters));
  bool ok = false;
  const int32_t row = cell.mid(letters).toInt(&ok);
  start.row = ok ? row : 0;
  return start;
}

QString ReportStart::Letters(int32_t offset) const { return ExcelColumnLetters(column + offset); }

// Reserves a row for every competitor, ranked or not, so rows left from a longer earlier report
// are covered too. With the header in row 4 and 30 competitors, the last row is 34 unless more
// data rows are asked for.
int32_t LastClearedRow(int32_t headerRow, qsizetype dataRows) {
  return headerRow + int32_t(std::max(Competitors.size(), dataRows));
}

// The fill may span a different number of columns than there are titles, which is why its width is
// passed separately.
void AppendHeader(SheetWriter& writer, const ReportStart& start, const QList<HeaderColumn>& columns,
                  int32_t fillColumns) {
  for (qsizetype k = 0; k < columns.size(); ++k)
    writer.Set(start.row, start.column + int32_t(k), SheetValue::Literal(columns[k].title));
  // A width of 0 leaves the sheet's own column width alone.
  for (qsizetype k = 0; k < columns.size(); ++k)
    if (columns[k].width > 0) writer.ColumnWidth(start.row, start.column + int32_t(k), columns[k].width);
  // The range includes both ends, hence the -1.
  const SheetRange header{start.row, start.column, start.row, start.column + fillColumns - 1};
  writer.Fill(header, TitleColor);
  writer.RowFont(header, ReadableFontColor(TitleColor, kBlack), true);
}

SheetValue DeltaFormula(const ReportStart& start, int32_t column, int32_t row) {
  const QString letters = ExcelColumnLetters(column);
  // The $ fixes the row of the first data line, the reference for the whole block. Column 5, row 7
  // and a header in row 4 give "=E7-E$5".
  return SheetValue::Calculated(QStringLiteral("=%1%2-%1$%3").arg(letters).arg(row).arg(start.row + 1));
}

// Accepts times above zero and below one hour. The factor scales both the limit and the result:
// 61500 units at factor 1 and 615000 at factor 10 are both 61.5 seconds.
std::optional<double> ReportSeconds(int64_t timeUnits) {
  if (timeUnits <= 0 || timeUnits >= int64_t(3600000) * TimeFactor()) return std::nullopt;
  return double(timeUnits) / 1000.0 / TimeFactor();
}

SheetValue SecondsCell(int64_t timeUnits) {
  const std::optional<double> seconds = ReportSeconds(timeUnits);
  return seconds ? SheetValue::Value(*seconds) : SheetValue::Blank();
}

// No formula is written for an unusable time, as it would subtract from a blank cell.
SheetValue DeltaCell(const ReportStart& start, int32_t column, int32_t row, int64_t timeUnits) {
  return ReportSeconds(timeUnits) ? DeltaFormula(start, column, row) : SheetValue::Blank();
}

std::optional<TColor> CarRowColor(const TCompetitorInfo& car, bool useCarColors) {
  // A car's own colour, when wanted and not the default, wins over the team highlighting.
  if (useCarColors && car.CarColor != DefaultCarColor) return car.CarColor;
  if (TeamCars.isEmpty()) return std::nullopt;
  // Commas on both sides make the search match whole numbers, so car 1 is not found in "12,7". In
  // that list car 12 is found at 0 and gets the team car colour, car 7 at 3 and gets the
  // highlight.
  const QString list = "," + TeamCars + ",";
  const qsizetype at = list.indexOf("," + car.Number + ",");
  if (at < 0) return std::nullopt;
  return at == 0 ? TeamCarColor : HighlightColor;
}

// Without a colour for the car, its cells keep the fill they have.
void FillCarRow(SheetWriter& writer, const TCompetitorInfo& car, bool useCarColors, int32_t row,
                int32_t firstColumn, int32_t lastColumn) {
  if (const std::optional<TColor> color = CarRowColor(car, useCarColors))
    writer.Fill({row, firstColumn, row, lastColumn}, *color);
}

// One matching ticked type is enough. A type with both 'S' and 'P' counts as pit and not as
// physical, so it needs the pit option.
bool SectionReported(const TSectionData& section, const ReportOptions& options) {
  const QString& type = section.SectionType;
  return (options.physical && type.contains('S') && !type.contains('P')) ||
         (options.track && type.contains('T')) || (options.logical && type.contains('L')) ||
         (options.intermediates && type.contains('I')) || (options.pit && type.contains('P'));
}

// Tells apart nothing being ticked and nothing on the track matching; an empty result means there
// is something to report.
QString NoSectionReason(const ReportOptions& options) {
  if (!options.physical && !options.track && !options.logical && !options.pit && !options.intermediates)
    return QStringLiteral("no section type (Physical, Track, Logical, Pit, Intermediates) is ticked");
  for (const TSectionData& section : TrackData.SectionList)
    if (SectionReported(section, options)) return {};
  return QStringLiteral("the track has no section of the ticked types");
}

bool SpeedSection(const TSectionData& section) {
  const QString& name = section.Name;
  const qsizetype firstT = name.indexOf('T');
  // Besides the type "T" itself, a name counts when it begins with T or when its first T is its
  // last character: "XT" does, "ATB" does not.
  const bool named = section.SectionType == "T" || name.startsWith('T') || firstT == name.size() - 1;
  return named && section.Length > 0;
}

SheetValue SectionSpeed(const TSectionData& section, int64_t timeUnits) {
  // Also rules out a zero time before the division.
  if (!ReportSeconds(timeUnits)) return SheetValue::Blank();
  // At factor 1, a length of 0.3 in 6000 units gives 0.3 / 6000 * 3600000 = 180.
  double speed = section.Length / double(timeUnits) * 3600000.0 * TimeFactor();
  if (LiveSessionInfo.Metric) speed *= 1.609344;
  // Keeps the number of decimals between 0 and 3, whatever the setting holds.
  const int decimals = std::clamp(ReportDigits, 0, 3);
  const double scale = std::pow(10.0, decimals);
  return SheetValue::Decimal(std::nearbyint(speed * scale) / scale, decimals);
}

// Returns indices into Competitors, not cars, so they hold only as long as that list isn't
// changed. Cars ranked 0 or below are left out: ranks 3, 0, 1 give slots 2, 0.
QList<int32_t> RankedSlots(const std::function<int32_t(const TCompetitorInfo&)>& rankOf) {
  QList<int32_t> ranked;
  for (qsizetype slot = 0; slot < Competitors.size(); ++slot)
    if (rankOf(Competitors[slot]) > 0) ranked.append(int32_t(slot));
  // The stable sort keeps cars of equal rank in slot order, so repeated exports list them alike.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](int32_t a, int32_t b) { return rankOf(Competitors[a]) < rankOf(Competitors[b]); });
  return ranked;
}

}  // namespace tarvik
