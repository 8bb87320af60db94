// The import analysis that Apply runs: what the reports do not carry. Per car the Competitors row, the
// best section times, the optimal lap and the fast and second-fast laps; the session's best sections
// and optimal lap; then the phases the user chose: gaps on track at timing lines and in sections with
// the pit stops seen in the pit lane (import_gaps_on_track.cpp), and the lap-by-lap pass with
// positions and the race rank per lap (import_lap_ranks.cpp).
#include <QDateTime>
#include <algorithm>

#include "exchange/reportimport/report_importer.h"
#include "model/lap_sorts.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {

namespace {

void WriteCompetitorRow(const TCompetitorInfo& car) {
  const QString name = (car.FirstName + u' ' + car.LastName).trimmed();
  try {
    UpsertRow(SessionDatabase, QStringLiteral("Competitors"),
              {QStringLiteral("SessionCode"), QStringLiteral("Number")},
              {LiveSessionInfo.SessionCode, car.Number},
              {QStringLiteral("SessionCode"), QStringLiteral("Number"), QStringLiteral("ShortName"),
               QStringLiteral("FullName"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
               QStringLiteral("StartPosition"), QStringLiteral("TeamName")},
              {LiveSessionInfo.SessionCode, car.Number, name, name, car.FirstName, car.LastName,
               qint64(car.StartPosition), car.TeamName});
  } catch (const DatabaseError&) {
    // A car whose row cannot be written is still analysed.
  }
}

// A best-section entry takes the lap's section: its time, the lap it was set in and where.
void TakeBestSection(TSectionTimes& best, const TSectionTimes& section, int32_t lapIndex, int32_t s) {
  best.SectionTime = section.SectionTime;
  best.SectionIndex = lapIndex;
  best.Name = s < TrackData.SectionList.size() ? TrackData.SectionList.at(s).Name : section.Name.text();
  best.ElapsedTime = section.ElapsedTime;
  best.TOD = section.TOD;
  best.StartElapsed = section.StartElapsed;
  best.EndElapsed = section.EndElapsed;
  best.TrackStatus = section.TrackStatus;
}

// Best sections only ever go down; a section time of 0 is no time.
void LowerBestSections(TCompetitorInfo& car) {
  for (qsizetype l = 0; l < car.LapTimes.size(); ++l) {
    const QList<TSectionTimes>& sections = car.LapTimes.at(l).Sections;
    for (int32_t s = 0; s < sections.size(); ++s) {
      const int32_t time = sections.at(s).SectionTime;
      const int32_t best = s < car.OptimalLap.Sections.size() ? car.OptimalLap.Sections.at(s).SectionTime : 0;
      if (time <= 0 || (best != 0 && best <= time)) continue;
      if (car.OptimalLap.Sections.size() < s + 1) car.OptimalLap.Sections.resize(s + 1);
      if (SessionBestLap.Sections.size() < s + 1) SessionBestLap.Sections.resize(s + 1);
      TakeBestSection(car.OptimalLap.Sections[s], sections.at(s), static_cast<int32_t>(l), s);
      TSectionTimes& sessionBest = SessionBestLap.Sections[s];
      if (sessionBest.SectionTime == 0 || sessionBest.SectionTime > time)
        TakeBestSection(sessionBest, sections.at(s), static_cast<int32_t>(l), s);
    }
  }
}

// A crossing's elapsed time from its time of day, once the session's start is known; a crossing
// that never happened (no time of day) is left alone.
void SetCrossingElapsedTimes(TCompetitorInfo& car) {
  if (LiveSessionInfo.StartTime <= 0) return;
  for (TLapTimes& lap : car.LapTimes)
    for (TCrossingInfo& crossing : lap.Crossings)
      if (crossing.TOD > 0) crossing.ElapsedTime = crossing.TOD - LiveSessionInfo.StartTime;
}

// The sum of the best split sections ("S" in the type); 0 as soon as one of them has no time.
int64_t OptimalLapTime(const QList<TSectionTimes>& best) {
  int64_t total = 0;
  for (qsizetype b = 0; b < TrackData.SectionList.size() && b < best.size(); ++b) {
    if (!TrackData.SectionList.at(b).SectionType.contains(u'S')) continue;
    if (best.at(b).SectionTime <= 0) return 0;
    total += best.at(b).SectionTime;
  }
  return total;
}

// The fast and second-fast laps among the laps with a time, the earlier lap first on equal times; a
// car without a timed lap has none (the sort's placeholder for a missing time is never a best).
void TakeFastLaps(TCompetitorInfo& car) {
  QList<int32_t> timed;
  for (int32_t l = 0; l < car.LapTimes.size(); ++l)
    if (car.LapTimes.at(l).LapTime > 0) timed.append(l);
  std::stable_sort(timed.begin(), timed.end(), [&car](int32_t a, int32_t b) {
    return car.LapTimes.at(a).LapTime < car.LapTimes.at(b).LapTime;
  });
  auto lapNumber = [&car](int32_t l) { return car.LapTimes.at(l).Lap > 0 ? car.LapTimes.at(l).Lap : l; };
  car.FastLap = timed.isEmpty() ? 0 : lapNumber(timed.at(0));
  car.FastTime = timed.isEmpty() ? 0 : car.LapTimes.at(timed.at(0)).LapTime;
  car.FastLapData = car.FastLap < car.LapTimes.size() ? car.LapTimes.at(car.FastLap) : TLapTimes{};
  car.SecondFastLap = timed.size() < 2 ? 0 : lapNumber(timed.at(1));
  car.SecondFastTime = timed.size() < 2 ? 0 : car.LapTimes.at(timed.at(1)).LapTime;
}

void AnalyseCar(TCompetitorInfo& car) {
  if (CompetitorsTable.IsOpen()) WriteCompetitorRow(car);
  car.OptimalLap.Sections.resize(TrackData.SectionList.size());
  LowerBestSections(car);
  SetCrossingElapsedTimes(car);
  if (car.Laps <= 0 || car.Laps >= car.LapTimes.size()) return;
  car.LastName = car.LapTimes.at(car.Laps).Driver.text().trimmed();
  car.OptimalLap.LapTime = OptimalLapTime(car.OptimalLap.Sections);
  SortCarLaps(car);
  TakeFastLaps(car);
}

}  // namespace

void TReportImporter::CalculateImport() {
  analysisStartMs_ = QDateTime::currentMSecsSinceEpoch();
  Log(QStringLiteral("Calculate BestSplits."));
  for (TCompetitorInfo& car : Competitors) AnalyseCar(car);
  Log(QStringLiteral("Competitor BestSplits populated. (") + ElapsedText(analysisStartMs_) +
      QStringLiteral(" s.)"));
  SessionBestLap.LapTime = OptimalLapTime(SessionBestLap.Sections);
  Log(QStringLiteral("OptimalLap populated. (") + ElapsedText(analysisStartMs_) + QStringLiteral(" s.)"));
  if (Options.Crossings && LineCrossingLogTable.IsOpen()) ApplyCrossingGaps();
  if (Options.Sections && SectionLogTable.IsOpen()) ApplySectionGaps();
  if (Options.Laps && SessionLogTable.IsOpen()) ApplyLapCrossings();
  if (Options.RaceRank && SessionLogTable.IsOpen()) ApplyRaceRank();
  processEnabled_ = true;
}

}  // namespace tarvik
