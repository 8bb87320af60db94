#pragma once
// The main window. Its code is spread over files by role: main_form_startup.cpp (creation, the
// one-time show sequence, form initialisation, theme), main_form_settings.cpp (program settings read,
// saved and loaded on command), main_form_menus.cpp (the menu bar and its items), main_form_feed.cpp
// (the seams of the feed path: decoder, input thread, connection, processing tick, session database
// and track map), main_form_layout.cpp (the panels, the results grid and its pop-up menu),
// main_form_display.cpp (the display refresh: caption, results grid options, timers),
// main_form_status.cpp (the session status grid and the announcement list),
// main_form_grid_commands.cpp (the pointed cell, results selection, column editing, the grids' car
// commands), main_form_timing_prompts.cpp (the timing option prompts), main_form_results_output.cpp
// (printing, CSV files and pictures of the results), main_form_close.cpp (closing).
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "common/application_title.h"
#include "common/brelvin_timer.h"
#include "grids/display_refresh.h"
#include "grids/live_sections_columns.h"
#include "grids/live_sections_options.h"
#include "grids/results_scoreboard.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "shell/feed_connection.h"
#include "shell/input_dispatcher.h"
#include "shell/last_session.h"
#include "shell/program_settings.h"
#include "shell/relay_server.h"
#include "shell/replay_player.h"
#include "shell/session_files.h"
#include "shell/session_transfer.h"
#include "shell/snapshot_file_writer.h"

namespace tarvik {

class SingleInstanceGuard;
class SessionResultsGrid;
class SessionStatusGrid;
class FlagBannerImage;
class StringGrid;
class DisplayRefreshCycle;
class EdgeSplitter;
class TF7;
class TfrmCustomWindow;
class TfrmCarTracker;
class TDockableForm;
class LiveSectionsGrid;
class FastestSplitsGrid;
class SessionLogUploader;
class WorkerThread;
class SettingsSaveProgress;
class LapDataPreparation;
struct UploadConfiguration;
struct RestoreResult;
enum class UploadResult;

// What the program block hands to the main window: where the data folder comes from and where the
// install record is kept.
struct StartupEnvironment {
  QString programPath;             // the running program file
  QString dataFolderOverride;      // "--data-dir" or TARVIK_DATA_DIR; empty when not given
  QString perUserFolder;           // under which the fallback data folder is made
  QString registryFile;            // the per-user registry file
  bool startProgramCopies = true;  // false in tests: a replaced copy is not started
};

// The track map panel is never narrower than this: cars must be told apart on it.
inline constexpr int kMapPanelMinimumWidth = 240;

// "Filter Session (" + the filter + ")", or "Filter Session (disabled)" without one.
QString SessionFilterCaption(const QString& filter);

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Runs registerVersion, as the window's creation handler.
  explicit TfrmMain(const StartupEnvironment& environment, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Start-up (main_form_startup.cpp).
  void registerVersion(QObject* sender);
  void FormShow(QObject* sender);
  void InitForm(QObject* sender);
  // The start's own share of InitForm: the session database, the feed input thread and whether it
  // connects.
  void StartSessionAndFeed();
  void FormActivate(QObject* sender);
  // Applies "Windows10" or "Windows10 Dark" and the colours that go with the theme, the dark theme
  // shading rows in darkShade.
  void ApplyTheme(TColor darkShade);

  // Settings (main_form_settings.cpp).
  void LoadSettings(QObject* sender);
  void saveProgramSettings(QObject* sender);
  // The settings file that start-up, the decoder, the feed input and Load Settings read: by the
  // settings file rule, AppFileName's ".ini", else the one beside this program, else AppFileName's.
  QString SettingsFile() const;
  // The files the program has open and a clean-up must leave: the session database, the raw log and
  // the session's snapshot file.
  QStringList OpenSessionFiles() const;
  // The settings the window holds now, as the settings file keeps them.
  ProgramSettings CurrentSettings() const;
  void ApplySettings(const ProgramSettings& settings);
  // The results columns of the settings (header and width each); none gives the default set.
  void ApplyResultsColumns(const QList<GridColumnSetting>& columns);

  // Seams that later work fills (main_form_feed.cpp).
  // Creates FeedDecoder when there is none; loads its settings when asked.
  void CreateFeedDecoder(bool loadSettings);
  // Creates the feed input thread, suspended, when there is none.
  void CreateInputThread();
  // True when there is no input thread or feed socket, or the socket is closed (not connecting).
  bool FeedSocketClosed() const;
  void ConnectToTimingScoring(QObject* sender);
  // The processing timer's tick: drains the input buffer through the decoder (within `budget`; the
  // timer gives kTickDrainBudget), then keeps the storage writing (KeepStorageWriting).
  void ProcessInputTimer(std::chrono::milliseconds budget = kUnlimitedDrain);
  // Tries again the session rows and raw log lines the disk refused, and announces what changed.
  void KeepStorageWriting();
  // Tells the input thread to end and closes the feed socket.
  void StopFeedInput();
  // Moves the start-up session database aside ("lastdatabase.abs") and opens it with empty tables.
  void OpenStartupDatabase();
  // The track map (main_form_track_map.cpp). Creates the primary track map window and embeds it.
  void EnableTrackMap();
  bool TrackMapLoaded() const;
  // Loads a track map file into the primary map; false when it failed.
  bool LoadMapFile(const QString& fileName);
  // "Add Map": one more map window.
  void mnuAddMapClick(QObject* sender);

  // The display refresh (main_form_display.cpp). UpdateDisplays is one guarded refresh of every
  // display; the display timer runs it twice a second.
  bool UpdateDisplays();
  void refreshGrids(QObject* sender);
  void UpdateScoreboard();
  // The extra scoreboards set their columns up again at their next refresh (track definition seen).
  void ResetTimingWindows();
  // The caption as the display refresh builds it.
  QString BuildCaption() const;
  // Copies the check states of the results grid's option items into the grid.
  void ApplyResultsOptions();
  // Twelve columns for the session type of the live session (only with the application as sender),
  // with the matching header of the status grid's column 2; repaints the grid.
  void SetDefaultResultsColumns(QObject* sender);
  // Results columns still set by default take those of the session's run type; a layout of the user's
  // own stays. Runs when the feed first names the run type and when a session is loaded.
  void FollowRunTypeColumns();
  void SessionResultsColumnSizes(QObject* sender);
  // What the results grid's feed alarm looks at.
  FeedState CurrentFeedState() const;
  // Steps whose windows do not exist yet: the time cards of the changed cars, the session transfer
  // client.
  void DisplayTimeCard(QObject* sender);
  bool SessionTransferOpen() const;

  // The "Live Sections" tab (main_form_live_sections.cpp): the live sections grid and the best splits
  // grid above it, their columns, options and commands.
  void RefreshLiveSections();
  void BuildLiveSectionsColumns(QObject* sender);
  void LiveSectionsColumnSizes(QObject* sender);
  void ResetSectionColumns(QObject* sender);
  void ResetLiveSectionColumns(QObject* sender);
  void TemplateColumns();
  void AlignFastestSplitsColumns();
  // The live grid scrolled sideways (or froze columns): the best splits grid follows it.
  void sgdLiveSectionsTopLeftChanged();
  void UpdateFastestSplitsMenus(QObject* sender);
  void ShowAsSpeed(QObject* sender);
  void SetLiveSectionsFont(QObject* sender);
  void pnlSplitsResize(QObject* sender);
  // The one click handler of every option item (main_form_options.cpp): copies the check marks into
  // the option globals, applies the layout switches, saves the class choice and refreshes the grids
  // and pop-ups. With no sender it applies every option at once.
  void toggleMenuItem(QObject* sender);
  // "Font" of the results grid: the font of the results panel and both its grids.
  void setFont(QObject* sender);
  void ApplyResultsFont(const QFont& font);
  // Applies a new track definition: the live sections' columns follow the track and the session
  // database moves to the session's own file (main_form_session.cpp). empty: a new session's clear
  // happened in the same drain.
  void UpdateTrackDefinition(bool empty);
  // The check states of the live sections options, as the fills read them.
  LiveSectionsOptions CurrentLiveSectionsOptions() const;
  LiveSectionsLayoutOptions CurrentLiveSectionsLayout() const;

  // The session status grid and the announcements (main_form_status.cpp).
  void UpdateSessionInfo();
  void sgdSessionStatusClick(QObject* sender);
  void SetSessionDuration(QObject* sender);
  // The status grid's headers and the "Session Time" check before its last click: the double-click
  // that click began puts them back. None once the grid takes another press.
  struct StatusGridState {
    QString elapsedHeader, toGoHeader;
    bool sessionTime = false;
  };
  std::optional<StatusGridState> StatusBeforeClick;
  // A new line on top of the list, which is highlighted until a status refresh 2 s later.
  void AddAnnouncement(QListWidget* list, const QString& text);

  // The grids' pointed cell and commands (main_form_grid_commands.cpp).
  void setPopUpSource(StringGrid* grid, int col, int row, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers);
  void setCompetitorCheckmark(Qt::MouseButton button, int col, int row);
  void setTeamCar(QObject* sender);
  // An open drive times window reads its cars again (after the team cars or a check mark changed).
  void RefreshDriveTimesCars();
  // After a car's tick changed: the graphs and analyses, the car's results row and the drive times
  // report follow.
  void FollowCarTick(int32_t slot);
  void changeResultsField(QObject* sender);
  void LaunchTimeCardFromResults(QObject* sender);
  // The results column under the last mouse-down, which the column commands act on; -1 when that
  // mouse-down was on another grid or on no cell of the results grid.
  int32_t PointedResultsColumn() const;
  // Points the column commands at results column `col` (-1: none), as the settings dialog does.
  void PointResultsColumn(int32_t col);
  void EditColumn(QObject* sender);
  void InsertColumn(QObject* sender);
  void DeleteColumn(QObject* sender);
  void CopyToClipboard(QObject* sender);
  void SelectAllResults(QObject* sender);
  void DeselectAllResults(QObject* sender);
  void FindCar(QObject* sender);
  void mnuHideColumnClick(QObject* sender);
  void FreezeColumns(QObject* sender);
  void HideCompetitor(QObject* sender);
  void mnuHideAllCarsClick(QObject* sender);
  void setTitleColor(QObject* sender);

  // Timing option prompts (main_form_timing_prompts.cpp).
  void mnuOverRideAverageLaptimeClick(QObject* sender);
  void SetLapFactor(QObject* sender);
  void setSortByQRankPlus(QObject* sender);
  void mnuCalculateQRollingLapAverageClick(QObject* sender);
  // The settings dialog (main_form_setup_dialog.cpp): "Configuration", "Track Editor" and "Set Fuel
  // Economy" open it on its first page, the track editor and the pit stops page.
  void ConfigurationDialog(QObject* sender);
  void ShowTrackEditor(QObject* sender);
  void SetFuelEconomy(QObject* sender);
  void setMinimumSectionTime(QObject* sender);

  // Results output (main_form_results_output.cpp).
  void PrintResults(QObject* sender);
  void PrintSetup(QObject* sender);
  void SaveAnnouncements(QObject* sender);
  void RenderColorList(QObject* sender);
  void SaveCSV(QObject* sender);
  void AppendLiveCSV(TCompetitorInfo& car, int32_t lapIndex);
  void mnuAutoSaveCSVClick(QObject* sender);

  // The main window's own section of the settings file: position, docking, menu check states (options,
  // theme, sort modes) and the other control values (main_form_settings.cpp).
  void RestoreMainLayout(const IniFile& ini);
  void StoreMainLayout(IniFile& ini);
  // The top panel's height and the track map panel's width (0: as they are).
  void SetPanelSizes(int topHeight, int mapWidth);

  // Layout templates (main_form_templates.cpp). LoadTemplate applies a template: with the main window
  // as sender the settings file's layout with its fonts, colours and thresholds; with one of the six
  // template items its file; with "Load" (or any other sender) a file the user picks. SaveTemplate
  // with no sender (closing with "Save Settings") saves the program settings and then the layout into
  // the checked template's file, or the settings file when none is checked; with "Save" it asks for
  // the file and saves the layout only.
  void LoadTemplate(QObject* sender);
  void SaveTemplate(QObject* sender);

  // Program commands (main_form_program_commands.cpp): the theme, the best rolling lap map, colour and
  // font choosers the settings dialog calls, clipboard copies of the grids, window commands, the
  // settings archive, About and the Help menu's web links.
  void toggleDarkTheme(QObject* sender);
  void ShowBestRollingLapMap(QObject* sender);
  void SetPersonalBestColor(QObject* sender);
  void SetLappedCarColor(QObject* sender);
  void SetSessionBestColor(QObject* sender);
  void SetBackgroundColor(QObject* sender);
  void setHighlightColor(QObject* sender);
  void setShadeColor(QObject* sender);
  void SetTeamCarColor(QObject* sender);
  void SetFlashColor(QObject* sender);
  void SetAnnouncementHightlightColor(QObject* sender);
  void SetAnnouncementFont(QObject* sender);
  void CopyStringGridToClipboard(QObject* sender);
  void mnuCopytoClipboardCSVClick(QObject* sender);
  void CopyGraphicToClipboard(QObject* sender);
  void AutoSizeResultsColumns1(QObject* sender);
  void mnuClearAnnouncementsClick(QObject* sender);
  void mnuCreateTimeCardtableClick(QObject* sender);
  void mnuMainClick(QObject* sender);
  void mnuMinimizeClick(QObject* sender);
  void mnuExportSettingsClick(QObject* sender);
  void mnuImportSettingsClick(QObject* sender);
  void DisplayAbout(QObject* sender);
  void ResetFonts(QObject* sender);
  // The Help menu's web links: https addresses under the host of [Application] WebSite; hidden
  // without one.
  void OpenWebLink(QObject* sender);
  // Entry lists (main_form_entry_lists.cpp) and the uploads on request (main_form_support_package.cpp);
  // their transfers run on the network worker, and NetworkTaskDone tells when one has finished.
  void SaveEntryList(QObject* sender);
  void GetEntryList(QObject* sender);
  void PackageAndSendFiles(QObject* sender);
  void mnuUploadLogfileClick(QObject* sender);

  // The pop-up windows (main_form_popups.cpp): the PopUps menu, closing them all, the four refreshes
  // the input dispatcher runs after a drain, floating every docked one, and their settings: every
  // pop-up reads its section (and opens when it was visible) or writes it.
  void togglePopUps(QObject* sender);
  void CloseAllPopups(QObject* sender);
  void RefreshLapPopups();
  void RefreshBestLapPopups();
  void RefreshBestSplitPopups();
  void RefreshCrossingPopups(int32_t slot);
  void UndockAll(QObject* sender);
  // Raises every visible clock window: a map kept on top must not cover them.
  void BringCustomWindowsToFront();
  void mnuLapGraphClick(QObject* sender);
  void mnuAddGraphClick(QObject* sender);
  void ReloadWindowSettings(const IniFile& ini);
  // Quick print's report windows and the map windows it prints.
  void ConnectQuickPrint();
  // The extra graph windows of the settings, one per saved slot, each loading its "Graph_" section.
  void RecreateGraphWindows(int32_t count);
  // The extra scoreboard, map and graph windows that a save wrote to the file, counted.
  struct SavedWindowCounts {
    int32_t TimingWindows = 0;
    int32_t Maps = 0;
    int32_t Graphs = 0;
    int32_t Clocks = 0;
  };
  SavedWindowCounts SaveWindowSettings(IniFile& ini);
  // The counts a save writes, the extra maps numbered again (open ones first) on the way.
  SavedWindowCounts CountSavedWindows();
  // An extra scoreboard, clock, map or graph window.
  bool IsExtraWindow(TDockableForm* form) const;
  // The windows that exist once (the maps, graph analysis, pit stop analysis, scoreboard, lap chart and
  // running order reported in the caption with progress), then the extra windows.
  void SaveSingleWindowSettings(IniFile& ini, SettingsSaveProgress* progress);
  void SaveExtraWindowSettings(IniFile& ini, SettingsSaveProgress* progress);
  // The pop-up commands with handlers of their own (main_form_popup_commands.cpp).
  void OpenTimingWindow(QObject* sender);
  // Extra scoreboard n, created when missing, with its number, name and settings section.
  TF7& NumberedTimingWindow(qsizetype n);
  void SaveResultsColumns();
  void AddCustom(QObject* sender);
  void ShowFastestSplitsMap(QObject* sender);
  void ShowBestLapMap(QObject* sender);
  void ShowAnnouncement(const QString& text);
  // Extra scoreboards (index = number; reused, never removed), clock windows (always added) and the
  // comparison maps, created on first use.
  QList<QPointer<TF7>> TimingWindows;
  QList<QPointer<TfrmCustomWindow>> CustomWindows;
  QPointer<TfrmCarTracker> BestLapMap;
  QPointer<TfrmCarTracker> BestSplitsMap;
  QPointer<TfrmCarTracker> BestRollingLapMap;
  // Docking in the main window (main_form_docking.cpp): its page controls as dock sites and the lock.
  bool DockingLocked() const;
  // The class sub-menus of the grids' pop-up menus and the Windows menu (main_form_window_menus.cpp).
  void FillClassesSubMenu(QMenu* popup);
  // Shows the item of every class of the registry under `classes`, adding the missing ones.
  void ShowClassItems(QMenu& classes);
  void ClearClassesSubMenu(QMenu* popup);
  void SelectAllClasses(QAction* sender);
  void SelectMyClass(QAction* sender);
  void updateWindowsList(QObject* sender);
  void SelectWindow(QAction* sender);
  void ResetWindowLocation(QObject* sender);
  QMenu* mnuWindows = nullptr;

  // The Replay menu (main_form_replay.cpp).
  void LoadFile(QObject* sender);
  void replay(QObject* sender);
  void setPlaybackSpeed(QObject* sender);
  void ClosePlaybackFile(QObject* sender);
  void SetReplayStopPoint(QObject* sender);
  void JumpTo(QObject* sender);
  void mnuRemoteControlClick(QObject* sender);
  void mnuDisableDBClick(QObject* sender);
  // The qualifying rolling lap averages, after a drain that completed laps.
  void RefreshRollingLapAverages();

  // Operator commands (main_form_operator_commands.cpp).
  void SetSessionCode(QObject* sender);
  void SetTODoffset();
  void mnuInsertMessageClick(QObject* sender);
  void SetFlagGREEN(QObject* sender);
  void mnuFlagYELLOWClick(QObject* sender);
  void mnuResetClick(QObject* sender);

  // The session's life (main_form_session.cpp): closing a session, clearing the data for a new one,
  // the File > New commands and the session snapshot files.
  void CloseSession(bool stampRunName);
  void ClearData(QObject* sender);
  // Empties the session shown, from the model and from what the windows keep of it (the extra graphs'
  // cars, the trap speed and best lap tables, the time cards' laps, the main grids, the spreadsheet
  // export's baselines and the line audit), so that another session takes its place whole. The track
  // definition stays.
  void ClearSessionShown();
  void NewDatabase(QObject* sender);
  void mnuNewLogfileClick(QObject* sender);
  void mnuNewTrackClick(QObject* sender);
  void mnuNewWeatherClick(QObject* sender);
  // False when no snapshot could be taken. The file is written off the main thread (SnapshotWriter),
  // and its announcement comes once it is.
  bool SaveSessionStream(QObject* sender);
  SnapshotFileWriter& SnapshotWriter() { return snapshot_writer_; }
  void LoadSessionStream(QObject* sender);
  // Reads a snapshot file (or, for another file, the open session database) into the live model.
  bool LoadSessionFile(const QString& fileName);
  // Loads a snapshot file as LoadSessionFile does, its reading on a thread of its own while the window
  // goes on (RestoreRunning is true meanwhile); `done` says at the end whether it was loaded.
  void LoadSessionFileInBackground(const QString& fileName, std::function<void(bool loaded)> done);
  // A step on the reading thread of the next background load before it reads; tests put one there that
  // waits, to watch the window go on.
  std::function<void()> BeforeSnapshotRead;
  void mnuCopyDatabaseClick(QObject* sender);
  // The session database between sessions: the program's name with ".abs".
  QString DefaultDatabaseName() const;
  // The name the log of the last closed session has kept.
  QString SessionLogName;

  // The small commands that run one model routine (main_form_tool_commands.cpp): "Validate
  // Timelines" switches the decoder's timeline monitoring and validates the lines now, "Unstick Cars"
  // starts every car's last crossing and every line's count again, "Populate Lap Data" stamps the
  // laps' flags and gaps to the leader again, a part at each turn of the event loop (the window and the
  // feed go on meanwhile). "Fix Map" fits every map's section labels to its image
  // again (also the status timer's step after a new track definition) and "Test" puts the clocks
  // linked to the map back over it (main_form_track_map.cpp).
  void mnuValidateTimelinesClick(QObject* sender);
  void mnuUnstickCarsClick(QObject* sender);
  void PopulateLapData(QObject* sender);
  bool PopulatingLapData() const { return lap_data_ != nullptr; }
  void FixMap(QObject* sender);
  void est1Click(QObject* sender);

  // The report import (main_form_import.cpp): the importer shown modally with the display and
  // processing timers stopped, so that no feed is decoded while it rebuilds the session.
  void Import(QObject* sender);

  // A stop signal (SIGTERM, Ctrl+C): the program closes as by its user, every question answered by its
  // default (main_form_close.cpp).
  void CloseOnSignal(const QString& signalName);

  // Opens a web address in the user's browser (the Help links); tests replace it.
  std::function<bool(const QUrl&)> OpenUrl;

  // The start-up flag: false when the program must end at once.
  bool StartupOK = false;
  QString Version;
  int32_t QRankLap = -1;
  int32_t NrColumn = -1;
  double ReplaySpeed = 1;
  TColor AnnouncementColor = 0xFFFF00;
  TDateTime AnnouncementTime = 0;
  TColor FlashColor = 0x0000FF;
  // The race length seen at the previous status refresh.
  int32_t LastTotalLaps = 0;
  // The "LTR" column's threshold: a fraction of the rolling average lap below 1, else time units.
  double LTRThreshold = 0.1;
  // The save dialog the commands share: each sets only what it names, the rest stays as the command
  // before it left it.
  FileDialogOptions SaveDialog;
  // The last failure of the live CSV, announced once.
  QString LiveCsvError;
  // The grid and cell of the last mouse-down in a main grid; -1 outside the cells.
  StringGrid* PopUpSource = nullptr;
  int32_t PopUpCol = -1;
  int32_t PopUpRow = -1;
  // The settings as last read or saved, for the keys that no control or global holds.
  ProgramSettings Settings;
  // The replay of a stored feed log, with its stop points (main_form_replay.cpp).
  ReplayPlayer Replay;
  // The relay server and the session transfer client (main_form_relay.cpp).
  TRelayServer* RelayServer = nullptr;
  TSessionTransferClient* ClientSocket = nullptr;
  // "Relay Server": listens while checked (also called with no sender once the feed socket is set up).
  void toggleRelayServer(QObject* sender);
  // "Get Session": asks for the server and requests the session; during a transfer offers to abort it.
  void mnuGetSessionClick(QObject* sender);
  // "Restore Session" and "Recalculate Passes" (main_form_restore.cpp).
  void mnuRestoreSessionClick(QObject* sender);
  // Where a restore reads the session from.
  enum class RestoreFrom {
    kFileAsSessionDatabase,  // the file, which becomes the session database (File > Restore Session)
    kSessionDatabase,        // the open session database, `fileName` (the settings dialog's "Select Session")
    kReadOnlyFile,           // the file on a read-only connection of its own; the session database stays
                             // open and unchanged (the settings dialog's "Restore Session")
  };
  // What a restore reads and where its progress and its end go.
  struct RestoreRequest {
    QString FileName;             // the session database file (kSessionDatabase: the open one's name)
    TDateTime StartDateTime = 0;  // the session of that start, else the last one of the file
    RestoreFrom From = RestoreFrom::kFileAsSessionDatabase;
    bool ClearCompetitorsFirst = false;  // the live cars go before the session's come
    // Where the progress texts go; empty: the loading banner and the caption.
    std::function<void(const QString& text)> ShowProgress{};
    // Once the restore has ended: true when the session was restored (also when stopped part-way).
    std::function<void(bool restored)> Done{};
  };
  // Starts reading a session database file back into the live model, the window going on meanwhile
  // (session_restore_task.h): false, reported at once, when the file is no session database or a
  // restore runs already. A restore that fails leaves the model as it was and is reported.
  bool RestoreSession(const RestoreRequest& request);
  bool RestoreRunning() const { return restore_ != nullptr || load_ != nullptr; }
  // Stops the running restore at its next row; what was restored is made consistent and stays.
  void AbortRunningRestore();
  // Stops the running restore and ends it now (the program closes).
  void EndRunningRestore();
  // At start: when the last session (`last`, as recorded) was not finished and its file or snapshot is
  // there, asks whether to restore it (Yes by default); otherwise, or on No, the announcements say how
  // to show it again.
  void OfferLastSession(const LastSession& last);
  // The live session as the last-session record names it.
  QString LastSessionName() const;
  void RecalculatePasses(QObject* sender);

  // Components.
  // The client area: pgMaster, and at its right edge a window docked into the main window itself
  // beside splRunningOrder (which moves to pnlTop with a window docked beside the results).
  QWidget* pnlClient = nullptr;
  EdgeSplitter* splRunningOrder = nullptr;
  QTabWidget* pgMaster = nullptr;
  QWidget* tabDefault = nullptr;
  QTabWidget* pgMain = nullptr;
  QListWidget* lstAnnouncements = nullptr;
  QMenu* ppmAnnouncements = nullptr;
  TBrelvinTimer* tmrProcessInput = nullptr;
  // The top of the main page: the track map panel beside the results panel, above pgMain.
  QSplitter* splLiveSplits = nullptr;
  QWidget* pnlTop = nullptr;
  QSplitter* splSessionResults = nullptr;
  QWidget* pnlTrackMap = nullptr;
  // The linear map's dock site at the map panel's right edge, hidden while empty, and the splitter
  // that sizes it beside the map.
  QSplitter* splLinearMap = nullptr;
  QTabWidget* pnlRightSide = nullptr;
  QLabel* imgTrackmap = nullptr;
  QLabel* txtCarsInPit = nullptr;
  QLabel* txtAnnouncements = nullptr;
  QWidget* pnlSessionResults = nullptr;
  SessionResultsGrid* sgdSessionResults = nullptr;
  SessionStatusGrid* sgdSessionStatus = nullptr;
  FlagBannerImage* imgPitStatus = nullptr;
  // The in-place editor of a results column's field code; hidden except while editing.
  QComboBox* cbxFieldList = nullptr;
  QMenu* ppmSessionResults = nullptr;
  QMenu* mnuClasses = nullptr;
  // The display timers: tmrDisplay (500 ms, always running) and tmrStatus (1 s, from activation).
  DisplayRefreshCycle* DisplayCycle = nullptr;
  QTimer* tmrDisplay = nullptr;
  QTimer* tmrStatus = nullptr;
  // The "Live Sections" tab of pgMain.
  QWidget* tabPQ = nullptr;
  QWidget* pnlSplits = nullptr;
  FastestSplitsGrid* sgdFastestSplits = nullptr;
  LiveSectionsGrid* sgdLiveSections = nullptr;
  QMenu* ppmLiveSections = nullptr;
  QMenu* ppmFastestSplits = nullptr;
  // The car that "Delta vs Car BestSplits" and "Delta vs Car Best Lap" compare with.
  QString CompareCarNumber;

  // The menu items, found by their names ("mnuConnecttoTimingScoring", ...).
  QAction* Item(const QString& name) const;
  QAction* mnuConnecttoTimingScoring = nullptr;
  QAction* mnuDarkTheme = nullptr;
  QAction* mnuLoadSettings = nullptr;
  QAction* mnuSaveSettings = nullptr;

  // The feed road (main_form_feed.cpp): the input dispatcher and the feed connection with its thread.
  TInputDispatcher* Dispatcher() const { return dispatcher_.get(); }
  TFeedConnection* FeedConnection() const { return feed_connection_.get(); }

  // The single-instance lock, held for the whole run once taken.
  const SingleInstanceGuard* InstanceGuard() const;
  // Why start-up was refused, when it was.
  QString StartupError() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The window grows no higher than the screen's free area.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // main_form_menus.cpp
  void BuildMenus();
  void BuildOperatorCommands(QMenu* file, QMenu* options);
  // Exit ends the File menu, after the items every other part of the window adds to it.
  void FinishFileMenu();
  // An item of a menu or of the menu bar.
  QAction* AddItem(QWidget* menu, const QString& name, const QString& caption, bool checkable = false);
  void SetItem(const QString& name, bool visible, bool enabled, std::optional<bool> checked = std::nullopt);
  void HideUnfinishedItems();
  // The menu bar's menu of that title (made when missing).
  QMenu* BarMenu(const QString& title);
  // The Clean Registry command.
  void CleanRegistry();
  // main_form_layout.cpp
  void BuildLayout();
  // Panels whose size the settings do not keep start with room for the map and both grids: the map
  // three tenths of the window's width, the top panel less than half its height.
  void ApplyDefaultPanelSizes(const IniFile& ini);
  void BuildResultsMenu();
  // main_form_status.cpp
  // The status grid and the flag banner, in one panel above the results grid.
  QWidget* BuildStatusPanel(QWidget* parent);
  void ClearAnnouncementHighlight();
  // main_form_grid_commands.cpp
  void BuildGridCommandItems();
  void ApplyTeamCarList(bool clearMissing);
  void SetManualStatus(TCompetitorInfo& car, const QString& caption, const QString& shown);
  void MoveResultsHeader(int to, int from);
  void ChangeClassColor(const QString& className);
  void ChangeCarColor(int row);
  // main_form_timing_prompts.cpp
  void BuildTimingPromptItems(QMenu* options);
  // main_form_tool_commands.cpp
  void BuildToolCommands();
  // main_form_results_output.cpp
  void BuildResultsOutputItems(QMenu* file, QMenu* options, QMenu* help);
  // main_form_display.cpp
  void InstallDisplaySteps();
  MainCaptionInputs CaptionInputs() const;
  void UpdateReplayMenuCaption();
  void ShowSessionTransferProgress();
  // main_form_replay.cpp
  void BuildReplayMenu(QMenu* replay);
  void InstallReplay();
  // The five replay items follow whether a log is open, "Play" whether it plays; the live input is
  // paused (a flag the input thread checks between lines) while a log is open.
  void UpdateReplayItems();
  void PauseLiveInput(bool paused);
  // Takes the log out of a zipped replay into a fresh folder; empty when there is none.
  QString OpenReplayArchive(const QString& archive);
  // The map's refresh timer rests during a fast run and gets its interval back after it.
  void RestMapDuringRun();
  void RestoreMapAfterRun();
  std::unique_ptr<QTemporaryDir> replay_folder_;
  uint32_t saved_map_interval_ = 0;
  bool map_timer_rested_ = false;
  // main_form_popups.cpp
  void BuildPopUpMenus();
  // main_form_templates.cpp
  void BuildLayoutMenu(QMenu* layout);
  // The file a template command reads: empty when the user cancelled the dialog.
  QString TemplateToLoad(QObject* sender);
  // The results and live sections fonts, colours and thresholds (the settings file's own layout only).
  void ApplyTemplateLooks(const IniFile& ini);
  void ReadTemplateColumns(const IniFile& ini);
  // The pop-ups that exist once, opened or closed as the template says.
  void OpenTemplatePopUps(const IniFile& ini);
  void OpenTemplatePopUp(const IniFile& ini, TDockableForm* window, bool undockFirst,
                         const std::function<void()>& toggle, bool loadAlways);
  // The extra scoreboards, clocks, maps and graphs the template lists, and the single windows among them.
  void OpenTemplateWindows(const IniFile& ini);
  void OpenTemplateMaps(const IniFile& ini);
  void WriteTemplateKeys(IniFile& ini, bool withFonts);
  // main_form_program_commands.cpp
  void BuildSettingsCommands(QMenu* layout);
  void BuildProgramCommands();
  void ShowWebLinks(const IniFile& settings);
  // main_form_entry_lists.cpp, main_form_support_package.cpp
  void BuildEntryListCommands(QMenu* file, QMenu* save);
  void LoadEntryLists();
  void BuildUploadCommands(QMenu* help);
  void SupportPackageSent(const QString& archive, const QString& error, const UploadConfiguration& config,
                          UploadResult first, UploadResult second);
  // main_form_options.cpp
  void InstallOptionItems();
  // "Delta vs Car BestSplits" and "Delta vs Car Best Lap" ask which car to compare with.
  void AskCompareCar(QAction* item);
  // The track map panel right of the results (or left, as built).
  void FlipTrackMap(bool right);
  // The results field codes of the column editor, sorted while "Sort Column Titles" is checked.
  void FillFieldList();
  // main_form_docking.cpp
  void InstallDocking();
  // The window framework forgets this window's places and lock.
  void ReleaseDocking();
  void ApplyDockingLock();
  void pgMasterDockDrop(TDockableForm& window);
  void pnlRightSideDockDrop(TDockableForm& window);
  void pgMasterUnDock(TDockableForm& window);
  // The splitter beside the running order docked at a right edge was let go: the window takes the
  // room right of it.
  void splRunningOrderMoved();
  // main_form_window_menus.cpp
  void InstallClassMenus();
  // Writes the results grid's class items to "ClassMenus.ini" (when there is a class choice to keep)
  // and checks them all when none is checked; false when the file could not be written.
  bool SaveClassMenuStates();
  // main_form_session.cpp
  void BuildSessionMenus(QMenu* file);
  void BuildSetupMenus(QMenu* file);
  void FinishSessionLog();
  void UploadSessionLog(const QString& sessionLog, bool withLiveCsv);
  bool FeedConnected() const;
  bool ReplayOn() const;
  // main_form_live_sections.cpp
  // The live sections share of a new track definition: the section columns follow the track.
  void UpdateLiveSectionsForTrack();
  void BuildLiveSectionsTab();
  void BuildLiveSectionsMenus();
  void BuildFastestSplitsMenu();
  GridColumnSet LiveSectionsColumnSet() const;
  void ApplyLiveSectionsColumns(const GridColumnSet& columns);
  TextWidth LiveSectionsTextWidth() const;
  // The column of the last mouse press in the live sections grid (-1 none).
  int live_sections_pointed_col_ = -1;
  // main_form_startup.cpp
  void LoadTrackMapAtStart();
  // [QRank] Lap, and the "Sort by QRank+" item that the restored layout checked set by it.
  void RestoreQRankLap(const IniFile& ini);
  // The registry's map folder, defaulting to the program's folder + "Maps/".
  QString RegistryMapFolder() const;
  void RunUpdateCheck();
  void LoadAutomaticTemplate();
  void ShowStartupBanner();
  // Problems are announced and logged to the program log, and the model's questions reach the user
  // (main_form_startup.cpp).
  void InstallProblemReports();
  // main_form_restore.cpp: the end of a restore, reported and applied to the windows.
  struct RunningRestore;
  struct RunningRestoreDeleter {
    void operator()(RunningRestore* restore) const;
  };
  void FinishRestore(const RestoreResult& result);
  // A restored session to the windows: its file, its track, the view, the caption and the announcement.
  void ShowRestoredSession(const RestoreRequest& request, qint64 milliseconds, bool aborted);
  std::unique_ptr<RunningRestore, RunningRestoreDeleter> restore_;
  // The start and end of a Load Session, announced (main_form_session.cpp).
  void BeginLoadSession(const QString& fileName);
  bool EndLoadSession(const QString& fileName, const QString& loaded, bool ok, const QString& error,
                      const QElapsedTimer& clock);
  // A background load of a snapshot file while it is read.
  struct RunningLoad;
  struct RunningLoadDeleter {
    void operator()(RunningLoad* load) const;
  };
  std::unique_ptr<RunningLoad, RunningLoadDeleter> load_;
  // main_form_close.cpp
  // False when the program stays open (the user said No, or closed only a docked tab).
  bool FormCloseQuery();
  void CloseDockedTab(QWidget* page);
  void FormClose();

 signals:
  // The window has closed: the program ends.
  void closed();
  // A transfer on the network worker has finished and its outcome is announced.
  void NetworkTaskDone();

 private:
  StartupEnvironment environment_;
  std::unique_ptr<SingleInstanceGuard> guard_;
  // main_form_feed.cpp
  void InstallDispatcherHooks();
  // main_form_relay.cpp: creates the relay server and the transfer client with their hooks.
  void CreateRelayComponents();
  RelayServerSettings CurrentRelaySettings() const;
  // main_form_track_map.cpp: what the maps ask of the main window, the dispatcher's map reactions,
  // and the extra maps kept with the window settings (their number is [Application] Maps).
  void InstallTrackMapHooks(InputDispatcherHooks& hooks);
  // A new track definition whose control lines are none of its timing lines: the lines go back to
  // their defaults with a warning, the map's track definition is written and the sections rebuilt.
  void CheckTrackControlLines();
  void RestoreMapWindows();
  std::unique_ptr<TInputDispatcher> dispatcher_;
  std::unique_ptr<TFeedConnection> feed_connection_;
  // Sends closed sessions' logs off the main thread; created at the first upload.
  std::unique_ptr<SessionLogUploader> uploader_;
  SnapshotFileWriter snapshot_writer_;
  // Entry list downloads and the support package; created at the first use.
  std::unique_ptr<WorkerThread> network_worker_;
  // "Populate Lap Data" under way, and its next part.
  std::unique_ptr<LapDataPreparation> lap_data_;
  void PrepareLapDataPart();
  // The data were cleared for a new session whose track definition has not been applied yet.
  bool cleared_since_definition_ = false;
  // The session files opened in this run of the program, with the run of a session each holds.
  SessionRunFiles session_runs_;
  QString startup_error_;
  QHash<QString, QAction*> items_;
  bool shown_ = false;
  bool starting_ = false;
  bool closed_ = false;
  // Closing on a stop signal: no question is asked.
  bool closing_unattended_ = false;
};

}  // namespace tarvik
