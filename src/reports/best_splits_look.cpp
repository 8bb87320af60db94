/*
 * Works out the colours, alignment and text of one best splits cell. Of starts from the look of
 * the row's car, lays the session-best colour over a section group ranked first, then the heat map
 * colour, and last picks a text colour that reads on the result. HeatMapPercent gets its figure
 * from the cars' optimal laps, or from the table and the cell text for averages. Cars, class
 * leaders and heat map colours are globals, while the grid and the table are held by reference and
 * must outlive the BestSplitsCellLooks object.
 */
#include "reports/best_splits_look.h"

#include <cmath>

#include "model/competitor_registry.h"
#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"
#include "reports/best_splits_table.h"
#include "reports/report_cell_look.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

// A slot of -1, the mark for no car, gives null, so callers can pass on a failed lookup unchecked.
const TCompetitorInfo* ViewCar(int32_t slot) {
  return slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
}

// The optimal-lap time of section s of a car, when the car has that entry.
std::optional<int64_t> OptimalTime(const TCompetitorInfo* car, int32_t s) {
  // Only the upper bound is tested, so s must not be negative; Of asks for a percentage only when
  // SectionOf gave 0 or more.
  if (car == nullptr || s >= car->OptimalLap.Sections.size()) return std::nullopt;
  return car->OptimalLap.Sections[s].SectionTime;
}

// The car's class leader when other classes are excluded and the class has one.
const TCompetitorInfo* ClassLeaderOf(const TCompetitorInfo* car) {
  if (!ExcludeOtherClasses || car == nullptr || car->ClassNr < 0 || car->ClassNr >= ClassLeaders.size())
    return nullptr;
  return ViewCar(ClassLeaders[car->ClassNr].LeaderSlot);
}

// The table value of section position s in the row of the car numbered `number`.
std::optional<int64_t> TableValue(const BestSplitsTable& table, const QString& number, int32_t s) {
  // In a table built by driver a car can have several rows; the first one holding a time for the
  // section is used.
  const MemTable* t = table.Table();
  if (t == nullptr) return std::nullopt;
  const int no = t->FieldIndex(QStringLiteral("No"));
  const int value = t->FieldIndex(BestSplitsSectionField(s));
  if (no < 0 || value < 0) return std::nullopt;
  for (int row = 0; row < t->RowCount(); ++row) {
    if (t->Value(row, no).toString() == number && !t->IsNull(row, value))
      return t->Value(row, value).toLongLong();
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> HeatMapPercent(const QString& carNumber, int32_t s, const QString& cellText,
                                     const BestSplitsTable& table, bool averageTimes) {
  // Time units per second, so the times below become seconds, the unit in which a cell's text is
  // read.
  const double factor = TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor) * 1000.0;
  const TCompetitorInfo* p1 = ViewCar(BestSplitsTable::ViewP1Slot());
  const std::optional<int64_t> p1Time = OptimalTime(p1, s);
  // A P1 time of an hour or more counts as no time. This test also guarantees that p1 is not null
  // further down.
  if (ViewRunningOrder->size() < 2 || !p1Time || *p1Time <= 0 || *p1Time >= int64_t(factor * 3600) ||
      cellText.trimmed().isEmpty())
    return std::nullopt;
  const TCompetitorInfo* car = ViewCar(FindCompetitor(carNumber));
  if (car == nullptr) return 0;
  const TCompetitorInfo* leader = ClassLeaderOf(car);
  double reference = 0;
  double own = 0;
  if (averageTimes) {
    std::optional<int64_t> value;
    if (leader != nullptr) value = TableValue(table, leader->CarNo, s);
    if (!value) value = TableValue(table, p1->CarNo, s);
    if (!value) return 0;
    reference = double(*value) / factor;
    // The average is read back from the cell's text; text that does not parse as a number gives 0
    // instead of no value.
    const std::optional<double> typed = TryStrToFloatLocale(cellText.trimmed());
    if (!typed) return 0;
    own = *typed;
  } else {
    const std::optional<int64_t> leaderTime = OptimalTime(leader, s);
    reference = double(leaderTime && *leaderTime > 0 ? *leaderTime : *p1Time) / factor;
    const std::optional<int64_t> ownTime = OptimalTime(car, s);
    if (!ownTime || *ownTime < 1) return 0;
    own = double(*ownTime) / factor;
  }
  return HeatMapGapPercent(reference, own);
}

BestSplitsCellLooks::BestSplitsCellLooks(const GridCells& cells, const BestSplitsTable& table,
                                         const BestSplitsPaintOptions& options)
    : cells_(cells), table_(table), options_(options) {}

const BestSplitsCellLooks::RowLook& BestSplitsCellLooks::RowLookOf(int col, int row) {
  const QString number = BestSplitsCarNumber(cells_, col, row, options_.Grid);
  // The number is compared as well as the row, because in the section-rank layout the groups of
  // one row belong to different cars.
  if (row_look_.Row == row && row_look_.Number == number) return row_look_;
  row_look_.Row = row;
  row_look_.Number = number;
  row_look_.Look = {};
  ApplyReportRowLook(row_look_.Look, row, number, ViewCar(FindCompetitor(number)), options_.CarColorRows,
                     options_.FormColor, options_.FontColor);
  return row_look_;
}

int32_t BestSplitsCellLooks::SectionOf(int col) {
  const QString& header = cells_.Cell(col, 0);
  auto found = sections_.constFind(header);
  // A negative result is stored too, so a header that names no section is looked up just once.
  if (found == sections_.constEnd()) found = sections_.insert(header, FindSection(header));
  return *found;
}

LiveSectionsCellLook BestSplitsCellLooks::Of(int col, int row) {
  const QString& text = cells_.Cell(col, row);
  if (row == 0) {
    LiveSectionsCellLook look = ReportHeaderLook(text, options_.FontColor);
    look.Border = true;  // the grid draws no lines: a silver line ends every cell
    return look;
  }
  const RowLook& rowLook = RowLookOf(col, row);
  LiveSectionsCellLook look = rowLook.Look;
  look.Align = CellAlign::Centre;
  look.Border = true;
  look.Text = text;
  if (col == 1) return look;
  if (col == 3) {
    look.Align = CellAlign::Left;
    return look;
  }
  if (col >= kBestSplitsFirstSectionCol) {
    const int sectionColumns = BestSplitsSectionColumns(options_.Grid.AverageTimes);
    // The rank is the third column of a group. With 6 columns per group, column 14 lies in the
    // second group (13 to 18) and gives 9 + 6 * 1 = 15, so all cells of a group share one colour.
    const int rankCol = kBestSplitsFirstSectionCol + 2 +
                        sectionColumns * ((col - kBestSplitsFirstSectionCol) / sectionColumns);
    if (cells_.Cell(rankCol, row) == QLatin1String("1")) look.Background = SessionBestColor;
  }
  const int32_t section = SectionOf(col);
  if (options_.HeatMap && section >= 0) {
    const std::optional<double> percent =
        HeatMapPercent(rowLook.Number, section, text, table_, options_.Grid.AverageTimes);
    // Set after the session-best colour, so the heat map wins where both apply.
    const qsizetype entry = percent ? HeatMapRow(HeatMap, *percent) : -1;
    if (entry >= 0) look.Background = HeatMap[entry].Color;
  }
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  // With 6 columns per group this right-aligns the third and sixth of each, such as 9 and 12.
  look.Align = col % 3 != 0 ? CellAlign::Centre : CellAlign::Right;
  return look;
}

LiveSectionsCellLook LookOfBestSplitsAnalysisCell(const GridCells& cells, int col, int row,
                                                  const BestSplitsTable& table,
                                                  const BestSplitsPaintOptions& options) {
  return BestSplitsCellLooks(cells, table, options).Of(col, row);
}

}  // namespace tarvik
