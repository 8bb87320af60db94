// The main window's Replay menu: open a stored feed log (plain or zipped), play and pause it, its
// speed, stop points and jumps, "Disable DB", and closing it. The replay itself is the ReplayPlayer's;
// this file wires the menu items to it and keeps the items, the caption and the live input in step.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "common/application_title.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/rolling_lap_average.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "shell/input_thread.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/replay_archive.h"
#include "shell/replay_remote_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

const QString kReplayFilter = QStringLiteral("Replay Files|*.log;*.txt|Zipped Files|*.zip|All Files|*.*");
const QString kStopPointPrompt = QStringLiteral(
    "Enter the Elapsed Time (h:mm:ss), Time of Day (TOD=h:mm:ss), Lap (n), or flag ('G','Y','K','R','C') to "
    "pause replay.");
const QString kJumpPrompt = QStringLiteral(
    "Enter the Elapsed Time (h:mm:ss), Time of Day (TOD=h:mm:ss), or flag ('G','Y','K','R','C') to start "
    "replay.\r\nNOTE: Jump To ignores any data skipped.");
// Above this speed the map's refresh timer rests while a run goes on.
constexpr double kMapTimerRestSpeed = 30;
// A running replay shows its position in the caption and the progress bar at most this often.
constexpr int64_t kReplayPositionShownMs = 250;

QString SessionCaption() {
  return QString::fromLatin1(kApplicationTitle) + QStringLiteral(" - Tarvik ") + TrackData.Venue + u' ' +
         LiveSessionInfo.RunName + QStringLiteral(" (") + LiveSessionInfo.SessionCode + u')';
}

void SetMapReplaySpeed(double speed) {
  if (frmCarTracker) frmCarTracker->Display.ReplaySpeed = speed;
}

}  // namespace

void TfrmMain::BuildReplayMenu(QMenu* replay) {
  const auto command = [&](const char* name, const char* caption, const char* shortcut, auto handler) {
    QAction* item = AddItem(replay, name, caption);
    if (*shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  command("mnuLoadFile", "Load File", "Ctrl+Shift+L", &TfrmMain::LoadFile);
  command("mnuPlay", "Play", "Ctrl+Shift+P", &TfrmMain::replay);
  command("mnuPlaybackSpeed", "Speed [1x]", "Ctrl+Shift+S", &TfrmMain::setPlaybackSpeed);
  command("mnuCloseFile", "Close File", "", &TfrmMain::ClosePlaybackFile);
  command("mnuRemoteControl", "Remote Control (\u03b2eta)", "Ctrl+Shift+R", &TfrmMain::mnuRemoteControlClick);
  command("mnuPlayUntil", "Play Until", "Ctrl+Shift+G", &TfrmMain::SetReplayStopPoint)
      ->setToolTip(QStringLiteral("Process replay file up to defined point."));
  command("mnuJumpTo", "Jump To...", "Ctrl+Shift+J", &TfrmMain::JumpTo)
      ->setToolTip(QStringLiteral("Skip processing of file up to defined point."));
  QAction* disableDB = command("mnuDisableDB", "Disable DB", "", &TfrmMain::mnuDisableDBClick);
  disableDB->setCheckable(true);
  disableDB->setToolTip(
      QStringLiteral("Speeds up replay function by not logging results to session ABS file."));
  AddItem(replay, "mnuIgnoreNewSessionPrompt", "Ignore New Session Prompt", true);
  replay->setToolTipsVisible(true);
  InstallReplay();
  UpdateReplayItems();
}

void TfrmMain::InstallReplay() {
  auto* stepTimer = new QTimer(this);
  stepTimer->setObjectName("tmrReplay");
  stepTimer->setSingleShot(true);
  connect(stepTimer, &QTimer::timeout, this, [this] { Replay.Step(); });
  ReplayHooks& h = Replay.Hooks;
  h.ScheduleStep = [stepTimer](int32_t delayMs) { stepTimer->start(delayMs); };
  h.Decode = [this] {
    if (dispatcher_) dispatcher_->ProcessInput();
  };
  h.ShowMessage = [](const QString& text) { ShowMessage(text); };
  // Replayed lines go on to the relay clients as live lines do.
  h.RelayLines = [this](const QByteArray& lines) {
    if (RelayServer) RelayServer->RelayLines(lines);
  };
  // The share of the log read, in the status bar while a log is open.
  auto* progress = new QProgressBar(this);
  progress->setObjectName("pbReplay");
  progress->setRange(0, 1000);
  progress->setMaximumWidth(200);
  progress->hide();
  statusBar()->addPermanentWidget(progress);
  const auto showPosition = [this, progress] {
    UpdateReplayMenuCaption();
    progress->setValue(Replay.Size() > 0 ? int(Replay.Position() * 1000 / Replay.Size()) : 0);
  };
  h.RunStateChanged = [this, progress, showPosition] {
    if (dispatcher_) dispatcher_->RefreshAfterLaps();
    UpdateReplayItems();
    progress->setVisible(Replay.IsOpen());
    showPosition();
  };
  // A step ended: what the fast replay's drains left for the lap windows is shown now. The caption
  // and the bar repaint as soon as they are set, so a running replay shows its position a few times
  // a second, not at every step.
  h.Progress = [this, showPosition, shown = QElapsedTimer()]() mutable {
    if (dispatcher_) dispatcher_->RefreshAfterLaps();
    if (Replay.Playing() && shown.isValid() && shown.elapsed() < kReplayPositionShownMs) return;
    shown.start();
    showPosition();
  };
}

void TfrmMain::UpdateReplayItems() {
  const bool open = Replay.IsOpen();
  for (const char* name : {"mnuPlay", "mnuCloseFile", "mnuJumpTo", "mnuPlayUntil", "mnuDisableDB"})
    Item(name)->setEnabled(open);
  Item("mnuPlay")->setText(Replay.Playing() ? QStringLiteral("&Pause") : QStringLiteral("Play"));
  if (!open) UpdateDatabase = true;
  PauseLiveInput(open);
  if (!Replay.Playing()) RestoreMapAfterRun();
  UpdateReplayMenuCaption();
}

void TfrmMain::PauseLiveInput(bool paused) {
  if (feed_connection_ && feed_connection_->InputThread()) feed_connection_->InputThread()->SetPaused(paused);
}

void TfrmMain::LoadFile(QObject*) {
  FileDialogOptions options{QStringLiteral("Open Replay File"), kReplayFilter, PlaybackPath, {}, {}};
  QString fileName = AppDialogs().OpenFileName(options);
  if (fileName.isEmpty()) return;
  QString folder = QFileInfo(fileName).absolutePath();
  if (fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
    fileName = OpenReplayArchive(fileName);
    if (fileName.isEmpty()) {
      // No log in the archive: the user picks a file again, taken as it is.
      fileName = AppDialogs().OpenFileName(options);
      if (fileName.isEmpty()) return;
      folder = QFileInfo(fileName).absolutePath();
    }
  }
  PlaybackPath = folder;
  if (Replay.IsOpen()) {
    Replay.Close();
    UpdateReplayItems();
  }
  if (!Replay.Open(fileName)) {
    ShowMessage(QStringLiteral("Unable to open file:") + fileName);
  } else {
    Replay.SetSpeed(ReplaySpeed);
    Replay.Hooks.RunStateChanged();
    Replay.Hooks.Progress();
    if (mnuConnecttoTimingScoring->isChecked()) mnuConnecttoTimingScoring->trigger();
    setWindowTitle(QStringLiteral("[Replay] ") + SessionCaption());
  }
  activateWindow();
}

QString TfrmMain::OpenReplayArchive(const QString& archive) {
  // Each archive gets a fresh folder of its own; the previous one goes with its log.
  if (Replay.IsOpen()) {
    Replay.Close();
    UpdateReplayItems();
  }
  replay_folder_ = std::make_unique<QTemporaryDir>();
  if (!replay_folder_->isValid()) {
    ShowMessage(QStringLiteral("Unable to open file:") + archive);
    return {};
  }
  const ReplayArchiveEntry entry = ExtractReplayLog(archive, replay_folder_->path());
  if (!entry.error.isEmpty())
    ShowMessage(QStringLiteral("Unable to open file:") + archive + u'\n' + entry.error);
  return entry.fileName;
}

void TfrmMain::replay(QObject*) {
  const bool seriesOnly =
      !FeedDecoder->IsOn(TKastrow::swHeartbeat) && FeedDecoder->IsOn(TKastrow::swSeriesHeartbeat);
  Replay.HeartbeatTag = seriesOnly ? "$X" : "$H";
  UpdateDatabase = !Item("mnuDisableDB")->isChecked();
  if (Replay.Playing()) {
    Replay.Pause();
    return;
  }
  SetMapReplaySpeed(ReplaySpeed);
  RestMapDuringRun();
  Replay.SetSpeed(ReplaySpeed);
  Replay.Play();
}

void TfrmMain::RestMapDuringRun() {
  if (!frmCarTracker || ReplaySpeed <= kMapTimerRestSpeed || map_timer_rested_) return;
  TBrelvinTimer* timer = frmCarTracker->DisplayTimer;
  saved_map_interval_ = timer->Interval();
  const double interval = 1000.0 / ReplaySpeed;
  if (saved_map_interval_ != 0 && interval > saved_map_interval_)
    timer->SetInterval(uint32_t(RoundToInt(interval)));
  timer->SetEnabled(false);
  map_timer_rested_ = true;
}

void TfrmMain::RestoreMapAfterRun() {
  SetMapReplaySpeed(1.0);
  if (!map_timer_rested_) return;
  map_timer_rested_ = false;
  if (!frmCarTracker) return;
  frmCarTracker->DisplayTimer->SetInterval(saved_map_interval_);
  frmCarTracker->DisplayTimer->SetEnabled(true);
}

void TfrmMain::setPlaybackSpeed(QObject*) {
  const QString answer = InputBox(QStringLiteral("Playback Speed"),
                                  QStringLiteral("Rate to playback replay files:\r\n>20, fast as possible\r\n"
                                                 ">39, update 1/second\r\n>49 update 1/5 seconds."),
                                  FloatToStrLocale(ReplaySpeed));
  const std::optional<double> speed = TryStrToFloatLocale(answer);
  if (!speed) return;
  ReplaySpeed = *speed <= 0 ? 1 : *speed;
  Replay.SetSpeed(ReplaySpeed);
  Item("mnuPlaybackSpeed")->setText("Speed [" + FloatToStrLocale(ReplaySpeed) + "x]");
  SetMapReplaySpeed(ReplaySpeed);
}

void TfrmMain::ClosePlaybackFile(QObject*) {
  Replay.Close();
  replay_folder_.reset();
  Replay.Hooks.RunStateChanged();
  setWindowTitle(SessionCaption());
}

void TfrmMain::SetReplayStopPoint(QObject*) {
  ReadStopPoint(
      InputBox(QStringLiteral("Set Replay Stop Point"), kStopPointPrompt, StopPointPrefill(Replay.Stops)),
      Replay.Stops);
}

void TfrmMain::JumpTo(QObject*) {
  const QString answer =
      InputBox(QStringLiteral("Jump to Point"), kJumpPrompt, StopPointPrefill(Replay.Stops));
  if (answer.isEmpty() || !Replay.IsOpen()) return;
  for (const QString& message : Replay.JumpTo(*FeedDecoder, answer)) ShowMessage(message);
}

void TfrmMain::mnuRemoteControlClick(QObject*) {
  if (!Forms.frmReplayRemote) return;
  // In order, without handling pending events between them: no nested event loop on the main thread.
  Forms.frmReplayRemote->Hooks.RefreshPopups = [this] {
    RefreshCrossingPopups(-1);
    RefreshBestSplitPopups();
    RefreshBestLapPopups();
    RefreshLapPopups();
  };
  Forms.frmReplayRemote->show();
}

void TfrmMain::mnuDisableDBClick(QObject*) { UpdateDatabase = !Item("mnuDisableDB")->isChecked(); }

void TfrmMain::RefreshRollingLapAverages() {
  if (LiveSessionInfo.QLaps < 2) LiveSessionInfo.QLaps = 2;
  for (TCompetitorInfo& car : Competitors) CalcCarRollingLapAverage(car, 0);
  UpdateRollingLapAverages();
}

}  // namespace tarvik
