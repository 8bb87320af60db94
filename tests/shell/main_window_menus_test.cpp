// The main window's menus as the engineer opens them: one item per command, found in one place.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "main_window_fixture.h"

namespace tarvik {
namespace {

using MainWindowMenusTest = test::MainWindowTest;

// The caption as shown: accelerator marks dropped, "&&" shown as "&".
QString Title(const QAction* action) {
  QString title = action->text();
  title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  return title;
}

// Every menu of the main window (the menu bar's, the pop-up menus of its grids and lists, and their
// sub-menus), each named by its title or object name; the pop-up windows' own menus are theirs.
QList<std::pair<QString, const QMenu*>> EveryMenu(const TfrmMain& form) {
  QList<const QMenu*> pending;
  for (const QAction* action : form.menuBar()->actions())
    if (action->menu()) pending << action->menu();
  for (const QMenu* menu : form.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) pending << menu;
  QList<std::pair<QString, const QMenu*>> menus;
  while (!pending.isEmpty()) {
    const QMenu* menu = pending.takeFirst();
    menus.append({menu->objectName().isEmpty() ? Title(menu->menuAction()) : menu->objectName(), menu});
    for (const QAction* action : menu->actions())
      if (action->menu()) pending << action->menu();
  }
  return menus;
}

TEST_F(MainWindowMenusTest, EveryMenuHoldsEachCommandOnce) {
  QStringList bar;
  for (const QAction* action : form_->menuBar()->actions()) {
    EXPECT_FALSE(bar.contains(Title(action))) << "menu bar: " << Title(action).toStdString() << " twice";
    bar.append(Title(action));
  }
  // One item per title in a menu, and one item per name in the window: the window finds its items by
  // name, so a second item of a name would never act.
  QStringList names;
  for (const auto& [path, menu] : EveryMenu(*form_)) {
    QStringList titles;
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      EXPECT_FALSE(titles.contains(Title(action)))
          << path.toStdString() << ": " << Title(action).toStdString() << " twice";
      titles.append(Title(action));
      if (action->objectName().isEmpty() || action->menu()) continue;
      EXPECT_FALSE(names.contains(action->objectName())) << action->objectName().toStdString() << " twice";
      names.append(action->objectName());
    }
  }
}

TEST_F(MainWindowMenusTest, TheFileMenuEndsWithExitAndSavesFromOneSubmenu) {
  const QMenu* file = nullptr;
  for (const QAction* action : form_->menuBar()->actions())
    if (Title(action) == "File") file = action->menu();
  ASSERT_NE(file, nullptr);
  QStringList titles;
  for (const QAction* action : file->actions())
    if (!action->isSeparator()) titles.append(Title(action));
  EXPECT_EQ(titles.last(), "Exit");
  EXPECT_EQ(titles.count("Save"), 1);
  for (const char* item : {"Reset", "Print Setup", "Save", "Load Session", "Connect T&S"})
    EXPECT_LT(titles.indexOf(item), titles.indexOf("Exit")) << item;
  const QMenu* save = form_->Item("mnuSave")->menu();
  ASSERT_NE(save, nullptr);
  QStringList saves;
  for (const QAction* action : save->actions()) saves.append(Title(action));
  EXPECT_EQ(saves, QStringList({"Save Session", "Copy Database", "Save CSV", "Save Entry List"}));
}

}  // namespace
}  // namespace tarvik
