#pragma once
// The driver rating and class sub-menus that the drive times and driver performance reports share:
// one check item per rating (its state kept in the drivers file under the window's name) and one per
// class, found by caption (hot-key marks ignored, case ignored).
#include <QAction>
#include <QMenu>
#include <functional>

#include "strategy/stints_query.h"

namespace tarvik {

// The item of the sub-menu (other than `all`) whose caption is the text; none when there is none.
QAction* FindMenuItem(const QMenu& menu, const QAction* all, const QString& caption);

// The rating's item under `ratings`, made when missing: checked as the drivers file says under the
// section (default checked); a click runs `clicked` with the item.
QAction* RatingItem(QMenu& ratings, const QAction* all, const QString& rating, const QString& section,
                    const std::function<void(QAction*)>& clicked);

// One check item per class of the class registry not yet under `classes`, checked as the class menus
// file keeps it under the window's section (checked by default).
void AddClassItems(QMenu& classes, const QString& section, const std::function<void(QAction*)>& clicked);

// The menu items behind the shared filters of a report window.
struct FilterMenus {
  QAction* showAll;
  QAction* excludeOtherClasses;
  QMenu* classes;
  QAction* allClasses;
  QMenu* ratings;
  QAction* allRatings;
  QString section;                        // the window's name: its rating items' section of the drivers file
  std::function<void(QAction*)> clicked;  // a rating item clicked
};

// The filters as the menus stand; ratings come from the drivers file ("Driver Classification").
ReportFilters FiltersOf(const FilterMenus& menus);

// After a click on a filter item: "All" under Classes checks every class; the class items' states go
// to the class menus file, a rating item's state to the drivers file, both under the window's section.
void KeepFilterStates(const FilterMenus& menus, QObject* sender);

}  // namespace tarvik
