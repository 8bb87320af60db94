/*
 * Keeps a menu's class items in step with the class registry and an ini file. Class items carry a
 * dynamic property, so saving and selecting pass over other actions in the same menu. Adding only
 * appends: an item whose class has left the registry stays, and an item already there keeps its
 * current check state.
 */
#include "reports/report_class_items.h"

#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "shell/class_menu_names.h"

namespace tarvik {
namespace {

const char kClassItem[] = "tarvikReportClassItem";

QString ClassMenusFile() { return DataFolder + QStringLiteral("ClassMenus.ini"); }

QList<QAction*> ClassItems(const QMenu& classes) {
  QList<QAction*> items;
  for (QAction* item : classes.actions()) {
    if (item->property(kClassItem).toBool()) items.append(item);
  }
  return items;
}

}  // namespace

void AddReportClassItems(QMenu& classes, const QString& section) {
  const IniFile ini(ClassMenusFile());
  const QList<QAction*> items = ClassItems(classes);
  for (const TClassLeader& leader : ClassLeaders) {
    if (leader.ClassName.isEmpty()) continue;
    const bool known = std::any_of(items.begin(), items.end(), [&leader](const QAction* item) {
      return item->text() == leader.ClassName;
    });
    if (known) continue;
    QAction* item = classes.addAction(leader.ClassName);
    item->setObjectName(ClassItemName(leader.ClassName));
    item->setProperty(kClassItem, true);
    item->setCheckable(true);
    item->setChecked(ini.ReadBool(section, ClassMenuKey(leader.ClassName), true));
  }
}

// The key is built from the item text, which AddReportClassItems set to the class name, so reading
// and writing meet at the same entry. A menu without class items also returns false.
bool SaveReportClassStates(const QMenu& classes, const QString& section) {
  IniFile ini(ClassMenusFile());
  bool anyChecked = false;
  for (const QAction* item : ClassItems(classes)) {
    ini.WriteBool(section, ClassMenuKey(item->text()), item->isChecked());
    anyChecked |= item->isChecked();
  }
  ini.UpdateFile();
  return anyChecked;
}

void SelectAllReportClasses(QMenu& classes) {
  // Changes the menu only; the file keeps the old states until SaveReportClassStates runs.
  for (QAction* item : ClassItems(classes)) item->setChecked(true);
}

void SelectOnlyReportClass(QMenu& classes, const QString& className) {
  // The match is exact, so a name that no item has leaves every class unchecked.
  for (QAction* item : ClassItems(classes)) item->setChecked(item->text() == className);
}

}  // namespace tarvik
