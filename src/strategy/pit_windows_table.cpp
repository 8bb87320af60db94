/*
 * Fills the running-order grid and paints the stint chart beside it in one pass over the view
 * copy. RefreshPitWindows paints the chart background, walks the running order and hands each car
 * that passes the filters to a CarRow, which writes that row's cells and draws its bars. The grid
 * grows on the way as cars and past stops need room, and the headings and widths are settled at
 * the end. A refresh also writes to the cars themselves: fuel values, the next stop lap and pit
 * windows may be stored back in ViewCompetitors.
 */
#include "strategy/pit_windows_table.h"

#include <QFontMetrics>
#include <algorithm>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/car_side_files.h"
#include "model/model_globals.h"
#include "model/pit_windows.h"
#include "strategy/pit_window_calculation.h"

namespace tarvik {
namespace {

constexpr double kLitresPerGallon = 3.7854118;

int TextWidth(PitWindowsTable& table, const QString& text) {
  table.texts.layouts.SetFont(table.font);
  return table.texts.layouts.TextWidth(text);
}

// Used as a divisor for times, so a factor of 0 counts as 1.
int TimeFactorOf(const TSessionInfo& session) { return std::max(session.TimeFactor, 1); }

// The commas on both sides force whole-number matches: car 12 is not found in "112,7", because
// ",112,7," does not contain ",12,".
bool InTeamCars(const QString& number) {
  return QString(u',' + TeamCars + u',').contains(u',' + number + u',');
}

// Fuel economy, capacity and pit-window laps from the fuel economy file for a car without economy.
void FillFuelValues(TCompetitorInfo& car) {
  // A green economy other than 0 means the car already has its values, so the file is not asked
  // again. A car for which the file also gives 0 is looked up at each refresh.
  if (car.FuelEconomyGreen != 0) return;
  const TCompetitorInfo read = getFuelEconomy(car);
  car.FuelEconomyGreen = read.FuelEconomyGreen;
  car.FuelEconomyYellow = read.FuelEconomyYellow;
  car.FuelCapacity = read.FuelCapacity;
  car.PitWindowLaps = read.PitWindowLaps;
  for (qsizetype lap = 0; lap < read.LapTimes.size() && lap < car.LapTimes.size(); ++lap) {
    if (car.LapTimes.at(lap).FuelUsed != read.LapTimes.at(lap).FuelUsed)
      car.LapTimes[lap].FuelUsed = read.LapTimes.at(lap).FuelUsed;
  }
}

// The short form falls back to both names when the last name is blank; trimming then removes the
// blank left by the missing part.
QString DriverName(const TCompetitorInfo& car, bool fullName) {
  if (fullName || car.LastName.trimmed().isEmpty()) return (car.FirstName + u' ' + car.LastName).trimmed();
  return car.LastName;
}

QString PitTimeText(double seconds) {
  const int decimals = std::min(ViewSessionInfo.TimeDigits, PitStopDigits);
  return ShowMinutes ? FormatSeconds(seconds, true, decimals) : FormatFixed(seconds, 7, decimals);
}

// "A" or "W" when the tyre text begins with that letter, "P" for any other text.
QString TyreLetter(const QString& tyre) {
  if (tyre.startsWith(u'A')) return QStringLiteral("A");
  if (tyre.startsWith(u'W')) return QStringLiteral("W");
  return QStringLiteral("P");
}

// The lap before the stop decides, and the stop's own lap is asked only when that text is empty: a
// stop on lap 20 reads entry 19, then entry 20. With both empty the letter is "P"; a stop lap
// below 1 gives no letter.
QString StopTyre(const TCompetitorInfo& car, int32_t stopLap) {
  if (stopLap < 1) return {};
  const QString before =
      stopLap - 1 < car.LapTimes.size() ? QString(car.LapTimes.at(stopLap - 1).TireType) : QString();
  if (!before.isEmpty()) return TyreLetter(before);
  return TyreLetter(stopLap < car.LapTimes.size() ? QString(car.LapTimes.at(stopLap).TireType) : QString());
}

// A lap entry with no fuel used marks a refuelling stop; a lap outside the list counts as not
// refuelled.
bool RefuelledAt(const TCompetitorInfo& car, int32_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() && car.LapTimes.at(lap).FuelUsed == 0;
}

bool DrawsWindowOf(const TCompetitorInfo& car) {
  return car.Status == QLatin1String("Active") || car.Status.toUpper() == QLatin1String("IN PIT");
}

// Only ever widens. The headings are redone at once because SetTableHeaders also extends colWidths
// to the new column count.
void EnsureColumns(PitWindowsTable& table, int count) {
  if (table.cells->ColCount() >= count) return;
  table.cells->SetColCount(count);
  SetTableHeaders(table);
}

// Writes one car's cells and bars. It holds references to the table, chart, options and car, so it
// is meant for one Fill call within the loop step that creates it.
class CarRow {
 public:
  CarRow(PitWindowsTable& table, PitWindowsChart& chart, const PitWindowsRefreshOptions& options, int row,
         TCompetitorInfo& car)
      : table_(table), chart_(chart), options_(options), row_(row), car_(car) {
    const PitChartRow place = table.rowPlace ? table.rowPlace(row) : PitChartRow{};
    top_ = place.top;
    height_ = place.height;
  }

  void Fill(int position, int32_t finalLap) {
    FillFuelValues(car_);
    table_.cells->SetCell(0, row_, QString::number(position));
    table_.cells->SetCell(1, row_, car_.Number);
    table_.cells->SetCell(2, row_, DriverName(car_, options_.fullName));
    const int64_t total = PastStops();
    // Has to follow PastStops, which fills or empties columns 6 and 7; the lap and running time of
    // a car in the pits replace what it left there.
    if (const std::optional<double> inPit = TimeInPit(car_, ViewSessionInfo)) {
      EnsureColumns(table_, 8);
      table_.cells->SetCell(6, row_, QString::number(car_.Laps));
      table_.cells->SetCell(7, row_, FormatSeconds(*inPit, true, 0));
    }
    if (ViewSessionInfo.RunType == QLatin1String("R")) RaceColumns(finalLap, total);
    // The running stint: a car with 52 laps whose last stop was on lap 40 gets length 12. A car in
    // the pits has no running stint and passes zeros with no tyre.
    if (car_.Status != QLatin1String("IN PIT")) {
      const int32_t lastPit = int32_t(car_.LastPitLap);
      Bar(lastPit, -1, car_.CurrentLap, false, car_.Laps - lastPit, TyreLetter(car_.TireType));
    } else {
      Bar(0, 0, 0, true, 0, {});
    }
  }

 private:
  void Bar(int a, int b, int c, bool refuelled, int len, const QString& tyre) {
    chart_.DrawCarBar(top_, height_, car_.Number, a, b, c, refuelled, len, tyre);
  }

  // The past stops' cells (most recent in columns 6 and 7) and stints; the total pit lane time.
  int64_t PastStops() {
    const int n = int(car_.PitStopTimes.size());
    const int timeFactor = TimeFactorOf(ViewSessionInfo);
    int32_t previousLap = 0;
    for (int k = 0; k < n; ++k) {
      const TSectionTimes& stop = car_.PitStopTimes.at(k);
      // A stop on a lap the car has not reached yet is passed over without moving previousLap, so
      // the next bar still starts at the last stop shown.
      if (stop.SectionIndex > car_.Laps) continue;
      const int32_t lap = stop.SectionIndex;
      const int32_t stint = lap - (k == 0 ? 0 : car_.PitStopTimes.at(k - 1).SectionIndex);
      if (options_.chart.drawAllPitStops)
        Bar(previousLap, -1, -1, RefuelledAt(car_, lap), lap - previousLap, StopTyre(car_, lap));
      previousLap = lap;
      // Stops are stored oldest first but shown newest first. With three stops, k = 0 goes to
      // columns 10 and 11 and k = 2 to columns 6 and 7. The first stop shown thus needs the most
      // columns, and later ones fit.
      const int c = 2 * n - 2 * k + 4;
      if (table_.cells->ColCount() - 2 < c) EnsureColumns(table_, c + 2);
      QString lapText = QString::number(lap);
      if (options_.chart.includeStintLength) lapText += u'(' + QString::number(stint) + u')';
      table_.cells->SetCell(c, row_, lapText);
      // Stored times are thousandths of a second multiplied by the time factor: 325000 with factor
      // 10 shows as 32.5 seconds.
      table_.cells->SetCell(c + 1, row_, PitTimeText(stop.SectionTime / 1000.0 / timeFactor));
    }
    // Empties the pairs beyond this car's own stops, left by a car with more stops that held the
    // row before; three stops clear from column 12.
    for (int col = 2 * n + 6; col < table_.cells->ColCount(); ++col) table_.cells->SetCell(col, row_, {});
    return TotalPitLaneTime(car_);
  }

  void RaceColumns(int32_t finalLap, int64_t total) {
    const std::optional<double> fuel = FuelLeft(car_);
    QString fuelText;
    if (fuel) {
      fuelText = ViewSessionInfo.Metric ? FormatFixed(*fuel * kLitresPerGallon, 3, 1) + QStringLiteral(" L")
                                        : FormatFixed(*fuel, 3, 1) + QStringLiteral(" g");
    }
    table_.cells->SetCell(4, row_, fuelText);
    const int32_t next = NextStopLap(car_, ViewSessionInfo);
    if (car_.FuelEconomyGreen > 0 && car_.Laps >= 0 && car_.Laps < car_.LapTimes.size())
      car_.GreenFlagStops = next;
    int32_t required = 0;
    // A next stop on or after the final lap means no further stop: no window is drawn and the
    // count stays 0.
    if (next < finalLap) {
      required = RequiredStops(car_.PitWindowLaps, next, finalLap);
      WindowBar(PitWindowOf(car_.PitWindowLaps, next), -1);
    }
    QString nextText;
    // With stint lengths on and one of these track statuses, the cell shows laps done and laps
    // since the last stop instead, such as "52 (12)".
    if (options_.chart.includeStintLength &&
        (ViewSessionInfo.TrackStatus.startsWith(u'C') || ViewSessionInfo.TrackStatus.startsWith(u'K'))) {
      nextText = QStringLiteral("%1 (%2)").arg(car_.Laps).arg(car_.Laps - car_.LastPitLap);
    } else if (next < finalLap) {
      nextText = QStringLiteral("%1 (%2)").arg(next).arg(required);
    }
    table_.cells->SetCell(5, row_, nextText);
    // The count and the next window above have already used the list as it stood; only the later
    // stops below see the windows filled in here. Moving this call changes both results.
    if (car_.PitWindowLaps.isEmpty()) UpdateCarPitWindows(car_);
    for (int32_t later : LaterStopLaps(car_, ViewSessionInfo, next, finalLap))
      WindowBar(PitWindowOf(car_.PitWindowLaps, later), car_.Laps + 1);
    const QString totalText = FormatSeconds(double(total) / 1000.0 / TimeFactorOf(ViewSessionInfo), true,
                                            std::min(ViewSessionInfo.TimeDigits, PitStopDigits));
    table_.cells->SetCell(3, row_, totalText);
    const int wanted = TextWidth(table_, totalText) + 5;
    if (table_.colWidths.size() > 3 && table_.colWidths[3] < wanted) table_.colWidths[3] = wanted;
  }

  // A stop's window: from its pit-window lap for a running car, from lap 1 when no pit-window lap
  // qualifies (then with the lap marker `markerWhenNone`).
  void WindowBar(const PitWindow& window, int markerWhenNone) {
    if (window.entry >= 0) {
      if (DrawsWindowOf(car_)) Bar(window.firstLap, window.stopLap, -1, true, 0, {});
    } else {
      Bar(1, window.stopLap, markerWhenNone, true, 0, {});
    }
  }

  PitWindowsTable& table_;
  PitWindowsChart& chart_;
  const PitWindowsRefreshOptions& options_;
  int row_;
  TCompetitorInfo& car_;
  int top_ = 0;
  int height_ = 0;
};

// A two-line row is given only when the whole table, at its present row height, is at least two
// text lines high. With a text height of 14, twenty rows of 16 make 320, so rows become 28;
// otherwise they are 16.
int RowHeightFor(const PitWindowsTable& table, bool drawDriver) {
  const int text = QFontMetrics(table.font).height();
  if (drawDriver && table.rowHeight * table.cells->RowCount() >= 2 * text) return 2 * text;
  return text + 2;
}

}  // namespace

void SetTableHeaders(PitWindowsTable& table) {
  table.rowHeight = QFontMetrics(table.font).height() + 2;
  if (table.cells->ColCount() < 6) table.cells->SetColCount(6);
  const int columns = table.cells->ColCount();
  // Only new columns start at 56. Columns 4 to 7 are not reset below, so here they can only grow
  // from one call to the next.
  table.colWidths.resize(columns, 56);
  table.colWidths[0] = table.colWidths[1] = TextWidth(table, QStringLiteral("XX")) + 5;
  table.colWidths[2] = TextWidth(table, QStringLiteral("XXXXXXXXXXXXXXXXX")) + 5;
  table.colWidths[3] = TextWidth(table, QStringLiteral("0:00:00.0000")) + 5;
  static const char* const kHeaders[] = {"",     "Nr",        "Name",   "Total",
                                         "Fuel", "Next(#Rq)", "Stop N", "Pit Time"};
  for (int col = 0; col < columns; ++col) {
    if (col < 8) {
      table.cells->SetCell(col, 0, QLatin1String(kHeaders[col]));
    } else if (col % 2 == 1) {
      table.cells->SetCell(col, 0, QStringLiteral("Pit Time"));
      table.colWidths[col] = TextWidth(table, QStringLiteral("000.000")) + 5;
    } else {
      // Counts back from the newest stop in column 6: column 8 is "Stop -1", column 10 "Stop -2".
      table.cells->SetCell(col, 0, QStringLiteral("Stop -") + QString::number((col - 6) / 2));
      table.colWidths[col] = TextWidth(table, QStringLiteral("Stop 00")) + 2;
    }
  }
  // Every column as wide as its widest text, its heading included, with a little room.
  for (int col = 0; col < columns; ++col) {
    for (int row = 0; row < table.cells->RowCount(); ++row)
      table.colWidths[col] =
          std::max(table.colWidths[col], TextWidth(table, table.cells->Cell(col, row)) + 4);
  }
}

bool RefreshPitWindows(PitWindowsTable& table, QImage& chart, const PitWindowsRefreshOptions& options,
                       TColor formColor) {
  // Returns true although nothing was filled, because false would make the window check "Show All
  // Cars" again.
  if (ViewSessionInfo.TrackLength == 0) return true;
  const ArrayOfCompetitors& view = *ViewCompetitors;
  if (!view.isEmpty()) {
    const int tanks = TanksForRace(view.first(), ViewSessionInfo);
    if (tanks > table.cells->ColCount()) {
      table.cells->SetColCount(tanks);
      table.colWidths.resize(tanks, 56);
    }
  }
  PitWindowsChart painter(chart, options.chart, ViewSessionInfo, TeamCar, view, *ViewRunningOrder, formColor,
                          table.font, table.rowHeight, &table.texts);
  QList<PitChartRow> rows;
  // Row 0 holds the headings, so the first place belongs to table row 1. The list is taken before
  // the loop below adds rows.
  for (int row = 1; row < table.cells->RowCount(); ++row)
    rows.append(table.rowPlace ? table.rowPlace(row) : PitChartRow{});
  painter.DrawChartBackground(rows, 1, LapPositions);
  int filled = 0;
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (int position = 1; position < order.size(); ++position) {
    const int32_t slot = order.at(position).Slot;
    if (slot < 0 || slot >= view.size()) continue;
    // Taken through the pointer because `view` is const and CarRow writes into the entry.
    TCompetitorInfo& car = (*ViewCompetitors)[slot];
    const int32_t finalLap = PitWindowFinalLap(car, ViewSessionInfo, options.chart.individualMaxLaps);
    if (!options.showAllCars && !car.Selected && !InTeamCars(car.Number)) continue;
    if (!options.onlyClass.isEmpty() && car.Class != options.onlyClass) continue;
    const int row = ++filled;
    if (table.cells->RowCount() < row + 1) {
      table.cells->SetRowCount(row + 1);
      table.rowHeight = RowHeightFor(table, options.chart.drawDriver);
    }
    // The row is already counted, so such a car leaves a blank line in the order rather than
    // moving the cars below it up, and it counts as filled for the result.
    if (car.Number.startsWith(u'P') || car.Rank != position) {
      table.cells->ClearRow(row);
      continue;
    }
    CarRow(table, painter, options, row, car).Fill(position, finalLap);
  }
  for (int row = filled + 1; row < table.cells->RowCount(); ++row) table.cells->ClearRow(row);
  // The headings stand from the first refresh, and every column is as wide as its widest text.
  SetTableHeaders(table);
  // SetTableHeaders has just put the height back to a single line, so the choice for driver names
  // is made again after it.
  table.rowHeight = RowHeightFor(table, options.chart.drawDriver);
  return filled > 0;
}

}  // namespace tarvik
