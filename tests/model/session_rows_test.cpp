/*
 * Checks how SaveCompetitorsToDatabase turns the global live model into rows of the Session,
 * SessionInfo and Competitors tables, and how OverallBestTimeOf picks a time. The fixture fills
 * the shared globals with one session and one class, and each database test adds its cars, saves,
 * then reads the rows back by SQL. Saving also changes the model, so two tests look at Competitors
 * again afterwards.
 */
#include "model/session_rows.h"

#include "model/model_globals.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

class SessionRowsTest : public SessionDbTest {
 protected:
  void SetUp() override {
    SessionDbTest::SetUp();
    LiveSessionInfo.SessionCode = "R1";
    LiveSessionInfo.TimeFactor = 10;
    LiveSessionInfo.TrackStatus = "G";
    LiveSessionInfo.EventName = "Harbour 200";
    ClassLeaders.append(TClassLeader());
    // Index 0 is the ClassNr that AddCar gives each car, so those cars are saved with class "PRO".
    ClassLeaders[0].ClassName = "PRO";
  }
  // The returned reference points into Competitors, and the next AddCar may move that list, so
  // finish setting up one car before adding another.
  TCompetitorInfo& AddCar(const QString& number, int32_t rank, int32_t laps) {
    TCompetitorInfo car;
    car.Number = number;
    car.Rank = rank;
    car.Laps = laps;
    car.ClassNr = 0;
    car.FirstName = "Ann";
    car.LastName = "Lee ";
    Competitors.append(car);
    // The order is indexed by rank, so rank 3 needs four entries. Taking the larger size keeps
    // them when rank 2 is added afterwards.
    LiveRunningOrder.resize(std::max<qsizetype>(LiveRunningOrder.size(), rank + 1));
    if (rank > 0) LiveRunningOrder[rank] = {int32_t(Competitors.size() - 1), laps};
    return Competitors.last();
  }
  QVariant SessionValue(const QString& number, const QString& column) {
    // A column name cannot be a bound parameter, so it is quoted into the text, while the number
    // is bound as ?1.
    return SessionDatabase.QueryValue("SELECT " + Database::QuoteIdentifier(column) +
                                          " FROM Session WHERE SessionCode = 'R1' AND Number = ?1",
                                      {number});
  }
};

TEST(OverallBestTimeTest, TakesTheBetterOfBothSessions) {
  struct Case {
    int64_t prev, fast, expected;
  };
  // Zero stands for no time: 60000 with 0 gives 60000, not 0.
  for (const Case& c : {Case{0, 61000, 61000}, Case{60000, 61000, 60000}, Case{60000, 0, 60000},
                        Case{62000, 61000, 61000}, Case{0, 0, 0}}) {
    TCompetitorInfo car;
    car.PrevBestTime = c.prev;
    car.FastTime = c.fast;
    EXPECT_EQ(OverallBestTimeOf(car), c.expected) << c.prev << " " << c.fast;
  }
}

TEST_F(SessionRowsTest, EmptyTableWritesNothing) {
  SaveCompetitorsToDatabase();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Competitors"), 0);
}

TEST_F(SessionRowsTest, WritesOneRowPerCarAndSessionAndOnlyClassifiedCarsGetStandings) {
  AddCar("1", 1, 40).TimeBLeaderValue = 0;
  AddCar("2", 0, 0);                // not classified
  AddCar("", 3, 37);                // no number
  AddCar("4", 2, 40).ClassNr = -1;  // no class
  SaveCompetitorsToDatabase();
  // The second save must leave the counts below unchanged.
  SaveCompetitorsToDatabase();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Competitors"), 4);
  // Only "1" and "4" count here: "2" has rank 0 and "3" has no number.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 1);
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT EventName FROM SessionInfo").toString(), "Harbour 200");
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT ShortName FROM Competitors WHERE Number = '1'").toString(),
            "Ann Lee");
  EXPECT_EQ(SessionValue("1", "Class").toString(), "PRO");
  EXPECT_EQ(SessionValue("4", "Class").toString(), "-1");
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT ClassNr FROM Competitors WHERE Number = '4'").toInt(), -1);
  EXPECT_EQ(SessionValue("1", "TrackStatus").toString(), "G");
  EXPECT_EQ(Competitors[0].TrackStatus, "G");  // taken from the session
}

TEST_F(SessionRowsTest, GapsAreTimeUnitsOnTheLeadLapAndLapsWhenLapsDown) {
  AddCar("1", 1, 40);
  TCompetitorInfo& second = AddCar("2", 2, 40);
  second.TimeBLeader = "1.2345";  // 0.1 ms timing: 12345 time units
  second.TimeBLeaderValue = 12345;
  second.TimeBPrec = "1.2345";
  second.TimeBPrecValue = 12345;
  TCompetitorInfo& third = AddCar("3", 3, 37);
  third.TimeBLeader = "3L";
  // The lap-down car's row must show 0 for the time gap, so this 99 must not reach it.
  third.TimeBLeaderValue = 99;
  third.TimeBPrec = "3L";
  SaveCompetitorsToDatabase();
  EXPECT_EQ(SessionValue("2", "TimeBLeader").toInt(), 12345);
  EXPECT_EQ(SessionValue("2", "LapsBLeader").toInt(), 0);
  EXPECT_EQ(SessionValue("2", "TimeBPrec").toInt(), 12345);
  EXPECT_EQ(SessionValue("3", "TimeBLeader").toInt(), 0);
  EXPECT_EQ(SessionValue("3", "LapsBLeader").toInt(), 3);
  EXPECT_EQ(SessionValue("3", "LapsBPrec").toInt(), 3);
}

TEST_F(SessionRowsTest, OlderFileWithoutStartDateIsWritten) {
  SessionDatabase.Execute("ALTER TABLE SessionInfo DROP COLUMN StartDate");
  AddCar("1", 1, 2);
  LiveSessionInfo.StartDate = 45000;
  SaveCompetitorsToDatabase();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 1);
}

TEST_F(SessionRowsTest, LeaderLapComesFromTheCarsLastLap) {
  TCompetitorInfo& car = AddCar("1", 1, 2);
  // Three entries make index 2 the last one, matching the car's two laps.
  car.LapTimes.resize(3);
  car.LapTimes[2].LeaderLap = 5;
  car.PrevBestTime = 60000;
  car.FastTime = 61000;
  SaveCompetitorsToDatabase();
  EXPECT_EQ(SessionValue("1", "LeaderLap").toInt(), 5);
  EXPECT_EQ(SessionValue("1", "OverallBestTime").toInt(), 60000);
  EXPECT_EQ(Competitors[0].OverallBestTime, 60000);
}

}  // namespace
}  // namespace tarvik
