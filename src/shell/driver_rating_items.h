#pragma once
// The "Driver Ratings" sub-menu of a report window: one check item per rating of "Drivers.txt",
// created the first time a driver of that rating is listed and never removed.
#include <QAction>
#include <QMenu>
#include <QString>

namespace tarvik {

// The item captioned `rating`, created when missing: named by RatingItemName, checked as the drivers
// file says under `section` (shown by default). A new item is reported through `added` so that the
// window connects its handler.
QAction* FindOrAddRatingItem(QMenu& ratings, const QString& rating, const QString& section,
                             bool* added = nullptr);

}  // namespace tarvik
