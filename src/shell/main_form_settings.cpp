// The main window's program settings: what it holds as a settings record, applying one after
// reading, saving to the settings file and loading another settings file on command.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "common/install_location.h"
#include "common/print_margins.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_printing.h"
#include "exchange/excel_interface_form.h"
#include "feed/kastrow.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "model/car_side_files.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/settings_save_progress.h"
#include "shell/widget_font.h"

namespace tarvik {

namespace {

// The results grid keeps at least the header row's worth of these columns.
constexpr int kMinimumResultsColumns = 5;

// Gives the pane of a two-pane splitter `extent` pixels, at least `minimum`. A setting equal to the
// current extent (the default of a missing key) changes nothing.
void SetPane(QSplitter& splitter, QWidget* pane, int extent, int minimum) {
  // Only a splitter with exactly two panes, one of them the given pane, is touched. indexOf gives
  // -1 for a widget that is not in it, and a zero or negative extent counts as no setting.
  QList<int> sizes = splitter.sizes();
  const int index = splitter.indexOf(pane);
  if (extent <= 0 || sizes.size() != 2 || index < 0 || sizes[index] == extent) return;
  // The total grows when the wanted extent exceeds both panes together. Panes of 300 and 500 with
  // an extent of 900 for the first become 900 and 0. An extent of 100 with a minimum of 150
  // becomes 150, and the other pane gets the remaining 650.
  const int total = std::max(sizes[0] + sizes[1], extent);
  sizes[index] = std::max(extent, minimum);
  sizes[1 - index] = std::max(total - sizes[index], 0);
  splitter.setSizes(sizes);
}

}  // namespace

// Worked out anew from AppFileName on each call, so LoadSettings can direct InitForm to another
// file by changing AppFileName first.
QString TfrmMain::SettingsFile() const { return ChooseSettingsFile(AppFileName, environment_.programPath); }

// Starts from the record last applied, so fields with no widget or variable of their own keep
// their values, and then overwrites the rest with the live state. InitForm also passes the result
// to ReadProgramSettings as the starting values, so a field left stale here can come back as a
// setting.
ProgramSettings TfrmMain::CurrentSettings() const {
  ProgramSettings s = Settings;
  s.Version = Version;
  // 2 is maximized, 1 minimized and 0 any other state.
  s.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  s.ResultsFont = WidgetFont(*pnlSessionResults, QPalette::WindowText);
  s.TopHeight = pnlTop->height();
  s.ResultsWidth = pnlSessionResults->width();
  s.MapWidth = pnlTrackMap->width();
  s.AnnouncementsFont = WidgetFont(*lstAnnouncements, QPalette::Text);
  s.AnnouncementsHeight = lstAnnouncements->height();
  // Qt reports -1 when there is no current page; it is stored as page 0.
  s.MainPageTabIndex = pgMain->currentIndex() < 0 ? 0 : pgMain->currentIndex();
  s.RowsToShade = RowsToShade;
  s.TeamCars = TeamCars;
  s.GrowFont = GrowFont;
  s.BoldFont = BoldFont;
  s.FastLapMargin = FastLapMargin;
  s.QRankLap = QRankLap;
  s.SessionBestColor = SessionBestColor;
  s.PersonalBestColor = PersonalBestColor;
  s.TeamCarColor = TeamCarColor;
  s.HighlightColor = HighlightColor;
  s.AnnouncementColor = AnnouncementColor;
  s.TitleColor = TitleColor;
  s.FlashColor = FlashColor;
  s.LappedCarColor = LappedCarColor;
  s.ShadedColor = ShadedColor;
  s.DeltaR1Color = DeltaR1Color;
  s.DeltaR2Color = DeltaR2Color;
  s.DeltaR3Color = DeltaR3Color;
  s.DeltaRColor = DeltaRColor;
  s.DeltaGColor = DeltaGColor;
  s.WarnColor = WarnColor;
  s.AlertColor = AlertColor;
  s.PitStopTime = PitStopTime;
  s.PitStopRange = PitStopRange;
  s.MinimumPitTime = MinimumPitTime;
  s.FuelCapacity = FuelCapacity;
  s.FuelFlowRate = FuelFlowRate;
  s.WarningThreshold = LiveSessionInfo.WarningThreshold;
  s.AlertThreshold = LiveSessionInfo.AlertThreshold;
  s.PitStopDigits = PitStopDigits;
  s.HoldTime = HoldTime;
  s.MaxLapTime = MaxLapTime;
  s.MaxTrackTime = MaxTrackTime;
  s.LapFactor = LapFactor;
  s.ResultsDigits = ResultsDigits;
  s.TowThreshold = TowThreshold;
  s.LiveSectionDigits = LiveSectionDigits;
  s.ReportDigits = ReportDigits;
  s.TopMargin = TopMargin;
  s.BottomMargin = BottomMargin;
  s.LeftMargin = LeftMargin;
  s.RightMargin = RightMargin;
  s.PlaybackPath = PlaybackPath;
  s.ReplaySpeed = ReplaySpeed;
  s.LogPath = LogPath;
  s.DatabasePath = DatabasePath;
  s.DatabaseLoadPath = DatabaseLoadPath;
  s.SessionFilter = QString::fromLatin1(SessionFilter);
  s.UseSectionTime = UseSectionTime;
  s.TopMargin = TopMargin;
  s.LeftMargin = LeftMargin;
  s.BottomMargin = BottomMargin;
  s.RightMargin = RightMargin;
  // Read from the printer itself, as no member holds the orientation: 1 is landscape, 0 portrait,
  // the same coding ApplySettings expects.
  s.PrintOrientation = ProgramPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  // The copy of Settings may already hold columns, and appending without clearing would list them
  // twice. Row 0 of the grid is the header, so its text is the column's title.
  s.ResultsColumns.clear();
  for (int col = 0; col < sgdSessionResults->ColCount(); ++col) {
    s.ResultsColumns.append({sgdSessionResults->Cell(col, 0), sgdSessionResults->ColWidth(col)});
  }
  s.LiveSectionsColumns.clear();
  for (int col = 0; col < sgdLiveSections->ColCount(); ++col) {
    s.LiveSectionsColumns.append({sgdLiveSections->Cell(col, 0), sgdLiveSections->ColWidth(col)});
  }
  return s;
}

// Spreads a record over the members, menu captions and widgets. DataFolder has to be set
// beforehand, because the four folder settings are resolved against it. QRankLap is not taken from
// the record: RestoreQRankLap reads it from the file.
void TfrmMain::ApplySettings(const ProgramSettings& s) {
  Settings = s;
  PlaybackPath = ExistingFolderOr(s.PlaybackPath, DataFolder);
  LogPath = PrepareFolder(s.LogPath, kLogFolderName, DataFolder);
  DatabasePath = PrepareFolder(s.DatabasePath, kDatabaseFolderName, DataFolder);
  DatabaseLoadPath = ExistingFolderOr(s.DatabaseLoadPath, DataFolder);
  ReplaySpeed = s.ReplaySpeed;
  Item("mnuPlaybackSpeed")->setText("Speed [" + FloatToStrLocale(ReplaySpeed) + "x]");
  PitStopTime = s.PitStopTime;
  SessionFilter = s.SessionFilter.toLatin1();
  Item("mnuFilterSession")->setText(SessionFilterCaption(s.SessionFilter));
  PitStopRange = s.PitStopRange;
  FuelFlowRate = s.FuelFlowRate;
  LiveSessionInfo.WarningThreshold = s.WarningThreshold;
  LiveSessionInfo.AlertThreshold = s.AlertThreshold;
  TeamCarColor = s.TeamCarColor;
  HighlightColor = s.HighlightColor;
  AnnouncementColor = s.AnnouncementColor;
  TitleColor = s.TitleColor;
  FlashColor = s.FlashColor;
  LappedCarColor = s.LappedCarColor;
  ShadedColor = s.ShadedColor;
  DeltaR1Color = s.DeltaR1Color;
  DeltaR2Color = s.DeltaR2Color;
  DeltaR3Color = s.DeltaR3Color;
  DeltaRColor = s.DeltaRColor;
  DeltaGColor = s.DeltaGColor;
  SessionBestColor = s.SessionBestColor;
  PersonalBestColor = s.PersonalBestColor;
  WarnColor = s.WarnColor;
  AlertColor = s.AlertColor;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(s.ApplicationColor));
  setPalette(palette);
  RowsToShade = s.RowsToShade;
  GrowFont = s.GrowFont;
  BoldFont = s.BoldFont;
  UseSectionTime = s.UseSectionTime;
  FastLapMargin = s.FastLapMargin;
  TeamCars = s.TeamCars;
  Item("mnuSetTeamCar")->setText("Set Team Car [" + TeamCars + "]");
  SetPanelSizes(s.TopHeight, s.MapWidth);
  SetWidgetFont(*lstAnnouncements, s.AnnouncementsFont, QPalette::Text);
  // setFixedHeight pins both the minimum and the maximum height, so it is called only for a
  // positive height that differs from the present one. A setting equal to the current height
  // leaves the list's limits alone.
  if (s.AnnouncementsHeight > 0 && s.AnnouncementsHeight != lstAnnouncements->height()) {
    lstAnnouncements->setFixedHeight(s.AnnouncementsHeight);
  }
  pgMain->setCurrentIndex(s.MainPageTabIndex);
  // Page 0 is chosen only if there are pages and none is current after the stored index was tried.
  if (pgMain->count() > 0 && pgMain->currentIndex() < 0) pgMain->setCurrentIndex(0);
  FuelCapacity = s.FuelCapacity;
  MaxLapTime = s.MaxLapTime;
  MaxTrackTime = s.MaxTrackTime;
  LapFactor = s.LapFactor;
  ResultsDigits = s.ResultsDigits;
  TopMargin = s.TopMargin;
  LeftMargin = s.LeftMargin;
  BottomMargin = s.BottomMargin;
  RightMargin = s.RightMargin;
  ApplyResultsColumns(s.ResultsColumns);
  // An orientation that is absent, or neither 0 nor 1, leaves the printer as it is. An empty value
  // compares unequal to both, so the dereference below runs only when a value is held.
  if (s.PrintOrientation == 0 || s.PrintOrientation == 1)
    ProgramPrinter().setPageOrientation(*s.PrintOrientation == 1 ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
  Item("mnuRelayServer")->setText("Relay Server (" + s.RelayServer.port + ")");
}

// Collects everything in one in-memory settings object and writes it with a single UpdateFile at
// the end.
void TfrmMain::saveProgramSettings(QObject*) {
  SettingsSaveProgress progress([this] { return windowTitle(); },
                                [this](const QString& caption) { setWindowTitle(caption); });
  // The decoder writes its own keys (message filters, time unit, key) to the file before it is loaded.
  if (FeedDecoder) {
    FeedDecoder->SaveSettings();
    progress.AfterFirst("Input");
  }
  progress.Step(
      "Car Color",
      [] {
        for (const TCompetitorInfo& car : Competitors) SaveCarColors(car);
      },
      true);
  IniFile ini(SettingsFileToWrite());
  // Counted once here and used in the configuration step below, where the counts replace those
  // CurrentSettings copied from the last applied record.
  const SavedWindowCounts windows = CountSavedWindows();
  SaveSingleWindowSettings(ini, &progress);
  if (Forms.frmExcelInterface) Forms.frmExcelInterface->WriteSettings(ini);
  StoreMainLayout(ini);
  progress.After("Form");
  progress.Step("Application Configuration", [this, &ini, &windows] {
    ProgramSettings settings = CurrentSettings();
    settings.TimingWindows = windows.TimingWindows;
    settings.Maps = windows.Maps;
    settings.Graphs = windows.Graphs;
    WriteProgramSettings(ini, settings);
    ini.WriteInteger("Clock", "Number", windows.Clocks);
  });
  SaveExtraWindowSettings(ini, &progress);
  // On failure the user is told the file and the reason, and the final progress step is skipped.
  if (!ini.UpdateFile()) {
    ShowError("Settings not saved to " + ini.FileName() + ": " + ini.ErrorString());
    return;
  }
  progress.After({});
}

// With the window itself as sender, as at the start, the current settings file is used without
// asking, and InitForm is not run because FormShow has just done so. Any other sender gets a file
// dialog, and cancelling it changes nothing.
void TfrmMain::LoadSettings(QObject* sender) {
  const QString dataFolder = DataFolder;
  const QString appFileName = AppFileName;
  QString chosen = SettingsFile();
  if (sender != this) {
    chosen =
        AppDialogs().OpenFileName({"Load Settings", "Configuration|*.ini|All Files|*.*",
                                   QFileInfo(chosen).absolutePath(), QFileInfo(chosen).fileName(), ".ini"});
    if (chosen.isEmpty()) return;
  }
  // Both members are switched for the length of the load, so InitForm reads the chosen file and
  // resolves folders beside it. Choosing E:/other/night.ini makes DataFolder E:/other/ until the
  // two assignments at the end. A return added in between would leave the program on the other
  // folder.
  DataFolder = IncludeTrailingSlash(QFileInfo(chosen).absolutePath());
  AppFileName = chosen;
  // The sender is passed on because InitForm starts the session and feed only for the window
  // itself.
  if (sender != this) InitForm(sender);
  ReloadWindowSettings(IniFile(chosen));
  DataFolder = dataFolder;
  AppFileName = appFileName;
}

void TfrmMain::ApplyResultsColumns(const QList<GridColumnSetting>& columns) {
  for (int col = 0; col < columns.size(); ++col) {
    const GridColumnSetting& column = columns[col];
    // An untitled entry is skipped but still uses up its position, so later entries keep their
    // column numbers.
    if (column.title.isEmpty()) continue;
    // The grid only grows in this loop; surplus columns are cut off after it.
    if (sgdSessionResults->ColCount() < col + 1) sgdSessionResults->SetColCount(col + 1);
    sgdSessionResults->SetColWidth(col, column.width);
    sgdSessionResults->SetCell(col, 0, column.title);
    // The column titled "Nr" may stand anywhere in a stored layout, so its index is noted here.
    if (column.title == "Nr") NrColumn = col;
  }
  // The stored columns replace the default ones: a layout of fewer columns is shown as it was kept.
  if (columns.isEmpty()) {
    SetDefaultResultsColumns(qApp);
  } else {
    // Twelve stored columns give twelve; three give five, the minimum.
    sgdSessionResults->SetColCount(std::max<int>(int(columns.size()), kMinimumResultsColumns));
    sgdSessionResults->WidenDefaultColumns();
  }
  sgdSessionResults->SetDefaultDrawing(true);
}

void TfrmMain::SetPanelSizes(int topHeight, int mapWidth) {
  // The top pane has no minimum of its own, while the map pane is never set narrower than its
  // widget's minimum width.
  SetPane(*splLiveSplits, pnlTop, topHeight, 0);
  SetPane(*splSessionResults, pnlTrackMap, mapWidth, pnlTrackMap->minimumWidth());
}

// Also brings back menu check marks, so InitForm calls it before testing which template item is
// checked.
void TfrmMain::RestoreMainLayout(const IniFile& ini) { LoadFormLayout(*this, ini); }

// The section goes into the object being saved, which is written out with the rest of the settings.
void TfrmMain::StoreMainLayout(IniFile& ini) { SaveFormLayout(*this, ini, true); }

}  // namespace tarvik
