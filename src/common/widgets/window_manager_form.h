#pragma once
// The window manager: a miniature of the whole virtual desktop with every monitor as a grey
// rectangle, every visible floating window of the program as a live thumbnail at its place, and
// itself as a green see-through rectangle. Dragging a thumbnail moves its window, a double-click
// switches the window between covering its monitor without border and a normal border; its Windows
// menu brings a window forward; Cascade, Stack, Center and Restore Minimized arrange the windows. A
// right click on a thumbnail offers its window's own popup menu.
// The arithmetic lives in common/desktop_miniature.h.
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tarvik {

class TfrmWindowManager : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmWindowManager(QWidget* owner = nullptr);

  QLabel* imgDesktop = nullptr;
  QMenu* mnuWindows = nullptr;
  QAction* mnuRefreshDisplay = nullptr;
  QAction* mnuCascadeWindows = nullptr;
  QAction* mnuStackWindows = nullptr;
  QAction* mnuCenterWindows = nullptr;
  QAction* mnuRestoreMinimized = nullptr;
  QTimer* tmrRefreshDisplay = nullptr;

  double Scale = 0;
  // The thumbnails, reused by position on every refresh; each knows its window.
  QList<QLabel*> forms;
  QPoint StartPosition;
  QPoint EndPosition;

  // The windows the miniature shows: visible top-level windows of the program, the window manager
  // itself included, in a stable order.
  static QList<QWidget*> ManagedWindows();
  // The thumbnail's window, or none when it is gone.
  static QWidget* WindowOf(const QLabel& thumbnail);

  void RefreshDisplay();
  void ToggleFullScreenMode(QLabel& thumbnail);
  void MouseDown(QLabel& thumbnail, const QPoint& at);
  void MouseUp(QLabel& thumbnail, const QPoint& at, Qt::MouseButton button);
  void SelectWIndow(QAction& item);
  void mnuCascadeWindowsClick();
  void mnuStackWindowsClick();
  void mnuCenterWindowsClick();
  void mnuRestoreMinimizedClick();
  void mnuRefreshDisplayClick();

  // The menu a right click on the thumbnail offers: its window's popup menu, kept from the last refresh
  // that found one.
  QMenu* ThumbnailMenu(QLabel& thumbnail) const;

 protected:
  void showEvent(QShowEvent* event) override;
  // The miniature is drawn again whenever the window manager becomes the active window.
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel& Thumbnail(int k);
  // The visible windows that Cascade, Stack and Center arrange: floating and docked pop-ups alike.
  QList<QWidget*> ArrangedWindows() const;
  void Flash(QLabel& thumbnail, int times);

  QHash<QLabel*, QPointer<QMenu>> thumbnail_menus_;
};

}  // namespace tarvik
