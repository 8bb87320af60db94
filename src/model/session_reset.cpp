/*
 * Puts the live model's globals back to an empty session, in place. ClearSessionRecords empties
 * the car orders, crossings and lap records, and calls ResetSessionInfo for the session record and
 * class registry. ClearTrackDefinition stands apart: neither of the others calls it, so the
 * track's sections and timing lines stay until it is called too.
 */
#include "model/session_reset.h"

#include "model/competitor_registry.h"
#include "model/crossing_places.h"
#include "model/model_globals.h"
#include "model/struck_laps.h"

namespace tarvik {

void ResetSessionInfo() {
  TSessionInfo& s = LiveSessionInfo;
  s.SessionCode.clear();
  s.TimeToGoText = QStringLiteral("0");
  s.TODText = QStringLiteral("0:00:00");
  s.ElapsedText = QStringLiteral("0:00:00");
  if (s.Series.isEmpty()) s.Series = QStringLiteral("Series");
  s.TrackStatus = QStringLiteral("U");
  s.PreviousTrackStatus = QStringLiteral("U");
  s.SessionStatus = QStringLiteral("Waiting to Begin");
  s.RunNr = s.LeaderLap = s.TotalLaps = s.LapsToGo = s.NumYellows = s.LeadChanges = 0;
  s.StartDate = s.StartTime = s.SpareCounter1 = 0;
  // A start time of 0 can be a known one, so zeroing StartTime alone would not mark it unknown.
  s.StartTimeKnown = false;
  s.SpareCounter2 = 1;
  s.ElapsedTime = s.TimeToGo = s.SessionLength = 0;
  s.StartDateTime = s.TOD = 0;
  s.GreenTime = s.YellowTime = s.RedTime = s.FlagStartTime = 0;
  s.FirstCarSlot = -1;
  // A factor already set, such as 10, stays; 0 becomes 1, one time unit per millisecond.
  if (s.TimeFactor == 0) s.TimeFactor = 1;
  ClassLeaders.clear();
}

namespace {

void ClearLap(TLapTimes& lap) {
  lap.LapTime = 0;
  lap.Sections.clear();
}

}  // namespace

void ClearTrackDefinition() {
  TTrackData& track = TrackData;
  track.SectionList.clear();
  track.TimedSections.clear();
  track.SpareSections1.clear();
  track.SpareSections2.clear();
  track.ImportSections.clear();
  track.TimeLines.clear();
  track.TrackDefinitionText.clear();
  track.TrackTimeLineText.clear();
  track.Sections = track.LSections = track.TSections = 0;
}

void ClearSessionRecords() {
  OnTrackOrder.clear();
  PitLaneOrder.clear();
  ClearCompetitors();
  for (TArrayOfScoreboard* order :
       {&RollingLapAverageOrder, &NonTowOrder, &LinePositionOrder, &LastLapOrder, &TrackPositionOrder})
    order->clear();
  LineCrossings.clear();
  CrossingRowsWrittenUntil = 0;
  ResetSessionInfo();
  LiveSessionInfo.FlagStartTime = 0;
  LiveSessionInfo.ValuePairs.clear();
  // The flag periods belong to the session: kept, the next session's flag times and snapshot would
  // carry the previous one's periods.
  FlagPeriods.clear();
  LapPositions.clear();
  LeaderLaps.clear();
  ClearLap(SessionBestLap);
  ClearLap(ReferenceLap);
  TeamCar.Laps = 0;
  // Slot 0 is a real car, so -1 means none; the session restore indexes Competitors with a slot of
  // 0 or more.
  TeamCarSlot = -1;
  LapDetails.clear();
  FastLapRanksFromTimes = false;
}

}  // namespace tarvik
