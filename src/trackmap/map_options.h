#pragma once
// The check states of a map window's option items that the drawing and the estimate read. The window
// keeps them as named check items (saved with its settings) and hands them over before each drawing.
namespace tarvik {

// The display type: the first checked of the window's display-type items, in this order.
enum class TMapDisplayType {
  None,
  Compare2Laps,
  Summary,
  VsBestLap,
  VsBestSplits,
  VsBestRollingLap,
  Default,
  Telemetry,
};

enum class TTelemetryChannel { None, CarSpeed, Gear, Throttle, Brake };

struct TMapOptions {
  TMapDisplayType DisplayType = TMapDisplayType::Default;
  TTelemetryChannel Telemetry = TTelemetryChannel::None;
  // The static layer.
  bool TimeLineLabels = true;
  bool FlipTimelineLabels = false;
  bool TrackTemperatures = false;
  bool ShowCustomLabels = true;
  bool TrapSpeeds = false;
  bool SectionLabels = false;
  bool HideSpeedTraps = false;
  bool StandardSections = true;
  bool CustomSections = false;
  bool IntermediateSections = false;
  bool TrackFlag = false;
  bool ShowSpeed = false;
  bool HidePercent = false;
  bool TrackDataPoints = false;
  // The comparison maps and the summary.
  bool VsBestLap = false;     // "Vs. Best Lap" checked (the summary lists best laps)
  bool VsBestSplits = false;  // "Vs. Best Splits" checked (the summary lists optimal laps)
  bool Compare2Cars = false;
  bool VsP1 = false;
  // The cars.
  bool HideAllCars = false;
  bool HidePitCars = false;
  bool PitEntryOrder = false;
  bool Spacing = true;
  bool FreeFlow = false;
  bool SideBySide = false;
  bool DisplayWhenTrackCOLD = false;
  bool HideInactive = false;
  bool HighlightTeamCar = true;
  bool HighlightTeamCars = false;
  bool FlashTeamCar = false;
  bool UseCustomColors = false;
  bool HighlightYellowPitStop = false;
  bool ShowOverTake = false;
  bool TireType = false;
  bool Fast6Colors = false;
  bool HighlightSlowCarsinSection = false;
  bool HighlightSlowCars = false;
  bool LeaderOnTrack = false;
  bool FlashLeaderUnderCaution = false;
  bool HighlightLeaders = false;
  bool HighlightLeaderinPQ = false;
  bool PassAround = false;
  bool DisplayPostPitCar = true;
};

}  // namespace tarvik
