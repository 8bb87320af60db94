// Entry lists written from the session and read back by LoadEntryList, without a window.
#include "shell/entry_list_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/class_registry.h"
#include "model/entry_list.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// Sets up a small session by hand in the global Competitors list and class registry, has
// SaveEntryListFiles write it to a temporary folder, and compares the text and ini files with the
// expected lines and keys. The three cars cover a car with several drivers, one with none and one
// without a class. Further tests save a second time or clear a car's fields and let LoadEntryList
// fill them again. The last test writes nothing and looks only at download addresses and file
// names.
TTeamDriver Driver(const QString& name, const QString& town) {
  TTeamDriver driver;
  driver.DisplayName = name;
  driver.Hometown = town;
  driver.Nationality = "USA";
  driver.Grade = "Gold";
  return driver;
}

// classNr is the class's place in the registry, with -1 for none. Drivers are numbered from 0.
TCompetitorInfo Car(const QString& number, int32_t classNr, int drivers) {
  TCompetitorInfo car;
  car.Number = car.CarNo = number;
  car.ClassNr = classNr;
  car.FirstName = "Ann";
  car.LastName = "Example";
  car.HomeTown = "Speedway";
  car.TeamName = "Team " + number;
  car.Make = "Ligier";
  car.Sponsor = "Acme";
  for (int i = 0; i < drivers; ++i) car.TeamDrivers.append(Driver("Driver " + QString::number(i), "Town"));
  return car;
}

// A file that cannot be opened gives one telltale line, so it is not mistaken for an empty file.
// The empty part after the last line break is dropped.
QStringList Lines(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {"<missing>"};
  return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

class EntryListExportTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    // Points LoadEntryList at the folder the tests save to.
    SideFileDataFolder = dir_.path() + "/";
    // The order matters: Pro Am becomes class 0 and A/B class 1, the numbers the cars below use.
    FindOrAddClass("Pro Am", true);
    FindOrAddClass("A/B", true);
    Competitors = {Car("7", 0, 3), Car("12", 1, 0), Car("99", -1, 1)};
  }
  void TearDown() override { ResetModelGlobals(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

TEST_F(EntryListExportTest, EachClassGetsItsFilesAndEachCarItsLineAndKeys) {
  ASSERT_TRUE(SaveEntryListFiles(File("EntryList.txt"), QDateTime({2024, 6, 30}, {9, 5, 7})).isEmpty());
  const QString stamp = "Entry List saved at 2024-06-30 9:05:07";
  const QStringList main = Lines(File("EntryList.txt"));
  // Three cars and the closing time stamp.
  ASSERT_EQ(main.size(), 4);
  // Seven fields for the car and four for each driver: 7 + 3 * 4 = 19.
  EXPECT_EQ(main[0].split('|').size(), 7 + 12) << "three drivers";
  EXPECT_EQ(main[1], "12|A/B|Ann Example,Speedway|Team 12|Ligier|Acme|0") << "no driver";
  EXPECT_EQ(main[3], stamp);
  // Pro Am and A/B by the names the writer gives them; the car without a class only in the main files.
  EXPECT_EQ(Lines(File("Pro-Am.txt")), (QStringList{main[0], stamp}));
  // In file names the slash becomes an underscore and the blank a hyphen.
  EXPECT_EQ(Lines(File("A_B.txt")), (QStringList{main[1], stamp}));
  const IniFile proAm(File("Pro-Am.ini"));
  EXPECT_EQ(proAm.ReadSections(), QStringList{"7"});
  EXPECT_EQ(proAm.ReadString("7", "Driver2_DisplayName", {}), "Driver 2");
  EXPECT_FALSE(IniFile(File("A_B.ini")).ValueExists("12", "Driver0_DisplayName"));
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(IniFile(File("A_B.ini")).ReadInteger("12", "NumDrivers", -1), 0);
  EXPECT_EQ(IniFile(File("EntryList.ini")).ReadSections(), (QStringList{"7", "12", "99"}));
}

TEST_F(EntryListExportTest, FieldSeparatorsInsideAFieldBecomeBlanks) {
  TCompetitorInfo car = Car("5", 0, 1);
  car.TeamName = "Fast|Furious\r\nRacing";
  car.TeamDrivers[0].DisplayName = "A|B";
  // Each separator character becomes one blank, so the line break's two characters leave two, and
  // the line keeps its 7 + 4 fields.
  EXPECT_EQ(EntryListLine(car, "Pro Am"),
            "5|Pro Am|Ann Example,Speedway|Fast Furious  Racing|Ligier|Acme|1|A B|Town|USA|Gold");
}

TEST_F(EntryListExportTest, SavingTwiceKeepsTheFirstListAndEveryCarOfTheMainIni) {
  ASSERT_TRUE(SaveEntryListFiles(File("EntryList.txt"), QDateTime({2024, 6, 30}, {9, 0, 0})).isEmpty());
  // Takes out car 7, the only one in Pro Am, so that class is empty at the second save.
  Competitors.removeFirst();
  ASSERT_TRUE(SaveEntryListFiles(File("EntryList.txt"), QDateTime({2024, 6, 30}, {10, 0, 0})).isEmpty());
  // The backup carries the time of the second save but holds the first list, three cars and the
  // stamp.
  EXPECT_EQ(Lines(File("EntryList_2024-06-30_100000.bak")).size(), 4);
  EXPECT_EQ(Lines(File("EntryList.txt")).size(), 3);
  // The main ini keeps car 7 although it has left the session, whereas the class ini below loses
  // its section.
  EXPECT_EQ(IniFile(File("EntryList.ini")).ReadSections(), (QStringList{"7", "12", "99"}));
  EXPECT_TRUE(QFile::exists(File("Pro-Am_2024-06-30_100000.bak")));
  EXPECT_EQ(IniFile(File("Pro-Am.ini")).ReadSections(), QStringList{});
}

TEST_F(EntryListExportTest, LoadEntryListReadsTheSavedListsBack) {
  const QList<TCompetitorInfo> saved = Competitors;
  ASSERT_TRUE(SaveEntryListFiles(File("EntryList.txt"), QDateTime::currentDateTime()).isEmpty());
  // Only the first two cars, which have a class, are read back.
  for (int i = 0; i < 2; ++i) {
    TCompetitorInfo car = saved[i];
    // Cleared so that matching values can only come from the files.
    car.TeamName.clear();
    car.Sponsor.clear();
    car.TeamDrivers.clear();
    LoadEntryList(car);
    EXPECT_EQ(car.TeamName, saved[i].TeamName);
    EXPECT_EQ(car.Sponsor, saved[i].Sponsor);
    ASSERT_EQ(car.TeamDrivers.size(), saved[i].TeamDrivers.size());
    for (qsizetype d = 0; d < car.TeamDrivers.size(); ++d)
      EXPECT_EQ(car.TeamDrivers[d].DisplayName, saved[i].TeamDrivers[d].DisplayName);
  }
}

TEST(EntryListDownloadsTest, ClassNamesArePercentEncodedInTheAddressAndMadeSafeOnDisk) {
  ResetModelGlobals();
  FindOrAddClass("Pro Am", true);
  FindOrAddClass("../A/B?", true);
  const QList<EntryListDownload> downloads = EntryListDownloads("https://host/Logfiles/VantorCar");
  // A text and an ini file each for the main list and the two classes, in that order, so index 3
  // is Pro Am's ini and 4 the second class's text.
  ASSERT_EQ(downloads.size(), 6);
  EXPECT_EQ(downloads[0].url, "https://host/Logfiles/VantorCar/EntryList.txt");
  EXPECT_EQ(downloads[3].url, "https://host/Logfiles/VantorCar/Pro%20Am.ini");
  EXPECT_EQ(downloads[3].fileName, "Pro-Am.ini");
  // The encoded slashes keep the class name a single part of the path.
  EXPECT_EQ(downloads[4].url, "https://host/Logfiles/VantorCar/..%2FA%2FB%3F.txt");
  EXPECT_EQ(downloads[4].fileName, ".._A_B-.txt");
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik
