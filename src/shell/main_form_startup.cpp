// The main window's start: its creation (data folder, single-instance lock, install record, theme),
// the one-time show sequence and the form initialisation.
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "common/colours.h"
#include "common/install_location.h"
#include "common/program_log.h"
#include "common/single_instance.h"
#include "common/widgets/alert_form.h"
#include "grids/live_sections_grid.h"
#include "model/car_palette.h"
#include "model/lap_data_preparation.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/session_reset.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "shell/command_line.h"
#include "shell/drivers_ini.h"
#include "shell/heat_map.h"
#include "shell/layout_template.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"
#include "shell/program_forms.h"
#include "shell/quenby_updater.h"
#include "shell/session_log_upload.h"
#include "shell/settings_checks.h"
#include "shell/update_check.h"
#include "shell/visual_style.h"
#include "shell/web_transfer.h"

namespace tarvik {

TfrmMain::TfrmMain(const StartupEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), environment_(environment) {
  setObjectName("frmMain");
  setWindowTitle(kApplicationTitle);
  resize(1280, 800);
  tmrProcessInput = new TBrelvinTimer(this);
  tmrProcessInput->setObjectName("tmrProcessInput");
  tmrProcessInput->SetInterval(250);
  tmrProcessInput->SetThreadPriority(QThread::HighPriority);
  tmrProcessInput->SetOnTimer([this](QObject*) { ProcessInputTimer(kTickDrainBudget); });
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  BuildMenus();
  BuildLayout();
  InstallDocking();
  InstallClassMenus();
  InstallDisplaySteps();
  InstallOptionItems();
  BuildProgramCommands();
  CreateRelayComponents();
  FinishFileMenu();
  registerVersion(parent);
}

TfrmMain::~TfrmMain() {
  ReleaseDocking();
  // Only the copy that runs owns the drivers file, the program log and the problem reports.
  if (!guard_ || !guard_->Held()) return;
  if (!SaveDriversIni()) qWarning().noquote() << "Drivers file not written:" << DriversIni.ErrorString();
  ResetDriversIni();
  CloseProgramLog();
  TheProgramLogHooks = {};
  TheModelHooks = {};
}

void TfrmMain::InstallProblemReports() {
  TheProgramLogHooks.Announce = [this](const QString& text) { AddAnnouncement(lstAnnouncements, text); };
  // The session files' problems (a file that cannot be created or opened) are shown, announced and
  // logged.
  TheModelHooks.ShowMessage = [](const QString& text) {
    ReportProblem(QStringLiteral("Session database"), text);
    ShowMessage(text);
  };
  // The model's progress captions (a loaded session's write into its session file).
  TheModelHooks.SetMainCaption = [this](const QString& caption) { setWindowTitle(caption); };
  // A car ticked from any window: the same windows follow as after a tick in the results grid.
  TheModelHooks.CarTickChanged = [this](int32_t slot) { FollowCarTick(slot); };
  // The model's questions (a loaded session's "Save Line Crossing Log?").
  TheModelHooks.Confirm = [](const QString& question) {
    return AppDialogs().Ask(MessageKind::Confirmation, kApplicationTitle, question, YesButton | NoAnswerButton,
                            NoAnswerButton) == YesButton;
  };
}

const SingleInstanceGuard* TfrmMain::InstanceGuard() const { return guard_.get(); }

QString TfrmMain::StartupError() const { return startup_error_; }

void TfrmMain::registerVersion(QObject*) {
  // The data folder comes first here: the single-instance lock lives in it.
  const DataFolderChoice choice =
      SelectDataFolder(environment_.programPath, environment_.dataFolderOverride, environment_.perUserFolder);
  if (!choice.error.isEmpty()) {
    startup_error_ = choice.error;
    ShowError(choice.error);
    return;
  }
  DataFolder = choice.dataFolder;
  AppFileName = choice.appFileName;
  // The model's side files and car-number pictures follow the data folder and the program's folder.
  SideFileDataFolder = DataFolder;
  CarNumbersFolder = QFileInfo(environment_.programPath).absolutePath() + "/CarNumbers/";
  if (!choice.message.isEmpty()) ShowMessage(choice.message);

  guard_ = std::make_unique<SingleInstanceGuard>(DataFolder);
  if (!CheckSingleInstance(*guard_)) {
    startup_error_ = OtherCopyRunningMessage(kApplicationTitle);
    ShowError(startup_error_);
    return;
  }
  InstallProblemReports();

  Registry registry(environment_.registryFile);
  InstallContext install{environment_.programPath, ProgramVersion(), kApplicationTitle, &registry, {}};
  if (environment_.startProgramCopies) {
    install.startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
  }
  StartupOK = CheckInstallLocation(install);

  LogPath = DataFolder + kLogFolderName;
  DatabasePath = DataFolder + kDatabaseFolderName;
  OpenProgramLog(LogPath);
  LogEvent(QStringLiteral("Program"),
           QString(kApplicationTitle) + " " + ProgramVersion() + " started in " + DataFolder);
  OpenDriversIni(DataFolder + "Drivers.txt");

  // A settings file that is no settings text is set aside before anything reads or rewrites it.
  if (const QString damage = SetAsideDamagedSettings(SettingsFile()); !damage.isEmpty())
    ReportProblem(QStringLiteral("Settings"), damage);
  IniFile ini(SettingsFile());
  ini.WriteString("Application", "Version", ProgramVersion());
  if (!ini.UpdateFile()) qWarning().noquote() << "Settings file not written:" << ini.ErrorString();
  RestoreMainLayout(ini);
  RestoreQRankLap(ini);

  // The start's own shade; the car palette is made (and lightened for the dark theme) by InitForm.
  ApplyTheme(0x696969);
  ResetSessionInfo();
  setWindowTitle("ThreadID:" + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId())));
}

void TfrmMain::RestoreQRankLap(const IniFile& ini) {
  QRankLap = ini.ReadInteger("QRank", "Lap", -1);
  // A "Sort by QRank+" the layout checked sorts only with a lap to sort by, which its caption names.
  if (Item("mnuSortByQRankPlus")->isChecked()) setSortByQRankPlus(nullptr);
}

void TfrmMain::ApplyTheme(TColor darkShade) {
  const bool dark = mnuDarkTheme->isChecked();
  if (!SetVisualStyle(dark ? kDarkStyle : kLightStyle)) ShowError("Style not found.");
  Settings.ApplicationColor = dark ? kBlack : kWhite;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(Settings.ApplicationColor));
  setPalette(palette);
  ShadedColor = dark ? darkShade : 0xC0C0C0;
  TitleColor = dark ? 0x000000 : 0x808080;
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow(this);
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && shown_) FormActivate(this);
}

void TfrmMain::FormActivate(QObject*) {
  if (!tmrStatus->isActive()) tmrStatus->start();
  if (mnuConnecttoTimingScoring->isChecked() && FeedSocketClosed()) ConnectToTimingScoring(nullptr);
}

void TfrmMain::FormShow(QObject* sender) {
  InitForm(sender);
  LoadSettings(sender);
  pgMaster->setCurrentIndex(0);
  toggleMenuItem(nullptr);
  // Settings imported later are applied as the start applies them; the start's own steps (the banner,
  // the processing timer, the map, the update check, the last session's offer, the connection) run
  // once, so the live session and its feed go on as they were.
  if (sender != this) {
    LoadAutomaticTemplate();
    return;
  }
  starting_ = true;  // closing asks nothing until the start is done
  ShowStartupBanner();
  tmrProcessInput->SetInterval(125);
  tmrProcessInput->SetEnabled(true);
  starting_ = false;
  LoadTrackMapAtStart();
  RunUpdateCheck();
  LoadAutomaticTemplate();
  // The window is put on the screen before the last session is offered and read back, and before the
  // feed connects, which waits for that answer. The record is read now, as the program found it.
  QTimer::singleShot(0, this, [this, last = ReadLastSession(DataFolder)] {
    OfferLastSession(last);
    if (mnuConnecttoTimingScoring->isChecked() && FeedSocketClosed()) ConnectToTimingScoring(nullptr);
  });
}

void TfrmMain::ShowStartupBanner() {
  TfrmAlert* alert = Forms.frmAlert;
  if (!alert) return;
  alert->AlertText = QString(kApplicationTitle) + " " + Version;
  alert->Timer->setInterval(10000);
  QFont font = alert->txtAlert->font();
  font.setPointSize(12);
  alert->txtAlert->setFont(font);
  alert->show();
  alert->ArmTimer();
}

void TfrmMain::LoadTrackMapAtStart() {
  if (TrackMapLoaded()) return;
  if (!TrackMapFileName.isEmpty() && QFileInfo::exists(TrackMapFileName)) {
    LoadMapFile(TrackMapFileName);
    return;
  }
  const IniFile settings(SettingsFile());
  if (MapPath.isEmpty()) MapPath = TemplateMapPath(settings, RegistryMapFolder());
  const QString mapFile = MapPath + settings.ReadString("TrackMap", "filename", "map.csv");
  if (QFileInfo::exists(mapFile)) {
    if (LoadMapFile(mapFile)) return;
    if (LoadMapFile(mapFile)) {
      AddAnnouncement(lstAnnouncements, "Loaded Trackmap on 2nd attempt.");
    } else {
      ShowError("Error loading trackmap. Please try to reload the trackmap.");
    }
    return;
  }
  // No map to load: ask for one; no answer (or an unattended start) goes on without a map.
  const QString chosen = AppDialogs().OpenFileName(
      {"Open Track Map", "Track Map|*.csv;*.zip|All Files|*.*", MapPath, {}, ".csv"});
  if (!chosen.isEmpty() && !LoadMapFile(chosen)) {
    ShowError("Error loading trackmap. Please try to reload the trackmap.");
  }
}

QString TfrmMain::RegistryMapFolder() const {
  const QString fallback = QFileInfo(environment_.programPath).absolutePath() + "/Maps/";
  return Registry(environment_.registryFile)
      .ReadString(InstallRegistryKey(kApplicationTitle) + "\\Application", "MapPath", fallback);
}

void TfrmMain::RunUpdateCheck() {
  if (!Forms.QuenbyUpdater) return;
  const QString server = IniFile(SettingsFile()).ReadString("Application", "UpdateServer", {});
  StartUpdateCheck(server, Version, Forms.QuenbyUpdater->Query, std::chrono::seconds(30), this,
                   [this](const UpdateOffer& offer) {
                     const QString text = NewVersionText(offer, Version);
                     if (Forms.frmAlert && Forms.frmAlert->isVisible()) {
                       Forms.frmAlert->AlertText += "\r\n" + text;
                       Forms.frmAlert->txtAlert->setText(Forms.frmAlert->AlertText);
                     }
                     AddAnnouncement(lstAnnouncements, text);
                     setWindowTitle(windowTitle() + " ***" + text.chopped(1) + "***");
                   });
}

void TfrmMain::LoadAutomaticTemplate() {
  for (const char* name : {"mnuRaceOval", "mnuPracticeOval", "mnuQualifyingOval", "mnuRaceRoad",
                           "mnuPracticeRoad", "mnuQualifyingRoad"}) {
    if (Item(name)->isChecked()) {
      LoadTemplate(Item(name));
      return;
    }
  }
}

void TfrmMain::InitForm(QObject* sender) {
  if (LiveSessionInfo.TimeFactor == 0) LiveSessionInfo.TimeFactor = 1;
  SetItem("mnuOpenAllPopups", false, true);
  SetItem("mnuDisplayRenderTimes", false, true, false);
  SetItem("mnuUseThread", false, false, false);
  Version = ProgramVersion();
  SetItem("mnuMenkelBridge", false, false);
  Item("mnuMenkelBridge")->setShortcut({});
  SetItem("mnuSortByQRankPlus", false, true, false);
  SetItem("mnuResetFlagTimesonFirstFlag", false, false, false);
  QRankLap = -1;
  CreateFeedDecoder(sender != mnuLoadSettings);
  HideUnfinishedItems();
  setWindowTitle(QString(kApplicationTitle) + " - Tarvik " + Version);

  const IniFile ini(SettingsFile());
  RestoreMainLayout(ini);
  RestoreQRankLap(ini);
  ShowWebLinks(ini);
  EnableTrackMap();

  bool templateChecked = false;
  for (const char* name : {"mnuPracticeOval", "mnuPracticeRoad", "mnuRaceRoad", "mnuRaceOval",
                           "mnuQualifyingRoad", "mnuQualifyingOval"}) {
    templateChecked = templateChecked || Item(name)->isChecked();
  }
  if (!templateChecked) LoadTemplate(this);
  MakeCarPalette(99, 0, 0, 1.0f);
  SetItem("mnuLoadTemplate", true, true, false);
  SetItem("mnuDisableDocking", true, true, true);

  // The default columns and widths first: the settings' own columns, when there are any, replace them.
  SetDefaultResultsColumns(qApp);
  SessionResultsColumnSizes(nullptr);
  ProgramSettings settings = ReadProgramSettings(ini, CurrentSettings(), LiveSessionInfo.TimeFactor);
  for (const QString& change : FitLayoutToScreen(settings, ini, screen()->availableSize()))
    ReportProblem(QStringLiteral("Settings"), change);
  ApplySettings(settings);
  ApplyDefaultPanelSizes(ini);
  // The program log lives in the log folder that the settings name.
  OpenProgramLog(LogPath);
  // A restored "AutoSave CSV" check mark writes the live CSV from the first lap on, as a click would.
  mnuAutoSaveCSVClick(Item("mnuAutoSaveCSV"));
  for (const char* name : {"mnuExcludeOtherClasses", "mnuLiveSectionsExcludeOtherClasses"}) {
    SetItem(name, false, true, false);
  }
  SetItem("mnuLiveSectionClasses", false, true);
  LiveSectionDigits = 4;
  ReportDigits = 4;
  PitStopDigits = 4;
  BuildLiveSectionsColumns(qApp);
  sgdLiveSections->SetDefaultDrawing(false);
  // Every column as wide as its values until the settings or a template give their own widths.
  LiveSectionsColumnSizes(Item("mnuResetLiveSectionColumns"));
  TemplateColumns();

  HoldTime = 50000;
  SetItem("mnuCordaneWebSocket", false, false);
  HeatMap = BuildHeatMap();
  // The session and the feed start once, with the window; settings loaded or imported later change
  // settings only, and the live session, its file and its feed go on as they were.
  if (sender == this) StartSessionAndFeed();
  toggleMenuItem(nullptr);

  MakeCarPalette(99, 0, 0, 1.0f);
  if (mnuDarkTheme->isChecked()) {
    for (TColor& color : CarPalette) color = LightenColor(color, 50);
  }
}

void TfrmMain::StartSessionAndFeed() {
  SetItem("mnuDisableDB", true, Replay.IsOpen(), false);
  OpenStartupDatabase();
  TrackData.InLap = "L4";
  TrackData.OutLap = "L3";
  LiveSessionInfo.TODText = "0:00:00";
  CreateInputThread();
  mnuConnecttoTimingScoring->setChecked(
      tarvik::ConnectAtStart(environment_.programPath, CommandLineParams()));
  Replay.Stops.Clear();
}

}  // namespace tarvik
