/*
 * Runs a clock window: one label filling a dockable form, with a context menu that selects what it
 * shows. A 100 ms timer hands the checked type, the targets and the current face to UpdateClock,
 * applies the result and refits the font. The face_ member carries text, caption and colours
 * between ticks and commands, and ApplyFace brings it to the label and title. The window can
 * float, sit as a child over a track map, or keep a fixed distance from the map and hide with it.
 * Moves, docking and border changes all work from screen positions, so the clock does not jump
 * when its frame or parent changes.
 */
#include "scoreboard/custom_window_form.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/widgets/dock_drag.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/menu_command.h"
#include "scoreboard/clock_font_fit.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

// The average lap time command calls OverrideAverageLaptime through this without a test, so it
// must be set before that command can be chosen.
TCustomWindowHooks CustomWindowHooks;

namespace {

// These captions also form the menu items' object names: "Top Left" gives "mnuLabelTopLeft". A
// changed caption therefore changes the name too.
constexpr const char* kLabelLocations[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right",
                                           "Left",     "Right",     "Above",       "Below"};

// The image of the primary track map, when the map window exists with one.
QLabel* TrackMapImage() { return frmCarTracker ? frmCarTracker->MapImage() : nullptr; }

// Fitting to a sample instead of the text itself keeps the font size steady while the digits run.
// The weather has no fixed shape, so its own text is used, or 20 wide letters while it is empty.
QString SampleText(TClockType type, const QString& shown) {
  switch (type) {
    case TClockType::Weather:
      return shown.isEmpty() ? QString(20, u'X') : shown;
    case TClockType::LapTimer:
    case TClockType::LapCountDownTimer:
    case TClockType::BestLapCountdownTimer:
      return QStringLiteral("0:00");
    default:
      return QStringLiteral("00:00:00");
  }
}

}  // namespace

TfrmCustomWindow::TfrmCustomWindow(QWidget* owner, int tag)
    : TDockableForm(owner, "Clock_" + QString::number(tag), "Clock", DockableTraits().NoDetach().NoDrops()),
      Tag(tag) {
  resize(668, 180);
  labClock = new QLabel(QStringLiteral("00:00:00"), this);
  labClock->setObjectName("labClock");
  labClock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labClock->setAutoFillBackground(true);
  // The font follows the window's size, never the other way round.
  labClock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(200);
  labClock->setFont(font);
  // The label covers the whole window, so double-clicks on it are caught through this filter.
  labClock->installEventFilter(this);
  // The window takes the keyboard when it is clicked, so that its keys (Esc) reach it.
  setFocusPolicy(Qt::ClickFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(labClock);
  tmrDisplay = new QTimer(this);
  tmrDisplay->setInterval(100);
  connect(tmrDisplay, &QTimer::timeout, this, &TfrmCustomWindow::tmrDisplayTimer);
  // The menu has to exist before TypeItem is used below, because that looks items up in it.
  BuildMenu();
  face_.caption = QStringLiteral("Clock");
  face_.background = ClockColor;
  // The first font colour is picked for the starting background, with black as the preference.
  face_.font = ReadableFontColor(ClockColor, kBlack);
  ApplyFace(face_);
  TypeItem(TClockType::TimeOfDay)->setChecked(true);
  // Created: the biometric clock is hidden, manufacturer points and total passes are offered.
  TypeItem(TClockType::BioMetric)->setVisible(false);
  TypeItem(TClockType::BioMetric)->setChecked(false);
}

void TfrmCustomWindow::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(mapToGlobal(at)); });
  mnuType = ppmMenu->addMenu(QStringLiteral("Type"));
  mnuType->setObjectName("mnuType");
  auto* types = new QActionGroup(this);
  // ExclusiveOptional lets the user uncheck the current type as well, which leaves no type
  // checked; CheckedType then reports None.
  types->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const TClockTypeItem& entry : kClockTypeItems) {
    // Items are added in table order with nothing else in this submenu, which is what TypeItem and
    // CheckedType rely on to match positions.
    QAction* item = AddMenuItem(*mnuType, entry.name, entry.caption, {}, true);
    types->addAction(item);
    const TClockType type = entry.type;
    // The signal is triggered, not toggled, so items checked by code open no prompt. The target
    // types go to their own commands, and SessionTime is checked without running one.
    connect(item, &QAction::triggered, this, [this, item, type] {
      if (type == TClockType::CountdownTo)
        SetCountdownToClock();
      else if (type == TClockType::CountDownFrom)
        SetCountDownFromClock();
      else if (type == TClockType::PenaltyClock)
        SetPenaltyClock();
      else if (type == TClockType::GuaranteedGreenTime)
        setGuaranteedGreenTime(true);
      else if (type != TClockType::SessionTime)
        SetClockType(item);
    });
  }
  const auto command = [this](const char* name, const QString& caption, void (TfrmCustomWindow::*handler)(),
                              const QString& shortcut = {}) {
    QAction* item = AddMenuItem(*ppmMenu, name, caption, shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  mnuTitle = command("mnuTitle", "Title", &TfrmCustomWindow::SetTitle);
  mnuFont = command("mnuFont", "Font", &TfrmCustomWindow::SetFont);
  mnuColor = command("mnuColor", "Color", &TfrmCustomWindow::SetColor);
  mnuTransparency = command("mnuTransparency", "Transparency", &TfrmCustomWindow::SetTransparency);
  mnuHideBorders = AddMenuItem(*ppmMenu, "mnuHideBorders", "Hide Borders", QStringLiteral("Esc"), true);
  connect(mnuHideBorders, &QAction::triggered, this, &TfrmCustomWindow::toggleMenuItem);
  mnuSetDefault = command("mnuSetDefault", "Set Default Clock", &TfrmCustomWindow::SetDefaultClock);
  mnuUnDock = command("mnuUnDock", "UnDock", &TfrmCustomWindow::mnuUnDockClick);
  mnuLinktoTrackMap = AddMenuItem(*ppmMenu, "mnuLinktoTrackMap", "Link to TrackMap", {}, true);
  connect(mnuLinktoTrackMap, &QAction::triggered, this, &TfrmCustomWindow::mnuLinktoTrackMapClick);
  mnuSetAverageLaptime = AddMenuItem(*ppmMenu, "mnuSetAverageLaptime", "Set Average Laptime");
  // Hidden until SetClockType finds the team's laps to go selected.
  mnuSetAverageLaptime->setVisible(false);
  connect(mnuSetAverageLaptime, &QAction::triggered, this,
          [] { CustomWindowHooks.OverrideAverageLaptime(); });
  mnuIncludeTypeLabel = AddMenuItem(*ppmMenu, "mnuIncludeTypeLabel", "Include Type Label", {}, true);
  mnuLabelLocation = ppmMenu->addMenu(QStringLiteral("Label Location"));
  mnuLabelLocation->setObjectName("mnuLabelLocation");
  mnuLabelLocation->setEnabled(false);
  // Here toggled is used, so the location menu also follows when code sets the check mark.
  connect(mnuIncludeTypeLabel, &QAction::toggled, mnuLabelLocation, &QMenu::setEnabled);
  auto* locations = new QActionGroup(this);
  for (const char* caption : kLabelLocations) {
    const QString name = "mnuLabel" + QString::fromLatin1(caption).remove(u' ');
    locations->addAction(AddMenuItem(*mnuLabelLocation, name.toLatin1().constData(), caption, {}, true));
  }
  mnuColorStages = ppmMenu->addMenu(QStringLiteral("Color Stages"));
  mnuColorStages->setObjectName("mnuColorStages");
  mnuSetNumberofStages = AddMenuItem(*mnuColorStages, "mnuSetNumberofStages", "Set # of Stages");
  connect(mnuSetNumberofStages, &QAction::triggered, this, &TfrmCustomWindow::SetNumberofStages);
  mnuExit = command("mnuExit", "Exit", &TfrmCustomWindow::mnuExitClick);
}

QString TfrmCustomWindow::SettingsSection() const { return "Clock_" + QString::number(Tag); }

// Returns null for None, which has no table entry; callers that use the result directly pass types
// from the table.
QAction* TfrmCustomWindow::TypeItem(TClockType type) const {
  for (qsizetype i = 0; i < qsizetype(kClockTypeItems.size()); ++i) {
    if (kClockTypeItems[i].type == type) return mnuType->actions().at(i);
  }
  return nullptr;
}

// The position of the first checked item is its position in the table.
TClockType TfrmCustomWindow::CheckedType() const {
  const QList<QAction*> items = mnuType->actions();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i]->isChecked()) return kClockTypeItems[i].type;
  }
  return TClockType::None;
}

ClockFace TfrmCustomWindow::Face() const { return face_; }

void TfrmCustomWindow::ApplyFace(const ClockFace& face) {
  // The asked-for colours are kept as they are. If the font colour cannot be read on the
  // background, only the palette gets another one, so the choice returns with a suitable
  // background.
  face_ = face;
  // Text and title are set only when they differ, which spares the label and the window needless
  // updates at ten ticks a second.
  if (labClock->text() != face.text) labClock->setText(face.text);
  if (windowTitle() != face.caption) setWindowTitle(face.caption);
  QPalette palette = labClock->palette();
  palette.setColor(QPalette::Window, ColorToQColor(face.background));
  // The chosen font colour, or one readable on the background as the theme now paints it.
  palette.setColor(QPalette::WindowText, ColorToQColor(ReadableFontColor(face.background, face.font)));
  labClock->setPalette(palette);
}

void TfrmCustomWindow::tmrDisplayTimer() {
  // Stopped here and started again at the end, so ticks cannot overlap and the interval counts
  // from the end of the work.
  tmrDisplay->stop();
  if (mnuLinktoTrackMap->isChecked()) {
    // Repeated on each tick while linked, so a map window that appears or is replaced later is
    // picked up.
    WatchTrackMap();
    if (QLabel* image = TrackMapImage()) {
      const bool mapShown = image->parentWidget() && image->parentWidget()->isVisible();
      if (mapShown != isVisible()) {
        // The flag must be set before setVisible, because hideEvent runs inside that call and
        // reads it to decide whether the timer goes on.
        hidden_by_link_ = !mapShown;
        setVisible(mapShown);
      }
    }
  }
  const TClockType type = CheckedType();
  const bool lines = labClock->wordWrap();  // the weather and the manufacturer points
  // The fit is done again only after the height differs from the last fitted one. Wrapped texts
  // are fitted elsewhere, and a docked clock skips this step.
  if (!lines && !Docked() && labClock->height() != LastFitHeight) FitFont();
  // The update starts from what is on show, so a value that writes nothing leaves the display as
  // it is.
  ClockFace face = face_;
  face.text = labClock->text();
  face.caption = windowTitle();
  UpdateClock(type, Targets, {ClockColor, mnuHideBorders->isChecked()}, face);
  ApplyFace(face);
  QFont font = labClock->font();
  if (type == TClockType::Weather) {
    FitLines();
  } else if (!lines && font.pixelSize() > 0 &&
             labClock->width() < QFontMetrics(font).horizontalAdvance(face.text) + 5) {
    // A text longer than the sample, such as a lap count with a finish time, can outgrow the
    // label; the font is then fitted to the real text.
    font.setPixelSize(RefitFontSize(font, face.text, labClock->contentsRect().size()));
    labClock->setFont(font);
  }
  tmrDisplay->start();
  if (!Docked()) KeepOnDesktop(*this);
}

void TfrmCustomWindow::FitFont() {
  QFont font = labClock->font();
  font.setPixelSize(
      FittingFontSize(font, SampleText(CheckedType(), labClock->text()), labClock->contentsRect().size()));
  labClock->setFont(font);
  // The height is remembered so that the next tick does not fit again; resizeEvent sets it to 0 to
  // force a new fit.
  LastFitHeight = labClock->height();
}

void TfrmCustomWindow::FitLines() {
  const std::pair<QString, QSize> shown(labClock->text(), labClock->contentsRect().size());
  // Fitting wrapped text is repeated only when the text or the space has changed since the last
  // time.
  if (shown == fitted_lines_) return;
  fitted_lines_ = shown;
  QFont font = labClock->font();
  font.setPixelSize(WrappedFittingFontSize(font, shown.first, shown.second));
  labClock->setFont(font);
}

void TfrmCustomWindow::SetLabelColor(TColor color) {
  face_.background = color;
  ApplyFace(face_);
}

Qt::WindowFlags TfrmCustomWindow::FloatingClockFlags() const {
  const Qt::WindowFlags frame =
      mnuHideBorders->isChecked() ? Qt::Window | Qt::FramelessWindowHint : Qt::WindowFlags(Qt::Tool);
  return frame | Qt::WindowStaysOnTopHint;
}

void TfrmCustomWindow::ApplyBorder() {
  if (Docked()) return;
  // Changing window flags hides a widget in Qt, so its visibility is noted first and restored at
  // the end.
  const bool visible = isVisible();
  // The flags are set whole: taking the tool flag away alone would also take away the window flag it
  // holds, and the clock would become a part of its owner's window.
  setWindowFlags(FloatingClockFlags());
  // New flags can bring a new native window, so the opacity is applied again.
  setWindowOpacity(AlphaValue / 255.0);
  if (visible) show();
}

QPoint TfrmCustomWindow::ClientOrigin() const { return mapToGlobal(QPoint(0, 0)); }

// Switches the frame without moving the digits. The label's screen position is taken before and
// after: if it was at y 130 and ends up at 100, the window moves down by 30.
void TfrmCustomWindow::toggleMenuItem() {
  const QSize client = size();
  const QPoint labelAt = labClock->mapToGlobal(QPoint(0, 0));
  ApplyBorder();
  resize(client);
  move(pos() + labelAt - labClock->mapToGlobal(QPoint(0, 0)));
  update();
}

void TfrmCustomWindow::mnuUnDockClick() {
  if (!Docked()) return;
  // The screen position is read while still docked; afterwards pos() would refer to another
  // parent.
  const QPoint at = ClientOrigin();
  // setChecked does not emit triggered, so toggleMenuItem stays out of this and ApplyBorder is
  // called once below.
  mnuHideBorders->setChecked(false);
  setParent(FloatingOwner(), FloatingClockFlags());
  mnuUnDock->setVisible(false);
  move(at);
  ApplyBorder();
  show();
}

QWidget* TfrmCustomWindow::MapDockSite(const QString& name) {
  QLabel* mainImage = MapWindowHooks.MainMapImage();
  // The panel that holds the main window's map, past the splitter that sizes the map beside its
  // neighbour (a clock is no pane of a splitter).
  QWidget* panel = mainImage ? mainImage->parentWidget() : nullptr;
  while (qobject_cast<QSplitter*>(panel)) panel = panel->parentWidget();
  // A site asked for by name comes first. Otherwise a visible track map window is preferred, then
  // the main window's panel, which can be null.
  for (QWidget* site : {static_cast<QWidget*>(frmCarTracker), panel}) {
    if (site && !name.isEmpty() && site->objectName() == name) return site;
  }
  if (frmCarTracker && frmCarTracker->isVisible()) return frmCarTracker;
  return panel;
}

void TfrmCustomWindow::DockOverTrackMap(std::optional<QPoint> at, const QString& site) {
  QWidget* target = MapDockSite(site);
  if (!target) return;
  // Qt::Widget makes the clock a plain child of the map. Reparenting also hides it, so it has to
  // be shown again below.
  setParent(target, Qt::Widget);
  // The position is in the target's own coordinates, with its top left corner as the default.
  move(at.value_or(QPoint(0, 0)));
  mnuUnDock->setVisible(true);
  mnuHideBorders->setChecked(true);
  show();
  raise();
}

QWidget* TfrmCustomWindow::DockDragTarget(const QPoint& globalPos) const {
  QWidget* map = MapDockSite();
  // A hidden map takes no drop, and the clock itself cannot be its own target.
  if (!map || !map->isVisible() || map == this) return nullptr;
  return QRect(map->mapToGlobal(QPoint(0, 0)), map->size()).contains(globalPos) ? map : nullptr;
}

bool TfrmCustomWindow::DockDragDrop(const QPoint& globalPos) {
  QWidget* map = DockDragTarget(globalPos);
  // A clock that is already docked is merely moved within its parent, so it is not docked a second
  // time.
  if (!map || Docked()) return false;
  // The clock stays where it was let go, now over the map.
  DockOverTrackMap(map->mapFromGlobal(ClientOrigin()));
  SaveNow();
  return true;
}

void TfrmCustomWindow::RecordMapOffset() {
  QLabel* image = TrackMapImage();
  if (!image) return;
  // With the map image at (500, 300) and the clock at (450, 280) the offset is (50, 20).
  // MoveWithTrackMap subtracts it again, so a map moved to (600, 300) brings the clock to (550,
  // 280).
  const QPoint offset = image->mapToGlobal(QPoint(0, 0)) - ClientOrigin();
  RelativeX = offset.x();
  RelativeY = offset.y();
}

void TfrmCustomWindow::mnuLinktoTrackMapClick() {
  RecordMapOffset();
  WatchTrackMap();
}

void TfrmCustomWindow::MoveWithTrackMap() {
  QLabel* image = TrackMapImage();
  if (!mnuLinktoTrackMap->isChecked() || !image) return;
  const QPoint target = image->mapToGlobal(QPoint(0, 0)) - QPoint(RelativeX, RelativeY);
  // The window moves by a difference because move() places the frame, while the stored offset is
  // measured from the client area.
  move(pos() + target - ClientOrigin());
}

void TfrmCustomWindow::WatchTrackMap() {
  QLabel* image = TrackMapImage();
  QWidget* holder = image ? image->window() : nullptr;
  // An unchanged window needs nothing, which makes this cheap to call on each tick. On a change
  // the filter is taken off the old window first, so that just one window steers the clock.
  if (holder == watched_map_window_) return;
  if (watched_map_window_) watched_map_window_->removeEventFilter(this);
  watched_map_window_ = holder;
  if (holder) holder->installEventFilter(this);
}

void TfrmCustomWindow::moveEvent(QMoveEvent* event) {
  // The user moves the clock: the link keeps the new offset.
  if (isActiveWindow() && mnuLinktoTrackMap->isChecked()) RecordMapOffset();
  TDockableForm::moveEvent(event);
}

void TfrmCustomWindow::showEvent(QShowEvent* event) {
  TDockableForm::showEvent(event);
  // Once shown, the clock no longer counts as hidden by its map, so a later hide by the user stops
  // the timer.
  hidden_by_link_ = false;
  tmrDisplay->start();
  mnuUnDock->setVisible(Docked());
}

void TfrmCustomWindow::hideEvent(QHideEvent* event) {
  TDockableForm::hideEvent(event);
  // A clock hidden with its map keeps ticking, so that it comes back with the map.
  if (!hidden_by_link_) tmrDisplay->stop();
}

void TfrmCustomWindow::resizeEvent(QResizeEvent* event) {
  TDockableForm::resizeEvent(event);
  // Zero matches no real label height, so the next tick fits the font again, also when only the
  // width has changed.
  LastFitHeight = 0;
}

// The clock's face moves the clock: the only hold a clock without borders offers.
void TfrmCustomWindow::mousePressEvent(QMouseEvent* event) {
  TDockableForm::mousePressEvent(event);
  // A press with Shift starts no drag; it is kept for the target prompts opened on release.
  if (event->button() != Qt::LeftButton || event->modifiers() & Qt::ShiftModifier) return;
  // Both the pointer and the window position are kept from the start of the drag.
  drag_ = std::pair(event->globalPosition().toPoint(), pos());
  dragged_ = false;
}

void TfrmCustomWindow::mouseMoveEvent(QMouseEvent* event) {
  TDockableForm::mouseMoveEvent(event);
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint moved = event->globalPosition().toPoint() - drag_->first;
  // Small movements do not count until the system's drag distance is reached, so an unsteady click
  // stays a click.
  if (!dragged_ && moved.manhattanLength() < QApplication::startDragDistance()) return;
  dragged_ = true;
  // The position comes from the start of the drag and the whole distance, so rounding or lost
  // events cannot add up.
  move(drag_->second + moved);
  if (!Docked()) ShowDockFrame(DockDragTarget(event->globalPosition().toPoint()));
}

void TfrmCustomWindow::mouseReleaseEvent(QMouseEvent* event) {
  TDockableForm::mouseReleaseEvent(event);
  // The drag state is cleared before anything else happens, so a dialog or a docking below does
  // not start with a drag still open.
  const bool dropped = std::exchange(dragged_, false) && drag_;
  drag_.reset();
  if (dropped) {
    ShowDockFrame(nullptr);
    // Holding Ctrl on release leaves the clock floating over the map instead of docking it.
    if (!(event->modifiers() & Qt::ControlModifier)) DockDragDrop(event->globalPosition().toPoint());
    return;
  }
  // A click with Shift reopens the prompt that belongs to the current type. A finished drag has
  // already returned above, so it cannot open one.
  if (!(event->modifiers() & Qt::ShiftModifier)) return;
  switch (CheckedType()) {
    case TClockType::CountdownTo:
      return SetCountdownToClock();
    case TClockType::CountDownFrom:
      return SetCountDownFromClock();
    case TClockType::PenaltyClock:
      return SetPenaltyClock();
    case TClockType::TimeToGo:
    case TClockType::TTGatSF:
    case TClockType::LapsToGo:
      return SetDuration();
    default:
      return;
  }
}

void TfrmCustomWindow::mouseDoubleClickEvent(QMouseEvent*) { mnuHideBorders->trigger(); }

bool TfrmCustomWindow::eventFilter(QObject* watched, QEvent* event) {
  // The move is only observed; the event still goes on to the map window.
  if (watched == watched_map_window_ && event->type() == QEvent::Move) MoveWithTrackMap();
  if (watched == labClock && event->type() == QEvent::MouseButtonDblClick) {
    // trigger() flips the check mark and runs toggleMenuItem. Returning true ends the event here,
    // so mouseDoubleClickEvent does not flip it back.
    mnuHideBorders->trigger();
    return true;
  }
  return TDockableForm::eventFilter(watched, event);
}

void TfrmCustomWindow::mnuExitClick() {
  // Ticking ends before the window closes, so no refresh is due while it goes away.
  tmrDisplay->stop();
  close();
}

}  // namespace tarvik
