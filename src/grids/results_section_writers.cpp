/*
 * Turns the timing sections of a car's laps, its gaps on track and its tow into cell text. The
 * section columns take their index from the context, while SectionSpeed and CurrentSection take it
 * from the car's telemetry. SectionOf and SectionIn return null for an index out of range, so a
 * track or lap with fewer sections leads to an empty or placeholder cell instead of a bad read.
 * The track's section list decides whether a value is shown as a speed or a time, and the best
 * marks come from SessionBestLap and the car's OptimalLap.
 */
#include "grids/results_section_writers.h"

#include "common/fixed_format.h"
#include "grids/results_formats.h"
#include "grids/results_writer_support.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr int64_t kMissingSection = 3600000;

const TSectionData* SectionOf(int section) {
  return section >= 0 && section < TrackData.SectionList.size() ? &TrackData.SectionList[section] : nullptr;
}

bool IsTimedSection(int section) {
  const TSectionData* data = SectionOf(section);
  return data && data->SectionType.contains(u'T');
}

const TSectionTimes* SectionIn(const TLapTimes& lap, int section) {
  return section >= 0 && section < lap.Sections.size() ? &lap.Sections[section] : nullptr;
}

// A section the lap does not have gives 0, the same as one not timed yet, so callers need a single
// test for both.
int64_t SectionTimeIn(const TLapTimes& lap, int section) {
  const TSectionTimes* times = SectionIn(lap, section);
  return times ? times->SectionTime : 0;
}

QString SpeedText(double mph, const TSessionInfo& session) {
  return FormatFixed(session.Metric ? mph * kKilometresPerMile : mph, 6, 3);
}

// A timed section shows the speed through it, any other section its time.
QString SectionValueText(int64_t time, int section, const ColumnContext& c) {
  if (IsTimedSection(section)) {
    // IsTimedSection is true only for an index that SectionOf accepts, so the pointer is not null
    // here.
    return ResultsSpeedText(MilesPerHour(SectionOf(section)->Length, double(time), c.Session), c.Session);
  }
  return TimeText(double(time), c);
}

// "**" for the session's best time of the section (or better), "*" for the car's own best.
QString SectionMark(int64_t time, int section, const TCompetitorInfo& car) {
  // Equalling a best counts, and an unset best of 0 cannot reach a positive time, so it gives no
  // mark. The session test has to come first, because a car holding the session's best would
  // normally match its own best too.
  const TSectionTimes* sessionBest = SectionIn(SessionBestLap, section);
  if (sessionBest && sessionBest->SectionTime >= time) return QStringLiteral("**");
  const TSectionTimes* ownBest = SectionIn(car.OptimalLap, section);
  if (ownBest && ownBest->SectionTime >= time) return QStringLiteral("*");
  return {};
}

// A section time with the flag letter of its lap, or the best mark in its place.
QString MarkedSectionText(const TSectionTimes* times, int64_t time, int section, const ColumnContext& c) {
  QString prefix;
  if (times && !times->TrackStatus.isEmpty() && times->TrackStatus != u"G")
    prefix = times->TrackStatus.text().left(1);
  if (const QString mark = SectionMark(time, section, c.Car); !mark.isEmpty()) prefix = mark;
  return prefix + SectionValueText(time, section, c);
}

std::optional<QString> BestListSection(const ColumnContext& c, const TLapTimes& list) {
  const TSectionTimes* times = SectionIn(list, c.Section);
  const int64_t time = times && times->SectionTime > 0 ? times->SectionTime : 0;
  if (time == 0 || time == kMissingSection) return QString();
  return MarkedSectionText(times, time, c.Section, c);
}

// The car the delta codes compare with: the class leader with "Exclude Other Classes", else the car
// in position 1.
const TCompetitorInfo* DeltaReference(const TCompetitorInfo& car) {
  if (ExcludeOtherClasses) {
    if (car.ClassNr < 0 || car.ClassNr >= ClassLeaders.size()) return nullptr;
    return LiveCar(ClassLeaders[car.ClassNr].LeaderSlot);
  }
  return LiveLeader();
}

// The list argument selects which lap is compared, the same one for both cars. Times are own minus
// reference, so a positive value means slower, whereas for the speeds of a timed section it means
// faster. The reference car shows its own value in angle brackets.
std::optional<QString> SectionDelta(const ColumnContext& c, TLapTimes TCompetitorInfo::*list) {
  const TCompetitorInfo& car = c.Car;
  const int section = c.Section;
  int64_t own = SectionTimeIn(car.*list, section);
  if (own <= 0 || own >= kMissingSection) own = 0;
  int64_t delta = 0;
  if (const TCompetitorInfo* reference = DeltaReference(car)) {
    if (reference->Number == car.Number) {
      delta = own;
    } else if (const int64_t theirs = SectionTimeIn((*reference).*list, section); theirs > 0) {
      delta = own - theirs;
    }
  }
  QString text;
  if (own != 0 && IsTimedSection(section)) {
    const double length = SectionOf(section)->Length;
    // Taking delta from own gives back the reference time: 31200 against 31000 makes delta 200,
    // and 31200 - 200 = 31000. The cell shows the difference between two speeds, which cannot be
    // worked out from delta alone.
    const double mph = delta == own ? MilesPerHour(length, double(own), c.Session)
                                    : MilesPerHour(length, double(own), c.Session) -
                                          MilesPerHour(length, double(own - delta), c.Session);
    text = ResultsSpeedText(mph, c.Session);
  } else if (own != 0) {
    text = TimeText(double(delta), c);
  }
  if (delta == own) text = u'<' + text + u'>';
  const TSectionTimes* sessionBest = SectionIn(SessionBestLap, section);
  if (own > 0 && sessionBest && sessionBest->SectionTime >= own) text.prepend(QStringLiteral("**"));
  return text;
}

// The largest speed over the timed sections of a lap whose times pass the test; none when no
// section does.
std::optional<double> FastestTrap(const TLapTimes& lap, const TCompetitorInfo& car, bool needOwnBest,
                                  const TSessionInfo& session) {
  std::optional<double> fastest;
  for (int i = 0; i < lap.Sections.size(); ++i) {
    const TSectionData* data = SectionOf(i);
    const int64_t time = lap.Sections[i].SectionTime;
    if (!data || !data->SectionType.contains(u'T') || data->Length <= 0) continue;
    if (time <= 0 || time >= kMissingSection) continue;
    if (needOwnBest && SectionTimeIn(car.OptimalLap, i) <= 0) continue;
    const double mph = MilesPerHour(data->Length, double(time), session);
    // The first section that passes the tests sets the starting maximum, so the result stays empty
    // when none does and the caller decides what to show.
    fastest = std::max(fastest.value_or(mph), mph);
  }
  return fastest;
}

std::optional<QString> TowText(const ColumnContext& c, int64_t lap, bool asTime) {
  const TLapTimesArray& laps = c.Car.LapTimes;
  if (lap < 0 || lap >= laps.size()) return QStringLiteral("N/A");
  const TLapTimes& entry = laps[lap];
  QString text = asTime ? TimeText(entry.MinimumGap, c)
                        : FormatFixed(entry.MinimumGap / TimeUnitsPerSecond(c.Session), 7,
                                      ResultsTimeDecimals(c.Session));
  if (c.Options.IncludeTowCar) text += QStringLiteral(" [") + entry.MinimumGapCar + u']';
  return text;
}

}  // namespace

std::optional<QString> SectionTime(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  const int section = c.Section;
  const TSectionTimes* times = nullptr;
  // A section already timed on the lap in progress shows that time, and the others fall back to
  // lap Laps. With section 0 at 30500 and section 1 still 0, the first comes from the current lap
  // and the second from the earlier one.
  if (car.CurrentLap < car.LapTimes.size()) {
    const TSectionTimes* running = SectionIn(car.LapTimes[car.CurrentLap], section);
    if (running && running->SectionTime > 0) times = running;
  }
  if (!times && car.Laps >= 0 && car.Laps < car.LapTimes.size())
    times = SectionIn(car.LapTimes[car.Laps], section);
  const int64_t time = times && times->SectionTime > 0 ? times->SectionTime : 0;
  if (time == 0) return QString();
  return MarkedSectionText(times, time, section, c);
}

std::optional<QString> BestLapSection(const ColumnContext& c) {
  return BestListSection(c, c.Car.FastLapData);
}

std::optional<QString> BestSection(const ColumnContext& c) { return BestListSection(c, c.Car.OptimalLap); }

std::optional<QString> BestLapSectionDelta(const ColumnContext& c) {
  return SectionDelta(c, &TCompetitorInfo::FastLapData);
}

std::optional<QString> BestSectionDelta(const ColumnContext& c) {
  return SectionDelta(c, &TCompetitorInfo::OptimalLap);
}

std::optional<QString> TopSpeed(const ColumnContext& c) {
  // Without a usable trap this column shows a speed of 0, while LastTrapSpeed leaves its cell
  // empty.
  return SpeedText(FastestTrap(c.Car.OptimalLap, c.Car, false, c.Session).value_or(0), c.Session);
}

std::optional<QString> LastTrapSpeed(const ColumnContext& c) {
  const TCompetitorInfo& car = c.Car;
  if (car.Laps < 0 || car.Laps >= car.LapTimes.size()) return QString();
  const std::optional<double> fastest = FastestTrap(car.LapTimes[car.Laps], car, true, c.Session);
  return fastest ? SpeedText(*fastest, c.Session) : QString();
}

std::optional<QString> SectionSpeed(const ColumnContext& c) {
  const int section = c.Car.Telemetry.SectionIndex;
  const TSectionData* data = SectionOf(section);
  // The lambda reads data only when it runs, and both calls come after the null test below, so
  // they must stay there.
  const auto speed = [&](int64_t time) {
    double kmh = data->Length * 3600.0 / (time / TimeUnitsPerSecond(ViewSessionInfo));
    if (LiveSessionInfo.Metric) kmh *= kKilometresPerMile;
    return FormatFixed(kmh, 12, 3);
  };
  if (!data) return QStringLiteral("N/A");
  if (const int64_t time = SectionTimeIn(c.Car.LastGreenLap, section); time > 0) return speed(time);
  // The tilde tells that the car has no time for this section in LastGreenLap and the speed comes
  // from ReferenceLap.
  if (const int64_t time = SectionTimeIn(ReferenceLap, section); time > 0) return u'~' + speed(time);
  return QStringLiteral("N/A");
}

std::optional<QString> CurrentSection(const ColumnContext& c) {
  const TSectionData* data = SectionOf(c.Car.Telemetry.SectionIndex);
  if (!data) return QStringLiteral("N/A");
  // Question marks surround the name when the last line the car crossed is not the one this
  // section starts at.
  return c.Car.Telemetry.LastLine == data->Start ? data->Name : u'?' + data->Name + u'?';
}

std::optional<QString> LastLine(const ColumnContext& c) { return c.Car.Telemetry.LastLine; }

std::optional<QString> GapOnTrack(const ColumnContext& c) {
  return IsActive(c.Car) ? TimeText(c.Car.GapOnTrack, c) : c.Car.Status;
}

std::optional<QString> GapToNext(const ColumnContext& c) {
  if (!IsActive(c.Car)) return c.Car.Status;
  const TArrayOfScoreboard& order = TrackPositionOrder;
  // The gap is read from the car that follows in TrackPositionOrder. The search wraps to entry 1
  // past the end of the order or when the next car is not active: in an order of size 21, the car
  // at 20 looks for 21 and gets entry 1.
  const qsizetype next = qsizetype(c.Car.TrackPosition) + 1;
  int64_t slot = -1;
  if (next >= 0 && next < order.size()) {
    slot = order[next].Slot;
    const TCompetitorInfo* following = LiveCar(slot);
    if (following && !IsActive(*following) && order.size() > 1) slot = order[1].Slot;
  } else if (order.size() > 1) {
    slot = order[1].Slot;
  }
  const TCompetitorInfo* following = LiveCar(slot);
  return following ? TimeText(following->GapOnTrack, c) : QStringLiteral("-");
}

std::optional<QString> TowOnFastLap(const ColumnContext& c) { return TowText(c, c.Car.FastLap, true); }

std::optional<QString> TowOnLastLap(const ColumnContext& c) { return TowText(c, c.Car.Laps, false); }

std::optional<QString> LapsToPass(const ColumnContext& c) {
  if (TeamCar.Number.isEmpty() || TeamCarSlot < 0 || !ViewCompetitors ||
      TeamCarSlot >= ViewCompetitors->size()) {
    return QStringLiteral("-");
  }
  const TCompetitorInfo& team = (*ViewCompetitors)[TeamCarSlot];
  const TCompetitorInfo& car = c.Car;
  const bool crossedLast = car.ElapsedTime > team.ElapsedTime;
  int64_t gap = 0;
  // The gap runs from one car's crossing to the other's, and team.LapTime is added when the
  // crossings came in the opposite order. A car at 498000 with RollAvg 40500 against the team at
  // 500000 with 40000 gives 2000 / 500 = 4 laps. A car at 500000 with 39500 against the team at
  // 498000 with 40000 gives 2000 / -500 = -4, so in these cases the sign tells which of the two is
  // quicker.
  if (car.RollAvg < team.RollAvg) {
    gap = car.ElapsedTime - team.ElapsedTime + (crossedLast ? 0 : team.LapTime);
  } else {
    gap =
        crossedLast ? team.ElapsedTime - car.ElapsedTime + team.LapTime : team.ElapsedTime - car.ElapsedTime;
  }
  // Equal averages must be caught before the division, where they would make the divisor zero.
  if (gap == 0 || car.RollAvg == team.RollAvg) return QStringLiteral("-");
  return FormatFixed(double(gap) / (car.RollAvg - team.RollAvg), 6, 3);
}

}  // namespace tarvik::column_writers
