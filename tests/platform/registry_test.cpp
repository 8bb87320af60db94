#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tarvik {
namespace {

const QString kProgram = QStringLiteral("\\Software\\Halvex\\Tarvik");

class RegistryTest : public testing::Test {
 protected:
  QTemporaryDir dir_;
  Registry registry_{dir_.filePath("config/tarvik/registry.ini")};
};

TEST_F(RegistryTest, ValuesAreFoundWhateverTheSpellingOfTheirKeyPath) {
  const TDateTime lastUsed = EncodeDate(2024, 5, 26) + EncodeTime(9, 30, 0, 250);
  ASSERT_TRUE(registry_.WriteString(kProgram + "\\1.0.0.1", "FileLocation", "/opt/tarvik/tarvik"));
  ASSERT_TRUE(registry_.WriteDateTime(kProgram + "\\1.0.0.1", "LastUsed", lastUsed));
  ASSERT_TRUE(registry_.WriteInteger(kProgram + "\\Application", "Count", 3));
  for (const QString& spelling : {kProgram + "\\1.0.0.1", QString("software/halvex/TARVIK/1.0.0.1/"),
                                  QString("Software\\\\Halvex\\Tarvik\\1.0.0.1\\")}) {
    EXPECT_EQ(registry_.ReadString(spelling, "filelocation", ""), "/opt/tarvik/tarvik")
        << spelling.toStdString();
    EXPECT_DOUBLE_EQ(registry_.ReadDateTime(spelling, "LastUsed", 0), lastUsed);
  }
  EXPECT_EQ(registry_.ValueNames(kProgram + "\\1.0.0.1"), QStringList({"FileLocation", "LastUsed"}));
  EXPECT_EQ(registry_.ReadInteger(kProgram + "\\Application", "Count", 0), 3);
  EXPECT_FALSE(registry_.ValueExists(kProgram + "\\Application", "MapPath"));
  EXPECT_EQ(registry_.ReadString(kProgram + "\\Application", "MapPath", "none"), "none");
  ASSERT_TRUE(registry_.DeleteValue(kProgram + "\\Application", "Count"));
  EXPECT_FALSE(registry_.DeleteValue(kProgram + "\\Application", "Count"));
  EXPECT_FALSE(registry_.ValueExists(kProgram + "\\Application", "Count"));

  // Another copy of the program sees every change at once.
  Registry other(registry_.FileName());
  EXPECT_EQ(other.ReadString(kProgram + "\\1.0.0.1", "FileLocation", ""), "/opt/tarvik/tarvik");
  ASSERT_TRUE(other.WriteBool(kProgram + "\\1.0.0.1", "Flag", true));
  EXPECT_TRUE(registry_.ReadBool(kProgram + "\\1.0.0.1", "Flag", false));
}

TEST_F(RegistryTest, SubKeysAreListedSortedAndDeletedWithTheirChildren) {
  for (const char* version : {"5.7.0.1", "Application", "5.63.0.800", "5.7.0.1\\Nested", "5.7"})
    ASSERT_TRUE(registry_.CreateKey(kProgram + "\\" + version));
  ASSERT_TRUE(registry_.WriteString("\\Software\\Other", "x", "1"));

  EXPECT_EQ(registry_.SubKeyNames(kProgram), QStringList({"5.63.0.800", "5.7", "5.7.0.1", "Application"}));
  EXPECT_EQ(registry_.SubKeyNames("software"), QStringList({"Halvex", "Other"}));
  EXPECT_EQ(registry_.SubKeyNames(""), QStringList({"Software"}));
  EXPECT_TRUE(registry_.SubKeyNames(kProgram + "\\Missing").isEmpty());

  struct Case {
    QString key;
    bool exists;
  };
  const Case exists[] = {
      {"Software\\Halvex", true},  {kProgram + "\\5.63.0.800", true}, {kProgram + "\\5.7.0.1\\nested", true},
      {kProgram + "\\5.8", false}, {kProgram + "\\5", false},         {"", true}};
  for (const Case& c : exists) EXPECT_EQ(registry_.KeyExists(c.key), c.exists) << c.key.toStdString();

  ASSERT_TRUE(registry_.DeleteKey(kProgram + "\\5.7"));  // not "5.7.0.1", which only starts alike
  EXPECT_EQ(registry_.SubKeyNames(kProgram), QStringList({"5.63.0.800", "5.7.0.1", "Application"}));
  ASSERT_TRUE(registry_.DeleteKey(kProgram + "\\5.7.0.1"));
  EXPECT_FALSE(registry_.KeyExists(kProgram + "\\5.7.0.1\\Nested"));
  EXPECT_FALSE(registry_.DeleteKey(kProgram + "\\5.7.0.1"));
  EXPECT_FALSE(registry_.DeleteKey("\\"));
  EXPECT_EQ(registry_.ReadString("Software\\Other", "x", ""), "1");
}

TEST_F(RegistryTest, UnwritableFileFailsWithAReason) {
  const QString blocker = dir_.filePath("blocker");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Registry blocked(blocker + "/registry.ini");
  EXPECT_FALSE(blocked.WriteString(kProgram, "a", "b"));
  EXPECT_FALSE(blocked.ErrorString().isEmpty());
  EXPECT_FALSE(blocked.KeyExists(kProgram));
  EXPECT_TRUE(Registry::DefaultPath().endsWith("/tarvik/registry.ini"));
}

}  // namespace
}  // namespace tarvik
