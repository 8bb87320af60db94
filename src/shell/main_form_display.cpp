// The main window's display refresh: the steps of one refresh (caption, results grid, live sections
// grids, and the seams of the displays still to come), the results grid's options from the menu
// checks, the manual refresh command, and the replay menu and session transfer texts around each tick.
#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <exception>

#include "common/fixed_format.h"
#include "common/program_log.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/form_layout.h"
#include "feed/kastrow.h"
#include "grids/display_refresh_cycle.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/class_ranks.h"
#include "model/lap_deltas.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/standings.h"
#include "scoreboard/f7_form.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/raw_feed_log.h"
#include "shell/replay_pacing.h"
#include "shell/replay_remote_form.h"
#include "shell/storage_reports.h"
#include "strategy/pit_windows_form.h"
#include "strategy/post_pit_car_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// A replay file holds at least one 128-byte block before its position is shown.
constexpr int64_t kReplayBlock = 128;

bool IsChecked(const QAction* item) { return item && item->isChecked(); }
bool IsEnabled(const QAction* item) { return item && item->isEnabled(); }

// Runs a standings routine; the manual refresh goes on whatever one of them raises.
void RunQuietly(void (*routine)()) {
  try {
    routine();
  } catch (const std::exception&) {
  }
}

}  // namespace

void TfrmMain::InstallDisplaySteps() {
  DisplayCycle = new DisplayRefreshCycle(this);
  DisplayCycle->setObjectName("DisplayCycle");
  tmrDisplay = DisplayCycle->tmrDisplay;
  tmrStatus = DisplayCycle->tmrStatus;

  DisplayRefreshSteps& steps = DisplayCycle->Steps;
  steps.MainWindowVisible = [this] { return isVisible(); };
  steps.FastReplayPlaying = [this] { return Replay.Playing() && ReplaySpeed == kFastestReplaySpeed; };
  steps.FastReplayOpen = [this] {
    return Replay.IsOpen() && Replay.Size() >= kReplayBlock && ReplaySpeed == kFastestReplaySpeed;
  };
  steps.BuildCaption = [this] { return BuildCaption(); };
  steps.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
  steps.UpdateSessionInfo = [this] { UpdateSessionInfo(); };
  steps.UpdateScoreboard = [this] { UpdateScoreboard(); };
  steps.RefreshLiveSections = [this] { RefreshLiveSections(); };
  steps.HaveChangedCars = [this] { return dispatcher_ && !dispatcher_->ChangedCars.isEmpty(); };
  steps.DisplayTimeCard = [this] { DisplayTimeCard(nullptr); };
  steps.RefreshPitStops = [] {
    if (Forms.frmPitWindows) Forms.frmPitWindows->UpdateDisplay();
  };
  DisplayCycle->StatusWork = [this] {
    if (Forms.frmPostPitCar && !TeamCars.trimmed().isEmpty())
      Forms.frmPostPitCar->FollowTeamCar(TeamCar.Number);
    // A new track definition or control line: the maps' section labels follow the new sections.
    if (dispatcher_ && dispatcher_->ControlLinesChanged) {
      dispatcher_->ControlLinesChanged = false;
      FixMap(nullptr);
    }
    if (Forms.frmSetup && Forms.frmSetup->isVisible()) Forms.frmSetup->ShowInputWaiting(InputLength());
  };
  DisplayCycle->BeforeRefresh = [this] { UpdateReplayMenuCaption(); };
  DisplayCycle->AfterRefresh = [this] { ShowSessionTransferProgress(); };

  sgdSessionResults->SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
  sgdSessionResults->FeedStateSource = [this] { return CurrentFeedState(); };
  sgdSessionResults->Scoreboard.RebuildRunningOrder = [] { UpdateRunningOrder(); };
}

bool TfrmMain::UpdateDisplays() { return tarvik::UpdateDisplays(DisplayCycle->Steps); }

void TfrmMain::UpdateScoreboard() {
  ApplyResultsOptions();
  sgdSessionResults->UpdateScoreboard();
  // The map panel widens to the banners' longest words (an alarm's server address), never below its own
  // minimum.
  pnlTrackMap->setMinimumWidth(
      std::max({kMapPanelMinimumWidth, txtCarsInPit->minimumWidth(), txtAnnouncements->minimumWidth()}));
  // The extra scoreboards, in order; one that fails does not stop the others.
  for (const QPointer<TF7>& scoreboard : TimingWindows) {
    if (!scoreboard || !scoreboard->Visible()) continue;
    try {
      scoreboard->FormShow();
    } catch (const std::exception&) {
      setWindowTitle("Error: Update TimingWindow");
      ReportProblem(scoreboard->objectName(),
                    "Error: Update TimingWindow " + scoreboard->objectName() + ": " + CurrentErrorText());
    }
  }
}

void TfrmMain::ResetTimingWindows() {
  for (const QPointer<TF7>& scoreboard : TimingWindows) {
    if (scoreboard) scoreboard->ResetPending = true;
  }
}

void TfrmMain::ApplyResultsOptions() {
  SessionResultsGrid& grid = *sgdSessionResults;
  grid.GridBorders = IsChecked(Item("mnuGridborders"));
  grid.ShadeRows = IsChecked(Item("mnuShadeRows"));
  grid.CarColorRows = IsChecked(Item("mnuCarColorRows"));
  grid.HeatMapCells = IsChecked(Item("mnuHeatMap"));
  ResultsOptions& results = grid.Results;
  results.SortByQRank = IsChecked(Item("mnuSortbyQRank"));
  results.FullName = IsChecked(Item("mnuFullName"));
  results.ShowAsSpeed = IsChecked(Item("mnuResultsShowAsSpeed"));
  results.LiveGapOnTrack = IsChecked(Item("mnuLiveGapOnTrack"));
  results.IncludeTowCar = IsChecked(Item("mnuIncludeTowCar"));
  results.LapTimeRemainingThreshold = LTRThreshold;
  results.LapTimeRemainingMode = 0;
  const char* modes[] = {"mnuLTR_AverageLap",   "mnuLTR_BestLap",   "mnuLTR_LastLap",
                         "mnuLTR_P1AverageLap", "mnuLTR_P1BestLap", "mnuLTR_P1LastLap"};
  for (int mode = 0; mode < 6; ++mode) {
    if (IsChecked(Item(modes[mode]))) {
      results.LapTimeRemainingMode = mode;
      break;
    }
  }
  ScoreboardOptions& scoreboard = grid.Scoreboard;
  // The first checked sort mode wins, in this priority.
  if (IsChecked(Item("mnuSortByQRankPlus"))) {
    scoreboard.SortMode = ResultsSortMode::QualifyingLapRank;
  } else if (IsChecked(Item("mnuSortByNTR"))) {
    scoreboard.SortMode = ResultsSortMode::NonTowRank;
  } else if (results.SortByQRank) {
    scoreboard.SortMode = ResultsSortMode::QualifyingRank;
  } else {
    scoreboard.SortMode = ResultsSortMode::RunningOrder;
  }
  scoreboard.QRankLap = QRankLap;
  scoreboard.SortScoreboard = IsChecked(Item("mnuSortScoreboard"));
  scoreboard.ClassChecks.clear();
  for (const QAction* item : mnuClasses->actions()) {
    if (item->isCheckable()) scoreboard.ClassChecks.insert(item->text().remove(u'&'), item->isChecked());
  }
}

void TfrmMain::refreshGrids(QObject* sender) {
  for (void (*routine)() : {UpdateClassRank, UpdateRunningOrder, UpdateFastLapOrder, ValidateLaps,
                            UpdateBestSections, UpdateLastLapRank}) {
    RunQuietly(routine);
  }
  // The extra scoreboards build their columns and tables again at their refresh.
  ResetTimingWindows();
  try {
    UpdateScoreboard();
  } catch (const std::exception&) {
  }
  const bool all = sender != nullptr && sender == Item("mnuRefreshAll");
  if (all) {
    // Every column but the first as wide as its widest text.
    SessionResultsGrid& grid = *sgdSessionResults;
    const QFontMetrics metrics(grid.font());
    for (int col = 1; col < grid.ColCount(); ++col) {
      int widest = 0;
      for (int row = 0; row < grid.RowCount(); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(grid.Cell(col, row)));
      }
      grid.SetColWidth(col, widest + 10);
    }
  }
  if (frmCarTracker) frmCarTracker->FormResize(sender);
  if (all) KeepOnDesktop(*this);
}

void TfrmMain::SetDefaultResultsColumns(QObject* sender) {
  if (sender == qApp)
    sgdSessionStatus->SetCell(2, 0, sgdSessionResults->SetDefaultResultsColumns(LiveSessionInfo.RunType));
  sgdSessionResults->viewport()->update();
}

void TfrmMain::SessionResultsColumnSizes(QObject* sender) {
  sgdSessionResults->SessionResultsColumnSizes(sender != nullptr);
}

QString TfrmMain::BuildCaption() const { return BuildMainCaption(CaptionInputs()); }

MainCaptionInputs TfrmMain::CaptionInputs() const {
  MainCaptionInputs in;
  in.Title = kApplicationTitle;
  in.Version = Version;
  in.Venue = TrackData.Venue;
  in.RunName = LiveSessionInfo.RunName;
  in.SessionCode = LiveSessionInfo.SessionCode;
  in.Metric = LiveSessionInfo.Metric;
  if (const TfrmAlert* alert = Forms.frmAlert) {
    if (alert->isVisible() && alert->AlertText.contains("Loading Session") && CompetitorsTable.IsOpen()) {
      const int64_t count = CompetitorsTable.RecordCount();
      // Rows are read in row-id order, so the row id is the number of the row being read.
      if (count > 0) in.LoadingProgress = FormatFixed(double(CompetitorsTable.RowId()) / count * 100, 3, 0);
    } else if (!alert->isVisible() && alert->txtAlert->text().startsWith("Restoring Session")) {
      in.RestoringText = alert->txtAlert->text();
    }
  }
  const FeedState feed = CurrentFeedState();
  in.HaveSocket = feed.HaveSocket;
  in.Connected = feed.Connected;
  in.Address = feed.Address;
  in.DefaultAddress = kDefaultServerAddress;
  in.SessionFilter = QString::fromLatin1(SessionFilter);
  in.TowFilter = TowFilter;
  in.TowThreshold = TowThreshold;
  in.TimeFactor = LiveSessionInfo.TimeFactor;
  // The decoder's marks: a heartbeat and a series heartbeat have been decoded.
  in.FlagHBT = FeedDecoder && FeedDecoder->HeartbeatSeen;
  in.FlagSorvik = FeedDecoder && FeedDecoder->SeriesHeartbeatSeen;
  in.StorageNote = StorageCaptionNote({SessionDatabase.Health().Outage(), TheRawFeedLog.Health().Outage()});
  return in;
}

void TfrmMain::UpdateReplayMenuCaption() {
  QAction* replay = Item("mnuReplay");
  replay->setText(ReplayMenuCaption(Replay.IsOpen(), Replay.Position(), Replay.Size(), !Replay.Playing()));
}

FeedState TfrmMain::CurrentFeedState() const {
  FeedState feed;
  feed.ReplayLoaded = IsEnabled(Item("mnuPlay"));
  // The alarm needs the replay remote to exist and be hidden.
  feed.ReplayRemoteVisible = !Forms.frmReplayRemote || Forms.frmReplayRemote->isVisible();
  const TInputThread* thread = feed_connection_ ? feed_connection_->InputThread() : nullptr;
  if (!thread) return feed;
  feed.HaveSocket = true;
  feed.Connected = thread->SocketConnected();
  // The input thread counts its idle cycles once a second.
  feed.IdleSeconds = thread->IdleCount();
  feed.Address = thread->SocketAddr();
  feed.Port = thread->SocketPort().toInt();
  if (thread->isRunning()) feed.Reason = thread->LinkStatus().reason;
  return feed;
}

}  // namespace tarvik
