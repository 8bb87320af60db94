/*
 * Keeps a pool of thumbnail labels in step with the program's windows and turns mouse events on
 * them into window moves. The timer, activation of the form, a click on the bare miniature and the
 * full screen switch lead to RefreshDisplay, which sets Scale and ties each label in use to a
 * window through a dynamic property. The event filter reads that property back, and MouseUp needs
 * the Scale of the last refresh to convert positions. The arranging commands move the windows
 * themselves; the miniature catches up at the next refresh.
 */
#include "common/widgets/window_manager_form.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "common/desktop_miniature.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/form_layout.h"
#include "platform/dialogs.h"

namespace tarvik {

namespace {

const char kWindowProperty[] = "tarvikManagedWindow";
const QColor kMonitorColor(0xC0, 0xC0, 0xC0);
const QColor kOwnColor(0x00, 0xFF, 0x00, 0x80);
constexpr int kFlashMs = 250;

QRect VirtualDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect();
}

// pos() includes the frame while size() leaves it out. The corner is the point QWidget::move()
// sets, so a thumbnail's position converts back into a window position in MouseUp.
QRect FrameOf(const QWidget& window) { return QRect(window.pos(), window.size()); }

// A window's popup menu: the first of its menus named as one ("ppm..."), its own before its controls'.
QMenu* WindowPopupMenu(const QWidget& window) {
  for (const Qt::FindChildOptions options : {Qt::FindDirectChildrenOnly, Qt::FindChildrenRecursively}) {
    for (QMenu* menu : window.findChildren<QMenu*>(QString(), options)) {
      if (menu->objectName().startsWith(QLatin1String("ppm"))) return menu;
    }
  }
  return nullptr;
}

// Comparing the whole window type leaves out tool windows, popups, tool tips and splash screens,
// which are top-level widgets too. Qt counts a minimized window as visible, so it passes.
bool IsManagedWindow(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return widget.isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

}  // namespace

TfrmWindowManager::TfrmWindowManager(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("frmWindowManager");
  setWindowTitle("Window Manager");
  resize(635, 337);
  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName("MainMenu");
  mnuRefreshDisplay = menuBar->addAction("Refresh Display");
  mnuRefreshDisplay->setObjectName("mnuRefreshDisplay");
  // Qt flips the check mark before it emits triggered, so mnuRefreshDisplayClick reads the new
  // state.
  mnuRefreshDisplay->setCheckable(true);
  connect(mnuRefreshDisplay, &QAction::triggered, this, [this] { mnuRefreshDisplayClick(); });
  mnuWindows = menuBar->addMenu("Windows");
  mnuWindows->menuAction()->setObjectName("mnuWindows");
  const auto item = [this](const char* name, const char* caption, void (TfrmWindowManager::*handler)()) {
    QAction* action = mnuWindows->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  mnuCascadeWindows = item("mnuCascadeWindows", "Cascade", &TfrmWindowManager::mnuCascadeWindowsClick);
  mnuStackWindows = item("mnuStackWindows", "Stack", &TfrmWindowManager::mnuStackWindowsClick);
  mnuCenterWindows = item("mnuCenterWindows", "Center", &TfrmWindowManager::mnuCenterWindowsClick);
  mnuWindows->addSeparator()->setObjectName("N1");
  mnuRestoreMinimized =
      item("mnuRestoreMinimized", "Restore Minimized", &TfrmWindowManager::mnuRestoreMinimizedClick);

  imgDesktop = new QLabel(this);
  imgDesktop->setObjectName("imgDesktop");
  imgDesktop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A label with a pixmap asks for at least the pixmap's size. This explicit minimum overrides
  // that, so the form can still be made smaller after a large miniature was drawn.
  imgDesktop->setMinimumSize(1, 1);
  imgDesktop->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar);
  layout->addWidget(imgDesktop);

  tmrRefreshDisplay = new QTimer(this);
  tmrRefreshDisplay->setObjectName("tmrRefreshDisplay");
  tmrRefreshDisplay->setInterval(1000);
  connect(tmrRefreshDisplay, &QTimer::timeout, this, &TfrmWindowManager::RefreshDisplay);
  // RefreshDisplay returns at once while the form is hidden, so the timer may run before the first
  // show.
  tmrRefreshDisplay->start();
}

// Windows that share a name keep the order in which Qt lists them, so only distinct names give
// fixed places.
QList<QWidget*> TfrmWindowManager::ManagedWindows() {
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (IsManagedWindow(*widget)) windows.append(widget);
  }
  // Top-level widgets come in no fixed order: sort by name so the thumbnails keep their places.
  std::stable_sort(windows.begin(), windows.end(),
                   [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
  return windows;
}

QWidget* TfrmWindowManager::WindowOf(const QLabel& thumbnail) {
  return qvariant_cast<QWidget*>(thumbnail.property(kWindowProperty));
}

// Creates labels until index k exists: with an empty list, k = 2 makes three. They are children of
// imgDesktop, so their positions are miniature coordinates and imgDesktop owns them. k must not be
// negative.
QLabel& TfrmWindowManager::Thumbnail(int k) {
  while (forms.size() <= k) {
    auto* thumbnail = new QLabel(imgDesktop);
    thumbnail->setScaledContents(true);
    thumbnail->installEventFilter(this);
    forms.append(thumbnail);
  }
  return *forms[k];
}

void TfrmWindowManager::RefreshDisplay() {
  if (!isVisible()) return;
  const QRect desktop = VirtualDesktop();
  // Kept in a member because MouseUp later converts a dropped thumbnail's position with the same
  // scale.
  Scale = MiniatureScale(imgDesktop->size(), desktop);
  setWindowTitle(WindowManagerCaption(desktop));
  QImage bitmap(imgDesktop->size(), QImage::Format_ARGB32);
  bitmap.fill(Qt::black);
  QPainter painter(&bitmap);
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (int m = 0; m < screens.size(); ++m) {
    const QRect rect = MiniatureRect(screens[m]->geometry(), desktop, Scale);
    painter.fillRect(rect, kMonitorColor);
    painter.setPen(Qt::white);
    // drawText takes the left end of the baseline, so adding the ascent puts the top of the number
    // at the monitor's centre.
    painter.drawText(rect.left() + rect.width() / 2,
                     rect.top() + rect.height() / 2 + painter.fontMetrics().ascent(), QString::number(m));
    painter.drawRect(rect);
  }
  int k = 0;
  for (QWidget* window : ManagedWindows()) {
    const QRect rect = MiniatureRect(FrameOf(*window), desktop, Scale);
    // The form paints itself into the bitmap and takes no label, so k does not advance. The half
    // transparent fill lets the monitor below show through.
    if (window == this) {
      painter.fillRect(rect, kOwnColor);
      painter.setPen(Qt::white);
      painter.drawRect(rect);
      painter.setPen(Qt::black);
      painter.drawText(rect.left() + 2, rect.top() + 2 + painter.fontMetrics().ascent(), objectName());
      continue;
    }
    QLabel& thumbnail = Thumbnail(k++);
    // The property is unset only on a label's first use. Later refreshes skip this block, so they
    // do not undo the stacking order that SelectWIndow gives the thumbnails.
    if (!thumbnail.property(kWindowProperty).isValid()) {
      thumbnail.raise();
      const QList<QAction*> items = mnuWindows->actions();
      const bool listed = std::any_of(items.begin(), items.end(), [window](const QAction* item) {
        return item->text() == window->objectName();
      });
      if (!listed) {
        QAction* item = mnuWindows->addAction(window->objectName());
        connect(item, &QAction::triggered, this, [this, item] { SelectWIndow(*item); });
      }
    }
    thumbnail.setProperty(kWindowProperty, QVariant::fromValue<QWidget*>(window));
    // A window without a popup menu leaves the thumbnail the one it had.
    if (QMenu* menu = WindowPopupMenu(*window)) thumbnail_menus_[&thumbnail] = menu;
    thumbnail.setGeometry(rect);
    // k was already advanced above, so the numbers in the tool tips start at 1.
    thumbnail.setToolTip(QString::number(k) + '-' + window->objectName());
    // At a small scale a side of the rectangle can come out as 0; the picture is then asked for
    // with 1 pixel there.
    thumbnail.setPixmap(window->grab().scaled(std::max(rect.width(), 1), std::max(rect.height(), 1)));
    thumbnail.show();
  }
  // Labels left over are hidden and kept for later: with five labels and three windows to show,
  // forms[3] and forms[4] wait until more windows open.
  for (int i = k; i < forms.size(); ++i) {
    forms[i]->hide();
    forms[i]->resize(1, 1);
  }
  // Ending the painter first makes sure the drawing is finished before the image is copied into
  // the pixmap.
  painter.end();
  imgDesktop->setPixmap(QPixmap::fromImage(bitmap));
}

void TfrmWindowManager::MouseDown(QLabel&, const QPoint& at) { StartPosition = at; }

// Gives null both for a thumbnail that never had a menu and for a menu destroyed since, because
// the hash holds QPointers.
QMenu* TfrmWindowManager::ThumbnailMenu(QLabel& thumbnail) const {
  return thumbnail_menus_.value(&thumbnail);
}

void TfrmWindowManager::MouseUp(QLabel& thumbnail, const QPoint& at, Qt::MouseButton button) {
  EndPosition = at;
  QWidget* window = WindowOf(thumbnail);
  // Scale is 0 until the first refresh, and without it a miniature position has no desktop
  // counterpart. Releases of other buttons must not move anything.
  if (!window || window == this || button != Qt::LeftButton || Scale <= 0) return;
  // Both points are in the thumbnail's own coordinates, so their difference is the drag: pressed
  // at (5, 5) and released at (25, 15), it moves by (20, 10).
  thumbnail.move(thumbnail.pos() + EndPosition - StartPosition);
  window->move(DesktopPoint(thumbnail.pos(), VirtualDesktop(), Scale));
}

void TfrmWindowManager::ToggleFullScreenMode(QLabel& thumbnail) {
  QWidget* window = WindowOf(thumbnail);
  if (!window) return;
  const bool bordered = !(window->windowFlags() & Qt::FramelessWindowHint);
  // setGeometry sets the area inside the frame, which fills the monitor once the border is gone.
  // The earlier geometry is not stored, so the next double-click brings back the border only.
  if (bordered && window->screen()) window->setGeometry(window->screen()->geometry());
  window->setWindowFlag(Qt::FramelessWindowHint, bordered);
  window->show();  // a change of window flags hides the window
  RefreshDisplay();
}

void TfrmWindowManager::SelectWIndow(QAction& item) {
  // An "&" in a menu text marks a shortcut letter and has to go before the text is compared with
  // object names.
  const QString name = item.text().remove(u'&');
  QWidget* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name) {
      window = widget;
      break;
    }
  }
  // Items stay in the menu after their window is gone; choosing one then does nothing.
  if (!window) return;
  // A minimized window has to be restored first, or raising it would show nothing.
  if (window->isMinimized()) window->showNormal();
  window->raise();
  KeepOnDesktop(*window);
  if (window->isVisible()) window->activateWindow();
  for (QLabel* thumbnail : forms) {
    if (WindowOf(*thumbnail) == window) {
      thumbnail->raise();
      thumbnail->show();
      Flash(*thumbnail, 4);
      break;
    }
  }
}

void TfrmWindowManager::Flash(QLabel& thumbnail, int times) {
  // Hidden and shown again every quarter second, without holding up the program.
  QPointer<QLabel> target = &thumbnail;
  // For times = 4 there are eight steps, from 250 to 2000 ms. Odd steps hide and even ones show,
  // so the last leaves the thumbnail visible. The timers lapse if the form is destroyed, and the
  // QPointer covers a label deleted earlier.
  for (int step = 1; step <= 2 * times; ++step) {
    QTimer::singleShot(step * kFlashMs, this, [target, step] {
      if (target) target->setVisible(step % 2 == 0);
    });
  }
}

QList<QWidget*> TfrmWindowManager::ArrangedWindows() const {
  QList<QWidget*> windows;
  for (QWidget* window : ManagedWindows()) {
    if (window != this) windows.append(window);
  }
  for (TDockableForm* form : DockableForms()) {
    // The Docked() test keeps out floating forms, which ManagedWindows can already have listed;
    // without it they would take two places in a cascade or stack.
    if (form->Docked() && form->Visible()) windows.append(form);
  }
  return windows;
}

void TfrmWindowManager::mnuCascadeWindowsClick() {
  const QList<QWidget*> windows = ArrangedWindows();
  for (int n = 0; n < windows.size(); ++n) {
    windows[n]->move(CascadePosition(n, VirtualDesktop()));
    // Raising in list order puts each window above the one before it, so the steps of the cascade
    // overlap in sequence.
    windows[n]->raise();
  }
}

void TfrmWindowManager::mnuStackWindowsClick() {
  const QList<QWidget*> windows = ArrangedWindows();
  for (int n = 0; n < windows.size(); ++n) {
    // Only the top changes; each window keeps its horizontal position.
    windows[n]->move(windows[n]->x(), StackTop(n, int(windows.size()), VirtualDesktop()));
  }
}

void TfrmWindowManager::mnuCenterWindowsClick() {
  for (QWidget* window : ArrangedWindows()) window->move(CenteredPosition(window->size(), VirtualDesktop()));
}

void TfrmWindowManager::mnuRestoreMinimizedClick() {
  // Goes through every top-level widget, not ManagedWindows, so minimized windows of other types,
  // such as tool windows, are restored too.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isMinimized()) window->showNormal();
  }
}

void TfrmWindowManager::mnuRefreshDisplayClick() {
  if (!mnuRefreshDisplay->isChecked()) {
    tmrRefreshDisplay->stop();
    return;
  }
  const QString interval = QString::number(tmrRefreshDisplay->interval());
  const QString answer = InputBox("Refresh Rate", "ms between updates", interval).trimmed();
  bool whole = false;
  const int milliseconds = answer.toInt(&whole);
  // "250" sets 250 ms; an empty text, "abc", "0" or "-5" keeps the old interval. The timer is
  // started in either case.
  if (whole && milliseconds > 0) tmrRefreshDisplay->setInterval(milliseconds);
  tmrRefreshDisplay->start();
}

void TfrmWindowManager::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  KeepOnDesktop(*this);
}

void TfrmWindowManager::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes both when the form gains and when it loses activation; only the gain redraws.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) RefreshDisplay();
}

bool TfrmWindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgDesktop && event->type() == QEvent::MouseButtonRelease) {
    RefreshDisplay();
    // The event is only observed here, so the label still gets it.
    return false;
  }
  auto* thumbnail = qobject_cast<QLabel*>(watched);
  // Lets through events of objects that are not pooled thumbnails, including the other events of
  // imgDesktop.
  if (!thumbnail || !forms.contains(thumbnail)) return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      MouseDown(*thumbnail, mouse->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      MouseUp(*thumbnail, mouse->position().toPoint(), mouse->button());
      return true;
    case QEvent::MouseButtonDblClick:
      ToggleFullScreenMode(*thumbnail);
      return true;
    case QEvent::ContextMenu:
      if (QMenu* menu = ThumbnailMenu(*thumbnail))
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      // Consumed even when there is no menu, since an ignored context menu event would travel on
      // to the parent widgets.
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace tarvik
