// The live source of a time card: the laps of the live competitor table.
#include <array>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "reports/time_card_sources.h"
#include "reports/time_card_units.h"

namespace tarvik {
namespace {

// Sizes the slot buffer and caps the count read back from it.
constexpr int kMaxSlotsPerNumber = 10;

// The driver stored with the lap wins over the car's own name. trimmed() drops the joining space
// when the first or last name is empty.
QString LapDriver(const TCompetitorInfo& car, const TLapTimes& lap) {
  if (!lap.Driver.isEmpty()) return lap.Driver;
  return (car.FirstName + u' ' + car.LastName).trimmed();
}

// Here position is a section's place among the card's columns and k its place in the track's
// section list, which also indexes lap.Sections. An unknown name or a lap with fewer sections
// leaves the cells unwritten. The push-to-pass flag is written even when the time yields no value.
void WriteSections(TimeCardTable& card, int row, const TLapTimes& lap, bool showSpeed) {
  const QList<TimeCardSection>& sections = card.Sections();
  for (int position = 0; position < sections.size(); ++position) {
    const int32_t k = FindSection(sections[position].Name);
    if (k < 0 || k >= lap.Sections.size()) continue;
    const TSectionTimes& entry = lap.Sections[k];
    if (const std::optional<double> value = TimeCardSectionValue(k, entry.SectionTime, showSpeed))
      card.SetValue(row, card.SectionField(position), *value);
    card.SetValue(row, card.SectionPushToPassField(position), entry.P2PActive);
  }
}

// The Lap column takes index, the record's position in the car's lap list, not lap.Lap.
void WriteLapRow(TimeCardTable& card, int row, const TCompetitorInfo& car, const TLapTimes& lap,
                 const TLapTimes* previous, int32_t index, int32_t lapsSincePit, bool showSpeed) {
  const TimeCardFields& f = card.Fields();
  const TimeCardUnits units(LiveSessionInfo);
  card.SetText(row, f.P, QString::number(lap.Rank));
  card.SetText(row, f.Driver, LapDriver(car, lap));
  card.SetText(row, f.Team, car.TeamName);
  card.SetText(row, f.Engine, car.Engine);
  card.SetValue(row, f.Lap, index);
  card.SetValue(row, f.LapTime, units.Seconds(lap.LapTime));
  card.SetText(row, f.Diff, lap.TimeBLeader);
  card.SetText(row, f.Gap, lap.TimeBPrec);
  card.SetValue(row, f.Speed, units.LapSpeed(lap.LapTime));
  card.SetText(row, f.Status, lap.LapStatus);
  card.SetText(row, f.Flag, lap.TrackStatus);
  card.SetValue(row, f.GapOnTrack, units.Seconds(lap.GapOnTrack));
  card.SetValue(row, f.LSP, lapsSincePit);
  card.SetValue(row, f.LeaderLap, lap.LeaderLap);
  card.SetValue(row, f.TOD, units.SecondsOfDay(lap.TOD));
  card.SetValue(row, f.MinimumGap, units.Seconds(lap.MinimumGap));
  card.SetValue(row, f.MinGapOnStraight, units.Seconds(lap.MinGapOnStraights));
  card.SetValue(row, f.OT_Remain, lap.PushToPass);
  // What was used is the drop since the previous record: 100 left before and 85 now gives 15. The
  // first record has nothing to compare with, so its cell is not written.
  if (previous != nullptr) card.SetValue(row, f.OT_Used, previous->PushToPass - lap.PushToPass);
  const TimeCardWeather weather =
      units.Weather(lap.TrackTemp, lap.AmbTemp, lap.Humidity, lap.Pressure, lap.WindSpeed);
  card.SetValue(row, f.Track, weather.Track);
  card.SetValue(row, f.Ambient, weather.Ambient);
  card.SetValue(row, f.Humidity, weather.Humidity);
  card.SetValue(row, f.Pressure, weather.Pressure);
  card.SetValue(row, f.WindSpeed, weather.WindSpeed);
  card.SetText(row, f.WindDirection, lap.WindDirection);
  card.SetValue(row, f.WindChill, lap.WindChill);
  card.SetValue(row, f.StintFuel, units.Fuel(lap.FuelUsed));
  if (TrackData.SSections > 1) WriteSections(card, row, lap, showSpeed);
}

void FillFromSlot(TimeCardTable& card, TCompetitorInfo& car, const QString& number, bool showSpeed,
                  TimeCardSightings& sightings) {
  const TimeCardUnits units(LiveSessionInfo);
  int32_t lastPitLap = 0;
  for (int32_t i = 0; i < car.LapTimes.size(); ++i) {
    if (std::as_const(car.LapTimes)[i].Lap <= 0) continue;
    // Done before the row lookup, since the elapsed time is part of the row's key. With TOD 50000
    // and StartTime 36000 the record gets 14000.
    if (const TLapTimes& read = std::as_const(car.LapTimes)[i]; read.ElapsedTime < 1 && read.TOD > 0)
      car.LapTimes[i].ElapsedTime = read.TOD - LiveSessionInfo.StartTime;
    // Taken after the write above, which may detach the list and move its records.
    const TLapTimes& lap = std::as_const(car.LapTimes)[i];
    // Counted before lastPitLap moves, so a pit lap closes its own stint: with a first stop at
    // index 12, that row shows 12 and index 13 shows 1.
    const int32_t lapsSincePit = i - lastPitLap;
    if (lap.LapStatus == QLatin1String("P")) lastPitLap = i;
    const double elapsed = units.Seconds(lap.ElapsedTime);
    // Laps already on the card are skipped after the pit count is updated, so a repeated fill
    // still gives new rows the right count.
    if (card.FindLapRow(number, elapsed) >= 0) continue;
    if (!lap.TireType.isEmpty() && lap.TireType != QLatin1String("P")) sightings.HasOtherTireType = true;
    if (lap.PushToPass > 0) sightings.HasPushToPass = true;
    const TLapTimes* previous = i > 0 ? &std::as_const(car.LapTimes)[i - 1] : nullptr;
    WriteLapRow(card, card.AppendLapRow(number, elapsed), car, lap, previous, i, lapsSincePit, showSpeed);
  }
}

}  // namespace

// The index is not checked here, so section must lie within the section list. A type containing T
// gives a speed even when showSpeed is off.
std::optional<double> TimeCardSectionValue(int32_t section, int64_t time, bool showSpeed) {
  const TSectionData& data = TrackData.SectionList[section];
  const bool asSpeed = showSpeed || data.SectionType.contains(u'T');
  return TimeCardUnits(LiveSessionInfo).SectionValue(time, data.Length, asSpeed);
}

int32_t FillTimeCardFromLiveLaps(TimeCardTable& card, const QString& car, bool showSpeed,
                                 TimeCardSightings& sightings) {
  std::array<int32_t, kMaxSlotsPerNumber> found_slots{};
  const int32_t found = std::min<int32_t>(FindCompetitorSlots(car, found_slots), kMaxSlotsPerNumber);
  int32_t last = -1;
  for (int32_t n = 0; n < found; ++n) {
    const int32_t slot = found_slots[n];
    if (slot < 0 || slot >= Competitors.size()) continue;
    // Set before the lap check, so a car without laps still returns its slot. With slots 4 and 9
    // found, the result is 9.
    last = slot;
    if (!Competitors[slot].LapTimes.isEmpty())
      FillFromSlot(card, Competitors[slot], car, showSpeed, sightings);
  }
  return last;
}

}  // namespace tarvik
