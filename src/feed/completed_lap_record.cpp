// A new lap of the completed-lap message: the car's lap record with its whole-lap section, weather,
// push-to-pass use, smallest gaps, gap texts and fuel.
#include <QLatin1String>
#include <utility>

#include "feed/completed_lap_steps.h"
#include "feed/shared_feed_text.h"
#include "model/best_sections.h"
#include "model/class_positions.h"
#include "model/gap_text.h"
#include "model/lap_fuel.h"
#include "model/lap_summary.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/standings.h"
#include "model/struck_laps.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

bool IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }

void UpdatePositionRange(TCompetitorInfo& car) {
  if (car.BestPosition == 0 || car.Rank < car.BestPosition) car.BestPosition = car.Rank;
  if (car.WorstPosition == 0 || car.Rank > car.WorstPosition) car.WorstPosition = car.Rank;
}

// Before its first control-line crossing a car's crossings and sections are collected in lap 1; the
// first crossing (0 laps) moves them to lap 0, where they belong, and frees lap 1 for its real lap.
void MoveFirstPartialLap(TCompetitorInfo& car, const QByteArray& flag) {
  if (car.Laps != 0 || car.LapTimes.size() <= 1) return;
  car.LapTimes[0] = car.LapTimes[1];
  car.LapTimes[1].Sections.clear();
  car.LapTimes[1].LapTime = 0;
  TInternedText& status = car.LapTimes[0].TrackStatus;
  if (status == QLatin1String("U") || status.isEmpty()) status = QString::fromLatin1(flag);
}

void EnsureLapRecord(TCompetitorInfo& car, int32_t lap) {
  if (car.LapTimes.size() >= lap + 1) return;
  car.LapTimes.resize(lap + 1);
  TLapTimes& record = car.LapTimes[lap];
  record.Sections.resize(std::max(0, TrackData.Sections));
  record.Crossings.resize(TrackData.TimeLines.size());
}

// The lap as the whole-lap section, which counts among the car's best sections like any other.
void UpdateWholeLapSection(TCompetitorInfo& car, TLapTimes& lap) {
  const int32_t s = FindSection(WholeLapSectionName());
  if (s < 0) return;
  TrackData.SectionList[s].Active = true;
  GrowSections(lap.Sections, s + 1);
  FillWholeLapSection(lap.Sections[s], lap, car.Status);
  UpdateSectionAverage(car, s);
  UpdateCarBestSections(car, s);
}

void CopyWeather(TLapTimes& lap) {
  const TSessionInfo& s = LiveSessionInfo;
  lap.TrackTemp = s.TrackTemp;
  lap.AmbTemp = s.AmbientTemp;
  lap.Humidity = s.Humidity;
  lap.Pressure = s.Pressure;
  lap.WindSpeed = s.WindSpeed;
  lap.WindDirection = s.WindDirection;
  lap.WindChill = s.WindChill;
  lap.DewPoint = s.DewPoint;
  lap.HeatIndex = s.HeatIndex;
}

void UpdatePushToPassUse(const TCompetitorInfo& car, int32_t l, TLapTimes& lap) {
  const bool used = l > 1 && lap.PushToPass < car.LapTimes[l - 1].PushToPass;
  lap.P2PUsed = used ? car.LapTimes[l - 1].PushToPass - lap.PushToPass : 0;
  lap.P2PUsedFlag = used;
}

bool IsTowLine(const QString& line) {
  return TowTimeLines.isEmpty() || TowTimeLines.contains(QLatin1Char(',') + line + QLatin1Char(','));
}

// The smallest gaps to the car ahead during the lap, overall and on the straights.
void UpdateSmallestGaps(TCompetitorInfo& car, int32_t l, TLapTimes& lap) {
  int32_t start = 0;
  if (l >= 1) {
    const int32_t previous = std::as_const(car.LapTimes)[l - 1].GapOnTrack;
    const int32_t current = car.GapOnTrack;
    start = previous > 0 && current > 0 ? std::min(previous, current) : std::max(previous, current);
  }
  int64_t minGap = start;
  int64_t minStraight = start;
  const qsizetype lines = std::min(TrackData.TimeLines.size(), lap.Crossings.size());
  for (qsizetype i = 0; i < lines; ++i) {
    const int64_t gap = lap.Crossings[i].GapOnTrack;
    if (gap <= 0) continue;
    if (minGap == 0 || gap < minGap) minGap = gap;
    if (IsTowLine(TrackData.TimeLines[i].Name) && (minStraight == 0 || gap < minStraight)) minStraight = gap;
  }
  car.MinimumGap = minGap < 1 ? car.GapOnTrack : static_cast<int32_t>(minGap);
  car.MinGapOnStraights = minStraight < 1 ? car.GapOnTrack : static_cast<int32_t>(minStraight);
  lap.GapOnTrack = car.GapOnTrack;
  lap.MinimumGap = car.MinimumGap;
  lap.MinGapOnStraights = car.MinGapOnStraights;
  lap.PriorCar = car.PriorCar;
  lap.MinimumGapCar = car.MinimumGapCar;
  lap.Driver = car.Driver;
}

void UpdateGapTexts(TCompetitorInfo& car, const TCompletedLapMessage& m, TLapTimes& lap) {
  car.TimeBLeader = LapLeaderGapText(m.LapsBLeader, m.TimeBLeaderText == "0", m.TimeBLeader);
  car.TimeBPrec = LapPrecedingGapText(m.LapsBPrec, m.TimeBPrecText == "0", m.TimeBPrec);
  lap.TimeBLeader = car.TimeBLeader;
  lap.TimeBPrec = car.TimeBPrec;
}

// The flag of a lap the feed skipped: its own when its crossings gave it one, else the lap chart's
// ("Y" for a yellow lap, green otherwise).
QString FlagOfUntimedLap(const TLapTimes& lap, int32_t k) {
  if (!lap.TrackStatus.isEmpty()) return lap.TrackStatus;
  const bool yellow = k < LapPositions.size() && LapPositions[k].size() > 1 &&
                      LapPositions[k][1].TrackStatus == QLatin1String("Y");
  return yellow ? QStringLiteral("Y") : QStringLiteral("G");
}

// Laps the feed skipped carry no time; their fuel follows from the last timed lap (or the last pit
// lap, when later), each lap at its own flag's rate. Only a lap whose figure changes is written: laps
// that come in falling order (a feed sent again from its end) find the laps below them filled already,
// and writing each again would make every reader of the car's laps (its sorted laps, best sections and
// stints) read them all again for every lap.
void FillFuelOfUntimedLaps(TCompetitorInfo& car, int32_t l) {
  const TLapList& laps = std::as_const(car.LapTimes);
  if (car.FuelEconomyGreen <= 0 || l <= 0 || laps.at(l - 1).LapTime != 0) return;
  int64_t k = l - 1;
  while (k > 0 && laps.at(k).LapTime == 0) --k;
  k = std::max<int64_t>(k, car.LastPitLap) + 1;
  for (; k >= 1 && k <= l - 1; ++k) {
    const QString flag = FlagOfUntimedLap(laps.at(k), static_cast<int32_t>(k));
    const double fuel = laps.at(k - 1).FuelUsed + LapFuelUnderFlag(car, flag);
    if (laps.at(k).FuelUsed != fuel) car.LapTimes[k].FuelUsed = fuel;
  }
}

}  // namespace

void StoreLapRecord(const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  TCompetitorInfo& car = step.Car();
  const int32_t l = step.L();
  if (IsRace()) UpdatePositionRange(car);
  MoveFirstPartialLap(car, m.Flag);
  if (LiveSessionInfo.RunName == QLatin1String("Race") && car.QStatus.isEmpty()) UpdateFastLapOrder();
  if (car.TrackStatus.isEmpty()) car.TrackStatus = QString::fromLatin1(m.Flag);
  EnsureLapRecord(car, l);

  TLapTimes& lap = car.LapTimes[l];
  const bool struckSentAgain = IsStruckLapSentAgain(lap, m.ElapsedTime, m.LapTime);
  lap.Rank = car.Rank;
  lap.Lap = l;
  lap.LapTime = m.LapTime;
  lap.ElapsedTime = m.ElapsedTime;
  lap.TOD = lap.ElapsedTime + LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset;
  if (!struckSentAgain) lap.LapStatus = SharedFeedText(step.LapStatus);
  if (lap.TrackStatus.isEmpty()) lap.TrackStatus = car.TrackStatus;
  lap.LeaderLap = LiveSessionInfo.LeaderLap - 1;
  lap.ClassPosition = PlacesCarsAsARace(LiveSessionInfo) ? ClassPositionAtLap(Competitors, step.Slot, l)
                                                         : ClassPositionByBestLap(Competitors, step.Slot);
  UpdateWholeLapSection(car, car.LapTimes[l]);

  TLapTimes& record = car.LapTimes[l];
  if (record.TireType.isEmpty() && !car.TireType.isEmpty()) record.TireType = car.TireType;
  record.PushToPass = car.PushToPass;
  CopyWeather(record);
  UpdatePushToPassUse(car, l, record);
  UpdateSmallestGaps(car, l, record);
  UpdateGapTexts(car, m, record);
  FillFuelOfUntimedLaps(car, l);
  CountLapFuel(car, l);
  // The car's plain lap average, as a loaded or restored session computes it from all laps.
  car.AverageLapTime = KeptAverageLapTime(car);
}

}  // namespace tarvik
