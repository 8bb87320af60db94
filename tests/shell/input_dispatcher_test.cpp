// The input dispatcher without a window: a scripted decoder step changes the model as a message would,
// and every hook records its call, so the comparisons after each message and the reactions to the
// result codes are checked one by one.
#include "shell/input_dispatcher.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/raw_feed_log.h"

namespace tarvik {
namespace {

// What one scripted message does: change runs against the model, then result goes back to the
// dispatcher as the decoder's code. The defaults make a message that is taken and changes nothing,
// which is why the tests can write {} for a line that only has to show whether the drain went on.
struct Step {
  std::function<void()> change = [] {};
  int32_t result = pmHandled;
};

// Joins a real dispatcher and the real message framing to a scripted decoding step. Hooks write
// their names and arguments into calls_, so one list comparison checks which hooks ran, how often
// and in what order. The model, the input buffer and the installed dialogs are process-wide, so
// they are reset on both sides of a test.
class InputDispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    ASSERT_TRUE(dir_.isValid());
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
    InstallDialogs(&dialogs_);
    // TakeMessage cuts one whole message off the buffer and drops its line end, so script_ is
    // keyed by the bare text. An empty result means nothing whole is left and becomes pmNoMessage.
    // A message without a script entry gets a default Step: handled, no change.
    dispatcher_.DecodeMessage = [this](QByteArray& buffer) {
      const QByteArray message = TKastrow::TakeMessage(buffer);
      if (message.isEmpty()) return int32_t(pmNoMessage);
      decoded_.append(message);
      const Step step = script_.value(message);
      // A Step written as {{}, code} holds an empty function in place of the default no-op, and
      // calling that would throw std::bad_function_call.
      if (step.change) step.change();
      return step.result;
    };
    InputDispatcherHooks& h = dispatcher_.Hooks;
    // This hook and the next read the fixture's flags at each call, so a test may switch between
    // live and replay after SetUp.
    h.ReplayOpen = [this] { return replay_; };
    h.FastReplay = [this] { return fast_; };
    h.PauseReplay = Record("PauseReplay");
    h.ResumeReplay = Record("ResumeReplay");
    h.RaiseForQuestion = Record("RaiseForQuestion");
    h.AfterQuestion = [this](bool yes) { calls_ << QStringLiteral("AfterQuestion(%1)").arg(yes); };
    h.CloseSession = [this](bool) { calls_ << "CloseSession"; };
    // The data is cleared from inside the drain, so the guard against a second drain must still be
    // up at that moment.
    h.ClearData = [this] {
      calls_ << "ClearData";
      EXPECT_TRUE(dispatcher_.Processing);
    };
    h.NewRawLog = Record("NewRawLog");
    h.UpdateTrackDefinition = [this](bool newSession) {
      calls_ << QStringLiteral("UpdateTrackDefinition(%1)").arg(newSession);
    };
    h.LoadTemplate = [this](LayoutTemplate t) { calls_ << QStringLiteral("LoadTemplate(%1)").arg(int(t)); };
    // Looks in the same list that AddAnnouncement fills, so a text counts as listed from its first
    // announcement until the test ends.
    h.AnnouncementListed = [this](const QString& text) { return announcements_.contains(text); };
    h.AddAnnouncement = [this](const QString& text) {
      // The list keeps the full text, while calls_ gets only its first 31 characters.
      announcements_ << text;
      calls_ << "AddAnnouncement(" + text.left(31) + ")";
    };
    h.SetTrackControlLines = [this](const QString& a, const QString& b) {
      calls_ << "ControlLines(" + a + "," + b + ")";
    };
    h.UpdateLineOrder = [this](int32_t slot) { calls_ << QStringLiteral("UpdateLineOrder(%1)").arg(slot); };
    h.UpdateBlendedFreeze = [this](int32_t slot) {
      calls_ << QStringLiteral("UpdateBlendedFreeze(%1)").arg(slot);
    };
    h.RefreshLapPopups = Record("RefreshLapPopups");
    h.RefreshBestLapPopups = Record("RefreshBestLapPopups");
    h.RefreshBestSplitPopups = Record("RefreshBestSplitPopups");
    h.RefreshCrossingPopups = [this](int32_t) { calls_ << "RefreshCrossingPopups"; };
    h.SetCaption = [this](const QString& caption) { calls_ << "Caption(" + caption + ")"; };
  }

  void TearDown() override {
    // The dialogs are uninstalled first because the global pointer leads to a member that dies
    // with the fixture. The database is closed before dir_ goes, as its file may lie in that
    // folder.
    InstallDialogs(nullptr);
    CloseSessionDatabase();
    ClearInput();
    ResetModelGlobals();
  }

  // The hook keeps the pointer and not a copy of the text, so name has to outlive the fixture;
  // string literals do.
  std::function<void()> Record(const char* name) {
    return [this, name] { calls_ << name; };
  }

  // Puts the messages in the buffer, each with its script step, and drains once.
  void Drain(const QList<QPair<QByteArray, Step>>& messages) {
    for (const auto& [message, step] : messages) {
      // Steps are found by message text and stay for the rest of the test. Two messages of one
      // drain that need different steps therefore need different texts.
      script_[message] = step;
      AppendInput(message + "\r\n");
    }
    // Calls ProcessInput and not the timer entry, so an exception that leaves the drain reaches
    // the test.
    dispatcher_.ProcessInput();
  }

  QTemporaryDir dir_;
  TKastrow decoder_;
  // Declared after decoder_ because it is built from it, and members are initialised in the order
  // of their declaration.
  TInputDispatcher dispatcher_{decoder_};
  ScriptedDialogs dialogs_;
  QMap<QByteArray, Step> script_;
  // The messages taken off the buffer, in order, with or without a script entry. Its size shows
  // how far a drain got.
  QList<QByteArray> decoded_;
  QStringList calls_;
  QStringList announcements_;
  bool replay_ = false;
  bool fast_ = false;
};

// A step that changes the session code and, when status is given, the track status within the same
// message. An empty status leaves the track as it was.
Step SessionCode(const QString& code, const QString& status = {}) {
  return {[code, status] {
    LiveSessionInfo.SessionCode = code;
    if (!status.isEmpty()) LiveSessionInfo.TrackStatus = status;
  }};
}

// The threshold counts the line end: "$A1" with CR LF is five characters and waits, "$AB1" with CR
// LF is six and drains.
TEST_F(InputDispatcherTest, TheTickDrainsFromSixCharactersAndNeverReenters) {
  struct Case {
    const char* name;
    QByteArray buffer;
    bool processing;
    int decoded;
  };
  const Case cases[] = {
      {"five characters wait", "$A1\r\n", false, 0},
      {"six characters drain", "$AB1\r\n", false, 1},
      {"a running drain turns the tick away", "$MSG1\r\n", true, 0},
      {"a partial message stays for the next tick", "$MSG1\r\n$MSG2", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearInput();
    decoded_.clear();
    AppendInput(c.buffer);
    // Setting the flag by hand plays a drain that is still running when the timer fires.
    dispatcher_.Processing = c.processing;
    dispatcher_.ProcessInputTimer();
    EXPECT_EQ(decoded_.size(), c.decoded);
    // A tick that drained has lowered the flag again; a tick that was turned away must leave it
    // up, since it belongs to the other drain.
    EXPECT_EQ(dispatcher_.Processing, c.processing);
  }
  // Left over from the last case: the message without a line end was neither decoded nor lost.
  EXPECT_TRUE(WaitingInput() == "$MSG2");
}

// A feed that comes faster than it is decoded: each tick decodes for its budget and leaves the rest,
// whole messages, for the next one, so the main thread gets back to its events between the ticks.
TEST_F(InputDispatcherTest, ATicksDrainEndsWithItsBudgetAndTheNextGoesOn) {
  // Each message sleeps for at least 20 ms, so five of them use up a 100 ms budget. Only the upper
  // bound of six can be tight, because a loaded machine may sleep longer and decode fewer.
  script_["$SLOW"] = {[] { QThread::msleep(20); }};
  QByteArray flood;
  for (int i = 0; i < 40; ++i) flood += "$SLOW\r\n";
  AppendInput(flood);
  dispatcher_.ProcessInputTimer(std::chrono::milliseconds(100));
  EXPECT_TRUE(dispatcher_.LastDrain().cutShort);
  EXPECT_GE(decoded_.size(), 1);
  EXPECT_LE(decoded_.size(), 6) << "20 ms a message, 100 ms a tick";
  // "$SLOW" with CR LF is 7 bytes. After five messages, for example, 35 * 7 = 245 bytes must
  // remain; any other figure would mean a message was cut.
  EXPECT_EQ(InputLength(), (40 - decoded_.size()) * 7) << "whole messages are left";
  int ticks = 1;
  // The limit of 40 ticks keeps the test from looping forever if a tick decodes nothing.
  for (; InputLength() > 0 && ticks < 40; ++ticks)
    dispatcher_.ProcessInputTimer(std::chrono::milliseconds(100));
  EXPECT_EQ(decoded_.size(), 40);
  // With at most 6 messages a tick, 40 messages need at least 7 ticks (6 * 6 = 36 is too few).
  EXPECT_GE(ticks, 7);
  EXPECT_FALSE(dispatcher_.LastDrain().cutShort);
  // Without a budget (a replay's step, a test) one drain takes everything.
  AppendInput(flood.left(5 * 7));
  dispatcher_.ProcessInputTimer();
  EXPECT_EQ(decoded_.size(), 45);
  EXPECT_EQ(InputLength(), 0);
}

// Each row is one change of the session code and the exact hook calls it may cause. Live, the data
// is cleared without a question; in a replay the user is asked, unless the prompt is switched off.
// An earlier code that is empty or XT00 causes no call at all.
TEST_F(InputDispatcherTest, ANewSessionCodeStartsANewSessionOnlyWhereItShould) {
  struct Case {
    const char* name;
    QString before;
    Step change;
    bool replay;
    bool combineQ;
    bool ignorePrompt;
    std::optional<DialogButton> answer;
    QStringList calls;
  };
  const QString clear = "AddAnnouncement(Clear Data - New Session found. )";
  const Case cases[] = {
      {"from XT00 the session goes on", "XT00", SessionCode("R1"), false, false, false, {}, {}},
      {"from no code the session goes on", "", SessionCode("R1"), false, false, false, {}, {}},
      {"live: new log, announcement, cleared",
       "P1",
       SessionCode("R1"),
       false,
       false,
       false,
       {},
       {"NewRawLog", clear, "ClearData"}},
      {"live and cold with it: the old session closes first",
       "P1",
       SessionCode("R1", "COLD"),
       false,
       false,
       false,
       {},
       {"CloseSession", "NewRawLog", clear, "ClearData"}},
      {"combined qualifying joins the data",
       "Q1",
       {[] {
         LiveSessionInfo.SessionCode = "Q2";
         LiveSessionInfo.RunType = "Q";
       }},
       false,
       true,
       false,
       {},
       {}},
      {"replay without the prompt",
       "P1",
       SessionCode("R1"),
       true,
       false,
       true,
       {},
       {"PauseReplay", "RaiseForQuestion", clear, "ClearData", "ResumeReplay", "AfterQuestion(1)"}},
      {"replay answered yes",
       "P1",
       SessionCode("R1"),
       true,
       false,
       false,
       YesButton,
       {"PauseReplay", "RaiseForQuestion", clear, "ClearData", "ResumeReplay", "AfterQuestion(1)"}},
      {"replay answered no",
       "P1",
       SessionCode("R1"),
       true,
       false,
       false,
       NoAnswerButton,
       {"PauseReplay", "RaiseForQuestion", "AfterQuestion(0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModelGlobals();
    calls_.clear();
    decoded_.clear();
    dialogs_.Clear();
    ClearInput();
    // A rank of 3 and three rows in the running order are there so that the combined qualifying
    // case can show them being reset.
    Competitors.resize(2);
    Competitors[0].Rank = 3;
    LiveRunningOrder.resize(3);
    LiveSessionInfo.SessionCode = c.before;
    LiveSessionInfo.TrackStatus = "G";
    replay_ = c.replay;
    dispatcher_.Options.CombineQ = c.combineQ;
    dispatcher_.Options.IgnoreNewSessionPrompt = c.ignorePrompt;
    if (c.answer) dialogs_.QueueAnswer(*c.answer);
    // "$NEXT" changes nothing. It is decoded only if the drain goes on after the session change,
    // so decoded_ holds 2 messages, or 1 when the answer was no.
    Drain({{"$NEW1", c.change}, {"$NEXT", {}}});

    QStringList calls = calls_;
    // Replaces the announcement by the fixed text, so only its beginning is compared and not what
    // follows it.
    for (QString& call : calls)
      if (call.startsWith("AddAnnouncement(Clear Data")) call = clear;
    EXPECT_EQ(calls, c.calls);
    if (c.answer) {
      ASSERT_EQ(dialogs_.Texts().size(), 1);
      EXPECT_EQ(dialogs_.Texts()[0], "New Session Starting (R1), okay to clear previous session (P1)?");
    }
    // After a no the old session stays: the code that the message had already written to the model
    // is put back to P1.
    if (c.answer == NoAnswerButton) {
      EXPECT_EQ(LiveSessionInfo.SessionCode, "P1");
      EXPECT_EQ(InputLength(), 0) << "the waiting input is discarded";
      EXPECT_EQ(decoded_.size(), 1) << "the drain ends";
    } else {
      EXPECT_EQ(decoded_.size(), 2);
    }
    // Joined qualifying keeps its data, as no ClearData was called, but ranks and running order
    // start afresh.
    if (c.combineQ) {
      EXPECT_EQ(Competitors[0].Rank, 0);
      EXPECT_TRUE(LiveRunningOrder.isEmpty());
    }
  }
}

TEST_F(InputDispatcherTest, ATrackThatTurnsColdClosesTheSessionOnce) {
  QTemporaryDir logs;
  LogPath = logs.path() + "/";
  LiveSessionInfo = {};
  LiveSessionInfo.EventName = "Eastvale 300";
  LiveSessionInfo.RunName = "Race";
  LiveSessionInfo.SessionCode = "R1";
  // Opens the raw feed log, because the end of the session is also written there and checked
  // below.
  TheRawFeedLog.NewSession(LiveSessionInfo, {"127.0.0.1", "50005", "Tarvik", "0.1"});
  struct Case {
    const char* from;
    const char* to;
    int closes;
  };
  // Only a change to cold closes the session. "C" counts as cold like "COLD"; a track that was
  // cold already, or had no status before, closes nothing.
  for (const Case& c : {Case{"G", "COLD", 1}, Case{"Y", "C", 1}, Case{"COLD", "COLD", 0}, Case{"", "COLD", 0},
                        Case{"G", "Y", 0}}) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    calls_.clear();
    LiveSessionInfo.TrackStatus = c.from;
    const QString to = c.to;
    // The two messages after the change find the track still cold. They would raise the count
    // above one if the close depended on the state and not on the change.
    Drain({{"$COLD", {[to] { LiveSessionInfo.TrackStatus = to; }}}, {"$STAY", {}}, {"$STAY2", {}}});
    EXPECT_EQ(calls_.count("CloseSession"), c.closes);
  }
  // Read through a second handle while the log is still open, so the lines must have reached the
  // file by now.
  const QByteArray log = [] {
    QFile file(TheRawFeedLog.FileName());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  EXPECT_TRUE(log.contains("*** Session Finished - Eastvale 300 - Race (R1) @")) << log.constData();
  EXPECT_TRUE(log.contains(" G to COLD ***\r\n"));
  // The status in this case was "C"; the log writes it out as COLD.
  EXPECT_TRUE(log.contains(" Y to COLD ***\r\n"));
  TheRawFeedLog.Close();
}

// The real decoder on the shared input buffer: while 100,000 characters or more wait behind a run of
// telemetry messages, the run is dropped whole and the messages after it are all decoded.
TEST_F(InputDispatcherTest, ABackedUpInputBufferShedsTelemetry) {
  // A second dispatcher, whose DecodeMessage is left as constructed; the fixture's own has the
  // scripted step in its place.
  TInputDispatcher dispatcher(decoder_);
  LiveSessionInfo.TrackName = QStringLiteral("Eastvale");
  Competitors.resize(1);
  Competitors[0].Number = QStringLiteral("12");
  // The literals are split after \xA6 because a hex escape takes in every hex digit that follows:
  // "\xA612" would be read as one character too large for a char.
  const QByteArray telemetry =
      "$P\xA6"
      "12\xA6PX3\xA6"
      "1\xA6"
      "90\xA6"
      "1\r\n";
  const QByteArray heartbeat =
      "$H\xA6N\xA6"
      "1\xA6R2\xA6G\xA6"
      "65000000\xA6"
      "3E8\xA6"
      "0\r\n";
  QByteArray waiting;
  while (waiting.size() < TKastrow::kTelemetryBacklog) waiting += heartbeat;

  // The telemetry stands in front, so the whole backlog of heartbeats is still waiting when the
  // decoder reaches it.
  AppendInput(telemetry.repeated(10) + waiting);
  dispatcher.ProcessInput();
  EXPECT_EQ(InputLength(), 0);
  EXPECT_EQ(Competitors[0].Telemetry.TelemetryTime, 0) << "the run was dropped";
  // The ten dropped telemetry lines count as one message together, and each heartbeat as one more.
  EXPECT_EQ(dispatcher.LastDrain().messages, 1 + waiting.count("\r\n"));
  EXPECT_TRUE(decoder_.HeartbeatSeen);

  // With little waiting the same run is decoded.
  AppendInput(telemetry.repeated(10) + heartbeat);
  dispatcher.ProcessInput();
  EXPECT_GT(Competitors[0].Telemetry.TelemetryTime, 0);
  EXPECT_EQ(Competitors[0].PushToPass, 90);
  // Ten telemetry messages and one heartbeat, each decoded and counted singly.
  EXPECT_EQ(dispatcher.LastDrain().messages, 11);
}

TEST_F(InputDispatcherTest, AnnouncementsAndThePitLaneState) {
  struct Case {
    QString resultText;
    bool added;
    QChar trackState;
  };
  // The order of the rows matters: the second one puts "Pits are closed" on the list, so the third
  // is refused as a repeat and leaves the pit lane state alone too.
  const Case cases[] = {
      {">->>PITS ARE OPEN now", true, 'O'},
      {"> Pits are closed", true, 'C'},
      {"> Pits are closed", false, 'U'},  // already listed
      {"> TEMP: 71F", false, 'U'},
      {"> *internal", false, 'U'},
      {">", false, 'U'},
      {"> Green flag", true, 'U'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resultText.toStdString());
    // Set back before each row, so that a state left by the row before cannot pass for a new one.
    LiveSessionInfo.TrackState = 'U';
    const qsizetype before = announcements_.size();
    const QString text = c.resultText;
    Drain({{"$ANNOUNCE", {[text] { DecoderResultText = text; }, pmMessageText}}});
    EXPECT_EQ(announcements_.size() - before, c.added ? 1 : 0);
    EXPECT_EQ(LiveSessionInfo.TrackState, c.trackState);
    // The text is used up even when it was not announced; otherwise it would still be there for a
    // later message.
    EXPECT_TRUE(DecoderResultText.isEmpty());
  }
}

TEST_F(InputDispatcherTest, CarAndCrossingCodesReachTheChangedCarsAndTheRunningOrder) {
  Competitors.resize(3);
  Competitors[0].CarNo = "85";
  Competitors[1].CarNo = "7";
  // The last line a car crossed decides the hook: the car at PitInLine gets UpdateLineOrder, the
  // one at BlendLine UpdateBlendedFreeze.
  Competitors[1].Telemetry.LastLine = PitInLine;
  Competitors[2].Telemetry.LastLine = BlendLine;
  dispatcher_.Hooks.ExcelWindowExists = [] { return true; };
  TeamCar.CarNo = "7";
  // The slot is added to the code: pmLineCrossing + 2 is a crossing of Competitors[2]. Slot 9 lies
  // beyond the three cars and must be passed over, yet the NewBestSplit set by that message still
  // refreshes its popups.
  Drain({{"$CAR0", {{}, pmCarChanged + 0}},
         {"$CAR0B", {{}, pmCarChanged + 0}},
         {"$CAR9", {[] { NewBestSplit = true; }, pmCarChanged + 9}},
         {"$CROSS1", {{}, pmLineCrossing + 1}},
         {"$CROSS2", {{}, pmLineCrossing + 2}},
         {"$CROSS9", {{}, pmLineCrossing + 9}}});
  // A set of car numbers, so two changes of car 85 leave one entry, and slot 9 adds none. The
  // drain does not empty it, which is why the test clears it further down.
  EXPECT_EQ(dispatcher_.ChangedCars, QSet<QString>{"85"});
  EXPECT_FALSE(dispatcher_.ExcelLiveRequest) << "cleared after the drain, once handed on";
  // The line orders follow each crossing; the windows refresh once, after the drain.
  EXPECT_EQ(calls_, (QStringList{"UpdateLineOrder(1)", "UpdateBlendedFreeze(2)", "RefreshBestSplitPopups",
                                 "RefreshCrossingPopups"}));
  EXPECT_TRUE(dispatcher_.LastDrain().resultsChanged);

  // During a fast replay car and crossing codes change nothing.
  calls_.clear();
  dispatcher_.ChangedCars.clear();
  fast_ = true;
  Drain({{"$CAR1", {{}, pmCarChanged + 1}}, {"$CROSS1", {{}, pmLineCrossing + 1}}});
  EXPECT_TRUE(dispatcher_.ChangedCars.isEmpty());
  EXPECT_TRUE(calls_.isEmpty());
}

// A fast replay leaves the completed laps to its step's end, which refreshes the lap windows once.
TEST_F(InputDispatcherTest, ChangeFlagsRefreshTheirPopupsAfterTheDrain) {
  struct Case {
    const char* name;
    bool fast;
    QStringList calls;
    bool lapLeft;
    bool bestLapLeft;
  };
  // Live, the drain refreshes the popups and lowers both flags. In a fast replay it does neither,
  // so both flags are still up afterwards.
  for (const Case& c : {Case{"live", false, {"RefreshLapPopups", "RefreshBestLapPopups"}, false, false},
                        Case{"fast replay", true, {}, true, true}}) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    fast_ = c.fast;
    NewBestLap = false;
    Drain({{"$LAP1", {[] { LapCompleted = true; }}}, {"$BEST", {[] { NewBestLap = true; }}}});
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(LapCompleted, c.lapLeft);
    EXPECT_EQ(NewBestLap, c.bestLapLeft);
    calls_.clear();
    // Refreshes only if a lap is still marked as completed. After a live drain it has nothing to
    // do; after a fast replay's drain it makes up the one refresh and lowers the flag.
    dispatcher_.RefreshAfterLaps();
    EXPECT_EQ(calls_, c.lapLeft ? QStringList{"RefreshLapPopups"} : QStringList{});
    EXPECT_FALSE(LapCompleted);
  }
}

TEST_F(InputDispatcherTest, ANewTrackDefinitionIsAppliedWhenItChangesTheTrack) {
  LiveSessionInfo.EventName = "Eastvale 300";
  TrackData.TrackDefinitionText = "old";
  TrackData.LSections = 6;
  TrackData.Complete = true;
  struct Case {
    const char* name;
    int sections;
    bool complete;
    QStringList calls;
  };
  // The definition text changes in each row, so the section count and completeness decide: 6
  // sections and complete as before keeps the track, while 7 sections, complete or not, applies
  // the new one.
  for (const Case& c : {Case{"same sections, complete track: kept", 6, true, {}},
                        Case{"other section count", 7, true, {"UpdateTrackDefinition(0)"}},
                        Case{"incomplete track", 7, false, {"UpdateTrackDefinition(0)"}}}) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    TrackData.TrackDefinitionText = "old";
    TrackData.LSections = 6;
    TrackData.Complete = true;
    const int sections = c.sections;
    const bool complete = c.complete;
    const QByteArray message = "$TRACK" + QByteArray::number(sections) + (complete ? "C" : "I");
    Drain({{message, {[sections, complete] {
              TrackData.TrackDefinitionText = "new";
              TrackData.LSections = sections;
              TrackData.Complete = complete;
            }}}});
    EXPECT_EQ(calls_, c.calls);
  }

  // A failing definition ends the drain with the caption.
  dispatcher_.Hooks.UpdateTrackDefinition = [](bool) { throw std::runtime_error("map"); };
  calls_.clear();
  decoded_.clear();
  Drain({{"$TRACKX", {[] { TrackData.TrackDefinitionText = "newer"; }}}, {"$AFTER", {}}});
  // Here the exception is caught inside the drain and shown as a caption. Decoding stops at that
  // message, so "$AFTER" is not reached.
  EXPECT_EQ(calls_, QStringList{"Caption(Error in UpdateTrackDefintion)"});
  EXPECT_EQ(decoded_.size(), 1);
}

TEST_F(InputDispatcherTest, TheAutomaticTemplateFollowsSessionAndTrackType) {
  dispatcher_.Options.AutoTemplate = true;
  LiveSessionInfo.Series = "PRO";
  // Run type and venue arrive in one message; together, R and O select the RaceOval template, and
  // the venue O also marks the track as an oval.
  Drain({{"$RUNR", {[] {
            LiveSessionInfo.RunType = "R";
            TrackData.Venue = "O";
          }}}});
  EXPECT_EQ(calls_, QStringList{QStringLiteral("LoadTemplate(%1)").arg(int(LayoutTemplate::RaceOval))});
  EXPECT_TRUE(TrackData.Oval);
  EXPECT_EQ(LiveSessionInfo.QLaps, 2);
}

TEST_F(InputDispatcherTest, ControlLinesComeFromTheResultText) {
  dispatcher_.Options.ResetOnNewSession = true;
  int columns = 0;
  dispatcher_.Hooks.SetLiveSectionsColumns = [&columns](int n) { columns = n; };
  // The text is split at the commas and the first two parts are trimmed: " SF , SFP,x" gives SF
  // and SFP, and the third part is not passed on.
  Drain({{"$CTRL", {[] { DecoderResultText = " SF , SFP,x"; }, pmControlLines}}});
  EXPECT_EQ(calls_, QStringList{"ControlLines(SF,SFP)"});
  EXPECT_EQ(columns, 12);
  EXPECT_TRUE(dispatcher_.ControlLinesChanged);
}

// Every row a drain writes is committed, also when a step in the middle moves the session database
// (a new track definition): the drain's transaction is ended before and begun again after it.
TEST_F(InputDispatcherTest, OneTransactionPerDrainAndNoRowLostWhenTheDatabaseMoves) {
  TheSessionDatabaseFolders = {dir_.path() + "/", dir_.filePath("tarvik"), dir_.filePath("tarvik")};
  DatabasePath = dir_.path() + "/";
  OpenSessionDatabase(dir_.filePath("first.abs"), true);
  LiveSessionInfo.EventName = "Eastvale 300";
  QList<int> depths;
  // Makes a step that notes the transaction depth before it inserts its row, so depths shows
  // whether each message ran inside the drain's transaction.
  auto row = [&depths](const char* car) {
    return Step{[&depths, car] {
      depths << SessionDatabase.TransactionDepth();
      SessionDatabase.Execute("INSERT INTO Competitors (SessionCode, Number) VALUES ('R1', ?1)", {car});
    }};
  };
  dispatcher_.Hooks.UpdateTrackDefinition = [this](bool) {
    // The open transaction has to be ended before this hook runs. Rows 1 and 2 are then committed
    // in first.abs and travel with the copy; uncommitted, they would be missing from moved.abs.
    EXPECT_EQ(SessionDatabase.TransactionDepth(), 0);
    CloseSessionDatabase();
    QFile::copy(dir_.filePath("first.abs"), dir_.filePath("moved.abs"));
    OpenSessionDatabase(dir_.filePath("moved.abs"), false);
  };
  // Wraps the second row's step: the row is written first, then the changed definition makes the
  // dispatcher call the hook above after this message.
  Step move = row("2");
  move.change = [inner = move.change] {
    inner();
    TrackData.TrackDefinitionText = "new";
  };
  Drain({{"$ROW1", row("1")}, {"$ROW2", move}, {"$ROW3", row("3")}});
  EXPECT_EQ(depths, (QList<int>{1, 1, 1}));
  EXPECT_EQ(SessionDatabase.TransactionDepth(), 0);
  // Two rows came over with the copy, and the third was written to moved.abs in the transaction
  // begun after the move.
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM Competitors").toInt(), 3);
}

TEST_F(InputDispatcherTest, AFailingReactionEndsTheTickButNotTheTimer) {
  dispatcher_.Hooks.RefreshLapPopups = [] { throw std::runtime_error("window"); };
  AppendInput("$LAP22\r\n");
  script_["$LAP22"] = {[] { LapCompleted = true; }};
  EXPECT_THROW(dispatcher_.ProcessInput(), std::runtime_error);
  // The flag has to come down on the way out of an exception as well, or every later tick would be
  // turned away.
  EXPECT_FALSE(dispatcher_.Processing);
  AppendInput("$LAP22\r\n");
  // The popup hook throws again here, but the timer entry keeps the exception to itself, where
  // ProcessInput lets it through.
  EXPECT_NO_THROW(dispatcher_.ProcessInputTimer());
  // One message per drain: the failed one had already left the buffer and was not decoded a second
  // time.
  EXPECT_EQ(decoded_.size(), 2);
}

TEST_F(InputDispatcherTest, FeedLineDecodesATrackDefinitionWithItsSwitchOff) {
  decoder_.SetSwitch(TKastrow::swTrackDefinition, false);
  // Input that is already waiting; FeedLine must neither decode it nor mix its own line into it.
  AppendInput("$KEEP1\r\n");
  FeedLine(decoder_, QString::fromLatin1("$T\xA6N\xA6"
                                         "1\xA6R.I\xA6Test Speedway\xA6O\xA6"
                                         "1.500\xA6"
                                         "D\xA6S1\xA6"
                                         "15801\xA6SF\xA6SF"));
  EXPECT_FALSE(TrackData.TrackDefinitionText.isEmpty());
  // The definition was taken although the switch is off, and the switch must still be off
  // afterwards, so the user's setting survives.
  EXPECT_FALSE(decoder_.IsOn(TKastrow::swTrackDefinition));
  EXPECT_TRUE(WaitingInput() == "$KEEP1\r\n");
}

}  // namespace
}  // namespace tarvik
