#include "model/replay_snapshot.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/time_format.h"
#include "model/best_sections.h"
#include "model/gap_text.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/sections_from_timelines.h"
#include "model/standings.h"
#include "model/struck_laps.h"
#include "model/track_registry.h"
#include "model/view_refresh.h"

namespace tarvik {
namespace {

constexpr int64_t kNoFastTime = std::numeric_limits<int32_t>::max();

double UnitsPerSecond() { return 1000.0 * TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor); }

// The flag period in force at `t`; -1 with no flag periods. Periods that never started (a start of 0)
// are passed over; before the first period that started, the one before it (or the first) holds.
qsizetype FlagPeriodAt(int64_t t) {
  if (FlagPeriods.isEmpty()) return -1;
  for (qsizetype i = FlagPeriods.size() - 1; i >= 1; --i) {
    const int32_t start = FlagPeriods.at(i).StartElapsed;
    if (start != 0 && start <= t) return i;
  }
  if (FlagPeriods.at(0).StartElapsed != 0) return 0;
  const auto started = std::find_if(FlagPeriods.cbegin(), FlagPeriods.cend(),
                                    [](const TFlagInfo& period) { return period.StartElapsed != 0; });
  return std::max<qsizetype>(std::distance(FlagPeriods.cbegin(), started) - 1, 0);
}

// Green and yellow laps from the lap chart's leaders up to `t`; returns the first lap whose leader had
// not finished before `t`.
int32_t CountLapsByFlag(TSessionInfo& s, int64_t t) {
  s.GreenLaps = 0;
  s.YellowLaps = 0;
  int32_t lap = 1;
  for (; lap < LapPositions.size(); ++lap) {
    const QList<TLapInfo>& row = LapPositions.at(lap);
    if (row.size() <= 1 || row.at(1).ElapsedTime >= t) break;
    ++(row.at(1).TrackStatus == QLatin1String("Y") ? s.YellowLaps : s.GreenLaps);
  }
  return lap;
}

// The flag, lap and time figures of the session record at `t`, from the flag period in force then.
void TakeFlagPeriod(TSessionInfo& s, const TFlagInfo& period, int64_t t) {
  const double perSecond = UnitsPerSecond();
  s.FlagStartTime = period.StartElapsed / perSecond;
  s.TrackStatus = period.TrackStatus;
  s.GreenTime = period.GreenTime / perSecond;
  s.YellowTime = period.YellowTime / perSecond;
  const int32_t lapInProgress = CountLapsByFlag(s, t);
  // The lap in progress at t, as the running order counts the leader's lap.
  s.LeaderLap = lapInProgress;
  if (LiveSessionInfo.TotalLaps > 0 && LiveSessionInfo.TotalLaps > lapInProgress + 1)
    s.LapsToGo = LiveSessionInfo.TotalLaps - lapInProgress + 1;
  s.RedTime = period.RedTime / perSecond;
  s.TODTime = std::llround(s.StartDateTime * 86400 + t / perSecond) % 86400;
  s.TODText = FormatSeconds(static_cast<double>(s.TODTime), true, 0);
  s.LeadChanges = period.LeadChanges;
  s.AverageSpeed = period.AverageSpeed;
  s.TimeToGo = s.SessionLength - s.ElapsedTime;
  s.TimeToGoText = FormatSeconds(s.TimeToGo, true, 0);
}

void BuildSessionAt(int64_t t) {
  TSessionInfo& s = ReplayState.Session;
  s = LiveSessionInfo;
  s.ElapsedTime = SecondsOfReplayTime(t);
  s.ElapsedText = FormatSeconds(s.ElapsedTime, true, s.TimeDigits);
  const qsizetype period = FlagPeriodAt(t);
  if (period >= 0) TakeFlagPeriod(s, FlagPeriods.at(period), t);
  ViewSessionInfo = s;
}

// Laps led, last pit lap and fastest lap (not one the user struck) over the laps completed before `t`;
// returns their count.
int32_t CountLapsBefore(const TCompetitorInfo& live, TCompetitorInfo& r, int64_t t) {
  r.FastLap = 0;
  r.LastPitLap = 0;
  r.OnTrack = false;
  r.FastTime = kNoFastTime;
  r.LapsLed = 0;
  int32_t lap = 1;
  for (; lap <= live.Laps && lap < live.LapTimes.size(); ++lap) {
    const TLapTimes& times = live.LapTimes.at(lap);
    if (times.ElapsedTime >= t) break;
    if (times.Rank == 1) ++r.LapsLed;
    if (times.LapStatus == QLatin1String("P")) r.LastPitLap = lap;
    if (times.LapTime < r.FastTime && !IsStruckLap(times)) {
      r.FastLap = lap;
      r.FastTime = times.LapTime;
    }
  }
  return lap - 1;
}

// The timeline slot of the last line crossed before `t` on the lap in progress; -1 when none.
qsizetype LastCrossingBefore(const QList<TCrossingInfo>& crossings, int64_t t) {
  qsizetype m = 0;
  while (m < crossings.size() && crossings.at(m).ElapsedTime < t) ++m;
  --m;
  while (m >= 0 && crossings.at(m).ElapsedTime == 0) --m;
  return m;
}

// Places the car at the last line it crossed on its lap in progress; false when it crossed none.
bool PlaceOnLapInProgress(const TLapTimes& lapInProgress, TCompetitorInfo& r, int64_t t) {
  const qsizetype m = LastCrossingBefore(lapInProgress.Crossings, t);
  if (m < 0) return false;
  const TCrossingInfo& x = lapInProgress.Crossings.at(m);
  TTelemetryData& telemetry = r.Telemetry;
  telemetry.TimeLineIndex = static_cast<int32_t>(m);
  if (m < TrackData.TimeLines.size()) {
    const TTimeLine& line = TrackData.TimeLines.at(m);
    telemetry.TrackTimeLineIndex = FindOrAddTimeLine(line.TrackTimeLine, false);
    telemetry.LastLine = line.Name;
  }
  telemetry.LastLineTOD = static_cast<int32_t>(x.ElapsedTime);
  telemetry.LastLineStatus = x.TrackStatus;
  r.SectionStartTime = x.ElapsedTime;
  r.GapOnTrack = static_cast<int32_t>(x.GapOnTrack);
  if (x.CrossingStatus == QLatin1String("P")) r.Status = QStringLiteral("In Pit");
  return true;
}

// The snapshot entry `r` of live car `live` at `t`. Returns false when the car's lap in progress has
// no crossing before `t`.
bool BuildCarAt(const TCompetitorInfo& live, TCompetitorInfo& r, int64_t t) {
  r = live;
  const int32_t k = CountLapsBefore(live, r, t);
  // The best lap record as of `t`; it is ranked with the other cars' once all are built.
  r.FastLapData = live.LapTimes.value(r.FastLap);
  r.Laps = k;
  r.CurrentLap = k + 1;
  r.PrevRank = k > 0 ? live.LapTimes.at(k - 1).Rank : static_cast<int32_t>(live.StartPosition);
  bool placed = true;
  r.Status = live.Status;
  if (k < live.LapTimes.size()) {
    const TLapTimes& last = live.LapTimes.at(k);
    r.ElapsedTime = last.ElapsedTime;
    r.TOD = last.TOD;
    r.LapTime = last.LapTime;
    r.PushToPass = last.PushToPass;
    r.ClassPosition = last.ClassPosition;
    if (live.Laps > k && k + 1 < live.LapTimes.size()) {
      r.Status = QStringLiteral("Active");
      placed = PlaceOnLapInProgress(live.LapTimes.at(k + 1), r, t);
    }
    r.TrackStatus = last.TrackStatus;
    r.Driver = last.Driver;
    r.TireType = last.TireType;
  }
  UpdateCurrentSection(r);
  RefreshView(r);
  UpdateCarBestSections(r, -1);
  return placed;
}

// The orders kept in the shared order tables (not the running order) and the ranks of the best lap
// records, rebuilt from the cars the view points at.
void RebuildSharedOrders() {
  UpdateNonTowRank();
  UpdateFastLapOrder();
  RankFastLaps(*ViewCompetitors);
  UpdateLinePositionRank();
  UpdateLastLapRank();
  UpdatePitStatus(false);
}

}  // namespace

int64_t ReplayTimeOfSeconds(double seconds) { return static_cast<int64_t>(seconds * UnitsPerSecond()); }

std::optional<int64_t> ReplayTimeOfText(const QString& text) {
  const double t = TimeTextToSeconds(text) * UnitsPerSecond();
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  if (!std::isfinite(t) || std::abs(t) > kLargest) return std::nullopt;
  return static_cast<int64_t>(t);
}

double SecondsOfReplayTime(int64_t t) { return static_cast<double>(t) / UnitsPerSecond(); }

QString BuildReplaySnapshot(int64_t t) {
  ReplayState.Active = true;
  BuildSessionAt(t);
  ReplayState.Classes = ClassLeaders;
  ReplayState.Competitors.resize(Competitors.size());
  ViewCompetitors = &ReplayState.Competitors;
  QString carWithoutCrossing;
  for (qsizetype slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& live = Competitors.at(slot);
    TCompetitorInfo& r = ReplayState.Competitors[slot];
    if (!BuildCarAt(live, r, t)) carWithoutCrossing = r.Number;
  }
  ReplayState.RunningOrder = TArrayOfScoreboard(Competitors.size() + 1);
  PointViewAtSources();
  UpdateRunningOrder();
  RebuildSharedOrders();
  // The orders write the leader and the non-tow figures into the view's session record.
  ReplayState.Session = ViewSessionInfo;
  PointViewAtSources();
  return carWithoutCrossing;
}

void ShowLiveView() {
  if (!ReplayState.Active) return;
  ReplayState.Active = false;
  PointViewAtSources();
  RebuildSharedOrders();
  PointViewAtSources();
}

}  // namespace tarvik
