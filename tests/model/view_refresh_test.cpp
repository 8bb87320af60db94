#include "model/view_refresh.h"

#include "model/model_globals.h"
#include "model_fixture.h"

namespace tarvik {
namespace {

class ViewRefresh : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
  }
  static TCompetitorInfo& Car(int32_t slot) { return Competitors[slot]; }
};

TEST_F(ViewRefresh, AverageOfGreenLapsThatFollowAGreenLap) {
  struct Case {
    const char* name;
    int32_t lapsToAverage;
    QList<int64_t> lapTimes;
    QStringList flags;     // track status of laps 0, 1, 2 ...
    QStringList statuses;  // lap status of laps 0, 1, 2 ...
    int32_t average;
  };
  const Case cases[] = {
      {"last three", 3, {100000, 101000, 102000, 103000, 104000}, {}, {}, 103000},
      {"first green lap after a yellow is not counted",
       3,
       {100000, 101000, 150000, 102000, 103000},
       {"G", "G", "G", "Y", "G", "G"},
       {},
       101333},
      {"pit lap is not counted", 3, {100000, 130000, 101000}, {}, {"T", "T", "P", "T"}, 100000},
      {"halves go to the even neighbour", 2, {100000, 100001}, {}, {}, 100000},
      {"no green lap", 3, {100000, 100000}, {"Y", "Y", "Y"}, {}, 0},
  };
  for (const Case& c : cases) {
    Competitors.clear();
    LapsToAverage = c.lapsToAverage;
    const int32_t slot = AddCar(QStringLiteral("1"));
    TCompetitorInfo& car = Car(slot);
    car.LapTimes.resize(c.lapTimes.size() + 1);
    int64_t elapsed = 0;
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      TLapTimes& l = car.LapTimes[lap];
      l.LapTime = lap == 0 ? 0 : c.lapTimes.at(lap - 1);
      elapsed += l.LapTime;
      l.ElapsedTime = elapsed;
      l.TrackStatus = c.flags.isEmpty() ? QStringLiteral("G") : c.flags.at(lap);
      l.LapStatus = c.statuses.isEmpty() ? QStringLiteral("T") : c.statuses.at(lap);
    }
    car.Laps = static_cast<int32_t>(c.lapTimes.size());
    car.RollAvg = -5;
    RefreshView(car);
    EXPECT_EQ(Car(slot).RollAvg, c.average) << c.name;
  }
}

TEST_F(ViewRefresh, LapsToGoByTheFirstRuleThatApplies) {
  struct Case {
    const char* name;
    double sessionLength;
    int32_t feedLapsToGo;
    int32_t totalLaps;
    const char* lapFlag;
    bool noBestTime;
    const char* carFlag;
    int32_t lapsToGo;
  };
  // Three laps of 90, 100 and 110 s: elapsed 300 s; average green lap 100 s.
  const Case cases[] = {
      {"clock from the green average", 3600, 0, 0, "G", false, "G", 34},
      {"capped at the feed's laps to go", 3600, 20, 0, "G", false, "G", 20},
      {"chequered flag", 3600, 0, 0, "G", false, "K", 0},
      {"no flag yet counts as finished", 3600, 0, 0, "G", false, "", 0},
      {"clock from the best lap", 3600, 0, 0, "Y", false, "Y", 37},
      {"clock from the last lap", 3600, 0, 0, "Y", true, "Y", 31},
      {"a minute or less uses the feed", 60, 12, 0, "G", false, "G", 12},
      {"feed capped by the laps left", 0, 12, 10, "G", false, "G", 7},
      {"no lap count from the feed", 0, 99999, 10, "G", false, "G", 0},
      {"a corrupt clock is held to a million laps", 1e12, 0, 0, "G", false, "G", 1000000},
  };
  for (const Case& c : cases) {
    Competitors.clear();
    LiveSessionInfo.SessionLength = c.sessionLength;
    LiveSessionInfo.LapsToGo = c.feedLapsToGo;
    LiveSessionInfo.TotalLaps = c.totalLaps;
    const int32_t slot = AddCar(QStringLiteral("1"));
    RunLaps(slot, {90000, 100000, 110000}, 0, QString::fromLatin1(c.lapFlag));
    TCompetitorInfo& car = Car(slot);
    car.TrackStatus = QString::fromLatin1(c.carFlag);
    if (c.noBestTime) car.FastTime = 0;
    RefreshView(car);
    EXPECT_EQ(Car(slot).LapsToGo, c.lapsToGo) << c.name;
  }
}

TEST_F(ViewRefresh, TeamCarOverride) {
  struct Case {
    const char* name;
    double sessionLength;
    int32_t feedLapsToGo;
    int32_t totalLaps;
    const char* carFlag;
    int32_t lapsToGo;
  };
  // Elapsed 300 s over three 100 s laps; the team's own average lap is 150 s.
  const Case cases[] = {
      {"projected over the override; no lap count, no cap", 3600, 0, 0, "G", 23},
      {"capped at the laps left", 3600, 0, 10, "G", 7},
      {"feed laps to go in a short session", 0, 15, 0, "G", 15},
      {"feed laps to go capped at the laps left", 0, 15, 10, "G", 7},
      {"chequered: no override", 3600, 0, 0, "K", 0},
  };
  for (const Case& c : cases) {
    Competitors.clear();
    LiveSessionInfo.SessionLength = c.sessionLength;
    LiveSessionInfo.LapsToGo = c.feedLapsToGo;
    LiveSessionInfo.TotalLaps = c.totalLaps;
    const int32_t slot = AddCar(QStringLiteral("77"));
    RunLaps(slot, {100000, 100000, 100000});
    Car(slot).TrackStatus = QString::fromLatin1(c.carFlag);
    Car(slot).OverrideAvgLapTime = 150000;
    TeamCar.Number = QStringLiteral("77");
    RefreshView(Car(slot));
    EXPECT_EQ(Car(slot).LapsToGo, c.lapsToGo) << c.name;
  }
}

TEST_F(ViewRefresh, LeaderProjectsTheFinishAndTheLapsOfTheCarsBehind) {
  LiveSessionInfo.SessionLength = 3600;
  LiveSessionInfo.LapsToGo = 40;
  const int32_t leader = AddCar(QStringLiteral("1"));
  RunLaps(leader, {100000, 100000, 100000});  // elapsed 300 s
  Car(leader).Rank = 1;
  struct Behind {
    const char* number;
    int64_t elapsed;
    int32_t rollAvg;
    int32_t override;
    int32_t lapsToGo;
  };
  const Behind behind[] = {
      {"close behind", 295000, 101000, 0, 34},   // (3700 - 295) / 101 -> 33, + 1
      {"lapped", 150000, 120000, 0, 29},         // from the leader's line: (3700 - 300) / 120 -> 28, + 1
      {"no average", 290000, 0, 0, 99},          // left as it was
      {"team car", 290000, 100000, 110000, 32},  // (3700 - 290) / 110 -> 31, + 1
  };
  LiveRunningOrder = {kEmptyOrderEntry, {leader, 3}};
  for (const Behind& b : behind) {
    const int32_t slot = AddCar(QString::fromLatin1(b.number));
    Car(slot).ElapsedTime = b.elapsed;
    Car(slot).RollAvg = b.rollAvg;
    Car(slot).OverrideAvgLapTime = b.override;
    Car(slot).LapsToGo = 99;
    LiveRunningOrder.append({slot, 3});
  }
  LiveRunningOrder.append({99, 0});  // a slot outside the table is passed over
  TeamCar.Number = QStringLiteral("team car");

  RefreshView(Car(leader));

  EXPECT_EQ(Car(leader).LapsToGo, 34);
  EXPECT_EQ(ProjectedLapTime, 100000);
  EXPECT_EQ(LiveSessionInfo.ProjectedLapsToGo, 34);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ProjectedFinishTime, 3700);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(behind)); ++i) {
    EXPECT_EQ(Car(i + 1).LapsToGo, behind[i].lapsToGo) << behind[i].number;
  }
}

TEST_F(ViewRefresh, LeaderProjectionLimits) {
  // The session's lap count caps the projected laps to go.
  LiveSessionInfo.SessionLength = 3600;
  LiveSessionInfo.TotalLaps = 20;
  const int32_t leader = AddCar(QStringLiteral("1"));
  RunLaps(leader, {100000, 100000, 100000});
  Car(leader).Rank = 1;
  RefreshView(Car(leader));
  EXPECT_EQ(LiveSessionInfo.ProjectedLapsToGo, 17);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ProjectedFinishTime, 2000);

  // A projected lap of an hour or more leaves the finish time as it was.
  LiveSessionInfo.TotalLaps = 0;
  LiveSessionInfo.SessionLength = 36000;
  LiveSessionInfo.ProjectedFinishTime = 1234;
  RunLaps(leader, {3600000}, 0, QStringLiteral("Y"));
  RefreshView(Car(leader));
  EXPECT_EQ(Car(leader).LapsToGo, 10);
  EXPECT_EQ(ProjectedLapTime, 3600000);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ProjectedFinishTime, 1234);
}

TEST_F(ViewRefresh, CarBehindRunsToTheProjectedFinish) {
  LiveSessionInfo.SessionLength = 3600;
  LiveSessionInfo.LapsToGo = 40;
  const int32_t slot = AddCar(QStringLiteral("2"));
  RunLaps(slot, {100000, 100000, 100000});
  Car(slot).Rank = 2;

  LiveSessionInfo.ProjectedFinishTime = 0;  // no projection yet: the clock rule stands
  RefreshView(Car(slot));
  EXPECT_EQ(Car(slot).LapsToGo, 34);

  LiveSessionInfo.ProjectedFinishTime = 3700;
  RefreshView(Car(slot));
  EXPECT_EQ(Car(slot).LapsToGo, 35);  // (3700 - 300) / 100, + 1
}

TEST_F(ViewRefresh, CarWithoutItsLapsGetsNoProjection) {
  const int32_t slot = AddCar(QStringLiteral("5"));
  Car(slot).Laps = 4;  // the lap list does not reach lap 4
  Car(slot).LapTimes.resize(3);
  Car(slot).RollAvg = 11;
  Car(slot).LapsToGo = 12;
  ViewCompetitors = nullptr;
  LiveSessionInfo.LapsToGo = 8;
  RefreshView(Car(slot));
  EXPECT_EQ(Car(slot).RollAvg, 11);
  EXPECT_EQ(Car(slot).LapsToGo, 12);
  EXPECT_EQ(ViewCompetitors, &Competitors);
  EXPECT_EQ(ViewRunningOrder, &LiveRunningOrder);
  EXPECT_EQ(ViewSessionInfo.LapsToGo, 8);
}

TEST_F(ViewRefresh, ReplayProjectionsStayInTheReplayState) {
  const int32_t live = AddCar(QStringLiteral("1"));
  RunLaps(live, {100000, 100000, 100000});
  ReplayState.Active = true;
  ReplayState.Competitors = Competitors;
  ReplayState.Competitors[0].Rank = 1;
  ReplayState.Session.TimeFactor = 1;
  ReplayState.Session.TrackStatus = QStringLiteral("G");
  ReplayState.Session.SessionLength = 3600;
  ReplayState.RunningOrder = {kEmptyOrderEntry, {0, 3}};

  RefreshView(ReplayState.Competitors[0]);

  EXPECT_EQ(ViewCompetitors, &ReplayState.Competitors);
  EXPECT_EQ(ViewRunningOrder, &ReplayState.RunningOrder);
  EXPECT_EQ(ReplayState.Competitors.at(0).LapsToGo, 34);
  EXPECT_EQ(ReplayState.Session.ProjectedLapsToGo, 34);
  EXPECT_EQ(Car(live).LapsToGo, 0);
  EXPECT_EQ(LiveSessionInfo.ProjectedLapsToGo, 0);

  ReplayState.Active = false;  // the next call after the replay points back at the live tables
  RefreshView(Car(live));
  EXPECT_EQ(ViewCompetitors, &Competitors);
}

}  // namespace
}  // namespace tarvik
