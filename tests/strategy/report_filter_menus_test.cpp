// The rating items of the report windows: each rating text gets an item of its own whose check state
// the drivers file keeps under the item's name, even when the text holds what ends an ini key or opens
// a section or a comment.
#include "strategy/report_filter_menus.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTemporaryDir>

#include "shell/drivers_ini.h"

namespace tarvik {
namespace {

TEST(ReportFilterMenusTest, RatingItemsKeepTheirCheckStatesInTheDriversFileWhateverTheirText) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Drivers.txt");
  const QStringList ratings{"A=B", "A_B", "A%3DB", "[Gold]", "Gold;Pro", "Pro - Am"};
  const QString section = QStringLiteral("frmDriverPerformance");
  OpenDriversIni(file);
  {
    QMenu menu;
    QAction* all = menu.addAction("All");
    QStringList names;
    for (const QString& rating : ratings) {
      QAction* item = RatingItem(menu, all, rating, section, {});
      EXPECT_TRUE(item->isChecked()) << "checked unless the file says otherwise";
      for (const char* opener : {"=", "[", "]", ";"})
        EXPECT_FALSE(item->objectName().contains(QLatin1String(opener))) << item->objectName().toStdString();
      EXPECT_FALSE(names.contains(item->objectName())) << rating.toStdString() << " shares a name";
      names.append(item->objectName());
      // Every other rating unchecked, as a click stores it.
      if (names.size() % 2 == 1) SetRatingItemChecked(section, item->objectName(), false);
    }
    EXPECT_EQ(names.first(), "mnuA%3DB");
    EXPECT_EQ(names.last(), "mnuPro_Am");
    ASSERT_TRUE(SaveDriversIni());
  }
  OpenDriversIni(file);
  QMenu menu;
  QAction* all = menu.addAction("All");
  for (qsizetype i = 0; i < ratings.size(); ++i)
    EXPECT_EQ(RatingItem(menu, all, ratings[i], section, {})->isChecked(), i % 2 == 1)
        << ratings[i].toStdString();
  ResetDriversIni();
}

}  // namespace
}  // namespace tarvik
