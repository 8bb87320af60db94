/*
 * Checks how a "$Cordane:DRIVERID" message puts a named driver into the car that carries the given
 * transponder. SetUp gives the model two cars, Driver() builds the line, FeedOne() decodes it, and
 * the tests read the outcome straight from Competitors. The lines fed within one test build on one
 * another, so their order matters.
 */
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

QByteArray Driver(const QByteArray& transponder, const QByteArray& index, const QByteArray& name) {
  return FeedLine({"$Cordane:DRIVERID", "x", transponder, "y", index, name});
}

class DriverMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // This reference is finished with before car 9 is added, because adding a car can move the
    // elements of Competitors.
    TCompetitorInfo& car = AddCar("7");
    car.TransponderID = 4711;
    car.Driver = QStringLiteral("Ann Lee");
    car.TeamDrivers.resize(1);
    car.TeamDrivers[0].DisplayName = QStringLiteral("Ann Lee");
    AddCar("9").TransponderID = -1;
  }
  // Relies on car 7 being the first one added in SetUp.
  const TCompetitorInfo& Car() { return Competitors.at(0); }
};

TEST_F(DriverMessage, TheNamedDriverTakesTheCarAndItsPlaceInTheTeam) {
  EXPECT_EQ(FeedOne(Driver("4711", "3", "Ann Lee Smith JR")), pmEntry);
  EXPECT_EQ(Car().Driver, QStringLiteral("Ann Lee Smith JR"));
  EXPECT_EQ(Car().FirstName, QStringLiteral("Ann Lee"));
  EXPECT_EQ(Car().LastName, QStringLiteral("Smith JR"));
  // The index counts from 0, so index 3 makes the one-entry list grow to four, with blank entries
  // at 1 and 2. The size is asserted because entry 3 is read next.
  ASSERT_EQ(Car().TeamDrivers.size(), 4);
  EXPECT_TRUE(Car().TeamDrivers[1].DisplayName.isEmpty());
  EXPECT_EQ(Car().TeamDrivers[2].DriverID, 0);
  const TTeamDriver& driver = Car().TeamDrivers[3];
  EXPECT_EQ(driver.DriverID, 3);
  EXPECT_EQ(driver.FirstName, QStringLiteral("Ann Lee"));
  EXPECT_EQ(driver.LastName, QStringLiteral("Smith JR"));
  EXPECT_EQ(driver.DisplayName, QStringLiteral("Ann Lee Smith JR"));
  ASSERT_FALSE(Car().Stints.isEmpty()) << "a new driver starts a stint";
  EXPECT_EQ(Car().Stints.last().DriverName, QStringLiteral("Ann Lee Smith JR"));
  const qsizetype stints = Car().Stints.size();

  // The same driver again: names and list entry written, no change recorded.
  Competitors[0].FirstName.clear();
  // FirstName was emptied so that its return proves the write. The stint count must stay, since
  // the driver is unchanged.
  FeedOne(Driver("4711", "0", "Ann Lee Smith JR"));
  EXPECT_EQ(Car().FirstName, QStringLiteral("Ann Lee"));
  EXPECT_EQ(Car().TeamDrivers[0].DisplayName, QStringLiteral("Ann Lee Smith JR"));
  EXPECT_EQ(Car().Stints.size(), stints);

  // One word; an index of -1 leaves the list alone.
  FeedOne(Driver("4711", "-1", "Zed"));
  EXPECT_EQ(Car().FirstName, QStringLiteral(" "));
  EXPECT_EQ(Car().LastName, QStringLiteral("Zed"));
  EXPECT_EQ(Car().TeamDrivers.size(), 4);
}

TEST_F(DriverMessage, UnknownTransponderBadNumbersAndOtherTextsChangeNothing) {
  struct Case {
    QByteArray line;
    int32_t result;
  } cases[] = {
      {Driver("1234", "1", "Bob"), pmEntry},
      {Driver("4711", "x", "Bob"), pmEntry},
      {Driver("47 11", "1", "Bob"), pmEntry},
      {Driver("", "1", "Bob"), pmEntry},
      {FeedLine({"$Cordane:driverid", "x", "4711", "y", "1", "Bob"}), pmHandled},
      {FeedLine({"$Cordane:OTHER", "x", "4711", "y", "1", "Bob"}), pmHandled},
      {Driver("4711", "2147483647", "Bob"), pmEntry},  // no team has so many drivers
  };
  // The model is not reset between cases. The last line does match car 7, so it changes Driver
  // while the team list keeps its single entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    EXPECT_EQ(FeedOne(c.line), c.result);
    EXPECT_EQ(Car().TeamDrivers.size(), 1);
  }
  EXPECT_EQ(Car().Driver, QStringLiteral("Bob")) << "the bounded index still names the driver";
  EXPECT_EQ(Competitors.at(1).Driver, QString());

  // -1 finds the first car whose transponder is unknown.
  FeedOne(Driver("-1", "0", "Cy"));
  EXPECT_EQ(Competitors.at(1).Driver, QStringLiteral("Cy"));
}

}  // namespace
}  // namespace tarvik
