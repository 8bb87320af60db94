// The map window's map commands: loading a map (the primary map reads it into the shared outline; a
// map chosen by hand is remembered in the registry and the settings), the circle that stands in for a map,
// the track definition beside the map, re-basing the outline on a new control line, and the number of custom
// labels.
#include <QFileInfo>
#include <QScopeGuard>

#include "common/application_title.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "platform/registry.h"
#include "platform/widgets/timed_question.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/control_line_rebase.h"
#include "trackmap/map_files.h"
#include "trackmap/track_definition_file.h"
#include "trackmap/track_outline.h"

namespace tarvik {

namespace {

constexpr int kSuppliedDefinitionTimeoutMs = 5000;

// An explicit Yes alone accepts; whatever else the timed question returns counts as a refusal.
// LoadTrackDefinition hands this function to the definition reader as a callback.
bool AcceptSuppliedDefinition() {
  return AskWithTimeout(MessageKind::Confirmation, "Track Definition",
                        "Track Definition found. Use supplied track definition?", YesButton | NoAnswerButton,
                        NoAnswerButton, kSuppliedDefinitionTimeoutMs) == YesButton;
}

// The chosen file, or the map inside a chosen archive; none when the user cancels.
QString ChooseMapFile() {
  // An archive that yields no map brings the dialog back, so the loop ends with a plain file, an
  // unpacked map or a cancel.
  for (;;) {
    const QString start = QFileInfo(MapPath).isDir() ? MapPath : DataFolder;
    const QString chosen =
        AppDialogs().OpenFileName({"Load Track Map", "Map File|*.csv;*.zip|All Files|*.*", start, {}, {}});
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return {};
    // Stored before the archive is unpacked, so after an archive without a map the dialog starts
    // again in the same folder.
    MapPath = IncludeTrailingSlash(QFileInfo(chosen).absolutePath());
    Registry().WriteString(InstallRegistryKey(kApplicationTitle) + "\\Application", "MapPath", MapPath);
    if (!IsMapArchive(chosen)) return chosen;
    const QString map = UnpackMapArchive(chosen);
    if (!map.isEmpty()) return map;
  }
}

}  // namespace

// Only the primary map reads the file; another window just settles the track length, the circle
// and its own size. False means that the outline failed to load or that there are still no points
// after the user was asked for another map.
bool TfrmCarTracker::LoadMapFile(const QString& fileName) {
  if (IsPrimary()) {
    const MapOutlineLoad load = LoadMapOutline(fileName);
    if (load.status == MapOutlineStatus::Missing) {
      // LoadMap calls this method again with the file the user picks, so that inner call does the
      // rest of the loading.
      LoadMap(mnuLoadMap);
      return !TrackPoints.isEmpty();
    }
    if (load.status == MapOutlineStatus::Failed) return false;
    LoadTrackDefinition();
    ResetTrackForFeed();
    // Every other map finds its own labels in the new map's definition.
    for (TDockableForm* form : DockableForms()) {
      auto* map = qobject_cast<TfrmCarTracker*>(form);
      if (map && map != this) {
        map->ReadOwnCustomLabels();
        map->FormResize(map);
      }
    }
  }
  if (TrackData.TrackLength == 0) TrackData.TrackLength = TrackLengthOfOutline(TrackPoints.size());
  // A length above zero keeps setCircleTrack from asking for one, so loading a map brings up no
  // length question.
  if (TrackData.TrackLength > 0) setCircleTrack(nullptr);
  FormResize(this);
  return true;
}

void TfrmCarTracker::LoadMap(QObject*) {
  const QString file = ChooseMapFile();
  if (file.isEmpty()) return;
  TrackMapFileName = file;
  TrackDefinition.clear();  // the definition a map supplied is the old map's
  TfrmCarTracker* primary = frmCarTracker ? frmCarTracker.data() : this;
  primary->RefreshBusy = true;
  Display.SuspendRefresh = true;
  // The guard also runs on the error return below; without it refreshing would stay suspended
  // after a failed load.
  const auto done = qScopeGuard([this, primary] {
    Display.MapChanged = true;
    primary->RefreshBusy = false;
    Display.SuspendRefresh = false;
  });
  for (TSectionData& section : TrackData.SectionList) section.X = section.Y = 0;
  // A failed load is tried once more before the message, and a second failure leaves the settings
  // unwritten.
  if (!LoadMapFile(file) && !LoadMapFile(file)) {
    ShowError("Could not find map file:" + file);
    return;
  }
  IniFile ini(SettingsFileToWrite());
  ini.WriteString("TrackMap", "filename", QFileInfo(file).fileName());
  ini.WriteString("TrackMap", "Path", MapPath);
  ini.UpdateFile();
  // A window other than the primary has not read the outline itself, so the primary loads the file
  // now; its pass also re-reads the labels of the other maps and resizes them.
  if (primary != this && !primary->LoadMapFile(file)) primary->LoadMapFile(file);
}

void TfrmCarTracker::setCircleTrack(QObject*) {
  mnuCounterClockwise->setVisible(mnuCircleTrack->isChecked());
  if (TrackData.TrackLength == 0) {
    const bool metric = ViewSessionInfo.Metric;
    const QString unit = metric ? "Track length in km" : "Track length in miles";
    const double length =
        StrToFloatLocaleDef(InputBox(unit, unit, FormatDecimals(1, 3)), metric ? 1.609344 : 1.0);
    // The length is kept in miles: 5 km becomes 5 / 1.609344, about 3.107. Unreadable input counts
    // as 1.609344 km or as 1 mile, and both are stored as 1.
    TrackData.TrackLength = metric ? length / 1.609344 : length;
  }
  MakeCircleOutlines(TrackData.TrackLength, CircleTrackPoints, CirclePitPoints);
  if (!mnuCircleTrack->isChecked()) return;
  for (TSectionData& section : TrackData.SectionList) section.X = section.Y = 0;
  // Copies the circle and direction checks into Display.View, which has to happen before that view
  // scales the points.
  ApplyOptions();
  if (map_image_) Display.View.ScaleTrackPoints(map_image_->width(), map_image_->height());
  DrawTrackMap();
}

void TfrmCarTracker::toggleCounterClockwise(QObject* sender) { setCircleTrack(sender); }

TLabelOwner TfrmCarTracker::LabelOwner() const { return {IsPrimary(), objectName()}; }

void TfrmCarTracker::SaveTrackDefinition() {
  // The qualification is needed, since the bare name would find this method instead of the free
  // function.
  tarvik::SaveTrackDefinition(Display.View, Display.CustomLabels, LabelOwner());
}

// The primary map is left out because LoadTrackDefinition passes its labels to the definition
// reader.
void TfrmCarTracker::ReadOwnCustomLabels() {
  if (!IsPrimary()) Display.CustomLabels = LoadCustomLabels(LabelOwner(), Display.Settings.CustomFont);
}

void TfrmCarTracker::LoadTrackDefinition() {
  TrackDefinitionReading reading;
  reading.primary = IsPrimary();
  reading.labels = LabelOwner();
  reading.labelFont = Display.Settings.CustomFont;
  reading.mainWindow = MapWindowHooks.MainMapImage() != nullptr;
  reading.acceptSuppliedDefinition = AcceptSuppliedDefinition;
  reading.feedLine = MapWindowHooks.FeedLine;
  mnuSetSF->setText(tarvik::LoadTrackDefinition(Display.View, Display.CustomLabels, reading));
}

void TfrmCarTracker::mnuValidateTrackmapClick(QObject*) {
  const QString controlLine =
      InputBox("Set New SFT", "Enter label for new Track Control Line", TrackData.ControlLine);
  const QString pitControlLine =
      InputBox("Set New SFP", "Enter label for new Pit Control Line", TrackData.PitControlLine);
  SetTrackControlLines(controlLine, pitControlLine);
}

void TfrmCarTracker::ClearCustomLabels(QObject*) {
  QList<TLabelLocations>& labels = Display.CustomLabels;
  qsizetype count = 0;
  if (AppDialogs().Ask(
          MessageKind::Confirmation, "Clear Custom Labels",
          "Clear all custom labels? This will delete all custom labels. No to change the number of custom "
          "labels without deleting all existing labels.",
          YesButton | NoAnswerButton, NoAnswerButton) != YesButton) {
    const QString answer = InputBox("Set Number of Custom Labels", "Enter number of custom labels",
                                    QString::number(labels.size()));
    bool ok = false;
    const int wanted = answer.trimmed().toInt(&ok);
    // Text that is no number, or a negative number, keeps the present count, and a large one is
    // cut to kMaxCustomLabels. With 4 labels, "abc" or -1 leaves 4, while 2 drops the last two.
    count = ok && wanted >= 0 ? std::min(wanted, kMaxCustomLabels) : labels.size();
  }
  while (labels.size() < count) {
    const QString number = QString::number(labels.size() + 1);
    TLabelLocations label;
    label.Caption = InputBox("Custom Label " + number, "Label", number);
    label.Font = Display.Settings.CustomFont;
    labels.append(label);
  }
  // A Yes leaves count at 0, so the loop above adds nothing and this empties the list.
  labels.resize(count);
  SaveTrackDefinition();
  FormResize(this);
}

}  // namespace tarvik
