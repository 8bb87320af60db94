/*
 * Attaches docking rules to a tab widget and watches its tab bar for a tab being dragged out. The
 * event filter remembers the pressed tab, and once the mouse is far enough away DragTabOut asks
 * AllowUnDock and floats the window. The site is a child object of its page control, which owns it
 * and through which Of finds it again.
 */
#include "common/widgets/dock_site.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "common/widgets/dockable_form.h"
#include "common/widgets/docking.h"

namespace tarvik {

namespace {

// How far past the tab bar a pressed tab must be dragged before its window floats.
constexpr int kTearOffDistance = 24;

}  // namespace

TDockSite::TDockSite(QTabWidget& pageControl) : QObject(&pageControl) {
  setObjectName(QStringLiteral("qt_dock_site"));  // a "qt_" name keeps it out of the saved layouts
  DockOver = [](const TDockableForm&) { return !DockingLocked(); };
  DockDrop = [](TDockableForm&) {};
  AllowUnDock = [](const TDockableForm&) { return !DockingLocked(); };
  UnDock = [](TDockableForm&) {};
  pageControl.tabBar()->installEventFilter(this);
}

TDockSite& TDockSite::Install(QTabWidget& pageControl) {
  if (TDockSite* site = Of(&pageControl)) return *site;
  return *new TDockSite(pageControl);
}

TDockSite* TDockSite::Of(const QTabWidget* pageControl) {
  if (!pageControl) return nullptr;
  return pageControl->findChild<TDockSite*>(QString(), Qt::FindDirectChildrenOnly);
}

// The cast holds because the private constructor makes a QTabWidget the parent; a site must not be
// given another one.
QTabWidget& TDockSite::PageControl() const { return *static_cast<QTabWidget*>(parent()); }

TDockableForm* TDockSite::WindowOnTab(int index) const {
  QWidget* sheet = PageControl().widget(index);
  return sheet ? sheet->findChild<TDockableForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TDockSite::eventFilter(QObject* watched, QEvent* event) {
  auto* bar = qobject_cast<QTabBar*>(watched);
  if (!bar) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    // tabAt gives -1 beside the tabs, the same value that other buttons get, and -1 keeps the move
    // branch from running.
    pressed_tab_ = press->button() == Qt::LeftButton ? bar->tabAt(press->position().toPoint()) : -1;
  } else if (event->type() == QEvent::MouseButtonRelease) {
    pressed_tab_ = -1;
  } else if (event->type() == QEvent::MouseMove && pressed_tab_ >= 0) {
    auto* move = static_cast<QMouseEvent*>(event);
    const QRect reach =
        bar->rect().adjusted(-kTearOffDistance, -kTearOffDistance, kTearOffDistance, kTearOffDistance);
    // For a bar 30 pixels high, a mouse at y 53 is still within reach and one at y 54 tears the
    // tab off.
    if (!reach.contains(move->position().toPoint())) {
      DragTabOut(move->globalPosition().toPoint());
      return true;
    }
  }
  return false;
}

void TDockSite::DragTabOut(const QPoint& globalPos) {
  TDockableForm* window = WindowOnTab(pressed_tab_);
  // Cleared before the question is asked, so one press makes one attempt even when AllowUnDock
  // refuses.
  pressed_tab_ = -1;
  if (!window || !AllowUnDock(*window)) return;
  QRect rect = window->WindowPosition;
  // Puts the mouse at the middle of the top edge, 10 pixels down: a window 480 wide starts 240
  // pixels left of it.
  rect.moveTopLeft(globalPos - QPoint(rect.width() / 2, 10));
  window->FloatAt(rect);
  window->show();
  window->raise();
}

}  // namespace tarvik
