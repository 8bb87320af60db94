#pragma once
// The texts of the scoreboard's session panel and the flag picture, from the view session info.
#include <QString>

#include "model/session_records.h"

namespace tarvik {

// The six built-in flag pictures, in the order of the window's image list.
enum class ScoreboardFlag { kNone = 0, kGreen = 1, kYellow = 2, kRed = 3, kWhite = 4, kCheckered = 5 };

struct ScoreboardSessionTexts {
  QString Session, SessionTime, TimeToGo, GreenTime, YellowTime, YellowPeriods, TimeOfDay, TotalLaps;
  ScoreboardFlag Flag = ScoreboardFlag::kNone;
  // Captions of the time-to-go, green and yellow labels.
  QString TimeToGoCaption, GreenCaption, YellowCaption;
  bool ShowTotalLaps = true;
};

// An empty TrackStatus counts as "U" (the session info is given that value).
ScoreboardSessionTexts BuildScoreboardSessionTexts(TSessionInfo& session, bool oval);

// The picture file of a flag in the data folder's "images" folder.
QString ScoreboardFlagFileName(ScoreboardFlag flag);

}  // namespace tarvik
