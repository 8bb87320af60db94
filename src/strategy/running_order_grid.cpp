/*
 * Turns a running order into grid cells: the columns whose headers end in "-" come from a frozen
 * or blend-line order, the others from the live rows. Columns are looked up once per fill, then
 * one pass over the rows sends the cells through Write, which keeps marker, value and pit flag
 * apart and updates the shown text. The same pass finds the team car's row, so the gap-to-team
 * columns can only be filled after it.
 */
#include "strategy/running_order_grid.h"

#include <QLatin1String>
#include <algorithm>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

const RunningOrderCell kNoCell;

// The floor of 1 prevents a division by zero below. With a factor of 10, 12345 units are 1.2345 s.
int32_t ViewTimeFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }

QString GapText(int64_t units, int precision) {
  const double seconds = static_cast<double>(units) / 1000.0 / ViewTimeFactor();
  return ShowMinutes ? FormatSeconds(seconds, true, precision) : FormatFixed(seconds, 7, precision);
}

QString LineTimeText(int64_t units, int precision) {
  return FormatSeconds(static_cast<double>(units) / 1000.0 / ViewTimeFactor(), true, precision);
}

QString LastLapText(double value, bool showSpeed) {
  if (showSpeed) return FormatFixed(value, 6, std::min(ResultsDigits, 3));
  return ShowMinutes ? FormatSeconds(value, true, ResultsDigits) : FormatFixed(value, 6, ResultsDigits);
}

// The gap cell's marker: red or orange above the caution thresholds under yellow, otherwise red or
// yellow for a car closer than the gap threshold (or twice it). A gap of 0 is never marked.
QString GapMarker(int32_t gap, const RunningOrderFillOptions& options) {
  if (gap <= 0) return {};
  // With a caution threshold of 5000, 5001 gives "R", 2501 to 5000 "O" and 2500 nothing. If that
  // threshold is 0, the closeness test below applies under yellow too.
  if (ViewSessionInfo.TrackStatus.startsWith(u'Y') && options.CautionGapThreshold > 0) {
    if (gap > options.CautionGapThreshold) return QStringLiteral("R");
    return gap > options.CautionGapThreshold / 2 ? QStringLiteral("O") : QString();
  }
  // With a threshold of 1000, 1 to 999 give "R" and 1000 to 1999 "Y". A threshold of 0 marks
  // nothing, as gap is positive here.
  if (gap < options.GapThreshold) return QStringLiteral("R");
  return gap < 2 * options.GapThreshold ? QStringLiteral("Y") : QString();
}

// The position cell's marker: lime for the leader and for a car ahead of a higher-placed car of its
// lap, red text for a car placed above the car in front of it.
QString PositionMarker(const TRunningOrderArray& rows, int r) {
  const TRunningOrderDetail& e = rows.at(r);
  QString marker;
  if (r + 1 < rows.size() && e.Position > rows.at(r + 1).Position && e.Lap == rows.at(r + 1).Lap)
    marker = "G";
  // r > 1 keeps the unused element 0 out of the comparison. Later tests win: "*" replaces a "G"
  // from above, and the leader's "G" replaces both.
  if (r > 1 && e.Position < rows.at(r - 1).Position && e.Lap == rows.at(r - 1).Lap) marker = "*";
  if (e.Position == 1) marker = "G";
  return marker;
}

bool InPitLane(const TRunningOrderDetail& entry) {
  return entry.LineName.isEmpty() || entry.LineName.contains(u'P') || entry.TrackOrPit == QLatin1String("P");
}

}  // namespace

const QStringList& DefaultRunningOrderHeaders() {
  static const QStringList headers = {"#",  "P-",     "Lap-", "Line-",  "Elapsed-", "Gap-",   "Nr-",
                                      "Nr", "Driver", "±",    "Gap",    "Lap",      "Line",   "Elapsed",
                                      "P",  "LSP",    "LD",   "Gap2Us", "BehindUs", "LastLap"};
  return headers;
}

// Column numbers for one fill. A missing or hidden column is -1, which Write ignores, so the
// callers need not test for it.
struct RunningOrderGrid::Columns {
  int PMinus, GapMinus, NrMinus, LapMinus, LineMinus, ElapsedMinus;
  int Nr, Places, Gap, Lap, P, Line, Elapsed, LSP, LD, Driver, LastLap, Gap2Us, BehindUs;

  Columns(const GridCells& texts, const std::function<int(int)>& width) {
    const auto present = [&](const char* header) {
      const int col = texts.FindColumn(QString::fromUtf8(header));
      return col > 0 ? col : -1;
    };
    const auto shown = [&](const char* header) {
      const int col = present(header);
      return col > 0 && width(col) > 0 ? col : -1;
    };
    PMinus = shown("P-"), GapMinus = shown("Gap-"), NrMinus = shown("Nr-"), LapMinus = shown("Lap-");
    LineMinus = shown("Line-"), ElapsedMinus = shown("Elapsed-");
    Nr = shown("Nr"), Places = shown("±"), Gap = shown("Gap"), Lap = shown("Lap"), P = shown("P");
    Line = shown("Line"), Elapsed = shown("Elapsed"), LSP = shown("LSP"), LD = shown("LD");
    // These four are found even at width 0: Driver and LastLap are written while hidden, and
    // FillGapsToTeam needs the number of a hidden column to widen it.
    Driver = present("Driver"), LastLap = present("LastLap"), Gap2Us = present("Gap2Us");
    BehindUs = present("BehindUs");
  }
  QList<int> Frozen() const { return {PMinus, GapMinus, NrMinus, LapMinus, LineMinus, ElapsedMinus}; }
};

RunningOrderGrid::RunningOrderGrid(GridCells& texts) : texts_(texts) {}

const RunningOrderCell& RunningOrderGrid::CellAt(int col, int row) const {
  // Rows grow separately in Write, so the column is checked against its own row's length. The
  // reference returned points into cells_ and may dangle after the next Write.
  if (row < 0 || col < 0 || row >= cells_.size() || col >= cells_.at(row).size()) return kNoCell;
  return cells_.at(row).at(col);
}

void RunningOrderGrid::Write(int col, int row, const QString& marker, const QString& value, bool pit,
                             const QString& suffix) {
  if (col < 0 || !texts_.ValidCell(col, row)) return;
  if (cells_.size() <= row) cells_.resize(row + 1);
  QList<RunningOrderCell>& line = cells_[row];
  if (line.size() <= col) line.resize(col + 1);
  // Stored even when the text stays the same, because the pit flag does not show in the text. The
  // suffix goes into the text alone.
  line[col] = {marker, value, pit};
  const QString text = marker + value + suffix;
  if (texts_.Cell(col, row) != text) texts_.SetCell(col, row, text);
}

void RunningOrderGrid::Empty(int col, int row) { Write(col, row, {}, {}); }

// Falls back to PitStopTime when the car, its lap entry or the flow rate is missing. Otherwise, at
// factor 1, 40 of fuel at a rate of 2 adds 20 s, or 20000 units.
int64_t RunningOrderGrid::PostPitTime() {
  const TCompetitorInfo* team = FindViewCar(TeamCar.Number);
  if (!team || team->Laps < 0 || team->Laps >= team->LapTimes.size() || FuelFlowRate <= 0) return PitStopTime;
  const double fuel = std::min(team->LapTimes.at(team->Laps).FuelUsed, team->FuelCapacity);
  return PitStopTime + Round(fuel / FuelFlowRate * 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1));
}

void RunningOrderGrid::Fill(const TRunningOrder& order, const RunningOrderFillOptions& options) {
  if (order.Options.BlendLine && !order.LineOrder.isEmpty()) {
    FillBlendLine(order, options);
    return;
  }
  FillRows(order, options, false);
}

void RunningOrderGrid::FillBlendLine(const TRunningOrder& order, const RunningOrderFillOptions& options) {
  FillRows(order, options, true);
}

void RunningOrderGrid::FillRows(const TRunningOrder& order, const RunningOrderFillOptions& options,
                                bool blend) {
  const Columns c(texts_, ColWidth);
  const TRunningOrderArray& reference = blend ? order.LineOrder : order.FreezeOrder;
  const TRunningOrderArray& rows = order.RunningOrderRows;
  // With a safety car in live row 1, the frozen entries move down one row: frozen entry 1 stands
  // beside live entry 2, and row 1 is blanked in their columns.
  const int offset = rows.size() > 1 && rows.at(1).ClassName == QLatin1String("Safety") ? 1 : 0;
  if (offset) {
    for (int col : c.Frozen()) Empty(col, 1);
  }
  const int rowCount = static_cast<int>(std::max<qsizetype>({reference.size(), rows.size(), 4}));
  // The row count has to be set before the writes, because Write drops cells outside the grid.
  texts_.SetRowCount(rowCount);
  cells_.resize(rowCount);
  const int precision = options.DisplayPrecision;
  const double now = ViewSessionInfo.ElapsedTime * 1000.0 * ViewTimeFactor();
  const int64_t referenceTime = blend ? ReferenceLap.ElapsedTime : ReferenceLap.LapTime;
  const bool starTestOn = blend || (!order.Options.StartGrid && !order.Options.Restart);
  // Cleared first, so that a team car absent from this order does not keep the previous fill's
  // row.
  team_row_ = 0;
  for (int r = 1; r < rowCount; ++r) {
    const int frozenRow = r + offset;
    Write(0, frozenRow, {}, QString::number(r));
    QString marker;
    if (r < reference.size()) {
      const TRunningOrderDetail& f = reference.at(r);
      Write(c.PMinus, frozenRow, marker, QString::number(f.Position));
      Write(c.GapMinus, frozenRow, marker, GapText(f.GapOnTrack, precision));
      if (f.LineName.isEmpty() || f.LineName.contains(u'P') ||
          (!blend && f.TrackOrPit == QLatin1String("P"))) {
        marker += u'P';
      }
      const int32_t live = FindRunningOrderEntry(f.Number, rows);
      // The star marks a car whose last live crossing is older than half the reference time, with
      // a floor of 100000 units: a reference of 240000 gives a limit of 120000, one of 90000 gives
      // 100000. Index 0 is the unused element.
      if (starTestOn && referenceTime > 0 && live > 0 &&
          now - rows.at(live).LineTime > std::max<double>(referenceTime / 2.0, 100000)) {
        marker += u'*';
      }
      Write(c.NrMinus, frozenRow, marker, f.Number);
      Write(c.LapMinus, frozenRow, marker, QString::number(f.Lap + 1));
      const bool pitPrefix = !blend && f.TrackOrPit == QLatin1String("P") && !f.LineName.startsWith(u'P');
      Write(c.LineMinus, frozenRow, {}, pitPrefix ? u'P' + f.LineName : f.LineName);
      Write(c.ElapsedMinus, frozenRow, {}, LineTimeText(f.LineTime, precision));
    } else {
      for (int col : c.Frozen()) Empty(col, frozenRow);
    }
    if (r >= rows.size()) {
      for (int col : {c.Nr, c.Places, c.Gap, c.Lap, c.P, c.Line, c.Elapsed}) Empty(col, r);
      if (!blend) {
        for (int col : {c.LastLap, c.LSP, c.LD}) Empty(col, r);
      }
      continue;
    }
    const TRunningOrderDetail& e = rows.at(r);
    if (!e.Number.isEmpty() && e.Number == TeamCar.Number) team_row_ = r;
    // The live number's marker describes the live car alone: the frozen entry's pit mark is not
    // carried over, or a car on track would be painted as in the pit lane.
    marker = !e.CrossingFlag.isEmpty() && QStringLiteral("GKRUY").contains(e.CrossingFlag.at(0))
                 ? QString(e.CrossingFlag.at(0))
                 : QString();
    if (r < reference.size() && reference.at(r).Number != e.Number) marker += u'*';
    if (InPitLane(e)) {
      // "*P" sets a car that was on track in the frozen order apart from one already in the pits
      // there. Either replaces the flag letter and star from above.
      const int32_t frozen = FindRunningOrderEntry(e.Number, order.FreezeOrder);
      const bool leftTrack = frozen >= 0 && !order.FreezeOrder.at(frozen).LineName.startsWith(u'P') &&
                             (blend || order.FreezeOrder.at(frozen).TrackOrPit == QLatin1String("T"));
      marker = leftTrack ? QStringLiteral("*P") : QStringLiteral("P");
    }
    Write(c.Nr, r, marker, e.Number, marker.contains(u'P'));
    Write(c.Places, r, {}, QString::number(e.PlacesChanged));
    marker = GapMarker(e.GapOnTrack, options);
    Write(c.Gap, r, marker, GapText(e.GapOnTrack, precision));
    Write(c.Lap, r, {}, QString::number(e.Lap));
    marker = PositionMarker(rows, r);
    Write(c.P, r, marker, QString::number(e.Position));
    const bool pitLine = !blend && e.TrackOrPit == QLatin1String("P");
    // The text keeps the trailing "P" of a pit-lane crossing; the shown value is the line's name.
    Write(c.Line, r, marker, e.LineName, pitLine || e.LineName.startsWith(u'P') || e.LineName.endsWith(u'P'),
          pitLine ? QStringLiteral("P") : QString());
    Write(c.Elapsed, r, marker, LineTimeText(e.LineTime, precision));
    if (blend) continue;
    Write(c.LSP, r, {}, QString::number(e.LapsSincePit));
    Write(c.LD, r, {}, QString::number(e.LapsDown));
    Write(c.Driver, r, {}, e.DriverName);
    Write(c.LastLap, r, {}, LastLapText(e.LastLapValue, order.Options.ShowSpeed));
  }
  if (blend || !options.Gap2Us || team_row_ <= 0) return;
  FillGapsToTeam(order, options, c.Gap2Us, false);
  FillGapsToTeam(order, options, c.BehindUs, true);
}

// The accumulated gap on track from the team car to every other car: positive behind it, negative
// ahead (BehindUs: ahead of it, the distance behind the team car going round). With Post Pit Car the
// rows between which the team car would rejoin after a stop are marked "+" (above) and "--" (below).
void RunningOrderGrid::FillGapsToTeam(const TRunningOrder& order, const RunningOrderFillOptions& options,
                                      int col, bool behindUs) {
  if (col < 0) return;
  if (ColWidth(col) == 0) SetColWidth(col, GapColumnWidth);
  const TRunningOrderArray& rows = order.RunningOrderRows;
  const int last = static_cast<int>(std::min<qsizetype>(rows.size(), texts_.RowCount())) - 1;
  const int precision = options.DisplayPrecision;
  const int64_t postPit = options.PostPitCar ? PostPitTime() : 0;
  const int64_t teamLap = TeamCar.LapTime;
  const auto prefix = [&](int row, const QString& mark) {
    // A copy, not a reference, because Write may move the storage CellAt points into.
    const RunningOrderCell cell = CellAt(col, row);
    Write(col, row, mark + cell.Marker, cell.Value, cell.Pit);
  };
  const auto inPit = [&](int row) { return rows.at(row).LineName.contains(u'P'); };
  bool marked = false;
  int64_t sum = 0;
  for (int m = team_row_ + 1; m <= last; ++m) {
    if (inPit(m)) {
      Write(col, m, {}, QStringLiteral("Pit"));
      continue;
    }
    // Gaps add up car by car: 2000 and 3000 give sums of 2000 and 5000. The gap of a car shown as
    // "Pit" is left out.
    sum += rows.at(m).GapOnTrack;
    // The team car rejoins ahead of the first car further behind than the stop costs: with a cost
    // of 4000 and sums of 2000 and 5000, the first row gets "+" and the second "--". In Gap2Us a
    // negative sum is measured round the lap: -5000 on a lap of 90000 counts as 85000.
    const bool rejoin = sum > postPit || (!behindUs && sum < 0 && teamLap + sum > postPit);
    if (options.PostPitCar && !marked && rejoin) {
      prefix(m - 1, QStringLiteral("+"));
      Write(col, m, QStringLiteral("--"), GapText(sum, precision));
      marked = true;
    } else {
      Write(col, m, {}, GapText(sum, precision));
    }
  }
  sum = 0;
  for (int m = team_row_ - 1; m >= 1; --m) {
    if (inPit(m)) {
      Write(col, m, {}, QStringLiteral("Pit"));
      continue;
    }
    // The distance to the next car down is stored in that lower car's entry, so the nearest one
    // not in the pits supplies it. Gaps of 1500 and then 2000 give -1500 and -3500.
    for (int below = m + 1; below <= last; ++below) {
      if (inPit(below)) continue;
      sum -= rows.at(below).GapOnTrack;
      break;
    }
    const int64_t shown = behindUs ? teamLap + sum : sum;
    // On a lap of 90000 with a cost of 60000, cars at -25000 and -35000 are 65000 and 55000 behind
    // going round. The rejoin point lies between them, so the second gets "+" and the row below it
    // "--". A point already marked behind the team car rules this out.
    if (options.PostPitCar && !marked && teamLap + sum < postPit) {
      prefix(m + 1, QStringLiteral("--"));
      Write(col, m, QStringLiteral("+"), GapText(shown, precision));
      marked = true;
    } else {
      Write(col, m, {}, GapText(shown, precision));
    }
  }
  if (options.PostPitCar && !marked) {
    // No row passed the limit, so the rejoin point lies between the last row and the first.
    prefix(texts_.RowCount() - 1, QStringLiteral("+"));
    prefix(1, QStringLiteral("--"));
  }
  Write(col, team_row_, {}, QStringLiteral("-.---"));
}

}  // namespace tarvik
