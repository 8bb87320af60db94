#include "feed/crossing_list.h"

#include <QLatin1String>

#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The crossing of line k in lap `lap` of a car, or 0 when the lap or the crossing is missing.
int64_t CrossingTime(const TCompetitorInfo& car, int32_t lap, qsizetype k) {
  if (lap < 0 || lap >= car.LapTimes.size()) return 0;
  const QList<TCrossingInfo>& crossings = car.LapTimes[lap].Crossings;
  return k >= 0 && k < crossings.size() ? crossings[k].ElapsedTime : 0;
}

// Whether car `other` (crossing at line d in lap g) was ahead of car `car` (lap f) at the line each
// crossed before d: in lap g when it has one, else at the last line of lap g - 1.
bool WasAhead(const TCompetitorInfo& other, int32_t g, const TCompetitorInfo& car, int32_t f, int32_t d) {
  for (qsizetype k = d - 1; k >= 0; --k) {
    const int64_t theirs = CrossingTime(other, g, k);
    if (theirs == 0) continue;
    const int64_t ours = CrossingTime(car, f, k);
    return ours != 0 && theirs < ours;
  }
  if (g <= 0 || g - 1 >= other.LapTimes.size()) return false;
  for (qsizetype k = other.LapTimes[g - 1].Crossings.size() - 1; k >= 0; --k) {
    const int64_t theirs = CrossingTime(other, g - 1, k);
    if (theirs == 0) continue;
    const int64_t ours = CrossingTime(car, f - 1, k);
    return ours != 0 && theirs < ours;
  }
  return false;
}

void CountSectionPass(QList<TSectionTimes>& sections, qsizetype s, int32_t TSectionTimes::*counter) {
  if (s < sections.size()) ++(sections[s].*counter);
}

// Car e passed the car of crossing x at line d.
void CheckPass(const TLineCrossingEntry& x, int32_t d, int32_t f, int32_t e) {
  const int32_t o = FindCompetitor(LineCrossings.CarNumbers.at(x.Car));
  if (o < 0 || e < 0 || e >= Competitors.size()) return;
  const int32_t g = x.Lap;
  if (!WasAhead(Competitors.at(o), g, Competitors.at(e), f, d)) return;
  if (g < 0 || g >= Competitors.at(o).LapTimes.size() || f < 0 || f >= Competitors.at(e).LapTimes.size())
    return;
  TLapTimes& theirs = Competitors[o].LapTimes[g];
  ++theirs.Passed;
  const QString line = TrackData.TimeLines[d].Name;
  for (qsizetype s = 0; s < TrackData.SectionList.size(); ++s) {
    if (TrackData.SectionList[s].End == line)
      CountSectionPass(Competitors[o].LapTimes[g].Sections.Edit(), s, &TSectionTimes::Passed);
  }
  TLapTimes& ours = Competitors[e].LapTimes[f];
  ++ours.Passes;
  for (qsizetype s = 0; s < TrackData.SectionList.size(); ++s) {
    if (TrackData.SectionList[s].End == line)
      CountSectionPass(Competitors[e].LapTimes[f].Sections.Edit(), s, &TSectionTimes::Passes);
  }
}

}  // namespace

void FileLineCrossing(int32_t d, int32_t f, int32_t e, const TCrossingInfo& c) {
  if (d < 0 || d >= TrackData.TimeLines.size()) return;
  QList<TTimeLineCrossings>& lines = LineCrossings.Lines;
  if (lines.size() < TrackData.TimeLines.size()) lines.resize(TrackData.TimeLines.size());
  TTimeLineCrossings& line = lines[d];
  const int64_t elapsed = c.ElapsedTime;
  if (line.LastElapsed < elapsed) {
    line.LastElapsed = elapsed;
    line.LastTOD = elapsed + LiveSessionInfo.StartTime;
    line.LastNumber = c.Number;
    line.TimeLine = TrackData.TimeLines[d].Name;
  }
  const bool race = LiveSessionInfo.RunType == QLatin1String("R");
  const TLineCrossingEntry entry{LineCrossings.CarNumbers.IndexOf(c.Number), c.Lap, elapsed};
  QList<TLineCrossingEntry>& list = line.Crossings;
  list.append(entry);
  qsizetype i = list.size() - 1;
  while (i > 0 && elapsed < list[i - 1].ElapsedTime) {
    list[i] = list[i - 1];
    if (race) CheckPass(list[i], d, f, e);
    --i;
  }
  list[i] = entry;
}

}  // namespace tarvik
