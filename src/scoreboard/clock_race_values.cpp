/*
 * Works out what the clocks that follow the race and the team car show, from the global session,
 * competitor and pit records. The face functions write into a ClockFace that already holds what is
 * shown, so a path that returns early leaves the old text or caption standing. Lap counts and
 * projections read ViewSessionInfo, while fueling and the pit timers read LiveSessionInfo.
 * LapsToGo, TeamLapsToGo and CurrentTotalLapsText also store results back into ViewSessionInfo, so
 * the order in which clocks are refreshed can affect what the next one reads. Record times are
 * counted in units of 1/(1000 * TimeFactor) second and are converted just before formatting.
 */
#include "scoreboard/clock_race_values.h"

#include <algorithm>

#include "common/fixed_format.h"
#include "common/locale_time_text.h"
#include "common/rounding.h"
#include "common/text_tokens.h"
#include "common/time_format.h"
#include "model/humidity.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// Fuel is held in gallons and converted for display alone: 10 gallons show as 37.9 litres.
constexpr double kLitresPerGallon = 3.7854118;

// An empty text gives a null QChar, which equals none of the status letters tested below.
QChar FirstLetter(const QString& text) { return text.isEmpty() ? QChar() : text.front(); }
bool IsRace(const TSessionInfo& s) { return s.RunType == u"R"; }
// The letter is narrowed to one byte before the search, so the test is meant for ASCII letters.
bool IsOneOf(QChar letter, const char* letters) {
  return !letter.isNull() && QByteArray(letters).contains(char(letter.unicode()));
}
// Seconds of a time in time units of the view session.
double Seconds(double units) { return units / 1000.0 / ViewSessionInfo.TimeFactor; }
QString Laps(int laps) { return QString::number(laps); }

// The font colour is worked out again only when the background really changes; otherwise the face
// keeps the font it has.
void BackToClockColor(const ClockOptions& options, ClockFace& face) {
  if (face.background == options.clockColor) return;
  face.background = options.clockColor;
  face.font = ReadableFontColor(face.background, kBlack);
}

// Outside races: the laps the car can still start in the time left, from its out lap and best lap;
// false when those are unknown or the session is not running.
bool LapsPossible(const TCompetitorInfo& car, int& laps, QString& text) {
  // Both output arguments are written on success alone, so after false the caller's text is still
  // the one shown before.
  const TSessionInfo& s = ViewSessionInfo;
  const QList<TSectionTimes>& sections = car.LastLapL3.Sections;
  const int index = TrackData.OutLapIndex;
  // OutLapIndex picks a section of the car's last lap and is checked against that lap's own
  // section count, which may be shorter or empty.
  if (index < 0 || index >= sections.size()) return false;
  const int32_t outLap = sections[index].SectionTime;
  if (outLap <= 0 || car.FastTime <= 0 || IsOneOf(FirstLetter(s.TrackStatus), "CKU")) return false;
  // TimeToGo is in seconds and is brought to time units first. With TimeFactor 1, 600 s to go, an
  // out lap of 100000 and a best lap of 90000, (600000 - 100000) / 90000 = 5.55, cut to 5, plus
  // the lap begun before time runs out: 6 laps.
  laps = TruncToInt((s.TimeToGo * 1000 * s.TimeFactor - outLap) / double(car.FastTime)) + 1;
  // The time shown is what those laps take, not the time left: 6 * 90000 + 100000 is 640 s for the
  // 600 s above.
  text = Laps(laps) + "L = " + FormatSeconds(Seconds(double(laps) * car.FastTime + outLap), true, 3);
  return true;
}

// SessionLength is already in seconds, so it does not pass through Seconds().
QString ToGoWithSessionLength(const TSessionInfo& s) {
  return Laps(s.LapsToGo) + "L = " + FormatSeconds(s.SessionLength, true, 3);
}

// "End Of Race: <time of day> using <lap time>". StartTime + ElapsedOffset + an elapsed time is
// already the time of day of the finish, so no flag total is added to it.
QString EndOfRaceCaption(const QString& title, int64_t elapsedAtFinish, double lapTime,
                         const QString& using_) {
  const TSessionInfo& s = ViewSessionInfo;
  // The three times share the same units and are added as doubles, so long sessions with a large
  // TimeFactor cannot overflow an integer.
  return title +
         FormatSeconds(Seconds(double(s.StartTime) + s.ElapsedOffset + double(elapsedAtFinish)), true, 3) +
         using_ + FormatSeconds(Seconds(lapTime), true, s.TimeDigits);
}

}  // namespace

// Places start at index 1, so an order of one element has no leader. The pointer refers to an
// element of ViewCompetitors and must not be kept across changes to that list.
const TCompetitorInfo* ViewLeader() {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  if (order.size() <= 1) return nullptr;
  const int32_t slot = order[1].Slot;
  if (slot < 0 || slot >= ViewCompetitors->size()) return nullptr;
  return &ViewCompetitors->at(slot);
}

// Outside a race the clock shows the team car's possible laps or the time to go. In a race it
// projects the leader's finish from the laps left and ProjectedLapTime.
void LapsToGo(const ClockOptions& options, ClockFace& face) {
  TSessionInfo& s = ViewSessionInfo;
  face.caption = QStringLiteral("Laps To Go");
  if (!IsRace(s)) {
    int laps = 0;
    // An empty team car number skips the lap estimate. When the estimate succeeds, LapsPossible
    // has already written the text.
    if (!TeamCar.Number.isEmpty() && LapsPossible(TeamCar, laps, face.text)) {
      s.LapsToGo = laps;
      face.caption = QStringLiteral("Laps Possible with time remaining");
    } else if (s.SessionLength > 0) {
      face.text = IntegerPart(s.TimeToGoText);
      face.caption = QStringLiteral("Time To Go");
    } else {
      s.LapsToGo = 0;
      face.text = QStringLiteral("N/A");
    }
    return;
  }
  const QChar letter = FirstLetter(s.TrackStatus);
  // The lap count is settled before the leader test because the fallback text uses it too. Counts
  // above 65000 are taken as no count at all.
  if (s.LapsToGo > 65000 || letter == u'C' || letter == u'K')
    s.LapsToGo = 0;
  else if (letter == u'U')
    s.LapsToGo = s.TotalLaps;
  const TCompetitorInfo* leader = ViewLeader();
  // Without a leader, an elapsed time and a projected lap time there is no finish to compute, so
  // the plain lap count is shown, with the session length when there is one.
  if (!leader || leader->ElapsedTime <= 0 || ProjectedLapTime <= 0) {
    face.text = s.SessionLength > 0 ? ToGoWithSessionLength(s) : Laps(s.LapsToGo) + "L";
    return;
  }
  if (letter == u'C' || letter == u'K') {
    BackToClockColor(options, face);
    face.text = letter == u'K' ? QStringLiteral("CHECKERED") : QString();
    return;
  }
  const int32_t toGo = s.LapsToGo;
  int32_t projected = s.ProjectedLapsToGo;
  // With no laps left by either count the colours go back, but the text of the last projection
  // stays.
  if (toGo <= 0 && projected <= 0) return BackToClockColor(options, face);
  int32_t laps = toGo;
  // The smaller positive count wins: 20 to go and 12 projected give 12, while 25 projected leave
  // 20. The projection is first capped by the race distance and stored: 12 projected with
  // TotalLaps 100 and the leader on 90 become 10.
  if (toGo <= 0 || (projected > 0 && projected <= toGo)) {
    if (s.TotalLaps > 0) s.ProjectedLapsToGo = projected = std::min(projected, s.TotalLaps - leader->Laps);
    laps = projected;
  }
  // The product is taken in 64 bits. Ten laps of 90000 after 3600000 elapsed give 4500000, shown
  // as 4500 s when TimeFactor is 1.
  const int64_t finish = int64_t{laps} * ProjectedLapTime + leader->ElapsedTime;
  face.text = Laps(laps) + "L = " + FormatSeconds(Seconds(double(finish)), true, 3);
  // A window without borders has no title bar, so the long caption is not built for it.
  if (!options.hideBorders)
    face.caption = EndOfRaceCaption("End Of Race: ", finish, ProjectedLapTime, " using ");
}

void TeamLapsToGo(const ClockOptions& options, ClockFace& face) {
  TSessionInfo& s = ViewSessionInfo;
  const TCompetitorInfo& team = TeamCar;
  face.caption = QStringLiteral("Team Laps To Go");
  if (!IsRace(s)) {
    int laps = 0;
    if (LapsPossible(team, laps, face.text)) {
      // The stored count turns to 0 above 65000, while the text keeps the number LapsPossible
      // wrote.
      s.LapsToGo = laps > 65000 ? 0 : laps;
    } else {
      s.LapsToGo = 0;
      face.text = Laps(team.LapsToGo);
    }
    return;
  }
  // One positive average is enough to go on. This guarantees that the average chosen further down
  // is above zero.
  if (ViewRunningOrder->size() < 2 || team.ElapsedTime <= 0 ||
      (team.RollAvg <= 0 && team.OverrideAvgLapTime <= 0)) {
    face.text = ToGoWithSessionLength(s);
    return;
  }
  // A team car with no laps left keeps its last text, except under C, K or U, where the projection
  // runs on with 0 laps and gives the car's own elapsed time.
  if (team.LapsToGo <= 0 && !IsOneOf(FirstLetter(s.TrackStatus), "CKU")) return;
  const bool overridden = team.OverrideAvgLapTime > 0;
  // The override wins over RollAvg as soon as it is above zero, and the caption then says so.
  const int32_t average = overridden ? team.OverrideAvgLapTime : team.RollAvg;
  const int64_t finish = team.ElapsedTime + int64_t{team.LapsToGo} * average;
  face.text = Laps(team.LapsToGo) + "L = " + FormatSeconds(Seconds(double(finish)), true, 3);
  if (!options.hideBorders)
    face.caption =
        EndOfRaceCaption("Team End Of Race: ", finish, average, overridden ? " using OVERRIDE " : " using ");
}

QString CurrentTotalLapsText() {
  TSessionInfo& s = ViewSessionInfo;
  if (!IsRace(s)) return Laps(s.TotalLaps);
  if (s.TrackStatus == u"C" && ViewRunningOrder->size() > 1) {
    // Under C the lap comes from the first place of the running order and is stored, so both
    // halves show the same number.
    s.LeaderLap = ViewRunningOrder->at(1).Value;
    return Laps(s.LeaderLap) + " / " + Laps(s.LeaderLap);
  }
  // The lap distance is the total when no time limit exists or when it is reached before the
  // projected end. TotalLaps 50 on lap 40 with 15 projected gives "40 / 50", since 50 < 55; with 8
  // projected in a timed race the last line gives "40 / 47".
  if (s.TotalLaps > 0 && (s.SessionLength < 1 || s.TotalLaps < s.LeaderLap + s.ProjectedLapsToGo)) {
    // With TotalLaps 50 and the leader's count at 51 under K, both halves become 50.
    const bool running = s.LeaderLap < s.TotalLaps || FirstLetter(s.TrackStatus) == u'K';
    // At the chequered flag the leader's lap count has moved on to a lap that is not run.
    return Laps(std::min(s.LeaderLap, s.TotalLaps)) + " / " + Laps(running ? s.TotalLaps : s.LeaderLap);
  }
  // The lap being run is counted in LeaderLap and in the laps to go, hence the 1 taken off: lap 10
  // with 5 to go ends on lap 14.
  return Laps(s.LeaderLap) + " / " + Laps(s.LeaderLap + s.ProjectedLapsToGo - 1);
}

QString TeamCurrentTotalLapsText() {
  // TeamCarSlot must be a valid index of ViewCompetitors when this is called.
  const TCompetitorInfo& car = ViewCompetitors->at(TeamCarSlot);
  if (car.Number.isEmpty()) return QStringLiteral("N/A");
  if (!IsRace(ViewSessionInfo)) return Laps(car.CurrentLap);
  const int32_t toGo = car.LapsToGo;
  if (toGo <= 0) return Laps(car.CurrentLap) + " / " + Laps(ViewSessionInfo.TotalLaps);
  const int32_t total = toGo + TeamCar.Laps;
  // A current lap past the end is held at the total: 30 laps done and 5 to go make 35, so lap 36
  // shows as "35 / 35".
  if (car.CurrentLap > total) return Laps(total) + " / " + Laps(total);
  return Laps(car.CurrentLap) + " / " + Laps(toGo + car.Laps);
}

void MostImproved(ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  face.text.clear();
  if (IsRace(s)) {
    int64_t best = 0;
    for (const TCompetitorInfo& car : *ViewCompetitors) {
      // A car that started 12th and is now 5th gains 7 and shows as "(+7, P5)".
      const int64_t gain = car.StartPosition - car.Rank;
      // Since best starts at 0, cars that lost or held their place are skipped, and on equal gains
      // the first car in the list stays.
      if (gain <= best) continue;
      best = gain;
      face.text = "#" + car.Number + " (+" + QString::number(gain) + ", P" + QString::number(car.Rank) + ")";
    }
    face.caption = "Most Improved: " + face.text;
    return;
  }
  const TCompetitorInfo* leader = ViewLeader();
  // If the first car of the order is not ranked 1 or has no best lap, the text stays empty and the
  // caption ends after its heading.
  if (leader && leader->Rank == 1 && leader->FastTime > 0)
    face.text = "P1 #" + leader->Number + " (" +
                FormatSeconds(Seconds(double(leader->FastTime)), true, s.TimeDigits) + ")";
  face.caption = "Best Lap: " + face.text;
}

void Fueling(ClockFace& face) {
  const TSessionInfo& live = LiveSessionInfo;
  if (!IsRace(live)) {
    face.text.clear();
    return;
  }
  const TCompetitorInfo& team = TeamCar;
  // The fuel of the lap just completed, when the car has that lap.
  const double used =
      team.Laps >= 0 && team.Laps < team.LapTimes.size() ? team.LapTimes[team.Laps].FuelUsed : 0;
  // No more than a full tank can be added, so the fuel used is capped by FuelCapacity.
  const double fuel = std::min(team.FuelCapacity, used);
  const double pitTime = PitStopTime / double(live.TimeFactor > 0 ? live.TimeFactor : 1) / 1000;
  // A flow rate of zero gives no fueling time instead of a division by zero.
  const double fuelTime = FuelFlowRate > 0 ? fuel / FuelFlowRate : 0;
  const auto fixed = [](double value) { return FormatFixed(value, 6, 1); };
  // The bracket opened here is closed at the end of the text below. Adding 15 gallons at a rate of
  // 2.5 takes 6 s, and with a 30 s PitStopTime the total is 36 s.
  const QString amount = live.Metric ? fixed(fuel * kLitresPerGallon) + " L (" : fixed(fuel) + " gal (";
  face.text = "ADD: " + amount + fixed(fuelTime) + "s + " + fixed(pitTime) +
              "s = " + fixed(fuelTime + pitTime) + "s)";
  face.caption = "Fueling: " + face.text;
}

namespace {

// The team car's last pit record while it stands in the pit lane, or none.
const TSectionTimes* StopInProgress() {
  const TCompetitorInfo& team = TeamCar;
  if (team.Status != u"In Pit" || team.PitStopTimes.isEmpty()) return nullptr;
  const TSectionTimes& stop = team.PitStopTimes.last();
  // A record without a start time does not count as a stop. The pointer refers to an element of
  // the team car's list, so it is for use within the current refresh.
  return stop.StartElapsed > 0 ? &stop : nullptr;
}

// Counterpart of Seconds() for the live session; a TimeFactor that is not set counts as 1.
double LiveSeconds(double units) {
  return units / 1000.0 / (LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1);
}

}  // namespace

void PitTimer(ClockFace& face) {
  const TSessionInfo& live = LiveSessionInfo;
  const TCompetitorInfo& team = TeamCar;
  face.caption = "Pit Lane Timer for Car #" + team.Number;
  if (const TSectionTimes* stop = StopInProgress()) {
    // Date stamps are in days and are preferred when present. A stop stamped 0.01 day after the
    // session start began at 864 s, so at 900 s elapsed the car has been in the lane for 36 s.
    // Without a stamp the start comes from StartElapsed in time units.
    const double inLane = stop->StartDateTime > 0
                              ? live.ElapsedTime - (stop->StartDateTime - live.StartDateTime) * kSecondsPerDay
                              : live.ElapsedTime - LiveSeconds(double(stop->StartElapsed) - live.StartTime);
    face.text = FormatSeconds(inLane, true, 0);
  } else if (!team.PitStopTimes.isEmpty()) {
    // Once the car has left, the time of its last completed record stays on show, with no more
    // decimals than ResultsDigits allows.
    face.text = FormatSeconds(LiveSeconds(team.PitStopTimes.last().SectionTime), true,
                              std::min(live.TimeDigits, ResultsDigits));
  } else {
    face.text = QStringLiteral("N/A");
  }
}

QString PitLaunchCaption(const ClockTargets& targets) {
  return "Leave Pit Box Timer for Car #" + TeamCar.Number +
         ", Pit Time:" + FormatSeconds(LiveSeconds(targets.RequiredPitTime), true, 0) +
         ", Box To Out:" + FormatSeconds(LiveSeconds(targets.BoxToOutTime), true, 0);
}

void PitLaunchTimer(const ClockTargets& targets, const ClockOptions& options, ClockFace& face) {
  const TSessionInfo& live = LiveSessionInfo;
  const TSectionTimes* stop = StopInProgress();
  if (!stop) {
    // With no stop under way the lime colour is taken back here; the caption is left as it was.
    face.background = options.clockColor;
    face.text = QStringLiteral("N/A");
    return;
  }
  face.caption = PitLaunchCaption(targets);
  // The wait runs from the pit entry: 60 s required and 15 s from box to exit mean leaving the box
  // 45 s after entry. With entry at 900 s and 930 s now, 15 s are left.
  const double wait = LiveSeconds(double(targets.RequiredPitTime) - targets.BoxToOutTime);
  double left = 0;
  bool launch = false;
  if (stop->StartDateTime > 0) {
    left = (stop->StartDateTime - live.StartDateTime) * kSecondsPerDay + wait - live.ElapsedTime;
    // Past the launch moment the time left is negative, so the lime colour lasts until the stop
    // ends. The two branches use different thresholds.
    launch = left < 0.5;
  } else {
    left = LiveSeconds(double(stop->StartElapsed) - live.StartTime) + wait - live.ElapsedTime;
    launch = left < 1;
  }
  face.background = launch ? kLimeColor : options.clockColor;
  face.text = FormatSeconds(left, true, 0);
}

QString WeatherText(const QString& shown) {
  const TSessionInfo& s = ViewSessionInfo;
  const bool metric = s.Metric;
  // Readings are held in Fahrenheit and converted for metric sessions: 68 becomes 20.
  const auto celsius = [](double f) { return (f - 32) * 5 / 9; };
  const auto temperature = [&](const QString& name, double value, int precision) {
    return name + FormatFixed(metric ? celsius(value) : value, precision, 0) + (metric ? "ºC " : "ºF ");
  };
  QString text;
  // Zero stands for no reading, so a temperature of exactly 0 is left out. Negative values are
  // shown for these two temperatures.
  if (s.AmbientTemp != 0) text += temperature(QStringLiteral("Ambient: "), s.AmbientTemp, 3);
  if (s.TrackTemp != 0) text += temperature(QStringLiteral("Track: "), s.TrackTemp, 3);
  if (s.Humidity > 0) text += "Humidity: " + FormatFixed(HumidityPercent(s.Humidity), 3, 0) + "% ";
  if (s.Pressure > 0)
    text += "Pressure: " + (metric ? FormatFixed(s.Pressure * 3.386389, 4, 2) + "kpa "
                                   : FormatFixed(s.Pressure, 4, 2) + " ");
  if (s.WindSpeed > 0)
    text += "Wind: " +
            (metric ? FormatFixed(s.WindSpeed * 1.609344, 4, 1) + "kph "
                    : FormatFixed(s.WindSpeed, 4, 0) + "mph ") +
            s.WindDirection + " ";
  if (s.DewPoint > 0) text += temperature(QStringLiteral(" DewPoint: "), s.DewPoint, 3);
  if (s.HeatIndex > 0) text += temperature(QStringLiteral("HeatIndex: "), s.HeatIndex, 4);
  // WeatherTime is in days and the offset in hours, hence the division by 24.
  if (s.WeatherTime > 0) text += "@ " + TimeToStr(s.WeatherTime + LiveSessionInfo.TODOffset / 24.0);
  // With no reading at all the text already on the clock is kept.
  return text.isEmpty() ? shown : text;
}

}  // namespace tarvik
