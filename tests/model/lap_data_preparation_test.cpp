/*
 * Checks how PrepareLapData() completes recorded laps: it stamps laps, sections and crossings with
 * the flag in force at their time, and works out the gap to the leader from the lap chart. The
 * inputs are the globals FlagPeriods, LapPositions, Competitors and LapDetails, which the tests
 * fill before the call and read afterwards. The last test covers the crossing log in the session
 * database, where only rows of the open session may change.
 */
#include "model/lap_data_preparation.h"

#include "model/session_database.h"
#include "session_db_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// Only the start is given; in these tests a period holds until the next one starts.
TFlagInfo Period(int32_t start, const char* status) {
  TFlagInfo period;
  period.StartElapsed = start;
  period.TrackStatus = QString::fromLatin1(status);
  return period;
}

TLapInfo Leader(int32_t elapsed) {
  TLapInfo info;
  info.Number = QStringLiteral("1");
  info.ElapsedTime = elapsed;
  return info;
}

class PrepareLapDataTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    // Sorted by start time: G from 0, Y from 100000, G again from 200000.
    FlagPeriods = {Period(0, "G"), Period(100000, "Y"), Period(200000, "G")};
    LapPositions = {{}};
    // The leader ends lap n at n * 100000. Each row has an unused entry 0, the leader at place 1
    // and a blank place 2, so a rank of 5 lies outside it.
    for (int32_t lap = 1; lap <= 4; ++lap)
      LapPositions.append({TLapInfo(), Leader(lap * 100000), TLapInfo()});
  }
};

TEST_F(PrepareLapDataTest, FlagsOfTheirPeriods) {
  struct Case {
    const char* name;
    int64_t elapsed;
    const char* lapFlag;
    const char* itemFlag;
  };
  // Laps and the items of a lap alike take the flag in force at their time.
  const Case cases[] = {
      {"inside the yellow period", 150000, "Y", "Y"},
      {"at the start of the yellow period", 100000, "Y", "Y"},
      {"before the first period", -5, "W", "W"},
      {"after the last period starts", 250000, "G", "G"},
  };
  for (const Case& c : cases) {
    TLapTimes lap = Lap(90000, "W");
    lap.Rank = 1;
    lap.ElapsedTime = c.elapsed;
    TCrossingInfo crossing;
    crossing.ElapsedTime = c.elapsed;
    // Everything starts as W, which no period uses, so a stamped item can be told from one left
    // alone.
    crossing.TrackStatus = QStringLiteral("W");
    lap.Crossings = QList<TCrossingInfo>{crossing};
    lap.Sections = QList<TSectionTimes>{Time(30000, "W")};
    lap.Sections[0].ElapsedTime = static_cast<int32_t>(c.elapsed);
    Competitors = {Car("7", {lap})};
    TLineCrossings logged;
    logged.Crossings = {crossing};
    // The same crossing is also put into the separate lap details, which must be stamped along
    // with the car's own lap.
    LapDetails = {TLapDetails{1, {}, {logged}}};
    PrepareLapData();
    const TLapTimes& done = Competitors.at(0).LapTimes.at(1);
    EXPECT_EQ(done.TrackStatus, QString::fromLatin1(c.lapFlag)) << c.name;
    EXPECT_EQ(done.Crossings.at(0).TrackStatus, QString::fromLatin1(c.itemFlag)) << c.name;
    EXPECT_EQ(done.Sections.at(0).TrackStatus, QString::fromLatin1(c.itemFlag)) << c.name;
    EXPECT_EQ(LapDetails.at(0).LineCrossings.at(0).Crossings.at(0).TrackStatus,
              QString::fromLatin1(c.itemFlag))
        << c.name;
  }
}

TEST_F(PrepareLapDataTest, GapToTheLeaderFromTheLapChart) {
  struct Case {
    const char* name;
    int32_t rank;
    int64_t elapsed;
    int32_t leaderLap;
    const char* timeBLeader;
  };
  // At 105250 the leader has ended lap 1 at 100000, so the gap is 5.250. At 350000 the leader has
  // ended lap 3 while this car ends lap 1, which gives 2L. Rank 5 has no chart entry, so the old
  // text stays and the leader lap is 0.
  const Case cases[] = {
      {"the leader", 1, 100000, 1, ""},
      {"on the lead lap", 2, 105250, 1, "5.250"},
      {"two laps down", 2, 350000, 3, "2L"},
      {"no chart data for its position", 5, 105000, 0, "old"},
  };
  for (const Case& c : cases) {
    TLapTimes lap = Lap(100000);
    lap.Rank = c.rank;
    lap.ElapsedTime = c.elapsed;
    // Old text makes the difference visible between a gap that is cleared, as for the leader, and
    // one that is not touched.
    lap.TimeBLeader = lap.TimeBPrec = QStringLiteral("old");
    Competitors = {Car("7", {lap})};
    PrepareLapData();
    const TLapTimes& done = Competitors.at(0).LapTimes.at(1);
    EXPECT_EQ(done.LeaderLap, c.leaderLap) << c.name;
    EXPECT_EQ(done.TimeBLeader, QString::fromLatin1(c.timeBLeader)) << c.name;
  }
}

using CrossingLogFlags = SessionDbTest;

// The open session's rows take the first letter of the flag in force at their time; another session's
// rows in the same file keep theirs.
TEST_F(CrossingLogFlags, TheSessionsRowsTakeTheFirstLetterOfTheirPeriod) {
  LiveSessionInfo.SessionCode = QStringLiteral("R.I");
  // The first period starts at 1000, so the rows at 0 and 500 come before any period and keep R
  // and W. Yellow is written out here to show that only its first letter reaches the log.
  FlagPeriods = {Period(1000, "G"), Period(100000, "Yellow"), Period(200000, "G")};
  struct Row {
    const char* session;
    int64_t elapsed;
    const char* flag;
    const char* stamped;
  };
  // An empty flag is filled in and a wrong one replaced. The P.I row lies at 150000, inside the
  // yellow period, yet keeps G because it belongs to another session.
  const Row rows[] = {{"R.I", 50000, "Y", "G"}, {"R.I", 150000, "", "Y"}, {"R.I", 100000, "G", "Y"},
                      {"R.I", 0, "R", "R"},     {"R.I", 500, "W", "W"},   {"R.I", 250000, "W", "G"},
                      {"P.I", 150000, "G", "G"}};
  Table& log = LineCrossingLogTable;
  for (const Row& row : rows) {
    log.Append();
    log.SetField(QStringLiteral("SessionCode"), QString::fromLatin1(row.session));
    log.SetField(QStringLiteral("ElapsedTime"), QVariant::fromValue(row.elapsed));
    log.SetField(QStringLiteral("TrackStatus"), QString::fromLatin1(row.flag));
    log.Post();
  }
  PrepareLapData();
  SessionDatabase.Settle();
  int i = 0;
  for (bool onRow = log.First(); onRow; onRow = log.Next(), ++i) {
    // Stops before rows[i] would be read past its end if the log held more rows than were added.
    ASSERT_LT(i, std::size(rows));
    EXPECT_EQ(log.Field(QStringLiteral("TrackStatus")).toString(), QString::fromLatin1(rows[i].stamped)) << i;
  }
  // The loop alone would also pass on a log with too few rows, or none.
  EXPECT_EQ(i, std::size(rows));
}

}  // namespace
}  // namespace tarvik
