#pragma once
// The input dispatcher: drains InputBuffer through the feed decoder on the main thread, one message
// per decoder call with InputLock held only around that call, and after every message compares the
// session with its state before the message: a new session code starts a new session (or joins a
// qualifying session, or asks during a replay), a new run type or track type picks the layout
// template, a new track definition is applied, and a track status that turns cold closes the session.
// It then reacts to the decoder's result code, and after the drain refreshes what the decoder's change
// flags name, each window refresh at most once per drain. All rows the decoder writes during one drain
// go to the session database in one transaction.
//
// The dispatcher knows no window: what it does to windows goes through InputDispatcherHooks, which
// default to doing nothing (questions go through the Dialogs seam).
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>

#include "feed/kastrow.h"

namespace tarvik {

// The main window's option items the dispatcher reads.
struct DispatcherOptions {
  bool CombineQ = false;                     // "Combine Q Sessions"
  bool IgnoreNewSessionPrompt = false;       // "Ignore New Session Prompt"
  bool AutoTemplate = false;                 // "Auto"
  bool MergePitLane = false;                 // "Merge Pit Lane"
  bool ResetOnNewSession = false;            // "Reset on NewSession"
  bool SortByQRank = false;                  // "Sort by QRank"
  bool CalculateQRollingLapAverage = false;  // "Calculate Q Rolling Lap Average"
};

// The six layout templates, by session type and track type.
enum class LayoutTemplate { PracticeOval, QualifyingOval, RaceOval, PracticeRoad, QualifyingRoad, RaceRoad };

struct InputDispatcherHooks {
  template <typename... A>
  using Action = std::function<void(A...)>;
  using Query = std::function<bool()>;

  // Replay: a log is open (its Play item enabled); a fast replay (speed 99) skips car, crossing and
  // best-lap reactions; pausing and resuming the play run (the resumed run may call the dispatcher).
  Query ReplayOpen = [] { return false; };
  Query FastReplay = [] { return false; };
  Action<> PauseReplay = [] {};
  Action<> ResumeReplay = [] {};
  // Before the replay's new-session question: the main window in front of stay-on-top maps; after it:
  // the main window a normal window again, and, when the answer was yes, the maps restored.
  Action<> RaiseForQuestion = [] {};
  Action<bool> AfterQuestion = [](bool) {};

  // Session lifecycle.
  Action<bool> CloseSession = [](bool) {};
  Action<> ClearData = [] {};
  Action<> NewRawLog = [] {};                        // the input thread's NewSession, when it exists
  Action<> FollowRawLog = [] {};                     // the input thread's FollowSession, when it exists
  Action<bool> UpdateTrackDefinition = [](bool) {};  // argument: a new session started in this drain
  Action<> TrackDefinitionSeen = [] {};              // scoreboard columns changed, track editor refresh
  Action<> RunTypeKnown = [] {};                     // the session's run type, empty until now, is given
  std::function<bool(LayoutTemplate)> TemplateChecked = [](LayoutTemplate) { return false; };
  Action<LayoutTemplate> LoadTemplate = [](LayoutTemplate) {};

  // Result-code reactions.
  std::function<bool(const QString&)> AnnouncementListed = [](const QString&) { return false; };
  Action<const QString&> AddAnnouncement = [](const QString&) {};
  Action<const QString&> ShowAnnouncement = [](const QString&) {};  // the banner and the map's line
  Action<const QString&, const QString&> SetTrackControlLines = [](const QString&, const QString&) {};
  Action<int> SetLiveSectionsColumns = [](int) {};
  Action<> MapChanged = [] {};
  Action<int32_t> UpdateLineOrder = [](int32_t) {};      // running order at the pit-in line
  Action<int32_t> UpdateBlendedFreeze = [](int32_t) {};  // running order at the blend line
  // Spreadsheet export: whether its window exists and wants every car ("Gap Ahead"), and the request.
  Query ExcelWindowExists = [] { return false; };
  Query ExcelWantsEveryCar = [] { return false; };
  Action<> SetExcelLivePending = [] {};

  // Pop-up refreshes; the dispatcher clears the change flag of each before calling it.
  Action<> RefreshLapPopups = [] {};
  Action<> RefreshBestLapPopups = [] {};
  Action<> RefreshBestSplitPopups = [] {};
  Action<int32_t> RefreshCrossingPopups = [](int32_t) {};
  Action<> RefreshRollingLapAverages = [] {};

  Action<int32_t> ShowMessageCount = [](int32_t) {};                // the settings dialog's input counter
  Action<const QString&> ShowClockWarning = [](const QString&) {};  // after the drain, once
  Action<const QString&> SetCaption = [](const QString&) {};
};

// A drain without a time budget.
inline constexpr std::chrono::milliseconds kUnlimitedDrain{0};

// What one drain did.
struct DrainSummary {
  int32_t messages = 0;  // decoder calls
  bool cutShort = false;  // its time was up while whole messages were still waiting
  bool resultsChanged = false;
  bool newSession = false;
};

class TInputDispatcher {
 public:
  explicit TInputDispatcher(TKastrow& decoder);

  DispatcherOptions Options;
  InputDispatcherHooks Hooks;

  // Car numbers whose results changed since the last display tick, each once; the display tick's time
  // card refresh empties it after every card has taken its cars.
  QSet<QString> ChangedCars;
  bool ExcelLiveRequest = false;
  // Set once the track went green or yellow (a snapshot is due); cleared by the snapshot writer.
  bool SnapshotPending = false;
  bool ControlLinesChanged = false;
  // The re-entry guard: while set, ProcessInput returns at once.
  bool Processing = false;
  // One decoder call on the buffer: the decoder's ProcessMessage. Tests put a scripted step here to
  // drive session changes that no built handler makes yet.
  std::function<int32_t(QByteArray& buffer)> DecodeMessage;

  // Drains the buffer (see above). Errors of the reactions and refreshes end the call and reach the
  // caller; Processing is cleared and the rows written so far are committed either way. With a
  // budget the drain ends after the message during which the budget ran out, and what is left waits
  // for the next drain: a feed that comes faster than it is decoded never holds the main thread.
  void ProcessInput(std::chrono::milliseconds budget = kUnlimitedDrain);
  // The processing timer's tick: drains (within `budget`) when the buffer holds more than 5
  // characters and no drain runs; anything a drain raises is dropped, so the next tick tries again.
  void ProcessInputTimer(std::chrono::milliseconds budget = kUnlimitedDrain);
  // When a lap was completed since the last call: the rolling lap averages (where they apply) and the
  // lap windows. Every drain calls it but those of a fast replay, whose player calls it once per
  // step instead: nothing is painted between the drains of one step, and refilling the lap chart
  // after each of them would cost more than decoding the laps.
  void RefreshAfterLaps();

  const DrainSummary& LastDrain() const { return last_drain_; }

 private:
  class Drain;
  TKastrow& decoder_;
  DrainSummary last_drain_;
};

// Decodes one line (a typed or stored track definition) on a private buffer, with the track
// definition switch on for this one call; InputBuffer is not touched.
void FeedLine(TKastrow& decoder, const QString& line);

}  // namespace tarvik
