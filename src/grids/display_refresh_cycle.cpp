/*
 * Drives the refresh from two timers owned by this object. A display tick runs the hook before,
 * the view re-pointing, UpdateDisplays, the marked pop-ups and the hook after, in that order, and
 * an exception in one skips the rest of that tick only.
 */
#include "grids/display_refresh_cycle.h"

#include <exception>

#include "common/widgets/dockable_form.h"

namespace tarvik {

DisplayRefreshCycle::DisplayRefreshCycle(QObject* parent)
    : QObject(parent), tmrDisplay(new QTimer(this)), tmrStatus(new QTimer(this)) {
  tmrDisplay->setObjectName(QStringLiteral("tmrDisplay"));
  tmrDisplay->setInterval(500);
  tmrStatus->setObjectName(QStringLiteral("tmrStatus"));
  tmrStatus->setInterval(1000);
  connect(tmrDisplay, &QTimer::timeout, this, &DisplayRefreshCycle::triggerUpdateDisplays);
  connect(tmrStatus, &QTimer::timeout, this, &DisplayRefreshCycle::tmrStatusTimer);
  tmrDisplay->start();
}

void DisplayRefreshCycle::triggerUpdateDisplays() {
  if (!Steps.MainWindowVisible()) return;
  tmrDisplay->stop();
  try {
    BeforeRefresh();
    PointViewAtSources();
    UpdateDisplays(Steps);
    // UpdateDisplays has released its own scope by now, so busy here means that another holder is
    // at work.
    if (!DisplayBusy()) RefreshMarkedDockableForms(Steps.SetCaption);
    AfterRefresh();
  } catch (const std::exception&) {
    // The tick ends quietly; the next one starts afresh.
  }
  tmrDisplay->start();
}

void DisplayRefreshCycle::tmrStatusTimer() {
  try {
    FollowTeamCar();
    StatusWork();
  } catch (const std::exception&) {
    Steps.SetCaption(QStringLiteral("error StatusTimer"));
  }
}

}  // namespace tarvik
