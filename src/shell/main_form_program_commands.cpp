// The main window's program commands: the dark theme switch, the colour and font choosers that the
// settings dialog calls, clipboard copies and column sizing of the grids, small window commands, the
// settings archive (Export and Import Settings), Reset Fonts, About and the Help menu's web links.
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMenuBar>
#include <QTableView>
#include <QUrl>

#include "common/colours.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_column_fit.h"
#include "common/widgets/menu_command.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/car_palette.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/quenby_updater.h"
#include "shell/session_log_upload.h"
#include "shell/settings_archive.h"
#include "shell/visual_style.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// The Help menu's web links: the item, its caption (empty: the web site's host) and the page's path.
struct WebLink {
  // Becomes the menu item's object name, by which ShowWebLinks finds the item again.
  const char* name;
  // Never null: ShowWebLinks reads the first character to see whether the caption is empty.
  const char* caption;
  // Starts with a slash because ShowWebLinks appends it directly to the host name.
  const char* path;
};

// Read twice: BuildProgramCommands makes one Help item per row, and ShowWebLinks later looks each
// one up by name and dereferences it. The items must therefore be built before ShowWebLinks runs.
const WebLink kWebLinks[] = {
    {"mnuLaunchTarvikcom", "", "/"},
    {"mnuLaunchMaps", "Maps", "/maps/"},
    {"mnuLaunchLogfiles", "Replay Files", "/Logfiles/VantorCar/2024/"},
    {"mnuLaunchDocumentation", "Documentation", "/tarvik/documentation/"},
};

// Asks for a colour starting at `colour`; true (with the choice in it) when the user confirmed.
bool ChooseColour(TColor& colour) {
  const std::optional<QColor> chosen = AppDialogs().ChooseColor({}, ColorToQColor(colour));
  // On cancel the caller's colour stays untouched, so callers may pass a live setting directly.
  if (!chosen) return false;
  colour = QColorToColor(*chosen);
  return true;
}

// The string grid of a popup menu item's menu, when the menu was opened on one.
StringGrid* PopupGrid(QObject* sender) {
  // Works only for actions whose parent is the popup menu itself. Each cast passes a null on, so a
  // null sender, another kind of sender or a menu opened on something other than a string grid all
  // end in a null result.
  auto* item = qobject_cast<QAction*>(sender);
  auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
  return menu ? qobject_cast<StringGrid*>(PopupComponent(*menu)) : nullptr;
}

}  // namespace

void TfrmMain::BuildSettingsCommands(QMenu* layout) {
  const auto command = [this, layout](const char* name, const char* caption,
                                      void (TfrmMain::*handler)(QObject*)) {
    QAction* item = AddItem(layout, name, caption);
    // The handler receives the item as its sender, which lets one handler serve several items and
    // tell them apart.
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  command("mnuExportSettings", "Export Settings", &TfrmMain::mnuExportSettingsClick);
  command("mnuImportSettings", "Import Settings", &TfrmMain::mnuImportSettingsClick)
      ->setToolTip("Import Program Settings");
  command("mnuResetFonts", "Reset Fonts", &TfrmMain::ResetFonts);
}

// Fills the menus with commands bound to member handlers. The popup menus of the grids and of the
// announcement list must already exist, and a Save submenu is found only if it was added to the
// File menu before this call.
void TfrmMain::BuildProgramCommands() {
  const auto command = [this](QWidget* menu, const char* name, const char* caption,
                              void (TfrmMain::*handler)(QObject*), const char* shortcut = "") {
    QAction* item = AddItem(menu, name, caption);
    // The default empty text gives an empty key sequence, which leaves the item without a
    // shortcut.
    item->setShortcut(QKeySequence(shortcut));
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  QMenu* file = BarMenu("File");
  command(file, "mnuCreateTimeCardtable", "Create TimeCard table", &TfrmMain::mnuCreateTimeCardtableClick);
  // "Main" is not shown in the menu bar; its key works anywhere in the window.
  command(this, "mnuMain", "Main", &TfrmMain::mnuMainClick, "Home");
  command(menuBar(), "mnuMinimize", "Minimize", &TfrmMain::mnuMinimizeClick);
  QMenu* help = BarMenu("Help");
  command(help, "mnuAbout", "About", &TfrmMain::DisplayAbout);
  help->addSeparator();
  // The item with the empty caption stays blank until ShowWebLinks puts the host name in it.
  for (const WebLink& link : kWebLinks) command(help, link.name, link.caption, &TfrmMain::OpenWebLink);
  help->addSeparator();

  command(ppmSessionResults, "mnuAutoSizeResultsColumns1", "AutoSize Columns",
          &TfrmMain::AutoSizeResultsColumns1);
  command(ppmSessionResults, "mnuCopytoClipboardCSV", "Copy to Clipboard (CSV)",
          &TfrmMain::mnuCopytoClipboardCSVClick);
  command(ppmLiveSections, "mnuCopyLiveSectionsToClipboard", "Copy To Clipboard",
          &TfrmMain::CopyStringGridToClipboard);
  command(ppmFastestSplits, "mnuCopyFastestSplitsToClipboard", "Copy to Clipboard",
          &TfrmMain::CopyStringGridToClipboard);
  // The three items differ only in menu and object name. CopyGraphicToClipboard finds the right
  // grid through the menu that is the item's parent.
  for (const auto& [menu, name] : std::initializer_list<std::pair<QMenu*, const char*>>{
           {ppmSessionResults, "mnuCopyGraphicToClipboard"},
           {ppmLiveSections, "mnuCopyLiveSectionsGraphicToClipboard"},
           {ppmFastestSplits, "mnuCopyFastestSplitsGraphicToClipboard"}}) {
    command(menu, name, "Copy Graphic To Clipboard", &TfrmMain::CopyGraphicToClipboard, "Ctrl+Shift+C");
  }
  command(ppmAnnouncements, "mnuClearAnnouncements", "Clear", &TfrmMain::mnuClearAnnouncementsClick);
  command(BarMenu("PopUps"), "mnuBestRollingLapMap", "Best Rolling Lap Map", &TfrmMain::ShowBestRollingLapMap,
          "Ctrl+Shift+F1");
  QMenu* save = nullptr;
  // A submenu is reached through its action in the File menu. Without one named mnuSave, the entry
  // list commands go into the File menu itself.
  for (QAction* action : file->actions()) {
    if (action->objectName() == QLatin1String("mnuSave")) save = action->menu();
  }
  BuildEntryListCommands(file, save ? save : file);
  BuildUploadCommands(help);
}

// Applies the theme chosen by the check mark of mnuDarkTheme, then stores the resulting colours.
// The sender decides only whether the switch itself is stored too.
void TfrmMain::toggleDarkTheme(QObject* sender) {
  IniFile ini(SettingsFileToWrite());
  // The palette is made anew before the loop below lightens it in place. Without this, each
  // further call in dark mode would lighten colours that were already lightened.
  MakeCarPalette(99, 0, 0, 1.0f);
  const bool dark = mnuDarkTheme->isChecked();
  ApplyTheme(dark ? 0x202020 : 0xC0C0C0);
  if (dark) {
    for (TColor& color : CarPalette) color = LightenColor(color, 50);
  }
  ini.WriteInteger("Colors", "Application", static_cast<int32_t>(Settings.ApplicationColor));
  ini.WriteInteger("Colors", "Shaded", static_cast<int32_t>(ShadedColor));
  // The item's object name serves as the key, under a section named after the window. A call
  // without a menu item as sender still writes the two colours but leaves the stored switch alone.
  if (qobject_cast<QAction*>(sender)) ini.WriteBool(objectName(), sender->objectName(), dark);
  // A failed write is only reported: the new theme stays in effect for the running program.
  if (!ini.UpdateFile()) ShowError("Theme not saved to " + ini.FileName() + ": " + ini.ErrorString());
  UpdateDisplays();
}

// This chooser and the seven after it write the choice straight into the colour variable. They
// neither save nor repaint, so that is left to the caller.
void TfrmMain::SetPersonalBestColor(QObject*) { ChooseColour(PersonalBestColor); }
void TfrmMain::SetLappedCarColor(QObject*) { ChooseColour(LappedCarColor); }
void TfrmMain::SetSessionBestColor(QObject*) { ChooseColour(SessionBestColor); }
void TfrmMain::setHighlightColor(QObject*) { ChooseColour(HighlightColor); }
void TfrmMain::setShadeColor(QObject*) { ChooseColour(ShadedColor); }
void TfrmMain::SetTeamCarColor(QObject*) { ChooseColour(TeamCarColor); }
void TfrmMain::SetFlashColor(QObject*) { ChooseColour(FlashColor); }
void TfrmMain::SetAnnouncementHightlightColor(QObject*) { ChooseColour(AnnouncementColor); }

void TfrmMain::SetBackgroundColor(QObject*) {
  // Unlike the other choosers, this one has a visible effect at once, so it needs to know whether
  // the user confirmed.
  if (!ChooseColour(Settings.ApplicationColor)) return;
  // Changing a copy of the current palette keeps all its other roles as they were.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(Settings.ApplicationColor));
  setPalette(palette);
}

void TfrmMain::SetAnnouncementFont(QObject*) {
  const std::optional<QFont> font = AppDialogs().ChooseFont(lstAnnouncements->font());
  if (!font) return;
  lstAnnouncements->setFont(*font);
  // The lines are laid out again in the new font.
  lstAnnouncements->doItemsLayout();
}

void TfrmMain::CopyStringGridToClipboard(QObject* sender) {
  if (const StringGrid* grid = PopupGrid(sender)) CopyGridToClipboard(*grid, false, "\t");
}

// Names its grid directly, so unlike the tab-separated copy it does not depend on the menu having
// been opened.
void TfrmMain::mnuCopytoClipboardCSVClick(QObject*) { CopyGridToClipboard(*sgdSessionResults, true, ","); }

void TfrmMain::CopyGraphicToClipboard(QObject* sender) {
  auto* item = qobject_cast<QAction*>(sender);
  auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
  // A shortcut used before the menu was ever opened has no grid to copy.
  if (menu && PopupComponent(*menu)) ImageToClipboard(item);
}

void TfrmMain::AutoSizeResultsColumns1(QObject*) { AutoSizeGridColumns(*sgdSessionResults, 10, true, true); }

void TfrmMain::mnuClearAnnouncementsClick(QObject*) { lstAnnouncements->clear(); }

// The time card windows build the tables they show themselves: the command has nothing left to make.
void TfrmMain::mnuCreateTimeCardtableClick(QObject*) {}

void TfrmMain::mnuMainClick(QObject*) {
  pgMaster->setCurrentWidget(tabDefault);
  if (pgMain->currentWidget() != tabPQ) pgMain->setCurrentWidget(tabPQ);
  // Called only for a minimised window, because showNormal would also undo a maximised state.
  if (isMinimized()) showNormal();
}

void TfrmMain::mnuMinimizeClick(QObject*) { showMinimized(); }

void TfrmMain::mnuExportSettingsClick(QObject*) {
  const QString archive = WithDefaultExtension(
      AppDialogs().SaveFileName({"Export program settings", "Zip Files|*.zip|All Files|*.*", DataFolder,
                                 QFileInfo(ChangeFileExt(AppFileName, "_Settings.zip")).fileName(), ".zip"}),
      ".zip");
  // Tested after the extension has been added, so a cancelled dialog is recognised only as long as
  // WithDefaultExtension leaves an empty name empty.
  if (archive.isEmpty()) return;
  const QString error = ExportSettingsArchive(archive, DataFolder);
  if (!error.isEmpty()) ShowError(error);
}

void TfrmMain::mnuImportSettingsClick(QObject*) {
  const QString archive =
      AppDialogs().OpenFileName({"Import program settings", "Zip Files|*.zip|All Files|*.*", DataFolder,
                                 QFileInfo(ChangeFileExt(AppFileName, "_Settings.zip")).fileName(), ".zip"});
  if (archive.isEmpty()) return;
  // The callback is asked about an upload configuration in the archive and names the target host,
  // because importing it decides where logs are sent.
  const SettingsImport result =
      ImportSettingsArchive(archive, DataFolder, [](const QString& fileName, const QString& host) {
        return ConfirmYesNo("The archive holds the upload configuration " + fileName +
                            ", which sends logs to the server \"" + host + "\". Import it?");
      });
  if (!result.error.isEmpty()) {
    ShowError(result.error);
    return;
  }
  // Reached only after an import without error; it runs the window's show handler again on the new
  // settings.
  FormShow(nullptr);
}

// The updater's window doubles as the About box. The alert window is hidden first, and raise
// brings the updater forward when it is already open behind other windows.
void TfrmMain::DisplayAbout(QObject*) {
  if (Forms.frmAlert) Forms.frmAlert->hide();
  if (TQuenbyUpdater* updater = Forms.QuenbyUpdater) {
    updater->show();
    updater->raise();
  }
}

void TfrmMain::ResetFonts(QObject*) {
  const std::optional<QFont> chosen = AppDialogs().ChooseFont(font());
  if (!chosen) return;
  // From here on the local name hides QWidget::font(), so every use below means the chosen font.
  const QFont& font = *chosen;
  QWidget::setFont(font);
  ApplyResultsFont(font);
  lstAnnouncements->setFont(font);
  imgPitStatus->setFont(font);
  sgdLiveSections->setFont(font);
  sgdFastestSplits->setFont(font);
  // Column sizes depend on the text width, so they are worked out again once the grids have their
  // new font.
  pnlSplitsResize(this);
  LiveSectionsColumnSizes(this);
  if (frmCarTracker) {
    // These two banners follow the car tracker's label instead of the chosen font, and stay
    // unchanged when there is no tracker.
    for (QLabel* banner : {txtAnnouncements, txtCarsInPit})
      banner->setFont(frmCarTracker->txtCarsInPit->font());
  }
  // The sample pairs a capital with a descender, so the height covers both the upper and the lower
  // reach of the letters.
  const int rowHeight = QFontMetrics(font).boundingRect("Xg").height();
  // Covers hidden windows as well as visible ones. This window is skipped because its parts were
  // set one by one above.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this) continue;
    window->setFont(font);
    for (StringGrid* grid : window->findChildren<StringGrid*>()) {
      grid->setFont(font);
      grid->SetDefaultRowHeight(rowHeight);
    }
    for (QTableView* grid : window->findChildren<QTableView*>()) grid->setFont(font);
  }
}

// Completes the Help links from the WebSite setting. With an empty or blank setting all the items
// are hidden; otherwise each carries its full address as a property for OpenWebLink.
void TfrmMain::ShowWebLinks(const IniFile& settings) {
  const QString host = settings.ReadString("Application", "WebSite", {}).trimmed();
  for (const WebLink& link : kWebLinks) {
    QAction* item = Item(link.name);
    if (!*link.caption) item->setText(host);
    item->setProperty("tarvikLink", QString("https://" + host + link.path));
    item->setVisible(!host.isEmpty());
  }
}

void TfrmMain::OpenWebLink(QObject* sender) {
  // A null sender or an item that never got the property yields an empty text, and nothing is
  // opened.
  const QString address = sender ? sender->property("tarvikLink").toString() : QString();
  if (!address.isEmpty()) OpenUrl(QUrl(address));
}

}  // namespace tarvik
