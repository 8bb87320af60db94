#pragma once
// Dead reckoning of every car between two timing-line crossings. The feed places a car on the line it
// crosses (its telemetry's EstDistance, in metres from the control line, and EstTime, the wall-clock
// time of the crossing); between crossings each map refresh moves it on by a speed from its own or the
// reference section times times the time since the last step, keeps it inside the section it is in
// (a car that overruns its section waits at the next line until the feed reports it), and holds it
// behind the car ahead on track.
//
// The telemetry record keeps the estimate in LastLineDistance (EstDistance: set by the feed at every
// crossing, moved on here), LastLineTime (EstTime) and ShownDistance (where the car is drawn).
#include "model/competitor_records.h"
#include "model/session_records.h"
#include "platform/date_time.h"

namespace tarvik {

inline double& EstDistance(TTelemetryData& telemetry) { return telemetry.LastLineDistance; }
inline TDateTime& EstTime(TTelemetryData& telemetry) { return telemetry.LastLineTime; }

// What a map window gives the estimate: its options, its view and the car font's widths.
struct TEstimateOptions {
  TDateTime Now = 0;
  double ReplaySpeed = 1.0;
  double CautionSpeed = 50;  // mph
  double MinSpacing = 0;     // metres
  double Scale = 0;          // pixels per map unit of the view
  qsizetype TrackScreenPoints = 0;
  qsizetype PitScreenPoints = 0;
  qsizetype TrackPoints = 0;
  int CarWidthXX = 0;  // pixel widths of "XX" and "XXX" in the car font
  int CarWidthXXX = 0;
  bool FreeFlow = false;
  bool Spacing = false;
  bool SideBySide = false;
  bool HidePitCars = false;
  bool PitEntryOrder = false;
};

// Moves one car of the view table and returns the limit for the next car of the same order. Limit
// is the farthest the car may be shown at; 0 or less means none.
double EstimateCarPosition(TCompetitorInfo& car, double limit, const TEstimateOptions& options);

// Moves the cars of one order (entries 1 to the last) from the front, each limited by the one
// ahead of it; pit-lane cars are spread along the pit lane.
void UpdateCarPositions(const TArrayOfScoreboard& order, const TEstimateOptions& options);

}  // namespace tarvik
