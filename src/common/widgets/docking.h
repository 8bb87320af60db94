#pragma once
// Where pop-up windows dock, as the main window tells the window framework: the main window itself
// (the focus goes back to it when a pop-up hides; pop-ups take its colour), its two page controls
// pgMain and pgMaster, the docking lock ("Docking Locked") and the dock host. The framework knows no
// main window: the main window fills these at start; tests fill what they use.
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <functional>

#include "common/widgets/edge_dock.h"

namespace tarvik {

class TfrmDockHost;

struct DockingPlaces {
  QPointer<QWidget> MainForm;
  QPointer<QTabWidget> pgMain;
  QPointer<QTabWidget> pgMaster;
  // The side panel at the right edge of the main window's map panel: hidden while nothing is docked
  // in it, when it takes a window dropped at its holder's right edge.
  QPointer<QTabWidget> pnlRightSide;
  // Where a window docks at the right edge (edge_dock.h): the main window's client area ("frmMain") and
  // the panel of the results grid and the map ("pnlTop"), with the one splitter bar that goes with it.
  QPointer<QWidget> MainClient;
  QPointer<QWidget> pnlTop;
  QPointer<EdgeSplitter> splRunningOrder;
  // True while "Docking Locked" is checked: nothing docks by dragging, no window takes drops.
  std::function<bool()> Locked = [] { return false; };
  // The dock host, created when there is none. Unset: the framework keeps one of its own.
  std::function<TfrmDockHost*()> DockHost;
  // Set once the main window has closed: the windows closed with the program are not closed by the
  // user, so what they save when hidden would undo the settings saved at the close.
  bool ProgramEnding = false;
};

DockingPlaces& Docking();
bool DockingLocked();
bool ProgramEnding();
TfrmDockHost& DockHost();

// The right-edge holder a saved "DockSite" names ("frmMain", "pnlTop"), or none.
QWidget* RightEdgeHolderNamed(const QString& dockSite);

// The "detach" switch: the first command-line parameter contains "detach", in exactly that case.
bool DetachSwitch();

// The page control a saved "DockSite" names: "pgMain", "pnlRightSide", the dock host's
// "pgPageControl", and pgMaster for any other name, the empty one included. None when that place does
// not exist.
QTabWidget* PageControlNamed(const QString& dockSite);

// The page control that shows the widget as one of its tab pages, or none.
QTabWidget* PageControlOf(const QWidget* tabSheet);

// Gives the main window the input focus when it is visible.
void FocusMainForm();

}  // namespace tarvik
