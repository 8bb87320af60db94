/*
 * Names the values a clock can show and holds the table from which the Type submenu is built. The
 * clock window finds a menu item by its position in that table and reads the checked item back the
 * same way, so the table's order and the menu's order must stay one and the same.
 */
#pragma once
// The values a clock window can show, one per item of its Type submenu, in menu order, with the item's
// component name (its settings key) and caption.
#include <QString>
#include <array>

namespace tarvik {

// None has no menu item: it is what the window reports when no type is checked.
enum class TClockType {
  None,
  TimeOfDay,
  ElapsedTime,
  SessionTime,
  TimeToGo,
  TTGatSF,
  CurrentTotalLaps,
  TeamCurrentTotalLaps,
  LapsToGo,
  TeamLapsToGo,
  GreenTime,
  YellowTime,
  RedTime,
  CountdownTo,
  CountDownFrom,
  PenaltyClock,
  GuaranteedGreenTime,
  Weather,
  BioMetric,
  CurrentFlagTime,
  PreviousFlagTime,
  LapTimer,
  LapCountDownTimer,
  BestLapCountdownTimer,
  TotalPasses,
  ManufacturerPoints,
  TrackCar,
  MostImproved,
  Fueling,
  EventName,
  TrackName,
  SessionName,
  Date,
  PitTimer,
  PitLaunchTimer,
};

// The pointers refer to string literals, so entries can be copied freely. The name becomes the
// menu item's object name, so renaming one also changes the key its state is saved under.
struct TClockTypeItem {
  TClockType type;
  const char* name;
  const char* caption;
};

// The size must match the number of entries. Too many do not compile, but too few leave entries at
// the end with null names, which the menu builder would still read. A new type needs a value in
// the enum, an entry here and a higher size.
inline constexpr std::array<TClockTypeItem, 34> kClockTypeItems{{
    {TClockType::TimeOfDay, "mnuTimeOfDay", "Time Of Day"},
    {TClockType::ElapsedTime, "mnuElapsedTime", "Elapsed Time"},
    {TClockType::SessionTime, "mnuSessionTime", "Session Time"},
    {TClockType::TimeToGo, "mnuTimeToGo", "Time To Go"},
    {TClockType::TTGatSF, "mnuTTGatSF", "TTG @ SF"},
    {TClockType::CurrentTotalLaps, "mnuCurrentTotalLaps", "Current/Total Laps"},
    {TClockType::TeamCurrentTotalLaps, "mnuTeamCurrentTotalLaps", "Team Current/Total Laps"},
    {TClockType::LapsToGo, "mnuLapsToGo", "Laps To Go"},
    {TClockType::TeamLapsToGo, "mnuTeamLapsToGo", "Team Laps To Go"},
    {TClockType::GreenTime, "mnuGreenTime", "Green"},
    {TClockType::YellowTime, "mnuYellowTime", "Yellow"},
    {TClockType::RedTime, "mnuRedTime", "Red"},
    {TClockType::CountdownTo, "mnuCountdownTo", "Countdown to ..."},
    {TClockType::CountDownFrom, "mnuCountDownFrom", "Count Down from ..."},
    {TClockType::PenaltyClock, "mnuPenaltyClock", "Penalty"},
    {TClockType::GuaranteedGreenTime, "mnuGuaranteedGreenTime", "Guaranteed Green Time"},
    {TClockType::Weather, "mnuWeather", "Weather"},
    {TClockType::BioMetric, "mnuBioMetric", "BioMetric"},
    {TClockType::CurrentFlagTime, "mnuCurrentFlagTime", "Current Flag Time"},
    {TClockType::PreviousFlagTime, "mnuPreviousFlagTime", "Previous Flag Time"},
    {TClockType::LapTimer, "mnuLapTimer", "Lap Timer"},
    {TClockType::LapCountDownTimer, "mnuLapCountDownTimer", "P1 Lap Countdown Timer"},
    {TClockType::BestLapCountdownTimer, "mnuBestLapCountdownTimer", "Best Lap Countdown Timer"},
    {TClockType::TotalPasses, "mnuTotalPasses", "Total Passes"},
    {TClockType::ManufacturerPoints, "mnuManufacturerPoints", "Manufacturer Points"},
    {TClockType::TrackCar, "mnuTrackCar", "Track Car"},
    {TClockType::MostImproved, "mnuMostImproved", "Most Improved"},
    {TClockType::Fueling, "mnuFueling", "Fueling"},
    {TClockType::EventName, "mnuEventName", "Event Name"},
    {TClockType::TrackName, "mnuTrackName", "Track Name"},
    {TClockType::SessionName, "mnuSessionName", "Session Name"},
    {TClockType::Date, "mnuDate", "Date"},
    {TClockType::PitTimer, "mnuPitTimer", "Pit Timer"},
    {TClockType::PitLaunchTimer, "mnuPitLaunchTimer", "Pit Launch Timer"},
}};

// The countdown-like types, whose settings section is erased on save (they are not restored).
inline bool IsTargetClock(TClockType type) {
  // Guaranteed green time and the pit launch timer also work from entered times, but they do not
  // count as target clocks here.
  return type == TClockType::CountdownTo || type == TClockType::CountDownFrom ||
         type == TClockType::PenaltyClock;
}

}  // namespace tarvik
