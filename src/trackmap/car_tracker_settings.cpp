// A map window's settings (its look, options and docking, on top of the map-wide "TrackMap"
// section) and the option commands of its popup menu that ask for one value.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>

#include "common/install_location.h"
#include "model/car_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// Gives nothing both when the dialog was cancelled and when the trimmed text is not a whole
// number, so callers need one test to keep the old value: " 12 " gives 12, while "3.5" and an
// empty text give nothing.
std::optional<int> WholeNumber(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  bool ok = false;
  const int value = answer->trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

void TfrmCarTracker::LoadOwnSettings(const IniFile& ini, const QString& section) {
  TMapSettingsScope scope;
  scope.primary = IsPrimary();
  scope.ownSection = section;
  // Must be taken before the next line sets the flag; the other way round, firstLoad would be
  // false even on the first call.
  scope.firstLoad = !settings_read_;
  settings_read_ = true;
  // A stored path replaces MapPath only when it is an existing folder; otherwise the present
  // MapPath stays and serves the file name fallback further down.
  if (QFileInfo(ini.ReadString("TrackMap", "Path", {})).isDir())
    MapPath = ini.ReadString("TrackMap", "Path", {});
  ReadMapSettings(ini, scope, Display.Settings);
  // The view holds the working angle from here on; SaveOwnSettings reads it back from the view,
  // not from Display.Settings.
  Display.View.Angle = Display.Settings.Angle;
  mnuHidePitCars->setChecked(Display.Settings.HidePitCars);
  mnuHideInactive->setChecked(HideInactive);
  // With no name set or the file gone, load is not called, so the background image already held is
  // left as it is.
  if (!Display.Settings.BackgroundImage.isEmpty() && QFileInfo::exists(Display.Settings.BackgroundImage))
    Display.BackgroundImage.load(Display.Settings.BackgroundImage);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorToQColor(Display.Settings.BGColor));
  setPalette(colours);
  setFont(Display.Settings.MapFont.ToQFont());
  ReadOwnCustomLabels();
  if (IsPrimary()) {
    // The primary map is drawn inside the main window unless it was left floating or docked elsewhere.
    const bool docked = ini.ReadBool(section, "Docked", true);
    // Missing entries count as docked in the main window's panel, so a primary map with no saved
    // layout is drawn there.
    const QString site = ini.ReadString(section, "DockSite", "pnlTrackMap");
    QLabel* main = MapWindowHooks.MainMapImage();
    // All three conditions must hold. Without a main window image the map falls back to this
    // window's own imgWTrack, whatever the settings say.
    if (docked && site == QLatin1String("pnlTrackMap") && main) {
      hide();
      SetMapImage(main);
      mnuDockMap->setText("Undock");
    } else {
      SetMapImage(imgWTrack);
      mnuDockMap->setText("Dock");
    }
    // A track file name already set is kept when settings are loaded again. A stored file that no
    // longer exists is looked for by its bare name under MapPath: "old/map.csv" becomes MapPath
    // plus "map.csv".
    if (TrackMapFileName.isEmpty()) {
      const QString file = ini.ReadString("TrackMap", "filename", "map.csv");
      TrackMapFileName = QFileInfo::exists(file) ? file : MapPath + QFileInfo(file).fileName();
    }
  }
  UpdateMenuItems(nullptr);
}

void TfrmCarTracker::SaveOwnSettings(IniFile& ini, const QString& section) const {
  TMapSettingsScope scope;
  scope.primary = IsPrimary();
  scope.ownSection = section;
  // Works on a copy because the method is const and because the angle and the two menu options are
  // current in the view and the menu, not in Display.Settings.
  TMapSettings settings = Display.Settings;
  settings.Angle = Display.View.Angle;
  settings.HidePitCars = mnuHidePitCars->isChecked();
  settings.Spacing = mnuSpacing->isChecked();
  WriteMapSettings(ini, scope, settings);
  // An image other than the window's own imgWTrack means the map is drawn in the main window's
  // panel; this is how the docked state is recognised here and in DockAtSite.
  if (IsPrimary() && map_image_ != imgWTrack) {
    ini.WriteBool(section, "Docked", true);
    ini.WriteString(section, "DockSite", "pnlTrackMap");
  }
}

bool TfrmCarTracker::DockAtSite(const QString& dockSite, int) {
  // Succeeds only for the primary map when it is already drawn in the main window's panel; this
  // call does not move it there.
  if (!IsPrimary() || dockSite != QLatin1String("pnlTrackMap") || map_image_ == imgWTrack) return false;
  // A tab it was given before (by an earlier layout) goes; the map stays hidden, drawn in the panel.
  if (Docked()) Undock();
  return true;
}

void TfrmCarTracker::mnuSaveSettingsClick(QObject*) {
  SaveTrackDefinition();
  SaveSettings(nullptr, {});
  IniFile colours(DataFolder + "CarColors.ini");
  // Only the default entry is written here; the colours of a single car go through SaveCarColors.
  colours.WriteInteger("default", "CarColor", static_cast<int32_t>(DefaultCarColor));
  colours.WriteInteger("default", "PenColor", 0);
  colours.UpdateFile();
}

void TfrmCarTracker::CopytoClipboard(QObject*) {
  // A visible window is grabbed with the controls lying on it. A hidden one, such as the primary
  // map while it is drawn in the main window, gives the drawing buffer instead.
  QApplication::clipboard()->setImage(isVisible() ? grab().toImage() : Display.bmpBuffer);
}

void TfrmCarTracker::textToClipBoard(QObject*) { QApplication::clipboard()->setText(txtCarsInPit->text()); }

// Writes the choice straight into the caller's variable and marks the map as changed, so that the
// next refresh renders it again. On cancel both stay untouched and the result is false.
bool TfrmCarTracker::ChooseColour(TColor& colour) {
  const std::optional<QColor> chosen = AppDialogs().ChooseColor("Color", ColorToQColor(colour));
  if (!chosen) return false;
  colour = QColorToColor(*chosen);
  Display.MapChanged = true;
  return true;
}

void TfrmCarTracker::SetEdgeWidth(QObject*) {
  // The width is asked for only while one of the two options is switched on.
  if (!mnuTireType->isChecked() && !mnuPassAround->isChecked()) return;
  const auto width =
      WholeNumber(AppDialogs().InputQuery("Set Outline Width", "Enter thickness of outline to highlight",
                                          QString::number(Display.Settings.EdgeWidth)));
  if (width) Display.Settings.EdgeWidth = *width;
}

void TfrmCarTracker::mnuPassAroundClick(QObject* sender) {
  // The question belongs to switching the option on. Cancelling the colour does not skip the width
  // that is asked next.
  if (!mnuPassAround->isChecked()) return;
  ChooseColour(PassAroundColor);
  SetEdgeWidth(sender);
}

void TfrmCarTracker::setPostPitSize(QObject*) {
  const auto size =
      WholeNumber(AppDialogs().InputQuery("set Post Pit Car Size", "Enter pixels wide to draw Post Pit Car",
                                          QString::number(Display.Settings.PostPitSize)));
  if (size) Display.Settings.PostPitSize = *size;
}

void TfrmCarTracker::mnuAlternateTireColorClick(QObject*) { ChooseColour(AlternateTireColor); }
void TfrmCarTracker::mnuSetTop6ColorClick(QObject*) { ChooseColour(Display.Settings.Top6); }
void TfrmCarTracker::mnusetOthersColorClick(QObject*) { ChooseColour(Display.Settings.NonTop6); }
void TfrmCarTracker::mnusetBumpColorClick(QObject*) { ChooseColour(Display.Settings.Bump); }
void TfrmCarTracker::setProjP1ColorClick(QObject*) { ChooseColour(Display.Settings.ProjP1); }
void TfrmCarTracker::SetPPSColor(QObject*) { ChooseColour(Display.Settings.PostPitCarColor); }

// A car number typed by the user is looked up, never added: an unknown number colours nothing.
void TfrmCarTracker::mnuSetCustomCarColorClick(QObject*) {
  const std::optional<QString> number =
      AppDialogs().InputQuery("Set Custom Car Color", "Enter Car Number to set Car Color:", {});
  if (!number) return;
  const int32_t slot = FindCompetitor(number->trimmed());
  // A negative slot means the number was not found; it must not reach the table access below.
  if (slot < 0) return;
  // A reference, so that the chosen colours land in the table's own record.
  TCompetitorInfo& car = Competitors[slot];
  // Cancelling the first dialog ends the command with nothing saved. Cancelling the second keeps
  // the old pen colour, but the new car colour is still saved.
  if (!ChooseColour(car.CarColor)) return;
  ChooseColour(car.PenColor);
  SaveCarColors(car);
}

}  // namespace tarvik
