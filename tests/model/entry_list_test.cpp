// Entry lists per class in the data folder: the ini form and the three text forms.
#include "model/entry_list.h"

#include <QFile>
#include <QTemporaryDir>

#include "model/class_registry.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

// Holds one car with known old values and a temporary folder in which each test writes its own
// list files. Values a list does not mention can then be seen to survive the load.
class EntryListTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SideFileDataFolder = dir_.path() + '/';
    car_.Number = car_.CarNo = "7";
    // The tests write GTD.ini and GTD.txt for this class, so only the part before the slash goes
    // into the file name.
    car_.Class = "GTD/Pro";
    car_.TeamDrivers.resize(2);
    car_.TeamDrivers[1].Grade = "Silver";
    car_.Make = "Old make";
  }
  // Opening for writing replaces an earlier file of the same name, and the text reaches the disk
  // when file is destroyed at the end. The ASSERT leaves only this helper, so the calling test
  // runs on after a failed open.
  void Write(const QString& name, const QByteArray& text) {
    QFile file(dir_.path() + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QTemporaryDir dir_;
  TCompetitorInfo car_;
};

TEST_F(EntryListTest, TheIniFormFillsTheCarFromItsSection) {
  Write("GTD.ini",
        "[7]\r\nTeam=Rapid\r\nNumDrivers=2\r\nDriver0_DisplayName=Ann\r\nDriver1_DisplayName=Bob\r\n");
  // This text list also has a row for car 7; Rapid as the team below shows that the ini form wins
  // when both exist.
  Write("GTD.txt", "7|a|b|Other team|M|S|1|Cy|Town|USA|A\r\n");
  LoadEntryList(car_);
  EXPECT_EQ(car_.TeamName, "Rapid");
  EXPECT_EQ(car_.Make, "Old make");
  ASSERT_EQ(car_.TeamDrivers.size(), 2);
  EXPECT_EQ(car_.TeamDrivers[1].DisplayName, "Bob");
  // The ini section gives no grade, so the one from SetUp() stays.
  EXPECT_EQ(car_.TeamDrivers[1].Grade, "Silver");

  // An ini file without the car's section is still the list: the text file is not read.
  car_.Number = car_.CarNo = "8";
  LoadEntryList(car_);
  EXPECT_EQ(car_.TeamName, "Rapid");
}

TEST_F(EntryListTest, TheBarFormGivesTeamSponsorAndUpToNineDrivers) {
  // A count of 12 is beyond the nine allowed: the team is still read but the drivers are left as
  // they were. A count of 3 with only two drivers on the line gives two. A comma inside quotes
  // stays part of the name, and 77 does not match car 7.
  const struct {
    const char* line;
    const char* team;
    int drivers;
    const char* secondName;
  } cases[] = {{"7|a|b|T|M|S|2|Ann|Town|USA|A|Bob|City|GBR|B", "T", 2, "Bob"},
               {"7|a|b|T|M|S|12|Ann|Town|USA|A|Bob|City|GBR|B", "T", 2, ""},
               {"7|a|b|T|M|S|3|Ann|Town|USA|A|\"Bob, Jr\"|City|GBR|B", "T", 2, "Bob, Jr"},
               {"77|a|b|Wrong|M|S|1|X|Y|Z|A", "", 2, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh copy for each row, so a team or driver read in one case cannot pass for the result
    // of the next.
    TCompetitorInfo car = car_;
    Write("GTD.txt", "header|row\r\n" + QByteArray(c.line) + "\r\n");
    LoadEntryList(car);
    EXPECT_EQ(car.TeamName, c.team);
    ASSERT_EQ(car.TeamDrivers.size(), c.drivers);
    EXPECT_EQ(car.TeamDrivers[1].DisplayName, c.secondName);
  }
}

TEST_F(EntryListTest, TheCommaFormFindsTheQuotedNumber) {
  car_.Class.clear();
  // With Class empty the list is found through ClassNr, and the load fills Class with LMP2 as
  // well.
  car_.ClassNr = FindOrAddClass("LMP2", true);
  // The row with an unquoted 7 comes first on purpose: taking it would give Make as Unquoted. The
  // spaces around Oreca must be trimmed.
  Write("LMP2.txt",
        "\"Nr\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"Make\"\r\n"
        "7,x,x,x,x,x,x,x,Unquoted\r\n"
        "\"7\",x,x,x,x,x,x,x, Oreca ,text,\"Team, Ltd\",Sponsor,Home,Chassis,Engine\r\n");
  LoadEntryList(car_);
  EXPECT_EQ(car_.Class, "LMP2");
  EXPECT_EQ(car_.Make, "Oreca");
  EXPECT_EQ(car_.EntryListText, "text");
  EXPECT_EQ(car_.TeamName, "Team, Ltd");
  EXPECT_EQ(car_.Engine, "Engine");
  // The row ends at the engine, so a column past its end reads as empty.
  EXPECT_EQ(car_.Tires, "");
}

TEST_F(EntryListTest, ACarWithoutClassReadsNothing) {
  car_.Class.clear();
  car_.ClassNr = -1;
  // This is the name an empty class would lead to, and it holds a section for car 7, so reading it
  // by mistake would show up as team Nobody.
  Write(".ini", "[7]\r\nTeam=Nobody\r\n");
  LoadEntryList(car_);
  EXPECT_TRUE(car_.TeamName.isEmpty());
}

}  // namespace
}  // namespace tarvik
