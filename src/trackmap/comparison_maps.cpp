/*
 * Turns a request into the lap, reference lap and caption of a comparison map, reading the
 * competitor table, the orders and the session's records as they stand at the call.
 * ScreenComparison and PrintedComparison settle two chosen cars first, then hand the team car to a
 * helper for each map, and last shorten the caption for docked windows. PrintedComparisonTitle
 * makes its own choice of cars, so a change to a reference rule may be needed in both places.
 * Slots are checked before the table is read, and the laps are copied into the result.
 */
#include "trackmap/comparison_maps.h"

#include "common/fixed_format.h"
#include "feed/feed_units.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;
// This array and the next are indexed by the number of the TComparisonMap value, so their entries
// must keep the order of that enum.
const char* const kTitleHeads[] = {"Best LapTimes: Car #", "Best Splits: Car #", "Best Rolling Lap: Car #"};
const char* const kShortTitles[] = {"Best LapTimes", "Best Splits", "Best Rolling Lap"};

int Index(TComparisonMap map) { return static_cast<int>(map); }

// Car does no check of its own, so a slot must pass this test, directly or through OrderSlot,
// before it is handed over.
bool IsValidSlot(int32_t slot) { return slot >= 0 && slot < ViewCompetitors->size(); }

// The order's car at an entry, when the order is long enough and the slot valid.
std::optional<int32_t> OrderSlot(const TArrayOfScoreboard& order, qsizetype entry) {
  // Callers read the leader at entry 1 and the second car at entry 2, so an order with a single
  // car has size 2 and an order of size 2 gives nothing for entry 2.
  if (entry >= order.size()) return std::nullopt;
  const int32_t slot = order.at(entry).Slot;
  return IsValidSlot(slot) ? std::optional<int32_t>(slot) : std::nullopt;
}

const TCompetitorInfo& Car(int32_t slot) { return ViewCompetitors->at(slot); }

// The rolling lap is returned after the switch, which gives the function a result on every path.
const TLapTimes& LapOf(const TCompetitorInfo& car, TComparisonMap map) {
  switch (map) {
    case TComparisonMap::BestLap:
      return car.FastLapData;
    case TComparisonMap::BestSplits:
      return car.OptimalLap;
    case TComparisonMap::BestRollingLap:
      break;
  }
  return car.RollingLap;
}

// A lap with a time and a time for every section of the track.
bool IsWholeLap(const TLapTimes& lap) {
  // The counts must be equal, not just large enough: on a track of 8 sections a lap with 7 or 9
  // section times is refused.
  return lap.LapTime > 0 && lap.Sections.size() == TrackData.SectionList.size();
}

bool IsRace() { return ViewSessionInfo.RunType == QLatin1String("R"); }

QString SpeedUnit() { return ViewSessionInfo.Metric ? QStringLiteral("Kph") : QStringLiteral("mph"); }

QString TimedCar(const QString& number, const TLapTimes& lap) {
  return number + " (" + LapTimeText(lap.LapTime) + ")";
}

// The two cars of "Compare 2 cars": both valid, or the plain track (on paper nothing) with a message
// for each car that is not.
TComparison CompareTwoCars(const TComparisonRequest& request, TComparison::Drawing withoutCars,
                           const QString& head) {
  TComparison c;
  const int32_t slot1 = FindCompetitor(request.RegNr1);
  const int32_t slot2 = FindCompetitor(request.RegNr2);
  // Only the cars are checked here, not whether their laps hold any data.
  if (IsValidSlot(slot1) && IsValidSlot(slot2)) {
    c.What = TComparison::Drawing::Sections;
    c.Lap = LapOf(Car(slot1), request.Map);
    c.Reference = LapOf(Car(slot2), request.Map);
    // The caption shows the numbers as they were typed in the request, while the times come from
    // the records found for them.
    c.Caption = head + TimedCar(request.RegNr1, c.Lap) + " vs. Car #" + TimedCar(request.RegNr2, c.Reference);
    return c;
  }
  c.What = withoutCars;
  // Two separate tests, so two invalid cars give two messages. The caption is left without a
  // value, which keeps the window's present one.
  if (!IsValidSlot(slot1)) c.InvalidCars.append("Car #1:" + request.RegNr1 + " not valid for comparison");
  if (!IsValidSlot(slot2)) c.InvalidCars.append("Car #2:" + request.RegNr2 + " not valid for comparison");
  c.DropCompare2Cars = true;
  return c;
}

// The reference car of the best-lap maps after the tow rule: in a race the fastest car (the second
// fastest when the team car is fastest), otherwise the running order's leader (its second car when
// the team car leads outside a race).
std::optional<int32_t> BestLapReferenceCar() {
  // Example for a race with slot 4 at entry 1 and slot 9 at entry 2: the reference is slot 9 when
  // the team car's OverallRank is 1, otherwise slot 4. With no valid second car the first is used
  // in either case.
  if (IsRace()) {
    if (const auto first = OrderSlot(FastLapOrder, 1)) {
      const auto second = OrderSlot(FastLapOrder, 2);
      return TeamCar.OverallRank == 1 && second ? second : first;
    }
  }
  // Also reached in a race whose fastest-lap order has no valid first car. The size test asks for
  // at least two cars; with fewer there is no reference and the caller turns to the session's
  // optimal lap.
  if (ViewRunningOrder->size() > 2) {
    if (const auto first = OrderSlot(*ViewRunningOrder, 1)) {
      const auto second = OrderSlot(*ViewRunningOrder, 2);
      // The second car is taken only outside a race; a race that got here keeps the leader even if
      // that is the team car.
      return TeamCar.Rank == 1 && !IsRace() && second ? second : first;
    }
  }
  return std::nullopt;
}

// The best-lap map's title of the team car against a car or the optimal lap. With speeds the unit
// follows both values, except that the page writes none after the team car's speed against the
// non-tow leader and calls the optimal lap's speed just "Optimal Lap".
QString BestLapTitle(bool nonTow, bool showSpeed, const TLapTimes& lap, const std::optional<QString>& against,
                     const TLapTimes& reference, bool paper) {
  // An empty "against" stands for the optimal lap; otherwise it is the number of the reference
  // car.
  const QString team = TeamCar.Number;
  if (!showSpeed) {
    const QString head = nonTow ? "Best Non-Tow LapTimes: Car #" : "Best LapTimes: Car #";
    const QString versus = against ? " vs. Car #" + TimedCar(*against, reference)
                                   : " vs. Optimal Lap (" + LapTimeText(reference.LapTime) + ")";
    return head + TimedCar(team, lap) + versus;
  }
  const QString unit = SpeedUnit();
  const QString head = nonTow ? "Best Non-Tow Lap Speeds: Car #" : "Best Lap Speeds: Car #";
  // LapSpeedText throws for a lap without a time, so a title with speeds needs a time in both
  // laps, and the exception passes through to the caller of the comparison.
  const QString carSpeed =
      team + " (" + LapSpeedText(lap.LapTime) + (paper && nonTow ? QString() : unit) + ")";
  if (against)
    return head + carSpeed + " vs. Car #" + *against + " (" + LapSpeedText(reference.LapTime) + unit + ")";
  return head + carSpeed + (paper ? " vs. Optimal Lap (" : " vs. Optimal Lap Speed (") +
         LapSpeedText(reference.LapTime) + unit + ")";
}

// Lap and reference are copied, so the result does not change when the table is updated
// afterwards.
TComparison TeamCarAgainst(const TLapTimes& lap, const TLapTimes& reference, const QString& caption) {
  TComparison c;
  c.What = TComparison::Drawing::Sections;
  c.Lap = lap;
  c.Reference = reference;
  c.Caption = caption;
  return c;
}

// The team car's best lap against the non-tow leader, the reference car, or the optimal lap; no data
// check on paper.
TComparison BestLapComparison(const TComparisonRequest& request, bool paper) {
  const TLapTimes& lap = TeamCar.FastLapData;
  // With the tow filter on but no valid car at the head of the non-tow order, the choice goes on
  // to the ordinary reference below, with the ordinary title.
  if (TowFilter) {
    if (const auto slot = OrderSlot(NonTowOrder, 1)) {
      const TCompetitorInfo& car = Car(*slot);
      return TeamCarAgainst(lap, car.FastLapData,
                            BestLapTitle(true, request.ShowSpeed, lap, car.Number, car.FastLapData, paper));
    }
  }
  if (const auto slot = BestLapReferenceCar()) {
    const TCompetitorInfo& car = Car(*slot);
    return TeamCarAgainst(lap, car.FastLapData,
                          BestLapTitle(false, request.ShowSpeed, lap, car.Number, car.FastLapData, paper));
  }
  // No reference car was found by either rule, so the session's best lap takes its place.
  TComparison c = TeamCarAgainst(
      lap, SessionBestLap, BestLapTitle(false, request.ShowSpeed, lap, std::nullopt, SessionBestLap, paper));
  // ScreenComparison compares with exactly this text to leave it alone when it shortens docked
  // captions; the two strings must stay the same.
  if (request.Docked && !paper) c.Caption = QStringLiteral("Best Lap Speeds");
  return c;
}

TComparison ScreenBestSplits(const TComparisonRequest& request) {
  const TLapTimes& lap = TeamCar.OptimalLap;
  const QString head = "Best Splits: Car #" + TimedCar(TeamCar.Number, lap);
  const auto p1 = OrderSlot(*ViewRunningOrder, 1);
  // The leader is used only when its optimal lap has a time for every section; otherwise the
  // session's optimal lap is tried under the same condition.
  if (request.VsP1 && p1 && IsWholeLap(Car(*p1).OptimalLap)) {
    const TCompetitorInfo& car = Car(*p1);
    return TeamCarAgainst(lap, car.OptimalLap, head + " vs. P1 - #" + TimedCar(car.Number, car.OptimalLap));
  }
  if (IsWholeLap(SessionBestLap))
    return TeamCarAgainst(lap, SessionBestLap,
                          head + " vs. Optimal Lap (" + LapTimeText(SessionBestLap.LapTime) + ")");
  // The default result draws no sections and sets no caption.
  return {};
}

TComparison ScreenBestRollingLap(const TComparisonRequest& request) {
  const TLapTimes& lap = TeamCar.RollingLap;
  // At least two cars must be in the running order, as for the best-lap reference; a lone leader
  // gives no comparison.
  const auto p1 = ViewRunningOrder->size() > 2 ? OrderSlot(*ViewRunningOrder, 1) : std::nullopt;
  // Unlike the best splits, there is no optimal lap to fall back on: without a whole rolling lap
  // of the leader the plain track is drawn.
  if (!p1 || !IsWholeLap(Car(*p1).RollingLap)) {
    TComparison c;
    c.What = TComparison::Drawing::PlainTrack;
    c.Caption = request.Docked ? QString(kShortTitles[2])
                               : QString(kTitleHeads[2]) + TeamCar.Number + " data not available.";
    return c;
  }
  const TCompetitorInfo& car = Car(*p1);
  return TeamCarAgainst(lap, car.RollingLap,
                        "Best Rolling Lap: Car #" + TimedCar(TeamCar.Number, lap) + " vs. P1 - Car #" +
                            TimedCar(car.Number, car.RollingLap));
}

bool TeamCarHasData(TComparisonMap map) {
  const TLapTimes& lap = LapOf(TeamCar, map);
  // The best lap needs just a time and at least one section, while the other two maps need a time
  // for every section of the track.
  if (map == TComparisonMap::BestLap) return lap.LapTime > 0 && !lap.Sections.isEmpty();
  return IsWholeLap(lap);
}

// The class leader of the team car on paper, when its class has one in the table.
std::optional<int32_t> TeamClassLeader() {
  const int32_t cls = TeamCar.ClassNr;
  // The class number is checked against both ends of the table before it is used as an index, and
  // the leader's slot is checked again afterwards, as a class can be in the table without a valid
  // leader.
  if (TeamCar.Number.isEmpty() || cls < 0 || cls >= ClassLeaders.size()) return std::nullopt;
  const int32_t slot = ClassLeaders.at(cls).LeaderSlot;
  return IsValidSlot(slot) ? std::optional<int32_t>(slot) : std::nullopt;
}

// True also for a class that has no valid leader yet. PrintedBestSplits needs this difference to
// decide between the optimal lap and the overall leader.
bool TeamClassKnown() {
  return !TeamCar.Number.isEmpty() && TeamCar.ClassNr >= 0 && TeamCar.ClassNr < ClassLeaders.size();
}

TComparison PrintedBestSplits(const TComparisonRequest& request) {
  const TLapTimes& lap = TeamCar.OptimalLap;
  const QString head = "Best Splits: Car #" + TimedCar(TeamCar.Number, lap);
  const QString optimal = head + " vs. Optimal Lap (" + LapTimeText(SessionBestLap.LapTime) + ")";
  const auto againstCar = [&](int32_t slot) {
    const TCompetitorInfo& car = Car(slot);
    return TeamCarAgainst(lap, car.OptimalLap, head + " vs. P1 - #" + TimedCar(car.Number, car.OptimalLap));
  };
  // With other classes excluded, P1 means the leader of the team car's class. If that class has no
  // valid leader the optimal lap is used, never the overall leader, and without the whole-lap test
  // made further down.
  if (ExcludeOtherClasses && TeamClassKnown()) {
    const auto leader = TeamClassLeader();
    if (request.VsP1 && leader) return againstCar(*leader);
    return TeamCarAgainst(lap, SessionBestLap, optimal);
  }
  if (request.VsP1) {
    // The leader is taken on paper without checking that its optimal lap is complete, which the
    // screen does check.
    if (const auto p1 = OrderSlot(*ViewRunningOrder, 1)) return againstCar(*p1);
  }
  if (SessionBestLap.LapTime >= 1 && SessionBestLap.Sections.size() == TrackData.SectionList.size())
    return TeamCarAgainst(lap, SessionBestLap, optimal);
  return {};
}

// The rolling lap's reference on paper: the running order's leader, else the car in slot 0.
std::optional<int32_t> PrintedRollingReference() {
  if (ViewRunningOrder->size() >= 3) {
    // An invalid slot at the head of the order does not end the search; it falls through to slot
    // 0.
    if (const auto p1 = OrderSlot(*ViewRunningOrder, 1)) return p1;
  }
  return IsValidSlot(0) ? std::optional<int32_t>(0) : std::nullopt;
}

TComparison PrintedBestRollingLap(const TComparisonRequest&) {
  const auto slot = PrintedRollingReference();
  // Happens only when slot 0 is not valid either, so the table is empty; nothing is then drawn
  // beyond the pit lane.
  if (!slot) return {};
  const TCompetitorInfo& car = Car(*slot);
  return TeamCarAgainst(TeamCar.RollingLap, car.RollingLap,
                        "Best Rolling Lap: Car #" + TimedCar(TeamCar.Number, TeamCar.RollingLap) +
                            " vs. P1 - Car #" + TimedCar(car.Number, car.RollingLap));
}

// Docked windows show only the short title.
void ShortenWhenDocked(TComparison& c, const TComparisonRequest& request, const QString& shortTitle) {
  // A caption without a value stays that way, because giving it a short title would replace the
  // caption the window is meant to keep.
  if (request.Docked && c.Caption) c.Caption = shortTitle;
}

}  // namespace

QString LapTimeText(int64_t time) {
  // The factor is how many time units make a millisecond. The lower limit of 1 prevents a division
  // by zero when the session has none set. A time of 62345 at factor 1 and 623450 at factor 10
  // both stand for 62.345 seconds.
  const double factor = std::max(ViewSessionInfo.TimeFactor, 1);
  return FormatFixed(static_cast<double>(time) / 1000.0 / factor, 6, ViewSessionInfo.TimeDigits);
}

QString LapSpeedText(int64_t time) {
  // Stops before the division below, where a time of 0 would have no usable result.
  if (time <= 0) throw TMapDrawingError("a lap without a time has no speed");
  const double factor = std::max(ViewSessionInfo.TimeFactor, 1);
  const double length = TrackData.TrackLength * (ViewSessionInfo.Metric ? kKilometresPerMile : 1.0);
  // Example: 2.5 miles in 45000 units at factor 1 is 2.5 / 45000 * 3600000 = 200 mph. In a metric
  // session the length becomes 4.02336 and the result about 321.87 km/h.
  return FormatFixed(length / static_cast<double>(time) * 3600000.0 * factor, 6, ViewSessionInfo.TimeDigits);
}

QString CompareLapsTitle(const QString& regNr1, const TLapTimes& lap1, const QString& regNr2,
                         const TLapTimes& lap2) {
  return "Compare 2 Laps: Car #" + regNr1 + " Lap " + QString::number(lap1.Lap) + " (" +
         LapTimeText(lap1.LapTime) + ") vs. Car #" + regNr2 + " Lap " + QString::number(lap2.Lap) + " (" +
         LapTimeText(lap2.LapTime) + ")";
}

TComparison ScreenComparison(const TComparisonRequest& request) {
  const int map = Index(request.Map);
  TComparison c;
  // Two chosen cars come first because that comparison does not use the team car, so missing data
  // of the team car must not block it.
  if (request.Compare2Cars) {
    c = CompareTwoCars(request, TComparison::Drawing::PlainTrack, kTitleHeads[map]);
  } else if (!TeamCarHasData(request.Map)) {
    c.What = TComparison::Drawing::PlainTrack;
    c.Caption = QString(kTitleHeads[map]) + TeamCar.Number + " data not available.";
  } else if (request.Map == TComparisonMap::BestLap) {
    c = BestLapComparison(request, false);
  } else if (request.Map == TComparisonMap::BestSplits) {
    c = ScreenBestSplits(request);
  } else {
    c = ScreenBestRollingLap(request);
  }
  // Done once for all branches, so the helpers can build full titles. The plain track's "data not
  // available" caption is shortened here too.
  if (request.Docked && c.Caption && *c.Caption != QLatin1String("Best Lap Speeds"))
    c.Caption = kShortTitles[map];
  return c;
}

TComparison PrintedComparison(const TComparisonRequest& request) {
  const int map = Index(request.Map);
  // For two chosen cars the tow filter changes only the wording of the title; the laps compared
  // are the same best laps.
  const bool nonTow = request.Map == TComparisonMap::BestLap && TowFilter;
  if (request.Compare2Cars) {
    TComparison c = CompareTwoCars(request, TComparison::Drawing::Nothing,
                                   nonTow ? "Best Non-Tow LapTimes: Car #" : kTitleHeads[map]);
    ShortenWhenDocked(c, request, nonTow ? "Best Non-Tow Laptime" : kShortTitles[map]);
    return c;
  }
  TComparison c;
  if (request.Map == TComparisonMap::BestLap) {
    c = BestLapComparison(request, true);
    // Repeats the test made in BestLapComparison, so that the short title says non-tow only when
    // the non-tow leader really was the reference.
    const bool towReference = TowFilter && OrderSlot(NonTowOrder, 1).has_value();
    ShortenWhenDocked(c, request, towReference ? "Best Non-Tow LapTimes" : kShortTitles[map]);
  } else if (request.Map == TComparisonMap::BestSplits) {
    c = PrintedBestSplits(request);
    ShortenWhenDocked(c, request, kShortTitles[map]);
  } else {
    c = PrintedBestRollingLap(request);
    ShortenWhenDocked(c, request, kShortTitles[map]);
  }
  return c;
}

QString PrintedComparisonTitle(const TPrintTitleRequest& request) {
  const int32_t slot1 = FindCompetitor(request.RegNr1);
  const int32_t slot2 = FindCompetitor(request.RegNr2);
  // Where either number is unknown, the title falls back to the choices below instead of giving a
  // message as the maps do.
  const bool twoCars = request.Compare2Cars && IsValidSlot(slot1) && IsValidSlot(slot2);
  const auto versus = [&](const QString& head, TComparisonMap map, const TCompetitorInfo& a,
                          const TCompetitorInfo& b) {
    return head + TimedCar(a.Number, LapOf(a, map)) + " Vs. Car #" + TimedCar(b.Number, LapOf(b, map));
  };
  switch (request.DisplayType) {
    case TMapDisplayType::VsBestLap: {
      // Entry 1 must exist, since the choice of the reference below reads it without a further
      // size test.
      if (ViewRunningOrder->size() <= 1) return {};
      if (twoCars)
        return versus("Best Lap Comparison: Car #", TComparisonMap::BestLap, Car(slot1), Car(slot2));
      if (request.Compare2Laps)
        return CompareLapsTitle(request.RegNr1, request.CompareLap1, request.RegNr2, request.CompareLap2);
      // In a race the first car of the fastest-lap order is taken. Otherwise, with the team car
      // ranked 1 and a running order of size 3 or more, it is entry 2, and in the remaining cases
      // entry 1.
      const int32_t reference = IsRace() && FastLapOrder.size() > 1 ? FastLapOrder.at(1).Slot
                                : TeamCar.Rank == 1 && ViewRunningOrder->size() > 2
                                    ? ViewRunningOrder->at(2).Slot
                                    : ViewRunningOrder->at(1).Slot;
      // The slots were read straight from the orders, without OrderSlot, so they are checked here
      // before Car uses them.
      if (!IsValidSlot(reference)) return {};
      return versus("Best Lap Comparison: Car #", TComparisonMap::BestLap, TeamCar, Car(reference));
    }
    case TMapDisplayType::VsBestSplits: {
      if (twoCars)
        return versus("Best Splits Comparison: Car #", TComparisonMap::BestSplits, Car(slot1), Car(slot2));
      const QString team = TimedCar(TeamCar.Number, TeamCar.OptimalLap);
      const QString optimal = " (" + LapTimeText(SessionBestLap.LapTime) + ")";
      if (!request.VsP1) return "Best Splits Comparison: Car #" + team + " Vs. Optimal Lap" + optimal;
      // P1 is the leader of the team car's class here, whether or not other classes are excluded;
      // without one the title names the optimal lap.
      if (const auto leader = TeamClassLeader()) {
        const TCompetitorInfo& car = Car(*leader);
        return "Best Splits: Car #" + team + " vs. P1 - #" + TimedCar(car.Number, car.OptimalLap);
      }
      return "Best Splits: Car #" + team + " vs. Optimal Lap" + optimal;
    }
    case TMapDisplayType::VsBestRollingLap: {
      if (twoCars)
        return versus("Best Rolling Lap Comparison: Car #", TComparisonMap::BestRollingLap, Car(slot1),
                      Car(slot2));
      // Shares the choice with PrintedBestRollingLap, so the title and the printed map name the
      // same car.
      const auto reference = PrintedRollingReference();
      if (!reference) return {};
      const TCompetitorInfo& car = Car(*reference);
      return "Best Rolling Lap: Car #" + TimedCar(TeamCar.Number, TeamCar.RollingLap) + " vs. P1 - Car #" +
             TimedCar(car.Number, car.RollingLap);
    }
    default:
      return {};
  }
}

}  // namespace tarvik
