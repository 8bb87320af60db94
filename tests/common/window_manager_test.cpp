/*
 * Checks the window manager's miniature desktop against real top-level windows. The fixture shows
 * two named windows and the manager; a refresh then gives each floating window a thumbnail label,
 * which the tests look up by its window. Expected places come from the same scaling functions and
 * the primary screen's virtual geometry, so the tests hold on any screen size. The other tests
 * drag a thumbnail and cascade the windows.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <memory>

#include "artifacts.h"
#include "common/desktop_miniature.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/window_manager_form.h"

namespace tarvik {
namespace {

class WindowManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"frmAlpha", "frmBravo"}) {
      auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
      window->setObjectName(name);
      // The size is read before the window is added, so the left edges are 100 and 300; at 180
      // wide the two do not overlap.
      window->setGeometry(100 + 200 * int(windows_.size()), 120, 180, 90);
      window->show();
      windows_.push_back(std::move(window));
    }
    manager_.resize(640, 400);
    manager_.show();
  }

  // Hidden labels stay in the manager's list after their window is gone, so only a visible one
  // counts; null means the window has no thumbnail.
  QLabel* ThumbnailOf(const QWidget* window) {
    for (QLabel* thumbnail : manager_.forms) {
      if (TfrmWindowManager::WindowOf(*thumbnail) == window && thumbnail->isVisible()) return thumbnail;
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<QWidget>> windows_;
  // Declared after the windows, so it is destroyed before them.
  TfrmWindowManager manager_;
};

TEST_F(WindowManagerTest, FloatingWindowsGetThumbnailsAtTheirScaledPlaces) {
  QTabWidget pages;
  TDockableForm docked(nullptr, "frmDocked", "Docked");
  docked.DockInto(pages);
  pages.show();
  manager_.RefreshDisplay();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(manager_.windowTitle(), WindowManagerCaption(desktop));
  EXPECT_DOUBLE_EQ(manager_.Scale, MiniatureScale(manager_.imgDesktop->size(), desktop));
  for (const auto& window : windows_) {
    const QLabel* thumbnail = ThumbnailOf(window.get());
    ASSERT_NE(thumbnail, nullptr) << window->objectName().toStdString();
    // In Qt pos() includes the window frame and size() does not, so the rectangle is put together
    // from both instead of taken from geometry().
    EXPECT_EQ(thumbnail->geometry(),
              MiniatureRect(QRect(window->pos(), window->size()), desktop, manager_.Scale));
    EXPECT_TRUE(thumbnail->toolTip().endsWith("-" + window->objectName()));
  }
  EXPECT_EQ(ThumbnailOf(&docked), nullptr) << "a docked window has no thumbnail";
  QStringList items;
  for (const QAction* item : manager_.mnuWindows->actions()) items << item->text();
  EXPECT_TRUE(items.contains("frmAlpha") && items.contains("frmBravo"));
  EXPECT_FALSE(test::SaveArtifact(manager_.grab().toImage(), "frmWindowManager").isEmpty());

  // A closed window leaves the list as long as before; the spare thumbnail is hidden.
  const qsizetype thumbnails = manager_.forms.size();
  windows_.back()->hide();
  manager_.RefreshDisplay();
  EXPECT_EQ(manager_.forms.size(), thumbnails);
  EXPECT_EQ(ThumbnailOf(windows_.back().get()), nullptr);
  ASSERT_FALSE(manager_.forms.isEmpty());
  // The spare label is expected at the end of the list, shrunk to one pixel each way.
  EXPECT_EQ(manager_.forms.last()->size(), QSize(1, 1));
}

TEST_F(WindowManagerTest, DraggingAThumbnailWithTheLeftButtonMovesItsWindow) {
  manager_.RefreshDisplay();
  QWidget& window = *windows_.front();
  QLabel* thumbnail = ThumbnailOf(&window);
  ASSERT_NE(thumbnail, nullptr);
  const QPoint before = window.pos();
  manager_.MouseDown(*thumbnail, QPoint(2, 2));
  // Releasing the right button must not move the window, so the drag is started afresh for the
  // left one.
  manager_.MouseUp(*thumbnail, QPoint(12, 7), Qt::RightButton);
  EXPECT_EQ(window.pos(), before);
  manager_.MouseDown(*thumbnail, QPoint(2, 2));
  manager_.MouseUp(*thumbnail, QPoint(12, 7), Qt::LeftButton);
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  // The expected place is worked out from where the thumbnail ended up, not from the 10 by 5 pixel
  // drag, so rounding in the miniature cannot upset the comparison.
  EXPECT_EQ(window.pos(), DesktopPoint(thumbnail->pos(), desktop, manager_.Scale));
  EXPECT_NE(window.pos(), before);
}

TEST_F(WindowManagerTest, CascadeStepsTheWindowsDownAndRight) {
  manager_.mnuCascadeWindowsClick();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  const QPoint first = windows_[0]->pos() - desktop.topLeft();
  const QPoint second = windows_[1]->pos() - desktop.topLeft();
  // The first window need not be at the desktop's corner; it only has to lie on the diagonal at a
  // multiple of 50, such as 0,0 or 50,50.
  EXPECT_EQ(first.x() % 50, 0);
  EXPECT_EQ(first.x(), first.y());
  EXPECT_EQ(second - first, QPoint(50, 50)) << "in name order, one step apart";
}

}  // namespace
}  // namespace tarvik
