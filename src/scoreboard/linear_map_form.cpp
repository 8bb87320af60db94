/*
 * Runs the window around the gap map picture. The menu's check marks are the state of most
 * options: each refresh copies them into View, lets View draw for the label's size and shows the
 * resulting image. Refreshes come from the timer, from data changes, from resizing and from most
 * menu commands. Colours, custom scale, outline width and transparency are written straight into
 * View or shared colour variables by the prompts. Window shape and flags are handled apart from
 * the drawing, in ApplyWindowOptions.
 */
#include "scoreboard/linear_map_form.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_commands.h"

namespace tarvik {

// The order matters: the menu must exist before ApplyWindowOptions reads its check marks, and the
// label before BuildMenu attaches the context menu to it.
TfrmLinearMap::TfrmLinearMap(QWidget* owner)
    : TDockableForm(owner, "frmLinearMap", "Linear Map",
                    DockableTraits().NotOnTop().DetachWithSecondParameter()) {
  // Wide enough for a full field to stack without overlapping numbers; the orientation checked in
  // the menu turns it upright.
  resize(kDefaultWidth, kDefaultHeight);
  imgGapMap = new QLabel(this);
  imgGapMap->setObjectName("imgGapMap");
  imgGapMap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A label's minimum size otherwise follows its pixmap, and the window could then not be made
  // smaller than the last picture.
  imgGapMap->setMinimumSize(1, 1);
  // Mouse presses go to the label, not to the window, so the window watches for them in
  // eventFilter.
  imgGapMap->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgGapMap);
  BuildMenu();
  TakeTrackMapColours();
  tmrRefreshDisplay = new TBrelvinTimer(this);
  tmrRefreshDisplay->SetInterval(200);
  tmrRefreshDisplay->SetOnTimer([this](QObject*) { RefreshDisplay(); });
  tmrRefreshDisplay->SetEnabled(true);
  ApplyWindowOptions();
}

// Members such as View are destroyed before the child objects, so the timer is stopped while
// everything its callback uses still exists.
TfrmLinearMap::~TfrmLinearMap() { tmrRefreshDisplay->SetEnabled(false); }

// Creates every action together with its starting check mark. TakeMenuOptions and
// ApplyWindowOptions read these actions without a null check, so an action they use has to be
// created here.
void TfrmLinearMap::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  imgGapMap->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(imgGapMap, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(imgGapMap->mapToGlobal(at)); });
  const auto item = [this](const char* name, const QString& caption, bool checkable = false,
                           bool checked = false) {
    return AddMenuItem(*ppmMenu, name, caption, {}, checkable, checked);
  };
  const auto toggles = [this](QAction* action) {
    connect(action, &QAction::triggered, this, [this, action] { toggleMenuItem(action); });
    return action;
  };
  // An action group is exclusive by default: checking one action unchecks the others, so each
  // group needs exactly one action that starts checked.
  const auto group = [this](std::initializer_list<QAction*> actions) {
    auto* radio = new QActionGroup(this);
    for (QAction* action : actions) radio->addAction(action);
  };
  mnuUndock = item("mnuUndock", "Undock");
  mnuUndock->setVisible(false);
  connect(mnuUndock, &QAction::triggered, this, [this] { Undock(); });
  mnuHorizontal = toggles(item("mnuHorizontal", "Horizontal", true, true));
  mnuVertical = toggles(item("mnuVertical", "Vertical", true));
  group({mnuHorizontal, mnuVertical});
  ppmMenu->addSeparator();
  mnuTimeGap = toggles(item("mnuTimeGap", "Time Gap", true, true));
  mnuDistanceGap = toggles(item("mnuDistanceGap", "Distance Gap", true));
  mnuDistanceGap->setEnabled(false);
  group({mnuTimeGap, mnuDistanceGap});
  ppmMenu->addSeparator();
  mnu1Lap = toggles(item("mnu1Lap", "± 1 Lap", true));
  mnu1Lap->setToolTip("Display ±1 Lap instead of ±1/2 Lap");
  mnuHalfLap = toggles(item("mnuHalfLap", "± 1/2 Lap", true, true));
  mnuCustomScale = item("mnuCustomScale", "Custom Scale", true);
  // Has its own handler because choosing it must also ask for the interval.
  connect(mnuCustomScale, &QAction::triggered, this, &TfrmLinearMap::setCustomScale);
  group({mnu1Lap, mnuHalfLap, mnuCustomScale});
  ppmMenu->addSeparator();
  mnuStayOnTop = toggles(item("mnuStayOnTop", "Stay On Top", true, true));
  mnuHideBorders = toggles(item("mnuHideBorders", "Hide Borders", true));
  mnuFast6Colors = toggles(item("mnuFast6Colors", "Fast 6 Colors", true));
  mnuHighlightSlowCars = toggles(item("mnuHighlightSlowCars", "Highlight Slow Cars", true));
  mnuSlowCarIgnoreClass = item("mnuSlowCarIgnoreClass", "- Ignore Class (Overall)", true);
  mnuSlowCarIgnoreClass->setVisible(false);
  mnuSlowCarIgnoreClass->setEnabled(false);
  mnuHighlightSlowCarsInSection =
      toggles(item("mnuHighlightSlowCarsInSection", "Highlight Slow Cars In Section", true));
  mnuHighlightTeamCars = toggles(item("mnuHighlightTeamCars", "Highlight Team Cars", true));
  mnuFlashLeaderunderCaution = item("mnuFlashLeaderunderCaution", "Flash Leader under Caution", true);
  mnuPostPitforMyClass = item("mnuPostPitforMyClass", "Post Pit for My Class", true);
  mnuPostPitforSelected = item("mnuPostPitforSelected", "Post Pit for Selected", true);
  mnuShowOverTake = toggles(item("mnuShowOverTake", "Show OverTake", true));
  mnuPassAround = item("mnuPassAround", "Pass Around Eligible", true);
  connect(mnuPassAround, &QAction::triggered, this, &TfrmLinearMap::mnuPassAroundClick);
  mnuTireType = item("mnuTireType", "Tire Type", true, true);
  mnuTicks = item("mnuTicks", "Ticks", true, true);
  // These two redraw at once. Checkable items with no handler, such as "Leader On Top", take
  // effect at the next refresh, when TakeMenuOptions reads them.
  for (QAction* redraw : {mnuTireType, mnuTicks})
    connect(redraw, &QAction::triggered, this, &TfrmLinearMap::RefreshDisplay);
  mnuLeaderOnTop = item("mnuLeaderOnTop", "Leader On Top", true);
  mnuReverseScale = item("mnuReverseScale", "Reverse Direction", true);
  ppmMenu->addSeparator();
  mnuAddTimeRange = item("mnuAddTimeRange", "Add Time Range");
  connect(mnuAddTimeRange, &QAction::triggered, this, &TfrmLinearMap::AddTimeRange);
  mnuClearCustomRanges = item("mnuClearCustomRanges", "Clear Custom Ranges");
  connect(mnuClearCustomRanges, &QAction::triggered, this, &TfrmLinearMap::ClearCustomRanges);
  ppmMenu->addSeparator();
  mnuSectorstoAverageforClosingSpeed =
      item("mnuSectorstoAverageforClosingSpeed", "Sectors to Average for Closing Speed");
  mnuSectorstoAverageforClosingSpeed->setVisible(false);
  connect(mnuSectorstoAverageforClosingSpeed, &QAction::triggered, this, [] {
    AppDialogs().InputQuery("Sectors/Laps to average for closing speed",
                            "Enter number of sectors or laps (nL) to use.", "");
  });
  // The target is kept as a pointer and written when the user picks a colour, so it must live as
  // long as the window: a member of View or a global. The inner lambda copies it because this
  // function's locals are gone by then.
  const auto colour = [&](const char* name, const QString& caption, TColor* target) {
    QAction* action = item(name, caption);
    connect(action, &QAction::triggered, this, [this, target] { ChooseColor(*target); });
    return action;
  };
  mnuSetBackgroundColor = colour("mnuSetBackgroundColor", "Set Background Color", &View.bgcolor);
  mnuSetFont = item("mnuSetFont", "Set Font");
  connect(mnuSetFont, &QAction::triggered, this, &TfrmLinearMap::SetFont);
  mnuSetLineColor = colour("mnuSetLineColor", "Set Line Color", &View.fgcolor);
  mnuSetLeaderColor = colour("mnuSetLeaderColor", "Set Leader Color", &View.clLeader);
  mnuSetTeamCarColor = colour("mnuSetTeamCarColor", "Set Team Car Color", &TeamCarColor);
  mnuSetCarTransparency = item("mnuSetCarTransparency", "Set Car Transparency");
  connect(mnuSetCarTransparency, &QAction::triggered, this, &TfrmLinearMap::mnuSetCarTransparencyClick);
}

// Called before each drawing, so code that changes an option must set the menu action; a value
// written directly into these fields is overwritten here. "Vertical" and "± 1/2 Lap" are not read,
// being what remains when the other actions of their groups are unchecked. The custom interval
// itself is not a check mark and is left alone.
void TfrmLinearMap::TakeMenuOptions() {
  LinearMapOptions& o = View.Options;
  o.horizontal = mnuHorizontal->isChecked();
  o.timeGap = !mnuDistanceGap->isChecked();
  o.oneLap = mnu1Lap->isChecked();
  o.customScale = mnuCustomScale->isChecked();
  o.leaderOnTop = mnuLeaderOnTop->isChecked();
  o.reverse = mnuReverseScale->isChecked();
  o.ticks = mnuTicks->isChecked();
  LinearMapCarOptions& c = View.CarOptions;
  c.tireType = mnuTireType->isChecked();
  c.showOverTake = mnuShowOverTake->isChecked();
  c.highlightTeamCars = mnuHighlightTeamCars->isChecked();
  c.highlightSlowCars = mnuHighlightSlowCars->isChecked();
  c.highlightSlowCarsInSection = mnuHighlightSlowCarsInSection->isChecked();
  c.fast6Colors = mnuFast6Colors->isChecked();
  c.flashLeaderUnderCaution = mnuFlashLeaderunderCaution->isChecked();
  c.passAround = mnuPassAround->isChecked();
  c.postPitForMyClass = mnuPostPitforMyClass->isChecked();
  c.postPitForSelected = mnuPostPitforSelected->isChecked();
}

// Without a track map window the colours stay as they are. They are copies, so a later change over
// there arrives only when this runs again, on the next show.
void TfrmLinearMap::TakeTrackMapColours() {
  if (!frmCarTracker) return;
  const TMapSettings& map = frmCarTracker->Display.Settings;
  View.clLeader = map.LeaderColor;
  View.clSlowCar = map.SlowColor;
  View.clTop6 = map.Top6;
  View.clNonTop6 = map.NonTop6;
  View.clProjP1 = map.ProjP1;
  View.clBump = map.Bump;
}

void TfrmLinearMap::RefreshContents(DataChange change) {
  if (change == DataChange::Shown) {
    TakeTrackMapColours();
    // Shown floating, the window takes the shape of its orientation, on the desktop.
    ApplyWindowOptions();
  }
  RefreshDisplay();
}

void TfrmLinearMap::RefreshDisplay() { RefreshDisplayAt(Now()); }

// The menu is read before View draws, since View knows the options only through its own copies.
// When View reports that it drew nothing, the previous picture and title stay.
void TfrmLinearMap::RefreshDisplayAt(TDateTime now) {
  if (!Shown()) return;
  TakeMenuOptions();
  if (!View.RefreshDisplay(imgGapMap->size(), font(), now)) return;
  // The title is compared first, so that the frequent timer ticks do not set an unchanged one
  // again.
  if (!View.Caption.isEmpty() && windowTitle() != View.Caption) setWindowTitle(View.Caption);
  imgGapMap->setPixmap(QPixmap::fromImage(View.bmpBuffer));
}

void TfrmLinearMap::toggleMenuItem(QAction* sender) {
  if (sender && !sender->isChecked()) sender->setChecked(true);
  // The shape comes first, so that the refresh draws for the size the new orientation gives.
  ApplyWindowOptions();
  RefreshDisplay();
}

void TfrmLinearMap::ApplyWindowOptions() {
  mnuUndock->setVisible(Docked());
  // A docked window leaves its size, position and flags to its host.
  if (Docked()) return;
  // At the default size, 640 by 200, choosing "Vertical" gives 200 by 640.
  const QSize oriented = OrientedSize(size(), mnuHorizontal->isChecked());
  if (const QScreen* screen = this->screen()) {
    // The whole window on the desktop: moved back from past its edges, never above or left of it.
    const QRect desktop = screen->availableVirtualGeometry();
    // The title bar and borders lie outside size(), so their extent is taken off the desktop
    // before the client area is limited. With a 1920 wide desktop and 16 of frame, the client may
    // be at most 1904 wide.
    const QSize frame = frameGeometry().size() - size();
    const QSize fitted = oriented.boundedTo(desktop.size() - frame);
    if (fitted != size()) resize(fitted);
    const QRect window(pos(), fitted + frame);
    // QRect::right() is left + width - 1, hence the + 1. On a desktop from 0 to 1919, a window 656
    // wide at x = 1500 moves to 1919 - 656 + 1 = 1264, and its last column is then 1919.
    const QPoint at(std::max(desktop.left(), std::min(window.left(), desktop.right() - window.width() + 1)),
                    std::max(desktop.top(), std::min(window.top(), desktop.bottom() - window.height() + 1)));
    if (at != pos()) move(at);
  } else if (oriented != size()) {
    resize(oriented);
  }
  // Changing a window flag makes Qt hide the window, so the earlier state is remembered and a
  // visible window shown again. One that was hidden stays hidden.
  const bool visible = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, mnuHideBorders->isChecked());
  setWindowFlag(Qt::WindowStaysOnTopHint, mnuStayOnTop->isChecked());
  if (visible && !isVisible()) show();
}

void TfrmLinearMap::setCustomScale() {
  // Checked explicitly so that a call from code also switches the group to the custom scale.
  mnuCustomScale->setChecked(true);
  const std::optional<QString> answer = AppDialogs().InputQuery(
      "Set Custom Scale", "± Time Interval to display", QString::number(View.Options.customscale, 'f', 0));
  const std::optional<double> seconds = answer ? TryStrToFloatLocale(answer->trimmed()) : std::nullopt;
  // A cancelled prompt or an unreadable number keeps the former interval, while the custom scale
  // stays chosen.
  if (seconds) View.Options.customscale = *seconds;
  RefreshDisplay();
}

void TfrmLinearMap::AddTimeRange() {
  // A session without a usable time factor counts as 1, which keeps the entered times from
  // becoming zero.
  const double tu = LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1;
  TTimeRange range;
  const auto askTime = [&](const QString& caption, const QString& prompt, int32_t& value) {
    const QString shown = FormatSeconds(0, true, LiveSessionInfo.TimeDigits);
    if (const std::optional<QString> answer = AppDialogs().InputQuery(caption, prompt, shown))
      value = int32_t(ParseTimeText(*answer) * tu);
  };
  askTime("Start Time", "Enter Start of Time Range to display", range.StartTime);
  askTime("End Time", "Enter End of Time Range to display", range.EndTime);
  range.Description =
      AppDialogs().InputQuery("Description", "Enter description of time range.", "").value_or(QString());
  if (const std::optional<QColor> color = AppDialogs().ChooseColor("Color", Qt::black))
    range.Color = QColorToColor(*color);
  // Times entered the wrong way round are exchanged, so a stored range never ends before it
  // starts.
  if (range.EndTime < range.StartTime) std::swap(range.StartTime, range.EndTime);
  View.CustomTimeRanges.append(range);
  RefreshDisplay();
}

void TfrmLinearMap::ClearCustomRanges() {
  View.CustomTimeRanges.clear();
  RefreshDisplay();
}

void TfrmLinearMap::mnuPassAroundClick() {
  // The prompts belong to switching the option on; switching it off asks nothing.
  if (!mnuPassAround->isChecked()) return;
  if (const std::optional<QColor> color =
          AppDialogs().ChooseColor("Pass Around", ColorToQColor(PassAroundColor)))
    PassAroundColor = QColorToColor(*color);
  const std::optional<QString> answer = AppDialogs().InputQuery(
      "Set Outline Width", "Enter thickness of outline to highlight", QString::number(View.EdgeWidth));
  // Stays false when the prompt is cancelled, so the width changes only for an answer that is a
  // whole number.
  bool ok = false;
  const int width = answer ? answer->trimmed().toInt(&ok) : 0;
  if (ok) View.EdgeWidth = width;
}

// The user sees and enters a percentage, while View keeps an alpha value; the two helper functions
// convert in each direction. Cancelled or non-numeric input changes nothing.
void TfrmLinearMap::mnuSetCarTransparencyClick() {
  const std::optional<QString> answer = AppDialogs().InputQuery(
      "Set Car Transparency", "Enter 100% Opaque 25-100", QString::number(CarAlphaPercent(View.CarAlpha)));
  bool ok = false;
  const int percent = answer ? answer->trimmed().toInt(&ok) : 0;
  if (ok) View.CarAlpha = LinearMapCarAlpha(percent);
}

// Writes through the reference, so the caller's colour itself changes; cancelling leaves it
// untouched.
void TfrmLinearMap::ChooseColor(TColor& color) {
  if (const std::optional<QColor> chosen = AppDialogs().ChooseColor("Color", ColorToQColor(color)))
    color = QColorToColor(*chosen);
  RefreshDisplay();
}

void TfrmLinearMap::SetFont() {
  // Measured before the font changes, as the growth is the ratio of the two heights.
  const int before = QFontMetrics(font()).height();
  if (const std::optional<QFont> chosen = AppDialogs().ChooseFont(font())) {
    setFont(*chosen);
    // A larger font makes every mark larger: the window grows with it, so that the strip still holds
    // as many marks along the axis and as many rows across it (kept on the desktop).
    const double grown = double(QFontMetrics(font()).height()) / std::max(before, 1);
    // Going from a height of 16 to 24 gives 1.5, so 640 by 200 becomes 960 by 300. A smaller font
    // leaves the size alone, and so does a docked window.
    if (grown > 1 && !Docked()) {
      resize((QSizeF(size()) * grown).toSize());
      ApplyWindowOptions();
    }
  }
  RefreshDisplay();
}

void TfrmLinearMap::imgGapMapMouseDown(QPoint at) {
  // The zones are in the label's coordinates, as is the point from eventFilter. A negative slot
  // means that no mark was hit.
  const int slot = HitCar(View.HitZones, at, imgGapMap->size(), mnuHorizontal->isChecked());
  if (slot < 0) return;
  // Zones and competitors are separate lists, so the slot is checked before it is used as an
  // index.
  if (slot >= Competitors.size())
    ShowMessage(QStringLiteral("Error"));
  else
    ShowMessage("Hit Car " + Competitors[slot].Number);
}

void TfrmLinearMap::resizeEvent(QResizeEvent* event) {
  TDockableForm::resizeEvent(event);
  // Draws for the new size at once instead of leaving the old picture until the next tick.
  RefreshDisplay();
}

bool TfrmLinearMap::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgGapMap && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) imgGapMapMouseDown(mouse->position().toPoint());
  }
  // The press is passed on even after a hit, so the base class and the label still get it.
  return TDockableForm::eventFilter(watched, event);
}

void TfrmLinearMap::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // For a missing key the colours keep their present values, while the width, alpha and threshold
  // fall back to fixed numbers.
  View.bgcolor = TColor(ini.ReadInteger(section, "BGColor", int32_t(View.bgcolor)));
  View.fgcolor = TColor(ini.ReadInteger(section, "FGColor", int32_t(View.fgcolor)));
  View.EdgeWidth = ini.ReadInteger(section, "EdgeWidth", 2);
  View.CarAlpha = ini.ReadInteger(section, "CarAlpha", 200);
  View.SlowThreshold = ini.ReadFloat(section, "SlowThreshold", 1.5);
  View.clLeader = TColor(ini.ReadInteger(section, "LeaderColor", int32_t(View.clLeader)));
}

// Every key goes into the ini before the frame writes the file once.
void TfrmLinearMap::SaveOwnSettings(IniFile& ini, const QString& section) const {
  // Keys and value types must match those in LoadOwnSettings, so a new setting goes into both. The
  // alpha is stored as it is, not as the percentage shown in the prompt.
  ini.WriteInteger(section, "BGColor", int32_t(View.bgcolor));
  ini.WriteInteger(section, "FGColor", int32_t(View.fgcolor));
  ini.WriteInteger(section, "EdgeWidth", View.EdgeWidth);
  ini.WriteInteger(section, "CarAlpha", View.CarAlpha);
  ini.WriteInteger(section, "LeaderColor", int32_t(View.clLeader));
  ini.WriteFloat(section, "SlowThreshold", View.SlowThreshold);
}

}  // namespace tarvik
