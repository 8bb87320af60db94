#include "strategy/report_filter_menus.h"

#include "model/model_globals.h"
#include "shell/drivers_ini.h"

namespace tarvik {

QAction* FindMenuItem(const QMenu& menu, const QAction* all, const QString& caption) {
  for (QAction* item : menu.actions()) {
    if (item != all && item->text().remove(u'&').compare(caption, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

QAction* RatingItem(QMenu& ratings, const QAction* all, const QString& rating, const QString& section,
                    const std::function<void(QAction*)>& clicked) {
  if (QAction* known = FindMenuItem(ratings, all, rating)) return known;
  QAction* item = ratings.addAction(rating);
  item->setObjectName(RatingItemName(rating));
  item->setCheckable(true);
  item->setChecked(DriversIni.ReadBool(section, item->objectName(), true));
  QObject::connect(item, &QAction::triggered, item, [item, clicked] { clicked(item); });
  return item;
}

void AddClassItems(QMenu& classes, const QAction* all, const std::function<void(QAction*)>& clicked) {
  for (const TClassLeader& leader : ClassLeaders) {
    if (leader.ClassName.isEmpty() || FindMenuItem(classes, all, leader.ClassName)) continue;
    QAction* item = classes.addAction(leader.ClassName);
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, item, [item, clicked] { clicked(item); });
  }
}

void CheckAllClasses(QMenu& classes, QAction* all) {
  for (QAction* item : classes.actions()) item->setChecked(item != all);
}

ReportFilters FiltersOf(const FilterMenus& menus) {
  ReportFilters filters;
  filters.showAllCars = menus.showAll->isChecked();
  filters.excludeOtherClasses = menus.excludeOtherClasses->isChecked();
  filters.allRatings = menus.allRatings->isChecked();
  filters.classChecked = [menus](const QString& name) {
    const QAction* item = FindMenuItem(*menus.classes, menus.allClasses, name);
    return item && item->isChecked();
  };
  filters.ratingChecked = [menus](const QString& rating) {
    return RatingItem(*menus.ratings, menus.allRatings, rating, menus.section, menus.clicked)->isChecked();
  };
  filters.ratingOf = [](const QString& driver) {
    return DriversIni.ReadString(QStringLiteral("Driver Classification"), driver, {});
  };
  return filters;
}

}  // namespace tarvik
