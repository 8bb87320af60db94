/*
 * Looks up docking places in one shared record that the main window fills; until then the
 * page-control and holder lookups return null, apart from the dock host's. Saved site names become
 * live widgets here, and a tab page is traced back to its page control.
 */
#include "common/widgets/docking.h"

#include <QStackedWidget>

#include "common/install_location.h"
#include "common/widgets/dock_host_form.h"

namespace tarvik {

DockingPlaces& Docking() {
  static DockingPlaces places;
  return places;
}

bool DockingLocked() { return Docking().Locked && Docking().Locked(); }

bool ProgramEnding() { return Docking().ProgramEnding; }

TfrmDockHost& DockHost() {
  if (Docking().DockHost) return *Docking().DockHost();
  static QPointer<TfrmDockHost> own;
  // The QPointer turns null once the host is deleted, for instance along with its parent, so the
  // next call builds a new one.
  if (!own) own = new TfrmDockHost(Docking().MainForm);
  return *own;
}

bool DetachSwitch() {
  const QStringList& params = CommandLineParams();
  return !params.isEmpty() && params.first().contains(QStringLiteral("detach"), Qt::CaseSensitive);
}

QTabWidget* PageControlNamed(const QString& dockSite) {
  if (dockSite == QLatin1String("pgMain")) return Docking().pgMain;
  if (dockSite == QLatin1String("pnlRightSide")) return Docking().pnlRightSide;
  if (dockSite == QLatin1String("pgPageControl")) return DockHost().pgPageControl;
  return Docking().pgMaster;
}

QWidget* RightEdgeHolderNamed(const QString& dockSite) {
  if (dockSite == QLatin1String("frmMain")) return Docking().MainClient;
  if (dockSite == QLatin1String("pnlTop")) return Docking().pnlTop;
  return nullptr;
}

QTabWidget* PageControlOf(const QWidget* tabSheet) {
  // QTabWidget keeps its pages in an inner stacked widget, so the page control is the page's
  // grandparent.
  const QWidget* stack = tabSheet ? tabSheet->parentWidget() : nullptr;
  if (!qobject_cast<const QStackedWidget*>(stack)) return nullptr;
  return qobject_cast<QTabWidget*>(stack->parentWidget());
}

void FocusMainForm() {
  QWidget* main = Docking().MainForm;
  if (main && main->isVisible()) main->activateWindow();
}

}  // namespace tarvik
