// Docking in the main window: its outer page control pgMaster (a page per docked window beside the
// "Main" page) and the inner page control pgMain take docked pop-ups; the running order also docks at
// the right edge of the client area or of the results panel, beside splRunningOrder. "Docking Locked"
// stops every docking by dragging. The window framework learns these places here.
#include <QTabBar>

#include "common/widgets/dock_host_form.h"
#include "common/widgets/dock_site.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/docking.h"
#include "common/widgets/edge_dock.h"
#include "scoreboard/linear_map_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/running_order_form.h"

namespace tarvik {

void TfrmMain::InstallDocking() {
  DockingPlaces& places = Docking();
  places.MainForm = this;
  places.pgMain = pgMain;
  places.pgMaster = pgMaster;
  places.Locked = [this] { return DockingLocked(); };
  places.DockHost = [this] {
    if (!Forms.frmDockHost) {
      Forms.frmDockHost = new TfrmDockHost(this);
      Forms.All.append(Forms.frmDockHost);
    }
    return Forms.frmDockHost;
  };

  TDockSite& master = TDockSite::Install(*pgMaster);
  master.DockDrop = [this](TDockableForm& window) { pgMasterDockDrop(window); };
  master.UnDock = [this](TDockableForm& window) { pgMasterUnDock(window); };
  TDockSite::Install(*pgMain);
  places.pnlRightSide = pnlRightSide;
  places.MainClient = pnlClient;
  places.pnlTop = pnlTop;
  places.splRunningOrder = splRunningOrder;
  connect(splRunningOrder, &EdgeSplitter::Moved, this, [this] { splRunningOrderMoved(); });
  TDockSite& rightSide = TDockSite::Install(*pnlRightSide);
  rightSide.DockOver = [this](const TDockableForm& window) {
    return !DockingLocked() && qobject_cast<const TfrmLinearMap*>(&window) != nullptr;
  };
  rightSide.DockDrop = [this](TDockableForm& window) { pnlRightSideDockDrop(window); };
  rightSide.UnDock = [this](TDockableForm&) { pnlRightSide->hide(); };
  // The "Main" tab shows only while another window is docked beside it.
  pgMaster->setTabBarAutoHide(true);

  QAction* lock = Item("mnuDisableDocking");
  lock->setShortcut(QKeySequence("Ctrl+D"));
  lock->setChecked(true);
  ApplyDockingLock();
}

void TfrmMain::ReleaseDocking() {
  if (Docking().MainForm == this) Docking() = DockingPlaces();
}

bool TfrmMain::DockingLocked() const {
  const QAction* lock = Item("mnuDisableDocking");
  return lock && lock->isChecked();
}

void TfrmMain::ApplyDockingLock() {
  Item("mnuDisableDocking")->setText(DockingLocked() ? "Docking Locked" : "Docking Unlocked");
}

void TfrmMain::pgMasterDockDrop(TDockableForm& window) {
  // A track map docked here loses its border ("Hide Borders").
  if (QAction* hideBorders = window.findChild<QAction*>("mnuHideBorders")) hideBorders->setChecked(true);
  const int main = pgMaster->indexOf(tabDefault);
  if (pgMaster->count() <= 1) {
    pgMaster->setCurrentIndex(main);
    pgMaster->tabBar()->setTabVisible(main, false);
  } else {
    pgMaster->tabBar()->setTabVisible(main, true);
  }
}

// The panel opens as wide as the window was while it floated, leaving the map at least half the
// map panel.
void TfrmMain::pnlRightSideDockDrop(TDockableForm& window) {
  const int floating = window.WindowPosition.width() > 0 ? window.WindowPosition.width() : window.width();
  const int width = std::max(1, std::min(floating, pnlTrackMap->width() / 2));
  pnlRightSide->show();
  // The splitter beside the panel then sizes it as the user likes.
  splLinearMap->setSizes({std::max(pnlTrackMap->width() - width - splLinearMap->handleWidth(), 1), width});
}

void TfrmMain::pgMasterUnDock(TDockableForm&) {
  // The leaving page still counts.
  if (pgMaster->count() > 2) {
    pgMaster->tabBar()->setTabVisible(pgMaster->indexOf(tabDefault), true);
  } else {
    pgMaster->setCurrentWidget(tabDefault);
  }
}

void TfrmMain::splRunningOrderMoved() {
  TfrmRunningOrder* order = Forms.frmRunningOrder;
  if (order && (order->mnuDocktoMain->isChecked() || order->mnuDocktoResults->isChecked()))
    FitRightOfSplitter(*order, *splRunningOrder);
}

}  // namespace tarvik
