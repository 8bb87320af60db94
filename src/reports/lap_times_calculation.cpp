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

  // A lap cell: its text and marks, and the lap it shows.
  void WriteLap(int col, int row, const QString& text, uint8_t marks, int32_t lap) {
    Write(col, row, text, marks);
    calc_.laps_.insert(LapTimesCalculation::Key(col, row), lap);
  }
  void Write(int col, int row, const QString& text, uint8_t marks = 0) {
    GrowTo(row);
    cells_.SetCell(col, row, text + LapMarkLetters(marks));
    if (marks != 0) {
      calc_.marks_.insert(LapTimesCalculation::Key(col, row), marks);
    } else {
      calc_.marks_.remove(LapTimesCalculation::Key(col, row));
    }
  }
  // Rows are added in steps that double the grid (each step moves every cell); Run cuts the grid to
  // the rows written at the end.
  void GrowTo(int row) {
    if (cells_.RowCount() <= row) cells_.SetRowCount(std::max(row + 1, cells_.RowCount() * 2));
    lastRow_ = std::max(lastRow_, row);
    columnLastRow_ = std::max(columnLastRow_, row);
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

  // The car's column: its number, its laps, and the sums behind its averages.
  void WriteCar(const TCompetitorInfo& car, int col, LapTimesColumn& column);
  QList<LapEntry> LapEntries(const TCompetitorInfo& car) const;
  uint8_t MarksOf(const LapEntry& entry, const TCompetitorInfo& car, int lapNumber) const;
  bool TowFiltered(const TLapTimes& lap) const {
    return o_.TowFilter && lap.MinGapOnStraights < TowThreshold;
  }
  // The times the car's top-times average takes from, fastest first.
  QList<int64_t> TopTimes(const TCompetitorInfo& car, const QList<LapEntry>& laps,
                          const QList<int>& sorted) const;
  void WriteAverages(const TCompetitorInfo& car, int col, const LapTimesCarSums& sums);
  void UpdateLapsToAverage();
  int64_t ReferenceInterval() const;
  LapTimesSetting Setting() const;
  // The cars shown, in running order, each with its key.
  QList<LapTimesColumn> ListedColumns() const;
  // Empties the cells and the marks for `columns` columns.
  void StartEmpty(int columns);
  // Empties a column drawn before, down to its last row.
  void ClearColumn(int col, int lastRow);
  // Empties the ranking rows above the car row.
  void ClearRankings(int columns);
  bool WriteRankings();
  void WriteRowLabels();

  LapTimesCalculation& calc_;
  GridCells& cells_;
  const LapTimesOptions& o_;
  const int32_t slow_;
  bool section_ = false;
  double distance_ = 0;
  bool towRows_ = false;
  int64_t interval_ = 0;
  int lastRow_ = 0;
  int columnLastRow_ = 0;  // the last row the column being written took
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

void LapTimesPass::WriteCar(const TCompetitorInfo& car, int col, LapTimesColumn& column) {
  if (cells_.ColCount() <= col) cells_.SetColCount(col + 1);
  columnLastRow_ = calc_.FirstDataRow;
  Write(col, calc_.CarRow, car.Number);
  const QList<LapEntry> laps = LapEntries(car);
  // The laps by time, the fastest first (a lap without a time counts as 3599999 and goes last).
  QList<int> sorted(laps.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&laps](int a, int b) { return laps[a].SortTime() < laps[b].SortTime(); });
  LapTimesCarSums& sums = column.Sums;
  sums = {};
  int stintCount = 0;
  int64_t stintTotal = 0;
  QChar previousFlag = u'U';
  QChar previousStatus = u'U';
  for (int k = 1; k < laps.size(); ++k) {
    const LapEntry& entry = laps[k];
    const TLapTimes& lap = *entry.Lap;
    if (TowFiltered(lap)) continue;
    const int64_t t = entry.Time;
    const bool timed = t > 0 && t < slow_;
    const bool pitLap = lap.LapStatus == QLatin1String("P");
    if (timed && !pitLap && entry.Flag != QLatin1String("Y") && entry.Flag != QLatin1String("R") &&
        previousFlag == u'G' && previousStatus == u'T') {
      ++sums.GreenCount;
      sums.GreenTotal += t;
    } else if (timed && entry.Flag == QLatin1String("Y") && previousFlag == u'Y') {
      ++sums.YellowCount;
      sums.YellowTotal += t;
    }
    previousFlag = FirstLetter(entry.Flag, previousFlag);
    previousStatus = FirstLetter(lap.LapStatus, previousStatus);
    if (o_.SortByLapTimes) continue;
    const int row = o_.VsLaps ? calc_.FirstDataRow + k - 1
                              : calc_.FirstDataRow + int(Trunc(double(lap.ElapsedTime) / double(interval_)));
    if (!ValidTime(t)) {
      WriteLap(col, row, QString(), 0, k);
      continue;
    }
    QString text = o_.ExcludeSlowLaps && slow_ > 0 && t >= slow_ ? QString() : LapText(t);
    ++stintCount;
    stintTotal += t;
    if (pitLap) {
      // The lap into the pit lane counts twice; a short stint is emptied, then averaged when asked.
      ++stintCount;
      stintTotal += t;
      if (o_.ExcludeShortStint && o_.MinStintLaps > 0 && stintCount < o_.MinStintLaps) {
        for (int offset = 1; offset <= stintCount - 2 && k - offset > 0; ++offset)
          Write(col, row - offset, QString());
        text.clear();
      }
      if (o_.StintAverages && stintCount > 0 && stintTotal > 0)
        text = TimeText(double(stintTotal) / stintCount, 7);
      stintCount = 0;
      stintTotal = 0;
    }
    WriteLap(col, row, text, MarksOf(entry, car, k), k);
  }
  if (o_.SortByLapTimes) {
    for (int j = 0; j < sorted.size(); ++j) {
      const LapEntry& entry = laps[sorted[j]];
      if (TowFiltered(*entry.Lap)) continue;
      const int row = calc_.FirstDataRow + j;
      WriteLap(col, row, ValidTime(entry.Time) ? LapText(entry.Time) : QString(),
               ValidTime(entry.Time) ? MarksOf(entry, car, sorted[j]) : 0, sorted[j]);
    }
  }
  if (o_.ShowAverages) sums.TopTimes = TopTimes(car, laps, sorted);
  column.LastRow = columnLastRow_;
}

QList<LapTimesPass::LapEntry> LapTimesPass::LapEntries(const TCompetitorInfo& car) const {
  const qsizetype n = std::min<qsizetype>(car.Laps + 1, car.LapTimes.size());
  QList<LapEntry> laps;
  laps.reserve(n);
  for (qsizetype k = 0; k < n; ++k) {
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
    laps.append(entry);
  }
  return laps;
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

// The car's best laps: valid, not struck, and (outside section analysis) not faster than its best. The
// slowest place of the sort is never one of them.
QList<int64_t> LapTimesPass::TopTimes(const TCompetitorInfo& car, const QList<LapEntry>& laps,
                                      const QList<int>& sorted) const {
  QList<int64_t> times;
  for (int i = 0; i + 1 < sorted.size(); ++i) {
    const int k = sorted[i];
    const int64_t time = laps[k].Time;
    if (k < 1 || time < 1 || time >= kNoTime * LiveFactor()) continue;
    if (!section_ && time < car.FastTime) continue;
    if (laps[k].Lap->LapStatus == QLatin1String("INVALIDATED")) continue;
    times.append(time);
  }
  return times;
}

void LapTimesPass::WriteAverages(const TCompetitorInfo& car, int col, const LapTimesCarSums& sums) {
  const int count = int(std::clamp<qsizetype>(calc_.AveragedLaps, 0, sums.TopTimes.size()));
  const int64_t sum = std::accumulate(sums.TopTimes.cbegin(), sums.TopTimes.cbegin() + count, int64_t(0));
  const int64_t smallest = count > 0 ? sums.TopTimes.first() : 0;
  MemTable& t = *calc_.table_;
  int row = -1;
  for (int r = 0; r < t.RowCount() && row < 0; ++r) {
    if (t.Value(r, kNr).toString() == car.Number) row = r;
  }
  if (row < 0) {
    row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
  }
  t.SetValue(row, kNr, car.Number);
  t.SetValue(row, kTotalTime, qint64(sums.GreenTotal));
  t.SetValue(row, kValidLaps, sums.GreenCount);
  t.SetValue(row, kYellowTime, qint64(sums.YellowTotal));
  t.SetValue(row, kYellowLaps, sums.YellowCount);
  t.SetValue(row, kName, (car.FirstName + u' ' + car.LastName).trimmed());
  // A section analysis without a counted time gives the car no best.
  t.SetValue(row, kBestTime, qint64(section_ ? (count > 0 ? smallest : 0) : car.FastTime));
  t.SetValue(row, kNonTow, car.NTFTime);
  if (sums.YellowCount == 0) {
    Write(col, calc_.CarRow + 2, QString());
  } else {
    const double average = double(sums.YellowTotal) / sums.YellowCount;
    Write(col, calc_.CarRow + 2, o_.ShowAsSpeed ? SpeedText(average, distance_) : AverageText(average));
  }
  if (calc_.AveragedLaps > 0 && count > 0)
    t.SetValue(row, kAverageTopTimes, qint64(Round(double(sum) / count)));
  if (sums.GreenCount == 0) {
    Write(col, calc_.CarRow + 1, QString());
    t.SetValue(row, kAverageTime, 0);
  } else {
    const double average = double(sums.GreenTotal) / sums.GreenCount;
    t.SetValue(row, kAverageTime, qint64(Round(average)));
    Write(col, calc_.CarRow + 1, o_.ShowAsSpeed ? SpeedText(average, distance_) : AverageText(average));
  }
}

bool LapTimesPass::WriteRankings() {
  MemTable& t = *calc_.table_;
  const double distance = section_ && distance_ > 0 ? distance_ : ViewSessionInfo.TrackLength;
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
    if (cells_.ColCount() <= col) cells_.SetColCount(col + 1);
    const int64_t best = t.Value(rows[n], kBestTime).toLongLong();
    Write(col, 3, t.Value(rows[n], kNr).toString());
    Write(col, 4, o_.ShowAsSpeed ? SpeedText(double(best), distance) : AverageText(double(best)));
    const int64_t nonTow = t.Value(rows[n], kNonTow).toLongLong();
    if (!towRows_ || nonTow <= 0) continue;
    if (o_.ShowAsSpeed) {
      Write(col, 5, SpeedText(double(nonTow), distance));
      double gap = (1.0 / double(best) - 1.0 / double(nonTow)) * distance * 3600000.0 * ViewFactor();
      if (ViewSessionInfo.Metric) gap *= kKilometresPerMile;
      Write(col, 6, FormatFixed(gap, 7, 3));
    } else if (o_.Hundredths) {
      Write(col, 5, FormatFixed(double(nonTow) / 1000.0 / ViewFactor(), 7, ReportDigits));
      Write(col, 6, FormatFixed(double(best - nonTow) / 1000.0 / ViewFactor(), 7, ReportDigits));
    } else {
      Write(col, 5, TimeText(double(nonTow), 7));
      Write(col, 6, TimeText(double(best - nonTow), 7));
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
    if (cells_.ColCount() <= col) cells_.SetColCount(col + 1);
    const int64_t a = t.Value(rows[n], field).toLongLong();
    QString number = t.Value(rows[n], kNr).toString();
    if (topTimes && n > 0)
      number += QStringLiteral(" (") + FormatFixed(double(a - reference) / double(a) * 100, 6, 2) + u')';
    Write(col, 1, number);
    if (o_.ShowAsSpeed) {
      Write(col, 2, SpeedText(double(a), distance));
    } else if (topTimes && o_.Hundredths) {
      Write(col, 2, FormatFixed(double(a) / 1000.0 / ViewFactor(), 7, 2));
    } else {
      Write(col, 2, AverageText(double(a)));
    }
  }
  t.ClearFilter();
  return !rows.isEmpty();
}

void LapTimesPass::WriteRowLabels() {
  for (int row = calc_.FirstDataRow; row < cells_.RowCount(); ++row) {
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
          TowThreshold};
}

QList<LapTimesColumn> LapTimesPass::ListedColumns() const {
  QList<LapTimesColumn> columns;
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (qsizetype i = 1; i < order.size(); ++i) {
    const int32_t slot = order[i].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    if (!ListedInAnalyses(car, o_.ShowAll)) continue;
    const LapTimesCarKey key{car.LapTimes.List(), car.Laps,    car.RollingAvgLap, car.FastTime,
                             car.NTFTime,         car.FirstName, car.LastName};
    columns.append({slot, car.Number, key, 0, {}});
  }
  return columns;
}

void LapTimesPass::StartEmpty(int columns) {
  calc_.marks_.clear();
  calc_.laps_.clear();
  cells_.SetRowCount(0);
  cells_.SetColCount(std::max(columns + 1, 2));
  cells_.SetRowCount(calc_.FirstDataRow + 1);
}

void LapTimesPass::ClearColumn(int col, int lastRow) {
  for (int row = calc_.CarRow; row <= lastRow && row < cells_.RowCount(); ++row) Write(col, row, QString());
  for (int row = calc_.CarRow; row <= lastRow; ++row) calc_.laps_.remove(LapTimesCalculation::Key(col, row));
}

void LapTimesPass::ClearRankings(int columns) {
  for (int row = 1; row < calc_.CarRow; ++row) {
    for (int col = 1; col <= columns; ++col) Write(col, row, QString());
  }
}

// A column is drawn again only when its car's key changed; everything is drawn again when the setting,
// the cells or the cars and their order changed. The averages and rankings are written every time:
// the number of laps they average follows the leader.
bool LapTimesPass::Run() {
  SetLayout();
  interval_ = ReferenceInterval();
  if (o_.ShowAverages) UpdateLapsToAverage();
  QList<LapTimesColumn> columns = ListedColumns();
  const LapTimesSetting setting = Setting();
  // Taken out: a calculation that stops part-way leaves nothing to build on.
  const QList<LapTimesColumn> drawn = std::exchange(calc_.drawn_, {});
  const bool sameCars = std::equal(columns.cbegin(), columns.cend(), drawn.cbegin(), drawn.cend(),
                                   [](const LapTimesColumn& a, const LapTimesColumn& b) {
                                     return a.Slot == b.Slot && a.Number == b.Number;
                                   });
  const bool redraw = calc_.drawnInto_ != &cells_ || !(calc_.drawnWith_ == setting) || !sameCars;
  // The averages' table holds the cars shown now, written again from their sums every time.
  calc_.table_->EmptyTable();
  calc_.table_->ClearFilter();
  if (redraw) {
    StartEmpty(int(columns.size()));
  } else {
    ClearRankings(int(columns.size()));
  }
  WriteHeaderRows();
  cells_.SetCell(0, calc_.CarRow, o_.VsLaps ? QStringLiteral("Lap/Car") : QStringLiteral("Time/Car"));
  lastRow_ = calc_.FirstDataRow;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    LapTimesColumn& column = columns[i];
    const int col = int(i) + 1;
    const TCompetitorInfo& car = ViewCompetitors->at(column.Slot);
    if (!redraw && drawn.at(i).Key == column.Key) {
      column.LastRow = drawn.at(i).LastRow;
      column.Sums = drawn.at(i).Sums;
    } else {
      if (!redraw) ClearColumn(col, drawn.at(i).LastRow);
      WriteCar(car, col, column);
    }
    lastRow_ = std::max(lastRow_, column.LastRow);
    if (o_.ShowAverages) WriteAverages(car, col, column.Sums);
  }
  const int col = int(columns.size());
  cells_.SetColCount(col + 1);
  cells_.SetRowCount(lastRow_ + 1);
  if (col == 0 && ViewRunningOrder->size() > 1 && !o_.ShowAll) return false;
  WriteHeaderRows();
  if (o_.ShowAverages) {
    const bool ranked = WriteRankings();
    if (!ranked && !o_.ShowAll) return false;
    cells_.SetRowCount(std::max(lastRow_ + 1, calc_.CarRow + 2));
    cells_.SetCell(0, calc_.CarRow + 1, QStringLiteral("G Avg"));
    cells_.SetCell(0, calc_.CarRow + 2, QStringLiteral("Y Avg"));
    cells_.SetCell(0, calc_.CarRow, o_.VsLaps ? QStringLiteral("Lap/Car") : QStringLiteral("Time/Car"));
  }
  WriteRowLabels();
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
