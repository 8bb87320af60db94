/*
 * Lays out the trap speed grid and copies the table's records into its cells as text.
 * TrapSpeedColumns() decides the columns, and that list is then passed to the header, fill, width
 * and sort functions, which must all get the same one. The header comes first because it sets the
 * column count that the fill clears by, and the widths come after the fill because the driver
 * column is measured from the cells. The first five columns are known by their position, the later
 * ones by their Part and Trap.
 */
#include "reports/trap_speed_grid.h"

#include <algorithm>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr int64_t kNoTime = 3599999;

// A factor of 0 or less counts as 1, which keeps the divisions by it valid.
int32_t Factor(const TSessionInfo& session) { return std::max(session.TimeFactor, 1); }

// A time is shown when above 0 and below the no-time mark of the live session's time unit.
bool ValidTime(const QVariant& value) {
  if (value.isNull()) return false;
  const int64_t time = value.toLongLong();
  return time > 0 && time < kNoTime * Factor(LiveSessionInfo);
}

// Speeds are in miles per hour until this point; the metric conversion happens only when a cell is
// written, so the table need not be rebuilt for it.
double Shown(double speed) { return ViewSessionInfo.Metric ? speed * kKilometresPerMile : speed; }

int SpeedDecimals() { return std::min(ReportDigits, 3); }

QString BestTimeText(int64_t time) {
  const double seconds = double(time) / 1000.0 / Factor(ViewSessionInfo);
  // The smaller digit count wins: with ReportDigits 4 and a session of 3 digits the time has 3
  // decimals.
  const int decimals = std::min(ReportDigits, ViewSessionInfo.TimeDigits);
  return ShowMinutes ? FormatSeconds(seconds, true, decimals) : FormatFixed(seconds, 7, decimals);
}

QString ClockText(const QVariant& value) {
  return FormatSeconds(double(value.toLongLong()) / 1000.0 / Factor(LiveSessionInfo), true,
                       LiveSessionInfo.TimeDigits);
}

// The six cells of a trap in one record.
void FillTrapCells(GridCells& cells, int row, int col, const MemTable& t, int tableRow, int j,
                   const TrapSection& trap, TrapColumnPart part) {
  // The trap time decides for the whole group. Without a valid one the cell is blanked whatever
  // its part, so zeros stored as lap, delta or clock values for a car without a time do not show.
  const QString s = TrapTimeField(j);
  const QVariant time = t.Value(tableRow, s);
  if (!ValidTime(time)) {
    cells.SetCell(col, row, QString());
    return;
  }
  switch (part) {
    case TrapColumnPart::Time:
      cells.SetCell(col, row,
                    FormatFixed(Shown(TrapSpeed(trap.Length, time.toLongLong())), 7, SpeedDecimals()));
      break;
    case TrapColumnPart::Delta:
      // The table holds the delta per mile of trap, so the trap's length turns it into a speed
      // difference: -50 per mile over a trap of 0.5 miles shows as -25 mph.
      cells.SetCell(col, row,
                    FormatFixed(Shown(trap.Length * t.Value(tableRow, TrapDeltaField(j)).toDouble()), 7,
                                SpeedDecimals()));
      break;
    case TrapColumnPart::Rank: {
      const QVariant rank = t.Value(tableRow, TrapRankField(j));
      cells.SetCell(col, row, rank.isNull() ? QStringLiteral("N/A") : QString::number(rank.toLongLong()));
      break;
    }
    case TrapColumnPart::Lap:
    case TrapColumnPart::Elapsed:
    case TrapColumnPart::Tod: {
      const QString field = s + (part == TrapColumnPart::Lap       ? QLatin1String("_Lap")
                                 : part == TrapColumnPart::Elapsed ? QLatin1String("_ElapsedTime")
                                                                   : QLatin1String("_TOD"));
      const QVariant value = t.Value(tableRow, field);
      // The cell stays empty, as FillTrapSpeedGrid() has blanked the row before.
      if (value.isNull()) break;
      cells.SetCell(col, row,
                    part == TrapColumnPart::Lap ? QString::number(value.toLongLong()) : ClockText(value));
      break;
    }
    default:
      break;
  }
}

void FillRecord(GridCells& cells, int row, const TrapSpeedTable& table, const QList<TrapSpeedColumn>& columns,
                int tableRow) {
  const MemTable& t = *table.Table();
  for (int col = 0; col < columns.size(); ++col) {
    const TrapSpeedColumn& column = columns[col];
    switch (column.Part) {
      case TrapColumnPart::Fixed: {
        static const QString kFields[] = {QStringLiteral("IDX"), QStringLiteral("Rank"), QStringLiteral("Nr"),
                                          QStringLiteral("Driver")};
        // The first four columns map straight onto kFields; the one other Fixed column, at
        // position 4, is "Best Time".
        if (col < 4) {
          const QVariant value = t.Value(tableRow, kFields[col]);
          if (!value.isNull() || col == 3) cells.SetCell(col, row, value.toString());
        } else {
          const QVariant lapTime = t.Value(tableRow, QStringLiteral("LapTime"));
          cells.SetCell(col, row, ValidTime(lapTime) ? BestTimeText(lapTime.toLongLong()) : QString());
        }
        break;
      }
      case TrapColumnPart::TopSpeed: {
        // A missing top speed reads as 0 and leaves the cell blank, the same as a car without a
        // trap time.
        const double top = t.Value(tableRow, QStringLiteral("TopSpeed")).toDouble();
        cells.SetCell(col, row, top > 0 ? FormatFixed(Shown(top), 7, SpeedDecimals()) : QString());
        break;
      }
      case TrapColumnPart::Engine:
        cells.SetCell(col, row, t.Value(tableRow, QStringLiteral("Engine")).toString());
        break;
      default:
        // The remaining parts all belong to a trap, so column.Trap is a valid position in the
        // table's trap list here.
        FillTrapCells(cells, row, col, t, tableRow, column.Trap, table.Traps()[column.Trap], column.Part);
        break;
    }
  }
}

}  // namespace

QList<TrapSpeedColumn> TrapSpeedColumns(const TrapSpeedTable& table, const TrapSpeedGridOptions& options) {
  // These five must stay first and in this order, since the fill, the widths and the sort fields
  // address them by number.
  QList<TrapSpeedColumn> columns = {{QString()},
                                    {QStringLiteral("P")},
                                    {QStringLiteral("Nr")},
                                    {QStringLiteral("Driver")},
                                    {QStringLiteral("Best Time")}};
  const QList<TrapSection>& traps = table.Traps();
  // Counts the track's timed sections before pit traps and unusable ones are dropped, so
  // "TopSpeed" can appear beside a single trap group.
  if (options.SortByTopSpeed || TrackData.TimedSections.size() > 1)
    columns.append({QStringLiteral("TopSpeed"), TrapColumnPart::TopSpeed});
  for (int j = 0; j < traps.size(); ++j) {
    // Skipped traps keep their number: if trap 0 is hidden, the first group still carries j = 1
    // and reads the fields "S1", "Delta1" and "SR1".
    if (!traps[j].Usable() || (traps[j].Pit && !options.ShowPitTraps)) continue;
    // All six columns are added whatever the lap and clock options say; TrapSpeedColumnWidths()
    // hides the unwanted ones with width 0, so switching an option needs no new column list.
    columns.append({traps[j].Name, TrapColumnPart::Time, j});
    columns.append({QStringLiteral("Delta"), TrapColumnPart::Delta, j});
    columns.append({QStringLiteral("R"), TrapColumnPart::Rank, j});
    columns.append({QStringLiteral("Lap"), TrapColumnPart::Lap, j});
    columns.append({QStringLiteral("Elapsed"), TrapColumnPart::Elapsed, j});
    columns.append({QStringLiteral("TOD"), TrapColumnPart::Tod, j});
  }
  if (options.Engine) columns.append({QStringLiteral("Engine"), TrapColumnPart::Engine});
  return columns;
}

void WriteTrapSpeedHeader(GridCells& cells, const QList<TrapSpeedColumn>& columns) {
  cells.SetColCount(std::max<int>(columns.size(), 5));
  // value() gives an empty column past the end of a short list, and so an empty header.
  for (int col = 0; col < cells.ColCount(); ++col) cells.SetCell(col, 0, columns.value(col).Header);
}

bool FillTrapSpeedGrid(GridCells& cells, const TrapSpeedTable& table, const QList<TrapSpeedColumn>& columns,
                       const TrapSpeedGridOptions& options) {
  const MemTable* t = table.Table();
  // No table means there is nothing to copy, and it does not count as a request to build again.
  if (t == nullptr) return true;
  // Read afresh from the track, not from the table, so a trap that was added, moved or renamed
  // since the table was built is noticed.
  const QList<TrapSection> traps = TrackTraps();
  // This check runs before the cells are touched, so a false result leaves the grid as it was.
  for (int j = 0; j < traps.size(); ++j) {
    if (traps[j].Usable() && (!traps[j].Pit || options.ShowPitTraps) && !table.HasTrap(j, traps[j].Name))
      return false;
  }
  // Row 0 is the header and record numbers start at 1, so record n lands in grid row n.
  cells.SetRowCount(t->RecordCount() + 1);
  for (int recNo = 1; recNo <= t->RecordCount(); ++recNo) {
    // Needed because null values are skipped by the fill; without it they would keep the text of
    // the record shown there before.
    for (int col = 0; col < cells.ColCount(); ++col) cells.SetCell(col, recNo, QString());
    FillRecord(cells, recNo, table, columns, t->RowOfRecord(recNo));
  }
  return true;
}

QList<int> TrapSpeedColumnWidths(const GridCells& cells, const QList<TrapSpeedColumn>& columns,
                                 const TrapSpeedGridOptions& options,
                                 const std::function<int(const QString&)>& textWidth) {
  // Serves the columns with no rule of their own below: trap speed, "Delta", "TopSpeed" and
  // "Engine".
  const int defaultWidth = textWidth(QStringLiteral("0000.0000")) + 4;
  const int clockWidth = textWidth(QStringLiteral("00:00:00.0000")) + 4;
  QList<int> widths;
  for (int col = 0; col < std::max<int>(columns.size(), 5); ++col) {
    const TrapSpeedColumn column = columns.value(col);
    int width = defaultWidth;
    if (col == 0) {
      // Width 0 hides the row number while its cell stays filled.
      width = 0;
    } else if (col == 1) {
      width = textWidth(QStringLiteral("XX")) + 4;
    } else if (col == 2) {
      width = textWidth(QStringLiteral("XXXX")) + 4;
    } else if (col == 3) {
      // Room for 15 wide letters is the minimum; longer names in the body rows widen the column.
      int widest = textWidth(QStringLiteral("XXXXXXXXXXXXXXX"));
      for (int row = 1; row < cells.RowCount(); ++row)
        widest = std::max(widest, textWidth(cells.Cell(col, row)));
      width = widest + 4;
    } else if (col == 4) {
      width = textWidth(QStringLiteral("0:00.0000")) + 4;
    } else if (column.Part == TrapColumnPart::Rank) {
      width = textWidth(QStringLiteral("XX")) + 4;
    } else if (column.Part == TrapColumnPart::Lap) {
      width = options.IncludeLap ? textWidth(QStringLiteral("XXX")) + 4 : 0;
    } else if (column.Part == TrapColumnPart::Elapsed) {
      width = options.IncludeElapsedTime ? clockWidth : 0;
    } else if (column.Part == TrapColumnPart::Tod) {
      width = options.IncludeTOD ? clockWidth : 0;
    }
    widths.append(width);
  }
  return widths;
}

QString TrapSpeedSortField(const QList<TrapSpeedColumn>& columns, int col) {
  static const QString kFixedFields[] = {QString(), QStringLiteral("Rank"), QStringLiteral("Nr"),
                                         QStringLiteral("Driver"), QStringLiteral("LapTime")};
  // The first entry of kFixedFields is empty, so the hidden column gives an empty name just as a
  // negative column does.
  if (col < 0) return {};
  if (col < 5) return kFixedFields[col];
  const TrapSpeedColumn column = columns.value(col);
  if (column.Part == TrapColumnPart::TopSpeed) return QStringLiteral("TopSpeed");
  // A click on any of the six columns of a group sorts by the trap's time, including "Delta" and
  // "Lap".
  if (column.Trap >= 0) return TrapTimeField(column.Trap);
  // Reached by "Engine" and by columns past the end of the list.
  return QStringLiteral("Rank");
}

int TrapRankColumn(const QList<TrapSpeedColumn>& columns, int col) {
  const int trap = columns.value(col).Trap;
  if (trap < 0) return -1;
  // Searched for rather than computed from col, because an optional "TopSpeed" column shifts the
  // groups by one.
  for (int c = 0; c < columns.size(); ++c) {
    if (columns[c].Trap == trap && columns[c].Part == TrapColumnPart::Rank) return c;
  }
  return -1;
}

}  // namespace tarvik
