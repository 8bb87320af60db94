// The map window: its creation and popup menu, showing, hiding, resizing and docking, the section
// label controls, and "Add Map".
#include "trackmap/car_tracker_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "common/application_title.h"
#include "common/colours.h"
#include "common/install_location.h"
#include "common/widgets/docking.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "trackmap/track_outline.h"

namespace tarvik {

// Creates the track map windows and decides which image each one draws into. SetMapImage picks
// that image and runs FormResize, which sizes the display, places the labels, draws and starts the
// display timer; eventFilter then paints the finished buffer and passes mouse and key input on.
// Hiding the primary window hands its drawing back to the main window's image. The global pointers
// are QPointers and turn null when a window is deleted, so their users must test them.
QPointer<TfrmCarTracker> frmCarTracker;
// The position in this list is the number in the window's name and title. An entry can be null
// after its window was deleted, or point to a hidden window that AddMapWindow may reuse.
QList<QPointer<TfrmCarTracker>> MapWindows;
TMapWindowHooks MapWindowHooks;

namespace {

QLabel* NewBanner(QWidget* parent, const char* name, const QString& text) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(name);
  // Without this the label would not fill its area with the Window colour that StyleBanner sets.
  banner->setAutoFillBackground(true);
  banner->setMargin(1);
  return banner;
}

void StyleBanner(QLabel& banner, TColor background, const TMapFont& font, TColor fontColour) {
  QPalette colours = banner.palette();
  colours.setColor(QPalette::Window, ColorToQColor(background));
  colours.setColor(QPalette::WindowText, ColorToQColor(ReadableFontColor(background, fontColour)));
  banner.setPalette(colours);
  banner.setFont(font.ToQFont());
}

}  // namespace

// The order matters: the layout takes the banners, FormCreate changes menu items, and SetMapImage
// runs FormResize at once, which reads the menu, the display timer and the settings FormCreate
// filled in. SetMapImage therefore comes last.
TfrmCarTracker::TfrmCarTracker(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, "Track Map", DockableTraits().NotOnTop()) {
  // Fixed once from the name given here; a later setObjectName does not change which map is
  // primary, whereas IsComparisonMap reads the current name.
  Display.Primary = name == QLatin1String("frmCarTracker");
  imgWTrack = new QLabel(this);
  imgWTrack->setObjectName("imgWTrack");
  imgWTrack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  imgWTrack->setFocusPolicy(Qt::ClickFocus);  // its keys are the editor's
  imgWTrack->installEventFilter(this);
  imgFlag = new QLabel(imgWTrack);
  imgFlag->setObjectName("imgFlag");
  imgFlag->installEventFilter(this);
  imgFlag->hide();
  // An empty area at the image's top left: a drag there moves the flag picture too.
  imgFlag2 = new QLabel(imgWTrack);
  imgFlag2->setObjectName("imgFlag2");
  imgFlag2->setGeometry(6, 3, 105, 105);
  imgFlag2->setAttribute(Qt::WA_TranslucentBackground);
  imgFlag2->installEventFilter(this);
  BuildBanners();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(txtCarsInPit);
  layout->addWidget(txtLappedCars);
  // The stretch of 1 gives the image all the height the banners leave, and a hidden banner takes
  // none.
  layout->addWidget(imgWTrack, 1);
  layout->addWidget(txtAnnouncements);
  BuildMenu();
  DisplayTimer = new TBrelvinTimer(this);
  DisplayTimer->setObjectName("DisplayTimer");
  DisplayTimer->SetOnTimer([this](QObject* sender) { DisplayTimerTimer(sender); });
  tmrUpdateCarsInPit = new QTimer(this);
  tmrUpdateCarsInPit->setObjectName("tmrUpdateCarsInPit");
  tmrUpdateCarsInPit->setInterval(1000);
  connect(tmrUpdateCarsInPit, &QTimer::timeout, this, &TfrmCarTracker::UpdateCarsInPit);
  tmrUpdateCarsInPit->start();
  Display.TrackStatusChanged = [this] { UpdateTrackStatusFlag(); };
  FormCreate();
  SetMapImage(imgWTrack);
}

TfrmCarTracker::~TfrmCarTracker() {
  DisplayTimer->SetEnabled(false);
  // Labels lying on the main window's image go with the window.
  for (QLabel* label : SectionLabelControls + CustomLabelControls) {
    // The loop runs over a joined copy of the lists, because deleting a section label removes it
    // from SectionLabelControls through its destroyed signal.
    if (label->parent() != imgWTrack) delete label;
  }
  if (map_image_ && map_image_ != imgWTrack) {
    map_image_->removeEventFilter(this);
    map_image_->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
}

void TfrmCarTracker::BuildBanners() {
  txtCarsInPit = NewBanner(this, "txtCarsInPit", "IN PIT: ");
  txtCarsInPit->installEventFilter(this);
  txtLappedCars = NewBanner(this, "txtLappedCars", "LAPPED:");
  txtLappedCars->hide();
  txtAnnouncements = NewBanner(this, "txtAnnouncements", "ANNOUNCEMENTS:");
  txtAnnouncements->hide();
}

bool TfrmCarTracker::IsPrimary() const { return Display.Primary; }

bool TfrmCarTracker::IsComparisonMap() const {
  const QString name = objectName();
  return name == QLatin1String("BestLap") || name == QLatin1String("BestSplits") ||
         name == QLatin1String("BestRollingLap");
}

// The summary follows both kinds of change. With only mnuCompare2Laps checked, BestSplit gives
// true and BestLap gives false; a change of another kind gives false.
bool TfrmCarTracker::Follows(DataChange change) const {
  const bool summary = mnuDisplayTypeSummary->isChecked();
  if (change == DataChange::BestLap) return summary || mnuDisplayTypeVsBestLap->isChecked();
  if (change == DataChange::BestSplit) {
    return summary || mnuDisplayTypeVsBestSplits->isChecked() ||
           mnuDisplayTypeVsBestRollingLap->isChecked() || mnuCompare2Laps->isChecked();
  }
  return false;
}

// A map that is neither being shown nor a comparison map only gets the flag here, and its drawing
// is left to a later call.
void TfrmCarTracker::RefreshContents(DataChange change) {
  Display.MapChanged = true;
  if (change == DataChange::Shown || IsComparisonMap()) DrawTrackMap();
}

void TfrmCarTracker::FormCreate() {
  for (QAction* hidden :
       {mnuTrackDataPoints, mnuDisplayWhenTrackCOLD, mnuBlueFlagEligible, mnuTelemetryLapDistance,
        mnuTelemetryCarSpeed, mnuGPS, mnuGPSCarSize, mnuGPSAllCars, mnuGPSSpeedThreshold, mnuGPSInPit,
        mnuAutoresize, mnuUseClassColor, mnuShowOverTake, mnuTireType, mnuQualifyingColors}) {
    hidden->setVisible(false);
  }
  for (QAction* disabled : {mnuTelemetryLapDistance, mnuTelemetryCarSpeed, mnuGPSCarSize, mnuGPSAllCars,
                            mnuIgnoreClass, mnuPassAround}) {
    disabled->setEnabled(false);
  }
  // The item is hidden from the menu, but its check state still counts: FormResize places section
  // labels only while it is checked.
  mnuAutoresize->setChecked(true);
  for (QAction* unchecked : {mnuUseClassColor, mnuPassAround, mnuTireType}) unchecked->setChecked(false);
  DragX = DragY = FlagDragX = FlagDragY = -1;
  // A path that is already set is kept; otherwise the registry value is used, with the Maps folder
  // beside the program as its default.
  if (MapPath.isEmpty()) {
    const QString fallback = QCoreApplication::applicationDirPath() + "/Maps";
    MapPath = IncludeTrailingSlash(
        Registry().ReadString(InstallRegistryKey(kApplicationTitle) + "\\Application", "MapPath", fallback));
  }
  Display.Settings.GPSSize = 4;
  Display.Settings.SmoothFactor = 10;
  Display.Settings.EdgeWidth = 1;
  Display.SuspendRefresh = false;
  Display.View.PrintTop = 0;
  Display.Settings.MinSpacing = 0;
  Display.ReplaySpeed = 1.0;
  Display.Settings.RefreshInterval = 100;
}

// Setting the same image again does nothing, not even a resize. Null releases the old image and
// leaves the map without one, and FormResize and CreateSectionLabels then return early.
void TfrmCarTracker::SetMapImage(QLabel* image) {
  if (map_image_ == image) return;
  if (map_image_ && map_image_ != imgWTrack) {
    map_image_->removeEventFilter(this);
    map_image_->setContextMenuPolicy(Qt::DefaultContextMenu);
    disconnect(map_image_, &QWidget::customContextMenuRequested, this, nullptr);
  }
  // Stored before the filter and the menu are connected, since eventFilter and the popup handler
  // both read map_image_ when they run.
  map_image_ = image;
  if (!image) return;
  // The picture follows the image's size; it never asks for more room than the layout gives.
  image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  image->setMinimumSize(1, 1);
  image->installEventFilter(this);
  image->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(map_image_->mapToGlobal(at)); });
  for (QLabel* label : SectionLabelControls + CustomLabelControls) {
    label->setParent(image);
    // Qt hides a widget when its parent changes, so each label has to be shown again.
    label->show();
  }
  FormResize(this);
}

bool TfrmCarTracker::eventFilter(QObject* watched, QEvent* event) {
  // The event type is looked at first: the map image is not read while a watched widget is being
  // destroyed (its events then are no resize, click or paint).
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == map_image_) FormResize(watched);
      if (watched == imgWTrack) imgWTrackResize();
      break;
    case QEvent::Paint:
      // Returning true keeps the label from painting over the buffer. While the buffer is still
      // null, the event goes on and the label paints itself.
      if (watched == map_image_ && !Display.bmpBuffer.isNull()) {
        QPainter canvas(map_image_);
        canvas.drawImage(0, 0, Display.bmpBuffer);
        return true;
      }
      break;
    case QEvent::KeyPress:
      // Keys are taken from the window's own image only, and the event still goes on to the base
      // class.
      if (watched == imgWTrack) {
        const auto* key = static_cast<QKeyEvent*>(event);
        imgWTrackKeyDown(key->key(), key->modifiers());
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu: {
      if (watched == txtCarsInPit && event->type() == QEvent::MouseButtonDblClick) textToClipBoard(watched);
      if (watched == map_image_) return MapImageMouseEvent(event);
      auto* label = qobject_cast<QLabel*>(watched);
      if (label && (label == imgFlag || label == imgFlag2)) return FlagMouseEvent(event);
      if (label && (SectionLabelControls.contains(label) || CustomLabelControls.contains(label)))
        return LabelEvent(label, event);
      break;
    }
    default:
      break;
  }
  return TDockableForm::eventFilter(watched, event);
}

void TfrmCarTracker::showEvent(QShowEvent* event) {
  TDockableForm::showEvent(event);
  // Once a primary map exists, another map has nothing to prepare while the outline is empty.
  if (frmCarTracker && Display.Primary == false && TrackPoints.isEmpty()) return;
  Display.MapChanged = true;
  Display.LastTrackStatus = QStringLiteral("X");
  // Differing counts mean the screen points were not worked out for the present outline, so the
  // view is fitted again.
  if (Display.View.TrackScreenPoints.size() != Display.View.ModelTrack().size()) FormResize(this);
}

void TfrmCarTracker::hideEvent(QHideEvent* event) {
  TDockableForm::hideEvent(event);
  // Spontaneous hide events come from the window system, for instance on minimizing, and must not
  // move the map into the main window.
  if (event->spontaneous() || !IsPrimary()) return;
  // The primary map goes back into the main window.
  if (QLabel* main = MapWindowHooks.MainMapImage()) {
    SetMapImage(main);
    mnuDockMap->setText("Undock");
    MapWindowHooks.ShowMainMapPanel(true);
  }
}

void TfrmCarTracker::closeEvent(QCloseEvent* event) {
  // FormResize starts the timer again, so a closed window that is reopened needs that call.
  DisplayTimer->SetEnabled(false);
  TDockableForm::closeEvent(event);
  FocusMainForm();
}

void TfrmCarTracker::FormResize(QObject*) {
  if (!map_image_) return;
  Display.Drawing = true;
  Display.SetImageSize(map_image_->size());
  ApplyOptions();
  Display.Drawing = false;
  // Keeps 20 pixels free in height: an image 300 high gives 280. One 15 high gives -5, and
  // CreateSectionLabels then falls back to the form's own height.
  if (mnuAutoresize->isChecked()) CreateSectionLabels(map_image_->width(), map_image_->height() - 20);
  DrawTrackMap();
  ShowPicture();
  if (IsPrimary()) {
    StyleBanner(*txtAnnouncements, Display.Settings.BGColor, Display.Settings.CarFont, kWhite);
    StyleBanner(*txtCarsInPit, PitColor, Display.Settings.CarFont, Display.Settings.CarFont.Color);
    StyleBanner(*txtLappedCars, Display.Settings.SlowColor, Display.Settings.CarFont,
                Display.Settings.CarFont.Color);
    Display.SuspendRefresh = true;
    Display.SuspendTime = Now();
  }
  // The returned value is stored back first, so the setting and the timer hold the same interval.
  Display.Settings.RefreshInterval = RefreshIntervalWithin(Display.Settings.RefreshInterval);
  DisplayTimer->SetInterval(static_cast<uint32_t>(Display.Settings.RefreshInterval));
  DisplayTimer->SetEnabled(true);
}

// The menu caption names the next action: "Dock" while the primary map floats, "Undock" while the
// main window shows it. The own image is set before show, so the window opens with its picture
// already drawn.
void TfrmCarTracker::DockMap(QObject*) {
  if (!IsPrimary()) {
    if (isVisible() && Docked()) Undock();
    return;
  }
  if (isVisible()) {
    if (Docked()) Undock();
    hide();  // back into the main window (hideEvent)
    return;
  }
  SetMapImage(imgWTrack);
  mnuDockMap->setText("Dock");
  MapWindowHooks.ShowMainMapPanel(false);
  show();
}

// A width or height of zero or less is replaced by the form's own. With an empty outline it
// returns early and leaves the existing controls as they are.
void TfrmCarTracker::CreateSectionLabels(int width, int height) {
  if (!map_image_ || Display.View.ModelTrack().isEmpty()) return;
  ApplyOptions();
  Display.CreateSectionLabels(width > 0 ? width : this->width(), height > 0 ? height : this->height());
  PlaceSectionLabelControls();
  // Every map's custom labels lie on it as controls, to be dragged and to offer their own menu.
  PlaceCustomLabelControls();
}

// One label control per section label of the display, lying on the map image.
void TfrmCarTracker::PlaceSectionLabelControls() {
  while (SectionLabelControls.size() > Display.SectionLabels.size()) delete SectionLabelControls.takeLast();
  // Controls are reused: going from 5 labels to 3 deletes the last two, going from 3 to 5 adds
  // two, and the loop below refills each one.
  while (SectionLabelControls.size() < Display.SectionLabels.size()) {
    auto* label = new QLabel(map_image_);
    // A label can be destroyed along with the image it lies on; this keeps a dangling pointer out
    // of the list. The QLabel part is already gone by then, so the pointer may only be compared.
    connect(label, &QObject::destroyed, this,
            [this](QObject* gone) { SectionLabelControls.removeAll(static_cast<QLabel*>(gone)); });
    label->setAutoFillBackground(true);
    label->installEventFilter(this);  // dragged to a place of its own
    label->show();
    SectionLabelControls.append(label);
  }
  for (qsizetype i = 0; i < Display.SectionLabels.size(); ++i) {
    const TMapLabel& placed = Display.SectionLabels.at(i);
    QLabel& label = *SectionLabelControls[i];
    label.setText(placed.Caption);
    TMapFont font = Display.Settings.MapFont;
    // A size of zero or less means the label has none of its own and keeps the map font's.
    if (placed.FontSize > 0) font.Size = placed.FontSize;
    label.setFont(font.ToQFont());
    QPalette colours = label.palette();
    colours.setColor(QPalette::Window, ColorToQColor(placed.Background));
    colours.setColor(QPalette::WindowText, ColorToQColor(placed.TextColor));
    label.setPalette(colours);
    // Must follow the text and the font, as the size is computed from both.
    label.adjustSize();
    label.move(placed.Bounds.topLeft());
    label.setVisible(placed.Visible);
    // Raising in list order puts a later label on top of an earlier one where they overlap.
    label.raise();
  }
}

namespace {

// A map given another name takes its custom labels along to the definition's sections of that name.
void NameMapWindow(TfrmCarTracker& map, qsizetype index) {
  const QString name = "Map_" + QString::number(index);
  // Compared before the new name is set, or the two would always be equal and the custom labels
  // would never be saved under it.
  const bool renamed = map.objectName() != name;
  map.setObjectName(name);
  map.setWindowTitle("Track Map " + QString::number(index));
  if (renamed && map.Visible()) SaveCustomLabels(map.Display.CustomLabels, map.LabelOwner());
}

}  // namespace

// With a visible, a hidden and a visible map, the search stops at index 1 and that window is
// reused. With three visible maps it reaches 3, and a null entry is appended so that the index is
// valid and a new window is created there.
TfrmCarTracker* AddMapWindow(QWidget* owner) {
  qsizetype index = 0;
  while (index < MapWindows.size() && MapWindows[index] && MapWindows[index]->Visible()) ++index;
  if (index == MapWindows.size()) MapWindows.append(nullptr);
  if (!MapWindows[index]) MapWindows[index] = new TfrmCarTracker(owner, "Map_" + QString::number(index));
  TfrmCarTracker& map = *MapWindows[index];
  NameMapWindow(map, index);
  map.LoadSettings(nullptr, {});
  map.show();
  // Called explicitly because showEvent may skip the resize; this draws with the settings just
  // loaded and restarts the timer a close had stopped.
  map.FormResize(&map);
  return &map;
}

// Given A open, an empty entry, B hidden and C open, the list becomes A, C, B, named Map_0, Map_1
// and Map_2, and the result is 2.
int32_t RenumberMapWindows() {
  QList<QPointer<TfrmCarTracker>> open;
  QList<QPointer<TfrmCarTracker>> hidden;
  for (const QPointer<TfrmCarTracker>& map : MapWindows) {
    if (map) (map->Visible() ? open : hidden).append(map);
  }
  MapWindows = open + hidden;
  // Null entries were dropped above, so each pointer can be dereferenced here.
  for (qsizetype index = 0; index < MapWindows.size(); ++index) NameMapWindow(*MapWindows[index], index);
  return static_cast<int32_t>(open.size());
}

}  // namespace tarvik
