// The session's life in the main window: closing a session (its log, snapshot, final log name and the
// intersession log), clearing the data for a new session, moving the session database to the
// session's own file once its track definition arrives, the File > New commands, and the session
// snapshot commands (Save Session, Load Session, Copy Database).
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/program_log.h"
#include "common/table_utilities.h"
#include "exchange/excel_interface_form.h"
#include "graphs/graph_analysis_form.h"
#include "grids/display_refresh.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "model/lap_data_preparation.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_reset.h"
#include "model/session_restore.h"
#include "model/track_configuration.h"
#include "model/track_definition_text.h"
#include "platform/database_file.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "reports/f2_form.h"
#include "reports/f4_form.h"
#include "reports/time_card_form.h"
#include "scoreboard/time_line_audit_form.h"
#include "shell/last_session.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"
#include "shell/program_forms.h"
#include "shell/raw_feed_log.h"
#include "shell/session_files.h"
#include "shell/session_log_upload.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

const QString kSessionFilter = QStringLiteral("Session File|*.bin|All Files|*.*");

QString NowStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss")); }

QString SecondsSince(const QElapsedTimer& clock) {
  return FormatDecimals(double(clock.elapsed()) / 1000.0, 3);
}

// Empties every cell below the fixed rows, as a clear leaves a grid.
void ClearGrid(StringGrid& grid) {
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) grid.Cells().ClearRow(row);
}

}  // namespace

void TfrmMain::BuildSessionMenus(QMenu* file) {
  QMenu* newMenu = file->addMenu("New");
  QAction* session = AddItem(newMenu, "mnuNew", "Session");
  session->setShortcut(QKeySequence("Ctrl+N"));
  connect(session, &QAction::triggered, this, [this, session] { ClearData(session); });
  connect(AddItem(newMenu, "mnuNewDatabase", "Database"), &QAction::triggered, this,
          [this] { NewDatabase(nullptr); });
  connect(AddItem(newMenu, "mnuNewLogfile", "Logfile"), &QAction::triggered, this,
          [this] { mnuNewLogfileClick(nullptr); });
  connect(AddItem(newMenu, "mnuNewTrack", "Track"), &QAction::triggered, this,
          [this] { mnuNewTrackClick(nullptr); });
  connect(AddItem(newMenu, "mnuNewWeather", "Weather"), &QAction::triggered, this,
          [this] { mnuNewWeatherClick(nullptr); });

  QMenu* save = file->addMenu("Save");
  save->menuAction()->setObjectName("mnuSave");
  items_.insert("mnuSave", save->menuAction());
  QAction* saveStream = AddItem(save, "mnuSaveStream", "Save Session");
  saveStream->setShortcut(QKeySequence("Ctrl+S"));
  connect(saveStream, &QAction::triggered, this, [this, saveStream] { SaveSessionStream(saveStream); });
  QAction* copyDatabase = AddItem(save, "mnuCopyDatabase", "Copy Database");
  connect(copyDatabase, &QAction::triggered, this,
          [this, copyDatabase] { mnuCopyDatabaseClick(copyDatabase); });
  QAction* loadStream = AddItem(file, "mnuLoadStream", "Load Session");
  loadStream->setShortcut(QKeySequence("Ctrl+L"));
  connect(loadStream, &QAction::triggered, this, [this, loadStream] { LoadSessionStream(loadStream); });
}

bool TfrmMain::FeedConnected() const {
  return feed_connection_ && feed_connection_->InputThread() &&
         feed_connection_->InputThread()->SocketConnected();
}

bool TfrmMain::ReplayOn() const { return dispatcher_ && dispatcher_->Hooks.ReplayOpen(); }

QString TfrmMain::DefaultDatabaseName() const { return DefaultSessionDatabaseName(environment_.programPath); }

void TfrmMain::CloseSession(bool stampRunName) {
  TSessionInfo& s = LiveSessionInfo;
  if (stampRunName)
    s.RunName += "(" + FromTDateTime(s.TOD).toString(QStringLiteral("yyyy-MM-dd_Hmmss")) + ")";
  TheRawFeedLog.WriteLine("*** Close Session - " + s.EventName + " (" + s.SessionCode + ") " +
                          kApplicationTitle + " " + Version + " @" + RawLogStamp());
  TheRawFeedLog.Close();
  if (SaveSessionStream(nullptr)) {
    try {
      SaveDefaultLap();
    } catch (...) {
      // The default lap is a convenience for the next session; the session itself is saved.
    }
  }
  const QAction* autoSaveCsv = Item("mnuAutoSaveCSV");
  if (autoSaveCsv != nullptr && autoSaveCsv->isChecked()) SaveCSV(nullptr);
  if (!ReplayOn()) RecordSessionFinished(DataFolder);
  // During a replay or while disconnected the session ends here, with no log open.
  if (!FeedConnected()) return;
  FinishSessionLog();
}

void TfrmMain::FinishSessionLog() {
  const TSessionInfo& s = LiveSessionInfo;
  const QString finalName = SessionLogFinalName(s, kApplicationTitle);
  QString sessionLog = RawLogFileName;
  if (!RawLogFileName.isEmpty() && RawLogFileName != finalName) {
    if (QFile::rename(RawLogFileName, finalName)) {
      sessionLog = RawLogFileName = finalName;
    } else {
      // The log keeps the name it has, and says so: the file on disk is the one named here.
      AddAnnouncement(lstAnnouncements, "Log NOT renamed to " + finalName + ", it stays " + RawLogFileName +
                                            " @ " + NowStamp());
    }
  }
  SessionLogName = sessionLog;
  TheRawFeedLog.Open(IntersessionLogName(kApplicationTitle), s.SessionCode,
                     "*** Log Intersession - " + s.EventName + " - " + s.RunName + " (" + s.SessionCode +
                         ") @" +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         " Thread:" + QString::number(quintptr(QThread::currentThreadId())) + " ***");
  UploadSessionLog(sessionLog, true);
}

void TfrmMain::UploadSessionLog(const QString& sessionLog, bool withLiveCsv) {
  const QString configFile = UploadConfigurationFile();
  if (sessionLog.isEmpty() || configFile.isEmpty()) return;
  const QAction* autoSaveCsv = Item("mnuAutoSaveCSV");
  const QString archive =
      ZipSessionLog(sessionLog, withLiveCsv && autoSaveCsv != nullptr && autoSaveCsv->isChecked()
                                    ? QFileInfo(SaveDialog.fileName).fileName()
                                    : QString());
  QString problem;
  const UploadConfiguration config = ReadUploadConfiguration(configFile, &problem);
  if (config.HostName.isEmpty()) return;
  if (!problem.isEmpty()) AddAnnouncement(lstAnnouncements, problem);
  if (archive.isEmpty()) {
    AddAnnouncement(lstAnnouncements, "File " + ChangeFileExt(sessionLog, ".zip") + " NOT Sent.");
    return;
  }
  if (!uploader_) uploader_ = std::make_unique<SessionLogUploader>();
  // The uploader is joined before this window goes, so the worker may name it as the receiver.
  uploader_->Start(config, archive, [this](const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { AddAnnouncement(lstAnnouncements, text); }, Qt::QueuedConnection);
  });
}

void TfrmMain::ClearData(QObject* sender) {
  DisplayBusyScope displayBusy;
  ProcessingScope processing(dispatcher_.get());
  // The session before is over: a restart no longer offers it back.
  if (!ReplayOn()) RecordSessionFinished(DataFolder);
  // The default file may still hold an earlier session's rows (one that never got a track
  // definition): they move to a stamped file rather than being emptied.
  const QString defaultFile = DefaultDatabaseName();
  if (SessionDatabaseFileName() == defaultFile) NewDatabase(nullptr);
  ClearSessionShown();
  ClearTrackDefinition();
  OpenSessionDatabase(defaultFile, true);
  if (sender != nullptr && frmCarTracker && !TrackMapFileName.isEmpty())
    frmCarTracker->LoadMapFile(TrackMapFileName);
  lstAnnouncements->clear();
  cleared_since_definition_ = true;
}

void TfrmMain::ClearSessionShown() {
  DisplayBusyScope displayBusy;
  ProcessingScope processing(dispatcher_.get());
  // A "Populate Lap Data" under way belongs to the session that goes.
  lap_data_.reset();
  // The extra graphs drop their cars while the cars are still in the table, so each car's mark goes too.
  for (const QPointer<TfrmGraphAnalysis>& graph : GraphWindows)
    if (graph) graph->ClickItem(QStringLiteral("mnuClearAllCars"));
  ClearSessionRecords();
  // The trap speed and best lap tables are made again for the next session's track.
  if (Forms.F2) Forms.F2->DeleteResultsTable();
  if (Forms.F4) Forms.F4->DeleteResultsTable();
  // A time card adds the laps it has not shown yet: the laps of the session that goes leave it now.
  for (const QPointer<TfrmTimeCard>& card : TimeCardWindows)
    if (card) card->ClearLaps();
  sgdSessionResults->SetRowCount(5);
  for (StringGrid* grid :
       std::initializer_list<StringGrid*>{sgdSessionResults, sgdLiveSections, sgdFastestSplits})
    ClearGrid(*grid);
  sgdLiveSections->SetRowCount(5);
  if (const QAction* reset = Item("mnuResetonNewSession"); reset && reset->isChecked())
    sgdLiveSections->SetColCount(12);
  sgdLiveSections->viewport()->update();
  if (Forms.frmExcelInterface) Forms.frmExcelInterface->ClearData();
  if (Forms.frmTimeLineAudit) Forms.frmTimeLineAudit->ClearData();
  if (dispatcher_) dispatcher_->Hooks.MapChanged();
}

QStringList TfrmMain::OpenSessionFiles() const {
  QStringList files;
  const QString database = SessionDatabaseFileName();
  for (const QString& file :
       {database, TheRawFeedLog.FileName(), SessionSnapshotFileName(TrackData, LiveSessionInfo, database)}) {
    if (!file.isEmpty()) files << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  }
  return files;
}

void TfrmMain::UpdateTrackDefinition(bool empty) {
  if (TrackData.CustomDefined) return;
  // The clear of a new session empties the definition and the session code, and the track map it
  // reloads marks the definition pending: such a track names no file and moves none (a code made up
  // now would be the series and the run name of the session before); the next session's own
  // definition does.
  TSessionInfo& s = LiveSessionInfo;
  if (TrackData.TrackDefinitionText.isEmpty() || (!HasTrackDefinition(TrackData) && s.SessionCode.isEmpty()))
    return UpdateLiveSectionsForTrack();
  if (s.SessionCode.isEmpty() && s.Series != QLatin1String("Series"))
    s.SessionCode = s.Series + "_" + s.RunName;
  UpdateLiveSectionsForTrack();
  // The session began with a clear (in this drain or an earlier one) until its definition is applied.
  const QString defaultFile = DefaultDatabaseName();
  const QString sessionFile =
      MoveSessionDatabase(defaultFile, ReplayOn(), empty || cleared_since_definition_, session_runs_);
  if (sessionFile != defaultFile) {
    cleared_since_definition_ = false;
    // A replay's copy is no session to come back to after a restart.
    if (!ReplayOn()) RecordSessionDatabase(DataFolder, LastSessionName(), sessionFile);
  }
  if (!TrackData.Complete) {
    try {
      SaveTrackConfiguration();
    } catch (...) {
      // The track is stored again with the next definition; the feed goes on.
    }
  }
  if (dispatcher_) dispatcher_->ControlLinesChanged = true;
}

void TfrmMain::NewDatabase(QObject*) {
  if (!SessionDatabase.IsOpen()) return;
  ProcessingScope processing(dispatcher_.get());
  const QString current = SessionDatabaseFileName();
  const QString stamped = ChangeFileExt(current, "") + "_" +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + ".abs";
  CloseSessionDatabase();
  // The old rows stay in the stamped file; where it cannot move, the new database takes the stamped
  // name and the old file is left untouched.
  const bool moved = MoveDatabaseFile(current, stamped);
  OpenSessionDatabase(moved ? current : stamped, true);
}

void TfrmMain::mnuNewLogfileClick(QObject*) {
  TInputThread* thread = feed_connection_ ? feed_connection_->InputThread() : nullptr;
  if (thread == nullptr) return;
  if (TheRawFeedLog.IsOpen()) {
    const TSessionInfo& s = LiveSessionInfo;
    TheRawFeedLog.WriteLine("*** CloseFile in NewLogFile - " + s.EventName + " (" + s.SessionCode +
                            ") Track:" + s.TrackStatus + " " + kApplicationTitle + " " + Version + " @" +
                            RawLogStamp());
    CloseSession(true);
    TheRawFeedLog.Close();
  }
  thread->NewSession();
}

void TfrmMain::mnuNewTrackClick(QObject*) {
  TrackData.TrackDefinitionText = kTrackDefinitionPending;
  TrackData.TrackTimeLineText.clear();
}

void TfrmMain::mnuNewWeatherClick(QObject*) {
  if (!WeatherDatabase.IsOpen()) return;
  try {
    WeatherDatabase.Execute(QStringLiteral("DELETE FROM Weather"));
  } catch (const DatabaseError&) {
    // A weather table that cannot be emptied keeps its rows.
  }
}

bool TfrmMain::SaveSessionStream(QObject* sender) {
  const QString databaseFile = SessionDatabaseFileName();
  const QString fileName =
      sender != nullptr && sender == Item("mnuSaveStream")
          ? AppDialogs().SaveFileName(
                {"Save Session", kSessionFilter, {}, ChangeFileExt(databaseFile, ".bin"), ".bin"})
          : SessionSnapshotFileName(TrackData, LiveSessionInfo, databaseFile);
  if (fileName.isEmpty()) return false;
  QElapsedTimer clock;
  clock.start();
  const auto announce = [this](const QString& what, const QString& file, double seconds) {
    AddAnnouncement(lstAnnouncements,
                    what + " " + file + " (" + FormatDecimals(seconds, 3) + "s) @ " + NowStamp());
  };
  const bool taken =
      snapshot_writer_.Start(fileName, [this, announce](const SnapshotFileWriter::Outcome& outcome) {
        if (outcome.written) return announce("Session Saved", outcome.fileName, outcome.seconds);
        announce("COMPRESS ERROR: Session NOT Saved", outcome.fileName, outcome.seconds);
        LogEvent(QStringLiteral("Session"), "NOT Saved " + outcome.fileName + ": " + outcome.error);
        // The close handler tries again.
        if (dispatcher_) dispatcher_->SnapshotPending = true;
      });
  if (!taken) {
    announce("ERROR: Session NOT Saved", fileName, double(clock.elapsed()) / 1000.0);
    return false;
  }
  // The snapshot holds the session as it stands: a green period after this one needs another.
  if (dispatcher_) dispatcher_->SnapshotPending = false;
  // Recorded now, so that a new session's record that follows drops it; a restart finds the file
  // only once it is whole (it is saved under its name at the end of the write).
  if (!ReplayOn()) RecordSessionSnapshot(DataFolder, fileName);
  return true;
}

void TfrmMain::LoadSessionStream(QObject* sender) {
  if (sender == nullptr || sender != Item("mnuLoadStream")) return;
  const QString fileName = AppDialogs().OpenFileName(
      {"Load Session", kSessionFilter, {}, ChangeFileExt(SessionDatabaseFileName(), ".bin"), {}});
  if (!fileName.isEmpty()) LoadSessionFile(fileName);
}

bool TfrmMain::LoadSessionFile(const QString& fileName) {
  QElapsedTimer clock;
  clock.start();
  BeginLoadSession(fileName);
  ProcessingPause pause(*tmrProcessInput);
  QString error;
  if (IsSessionSnapshotFile(fileName)) {
    const bool ok = LoadSessionSnapshotFile(fileName, &error);
    return EndLoadSession(fileName, fileName, ok, error, clock);
  }
  // Not a snapshot file: the session comes back from the open session database, and the
  // announcement names that database, which is what was read.
  const QString loaded = SessionDatabaseFileName() + " (session database; " + QFileInfo(fileName).fileName() +
                         " is no session file)";
  const RestoreResult result = RestoreSessionFromDatabase({}, 0);
  return EndLoadSession(fileName, loaded, result.Completed, result.Error, clock);
}

void TfrmMain::BeginLoadSession(const QString& fileName) {
  setWindowTitle("Load Session");
  AddAnnouncement(lstAnnouncements, "Session Loading " + fileName + " @ " + NowStamp());
}

bool TfrmMain::EndLoadSession(const QString& fileName, const QString& loaded, bool ok, const QString& error,
                              const QElapsedTimer& clock) {
  if (!ok) {
    AddAnnouncement(lstAnnouncements, "Session NOT Loaded " + loaded + ": " + error + " @ " + NowStamp());
    ShowError("Session NOT Loaded " + fileName + "\n" + error);
    return false;
  }
  AddAnnouncement(lstAnnouncements,
                  "Session Loaded " + loaded + " (" + SecondsSince(clock) + "s) @ " + NowStamp());
  // The team car is looked up in the loaded table and the open windows show the loaded session: no
  // drain with laps comes to refresh them while the feed is off.
  setTeamCar(Item("mnuLoadStream"));
  return true;
}

void TfrmMain::mnuCopyDatabaseClick(QObject*) {
  const QString current = SessionDatabaseFileName();
  if (current.isEmpty()) return;
  const QString fileName = AppDialogs().SaveFileName(
      {"Save Session Database", "Database|*.abs|All Files|*.*", QFileInfo(current).absolutePath(),
       current + "_" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH-mm-ss")) + ".abs",
       ".abs"});
  if (fileName.isEmpty()) return;
  {
    ProcessingScope processing(dispatcher_.get());
    try {
      CopyDatabase(fileName, SessionDatabase);
    } catch (const DatabaseError& e) {
      ShowError(QString::fromUtf8(e.what()));
      return;
    }
  }
  AddAnnouncement(lstAnnouncements, "Database copied to " + fileName + " @ " + NowStamp());
}

}  // namespace tarvik
