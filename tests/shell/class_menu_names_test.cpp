#include "shell/class_menu_names.h"

#include <gtest/gtest.h>

#include "platform/ini_file.h"

namespace tarvik {
namespace {

TEST(ClassMenuNamesTest, ItemNamesDropBlanksAndTurnHyphens) {
  EXPECT_EQ(ClassItemName("GT-Pro Am"), "mnuGT_ProAm");
  EXPECT_EQ(ClassItemName("LMP2"), "mnuLMP2");
  EXPECT_EQ(ClassItemName("A/B"), "mnuA_B");
}

TEST(ClassMenuNamesTest, KeysKeepEveryClassApartAndReadBack) {
  const QStringList classes = {"GT-Pro Am", "GT Pro-Am", "GT_ProAm", "GTPro Am", " GT",   "GT ",
                               "a=b",       "a%3Db",     "[x]",      ";c",       "Pro-Am"};
  QSet<QString> keys;
  IniFile ini;
  for (int i = 0; i < classes.size(); ++i) {
    const QString key = ClassMenuKey(classes[i]);
    keys.insert(key);
    ini.WriteInteger("frmMain", key, i);
  }
  EXPECT_EQ(keys.size(), classes.size());
  IniFile reread;
  reread.SetText(ini.Text());
  for (int i = 0; i < classes.size(); ++i) {
    EXPECT_EQ(reread.ReadInteger("frmMain", ClassMenuKey(classes[i]), -1), i) << classes[i].toStdString();
  }
  EXPECT_EQ(ClassMenuKey("GT-Pro Am"), "GT-Pro Am");
  EXPECT_EQ(ClassMenuKey(" a=b "), "%20a%3Db%20");
}

}  // namespace
}  // namespace tarvik
