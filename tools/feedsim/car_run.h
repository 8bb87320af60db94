#pragma once
// One car's drive through a synthetic session: every timing line it crosses, with the time, from
// its start crossing of the control line to the end of its last lap. In-laps leave the track at the
// pit-in line and complete the lap at the pit control line; the stop follows, then the pit-out line.
#include <QList>
#include <cstdint>

namespace tarvik {

struct SimCar;
struct SimTrack;
class SimFlags;
class SimRandom;

struct SimPassage {
  int64_t time = 0;  // elapsed time units
  int car = 0;       // index into the field
  int line = 0;      // index into SimTrack::lines
  int lap = 0;       // the lap being driven; for a lap-completing crossing, the lap completed
  bool completesLap = false;
  bool pitLap = false;   // the lap is an in-lap
  int64_t stopTime = 0;  // at the pit-out line after a stop: its stationary time
};

struct SimRunPlan {
  int laps = 0;
  int timeFactor = 10;
  int pitEvery = 0;  // laps between stops, 0 for none
};

bool IsPitLap(const SimRunPlan& plan, const SimCar& car, int lap);

QList<SimPassage> SimulateCarRun(const SimTrack& track, const SimCar& car, int carIndex,
                                 const SimRunPlan& plan, const SimFlags& flags, SimRandom& random);

// Cuts the run after its first lap completion at or after `finish` (the checkered flag).
void EndRunAtFlag(QList<SimPassage>& run, int64_t finish);

}  // namespace tarvik
