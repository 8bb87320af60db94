/*
 * Decides which car goes in which row of the results grid, and works out the pit banner, the feed
 * alarm and the gain highlights. FillResultsRows picks a fill by sort mode, and the fill sends its
 * cars through RowFiller to UpdateResultLine. The three modes that number rows consecutively count
 * them in LastRow, which Finish then uses to trim the grid. The shared order lists are read from
 * index 1 and hold slots into ViewCompetitors, which must be set before a fill, and ValidEntry has
 * to pass before ViewCar is used.
 */
#include "grids/results_scoreboard.h"

#include <QSet>
#include <algorithm>

#include "model/class_ranks.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

constexpr int kMinimumRows = 5;

bool ValidEntry(const TArrayOfScoreboard& order, qsizetype index) {
  const int32_t slot = order[index].Slot;
  return slot >= 0 && slot < ViewCompetitors->size();
}

TCompetitorInfo& ViewCar(const TArrayOfScoreboard& order, qsizetype index) {
  return (*ViewCompetitors)[order[index].Slot];
}

bool IsActive(const TCompetitorInfo& car) { return car.Status == QStringLiteral("Active"); }

bool ClassShown(const TCompetitorInfo& car, const ScoreboardOptions& options) {
  // The class filter works only with two or more entries in ClassLeaders; with fewer, even an
  // unchecked class is shown.
  if (ClassLeaders.size() < 2) return true;
  const auto check = options.ClassChecks.constFind(car.Class);
  return check == options.ClassChecks.cend() || *check;
}

// A car kept without its entry details (seen crossing before its entry) gets no row.
bool IsListed(const TCompetitorInfo& car, const ScoreboardOptions& options) {
  return !IsIncompleteEntry(car) && ClassShown(car, options);
}

// Keeps references, not copies, so it must not outlive the grid, options and caption sink it was
// given.
class RowFiller {
 public:
  RowFiller(GridCells& grid, const ResultsOptions& results, const CaptionSink& setCaption)
      : grid_(grid), results_(results), set_caption_(setCaption) {}

  void Write(const TCompetitorInfo& car, int row) {
    UpdateResultLine(grid_, car, row, results_, set_caption_);
  }
  void Clear(int row) { ClearGridRow(row, grid_); }

  // Row count r + 1 (at least the header and four car rows), every row below r emptied.
  void Finish(int lastRow) {
    // With lastRow 2 the count is max(3, 5) = 5 and rows 3 and 4 are emptied; with lastRow 10 it
    // is 11 and the loop has nothing to do.
    grid_.SetRowCount(std::max(lastRow + 1, kMinimumRows));
    for (int row = lastRow + 1; row < grid_.RowCount(); ++row) grid_.ClearRow(row);
  }

 private:
  GridCells& grid_;
  const ResultsOptions& results_;
  const CaptionSink& set_caption_;
};

ScoreboardFill FillByQualifyingLap(RowFiller& rows, const ScoreboardOptions& options) {
  if (options.QRankLap < 0) return {.SortModeOff = true};
  for (const TCompetitorInfo& car : *ViewCompetitors) {
    if (IsIncompleteEntry(car)) continue;
    // QRankLap counts from 0, and a car with too few laps or no rank on that lap is passed over.
    if (options.QRankLap < car.QLapTimes.size() && car.QLapTimes[options.QRankLap].Rank > 0) {
      rows.Write(car, car.QLapTimes[options.QRankLap].Rank);
    }
  }
  return {};
}

// Cars that the ranked order left out follow in running order.
void AppendUnranked(RowFiller& rows, ScoreboardFill& fill,
                    const std::function<bool(const TCompetitorInfo&)>& unranked) {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (qsizetype i = 1; i < order.size(); ++i) {
    if (!ValidEntry(order, i)) continue;
    const TCompetitorInfo& car = ViewCar(order, i);
    if (!unranked(car) || car.Rank <= 0 || IsIncompleteEntry(car)) continue;
    if (IsActive(car)) ++fill.ActiveCars;
    rows.Write(car, ++fill.LastRow);
  }
}

ScoreboardFill FillByNonTowRank(RowFiller& rows, const ScoreboardOptions& options) {
  ScoreboardFill fill;
  for (qsizetype i = 1; i < NonTowOrder.size(); ++i) {
    if (!ValidEntry(NonTowOrder, i)) continue;
    const TCompetitorInfo& car = ViewCar(NonTowOrder, i);
    if (IsActive(car)) ++fill.ActiveCars;
    if (IsListed(car, options)) rows.Write(car, ++fill.LastRow);
  }
  AppendUnranked(rows, fill, [](const TCompetitorInfo& car) { return car.NTR == 0; });
  return fill;
}

ScoreboardFill FillByQualifyingRank(RowFiller& rows, const ScoreboardOptions& options) {
  ScoreboardFill fill;
  // Without this set, a car already shown in the fast-lap order with QRank 0 would get a second
  // row from AppendUnranked. It compares addresses, so the cars must not move within
  // ViewCompetitors between the two steps.
  QSet<const TCompetitorInfo*> placed;
  for (qsizetype i = 1; i < FastLapOrder.size(); ++i) {
    if (!ValidEntry(FastLapOrder, i)) continue;
    const TCompetitorInfo& car = ViewCar(FastLapOrder, i);
    if (IsActive(car)) ++fill.ActiveCars;
    if (!IsListed(car, options)) continue;
    const int row = ++fill.LastRow;
    // A car without a qualifying rank takes its place in the fast-lap order for this refresh only.
    const int shownRank = car.QRank > 0 ? car.QRank : row;
    if (shownRank == row) {
      rows.Write(car, row);
    } else {
      rows.Clear(row);
    }
    placed.insert(&car);
  }
  AppendUnranked(rows, fill,
                 [&](const TCompetitorInfo& car) { return car.QRank == 0 && !placed.contains(&car); });
  return fill;
}

// The slots of the cars that report a position, each once, in the order of their rows: by position;
// cars that report the same position with the one the running order holds at that place first, then by
// slot. A position nobody reports takes no row. `outOfStep` tells whether some car is not at its place.
QList<int32_t> RunningOrderRows(const TArrayOfScoreboard& order, bool& outOfStep) {
  const ArrayOfCompetitors& cars = *ViewCompetitors;
  QList<bool> atItsPlace(cars.size(), false);
  for (qsizetype i = 1; i < order.size(); ++i) {
    // A place in the order counts only when the car's own Rank agrees with it, so at most one car
    // is marked for each position.
    if (ValidEntry(order, i) && ViewCar(order, i).Rank == i) atItsPlace[order[i].Slot] = true;
  }
  QList<int32_t> placed;
  outOfStep = false;
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    if (cars.at(slot).Rank < 1) continue;
    placed.append(slot);
    outOfStep = outOfStep || !atItsPlace[slot];
  }
  // If slots 2 and 7 both report position 3 and the running order holds slot 7 there, 7 goes
  // before 2. If it holds neither, the stable sort keeps them in the ascending slot order in which
  // the list was built.
  std::stable_sort(placed.begin(), placed.end(), [&](int32_t a, int32_t b) {
    const int32_t rankA = cars.at(a).Rank;
    const int32_t rankB = cars.at(b).Rank;
    return rankA != rankB ? rankA < rankB : atItsPlace[a] && !atItsPlace[b];
  });
  return placed;
}

// Every car that reports a position appears once, whatever positions the feed sent (repeated, skipped,
// or a car's old place not yet taken by another).
ScoreboardFill FillByRunningOrder(RowFiller& rows, const ScoreboardOptions& options) {
  ScoreboardFill fill;
  bool outOfStep = false;
  QList<int32_t> shown = RunningOrderRows(*ViewRunningOrder, outOfStep);
  // The rows are read again because the rebuild may change the order or the ranks. It is tried
  // once per fill; if the order is still out of step, the rows are shown as they stand.
  if (outOfStep && options.SortScoreboard) {
    options.RebuildRunningOrder();
    shown = RunningOrderRows(*ViewRunningOrder, outOfStep);
  }
  for (const int32_t slot : shown) {
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    if (IsActive(car)) ++fill.ActiveCars;
    if (!IsListed(car, options)) continue;
    const int row = ++fill.LastRow;
    // A pace car ("P" numbers) keeps its row empty.
    if (car.Number.startsWith(u'P')) {
      rows.Clear(row);
    } else {
      rows.Write(car, row);
    }
  }
  return fill;
}

}  // namespace

ScoreboardFill FillResultsRows(GridCells& grid, const ResultsOptions& results,
                               const ScoreboardOptions& options, const CaptionSink& setCaption) {
  RowFiller rows(grid, results, setCaption);
  // Emptied on each fill, so gains from an earlier one do not linger after a change of sort mode
  // or the removal of the Imp column.
  PositionGains.clear();
  ScoreboardFill fill;
  switch (options.SortMode) {
    case ResultsSortMode::QualifyingLapRank:
      return FillByQualifyingLap(rows, options);
    case ResultsSortMode::NonTowRank:
      fill = FillByNonTowRank(rows, options);
      break;
    case ResultsSortMode::QualifyingRank:
      fill = FillByQualifyingRank(rows, options);
      break;
    case ResultsSortMode::RunningOrder:
      if (grid.FindColumn(QStringLiteral("Imp")) >= 0) PositionGains = BuildPositionGains();
      fill = FillByRunningOrder(rows, options);
      break;
  }
  rows.Finish(fill.LastRow);
  return fill;
}

bool RowIsShaded(int row, bool shadeRows, int rowsToShade) {
  // With rowsToShade 3, rows 1 to 3 give band 0, rows 4 to 6 give band 1 and are shaded, and rows
  // 7 to 9 give band 2 and are not. A size below 1 counts as 1, which also avoids dividing by
  // zero.
  return shadeRows && row > 0 && ((row - 1) / std::max(rowsToShade, 1)) % 2 == 1;
}

QString InPitBannerText(int activeCars) {
  QStringList numbers;
  for (qsizetype i = 1; i < PitLaneOrder.size(); ++i) {
    if (!ValidEntry(PitLaneOrder, i)) continue;
    const QString& number = ViewCar(PitLaneOrder, i).Number;
    // Lists numbers of one to four characters that begin with 0 to 9. The limit of 128 is needed
    // because isDigit also accepts the digits of other scripts.
    if (number.size() <= 4 && !number.isEmpty() && number[0].isDigit() && number[0].unicode() < 128) {
      numbers.append(number);
    }
  }
  return QStringLiteral("IN PIT: %1 [%2 cars on track]").arg(numbers.join(u','), QString::number(activeCars));
}

std::optional<QString> FeedAlarmTitle(const FeedState& feed) {
  // A lost connection raises the alarm at once, while a connected feed may be idle for 2 seconds
  // and raises it at 3.
  const bool alarm = !feed.ReplayLoaded && !feed.ReplayRemoteVisible && feed.HaveSocket &&
                     (!feed.Connected || feed.IdleSeconds > 2);
  if (!alarm) return std::nullopt;
  return feed.Connected ? QStringLiteral("NO DATA FEED") : QStringLiteral("NOT CONNECTED");
}

std::optional<QString> FeedAlarmText(const FeedState& feed) {
  std::optional<QString> text = FeedAlarmTitle(feed);
  if (!text) return text;
  const QString server = QStringLiteral(" (%1:%2)").arg(feed.Address).arg(feed.Port);
  if (feed.Connected) return *text + server;
  if (!feed.Reason.isEmpty()) *text += QStringLiteral(": ") + feed.Reason + server;
  return text;
}

bool IsFeedAlarmText(const QString& text) {
  // These phrases must stay the same as those in FeedAlarmTitle, or an old alarm would no longer
  // be recognised.
  return text.contains(QStringLiteral("NO DATA FEED")) || text.contains(QStringLiteral("NOT CONNECTED"));
}

QList<int32_t> BuildPositionGains() {
  QList<int32_t> gains;
  gains.reserve(ViewCompetitors->size());
  for (const TCompetitorInfo& car : *ViewCompetitors) gains.append(int32_t(car.StartPosition - car.Rank));
  std::sort(gains.begin(), gains.end());
  return gains;
}

GainHighlight PositionGainHighlight(int gain, const QList<int32_t>& gains) {
  if (gain <= 0 || gains.isEmpty()) return GainHighlight::None;
  if (gain >= gains.last()) return GainHighlight::Best;
  // The gains must be in ascending order. With -3, 0, 2, 4, 5, 9 the fourth largest is at index 6
  // - 4 = 2, so 9 is Best, gains of 2, 4 and 5 are Top4, and 1 gets nothing.
  if (gains.size() >= 4 && gain >= gains[gains.size() - 4]) return GainHighlight::Top4;
  return GainHighlight::None;
}

}  // namespace tarvik
