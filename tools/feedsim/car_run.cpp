/*
 * Simulates one car's run by carrying a clock in time units forward leg by leg and recording a
 * passage at each timing line. SimulateCarRun builds a temporary RunBuilder, whose Run walks the
 * laps and asks IsPitLap whether a lap ends in the pit lane; the stop itself is timed at the start
 * of the next lap. Random numbers come from the caller's generator, so adding or reordering draws
 * changes the result for a given seed.
 */
#include "car_run.h"

#include "common/rounding.h"
#include "sim_field.h"
#include "sim_flags.h"
#include "sim_random.h"
#include "sim_track.h"

namespace tarvik {

namespace {

class RunBuilder {
 public:
  RunBuilder(const SimTrack& track, const SimCar& car, int carIndex, const SimRunPlan& plan,
             const SimFlags& flags, SimRandom& random)
      : track_(track), car_(car), carIndex_(carIndex), plan_(plan), flags_(flags), random_(random) {}

  QList<SimPassage> Run();

 private:
  int64_t Units(double seconds) const { return Round(seconds * 1000.0 * plan_.timeFactor); }
  // Time on the racing line from `from` to `to` inches into the lap; under yellow every car runs the
  // pace car's speed.
  int64_t TrackLeg(int64_t from, int64_t to, double lapSeconds) {
    const double share = static_cast<double>(to - from) / static_cast<double>(track_.lapInches);
    // The flag is read once, at the start of the leg, so a leg begun under green keeps its green
    // pace up to the next line.
    if (flags_.At(time_) == 'Y') return Units(share * track_.yellowLapSeconds);
    return Units(share * lapSeconds * (1.0 + random_.Between(-0.004, 0.004)));
  }
  int64_t PitLeg(int64_t inches) const {
    // Miles over mph gives hours, hence the 3600: a twelfth of a mile at 60 mph is 5 s, or 50000
    // units at time factor 10.
    return Units(static_cast<double>(inches) / kInchesPerMile / track_.pitLaneMph * 3600.0);
  }
  void Cross(int line, int lap, bool completes = false, bool pitLap = false, int64_t stopTime = 0) {
    run_.append({time_, carIndex_, line, lap, completes, pitLap, stopTime});
  }

  const SimTrack& track_;
  const SimCar& car_;
  int carIndex_;
  const SimRunPlan& plan_;
  const SimFlags& flags_;
  SimRandom& random_;
  int64_t time_ = 0;
  QList<SimPassage> run_;
};

QList<SimPassage> RunBuilder::Run() {
  // Rolling start: the cars take the green in grid order, a little apart.
  time_ = Units(1.0 + 0.45 * (car_.gridPosition - 1));
  Cross(track_.controlLine, 0, true);
  bool leavingPit = false;
  for (int lap = 1; lap <= plan_.laps; ++lap) {
    const double lapSeconds = track_.lapSeconds * car_.pace * (1.0 + random_.Between(-0.003, 0.003));
    int64_t at = 0;
    if (leavingPit) {
      const double stopSeconds = random_.Between(track_.stopSecondsMin, track_.stopSecondsMax);
      // Rounded to the nearest 100 units, the step in which the feed carries stops: 12.345 s at
      // factor 10 is 123450 units and becomes 123500.
      const int64_t stop = (Units(stopSeconds) + 50) / 100 * 100;
      at = track_.lines[track_.pitOutLine].inches;
      time_ += stop + PitLeg(at);
      Cross(track_.pitOutLine, lap, false, false, stop);
    }
    for (int line : track_.trackLines) {
      const int64_t inches = track_.lines[line].inches;
      // After a stop the lap resumes at the pit-out line, so track lines up to there were
      // bypassed. The lines must come in ascending distance, or a later one would be skipped here
      // too.
      if (inches <= at) continue;
      time_ += TrackLeg(at, inches, lapSeconds);
      Cross(line, lap);
      at = inches;
    }
    leavingPit = IsPitLap(plan_, car_, lap);
    if (leavingPit) {
      for (int line : {track_.pitCommitLine, track_.pitInLine}) {
        const int64_t inches = track_.lines[line].inches;
        time_ += TrackLeg(at, inches, lapSeconds);
        Cross(line, lap, false, true);
        at = inches;
      }
      time_ += PitLeg(track_.lapInches - at);
      Cross(track_.pitControlLine, lap, true, true);
    } else {
      time_ += TrackLeg(at, track_.lapInches, lapSeconds);
      Cross(track_.controlLine, lap, true);
    }
  }
  return run_;
}

}  // namespace

// The first two and last three laps are excluded, so a lap always follows an in-lap to hold its
// stop. With 100 laps, pitEvery 20 and pitOffset 2, the in-laps are 22, 42, 62 and 82.
bool IsPitLap(const SimRunPlan& plan, const SimCar& car, int lap) {
  if (plan.pitEvery <= 0 || lap < 3 || lap > plan.laps - 3) return false;
  const int shifted = lap - car.pitOffset;
  return shifted > 0 && shifted % plan.pitEvery == 0;
}

QList<SimPassage> SimulateCarRun(const SimTrack& track, const SimCar& car, int carIndex,
                                 const SimRunPlan& plan, const SimFlags& flags, SimRandom& random) {
  return RunBuilder(track, car, carIndex, plan, flags, random).Run();
}

void EndRunAtFlag(QList<SimPassage>& run, int64_t finish) {
  for (int i = 0; i < run.size(); ++i) {
    if (run[i].completesLap && run[i].time >= finish) {
      run.resize(i + 1);
      return;
    }
  }
}

}  // namespace tarvik
