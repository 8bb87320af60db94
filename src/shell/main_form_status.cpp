// The main window's session status grid with its flag banner (refresh, click, double-click prompts)
// and the announcement list (a new line on top, highlighted for a moment).
#include <QActionGroup>
#include <QHBoxLayout>
#include <QScrollBar>

#include "common/colours.h"
#include "grids/results_scoreboard.h"
#include "grids/session_status_grid.h"
#include "model/model_globals.h"
#include "model/pit_windows.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

bool IsChecked(const QAction* item) { return item && item->isChecked(); }

}  // namespace

QWidget* TfrmMain::BuildStatusPanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName("pnlSessionStatus");
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sgdSessionStatus = new SessionStatusGrid(panel);
  sgdSessionStatus->SetDefaultRowHeight(QFontMetrics(sgdSessionStatus->font()).height() + 6);
  sgdSessionStatus->setFixedHeight(2 * sgdSessionStatus->DefaultRowHeight() + 4);
  sgdSessionStatus->SetCaption = [this](const QString& caption) { setWindowTitle(caption); };
  imgPitStatus = new FlagBannerImage(panel);
  imgPitStatus->setFixedHeight(sgdSessionStatus->height());
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgdSessionStatus, 3);
  layout->addWidget(imgPitStatus, 1);
  connect(sgdSessionStatus, &StringGrid::CellMouseDown, this, [this] { StatusBeforeClick.reset(); });
  connect(sgdSessionStatus, &QAbstractItemView::clicked, this,
          [this] { sgdSessionStatusClick(sgdSessionStatus); });
  connect(sgdSessionStatus, &QAbstractItemView::doubleClicked, this,
          [this] { SetSessionDuration(sgdSessionStatus); });

  QMenu* options = BarMenu("Options");
  AddItem(options, "mnuUseSystemClock", "Use System Clock", true);
  auto* raceTypes = new QActionGroup(this);
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuTimeDistanceRace", "Time/Distance Race"},
           {"mnuDistanceRace", "Distance Race"},
           {"mnuTimedRace", "Timed Race"},
       }) {
    raceTypes->addAction(AddItem(options, name, caption, true));
  }
  Item("mnuTimeDistanceRace")->setChecked(true);
  return panel;
}

void TfrmMain::UpdateSessionInfo() {
  SessionStatusOptions options;
  options.UseSystemClock = IsChecked(Item("mnuUseSystemClock"));
  options.ReplayFileOpen = Item("mnuCloseFile") && Item("mnuCloseFile")->isEnabled();
  const TInputThread* thread = feed_connection_ ? feed_connection_->InputThread() : nullptr;
  options.FeedLive = thread && thread->SocketConnected() && thread->IdleCount() <= 2;
  // Only a feed that is wanted can be lost: offline, the banner keeps the session's state.
  if (mnuConnecttoTimingScoring->isChecked())
    options.FeedAlarm = FeedAlarmTitle(CurrentFeedState()).value_or(QString());
  options.SessionTime = IsChecked(Item("mnuSessionTime"));
  options.Race = IsChecked(Item("mnuTimedRace"))      ? RaceType::Timed
                 : IsChecked(Item("mnuDistanceRace")) ? RaceType::Distance
                                                      : RaceType::TimeDistance;
  options.Now = Now();
  SessionStatusDisplay display = sgdSessionStatus->Display();
  display.Banner = imgPitStatus->Banner();
  const SessionStatusEffects effects = UpdateSessionStatus(display, options, LastTotalLaps);
  // A timed race with no time left and laps still to run goes on as a time/distance race.
  if (effects.BecomesTimeDistanceRace) Item("mnuTimeDistanceRace")->setChecked(true);
  // The cars' pit windows count back from the race's last lap.
  if (effects.RaceLengthChanged) UpdatePitWindows();
  sgdSessionStatus->Show(display);
  imgPitStatus->Show(display.Banner);
  ClearAnnouncementHighlight();
}

void TfrmMain::sgdSessionStatusClick(QObject*) {
  SessionStatusDisplay display = sgdSessionStatus->Display();
  QAction* sessionTime = Item("mnuSessionTime");
  StatusBeforeClick = StatusGridState{display.Headers[1], display.Headers[2], IsChecked(sessionTime)};
  const bool checked = ClickSessionStatus(display, sgdSessionStatus->Col(), IsChecked(sessionTime));
  if (sessionTime) sessionTime->setChecked(checked);
  sgdSessionStatus->Show(display);
}

void TfrmMain::SetSessionDuration(QObject*) {
  // A double-click asks for a value: the switch its first click made is undone.
  if (StatusBeforeClick) {
    SessionStatusDisplay display = sgdSessionStatus->Display();
    display.Headers[1] = StatusBeforeClick->elapsedHeader;
    display.Headers[2] = StatusBeforeClick->toGoHeader;
    if (QAction* sessionTime = Item("mnuSessionTime"))
      sessionTime->setChecked(StatusBeforeClick->sessionTime);
    sgdSessionStatus->Show(display);
    StatusBeforeClick.reset();
  }
  // Column 0 (the time of day) corrects the feed clocks' time-of-day offsets.
  if (sgdSessionStatus->Col() == 0) {
    SetTODoffset();
    return;
  }
  EditSessionStatus(sgdSessionStatus->Col(), LiveSessionInfo);
}

void TfrmMain::AddAnnouncement(QListWidget* list, const QString& text) {
  AnnouncementTime = Now();
  list->insertItem(0, text);
  list->scrollToTop();
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, ColorToQColor(AnnouncementColor));
  // The lines stay readable on the highlight in either theme.
  palette.setColor(QPalette::Text, ColorToQColor(ReadableFontColor(
                                       AnnouncementColor, QColorToColor(palette.color(QPalette::Text)))));
  list->setPalette(palette);
}

void TfrmMain::ClearAnnouncementHighlight() {
  if (QColorToColor(lstAnnouncements->palette().color(QPalette::Base)) != AnnouncementColor) return;
  const int64_t seconds = int64_t((Now() - AnnouncementTime) * kSecondsPerDay);
  if (seconds <= 2) return;
  lstAnnouncements->setPalette(palette());
  lstAnnouncements->scrollToTop();
}

}  // namespace tarvik
