#include "shell/input_dispatcher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <optional>

#include "common/locale_time_text.h"
#include "common/program_log.h"
#include "model/lap_list_settling.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/session_database.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/raw_feed_log.h"

namespace tarvik {
namespace {

// The drain stops below this many characters: no message fits in fewer.
constexpr qsizetype kDrainMinimum = 5;

// The track status turned cold: from a known status that was not already the cold one.
bool TurnedCold(const QString& before, const QString& now) {
  if (before.isEmpty()) return false;
  return (before != QLatin1String("COLD") && now == QLatin1String("COLD")) ||
         (before != QLatin1String("C") && now == QLatin1String("C"));
}

// A step of the drain failed: the caption names it, and the problem with its reason is announced and
// logged once (call it inside the catch block).
void ReportDrainError(const InputDispatcherHooks& hooks, const QString& step) {
  const QString caption = QStringLiteral("Error in ") + step;
  hooks.SetCaption(caption);
  ReportProblem(step, caption + QStringLiteral(": ") + CurrentErrorText());
}

int32_t SectionCount() { return TrackData.LSections + TrackData.SSections + TrackData.TSections; }

bool InsideCompetitors(int32_t slot) { return slot >= 0 && slot < Competitors.size(); }

std::optional<LayoutTemplate> TemplateFor(const QString& runType, bool oval) {
  if (runType.startsWith('P')) return oval ? LayoutTemplate::PracticeOval : LayoutTemplate::PracticeRoad;
  if (runType.startsWith('Q')) return oval ? LayoutTemplate::QualifyingOval : LayoutTemplate::QualifyingRoad;
  if (runType.startsWith('R')) return oval ? LayoutTemplate::RaceOval : LayoutTemplate::RaceRoad;
  return std::nullopt;
}

// The text up to the first "," taken off the front of text (all of it when there is none), trimmed.
QString TakeToken(QString& text) {
  const qsizetype comma = text.indexOf(',');
  const QString token = comma < 0 ? text : text.left(comma);
  text = comma < 0 ? QString() : text.mid(comma + 1);
  return token.trimmed();
}

// The announcement in a message-text result: after "->" and the character that follows it, or from
// the third character when there is no arrow.
QString AnnouncementText(const QString& resultText) {
  const qsizetype arrow = resultText.indexOf(QLatin1String("->"));
  return resultText.mid(arrow < 0 ? 2 : arrow + 3);
}

QString NewSessionAnnouncement() {
  return "Clear Data - New Session found. " +
         QTime::currentTime().toString(WithDecimalSeparator(QStringLiteral("h:mm:ss.zzz")));
}

// The drain's database transaction: every row of a drain in one commit. It is ended before anything
// that may close or move the session database (session close, clearing, a new track definition) and
// begun again after, so those never roll back rows of the drain.
class DrainTransaction {
 public:
  explicit DrainTransaction(const InputDispatcherHooks& hooks) : hooks_(hooks) { Begin(); }
  ~DrainTransaction() { End(); }

  void Begin() {
    // With "Disable DB" no writer writes: a transaction would be empty.
    if (active_ || !SessionDatabase.IsOpen() || !UpdateDatabase) return;
    try {
      SessionDatabase.Begin();
      active_ = true;
    } catch (const DatabaseError&) {
      ReportDrainError(hooks_, QStringLiteral("ProcessInput"));
    }
  }

  void End() {
    if (!active_) return;
    active_ = false;
    try {
      SessionDatabase.Commit();
    } catch (const DatabaseError&) {
      ReportDrainError(hooks_, QStringLiteral("ProcessInput"));
    }
  }

  template <typename F>
  void Outside(F&& step) {
    End();
    struct Again {
      DrainTransaction& t;
      ~Again() { t.Begin(); }
    } again{*this};
    step();
  }

 private:
  const InputDispatcherHooks& hooks_;
  bool active_ = false;
};

}  // namespace

// One call of ProcessInput: the values compared after each message and the steps of a pass.
class TInputDispatcher::Drain {
 public:
  explicit Drain(TInputDispatcher& d)
      : d_(d),
        hooks_(d.Hooks),
        transaction_(d.Hooks),
        code_(LiveSessionInfo.SessionCode),
        run_type_(LiveSessionInfo.RunType),
        oval_at_start_(TrackData.Oval),
        definition_(TrackData.TrackDefinitionText),
        status_(LiveSessionInfo.TrackStatus),
        event_(LiveSessionInfo.EventName),
        track_(LiveSessionInfo.TrackName),
        run_name_(LiveSessionInfo.RunName),
        sections_(SectionCount()),
        fast_(d.Hooks.FastReplay()) {}

  void Run(std::chrono::milliseconds budget) {
    QElapsedTimer clock;
    clock.start();
    int32_t result = pmNoMessage;
    do {
      if (budget > kUnlimitedDrain && clock.elapsed() >= budget.count()) {
        summary_.cutShort = true;
        break;
      }
      result = Decode();
      ++summary_.messages;
      if (!SessionChange()) break;
      FollowSessionNames();
      TrackTypeAndTemplate();
      code_ = LiveSessionInfo.SessionCode;
      if (run_type_.isEmpty() && !LiveSessionInfo.RunType.isEmpty()) hooks_.RunTypeKnown();
      run_type_ = LiveSessionInfo.RunType;
      if (!TrackDefinition()) result = pmNoMessage;
      const QString& status = LiveSessionInfo.TrackStatus;
      if (!d_.SnapshotPending && (status.startsWith('G') || status.startsWith('Y')))
        d_.SnapshotPending = true;
      if (TurnedCold(status_, status)) CloseColdSession();
      React(result);
    } while (result != pmNoMessage && InputLength() >= kDrainMinimum);
    if (!hooks_.ReplayOpen()) TheRawFeedLog.FollowLiveSessionCode(LiveSessionInfo.SessionCode);
  }

  // The refreshes after the drain, once the re-entry guard is cleared.
  void Refresh() {
    transaction_.End();
    if (summary_.resultsChanged &&
        (d_.decoder_.IsOn(TKastrow::swOverall) || d_.decoder_.IsOn(TKastrow::swQualifying)) &&
        d_.Options.SortByQRank)
      TakeQualifyingRanks();
    if (!fast_) d_.RefreshAfterLaps();
    if (NewBestLap && !fast_) {
      NewBestLap = false;
      hooks_.RefreshBestLapPopups();
    }
    // Best splits and crossings refresh their windows once per drain, however many messages named
    // them: the work per message stays the same over a whole race.
    if (NewBestSplit && best_split_due_) RefreshBestSplits();
    if (crossings_) hooks_.RefreshCrossingPopups(-1);
    if (d_.ExcelLiveRequest) {
      d_.ExcelLiveRequest = false;
      hooks_.SetExcelLivePending();
    }
    hooks_.ShowMessageCount(d_.decoder_.MessageCount);
    if (const QString warning = d_.decoder_.TakeClockWarning(); !warning.isEmpty())
      hooks_.ShowClockWarning(warning);
  }

  const DrainSummary& Summary() const { return summary_; }

 private:
  int32_t Decode() {
    std::lock_guard lock(InputLock);
    TakeArrivedInput();
    try {
      return d_.DecodeMessage(InputBuffer);
    } catch (...) {
      ReportDrainError(hooks_, QStringLiteral("ProcessInput"));
      return pmNoMessage;
    }
  }

  // False when the drain must end (the replay's question was answered No).
  bool SessionChange() {
    const QString code = LiveSessionInfo.SessionCode;
    if (code == code_ || code_.isEmpty() || code_ == QLatin1String("XT00") || code_ == QLatin1String("XT01"))
      return true;
    if (d_.Options.CombineQ && LiveSessionInfo.RunType == QLatin1String("Q")) {
      for (TCompetitorInfo& car : Competitors) car.Rank = 0;
      LiveRunningOrder.clear();
      return true;
    }
    if (hooks_.ReplayOpen()) {
      hooks_.PauseReplay();
      hooks_.RaiseForQuestion();
      const bool clear = d_.Options.IgnoreNewSessionPrompt ||
                         ConfirmYesNo("New Session Starting (" + code +
                                      "), okay to clear previous session (" + code_ + ")?");
      if (!clear) {
        ClearInput();
        LiveSessionInfo.SessionCode = code_;
        hooks_.AfterQuestion(false);
        return false;
      }
      summary_.newSession = true;
      hooks_.AddAnnouncement(NewSessionAnnouncement());
      transaction_.Outside([this] {
        ClearData();
        hooks_.ResumeReplay();
      });
      TakeStatusOfNewSession();
      hooks_.AfterQuestion(true);
      return true;
    }
    summary_.newSession = true;
    if (TurnedCold(status_, LiveSessionInfo.TrackStatus)) CloseColdSession();
    transaction_.Outside([this] {
      hooks_.NewRawLog();
      hooks_.AddAnnouncement(NewSessionAnnouncement());
      ClearData();
    });
    TakeStatusOfNewSession();
    return true;
  }

  // The new session's turn to cold is measured from its own status, as the clear left it (or as the
  // replay resumed inside the clear left it): it closes the session also within this drain.
  void TakeStatusOfNewSession() { status_ = LiveSessionInfo.TrackStatus; }

  // Clearing the data ends the re-entry guard, so a replay resumed inside this call drains the buffer
  // through nested calls.
  void ClearData() {
    hooks_.ClearData();
    d_.Processing = false;
  }

  // A session begun before its run information came has its raw log named with the run before it:
  // the log follows the names once they change (not during a replay, whose log is not the session's).
  void FollowSessionNames() {
    const TSessionInfo& s = LiveSessionInfo;
    if (s.EventName == event_ && s.TrackName == track_ && s.RunName == run_name_) return;
    event_ = s.EventName;
    track_ = s.TrackName;
    run_name_ = s.RunName;
    if (!hooks_.ReplayOpen()) hooks_.FollowRawLog();
  }

  void CloseColdSession() {
    const TSessionInfo& s = LiveSessionInfo;
    TheRawFeedLog.WriteLine("*** Session Finished - " + s.EventName + " - " + s.RunName + " (" +
                            s.SessionCode + ") @" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                            " " + status_ + " to COLD ***");
    status_ = s.TrackStatus;
    transaction_.Outside([this] { hooks_.CloseSession(false); });
  }

  void TrackTypeAndTemplate() {
    TrackData.Oval = TrackData.Venue == QLatin1String("I") || TrackData.Venue == QLatin1String("O");
    const QString& runType = LiveSessionInfo.RunType;
    if (!d_.Options.AutoTemplate) return;
    if (!((!runType.isEmpty() && runType != run_type_) || TrackData.Oval != oval_at_start_)) return;
    if (TrackData.Oval) {
      if (LiveSessionInfo.Series == QLatin1String("PRO")) LiveSessionInfo.QLaps = 2;
      if (LiveSessionInfo.Series == QLatin1String("VANTOR")) LiveSessionInfo.QLaps = 4;
    }
    const std::optional<LayoutTemplate> layout = TemplateFor(runType, TrackData.Oval);
    if (layout && !hooks_.TemplateChecked(*layout)) hooks_.LoadTemplate(*layout);
  }

  // False when applying the definition failed (the drain then ends).
  bool TrackDefinition() {
    if (TrackData.TrackDefinitionText == definition_ || LiveSessionInfo.EventName.isEmpty()) return true;
    if (SectionCount() == sections_ && TrackData.Complete) return true;
    bool applied = true;
    try {
      transaction_.Outside([this] { hooks_.UpdateTrackDefinition(summary_.newSession); });
      definition_ = TrackData.TrackDefinitionText;
      sections_ = SectionCount();
      hooks_.MapChanged();
    } catch (...) {
      applied = false;
      ReportDrainError(hooks_, QStringLiteral("UpdateTrackDefintion"));
    }
    hooks_.TrackDefinitionSeen();
    return applied;
  }

  void React(int32_t result) {
    if (result == pmControlLines) return ControlLines();
    if (result == pmStandings) {
      UpdatePitStatus(d_.Options.MergePitLane);
      summary_.resultsChanged = true;
      crossings_ = true;
    } else if (result == pmMessageText) {
      Announcement();
    } else if (result == pmWeather) {
      hooks_.MapChanged();
    } else if (result >= pmCarChanged && result < pmLineCrossing) {
      CarChanged(result - pmCarChanged);
    } else if (result >= pmLineCrossing && result < pmLineCrossing + 1000) {
      LineCrossing(result - pmLineCrossing);
    }
  }

  void ControlLines() {
    if (LiveSessionInfo.TrackStatus == QLatin1String("COLD") ||
        TrackMapFileName.contains(QLatin1String("_PQ")))
      return;
    const QString controlLine = TakeToken(DecoderResultText);
    const QString pitControlLine = TakeToken(DecoderResultText);
    if (controlLine.isEmpty() || pitControlLine.isEmpty()) return;
    hooks_.SetTrackControlLines(controlLine, pitControlLine);
    if (d_.Options.ResetOnNewSession) hooks_.SetLiveSectionsColumns(12);
    d_.ControlLinesChanged = true;
  }

  void Announcement() {
    const QString text = AnnouncementText(DecoderResultText);
    if (!text.isEmpty() && !hooks_.AnnouncementListed(DecoderResultText) &&
        !text.contains(QLatin1String("TEMP:")) && !text.startsWith('*')) {
      const QString upper = DecoderResultText.toUpper();
      if (upper.contains(QLatin1String("PITS ARE OPEN")))
        LiveSessionInfo.TrackState = 'O';
      else if (upper.contains(QLatin1String("PITS ARE CLOSED")))
        LiveSessionInfo.TrackState = 'C';
      hooks_.AddAnnouncement(DecoderResultText);
      hooks_.ShowAnnouncement(DecoderResultText);
    }
    DecoderResultText.clear();
  }

  void CarChanged(int32_t slot) {
    if (fast_) return;
    if (InsideCompetitors(slot)) {
      const QString& carNo = Competitors[slot].CarNo;
      d_.ChangedCars.insert(carNo);
      if (hooks_.ExcelWindowExists() && !d_.ExcelLiveRequest &&
          (carNo == TeamCar.CarNo || hooks_.ExcelWantsEveryCar()))
        d_.ExcelLiveRequest = true;
    }
    summary_.resultsChanged = true;
    best_split_due_ = true;
  }

  void LineCrossing(int32_t slot) {
    if (fast_ || !InsideCompetitors(slot)) return;
    const QString& lastLine = Competitors[slot].Telemetry.LastLine;
    if (lastLine == PitInLine) hooks_.UpdateLineOrder(slot);
    if (lastLine == BlendLine) hooks_.UpdateBlendedFreeze(slot);
    crossings_ = true;
    best_split_due_ = true;
    DecoderResultText.clear();
  }

  void RefreshBestSplits() {
    NewBestSplit = false;
    hooks_.RefreshBestSplitPopups();
  }

  void TakeQualifyingRanks() {
    for (const TScoreboard& entry : LiveRunningOrder) {
      if (!InsideCompetitors(entry.Slot)) continue;
      TCompetitorInfo& car = Competitors[entry.Slot];
      if (car.QRank <= 0) continue;
      car.OverallRank = car.QRank;
      if (FastLapOrder.size() < car.QRank + 1) FastLapOrder.resize(car.QRank + 1);
      FastLapOrder[car.QRank] = {entry.Slot, car.Laps};
    }
  }

  TInputDispatcher& d_;
  const InputDispatcherHooks& hooks_;
  DrainTransaction transaction_;
  DrainSummary summary_;
  QString code_;
  QString run_type_;
  const bool oval_at_start_;
  QString definition_;
  QString status_;
  // The names that name the session's raw log, as the last message left them.
  QString event_;
  QString track_;
  QString run_name_;
  int32_t sections_;
  const bool fast_;
  // A car or crossing code came (best splits are looked at after the drain), a crossing or standings
  // message came (the crossing windows refresh after the drain).
  bool best_split_due_ = false;
  bool crossings_ = false;
};

TInputDispatcher::TInputDispatcher(TKastrow& decoder)
    : DecodeMessage([&decoder](QByteArray& buffer) { return decoder.ProcessMessage(buffer); }),
      decoder_(decoder) {}

void TInputDispatcher::ProcessInput(std::chrono::milliseconds budget) {
  if (Processing) return;
  Processing = true;
  struct Guard {
    bool& processing;
    ~Guard() { processing = false; }
  } guard{Processing};
  ExcelLiveRequest = false;
  // The windows have read what the last drain changed; no reference into a lap is held now.
  SettleLapLists();
  Drain drain(*this);
  {
    // The feed writes the live model even while the windows show a replay snapshot.
    const LiveViewScope liveView;
    drain.Run(budget);
  }
  Processing = false;
  last_drain_ = drain.Summary();
  drain.Refresh();
}

void TInputDispatcher::RefreshAfterLaps() {
  if (!LapCompleted) return;
  const QString& runType = LiveSessionInfo.RunType;
  if (Options.CalculateQRollingLapAverage && runType != QLatin1String("Q") && runType != QLatin1String("R") &&
      TrackData.Oval)
    Hooks.RefreshRollingLapAverages();
  LapCompleted = false;
  Hooks.RefreshLapPopups();
}

void TInputDispatcher::ProcessInputTimer(std::chrono::milliseconds budget) {
  if (Processing || InputLength() <= kDrainMinimum) return;
  try {
    ProcessInput(budget);
  } catch (...) {
    // A failed reaction ends only this tick; the buffer keeps what is left for the next one.
    ReportDrainError(Hooks, QStringLiteral("ProcessInput"));
  }
}

void FeedLine(TKastrow& decoder, const QString& line) {
  const bool trackDefinitionOn = decoder.IsOn(TKastrow::swTrackDefinition);
  decoder.SetSwitch(TKastrow::swTrackDefinition, true);
  QByteArray buffer = line.toLatin1() + "\r\n";
  decoder.ProcessMessage(buffer);
  decoder.SetSwitch(TKastrow::swTrackDefinition, trackDefinitionOn);
}

}  // namespace tarvik
