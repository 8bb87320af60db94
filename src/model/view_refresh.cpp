#include "model/view_refresh.h"

#include <QLatin1String>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {
namespace {

// Feed laps-to-go values from here on mean "no lap count".
constexpr int32_t kNoLapCount = 99999;
// Sessions this long or shorter (seconds) are run to a lap count, not to the clock.
constexpr double kShortestTimedSession = 60;
// No session runs this many laps: a projection from a corrupt clock or lap time is held to it, so
// nothing computed from the count can overflow.
constexpr int64_t kMostProjectedLaps = 1000000;

void CopyViewSessionBack() { ViewSourceSession() = ViewSessionInfo; }

bool HasTakenChequeredFlag(const TCompetitorInfo& car) {
  return car.TrackStatus.isEmpty() || car.TrackStatus.startsWith(u'K');
}

bool IsTeamCar(const TCompetitorInfo& car) {
  return !TeamCar.Number.isEmpty() && car.Number == TeamCar.Number;
}

bool IsGreenTimedLap(const TLapTimes& lap) {
  return lap.TrackStatus.startsWith(u'G') && lap.LapStatus == QLatin1String("T");
}

// The average of the last LapsToAverage laps that were run under green after a green lap.
int32_t AverageGreenLap(const TCompetitorInfo& car) {
  int64_t sum = 0;
  int32_t counted = 0;
  for (int32_t lap = car.Laps; lap >= 1 && counted < LapsToAverage; --lap) {
    const TLapTimes& current = car.LapTimes.at(lap);
    if (IsGreenTimedLap(current) && IsGreenTimedLap(car.LapTimes.at(lap - 1))) {
      sum += current.LapTime;
      ++counted;
    }
  }
  return counted > 0 ? RoundToInt(static_cast<double>(sum) / counted) : 0;
}

// Laps to go when laps of `lapTime` are run from `start` (time units) until `finishSeconds`; capped at
// the feed's laps to go when it gives one.
class LapsProjection {
 public:
  LapsProjection(int32_t timeFactor, int32_t feedLapsToGo)
      : timeFactor_(timeFactor), feedLapsToGo_(feedLapsToGo) {}

  int32_t Project(double finishSeconds, int64_t start, int64_t lapTime) const {
    const double laps = (finishSeconds * 1000.0 * timeFactor_ - static_cast<double>(start)) / lapTime;
    const auto projected = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{TruncToInt(laps)} + 1, -kMostProjectedLaps, kMostProjectedLaps));
    return feedLapsToGo_ != 0 ? std::min(projected, feedLapsToGo_) : projected;
  }

 private:
  int32_t timeFactor_;
  int32_t feedLapsToGo_;
};

struct SessionFigures {
  double length;  // seconds
  int32_t timeFactor;
  int32_t feedLapsToGo;
  int32_t totalLaps;
};

int32_t ProjectLapsToGo(const TCompetitorInfo& car, const SessionFigures& s,
                        const LapsProjection& projection) {
  const bool timed = s.length > kShortestTimedSession;
  if (timed && car.RollAvg >= 1) {
    return HasTakenChequeredFlag(car) ? 0 : projection.Project(s.length, car.ElapsedTime, car.RollAvg);
  }
  if (timed && car.FastTime >= 1) return projection.Project(s.length, car.ElapsedTime, car.FastTime);
  if (timed && car.LapTime >= 1) return projection.Project(s.length, car.ElapsedTime, car.LapTime);
  if (s.feedLapsToGo >= kNoLapCount) return 0;
  return s.totalLaps < 1 ? s.feedLapsToGo : std::min(s.feedLapsToGo, s.totalLaps - car.Laps);
}

// The team's own average lap overrides the projection. Only a session with a lap count caps it at the
// laps left; without one (TotalLaps 0) that cap would be negative.
void ApplyTeamOverride(TCompetitorInfo& car, const SessionFigures& s, const LapsProjection& projection) {
  if (!IsTeamCar(car) || car.OverrideAvgLapTime <= 0 || HasTakenChequeredFlag(car)) return;
  int32_t laps = s.length > kShortestTimedSession
                     ? projection.Project(s.length, car.ElapsedTime, car.OverrideAvgLapTime)
                     : s.feedLapsToGo;
  if (s.totalLaps >= 1) laps = std::min(laps, s.totalLaps - car.Laps);
  car.LapsToGo = laps;
}

// The leader's projection of the finish, and the laps to go of the cars behind it.
void ProjectFromLeader(TCompetitorInfo& leader, const SessionFigures& s, const LapsProjection& projection) {
  TSessionInfo& session = ViewSessionInfo;
  ProjectedLapTime = leader.RollAvg >= 1
                         ? leader.RollAvg
                         : static_cast<int32_t>(std::clamp<int64_t>(leader.LapTime, 0, INT32_MAX));
  const QString& flag = session.TrackStatus;
  if (flag.startsWith(u'G') || flag.startsWith(u'R') || flag.startsWith(u'U') || flag.startsWith(u'Y')) {
    session.ProjectedLapsToGo = leader.LapsToGo;
    if (s.totalLaps >= 1 && s.totalLaps > leader.Laps) {
      session.ProjectedLapsToGo = std::min(leader.LapsToGo, s.totalLaps - leader.Laps);
    }
  }
  if (ProjectedLapTime < static_cast<int64_t>(s.timeFactor) * 3600000) {
    const double finish = (static_cast<double>(session.ProjectedLapsToGo) * ProjectedLapTime +
                           static_cast<double>(leader.ElapsedTime)) /
                          1000.0 / s.timeFactor;
    session.ProjectedFinishTime = std::isfinite(finish) ? finish : 0;
  }
  const double finish = session.ProjectedFinishTime;
  if (s.feedLapsToGo <= 0 || finish <= 0) return;
  ArrayOfCompetitors& cars = *ViewCompetitors;
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  for (qsizetype place = 2; place < order.size(); ++place) {
    const int32_t slot = order.at(place).Slot;
    if (!IsValidSlot(cars, slot)) continue;
    TCompetitorInfo& car = cars[slot];
    if (IsTeamCar(car) && car.OverrideAvgLapTime > 0) {
      car.LapsToGo = projection.Project(finish, car.ElapsedTime, car.OverrideAvgLapTime);
    } else if (car.RollAvg > 0) {
      // A car that crossed the line more than a leader lap before the leader runs to the leader's line.
      const int64_t start =
          leader.ElapsedTime - car.ElapsedTime < leader.LapTime ? car.ElapsedTime : leader.ElapsedTime;
      car.LapsToGo = projection.Project(finish, start, car.RollAvg);
    }
  }
}

// A car behind the leader runs until the leader's projected finish.
void ProjectToLeaderFinish(TCompetitorInfo& car, const SessionFigures& s, const LapsProjection& projection) {
  const double finish = ViewSessionInfo.ProjectedFinishTime;
  if (s.feedLapsToGo < 1 || finish <= 0 || HasTakenChequeredFlag(car)) return;
  if (IsTeamCar(car) && car.OverrideAvgLapTime > 0) {
    car.LapsToGo = projection.Project(finish, car.ElapsedTime, car.OverrideAvgLapTime);
  } else if (car.RollAvg > 0) {
    car.LapsToGo = projection.Project(finish, car.ElapsedTime, car.RollAvg);
  }
}

void ProjectLaps(TCompetitorInfo& car) {
  const SessionFigures s{ViewSessionInfo.SessionLength, ViewSessionInfo.TimeFactor, ViewSessionInfo.LapsToGo,
                         ViewSessionInfo.TotalLaps};
  const LapsProjection projection(s.timeFactor, s.feedLapsToGo);
  car.RollAvg = AverageGreenLap(car);
  car.LapsToGo = ProjectLapsToGo(car, s, projection);
  ApplyTeamOverride(car, s, projection);
  if (car.Rank == 1 && car.LapsToGo > 0) {
    ProjectFromLeader(car, s, projection);
  } else {
    ProjectToLeaderFinish(car, s, projection);
  }
}

}  // namespace

void PointViewAtSources() {
  if (ReplayState.Active) {
    ViewCompetitors = &ReplayState.Competitors;
    ViewRunningOrder = &ReplayState.RunningOrder;
    ViewSessionInfo = ReplayState.Session;
  } else {
    ViewCompetitors = &Competitors;
    ViewRunningOrder = &LiveRunningOrder;
    ViewSessionInfo = LiveSessionInfo;
  }
}

TSessionInfo& ViewSourceSession() { return ReplayState.Active ? ReplayState.Session : LiveSessionInfo; }

LiveViewScope::LiveViewScope() : replay_(ReplayState.Active) {
  if (!replay_) return;
  ReplayState.Active = false;
  PointViewAtSources();
}

LiveViewScope::~LiveViewScope() {
  if (!replay_) return;
  ReplayState.Active = true;
  PointViewAtSources();
}

void RefreshView(TCompetitorInfo& car) {
  PointViewAtSources();
  if (car.Laps >= 1 && car.Laps < car.LapTimes.size()) ProjectLaps(car);
  CopyViewSessionBack();
}

}  // namespace tarvik
