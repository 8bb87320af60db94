// The main window's seams of the feed path: the decoder instance, the feed connection with its input
// thread, the processing tick and the session database.
#include <QApplication>
#include <QFileInfo>

#include "common/install_location.h"
#include "exchange/excel_interface_form.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/database_file.h"
#include "platform/dialogs.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/raw_feed_log.h"
#include "shell/replay_pacing.h"
#include "shell/session_files.h"
#include "shell/storage_reports.h"
#include "strategy/running_order_form.h"

namespace tarvik {

namespace {

// Joins the decoder, the dispatcher, the feed connection and the storage to the main window. The
// decoder comes first, then the dispatcher built on it, whose hooks are the way back into the
// window, its grids and the other forms. The feed connection is made on first use and shared by
// the connect, close test and stop methods. Each processing tick copies the menu's check marks
// into the dispatcher's options, lets it work within the given budget, then retries and reports
// stalled storage.
const char* TemplateItemName(LayoutTemplate layout) {
  switch (layout) {
    case LayoutTemplate::PracticeOval:
      return "mnuPracticeOval";
    case LayoutTemplate::QualifyingOval:
      return "mnuQualifyingOval";
    case LayoutTemplate::RaceOval:
      return "mnuRaceOval";
    case LayoutTemplate::PracticeRoad:
      return "mnuPracticeRoad";
    case LayoutTemplate::QualifyingRoad:
      return "mnuQualifyingRoad";
    case LayoutTemplate::RaceRoad:
      return "mnuRaceRoad";
  }
  // Each case above returns, so this is reached only by a value outside the listed layouts.
  return "";
}

}  // namespace

void TfrmMain::CreateFeedDecoder(bool loadSettings) {
  // An existing decoder is kept and at most reloads its settings: the dispatcher is built on this
  // very object, so replacing it would cut the two apart.
  if (!FeedDecoder) FeedDecoder = std::make_unique<TKastrow>();
  if (loadSettings) FeedDecoder->LoadSettings(SettingsFileToWrite(), SettingsFile());
  if (!dispatcher_) {
    dispatcher_ = std::make_unique<TInputDispatcher>(*FeedDecoder);
    InstallDispatcherHooks();
    // The raw log follows the live code from here on, starting at this program's own (also when a
    // program ran before in the same process and left another code handed over).
    TheRawFeedLog.FollowLiveSessionCode(LiveSessionInfo.SessionCode);
  }
}

// Needs dispatcher_ to exist already. The hooks look up forms, menu items and the input thread
// when they are called, not now, so windows may open and close later without installing the hooks
// again.
void TfrmMain::InstallDispatcherHooks() {
  InputDispatcherHooks& h = dispatcher_->Hooks;
  // The hooks are installed before any feed connection need exist, so both the connection and its
  // thread are tested at each call.
  h.NewRawLog = [this] {
    if (feed_connection_ && feed_connection_->InputThread()) feed_connection_->InputThread()->NewSession();
  };
  h.FollowRawLog = [this] {
    if (feed_connection_ && feed_connection_->InputThread()) feed_connection_->InputThread()->FollowSession();
  };
  h.TemplateChecked = [this](LayoutTemplate layout) {
    QAction* item = Item(TemplateItemName(layout));
    return item != nullptr && item->isChecked();
  };
  h.LoadTemplate = [this](LayoutTemplate layout) { LoadTemplate(Item(TemplateItemName(layout))); };
  h.RunTypeKnown = [this] { FollowRunTypeColumns(); };
  h.AnnouncementListed = [this](const QString& text) {
    return !lstAnnouncements->findItems(text, Qt::MatchExactly).isEmpty();
  };
  h.AddAnnouncement = [this](const QString& text) { AddAnnouncement(lstAnnouncements, text); };
  h.ShowAnnouncement = [this](const QString& text) { ShowAnnouncement(text); };
  h.RefreshLapPopups = [this] { RefreshLapPopups(); };
  h.RefreshBestLapPopups = [this] { RefreshBestLapPopups(); };
  h.RefreshBestSplitPopups = [this] { RefreshBestSplitPopups(); };
  h.RefreshCrossingPopups = [this](int32_t slot) { RefreshCrossingPopups(slot); };
  // With 3 cars, slots 0 to 2 pass; -1 and 3 are dropped before Competitors is indexed.
  h.UpdateLineOrder = [](int32_t slot) {
    if (Forms.frmRunningOrder && slot >= 0 && slot < Competitors.size())
      Forms.frmRunningOrder->UpdateLineOrder(Competitors[slot]);
  };
  h.UpdateBlendedFreeze = [](int32_t slot) {
    if (Forms.frmRunningOrder && slot >= 0 && slot < Competitors.size())
      Forms.frmRunningOrder->UpdateBlendedFreeze(Competitors[slot]);
  };
  h.SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
  // The definition is updated first, so a visible setup window reloads its track editor from the
  // new state.
  h.UpdateTrackDefinition = [this](bool empty) {
    UpdateTrackDefinition(empty);
    if (Forms.frmSetup && Forms.frmSetup->isVisible()) Forms.frmSetup->tabTrackEditorShow(nullptr);
  };
  h.ShowMessageCount = [](int32_t count) {
    if (Forms.frmSetup && Forms.frmSetup->isVisible()) Forms.frmSetup->ShowMessageCount(count);
  };
  h.CloseSession = [this](bool stampRunName) { CloseSession(stampRunName); };
  h.ClearData = [this] { ClearData(qApp); };
  h.SetLiveSectionsColumns = [this](int count) { sgdLiveSections->SetColCount(count); };
  h.ShowClockWarning = [](const QString& text) { ShowMessage(text); };
  InstallTrackMapHooks(h);
  h.TrackDefinitionSeen = [this] { ResetTimingWindows(); };
  h.ReplayOpen = [this] { return Replay.IsOpen(); };
  // The speed setting alone is not enough: it may stand at the fastest value while no replay is
  // open.
  h.FastReplay = [this] { return Replay.IsOpen() && ReplaySpeed == kFastestReplaySpeed; };
  h.PauseReplay = [this] { Replay.Pause(); };
  h.ResumeReplay = [this] { Replay.Play(); };
  h.RefreshRollingLapAverages = [this] { RefreshRollingLapAverages(); };
  h.ExcelWindowExists = [] { return Forms.frmExcelInterface != nullptr; };
  h.ExcelWantsEveryCar = [] { return Forms.frmExcelInterface && Forms.frmExcelInterface->GapAheadChecked(); };
  h.SetExcelLivePending = [] {
    if (Forms.frmExcelInterface) Forms.frmExcelInterface->SetUpdateNewLaps();
  };
}

void TfrmMain::FollowRunTypeColumns() {
  // Columns the user has edited stay as they are; only the default set is replaced when the run
  // type becomes known.
  if (!sgdSessionResults->ShowsDefaultColumns()) return;
  SetDefaultResultsColumns(qApp);
  SessionResultsColumnSizes(nullptr);
}

void TfrmMain::CreateInputThread() {
  // The hooks are set before the CreateInputThread call below, so ThreadCreated is already in
  // place when the first thread is made.
  if (!feed_connection_) {
    InputThreadSettings base;
    base.title = kApplicationTitle;
    base.version = Version;
    feed_connection_ = std::make_unique<TFeedConnection>(SettingsFile(), SettingsFileToWrite(), base);
    // Every received line goes on to the relay clients, queued from the input thread in batches.
    feed_connection_->Hooks.ThreadCreated = [this](TInputThread& thread) {
      // Signal connections belong to one thread object, so each newly created thread is connected
      // here again.
      connect(&thread, &TInputThread::LinesArrived, RelayServer, &TRelayServer::RelayLines,
              Qt::QueuedConnection);
    };
    feed_connection_->Hooks.ToggleRelayServer = [this] { toggleRelayServer(nullptr); };
  }
  feed_connection_->CreateInputThread();
}

// Before the first connection is made there is no socket, which counts as closed.
bool TfrmMain::FeedSocketClosed() const { return !feed_connection_ || feed_connection_->FeedSocketClosed(); }

void TfrmMain::ConnectToTimingScoring(QObject* sender) {
  // Comes first because it also makes feed_connection_, which the next line dereferences. The
  // second argument tells a click on the menu item itself from a call made elsewhere.
  CreateInputThread();
  feed_connection_->ConnectToTimingScoring(mnuConnecttoTimingScoring->isChecked(),
                                           sender == mnuConnecttoTimingScoring);
}

void TfrmMain::ProcessInputTimer(std::chrono::milliseconds budget) {
  // The timer may tick before CreateFeedDecoder has run; such a tick does nothing, storage retries
  // included.
  if (!dispatcher_) return;
  const auto checked = [this](const char* name) {
    QAction* item = Item(name);
    return item != nullptr && item->isChecked();
  };
  // Read afresh on each tick, so a changed check mark counts from the next tick without a signal
  // of its own. A menu item that does not exist counts as unchecked.
  DispatcherOptions& o = dispatcher_->Options;
  o.CombineQ = checked("mnuCombineQ");
  o.IgnoreNewSessionPrompt = checked("mnuIgnoreNewSessionPrompt");
  o.AutoTemplate = checked("mnuAutoTemplate");
  o.MergePitLane = checked("mnuMergePitLane");
  o.ResetOnNewSession = checked("mnuResetonNewSession");
  o.SortByQRank = checked("mnuSortbyQRank");
  o.CalculateQRollingLapAverage = checked("mnuCalculateQRollingLapAverage");
  dispatcher_->ProcessInputTimer(budget);
  KeepStorageWriting();
}

void TfrmMain::KeepStorageWriting() {
  // Both retries run before the health reports, so a report can already reflect what this tick's
  // retry achieved.
  SessionDatabase.RetryStalledWrites();
  TheRawFeedLog.RetryWaiting();
  ReportStorageEvents(SessionDatabase.Health(), "rows");
  ReportStorageEvents(TheRawFeedLog.Health(), "lines");
}

void TfrmMain::StopFeedInput() {
  if (feed_connection_) feed_connection_->StopInput();
}

void TfrmMain::OpenStartupDatabase() {
  TheSessionDatabaseFolders = {DataFolder, AppFileName, environment_.programPath};
  // The database of the previous run is kept as "lastdatabase.abs"; this run starts with empty tables.
  const QString fileName = DefaultDatabaseName();
  // It moves as a whole: rows a crash left in its write-ahead log are kept.
  if (QFileInfo::exists(fileName)) MoveDatabaseFile(fileName, DatabasePath + "lastdatabase.abs");
  // Opens under the name the old file has just given up. Opening before the move would set aside
  // this run's database instead of the previous one.
  OpenSessionDatabase(fileName, true);
}

}  // namespace tarvik
