#include "model/competitor_registry.h"

#include "model/car_side_files.h"
#include "model/deleted_pit_stops.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

bool KeysMatch(const TCompetitorInfo& car, int32_t classKey, int32_t transponderKey, int32_t qualIdKey) {
  return (classKey < 0 || car.ClassNr == -1 || car.ClassNr == classKey) &&
         (transponderKey < 0 || car.TransponderID == -1 || car.TransponderID == transponderKey) &&
         (qualIdKey < 0 || car.QualID < 1 || car.QualID == qualIdKey);
}

// The slot list's looser rule: any negative stored transponder is unknown.
bool SlotKeysMatch(const TCompetitorInfo& car, int32_t classKey, int32_t transponderKey, int32_t qualIdKey) {
  return (classKey < 0 || car.ClassNr == -1 || car.ClassNr == classKey) &&
         (transponderKey < 0 || car.TransponderID < 0 || car.TransponderID == transponderKey) &&
         (qualIdKey < 0 || car.QualID < 1 || car.QualID == qualIdKey);
}

// Every message looks its car up by number among all cars: the numbers of a field mostly differ in their
// last character, compared inline before the whole texts are.
bool SameNumber(const QString& a, const QString& b) {
  return a.size() == b.size() && (a.isEmpty() || a.back() == b.back()) && a == b;
}

int32_t LastMatchingSlot(const QString& number, int32_t classKey, int32_t transponderKey, int32_t qualIdKey) {
  int32_t found = -1;
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& car = Competitors.at(slot);
    if (SameNumber(car.Number, number) && KeysMatch(car, classKey, transponderKey, qualIdKey)) found = slot;
  }
  return found;
}

TCompetitorInfo NewCompetitor(const QString& number, int32_t transponderKey) {
  TCompetitorInfo car;
  car.Number = number;
  car.CarNo = number;
  car.TransponderID = transponderKey;
  car.ClassNr = -1;
  car.Marker = -1;
  car.ElapsedTime = -1;
  car.StintStartTime = -1;
  car.Status = QStringLiteral("IN PIT");
  car.Telemetry.TimeLineIndex = qMax(FindTimeLine(PitInLine), 0);
  car.Telemetry.SectionIndex = FindSection(PitLane);
  return car;
}

bool IsValidSlot(int32_t slot) { return slot >= 0 && slot < Competitors.size(); }

// A car counts as on the lead lap's tail when it is running on track under a racing flag.
bool QualifiesAsLastCar(const TCompetitorInfo& car) {
  const QString& lastLine = car.Telemetry.LastLine;
  return car.Status == QLatin1String("Active") && !lastLine.isEmpty() && !lastLine.startsWith(u'P') &&
         car.Class != QLatin1String("Safety") && !car.TrackStatus.isEmpty() &&
         !car.TrackStatus.startsWith(u'K') && !car.TrackStatus.startsWith(u'C');
}

// Walks OnTrackOrder from `from` towards its first entry, stopping at an entry whose slot is invalid.
int32_t FirstQualifyingCarFrom(int32_t from) {
  for (int32_t i = from; i >= 0 && IsValidSlot(OnTrackOrder.at(i).Slot); --i) {
    const int32_t slot = OnTrackOrder.at(i).Slot;
    if (QualifiesAsLastCar(Competitors.at(slot))) return slot;
  }
  return -1;
}

}  // namespace

int32_t FindOrAddCompetitor(const QString& number, int32_t classKey, bool addIfMissing,
                            int32_t transponderKey, int32_t qualIdKey, bool loadSideFiles) {
  if (number.trimmed().isEmpty()) return -1;
  int32_t slot = LastMatchingSlot(number, classKey, transponderKey, qualIdKey);
  bool readSideFiles = loadSideFiles && slot >= 0;
  if (slot < 0) {
    if (!addIfMissing) return -1;
    Competitors.append(NewCompetitor(number, transponderKey));
    slot = static_cast<int32_t>(Competitors.size() - 1);
    readSideFiles = true;
  }
  if (readSideFiles && number != QLatin1String("PPS")) ReadCarSideFiles(Competitors[slot]);
  return slot;
}

int32_t FindCompetitor(const QString& number, int32_t transponderKey, int32_t qualIdKey) {
  return FindOrAddCompetitor(number, -1, false, transponderKey, qualIdKey, false);
}

int32_t FindCompetitorSlots(const QString& number, std::span<int32_t> output, int32_t classKey,
                            int32_t transponderKey, int32_t qualIdKey) {
  if (number.trimmed().isEmpty()) return 0;
  size_t found = 0;
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& car = Competitors.at(slot);
    if (!SameNumber(car.Number, number) || !SlotKeysMatch(car, classKey, transponderKey, qualIdKey)) continue;
    if (found < output.size()) output[found] = slot;
    ++found;
  }
  return static_cast<int32_t>(found);
}

int32_t FindOrAddTeamDriver(const QString& displayName, TCompetitorInfo& car) {
  for (int32_t i = 0; i < car.TeamDrivers.size(); ++i) {
    if (car.TeamDrivers.at(i).DisplayName == displayName) return i;
  }
  TTeamDriver driver;
  driver.DisplayName = displayName;
  car.TeamDrivers.append(driver);
  return static_cast<int32_t>(car.TeamDrivers.size() - 1);
}

int32_t FindLastCarOnLap() {
  const int32_t last = static_cast<int32_t>(OnTrackOrder.size()) - 1;
  if (LiveSessionInfo.RunType != QLatin1String("R")) return FirstQualifyingCarFrom(last);

  // In a race, look behind the leader on the road first (ProjectedPosition 1 marks the leader).
  int32_t leader = last;
  while (leader >= 0 && IsValidSlot(OnTrackOrder.at(leader).Slot) &&
         Competitors.at(OnTrackOrder.at(leader).Slot).ProjectedPosition != 1) {
    --leader;
  }
  if (leader < 0) return -1;
  const int32_t start = leader <= 1 ? last : leader - 1;
  const int32_t slot = FirstQualifyingCarFrom(start);
  return slot >= 0 ? slot : FirstQualifyingCarFrom(last);
}

void ClearCompetitors() {
  // Clearing the table releases every car-number picture with it.
  Competitors.clear();
  ClearDeletedPitStops();
  LiveRunningOrder = TArrayOfScoreboard(1);
  FastLapOrder = TArrayOfScoreboard(1);
  ClassLeaders.clear();
}

}  // namespace tarvik
