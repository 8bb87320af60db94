#pragma once
// Docking by dragging. A floating pop-up that the user drags by its title bar docks where it is
// released: as a tab of the dock site under the mouse (the main window's page controls, the dock
// host), or together with a floating pop-up under the mouse in the dock host. Holding Ctrl while
// releasing keeps the window floating. The window manager moves a window outside the program, so the
// release is taken as the moment the moves stop; a frame shows the place the window would take.
#include <QPoint>
#include <QPointer>
#include <QTabWidget>

namespace tarvik {

class TDockableForm;

// What a dragged window would dock into at a place: a page control or a floating window.
struct DockTarget {
  QPointer<QTabWidget> pageControl;
  QPointer<TDockableForm> window;
  explicit operator bool() const { return pageControl || window; }
};

// The innermost dock site or floating pop-up under the screen point, the dragged window itself and
// everything inside it excepted.
DockTarget DockTargetAt(const QPoint& globalPos, const TDockableForm& dragged);

// Drops the window on the target: a page control takes it as a tab when its DockOver accepts; a
// floating pop-up that is a dock site takes it into the dock host (CMDockClient). False when refused.
bool DropOn(TDockableForm& dragged, const DockTarget& target);

// Called as a floating pop-up moves under the user's hand (its title bar dragged): where it is let go
// it docks as its DockDragTarget and DockDragDrop say.
void TrackDockDrag(TDockableForm& moved);

// Frames the place a dragged window would dock into; none takes the frame away.
void ShowDockFrame(const QWidget* over);

}  // namespace tarvik
