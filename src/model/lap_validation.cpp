/*
 * Recomputes the results that depend on the tow from the lap records of the view table. A pass
 * starts the session-best sections over, then walks each car's laps, sums its optimal lap and
 * offers the optimal sections to SessionBestLap. That record is shared by all cars of the pass, so
 * its lap time and the ranks are worked out only after the last car. The lap average stands apart
 * and only reads the array it is given.
 */
#include "model/lap_validation.h"

#include <algorithm>

#include "common/rounding.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/standings.h"
#include "model/team_car_copy.h"

namespace tarvik {
namespace {

constexpr int32_t kNoNonTowTime = 9999999;

// Names are matched with a comma on both sides, so S1 is not found inside S10; the first and last
// names in TowTimeLines need their outer commas too.
bool CountsForStraights(const QString& line) {
  return TowTimeLines.isEmpty() || TowTimeLines.contains(u',' + line + u',');
}

// Lowers a minimum gap where 0 means "not set yet".
void LowerGap(int32_t& minimum, int64_t gap) {
  if (minimum == 0 || minimum > gap) minimum = static_cast<int32_t>(gap);
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void SetSectionTimes(QList<TSectionTimes>& sections, int32_t time) {
  for (TSectionTimes& section : sections) section.SectionTime = time;
}

// A section time enters the optimal lap when it beats the optimal one and is not below the section's
// minimum (a section without a minimum entry takes nothing).
void OfferOptimalSection(TCompetitorInfo& car, qsizetype m, const TSectionTimes& candidate) {
  if (candidate.SectionTime < 1 || m >= car.OptimalLap.Sections.size() || m >= MinimumSectionTimes.size())
    return;
  // A tie keeps the section found first. The optimal sections start at one hour, so a time of an
  // hour or more does not enter.
  if (car.OptimalLap.Sections.at(m).SectionTime <= candidate.SectionTime) return;
  const int32_t minimum = MinimumSectionTimes.at(m).SectionTime;
  // With a minimum of 20000, 19999 is refused and 20000 passes; a minimum of 0 refuses nothing.
  if (minimum > 0 && minimum > candidate.SectionTime) return;
  car.OptimalLap.Sections[m] = candidate;
}

void ValidateLap(TCompetitorInfo& car, qsizetype j) {
  TLapTimes& lap = car.LapTimes[j];
  // Start values for the gap search below. A MinimumGap of 0 stays 0 through the section loop and
  // takes the first positive gap in the crossing loop.
  lap.MinimumGap = lap.GapOnTrack != 0 ? lap.GapOnTrack : ClampToInt(car.LapTime);
  lap.MinGapOnStraights = ClampToInt(car.LapTime);

  // When in-lap sections are ignored, only a lap of status T offers sections to the optimal lap;
  // the gaps of other laps still count.
  const bool lapGivesSections = !IgnoreInLapSectionTimes || lap.LapStatus == QLatin1String("T");
  for (qsizetype m = 0; m < lap.Sections.size(); ++m) {
    const TSectionTimes& section = lap.Sections.at(m);
    if (section.GapOnTrack > 0) lap.MinimumGap = qMin(lap.MinimumGap, section.GapOnTrack);
    // With the filter on and a threshold of 1000, a gap of 1000 is still in the tow and 1001 is
    // out; a section without a positive gap is never out of it.
    const bool outOfTow = !TowFilter || (section.GapOnTrack > TowThreshold && section.GapOnTrack > 0);
    if (outOfTow && lapGivesSections) OfferOptimalSection(car, m, section);
  }

  const QList<TTimeLine>& lines = TrackData.TimeLines;
  for (qsizetype m = 0; m < lines.size() && m < lap.Crossings.size(); ++m) {
    const int64_t gap = lap.Crossings.at(m).GapOnTrack;
    if (gap <= 0) continue;
    LowerGap(lap.MinimumGap, gap);
    // Every positive crossing gap lowers MinimumGap, but only the chosen lines lower the gap that
    // the non-tow tests below read.
    if (CountsForStraights(lines.at(m).Name)) LowerGap(lap.MinGapOnStraights, gap);
  }
  // The control-line crossing that ends lap j is stored with lap j + 1.
  if (CountsForStraights(TrackData.ControlLine) && j + 1 < car.LapTimes.size()) {
    const QList<TCrossingInfo>& next = car.LapTimes.at(j + 1).Crossings;
    const int32_t control = TrackData.ControlLineIndex;
    if (control >= 0 && control < next.size() && next.at(control).GapOnTrack > 0) {
      LowerGap(lap.MinGapOnStraights, next.at(control).GapOnTrack);
    }
  }

  const bool marked =
      lap.LapStatus == QLatin1String("INVALIDATED") || lap.LapStatus == QLatin1String("TOWLAP");
  // A tie goes to the later lap: 90000 on lap 5 replaces 90000 on lap 3. A lap below the car's
  // FastTime is refused, and so is one exactly at MinimumLapTime. The tow threshold applies here
  // even with TowFilter off.
  if (lap.LapTime > 0 && !marked && lap.MinGapOnStraights > TowThreshold &&
      (car.NTFTime == 0 || car.NTFTime >= lap.LapTime) && lap.LapTime > TrackData.MinimumLapTime &&
      lap.LapTime >= car.FastTime) {
    car.NTFTime = ClampToInt(lap.LapTime);
    car.NTFLap = static_cast<int32_t>(j);
    car.NTFLapData = lap;
  }
  if ((!TowFilter || lap.MinGapOnStraights > TowThreshold) && lap.LapStatus == QLatin1String("T") &&
      lap.LapTime > 0 && lap.LapTime < car.FastLapData.LapTime) {
    car.NTFLapData = lap;
    // The record is numbered by its index in LapTimes, whatever Lap the copy carried.
    car.NTFLapData.Lap = static_cast<int32_t>(j);
  }
}

void ValidateCar(TCompetitorInfo& car, const TLapTimes& blankLap, int32_t oneHour) {
  // This start value lets the first qualifying lap win the comparison in ValidateLap, and shows
  // after the loop that none did.
  car.NTFTime = kNoNonTowTime;
  car.NTFLap = -1;
  car.NTR = 0;
  car.NTFLapData = blankLap;
  SetSectionTimes(car.NTFLapData.Sections.Edit(), oneHour);
  SetSectionTimes(car.OptimalLap.Sections.Edit(), oneHour);

  // Index 0 is not validated. An empty list gives -1 here, so the loop does not run.
  const qsizetype lastLap = qMin<qsizetype>(car.Laps, car.LapTimes.size() - 1);
  for (qsizetype j = 1; j <= lastLap; ++j) ValidateLap(car, j);

  // Without a lap out of the tow only the non-tow fields say so; the feed's best lap stays.
  if (car.NTFTime == kNoNonTowTime) {
    car.NTFTime = 0;
    car.NTFLap = 0;
  }
  if (car.FastLapData.Lap > 0 && car.FastLapData.Lap < car.LapTimes.size()) {
    // Copied again because the walk above has just rewritten the minimum gaps in the lap.
    car.FastLapData = car.LapTimes.at(car.FastLapData.Lap);
  }

  int64_t optimalLapTime = 0;
  const QList<TSectionData>& track = TrackData.SectionList;
  for (qsizetype m = 0; m < track.size() && m < car.OptimalLap.Sections.size(); ++m) {
    // A counted section that no lap filled still holds one hour, so an incomplete optimal lap
    // comes out at an hour or more instead of looking fast.
    if (CountsTowardLapTime(track.at(m))) optimalLapTime += car.OptimalLap.Sections.at(m).SectionTime;
  }
  car.OptimalLap.LapTime = optimalLapTime;
  for (qsizetype m = 0; m < car.OptimalLap.Sections.size() && m < SessionBestLap.Sections.size(); ++m) {
    const TSectionTimes& optimal = car.OptimalLap.Sections.at(m);
    // On a tie the car validated first keeps the session-best section.
    if (optimal.SectionTime < 1 || optimal.SectionTime >= SessionBestLap.Sections.at(m).SectionTime) continue;
    SessionBestLap.Sections[m] = optimal;
    SessionBestLap.Sections[m].Name = car.Number;
  }

  // FastLap, when it names a stored lap, overrides the refresh above. The team car copy comes last
  // so that it is handed the finished car.
  if (car.FastLap > 0 && car.FastLap < car.LapTimes.size()) car.FastLapData = car.LapTimes.at(car.FastLap);
  if (TeamCar.Number == car.Number) CopyTeamCar(car);
}

}  // namespace

// Making a pass already resets the global SessionBestLap. The blank lap is sized to the track, so
// a car without a non-tow lap still has an entry for each section and line.
LapValidationPass::LapValidationPass() : oneHour_(OneHourOfTimeUnits(ViewSessionInfo.TimeFactor)) {
  const qsizetype sectionCount = TrackData.SectionList.size();
  SessionBestLap.Sections.resize(sectionCount);
  SetSectionTimes(SessionBestLap.Sections.Edit(), oneHour_);
  blankLap_.Sections.resize(sectionCount);
  blankLap_.Crossings.resize(TrackData.TimeLines.size());
}

void LapValidationPass::Validate(TCompetitorInfo& car) { ValidateCar(car, blankLap_, oneHour_); }

// Must wait for the last car, since any car can still lower a session-best section or change its
// own NTFTime.
void LapValidationPass::Finish() {
  SessionBestLap.LapTime = SumOfLapTimeSections(SessionBestLap.Sections);
  UpdateNonTowRank();
  // Each best lap record was copied from its lap, with the rank that lap was stored with.
  RankFastLaps(*ViewCompetitors);
}

void ValidateLaps() {
  LapValidationPass pass;
  for (TCompetitorInfo& car : *ViewCompetitors) pass.Validate(car);
  pass.Finish();
}

// The limit is exclusive: with 120000, laps of 90000, 91000 and 120000 average 90500 over two
// laps.
int32_t CalcAverageLapTime(const TLapTimesArray& laps, int32_t limit, const QString& flag,
                           const QString& status) {
  const int64_t upper = limit == 0 ? MaxLapTime : limit;
  int64_t total = 0;
  int32_t counted = 0;
  for (const TLapTimes& lap : laps) {
    if (lap.LapTime < 1 || lap.LapTime >= upper) continue;
    if (!flag.isEmpty() && flag.compare(lap.TrackStatus, Qt::CaseInsensitive) != 0) continue;
    if (!status.isEmpty() && status.compare(lap.LapStatus, Qt::CaseInsensitive) != 0) continue;
    total += lap.LapTime;
    ++counted;
  }
  return counted > 0 ? RoundToInt(static_cast<double>(total) / counted) : 0;
}

void DebugLog(const QString&) {}

}  // namespace tarvik
