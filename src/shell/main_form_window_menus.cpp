// Menu plumbing of the main window that the grids and pop-ups rely on: the per-class check items of
// the grids' "Classes" sub-menus, kept in "ClassMenus.ini", and the "Windows" menu, which lists every
// floating window and brings the chosen one forward.
#include <QApplication>
#include <algorithm>
#include <tuple>

#include "common/install_location.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/window_manager_form.h"
#include "grids/session_results_grid.h"
#include "model/class_registry.h"
#include "model/model_globals.h"
#include "shell/class_menu_names.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

// Holds a window's index in the current list, or -1 for a menu entry whose window has not been
// found in this pass.
const char kTagProperty[] = "tarvikWindowTag";
// Marks the items made per class, which keeps "All" and "My Class" out of the loops that check,
// hide, save or delete class items.
const char kClassItem[] = "tarvikClassItem";

// No separator is added, so DataFolder has to end with one.
QString ClassMenusFile() { return DataFolder + "ClassMenus.ini"; }

// Drops the mnemonic marker, which would otherwise make comparisons with class and window names
// fail. The action's own text is unchanged.
QString Caption(const QAction& item) { return item.text().remove(u'&'); }

// The last top-level item of the pop-up menu captioned "Classes" that holds a sub-menu.
QMenu* ClassesSubMenu(const QMenu& popup) {
  QMenu* found = nullptr;
  for (QAction* item : popup.actions()) {
    if (item->menu() && Caption(*item) == QLatin1String("Classes")) found = item->menu();
  }
  // Null when the pop-up has no such sub-menu; the callers then leave the menu alone.
  return found;
}

// Returns a separate list in menu order, so a caller may add or delete actions while going through
// it.
QList<QAction*> ClassItems(const QMenu& classes) {
  QList<QAction*> items;
  for (QAction* item : classes.actions()) {
    if (item->property(kClassItem).toBool()) items.append(item);
  }
  return items;
}

// A class item's saved check state: under the class name, else under the item name that earlier files
// used, else checked.
bool SavedClassCheck(const IniFile& ini, const QString& section, const QString& className) {
  const QString key = ClassMenuKey(className);
  if (ini.ValueExists(section, key)) return ini.ReadBool(section, key, true);
  return ini.ReadBool(section, ClassItemName(className), true);
}

// The windows the Windows menu lists: visible top-level windows other than the main window.
QList<QWidget*> FloatingWindows(const QWidget& mainForm) {
  QList<QWidget*> windows = TfrmWindowManager::ManagedWindows();
  // The const_cast only serves the pointer comparison; the main window is not modified.
  windows.removeAll(const_cast<QWidget*>(&mainForm));
  return windows;
}

}  // namespace

// Gives both class menus their "All" and "My Class" items. The two handlers find the menu to work
// on through the item's parent, so one pair of methods serves both.
void TfrmMain::InstallClassMenus() {
  for (const auto& [classes, all, mine] : {std::tuple{mnuClasses, "mnuAllClasses", "mnuMyClass"},
                                           std::tuple{Item("mnuLiveSectionClasses")->menu(),
                                                      "mnuLiveSectionAllClasses", "mnuLiveSectionMyClass"}}) {
    QAction* allItem = AddItem(classes, all, "All");
    connect(allItem, &QAction::triggered, this, [this, allItem] { SelectAllClasses(allItem); });
    QAction* myItem = AddItem(classes, mine, "My Class");
    connect(myItem, &QAction::triggered, this, [this, myItem] { SelectMyClass(myItem); });
  }
  // Filled at each opening, so the items follow the classes known at that moment.
  connect(ppmSessionResults, &QMenu::aboutToShow, this, [this] { FillClassesSubMenu(ppmSessionResults); });
  connect(ppmLiveSections, &QMenu::aboutToShow, this, [this] { FillClassesSubMenu(ppmLiveSections); });
}

void TfrmMain::FillClassesSubMenu(QMenu* popup) {
  QMenu* classes = popup ? ClassesSubMenu(*popup) : nullptr;
  if (!classes) return;
  // With fewer than two classes there is nothing to choose. The sub-menu is only hidden, so its
  // items keep their check marks.
  if (ClassLeaders.size() < 2) {
    classes->menuAction()->setVisible(false);
  } else {
    ShowClassItems(*classes);
  }
  // Delete Column is offered only over a results column, the one it deletes.
  if (popup == ppmSessionResults) Item("mnuDeleteColumn")->setVisible(PointedResultsColumn() >= 0);
}

// Brings the items in line with the classes: those of unknown classes are hidden, known ones shown
// and missing ones added. Nothing is deleted, so a class that comes back still has its check mark.
void TfrmMain::ShowClassItems(QMenu& classes) {
  const IniFile ini(ClassMenusFile());
  classes.menuAction()->setVisible(true);
  for (QAction* item : ClassItems(classes)) item->setVisible(FindClass(Caption(*item)) >= 0);
  for (const TClassLeader& leader : ClassLeaders) {
    if (leader.ClassName.isEmpty()) continue;
    // Read again for each leader, so an item added earlier in this loop is found and a repeated
    // class name adds no second one.
    const QList<QAction*> items = ClassItems(classes);
    const auto same = [&leader](const QAction* item) { return Caption(*item) == leader.ClassName; };
    if (const auto it = std::find_if(items.begin(), items.end(), same); it != items.end()) {
      (*it)->setVisible(true);
      // An existing item keeps its current check mark; the file is consulted only for new items.
      continue;
    }
    QAction* item = classes.addAction(leader.ClassName);
    item->setObjectName(ClassItemName(leader.ClassName));
    item->setProperty(kClassItem, true);
    item->setCheckable(true);
    item->setChecked(SavedClassCheck(ini, objectName(), leader.ClassName));
    // triggered comes from a user's click and not from setChecked, so restoring a state does not
    // run toggleMenuItem.
    connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
  }
}

// Removes the class items but not "All" and "My Class". The next fill builds them again from the
// file, so check marks not yet saved are lost.
void TfrmMain::ClearClassesSubMenu(QMenu* popup) {
  QMenu* classes = popup ? ClassesSubMenu(*popup) : nullptr;
  if (!classes) return;
  const QList<QAction*> items = ClassItems(*classes);
  // Deleting an action also takes it out of its menu.
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

// Writes the check marks of mnuClasses under the main window's object name, the section
// ShowClassItems reads. Returns false only when the file could not be updated; having nothing to
// save counts as success.
bool TfrmMain::SaveClassMenuStates() {
  const QList<QAction*> items = ClassItems(*mnuClasses);
  if (!mnuClasses->menuAction()->isVisible() || ClassLeaders.size() < 2 || items.isEmpty()) return true;
  IniFile ini(ClassMenusFile());
  bool anyChecked = false;
  for (const QAction* item : items) {
    ini.WriteBool(objectName(), ClassMenuKey(Caption(*item)), item->isChecked());
    anyChecked |= item->isChecked();
  }
  const bool saved = ini.UpdateFile();
  // With no class checked, the menu goes back to all checked. This follows the write, so the file
  // holds the unchecked states.
  if (!anyChecked) SelectAllClasses(Item("mnuAllClasses"));
  return saved;
}

void TfrmMain::SelectAllClasses(QAction* sender) {
  if (!sender || !sender->parent()) return;
  auto* classes = qobject_cast<QMenu*>(sender->parent());
  if (!classes) return;
  for (QAction* item : ClassItems(*classes)) item->setChecked(true);
  // One call after the loop, with no item of its own, covers all the changes, since setChecked
  // does not trigger the items.
  toggleMenuItem(nullptr);
}

void TfrmMain::SelectMyClass(QAction* sender) {
  auto* classes = sender ? qobject_cast<QMenu*>(sender->parent()) : nullptr;
  if (!classes) return;
  // Exactly the team car's class stays checked. If no item bears its name, every item ends up
  // unchecked.
  for (QAction* item : ClassItems(*classes)) item->setChecked(Caption(*item) == TeamCar.Class);
  toggleMenuItem(nullptr);
}

// Works by mark and sweep: every entry is tagged -1, entries for present windows get their index,
// and what is still at -1 at the end is removed.
void TfrmMain::updateWindowsList(QObject*) {
  for (QAction* item : mnuWindows->actions()) item->setProperty(kTagProperty, -1);
  const QList<QWidget*> windows = FloatingWindows(*this);
  for (qsizetype index = 0; index < windows.size(); ++index) {
    const QString name = windows[index]->objectName();
    QAction* listed = nullptr;
    for (QAction* item : mnuWindows->actions()) {
      if (item->text() == name) listed = item;
    }
    if (!listed) {
      // The caption leaves out the "frm" prefix: frmCarTracker is listed as "CarTracker".
      // SelectWindow relies on this when it looks for the window.
      listed = mnuWindows->addAction(name.startsWith(QLatin1String("frm")) ? name.mid(3) : name);
      connect(listed, &QAction::triggered, this, [this, listed] { SelectWindow(listed); });
    }
    listed->setProperty(kTagProperty, int(index));
  }
  for (QAction* item : mnuWindows->actions()) {
    // The reset command shares this menu without standing for a window, so it must survive the
    // sweep.
    if (item->property(kTagProperty).toInt() >= 0 || item == Item("mnuResetWindowLocations")) continue;
    mnuWindows->removeAction(item);
    // Deletion waits for the event loop, so an action that is still handling an event is not
    // destroyed under it.
    item->deleteLater();
  }
}

// Finds the window by caption rather than by the stored index, with or without the "frm" prefix,
// and stops at the first match.
void TfrmMain::SelectWindow(QAction* sender) {
  if (!sender) return;
  const QString caption = Caption(*sender);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() != caption && window->objectName() != "frm" + caption) continue;
    // Raising alone would leave a minimised window minimised.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    KeepOnDesktop(*window);
    // The search also covers hidden windows; those are not given the focus.
    if (window->isVisible()) window->activateWindow();
    return;
  }
}

void TfrmMain::ResetWindowLocation(QObject*) {
  // FloatingWindows leaves the main window out, so it is handled separately.
  KeepOnDesktop(*this);
  for (QWidget* window : FloatingWindows(*this)) KeepOnDesktop(*window);
}

}  // namespace tarvik
