#include "model/session_reset.h"

#include "model/model_globals.h"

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
  s.StartTimeKnown = false;
  s.SpareCounter2 = 1;
  s.ElapsedTime = s.TimeToGo = s.SessionLength = 0;
  s.StartDateTime = s.TOD = 0;
  s.GreenTime = s.YellowTime = s.RedTime = s.FlagStartTime = 0;
  s.FirstCarSlot = -1;
  if (s.TimeFactor == 0) s.TimeFactor = 1;
  ClassLeaders.clear();
}

}  // namespace tarvik
