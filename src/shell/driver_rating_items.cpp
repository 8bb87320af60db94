#include "shell/driver_rating_items.h"

#include "shell/drivers_ini.h"

namespace tarvik {

QAction* FindOrAddRatingItem(QMenu& ratings, const QString& rating, const QString& section, bool* added) {
  for (QAction* item : ratings.actions()) {
    if (item->text() == rating && item->objectName() != QLatin1String("mnuAllRatings")) {
      if (added) *added = false;
      return item;
    }
  }
  QAction* item = ratings.addAction(rating);
  item->setObjectName(RatingItemName(rating));
  item->setCheckable(true);
  item->setChecked(RatingItemChecked(section, item->objectName()));
  if (added) *added = true;
  return item;
}

}  // namespace tarvik
