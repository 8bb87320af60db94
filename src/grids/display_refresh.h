#pragma once
// The display refresh cycle's logic, apart from the main window: re-pointing the view copy, one
// guarded refresh with its steps, the caption texts and the team car that the status timer follows.
//
// One refresh runs at a time. The guard is a counter held by a scope object: whoever holds it (a
// refresh, or the session clearing) releases it when its scope ends, so a failure can never leave
// the displays blocked, and nothing else clears it. A refresh does not pump events.
#include <QString>
#include <cstdint>
#include <functional>

#include "model/view_refresh.h"

namespace tarvik {

// True while a refresh (or anything else holding a DisplayBusyScope) runs.
bool DisplayBusy();

class DisplayBusyScope {
 public:
  DisplayBusyScope();
  ~DisplayBusyScope();
  DisplayBusyScope(const DisplayBusyScope&) = delete;
  DisplayBusyScope& operator=(const DisplayBusyScope&) = delete;
};

// The steps of one refresh and what they need to know; unset steps are skipped.
struct DisplayRefreshSteps {
  std::function<bool()> MainWindowVisible = [] { return true; };
  std::function<bool()> FastReplayPlaying = [] { return false; };  // "Play" checked at speed 99
  std::function<bool()> FastReplayOpen = [] { return false; };     // a replay file open at speed 99
  std::function<QString()> BuildCaption;
  std::function<void(const QString&)> SetCaption = [](const QString&) {};
  std::function<void()> UpdateSessionInfo;
  std::function<void()> UpdateScoreboard;
  std::function<void()> RefreshLiveSections;
  std::function<bool()> HaveChangedCars = [] { return false; };
  std::function<void()> DisplayTimeCard;
};

// One refresh: the caption, then each step behind its own guard ("Error in " and the step's name in
// the caption on failure; the later steps still run). Returns false when it did nothing (hidden
// window, fast replay, or a refresh already running).
bool UpdateDisplays(const DisplayRefreshSteps& steps);

// What the main window's caption is built from.
struct MainCaptionInputs {
  QString Title;
  QString Version;
  QString Venue;
  QString RunName;
  QString SessionCode;
  bool Metric = false;
  QString LoadingProgress;  // "" or the percentage text of a running session load
  QString RestoringText;    // "" or the alert text "Restoring Session..." that replaces the caption
  bool HaveSocket = false;
  bool Connected = false;
  QString Address;
  QString DefaultAddress;
  bool FlagHBT = false;
  bool FlagSorvik = false;
  bool FlagP = false;
  QString SessionFilter;
  bool TowFilter = false;
  int32_t TowThreshold = 0;  // time units
  int32_t TimeFactor = 1;
  QString StorageNote;  // what the disk does not take while it refuses writes, at the end
};
QString BuildMainCaption(const MainCaptionInputs& in);

// "Replay [>] (pos/size - pct%)" ("[||]" while paused) in 128-byte units; "Replay" without a file.
QString ReplayMenuCaption(bool fileOpen, int64_t position, int64_t size, bool paused);

// "Get Session - Receiving: ..." for a running session transfer.
QString GetSessionProgressText(int64_t received, int64_t size, double seconds);

// The status timer's team car: the first car of TeamCars, looked up without adding one; TeamCarSlot
// and the TeamCar copy follow it (the copy's number is cleared when the car is not found).
void FollowTeamCar();

}  // namespace tarvik
