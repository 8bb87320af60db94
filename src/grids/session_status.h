#pragma once
// The session status grid's refresh: the clock, elapsed and session times, time or laps to go, the
// flag times and the flag banner, worked out from the session record of the view. It is also where
// the session clock, the laps to go and the race length stay current: the record is written back to
// its source (the live session, or the replay state's) at the end. Works without a window; the main
// window passes its menu checks and shows what comes back.
#include <QString>
#include <array>

#include "common/colours.h"
#include "platform/date_time.h"

namespace tarvik {

struct TSessionInfo;

enum class RaceType { TimeDistance, Distance, Timed };

// What the refresh reads besides the model.
struct SessionStatusOptions {
  bool UseSystemClock = false;  // "Use System Clock"
  bool ReplayFileOpen = false;  // a replay file is open ("Close File" enabled)
  bool FeedLive = false;        // the input thread is connected and delivering
  bool SessionTime = false;     // "Session Time": column 1 shows the session time
  // The feed's alarm ("NOT CONNECTED", "NO DATA FEED"): the banner shows it in place of the track state,
  // which is not known while the feed is down.
  QString FeedAlarm;
  RaceType Race = RaceType::TimeDistance;
  TDateTime Now = 0;
};

// The flag banner beside the grid: the flag's name (or the session status when the session is not
// "In Progress"), "[REPLAY] " in front while the replay view is active.
struct FlagBanner {
  QString Text;
  TColor Color = RGBToColor(0, 255, 0);
};

// What the grid and the banner show. Headers: row 0; Values: row 1.
struct SessionStatusDisplay {
  std::array<QString, 6> Headers{"Time", "Elapsed", "To Go", "Green", "Yellow", "Red"};
  std::array<QString, 6> Values;
  FlagBanner Banner;
};

struct SessionStatusEffects {
  bool BecomesTimeDistanceRace = false;  // a timed race with no time left and laps to go
  bool RaceLengthChanged = false;        // the pit windows follow the race length
};

// One refresh. lastTotalLaps is the race length seen at the previous refresh; it is updated.
SessionStatusEffects UpdateSessionStatus(SessionStatusDisplay& display, const SessionStatusOptions& options,
                                         int32_t& lastTotalLaps);

// The status grid's click on a column: column 1 toggles the session time (returned), column 2 switches
// between laps and time to go.
bool ClickSessionStatus(SessionStatusDisplay& display, int col, bool sessionTime);

// Background of a status grid column: silver, white, blue for a projection ("*") else silver, lime,
// yellow, red.
TColor SessionStatusColor(int col, const QString& text);

// The double-click prompts of column 1 to 5 that correct the session start, duration, race length,
// flag times and lap counts (column 0 is the time-of-day offset, asked elsewhere). A cancelled prompt
// changes nothing and ends the command.
void EditSessionStatus(int col, TSessionInfo& session);

}  // namespace tarvik
