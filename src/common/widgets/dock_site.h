#pragma once
// A page control that takes docked pop-up windows as tabs: the main window's pgMaster and pgMain and
// the dock host's pgPageControl. Each docked window sits on a tab page of its own. The site answers
// the docking questions of the platform: may a dragged window dock here (DockOver), a window has
// docked (DockDrop), may a dragged tab leave (AllowUnDock), a window is leaving (UnDock). Dragging a
// tab out of the tab bar floats its window under the mouse, when AllowUnDock says so.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QTabWidget;

namespace tarvik {

class TDockableForm;

class TDockSite : public QObject {
  Q_OBJECT

 public:
  // Makes the page control a dock site (once; later calls return the same site).
  static TDockSite& Install(QTabWidget& pageControl);
  // The site of a page control, or none.
  static TDockSite* Of(const QTabWidget* pageControl);

  // Defaults: accept and allow unless docking is locked; nothing after a drop or before leaving.
  std::function<bool(const TDockableForm&)> DockOver;
  std::function<void(TDockableForm&)> DockDrop;
  std::function<bool(const TDockableForm&)> AllowUnDock;
  // Runs while the window still holds its tab, whatever took it out (a drag, Undock, a new place).
  std::function<void(TDockableForm&)> UnDock;

  QTabWidget& PageControl() const;
  // The window docked on a tab, or none.
  TDockableForm* WindowOnTab(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TDockSite(QTabWidget& pageControl);
  void DragTabOut(const QPoint& globalPos);
  int pressed_tab_ = -1;
};

}  // namespace tarvik
