// Editing a map window with the mouse and the keys: turning, zooming and panning by a drag, dragging a
// timing line's label point, the double click's turn, the GPS readout, the five keys of the map image,
// dragging section and custom labels (their places are written to the track definition), the custom
// label commands, Set S/F, the refresh interval and dragging the flag picture.
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_registry.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_editing.h"
#include "trackmap/track_outline.h"

namespace tarvik {

namespace {

// PlaceCustomLabelControls names its controls with this prefix and ReleaseLabel recognises a
// custom label by it, so both must use the same text.
constexpr char kCustomLabelName[] = "CustomLabel_";

// Reports a text that is no number and returns empty, so a caller needs only to stop. The error
// quotes the answer before trimming.
std::optional<double> ConvertedNumber(const QString& answer) {
  const std::optional<double> value = TryStrToFloatLocale(answer.trimmed());
  if (!value) ShowError("'" + answer + "' is not a valid floating point value");
  return value;
}

// In the coordinates of the label's parent. Whole-number division rounds down: a label at x 100
// with width 51 has its centre at 125.
QPoint Centre(const QLabel& label) { return {label.x() + label.width() / 2, label.y() + label.height() / 2}; }

// Centred on the point, yet whole on the map: a caption lengthened by Edit is not cut at an edge.
void CentreOn(QLabel& label, QPoint at, const QSize& map) {
  // On a map 800 wide, a label 100 wide centred on x 780 would start at 730 and is held at 700.
  // The inner max keeps the upper limit from falling below 0 when the label is wider than the map,
  // since std::clamp requires ordered limits; such a label starts at 0.
  const int left = std::clamp(at.x() - label.width() / 2, 0, std::max(map.width() - label.width(), 0));
  const int top = std::clamp(at.y() - label.height() / 2, 0, std::max(map.height() - label.height(), 0));
  label.move(left, top);
}

}  // namespace

// --- the map image -----------------------------------------------------------------------------------

bool TfrmCarTracker::MapImageMouseEvent(QEvent* event) {
  // Passes the mouse events of the map image to the handlers below and returns false in every
  // case, so the image's normal handling still follows. LabelEvent differs here: it keeps the
  // events it has used.
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  const QPoint at = mouse->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      imgTrackMouseDown(mouse->button(), mouse->modifiers(), at);
      break;
    case QEvent::MouseMove:
      MouseMove(mouse->modifiers(), at);
      break;
    case QEvent::MouseButtonRelease:
      MouseUp(mouse->modifiers(), at);
      break;
    case QEvent::MouseButtonDblClick:
      imgTrackDblClick();
      break;
    default:
      break;
  }
  return false;
}

void TfrmCarTracker::imgTrackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) {
  if (button == Qt::LeftButton) {
    const TTrackPoints& outline = Display.View.ModelTrack();
    // FindPoint needs the lap length. If none is known yet, it is taken from the last point of the
    // outline and then kept in the track data.
    if (TrackData.MapLapLength <= 0 && !outline.isEmpty())
      TrackData.MapLapLength = outline.last().LapDistance;
    const int32_t index = FindPoint(Display.View, TrackData.TimeLines, TrackData.MapLapLength, at);
    // A copy of the line, or an empty one if none is near. The empty name is what tells MouseMove
    // and MouseUp that no line is being dragged.
    PickedTimeLine = index >= 0 ? TrackData.TimeLines.at(index) : TTimeLine();
    // The place 0/0 means that the label has none of its own. The drag then starts from the
    // outline point whose index is the rounded distance: for 1203.4 this is point 1203.
    if (index >= 0 && PickedTimeLine.TempLocation_X == 0 && PickedTimeLine.TempLocation_Y == 0) {
      const TTrackArray& point = outline.at(Round(PickedTimeLine.Distance));
      PickedTimeLine.TempLocation_X = RoundToInt(point.X);
      PickedTimeLine.TempLocation_Y = RoundToInt(point.Y);
    }
  }
  // The start is noted for every button, while a timing line can be picked with the left one only.
  DragX = at.x();
  DragY = at.y();
}

void TfrmCarTracker::MouseMove(Qt::KeyboardModifiers modifiers, QPoint at) {
  // Both values at -1 mean that no button was pressed on the map; MouseUp restores this state.
  if (DragX == -1 && DragY == -1) return;
  // The step since the last event, not since the press, because the start is moved along at the
  // end. A press at x 100 followed by moves to 104 and 109 gives steps of 4 and 5.
  const QPoint delta(at.x() - DragX, at.y() - DragY);
  Display.View.AutoResize = mnuAutoresize->isChecked();
  // DragView returns true when the change calls for the track points to be scaled again; other
  // drags go without the refit.
  if (DragView(Display.View, delta, modifiers)) {
    RefitView();
    Display.MapChanged = true;
  }
  // With Ctrl the map is drawn at once, so that it follows the mouse. Otherwise the mark set at
  // the end leaves the drawing to a later refresh.
  if (modifiers & Qt::ControlModifier) DrawTrackMap();
  if (!PickedTimeLine.Name.isEmpty()) {
    // The step is added in screen pixels and the result turned back into track units, so the label
    // stays with the mouse at whatever zoom and angle the view has.
    const QPoint screen = TimeLineLabelPoint(Display.View, PickedTimeLine) + delta;
    const QPoint location = Display.View.ScreenToTrack(screen);
    PickedTimeLine.TempLocation_X = location.x();
    PickedTimeLine.TempLocation_Y = location.y();
    // The picked line is a copy, so the real one is looked up by name at each step. A negative
    // index means it was not found, and then only the copy moves.
    const int32_t line = FindOrAddTimeLine(PickedTimeLine.Name, false);
    if (line >= 0) {
      TrackData.TimeLines[line].TempLocation_X = location.x();
      TrackData.TimeLines[line].TempLocation_Y = location.y();
    }
  }
  DragX = at.x();
  DragY = at.y();
  Display.MapChanged = true;
}

void TfrmCarTracker::MouseUp(Qt::KeyboardModifiers modifiers, QPoint at) {
  // Adds what the mouse has moved since the last move event. Y is subtracted because screen
  // coordinates grow downwards: a release 3 pixels lower reduces OffsetY by 3.
  if (DragX != -1 || DragY != -1) {
    Display.View.OffsetX += at.x() - DragX;
    Display.View.OffsetY -= at.y() - DragY;
  }
  DragX = DragY = -1;
  if (!PickedTimeLine.Name.isEmpty()) {
    const int32_t line = FindOrAddTimeLine(PickedTimeLine.Name, false);
    if (line >= 0) {
      TrackData.TimeLines[line].TempLocation_X = PickedTimeLine.TempLocation_X;
      TrackData.TimeLines[line].TempLocation_Y = PickedTimeLine.TempLocation_Y;
    }
    // The file is written once, at the release; the steps of the drag change only the data in
    // memory.
    SaveTrackDefinition();
  }
  Display.MapChanged = true;
  FormResize(this);
  // Must come after the saving above, which finds the line by this name. From here on no line is
  // picked.
  PickedTimeLine.Name.clear();
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  // Ctrl is tested first, so Ctrl with Shift fits the view and shows the GPS readout below but
  // does not reset the labels. Shift alone resets them.
  if (ctrl) {
    RefitView();
    Display.MapChanged = true;
    FormResize(this);
  } else if (shift) {
    // Every label back to its default place (not written to the file).
    for (TTimeLine& line : TrackData.TimeLines) line.TempLocation_X = line.TempLocation_Y = 0;
    for (TSectionData& section : TrackData.SectionList) section.X = section.Y = 0;
    FormResize(this);
  }
  if (mnuStayOnTop->isChecked()) MapWindowHooks.BringCustomWindowsToFront();
  if (ctrl && shift) ShowMessage(GpsReadoutText(GpsPositionAt(Display.View, at)));
}

void TfrmCarTracker::imgTrackDblClick() {
  // Qt sends the double click in place of a second press, so no new drag starts. The release after
  // it finds both drag values at -1 and does not shift the map.
  Display.View.Angle = NextRightAngle(Display.View.Angle);
  FormResize(this);
}

void TfrmCarTracker::imgWTrackKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  // Ctrl and Alt are both checked in every branch, because G has two meanings: with Alt alone it
  // toggles mnuGPS, with Ctrl and Alt mnuGPSAllCars. Shift is not looked at.
  if (ctrl && alt && key == Qt::Key_G) {
    mnuGPSAllCars->toggle();
  } else if (ctrl && !alt && key == Qt::Key_H) {
    HideCar(mnuHideCar);
  } else if (ctrl && !alt && key == Qt::Key_S) {
    mnuSideBySide->toggle();
    UpdateMenuItems(mnuSideBySide);
  } else if (alt && !ctrl && key == Qt::Key_G) {
    mnuGPS->toggle();
  } else if (alt && !ctrl && key == Qt::Key_T) {
    mnuHighlightTeamCars->toggle();
  }
}

void TfrmCarTracker::imgWTrackResize() {
  // Sets the same pause as toggleBorders, with the time at which it began.
  Display.SuspendRefresh = true;
  Display.SuspendTime = Now();
}

void TfrmCarTracker::RefitView() {
  // The view is fitted to the map image, not to the window around it. Without an image there is no
  // size to fit to, and the view stays as it is.
  if (map_image_) Display.View.ScaleTrackPoints(map_image_->width(), map_image_->height());
}

// --- label controls ------------------------------------------------------------------------------------

bool TfrmCarTracker::LabelEvent(QLabel* label, QEvent* event) {
  // Only custom labels have a menu of their own. With the mouse, the press before it has already
  // gone through SelectLabel, so the menu's commands find their label in SelectedLabelIndex.
  if (event->type() == QEvent::ContextMenu) {
    if (!CustomLabelControls.contains(label)) return false;  // the map's own menu
    mnuCustomLabel->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  const QPoint at = mouse->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      SelectLabel(label, mouse->modifiers(), at);
      // True ends the handling here. Otherwise the press could pass on to the map image beneath,
      // and the map would be dragged together with the label.
      return true;
    case QEvent::MouseMove:
      MoveLabel(label, at);
      return true;
    case QEvent::MouseButtonRelease:
      ReleaseLabel(label);
      return true;
    default:
      return false;
  }
}

void TfrmCarTracker::SelectLabel(QLabel* label, Qt::KeyboardModifiers modifiers, QPoint at) {
  // With Ctrl held no label is selected, so the moves and the release that follow leave it where
  // it is.
  if (modifiers & Qt::ControlModifier) {
    DragX = at.x();
    DragY = at.y();
    return;
  }
  SelectedLabel = label;
  const qsizetype custom = CustomLabelControls.indexOf(label);
  const qsizetype section = SectionLabelControls.indexOf(label);
  // The index has two meanings: a position in CustomLabels, or the Tag of a section label, which
  // ReleaseLabel uses as a position in SectionList. It is kept after the release, because the
  // label menu's commands need it.
  if (custom >= 0) {
    SelectedLabelIndex = static_cast<int>(custom);
  } else if (section >= 0 && section < Display.SectionLabels.size()) {
    SelectedLabelIndex = Display.SectionLabels.at(section).Tag;
  }
  LabelGrabX = at.x();
  LabelGrabY = at.y();
}

void TfrmCarTracker::MoveLabel(QLabel* label, QPoint at) {
  if (!SelectedLabel || SelectedLabel != label) return;
  // The mouse position is relative to the label, which moves too, so the grab point stays fixed
  // during the drag. Grabbed at x 10 with the mouse now at 14, a label at 200 goes to 204 and lies
  // under the mouse as before.
  label->move(label->x() - (LabelGrabX - at.x()), label->y() - (LabelGrabY - at.y()));
}

// A custom label keeps its centre (it is drawn centred on its point); a section label its top left
// corner, where the labels are placed again, so that a dropped label stays where it was dropped. A
// label whose list changed since it was made writes nothing.
void TfrmCarTracker::ReleaseLabel(QLabel* label) {
  if (!SelectedLabel || SelectedLabel != label) return;
  SelectedLabel = nullptr;
  bool placed = false;
  if (label->objectName().contains(kCustomLabelName)) {
    const qsizetype tag = CustomLabelControls.indexOf(label);
    if (tag >= 0 && tag < Display.CustomLabels.size()) {
      const QPoint location = Display.View.ScreenToTrack(Centre(*label));
      Display.CustomLabels[tag].X = location.x();
      Display.CustomLabels[tag].Y = location.y();
      placed = true;
    }
  } else {
    const qsizetype control = SectionLabelControls.indexOf(label);
    // The way from control to section has two steps, control to section label to Tag, and the
    // label list may have become shorter since. A step that fails gives -1, and no place is
    // stored.
    const int32_t tag =
        control >= 0 && control < Display.SectionLabels.size() ? Display.SectionLabels.at(control).Tag : -1;
    if (tag >= 0 && tag < TrackData.SectionList.size()) {
      const QPoint location = Display.View.ScreenToTrack(label->pos());
      TrackData.SectionList[tag].X = location.x();
      TrackData.SectionList[tag].Y = location.y();
      placed = true;
    }
  }
  FormResize(this);
  // Without a stored place the track definition has not changed, so the file is left alone.
  if (placed) SaveTrackDefinition();
}

// Control i belongs to label i. The number of controls is first brought in line with the list,
// then each is filled and placed anew, so a deletion in the middle of the list needs no special
// care.
void TfrmCarTracker::PlaceCustomLabelControls() {
  QList<TLabelLocations>& labels = Display.CustomLabels;
  while (CustomLabelControls.size() > labels.size()) delete CustomLabelControls.takeLast();
  // The handler for a destroyed control only compares the pointer and does not use the object,
  // which is already being torn down. A control deleted above was taken off the list first, so the
  // handler finds nothing to remove.
  while (CustomLabelControls.size() < labels.size()) {
    auto* control = new QLabel(map_image_);
    // A label goes with the image it lies on (the main window's, which may go first).
    connect(control, &QObject::destroyed, this,
            [this](QObject* gone) { CustomLabelControls.removeAll(static_cast<QLabel*>(gone)); });
    control->setObjectName(kCustomLabelName + QString::number(CustomLabelControls.size()) + "_" +
                           objectName());
    control->setAttribute(Qt::WA_TranslucentBackground);
    // Needed for dragging and for the label menu: it is through the filter that this window
    // receives the control's events.
    control->installEventFilter(this);
    control->show();
    CustomLabelControls.append(control);
  }
  for (qsizetype i = 0; i < labels.size(); ++i) {
    QLabel& control = *CustomLabelControls[i];
    const TMapFont& font = labels.at(i).Font ? *labels.at(i).Font : Display.Settings.CustomFont;
    control.setText(labels.at(i).Caption);
    control.setFont(font.ToQFont());
    QPalette colours = control.palette();
    colours.setColor(QPalette::WindowText, ColorToQColor(Display.CustomLabelColour(font)));
    control.setPalette(colours);
    // The size must be settled before the label is centred, because CentreOn works with its width
    // and height. For the same reason the text and the font are set earlier.
    control.adjustSize();
    CentreOn(control, Display.View.PointToScreen({labels.at(i).X, labels.at(i).Y}), map_image_->size());
    control.setVisible(mnuShowCustomLabels->isChecked());
    control.raise();
  }
}

// --- custom label commands -----------------------------------------------------------------------------

TLabelLocations* TfrmCarTracker::PressedCustomLabel() {
  // The list may have become shorter since the press, so the index is checked at every use. The
  // pointer leads into the list and must not be kept once labels are added or removed.
  if (SelectedLabelIndex < 0 || SelectedLabelIndex >= Display.CustomLabels.size()) return nullptr;
  return &Display.CustomLabels[SelectedLabelIndex];
}

void TfrmCarTracker::addCustomLabel(QObject*) {
  QList<TLabelLocations>& labels = Display.CustomLabels;
  const int32_t add = CustomLabelsToAdd(
      AppDialogs().InputQuery("Add Custom Labels",
                              "Number of labels to add (" + QString::number(labels.size()) + "+)", "1"),
      labels.size());
  // Each new label goes to a free place of its own at the map's left edge, where it is dragged from.
  QList<QRect> taken;
  for (const QLabel* control : CustomLabelControls) taken.append(control->geometry());
  // Without a map image the window's own size serves as the area for the new labels.
  const QSize image = map_image_ ? map_image_->size() : size();
  for (int32_t k = 0; k < add; ++k) {
    // The list grows with each pass, so the numbers go on by themselves: with three labels
    // present, the new ones are proposed as 4, 5 and so on.
    const QString number = QString::number(labels.size() + 1);
    TLabelLocations label;
    label.Caption = InputBox("Custom Label " + number, "Label", number);
    label.Font = Display.Settings.CustomFont;
    const QFontMetrics metrics(label.Font->ToQFont());
    // The control does not exist yet, so its size is estimated from the caption in the label's
    // font, with 2 pixels to spare in width.
    const QSize extent(metrics.horizontalAdvance(label.Caption) + 2, metrics.height());
    const QPoint centre = FreeLabelPlace(extent, taken, image);
    // The place is marked as taken at once, so that the next label of the same batch does not land
    // on it.
    taken.append(QRect(centre - QPoint(extent.width() / 2, extent.height() / 2), extent));
    // The place is stored in track units, as for a dropped label, so that it keeps to its spot on
    // the track when the view changes.
    const QPoint location = Display.View.ScreenToTrack(centre);
    label.X = location.x();
    label.Y = location.y();
    labels.append(label);
  }
  FormResize(this);
  if (add > 0) SaveTrackDefinition();
}

void TfrmCarTracker::EditCustomLabel(QObject*) {
  TLabelLocations* label = PressedCustomLabel();
  if (!label) return;
  label->Caption =
      InputBox("Custom Label " + QString::number(SelectedLabelIndex + 1), "Label", label->Caption);
  FormResize(this);
  SaveTrackDefinition();
}

void TfrmCarTracker::DeleteCustomLabel(QObject*) {
  // The check also ensures that the index is valid for removeAt.
  if (!PressedCustomLabel()) return;
  Display.CustomLabels.removeAt(SelectedLabelIndex);
  FormResize(this);
  SaveTrackDefinition();
}

void TfrmCarTracker::mnuGPSLocationClick(QObject*) {
  TLabelLocations* label = PressedCustomLabel();
  // A label may not have its control yet, and the control's centre is needed for the proposal.
  if (!label || SelectedLabelIndex >= CustomLabelControls.size()) return;
  QLabel& control = *CustomLabelControls[SelectedLabelIndex];
  // The proposal is the GPS position of the label's present centre, so accepting both values
  // leaves it about where it is. No result means that the map cannot be related to GPS, and the
  // command ends.
  const std::optional<TGpsPosition> proposal = GpsOfScreenPoint(Display.View, Centre(control));
  if (!proposal) {
    ShowError("The GPS scales of the map are not set: no GPS location can be placed.");
    return;
  }
  const std::optional<double> longitude = ConvertedNumber(
      InputBox("Label GPS Location", "Enter GPS Longitude", FloatToStrLocale(*proposal->longitude)));
  if (!longitude) return;
  const std::optional<double> latitude = ConvertedNumber(
      InputBox("Label GPS Location", "Enter GPS Latitude", FloatToStrLocale(*proposal->latitude)));
  // Both numbers are read before anything is stored, so a bad latitude leaves the label as it was,
  // although the longitude was accepted.
  if (!latitude) return;
  const QPoint centre = *ScreenPointOfGps(Display.View, *longitude, *latitude);
  // The GPS position becomes a screen point first and track units second, which is the form in
  // which a label's place is kept.
  const QPoint location = Display.View.ScreenToTrack(centre);
  label->X = location.x();
  label->Y = location.y();
  CentreOn(control, centre, map_image_->size());
  FormResize(this);
  SaveTrackDefinition();
}

void TfrmCarTracker::LoadLabelsClick(QObject*) {
  LoadTrackDefinition();
  FormResize(this);
}

// --- lines and the timer -------------------------------------------------------------------------------

void TfrmCarTracker::SetSF(QObject*) {
  TrackData.ControlLine = InputBox("Set Track Control Line", "S/F Line", TrackData.ControlLine);
  TrackData.PitControlLine = InputBox("Set Pit Control Line", "Pit S/F Line", TrackData.PitControlLine);
  mnuSetSF->setText("Set SF (" + TrackData.ControlLine + "/" + TrackData.PitControlLine + ")");
  SaveTrackDefinition();
  // Complete is cleared after the save and before BuildSections, so that the rebuild with the new
  // lines starts from a track marked as incomplete. Keep this order.
  TrackData.Complete = false;
  BuildSections(true);
}

void TfrmCarTracker::mnuRefreshIntervalClick(QObject* sender) {
  // A call without a sender skips the prompt and only applies the interval already in the settings
  // to the menu text and the timer.
  if (sender) {
    const QString answer =
        InputBox("Refresh Rate", "Refresh Rate (ms)", QString::number(Display.Settings.RefreshInterval));
    const std::optional<int32_t> interval = RefreshIntervalOf(answer);
    // An answer that is no number ends the command here, with the setting, the menu text and the
    // timer unchanged.
    if (!interval) {
      ShowError("'" + answer + "' is not a valid integer value");
      return;
    }
    Display.Settings.RefreshInterval = *interval;
  }
  // Both paths pass through this limit, so a value from the settings is checked like a typed one.
  // It has to come before the conversion to unsigned below.
  Display.Settings.RefreshInterval = RefreshIntervalWithin(Display.Settings.RefreshInterval);
  mnuRefreshInterval->setText("Refresh (" + QString::number(Display.Settings.RefreshInterval) + " ms)");
  DisplayTimer->SetInterval(static_cast<uint32_t>(Display.Settings.RefreshInterval));
}

// --- the flag picture ----------------------------------------------------------------------------------

bool TfrmCarTracker::FlagMouseEvent(QEvent* event) {
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  // Screen coordinates are used because the picture moves under the mouse. MoveLabel works with
  // positions inside the label instead, so the two calculations cannot be exchanged.
  const QPoint at = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;  // the map's menu
      imgFlagMouseDown(at);
      return true;
    case QEvent::MouseMove:
      imgFlagMouseMove(at);
      return true;
    case QEvent::MouseButtonRelease:
      imgFlagMouseUp();
      return true;
    default:
      return false;
  }
}

void TfrmCarTracker::imgFlagMouseDown(QPoint globalAt) {
  FlagDragX = globalAt.x();
  FlagDragY = globalAt.y();
}

void TfrmCarTracker::imgFlagMouseMove(QPoint globalAt) {
  // No drag is under way, for instance when another button than the left was pressed.
  if (FlagDragX == -1 || FlagDragY == -1) return;
  imgFlag->move(imgFlag->pos() + QPoint(globalAt.x() - FlagDragX, globalAt.y() - FlagDragY));
  // The reference point moves along, so each event adds only its own step to the picture's
  // position.
  FlagDragX = globalAt.x();
  FlagDragY = globalAt.y();
}

void TfrmCarTracker::imgFlagMouseUp() {
  FlagDragX = FlagDragY = -1;
  // The place goes into the settings at the release only, not at each step of the drag.
  Display.Settings.FlagLeft = imgFlag->x();
  Display.Settings.FlagTop = imgFlag->y();
}

}  // namespace tarvik
