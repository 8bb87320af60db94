/*
 * Ties the check items of the rating and class sub-menus to their stored states and to the filters
 * a report query asks. Items are added on demand by RatingItem and AddClassItems, each wired once
 * to the window's click handler. KeepFilterStates stores what a click changed, and FiltersOf wraps
 * the menus in callbacks. An item's object name is its key in the drivers file, so reading and
 * writing must both go through it.
 */
#include "strategy/report_filter_menus.h"

#include "model/model_globals.h"
#include "reports/report_class_items.h"
#include "shell/drivers_ini.h"

namespace tarvik {

QAction* FindMenuItem(const QMenu& menu, const QAction* all, const QString& caption) {
  for (QAction* item : menu.actions()) {
    // The ampersands are removed from a copy of the caption, so the item keeps its hot key.
    if (item != all && item->text().remove(u'&').compare(caption, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

QAction* RatingItem(QMenu& ratings, const QAction* all, const QString& rating, const QString& section,
                    const std::function<void(QAction*)>& clicked) {
  // Returning the known item keeps a rating from being added, and its click connected, a second
  // time.
  if (QAction* known = FindMenuItem(ratings, all, rating)) return known;
  QAction* item = ratings.addAction(rating);
  // The name must be set before the state is read, since it is the key of that read.
  item->setObjectName(RatingItemName(rating));
  item->setCheckable(true);
  item->setChecked(DriversIni.ReadBool(section, item->objectName(), true));
  QObject::connect(item, &QAction::triggered, item, [item, clicked] { clicked(item); });
  return item;
}

void AddClassItems(QMenu& classes, const QString& section, const std::function<void(QAction*)>& clicked) {
  // The items present beforehand are remembered so that only new ones are connected; otherwise
  // each further call would make one click run the handler again.
  const QList<QAction*> before = classes.actions();
  AddReportClassItems(classes, section);
  for (QAction* item : classes.actions()) {
    if (!before.contains(item))
      QObject::connect(item, &QAction::triggered, item, [item, clicked] { clicked(item); });
  }
}

void KeepFilterStates(const FilterMenus& menus, QObject* sender) {
  // The classes are checked first so that a save below records their new states.
  if (sender == menus.allClasses) SelectAllReportClasses(*menus.classes);
  if (auto* item = qobject_cast<QAction*>(sender); item && menus.classes->actions().contains(item))
    SaveReportClassStates(*menus.classes, menus.section);
  if (auto* item = qobject_cast<QAction*>(sender); item && menus.ratings->actions().contains(item))
    DriversIni.WriteBool(menus.section, item->objectName(), item->isChecked());
}

ReportFilters FiltersOf(const FilterMenus& menus) {
  ReportFilters filters;
  filters.showAllCars = menus.showAll->isChecked();
  filters.excludeOtherClasses = menus.excludeOtherClasses->isChecked();
  filters.allRatings = menus.allRatings->isChecked();
  // The two check callbacks look at the menus when they are called, unlike the flags above, which
  // are fixed now. They hold copies of the menu pointers, so the menus must outlive the filters.
  filters.classChecked = [menus](const QString& name) {
    const QAction* item = FindMenuItem(*menus.classes, menus.allClasses, name);
    return item && item->isChecked();
  };
  filters.ratingChecked = [menus](const QString& rating) {
    // Asking about a rating that has no item yet adds one to the menu, checked unless the drivers
    // file says otherwise.
    return RatingItem(*menus.ratings, menus.allRatings, rating, menus.section, menus.clicked)->isChecked();
  };
  filters.ratingOf = [](const QString& driver) {
    return DriversIni.ReadString(QStringLiteral("Driver Classification"), driver, {});
  };
  return filters;
}

}  // namespace tarvik
