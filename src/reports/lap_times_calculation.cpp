#include "reports/lap_times_calculation.h"

#include <QCoreApplication>
#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <utility>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"
#include "reports/report_cars.h"

namespace tarvik {
namespace {

constexpr int64_t kNoTime = 3599999;
constexpr double kSlowLapFactor = 1.5;
constexpr double kKilometresPerMile = 1.609344;

enum AverageField {
  kIdx,
  kNr,
  kName,
  kBestTime,
  kNonTow,
  kAverageTime,
  kTotalTime,
  kYellowTime,
  kValidLaps,
  kYellowLaps,
  kAverageTopTimes
};

int32_t LiveFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
int32_t ViewFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }

bool ValidTime(int64_t time) { return time > 0 && time < kNoTime * LiveFactor(); }

QChar FirstLetter(const QString& text, QChar fallback) { return text.isEmpty() ? fallback : text.front(); }

// The leading car of a class: the first of the running order in it.
const TCompetitorInfo* ClassLeaderOf(int32_t classNr) {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (qsizetype place = 1; place < order.size(); ++place) {
    const int32_t slot = order.at(place).Slot;
    if (slot >= 0 && slot < ViewCompetitors->size() && ViewCompetitors->at(slot).ClassNr == classNr)
      return &ViewCompetitors->at(slot);
  }
  return nullptr;
}

QList<int> OrderedRows(const MemTable& table) {
  QList<int> rows;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) rows.append(table.RowOfRecord(recNo));
  return rows;
}

}  // namespace

QString LapMarkLetters(uint8_t marks) {
  QString letters;
  if (marks & kLapMarkPit) letters += u'P';
  if (marks & kLapMarkRed) letters += u'R';
  if (marks & kLapMarkYellow) letters += u'Y';
  if (marks & kLapMarkRolling) letters += u'A';
  if (marks & kLapMarkTow) letters += u'T';
  return letters;
}

// One calculation: the options, the formats of the view's session and the rows written so far.
class LapTimesPass {
 public:
  LapTimesPass(LapTimesCalculation& calc, GridCells& cells, const LapTimesOptions& options)
      : calc_(calc), cells_(cells), o_(options), slow_(LapTimesCalculation::SlowLapLimit()) {
    const QList<TSectionData>& sections = TrackData.SectionList;
    section_ = o_.SectionAnalysis && o_.SelectedSection >= 0 && o_.SelectedSection < sections.size();
    distance_ = section_ ? sections[o_.SelectedSection].Length : ViewSessionInfo.TrackLength;
    towRows_ = TrackData.Sections > 5 && (TrackData.Oval || o_.HighlightTow);
  }

  bool Run();

 private:
  // --- texts ---
  QString TimeText(double time, int precision) const {
    const double seconds = time / 1000.0 / ViewFactor();
    return ShowMinutes ? FormatSeconds(seconds, true, ViewSessionInfo.TimeDigits)
                       : FormatFixed(seconds, precision, ViewSessionInfo.TimeDigits);
  }
  QString SpeedText(double time, double miles) const {
    double speed = miles * 3600000.0 * ViewFactor() / time;
    if (ViewSessionInfo.Metric) speed *= kKilometresPerMile;
    return FormatFixed(speed, 7, 3);
  }
  // A lap cell's value: its speed, or its time cut to two decimals with "1/100th (s.nn)".
  QString LapText(int64_t time) const {
    if (o_.ShowAsSpeed) return SpeedText(double(time), distance_);
    QString text = TimeText(double(time), 8);
    if (o_.Hundredths && ViewSessionInfo.TimeDigits > 2)
      text = text.left(text.size() - ViewSessionInfo.TimeDigits + 2);
    return text;
  }
  // An average's time text; "1/100th (s.nn)" drops its last character.
  QString AverageText(double time) const {
    const QString text = TimeText(time, 7);
    return o_.Hundredths ? text.chopped(1) : text;
  }

  // A lap cell, its marks and the lap it shows, as the column being written will hold it: rows from
  // the first written again are gathered and written once at the end, so that a cell whose text stays
  // is not touched.
  struct PendingCell {
    QString Text;
    uint8_t Marks = 0;
    int32_t Lap = 0;
  };
  void WriteLap(int row, const QString& text, uint8_t marks, int32_t lap) {
    walk_.LastRow = std::max(walk_.LastRow, row);
    if (row >= pendingFrom_) {
      if (pending_.size() <= row - pendingFrom_) pending_.resize(row - pendingFrom_ + 1);
      pending_[row - pendingFrom_] = {text, marks, lap};
    } else {
      WriteColumnCell(row, {text, marks, lap});
    }
  }
  // A lap cell emptied by a short stint; it keeps the lap it shows.
  void EmptyLap(int row) {
    if (row >= pendingFrom_ && row - pendingFrom_ < pending_.size()) {
      PendingCell& cell = pending_[row - pendingFrom_];
      cell.Text.clear();
      cell.Marks = 0;
    } else if (row >= 0 && row < column_->LapOfRow.size()) {
      WriteColumnCell(row, {QString(), 0, column_->LapOfRow.at(row)});
    }
  }
  void WriteColumnCell(int row, const PendingCell& cell) {
    if (row < 0) return;
    GrowTo(row);
    cells_.SetCell(col_, row, cell.Text + LapMarkLetters(cell.Marks));
    if (column_->Marks.size() <= row) column_->Marks.resize(row + 1);
    if (column_->LapOfRow.size() <= row) column_->LapOfRow.resize(row + 1);
    column_->Marks[row] = cell.Marks;
    column_->LapOfRow[row] = cell.Lap;
  }
  // A cell outside the lap rows.
  void Write(int col, int row, const QString& text) {
    GrowTo(row);
    cells_.SetCell(col, row, text);
  }
  void GrowTo(int row) {
    if (cells_.RowCount() <= row) cells_.SetRowCount(row + 1);
  }

  void SetLayout();
  void WriteHeaderRows();
  // A lap of the car with the time and flag the grid shows for it (the selected section's in section
  // analysis); a time of 0 is none, whatever the session's time unit, and sorts last.
  struct LapEntry {
    const TLapTimes* Lap;
    int64_t Time;
    QString Flag;
    int64_t SortTime() const { return Time <= 0 ? std::numeric_limits<int64_t>::max() : Time; }
  };
  LapEntry EntryOf(const TCompetitorInfo& car, int32_t k) const;
  static int32_t LapsShown(const TCompetitorInfo& car) {
    return int32_t(std::min<qsizetype>(car.Laps, car.LapTimes.size() - 1));
  }

  // The car's column from lap `from` on: its cells, the walk's counts and its laps in time order.
  void WriteCar(const TCompetitorInfo& car, int col, LapTimesColumn& column, int32_t from);
  void WalkLap(const TCompetitorInfo& car, int32_t k);
  void WriteSortedLaps(const TCompetitorInfo& car);
  void FlushColumn(int oldLastRow);
  uint8_t MarksOf(const LapEntry& entry, const TCompetitorInfo& car, int lapNumber) const;
  bool TowFiltered(const TLapTimes& lap) const {
    return o_.TowFilter && lap.MinGapOnStraights < TowThreshold;
  }
  // The first lap of a column drawn before that must be walked again (past its last when none).
  int32_t FirstChangedLap(const LapTimesColumn& drawn, const LapTimesColumn& now, int32_t shown) const;
  // The car's best-laps average for the laps averaged now.
  const LapTimesTopTimes& TopTimes(const TCompetitorInfo& car, LapTimesColumn& column) const;
  void WriteAverages(const TCompetitorInfo& car, int col, LapTimesColumn& column);
  void UpdateLapsToAverage();
  int64_t ReferenceInterval() const;
  LapTimesSetting Setting() const;
  // The cars shown, in running order, each with its key and the laps written since the last pass.
  QList<LapTimesColumn> ListedColumns() const;
  // Moves the drawn columns and their cells into the order of `columns`; false when the cars differ.
  bool MoveToOrder(const QList<LapTimesColumn>& columns, QList<LapTimesColumn>& drawn);
  // Empties the cells for `columns` columns.
  void StartEmpty(int columns);
  // The ranking rows above the car row, every cell written once.
  bool WriteRankings(int columns);
  void WriteRowLabels(bool redraw);

  LapTimesCalculation& calc_;
  GridCells& cells_;
  const LapTimesOptions& o_;
  const int32_t slow_;
  bool section_ = false;
  double distance_ = 0;
  bool towRows_ = false;
  int64_t interval_ = 0;
  int lastRow_ = 0;
  // The column being written: its cells from pendingFrom_ on wait in pending_.
  LapTimesColumn* column_ = nullptr;
  int col_ = 0;
  LapTimesWalk walk_;
  int pendingFrom_ = 0;
  QList<PendingCell> pending_;
  // The averages' table row of each car number.
  QHash<QString, int> averageRows_;
};

void LapTimesPass::SetLayout() {
  calc_.CarRow = !o_.ShowAverages ? 1 : towRows_ ? 7 : 5;
  calc_.FirstDataRow = o_.ShowAverages ? calc_.CarRow + 3 : 2;
}

void LapTimesPass::WriteHeaderRows() {
  cells_.SetCell(0, 0, QStringLiteral("RANK"));
  for (int c = 1; c < cells_.ColCount(); ++c) cells_.SetCell(c, 0, QString::number(c));
  if (!o_.ShowAverages) return;
  const char* labels[] = {"Car #", "AVERAGE", "CAR #", "FASTTIME", "NON-TOW", "TOW DELTA"};
  for (int row = 1; row <= (towRows_ ? 6 : 4); ++row)
    cells_.SetCell(0, row, QString::fromLatin1(labels[row - 1]));
  cells_.SetCell(0, calc_.CarRow + 1, QStringLiteral("G Avg"));
  cells_.SetCell(0, calc_.CarRow + 2, QStringLiteral("Y Avg"));
}

uint8_t LapTimesPass::MarksOf(const LapEntry& entry, const TCompetitorInfo& car, int lapNumber) const {
  const TLapTimes& lap = *entry.Lap;
  uint8_t marks = 0;
  if (lap.LapStatus == QLatin1String("P")) marks |= kLapMarkPit;
  if (entry.Flag == QLatin1String("R")) marks |= kLapMarkRed;
  if (entry.Flag == QLatin1String("Y")) marks |= kLapMarkYellow;
  const int32_t ral = car.RollingAvgLap;
  if ((TrackData.Oval || o_.HighlightTow) && ral > 0 && lapNumber >= ral &&
      lapNumber <= ral + ViewSessionInfo.QLaps - 1)
    marks |= kLapMarkRolling;
  const int32_t straights = lap.MinGapOnStraights;
  if (o_.HighlightTow && lap.MinimumGap > 0 &&
      ((straights == 0 && lap.MinimumGap < TowThreshold) || (straights > 0 && straights < TowThreshold)))
    marks |= kLapMarkTow;
  return marks;
}

LapTimesPass::LapEntry LapTimesPass::EntryOf(const TCompetitorInfo& car, int32_t k) const {
  const TLapTimes& lap = car.LapTimes[k];
  LapEntry entry{&lap, lap.LapTime, lap.TrackStatus};
  if (section_) {
    // The selected section's time and flag in place of the lap's; a lap that does not reach the
    // section has no time there: an empty cell, in no count and no average.
    if (o_.SelectedSection < lap.Sections.size()) {
      const TSectionTimes& section = lap.Sections[o_.SelectedSection];
      entry.Time = std::max<int64_t>(section.SectionTime, 0);
      entry.Flag = section.TrackStatus;
    } else {
      entry.Time = 0;
      entry.Flag = QStringLiteral("U");
    }
  }
  return entry;
}

// The laps from `from` on are walked again from where the walk stood before `from` (from the start of
// its stint when short stints are emptied, as a stint's end empties its earlier laps), and the rows
// from the first those laps take to the last the column took before are written again.
void LapTimesPass::WriteCar(const TCompetitorInfo& car, int col, LapTimesColumn& column, int32_t from) {
  if (cells_.ColCount() <= col) cells_.SetColCount(col + 1);
  Write(col, calc_.CarRow, car.Number);
  column_ = &column;
  col_ = col;
  const int32_t shown = LapsShown(car);
  const int oldLastRow = column.LastRow;
  if (column.Walks.isEmpty() || o_.SortByLapTimes) {
    from = 1;
    column.Walks = {LapTimesWalk(), LapTimesWalk()};
  }
  from = std::clamp<int32_t>(from, 1, int32_t(column.Walks.size()) - 1);
  if (o_.ExcludeShortStint) from = column.Walks.at(from).StintStart;
  walk_ = column.Walks.at(from);
  column.Walks.resize(from);
  column.Top.Averaged = -1;
  const auto kept =
      std::remove_if(column.ByTime.begin(), column.ByTime.end(),
                     [from](const LapTimesRankedLap& lap) { return lap.Lap >= from || from == 1; });
  column.ByTime.erase(kept, column.ByTime.end());
  pendingFrom_ = std::max(walk_.LastRow + 1, calc_.FirstDataRow);
  pending_.clear();
  if (from == 1 && shown >= 0) WalkLap(car, 0);
  for (int32_t k = from; k <= shown; ++k) {
    column.Walks.append(walk_);
    WalkLap(car, k);
  }
  column.Walks.append(walk_);
  column.Shown = shown;
  if (o_.SortByLapTimes) WriteSortedLaps(car);
  FlushColumn(oldLastRow);
}

// Lap 0 only takes its place in the time order.
void LapTimesPass::WalkLap(const TCompetitorInfo& car, int32_t k) {
  const LapEntry entry = EntryOf(car, k);
  const TLapTimes& lap = *entry.Lap;
  const int64_t t = entry.Time;
  const LapTimesRankedLap ranked{entry.SortTime(), k,
                                 k >= 1 && ValidTime(t) && lap.LapStatus != QLatin1String("INVALIDATED")};
  QList<LapTimesRankedLap>& byTime = column_->ByTime;
  byTime.insert(std::upper_bound(byTime.begin(), byTime.end(), ranked) - byTime.begin(), ranked);
  if (k == 0 || TowFiltered(lap)) return;
  const bool timed = t > 0 && t < slow_;
  const bool pitLap = lap.LapStatus == QLatin1String("P");
  if (timed && !pitLap && entry.Flag != QLatin1String("Y") && entry.Flag != QLatin1String("R") &&
      walk_.PreviousFlag == u'G' && walk_.PreviousStatus == u'T') {
    ++walk_.GreenCount;
    walk_.GreenTotal += t;
  } else if (timed && entry.Flag == QLatin1String("Y") && walk_.PreviousFlag == u'Y') {
    ++walk_.YellowCount;
    walk_.YellowTotal += t;
  }
  walk_.PreviousFlag = FirstLetter(entry.Flag, walk_.PreviousFlag);
  walk_.PreviousStatus = FirstLetter(lap.LapStatus, walk_.PreviousStatus);
  if (o_.SortByLapTimes) return;
  const int row = o_.VsLaps ? calc_.FirstDataRow + k - 1
                            : calc_.FirstDataRow + int(Trunc(double(lap.ElapsedTime) / double(interval_)));
  if (!ValidTime(t)) {
    WriteLap(row, QString(), 0, k);
    return;
  }
  QString text = o_.ExcludeSlowLaps && slow_ > 0 && t >= slow_ ? QString() : LapText(t);
  ++walk_.StintCount;
  walk_.StintTotal += t;
  if (pitLap) {
    // The lap into the pit lane counts twice; a short stint is emptied, then averaged when asked.
    ++walk_.StintCount;
    walk_.StintTotal += t;
    if (o_.ExcludeShortStint && o_.MinStintLaps > 0 && walk_.StintCount < o_.MinStintLaps) {
      for (int offset = 1; offset <= walk_.StintCount - 2 && k - offset > 0; ++offset) EmptyLap(row - offset);
      text.clear();
    }
    if (o_.StintAverages && walk_.StintCount > 0 && walk_.StintTotal > 0)
      text = TimeText(double(walk_.StintTotal) / walk_.StintCount, 7);
    walk_.StintCount = 0;
    walk_.StintTotal = 0;
    walk_.StintStart = k + 1;
  }
  WriteLap(row, text, MarksOf(entry, car, k), k);
}

void LapTimesPass::WriteSortedLaps(const TCompetitorInfo& car) {
  const QList<LapTimesRankedLap>& byTime = column_->ByTime;
  for (int j = 0; j < byTime.size(); ++j) {
    const LapEntry entry = EntryOf(car, byTime[j].Lap);
    if (TowFiltered(*entry.Lap)) continue;
    const bool valid = ValidTime(entry.Time);
    WriteLap(calc_.FirstDataRow + j, valid ? LapText(entry.Time) : QString(),
             valid ? MarksOf(entry, car, byTime[j].Lap) : 0, byTime[j].Lap);
  }
}

// Writes the gathered rows and empties the rows the column took before and takes no more.
void LapTimesPass::FlushColumn(int oldLastRow) {
  const int lastRow = std::max(calc_.FirstDataRow, walk_.LastRow);
  const int end = std::max(lastRow, oldLastRow);
  GrowTo(lastRow);
  for (int row = pendingFrom_; row <= end; ++row) {
    const qsizetype at = row - pendingFrom_;
    WriteColumnCell(row, at < pending_.size() && row <= lastRow ? pending_.at(at) : PendingCell());
  }
  column_->LastRow = lastRow;
  column_->Marks.resize(lastRow + 1);
  column_->LapOfRow.resize(lastRow + 1);
}

int32_t LapTimesPass::FirstChangedLap(const LapTimesColumn& drawn, const LapTimesColumn& now,
                                      int32_t shown) const {
  qsizetype first = std::min<qsizetype>({now.FirstWritten, drawn.Shown + 1, shown + 1});
  const int32_t before = drawn.Key.RollingAvgLap, after = now.Key.RollingAvgLap;
  if (before != after && (TrackData.Oval || o_.HighlightTow)) {
    // The laps of the best rolling run are marked: the old run and the new one are written again.
    for (const int32_t run : {before, after}) {
      if (run > 0) first = std::min<qsizetype>(first, run);
    }
  }
  return int32_t(std::min<qsizetype>(first, std::numeric_limits<int32_t>::max()));
}

void LapTimesPass::UpdateLapsToAverage() {
  const double fraction = calc_.AveragedLapsFraction;
  int32_t& averaged = calc_.AveragedLaps;
  if (fraction <= 0) {
    calc_.LapsToAverageCaption = QStringLiteral("# Laps To Average (%1Laps)").arg(averaged);
    return;
  }
  const TCompetitorInfo* leader = nullptr;
  if (!TeamCar.Number.isEmpty() && TeamCar.ClassNr >= 0 && TeamCar.ClassNr < ClassLeaders.size())
    leader = ClassLeaderOf(TeamCar.ClassNr);
  averaged = leader != nullptr ? RoundToInt(fraction * leader->Laps)
                               : RoundToInt(fraction * ViewSessionInfo.LeaderLap - 1);
  if (averaged < 0) averaged = 9999;
  const QString percent = fraction == 1.0 ? QStringLiteral("100") : QString::number(Round(fraction * 100));
  calc_.LapsToAverageCaption = QStringLiteral("# Laps To Average (%1Laps, %2%)").arg(averaged).arg(percent);
}

// The car's best laps: countable and (outside section analysis) not faster than its best. The slowest
// place of the time order is never one of them.
const LapTimesTopTimes& LapTimesPass::TopTimes(const TCompetitorInfo& car, LapTimesColumn& column) const {
  LapTimesTopTimes& top = column.Top;
  if (top.Averaged == calc_.AveragedLaps) return top;
  top = {calc_.AveragedLaps, 0, 0, 0};
  for (qsizetype i = 0; i + 1 < column.ByTime.size() && top.Count < calc_.AveragedLaps; ++i) {
    const LapTimesRankedLap& lap = column.ByTime.at(i);
    if (!lap.Countable || (!section_ && lap.SortTime < car.FastTime)) continue;
    if (top.Count == 0) top.Fastest = lap.SortTime;
    ++top.Count;
    top.Sum += lap.SortTime;
  }
  return top;
}

void LapTimesPass::WriteAverages(const TCompetitorInfo& car, int col, LapTimesColumn& column) {
  const LapTimesTopTimes& top = TopTimes(car, column);
  const LapTimesWalk& sums = column.Sums();
  MemTable& t = *calc_.table_;
  int row = averageRows_.value(car.Number, -1);
  if (row < 0) {
    row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
    averageRows_.insert(car.Number, row);
  }
  t.SetValue(row, kNr, car.Number);
  t.SetValue(row, kTotalTime, qint64(sums.GreenTotal));
  t.SetValue(row, kValidLaps, sums.GreenCount);
  t.SetValue(row, kYellowTime, qint64(sums.YellowTotal));
  t.SetValue(row, kYellowLaps, sums.YellowCount);
  t.SetValue(row, kName, (car.FirstName + u' ' + car.LastName).trimmed());
  // A section analysis without a counted time gives the car no best.
  t.SetValue(row, kBestTime, qint64(section_ ? top.Fastest : car.FastTime));
  t.SetValue(row, kNonTow, car.NTFTime);
  if (sums.YellowCount == 0) {
    Write(col, calc_.CarRow + 2, QString());
  } else {
    const double average = double(sums.YellowTotal) / sums.YellowCount;
    Write(col, calc_.CarRow + 2, o_.ShowAsSpeed ? SpeedText(average, distance_) : AverageText(average));
  }
  if (calc_.AveragedLaps > 0 && top.Count > 0)
    t.SetValue(row, kAverageTopTimes, qint64(Round(double(top.Sum) / top.Count)));
  if (sums.GreenCount == 0) {
    Write(col, calc_.CarRow + 1, QString());
    t.SetValue(row, kAverageTime, 0);
  } else {
    const double average = double(sums.GreenTotal) / sums.GreenCount;
    t.SetValue(row, kAverageTime, qint64(Round(average)));
    Write(col, calc_.CarRow + 1, o_.ShowAsSpeed ? SpeedText(average, distance_) : AverageText(average));
  }
}

bool LapTimesPass::WriteRankings(int columns) {
  MemTable& t = *calc_.table_;
  const double distance = section_ && distance_ > 0 ? distance_ : ViewSessionInfo.TrackLength;
  // Rows 1 .. CarRow - 1 of each column; a cell no ranking fills is emptied.
  QList<QString> texts(qsizetype(calc_.CarRow - 1) * columns);
  const auto put = [&texts, columns](int col, int row, const QString& text) {
    texts[qsizetype(row - 1) * columns + col - 1] = text;
  };
  const auto over = [&t](int field) {
    t.SetFilter([field](const MemTable& table, int row) {
      const QVariant& v = table.Value(row, field);
      return !v.isNull() && v.toLongLong() > 0;
    });
  };
  t.SetIndexName(QStringLiteral("BestTime"));
  over(kBestTime);
  QList<int> rows = OrderedRows(t);
  for (int n = 0; n < rows.size(); ++n) {
    const int col = n + 1;
    const int64_t best = t.Value(rows[n], kBestTime).toLongLong();
    put(col, 3, t.Value(rows[n], kNr).toString());
    put(col, 4, o_.ShowAsSpeed ? SpeedText(double(best), distance) : AverageText(double(best)));
    const int64_t nonTow = t.Value(rows[n], kNonTow).toLongLong();
    if (!towRows_ || nonTow <= 0) continue;
    if (o_.ShowAsSpeed) {
      put(col, 5, SpeedText(double(nonTow), distance));
      double gap = (1.0 / double(best) - 1.0 / double(nonTow)) * distance * 3600000.0 * ViewFactor();
      if (ViewSessionInfo.Metric) gap *= kKilometresPerMile;
      put(col, 6, FormatFixed(gap, 7, 3));
    } else if (o_.Hundredths) {
      put(col, 5, FormatFixed(double(nonTow) / 1000.0 / ViewFactor(), 7, ReportDigits));
      put(col, 6, FormatFixed(double(best - nonTow) / 1000.0 / ViewFactor(), 7, ReportDigits));
    } else {
      put(col, 5, TimeText(double(nonTow), 7));
      put(col, 6, TimeText(double(best - nonTow), 7));
    }
  }
  const bool topTimes = calc_.AveragedLaps >= 1;
  const int field = topTimes ? kAverageTopTimes : kAverageTime;
  t.SetIndexName(topTimes ? QStringLiteral("AverageTopTimes") : QStringLiteral("AverageTime"));
  over(field);
  rows = OrderedRows(t);
  const int64_t reference = rows.isEmpty() ? 0 : t.Value(rows.first(), field).toLongLong();
  for (int n = 0; n < rows.size(); ++n) {
    const int col = n + 1;
    const int64_t a = t.Value(rows[n], field).toLongLong();
    QString number = t.Value(rows[n], kNr).toString();
    if (topTimes && n > 0)
      number += QStringLiteral(" (") + FormatFixed(double(a - reference) / double(a) * 100, 6, 2) + u')';
    put(col, 1, number);
    if (o_.ShowAsSpeed) {
      put(col, 2, SpeedText(double(a), distance));
    } else if (topTimes && o_.Hundredths) {
      put(col, 2, FormatFixed(double(a) / 1000.0 / ViewFactor(), 7, 2));
    } else {
      put(col, 2, AverageText(double(a)));
    }
  }
  t.ClearFilter();
  for (int row = 1; row < calc_.CarRow; ++row) {
    for (int col = 1; col <= columns; ++col)
      Write(col, row, texts.at(qsizetype(row - 1) * columns + col - 1));
  }
  return !rows.isEmpty();
}

// Only rows the last labelling did not reach get a label, unless everything is drawn anew.
void LapTimesPass::WriteRowLabels(bool redraw) {
  for (int row = redraw ? calc_.FirstDataRow : std::max(calc_.FirstDataRow, calc_.labelledRows_);
       row < cells_.RowCount(); ++row) {
    if (o_.SortByLapTimes || o_.VsLaps) {
      cells_.SetCell(0, row, QString::number(row - calc_.FirstDataRow + 1));
      continue;
    }
    double end = double(row - calc_.FirstDataRow + 1) * double(interval_);
    if (o_.TimeOfDay) end += ViewSessionInfo.StartTime;
    cells_.SetCell(
        0, row,
        FormatSeconds(double(Round(end / 1000.0 / ViewFactor())), false, 3).remove(QLatin1String(".000")));
  }
  calc_.labelledRows_ = cells_.RowCount();
}

int64_t LapTimesPass::ReferenceInterval() const {
  int64_t interval = SessionBestLap.LapTime;
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  if (interval <= 0) {
    const int32_t slot = order.size() > 1 ? order[1].Slot : -1;
    if (slot >= 0 && slot < ViewCompetitors->size()) interval = ViewCompetitors->at(slot).FastLapData.LapTime;
  }
  return interval > 0 ? interval : 60000LL * ViewFactor();
}

LapTimesSetting LapTimesPass::Setting() const {
  return {o_,
          ViewCompetitors,
          slow_,
          interval_,
          distance_,
          section_,
          towRows_,
          TrackData.Oval,
          ViewSessionInfo.Metric,
          ShowMinutes,
          ViewSessionInfo.TimeDigits,
          ViewFactor(),
          LiveFactor(),
          ViewSessionInfo.QLaps,
          TowThreshold,
          ViewSessionInfo.StartTime};
}

QList<LapTimesColumn> LapTimesPass::ListedColumns() const {
  QList<LapTimesColumn> columns;
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (qsizetype i = 1; i < order.size(); ++i) {
    const int32_t slot = order[i].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    if (!ListedInAnalyses(car, o_.ShowAll)) continue;
    LapTimesColumn column;
    column.Slot = slot;
    column.Number = car.Number;
    column.Key = {car.Laps, car.RollingAvgLap, car.FastTime, car.NTFTime, car.FirstName, car.LastName};
    column.FirstWritten = car.LapTimes.TakeFirstWritten(TLapReader::LapTimesWindow);
    columns.append(std::move(column));
  }
  return columns;
}

bool LapTimesPass::MoveToOrder(const QList<LapTimesColumn>& columns, QList<LapTimesColumn>& drawn) {
  if (columns.size() != drawn.size()) return false;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    qsizetype at = i;
    while (at < drawn.size() && drawn.at(at).Slot != columns.at(i).Slot) ++at;
    if (at == drawn.size() || drawn.at(at).Number != columns.at(i).Number) return false;
    if (at == i) continue;
    cells_.MoveColumn(int(at) + 1, int(i) + 1);
    drawn.move(at, i);
  }
  return true;
}

void LapTimesPass::StartEmpty(int columns) {
  cells_.SetRowCount(0);
  cells_.SetColCount(std::max(columns + 1, 2));
  cells_.SetRowCount(calc_.FirstDataRow + 1);
}

// A column is written again from the first of its car's laps that changed; everything is drawn again
// when the setting, the cells or the cars changed. The averages and rankings are written every time:
// the number of laps they average follows the leader.
bool LapTimesPass::Run() {
  SetLayout();
  interval_ = ReferenceInterval();
  if (o_.ShowAverages) UpdateLapsToAverage();
  QList<LapTimesColumn> columns = ListedColumns();
  const LapTimesSetting setting = Setting();
  // Taken out: a calculation that stops part-way leaves nothing to build on.
  QList<LapTimesColumn> drawn = std::exchange(calc_.drawn_, {});
  const bool redraw =
      calc_.drawnInto_ != &cells_ || !(calc_.drawnWith_ == setting) || !MoveToOrder(columns, drawn);
  // The averages' table holds the cars shown now, written again from their sums every time.
  calc_.table_->EmptyTable();
  calc_.table_->ClearFilter();
  if (redraw) StartEmpty(int(columns.size()));
  WriteHeaderRows();
  cells_.SetCell(0, calc_.CarRow, o_.VsLaps ? QStringLiteral("Lap/Car") : QStringLiteral("Time/Car"));
  lastRow_ = calc_.FirstDataRow;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    LapTimesColumn& column = columns[i];
    const int col = int(i) + 1;
    const TCompetitorInfo& car = ViewCompetitors->at(column.Slot);
    const int32_t shown = LapsShown(car);
    int32_t from = 1;
    if (!redraw) {
      LapTimesColumn& before = drawn[i];
      from = FirstChangedLap(before, column, shown);
      column.Shown = before.Shown;
      column.LastRow = before.LastRow;
      column.Walks = std::move(before.Walks);
      column.ByTime = std::move(before.ByTime);
      column.Marks = std::move(before.Marks);
      column.LapOfRow = std::move(before.LapOfRow);
      if (column.Key.FastTime == before.Key.FastTime) column.Top = before.Top;
    }
    if (redraw || from <= std::max(shown, column.Shown)) WriteCar(car, col, column, from);
    lastRow_ = std::max(lastRow_, column.LastRow);
    if (o_.ShowAverages) WriteAverages(car, col, column);
  }
  const int col = int(columns.size());
  cells_.SetColCount(col + 1);
  cells_.SetRowCount(lastRow_ + 1);
  if (col == 0 && ViewRunningOrder->size() > 1 && !o_.ShowAll) return false;
  WriteHeaderRows();
  if (o_.ShowAverages) {
    const bool ranked = WriteRankings(col);
    if (!ranked && !o_.ShowAll) return false;
    cells_.SetRowCount(std::max(lastRow_ + 1, calc_.CarRow + 2));
    cells_.SetCell(0, calc_.CarRow + 1, QStringLiteral("G Avg"));
    cells_.SetCell(0, calc_.CarRow + 2, QStringLiteral("Y Avg"));
    cells_.SetCell(0, calc_.CarRow, o_.VsLaps ? QStringLiteral("Lap/Car") : QStringLiteral("Time/Car"));
  }
  WriteRowLabels(redraw);
  calc_.drawn_ = std::move(columns);
  calc_.drawnInto_ = &cells_;
  calc_.drawnWith_ = setting;
  return true;
}

LapTimesCalculation::LapTimesCalculation()
    : table_(std::make_unique<MemTable>(QString::number(QCoreApplication::applicationPid()) +
                                        QStringLiteral("AverageTimes"))) {
  MemTable& t = *table_;
  t.AddField(QStringLiteral("IDX"), MemFieldType::kInteger);
  t.AddField(QStringLiteral("Nr"), MemFieldType::kString);
  t.AddField(QStringLiteral("Name"), MemFieldType::kString);
  for (const char* name : {"BestTime", "NonTow", "AverageTime", "TotalTime", "YellowTime", "ValidLaps",
                           "YellowLaps", "AverageTopTimes"})
    t.AddField(QString::fromLatin1(name), MemFieldType::kLargeint);
  for (const char* name : {"AverageTime", "BestTime", "AverageTopTimes"})
    t.AddIndex(QString::fromLatin1(name), {{QString::fromLatin1(name)}});
}

LapTimesCalculation::~LapTimesCalculation() = default;

QString LapTimesCalculation::Value(const GridCells& cells, int col, int row) const {
  const QString& text = cells.Cell(col, row);
  return text.left(text.size() - std::popcount(unsigned(Marks(col, row))));
}

int32_t LapTimesCalculation::SlowLapLimit() {
  const int64_t best = SessionBestLap.LapTime;
  if (ValidTime(best) && MaxLapTime < best) return RoundToInt(kSlowLapFactor * double(best));
  return MaxLapTime;
}

bool LapTimesCalculation::Calculate(GridCells& cells, const LapTimesOptions& options) {
  return LapTimesPass(*this, cells, options).Run();
}

void LapTimesCalculation::SetLapsToAverage(const QString& answer) {
  if (answer.contains(u'%')) {
    QString percent = answer;
    percent.remove(percent.indexOf(u'%'), 1);
    if (const std::optional<double> value = TryStrToFloatLocale(percent.trimmed()))
      AveragedLapsFraction = *value / 100;
    return;
  }
  AveragedLapsFraction = 0;
  if (const std::optional<int32_t> count = TryStrToInt(answer.trimmed())) AveragedLaps = *count;
}

QString LapTimesCalculation::LapsToAverageProposal() const {
  if (AveragedLapsFraction > 0) return QString::number(Round(AveragedLapsFraction * 100)) + u'%';
  return QString::number(AveragedLaps);
}

}  // namespace tarvik
