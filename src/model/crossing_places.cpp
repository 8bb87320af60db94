#include "model/crossing_places.h"

#include <algorithm>
#include <utility>

#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/sections_from_timelines.h"
#include "model/session_database.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// The laps at a car's end in which a section can still be open: a pit stop spans a lap end.
constexpr qsizetype kLapsWithOpenSections = 3;

struct LatestCrossing {
  qsizetype lap = -1;
  qsizetype line = -1;
  int64_t elapsed = 0;
  int64_t gapOnTrack = 0;
  QString trackStatus;
  QString crossingStatus;
};

// The car's crossing with the latest time: in the last lap that holds any.
LatestCrossing LatestOf(const TCompetitorInfo& car) {
  LatestCrossing latest;
  for (qsizetype lap = car.LapTimes.size() - 1; lap >= 0 && latest.lap < 0; --lap) {
    car.LapTimes.at(lap).Crossings.Read([&](const QList<TCrossingInfo>& crossings) {
      for (qsizetype d = 0; d < crossings.size(); ++d) {
        const TCrossingInfo& crossing = crossings.at(d);
        if (crossing.ElapsedTime <= latest.elapsed) continue;
        latest = {
            lap, d, crossing.ElapsedTime, crossing.GapOnTrack, crossing.TrackStatus, crossing.CrossingStatus};
      }
    });
  }
  return latest;
}

// A moving car is in the pit lane or on the track as its latest crossing left it, as the live crossing
// sets it: the session row's status is the one of the car's last completed lap, which a car leaving the
// pits after it no longer has. Under a flag that does not say where cars are, the status stays.
void TakeStatusFromCrossing(TCompetitorInfo& car, const LatestCrossing& latest) {
  const bool moving = car.Status == QLatin1String("Active") || car.Status == QLatin1String("In Pit");
  if (!moving) return;
  if (std::optional<QString> status = StatusAtCrossing(
          latest.trackStatus.toLatin1(), latest.crossingStatus.toLatin1(), int32_t(latest.line)))
    car.Status = *std::move(status);
}

// The time the car's lap in progress began: its control-line crossing, else the end of the lap before.
int64_t LapStart(const TCompetitorInfo& car, qsizetype lap) {
  int64_t start = 0;
  car.LapTimes.at(lap).Crossings.Read([&](const QList<TCrossingInfo>& crossings) {
    for (const int32_t line : {TrackData.ControlLineIndex, TrackData.PitControlLineIndex})
      if (line >= 0 && line < crossings.size()) start = std::max(start, crossings.at(line).ElapsedTime);
  });
  if (start == 0 && lap > 0) start = car.LapTimes.at(lap - 1).ElapsedTime;
  return start;
}

// Whether the open section `d` of lap `lap` was entered while the session's start was unknown: it then
// took its entry crossing's elapsed time as its time of day, which the crossing itself no longer holds
// once the start time learned later dated it.
bool EnteredBeforeTheStartWasKnown(const TCompetitorInfo& car, qsizetype lap, qsizetype d,
                                   const TSectionTimes& section) {
  if (section.StartElapsed <= 0 || LiveSessionInfo.StartTime == 0 || d >= TrackData.SectionList.size())
    return false;
  const int32_t line = FindTimeLine(TrackData.SectionList.at(d).Start);
  bool before = false;
  car.LapTimes.at(lap).Crossings.Read([&](const QList<TCrossingInfo>& crossings) {
    if (line < 0 || line >= crossings.size()) return;
    const TCrossingInfo& entry = crossings.at(line);
    before = entry.ElapsedTime > 0 && entry.ElapsedTime == section.StartElapsed;
  });
  return before;
}

}  // namespace

LinesLatestCrossingsRebuild::LinesLatestCrossingsRebuild() {
  LineCrossings.clear();
  LineCrossings.Lines.resize(TrackData.TimeLines.size());
  for (TTimeLine& line : TrackData.TimeLines) {
    line.LastElapsed = 0;
    line.LastCar.clear();
  }
}

void LinesLatestCrossingsRebuild::Add(const TCompetitorInfo& car) {
  const qsizetype lines = LineCrossings.Lines.size();
  const int32_t number = LineCrossings.CarNumbers.IndexOf(car.Number);
  for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
    car.LapTimes.at(lap).Crossings.Read([&](const QList<TCrossingInfo>& crossings) {
      for (qsizetype d = 0; d < std::min(lines, crossings.size()); ++d) {
        const int64_t elapsed = crossings.at(d).ElapsedTime;
        if (elapsed <= 0) continue;
        LineCrossings.Lines[d].Crossings.append({number, int32_t(lap), elapsed});
        TTimeLine& line = TrackData.TimeLines[d];
        if (elapsed < line.LastElapsed) continue;
        line.LastElapsed = elapsed;
        line.LastCar = car.Number;
      }
    });
  }
}

void LinesLatestCrossingsRebuild::Finish() {
  const qsizetype lines = LineCrossings.Lines.size();
  for (qsizetype d = 0; d < lines; ++d) {
    TTimeLineCrossings& list = LineCrossings.Lines[d];
    std::stable_sort(list.Crossings.begin(), list.Crossings.end(),
                     [](const TLineCrossingEntry& a, const TLineCrossingEntry& b) {
                       return a.ElapsedTime < b.ElapsedTime;
                     });
    if (list.Crossings.isEmpty()) continue;
    const TTimeLine& line = TrackData.TimeLines.at(d);
    list.TimeLine = line.Name;
    list.LastNumber = line.LastCar;
    list.LastElapsed = line.LastElapsed;
    list.LastTOD = line.LastElapsed + LiveSessionInfo.StartTime;
  }
}

void RebuildLinesLatestCrossings() {
  LinesLatestCrossingsRebuild rebuild;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) rebuild.Add(car);
  rebuild.Finish();
}

void PlaceCarsAtTheirLatestCrossings() {
  for (TCompetitorInfo& car : Competitors) {
    const LatestCrossing latest = LatestOf(car);
    if (latest.lap < 0 || latest.line >= TrackData.TimeLines.size()) continue;
    const TTimeLine& line = TrackData.TimeLines.at(latest.line);
    // The lap in progress: the pit lane's crossings after the control line stay with the in-lap's
    // record, while the car is on its next lap.
    car.CurrentLap = int32_t(std::max<qsizetype>(latest.lap, qsizetype(car.Laps) + 1));
    car.SectionStartTime = latest.elapsed;
    car.LapStartTime = LapStart(car, latest.lap);
    car.TimeIntoLap = car.SectionStartTime - car.LapStartTime;
    car.GapOnTrack = int32_t(latest.gapOnTrack);
    TakeStatusFromCrossing(car, latest);
    TTelemetryData& telemetry = car.Telemetry;
    telemetry.LastLineStatus = latest.trackStatus;
    telemetry.LastLineTOD = int32_t(latest.elapsed);
    telemetry.TimeLineIndex = int32_t(latest.line);
    telemetry.LastLine = line.Name;
    telemetry.LastLineDistance = line.Distance;
    telemetry.TrackTimeLineIndex =
        line.TrackTimeLine == line.Name ? int32_t(latest.line) : FindTimeLine(line.TrackTimeLine);
    // The section the car is in: the map moves it along that section only.
    UpdateCurrentSection(car);
    FormatGapOnTrack(car);
  }
}

int64_t CrossingRowsWrittenUntil = 0;

void NoteCrossingRowsInTheFile() {
  CrossingRowsWrittenUntil = 0;
  if (!SessionDatabase.IsOpen()) return;
  Statement latest = SessionDatabase.Prepare(QStringLiteral("SELECT MAX(ElapsedTime) FROM LineCrossingLog"));
  if (latest.Step()) CrossingRowsWrittenUntil = latest.ColumnInt64(0);
}

void TakeOpenSectionsOnTheSessionTimeBase() {
  for (TCompetitorInfo& car : Competitors) {
    for (qsizetype lap = std::max<qsizetype>(0, car.LapTimes.size() - kLapsWithOpenSections);
         lap < car.LapTimes.size(); ++lap) {
      const QList<TSectionTimes>& sections = std::as_const(car.LapTimes).at(lap).Sections;
      const bool open = std::any_of(sections.cbegin(), sections.cend(), [](const TSectionTimes& s) {
        return (s.StartElapsed > 0) != (s.EndElapsed > 0);
      });
      if (!open) continue;
      QList<TSectionTimes>& edited = car.LapTimes[lap].Sections.Edit();
      for (qsizetype d = 0; d < edited.size(); ++d) {
        TSectionTimes& section = edited[d];
        if ((section.StartElapsed > 0) == (section.EndElapsed > 0)) continue;
        section.TimeBase =
            EnteredBeforeTheStartWasKnown(car, lap, d, section) ? 0 : LiveSessionInfo.StartTime;
      }
    }
  }
}

}  // namespace tarvik
