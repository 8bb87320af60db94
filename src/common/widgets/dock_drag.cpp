#include "common/widgets/dock_drag.h"

#include <QApplication>
#include <QCursor>
#include <QRubberBand>
#include <QTabWidget>
#include <QTimer>

#include "common/widgets/dock_site.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/docking.h"

namespace tarvik {

namespace {

// How long the moves must stop before the drag counts as released.
constexpr int kReleaseMs = 350;
// The title bar strip above the window's client area in which a drag starts.
constexpr int kTitleStrip = 40;
// How far in from its holder's right edge a collapsed side panel takes a drop.
constexpr int kSideDropStrip = 24;

bool Inside(const QWidget* widget, const QWidget& ancestor) {
  for (; widget; widget = widget->parentWidget()) {
    if (widget == &ancestor) return true;
  }
  return false;
}

// Follows one drag at a time: the frame over the target while it moves, the drop when it stops.
class DockDrag : public QObject {
 public:
  static DockDrag& Instance() {
    static auto* drag = new DockDrag(qApp);
    return *drag;
  }

  void Moved(TDockableForm& window) {
    const QPoint cursor = QCursor::pos();
    const QRect frame = window.frameGeometry();
    const bool onTitle = frame.contains(cursor) && cursor.y() < window.geometry().top() + kTitleStrip;
    if (!onTitle && window_ != &window) return;
    window_ = &window;
    ShowDockFrame(window.DockDragTarget(cursor));
    release_.start();
  }

 private:
  explicit DockDrag(QObject* parent) : QObject(parent) {
    release_.setSingleShot(true);
    release_.setInterval(kReleaseMs);
    connect(&release_, &QTimer::timeout, this, [this] { Released(); });
  }

  void Released() {
    ShowDockFrame(nullptr);
    QPointer<TDockableForm> window = window_;
    window_ = nullptr;
    if (!window || QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) return;
    window->DockDragDrop(QCursor::pos());
  }

  QPointer<TDockableForm> window_;
  QTimer release_;
};

// A collapsed side panel takes a window it accepts at the right edge of the panel that holds it.
QTabWidget* CollapsedSideAt(const QPoint& globalPos, const TDockableForm& dragged) {
  QTabWidget* side = Docking().pnlRightSide;
  if (!side || side->isVisible() || !side->parentWidget() || !side->parentWidget()->isVisible())
    return nullptr;
  const QWidget& holder = *side->parentWidget();
  const QRect edge(holder.mapToGlobal(QPoint(holder.width() - kSideDropStrip, 0)),
                   QSize(kSideDropStrip, holder.height()));
  const TDockSite* site = TDockSite::Of(side);
  return edge.contains(globalPos) && site && site->DockOver(dragged) ? side : nullptr;
}

}  // namespace

void ShowDockFrame(const QWidget* over) {
  static QPointer<QRubberBand> band;
  if (!over) {
    if (band) band->hide();
    return;
  }
  if (!band) band = new QRubberBand(QRubberBand::Rectangle);
  // A collapsed side panel shows where it will open: the strip at its holder's edge.
  const QWidget* holder = over->isVisible() ? nullptr : over->parentWidget();
  band->setGeometry(holder ? QRect(holder->mapToGlobal(QPoint(holder->width() - kSideDropStrip, 0)),
                                   QSize(kSideDropStrip, holder->height()))
                           : QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
  band->show();
}

DockTarget DockTargetAt(const QPoint& globalPos, const TDockableForm& dragged) {
  DockTarget target;
  if (QTabWidget* side = CollapsedSideAt(globalPos, dragged)) {
    target.pageControl = side;
    return target;
  }
  for (QWidget* widget = QApplication::widgetAt(globalPos); widget; widget = widget->parentWidget()) {
    if (Inside(widget, dragged)) return {};
    auto* form = qobject_cast<TDockableForm*>(widget);
    if (form && !form->Docked()) {
      target.window = form;
      return target;
    }
    auto* pageControl = qobject_cast<QTabWidget*>(widget);
    if (pageControl && TDockSite::Of(pageControl)) {
      target.pageControl = pageControl;
      return target;
    }
  }
  return target;
}

bool DropOn(TDockableForm& dragged, const DockTarget& target) {
  if (target.pageControl) {
    TDockSite* site = TDockSite::Of(target.pageControl);
    if (!site || !site->DockOver(dragged)) return false;
    dragged.DockInto(*target.pageControl);
    return true;
  }
  if (!target.window || target.window == &dragged || !target.window->IsDockSite()) return false;
  target.window->CMDockClient(dragged);
  return dragged.Docked();
}

void TrackDockDrag(TDockableForm& moved) { DockDrag::Instance().Moved(moved); }

}  // namespace tarvik
