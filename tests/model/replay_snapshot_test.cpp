/*
 * Checks the snapshot that rebuilds a race as it stood at an earlier time T out of the complete
 * live records. The first tests write laps, crossings, flag periods and lap chart rows straight
 * into the model globals, call BuildReplaySnapshot and read the outcome from ReplayState and the
 * View globals. The last test decodes a simulated race in full, then only up to T, then in full
 * again, so that the cut can be compared with what the live model held at T. The live records must
 * be in place before the snapshot is built.
 */
#include "model/replay_snapshot.h"

#include <QMap>
#include <QTemporaryDir>
#include <utility>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model_fixture.h"

namespace tarvik {
namespace {

class ReplaySnapshot : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // With a factor of 1 the model's time units are milliseconds: 600000 is 10:00.000.
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.SessionStatus = QStringLiteral("Running");
    for (const char* name : {"SF", "SEG1", "SEG2"}) {
      TTimeLine line;
      line.Name = QString::fromLatin1(name);
      // The order of the lines matters, as a lap's Crossings are indexed by it: SF is 0, SEG1 is
      // 1, SEG2 is 2.
      TrackData.TimeLines.append(line);
    }
  }

  // An elapsed time of 0 stands for a line the car has not crossed yet.
  static TCrossingInfo Crossing(int64_t elapsed, const char* status = "") {
    TCrossingInfo crossing;
    crossing.ElapsedTime = elapsed;
    crossing.CrossingStatus = QString::fromLatin1(status);
    return crossing;
  }

  // The green and yellow times are totals reached when the period starts, not its own length:
  // green from 1000 to 300000 gives the yellow period that follows a greenTime of 299000.
  static void AddFlag(const char* status, int32_t start, int32_t greenTime, int32_t yellowTime) {
    TFlagInfo period;
    period.TrackStatus = QString::fromLatin1(status);
    period.StartElapsed = start;
    period.GreenTime = greenTime;
    period.YellowTime = yellowTime;
    FlagPeriods.append(period);
  }

  static void AddLeaderLap(int64_t elapsed, const char* trackStatus) {
    TLapInfo leader;
    leader.Number = QStringLiteral("1");
    leader.ElapsedTime = static_cast<int32_t>(elapsed);
    leader.TrackStatus = QString::fromLatin1(trackStatus);
    // Row 0 stays empty so that a row's index is its lap number; within a row, slot 0 is blank and
    // the leader sits at place 1.
    if (LapPositions.isEmpty()) LapPositions.append(QList<TLapInfo>{});
    LapPositions.append(QList<TLapInfo>{TLapInfo{}, leader});
  }
};

// Lap 5 of car 1 ends at 10:00.000 exactly: at T = 600000 it has 4 laps (the cut is strictly below T)
// and is on lap 5, placed at the last line it crossed there.
TEST_F(ReplaySnapshot, CutsEveryCarsLapsAtT) {
  const int32_t leader = AddCar(QStringLiteral("1"));
  // The laps end at 120000, 240000, 360000, 460000, 600000 and 720000. A cut at 600000 therefore
  // keeps four, the last and fastest of them being lap 4 with 100000.
  RunLaps(leader, {120000, 120000, 120000, 100000, 140000, 120000});
  TCompetitorInfo& car = Competitors[leader];
  car.LapTimes[2].LapStatus = QStringLiteral("P");
  // Two laps at rank 1 before the cut make the expected LapsLed of 2.
  car.LapTimes[2].Rank = car.LapTimes[3].Rank = 1;
  // Lap 4 is the last one completed before T, so its driver is the one the snapshot must show.
  car.LapTimes[4].Driver = QStringLiteral("Second Driver");
  // Lap 5: the line SF and SEG1 (into the pit) crossed, SEG2 not yet.
  car.LapTimes[5].Crossings = QList<TCrossingInfo>{Crossing(480000), Crossing(530000, "P"), Crossing(0)};
  const int32_t idle = AddCar(QStringLiteral("2"));
  Competitors[idle].StartPosition = 7;
  const int32_t finished = AddCar(QStringLiteral("3"), QStringLiteral("Finished"));
  RunLaps(finished, {130000, 130000});
  const int32_t unplaced = AddCar(QStringLiteral("4"));
  // These laps end at 150000 and 650000, so just the first counts at T.
  RunLaps(unplaced, {150000, 500000});
  const TSessionInfo live = LiveSessionInfo;

  EXPECT_EQ(BuildReplaySnapshot(ReplayTimeOfSeconds(600)), QStringLiteral("4"));

  ASSERT_EQ(ReplayState.Competitors.size(), 4);
  const TCompetitorInfo& r = ReplayState.Competitors.at(leader);
  EXPECT_EQ(r.Laps, 4);
  EXPECT_EQ(r.CurrentLap, 5);
  EXPECT_EQ(r.LapsLed, 2);
  EXPECT_EQ(r.LastPitLap, 2);
  EXPECT_EQ(r.FastLap, 4);
  EXPECT_EQ(r.FastTime, 100000);
  EXPECT_EQ(r.ElapsedTime, 460000);
  EXPECT_EQ(r.Driver, QStringLiteral("Second Driver"));
  EXPECT_EQ(r.PrevRank, 1);
  // The pit status comes from the crossing at 530000, the latest one below T, which also gives the
  // last line and the section start.
  EXPECT_EQ(r.Status, QStringLiteral("In Pit"));
  EXPECT_EQ(r.Telemetry.LastLine, QStringLiteral("SEG1"));
  EXPECT_EQ(r.SectionStartTime, 530000);
  EXPECT_EQ(ReplayState.Competitors.at(idle).Laps, 0);
  EXPECT_EQ(ReplayState.Competitors.at(idle).PrevRank, 7);
  EXPECT_EQ(ReplayState.Competitors.at(finished).Laps, 2);
  EXPECT_EQ(ReplayState.Competitors.at(finished).Status, QStringLiteral("Finished"));
  EXPECT_EQ(ReplayState.Competitors.at(unplaced).Laps, 1);
  // Completed laps at T decide the order here: 4, 2, 1 and 0.
  EXPECT_EQ(NumbersOf(ReplayState.RunningOrder, ReplayState.Competitors), QStringList({"1", "3", "4", "2"}));
  EXPECT_EQ(ReplayState.Session.ElapsedTime, 600);
  EXPECT_EQ(ReplayState.Session.ElapsedText, QStringLiteral("10:00.000"));

  // The view shows the snapshot; the live records are untouched.
  EXPECT_TRUE(ReplayState.Active);
  // The view is switched by pointer, so it is the address that is compared, not the contents.
  EXPECT_EQ(ViewCompetitors, &ReplayState.Competitors);
  EXPECT_EQ(ViewSessionInfo.ElapsedTime, 600);
  EXPECT_EQ(Competitors.at(leader).Laps, 6);
  EXPECT_EQ(Competitors.at(leader).Status, QStringLiteral("Active"));
  EXPECT_EQ(LiveSessionInfo.ElapsedTime, live.ElapsedTime);
  EXPECT_EQ(LiveSessionInfo.Leader, live.Leader);
  EXPECT_EQ(LiveSessionInfo.LeaderLap, live.LeaderLap);

  ShowLiveView();
  EXPECT_FALSE(ReplayState.Active);
  EXPECT_EQ(ViewCompetitors, &Competitors);
}

// The flag period in force at T gives the flag figures; the lap chart's leaders before T the laps by flag.
TEST_F(ReplaySnapshot, TakesTheFlagPeriodInForceAtT) {
  LiveSessionInfo.TotalLaps = 10;
  LiveSessionInfo.SessionLength = 3600;
  AddFlag("G", 1000, 0, 0);
  AddFlag("Y", 300000, 299000, 0);
  AddFlag("G", 400000, 299000, 100000);
  for (const auto& [elapsed, flag] : {std::pair{100000, "G"}, {200000, "G"}, {320000, "Y"}, {420000, "G"}})
    AddLeaderLap(elapsed, flag);
  struct Case {
    int64_t t;
    const char* flag;
    double flagStart;
    double green;
    double yellow;
    int32_t greenLaps;
    int32_t yellowLaps;
    int32_t leaderLap;
  };
  // At 500 no period has begun, yet the first one, starting at 1000, is used. At 350000 the leader
  // has ended laps at 100000 and 200000 under green and at 320000 under yellow, giving 2 and 1 and
  // putting him on lap 4. The yellow time is still 0 there, because the time run within the
  // current period is not added.
  for (const Case& c : {Case{500, "G", 1, 0, 0, 0, 0, 1}, Case{350000, "Y", 300, 299, 0, 2, 1, 4},
                        Case{450000, "G", 400, 299, 100, 3, 1, 5}}) {
    BuildReplaySnapshot(c.t);
    const TSessionInfo& s = ReplayState.Session;
    EXPECT_EQ(s.TrackStatus, QString::fromLatin1(c.flag)) << c.t;
    EXPECT_EQ(s.FlagStartTime, c.flagStart) << c.t;
    EXPECT_EQ(s.GreenTime, c.green) << c.t;
    EXPECT_EQ(s.YellowTime, c.yellow) << c.t;
    EXPECT_EQ(s.GreenLaps, c.greenLaps) << c.t;
    EXPECT_EQ(s.YellowLaps, c.yellowLaps) << c.t;
    // The lap being run still counts as one to go: on lap 4 of 10 that leaves 7.
    EXPECT_EQ(s.LapsToGo, 10 - c.leaderLap + 1) << c.t;
    EXPECT_EQ(s.TimeToGo, 3600 - c.t / 1000.0) << c.t;
  }
}

// Elapsed time is still taken from T and not from the live 900: with a factor of 10, 3000000 units
// are 300000 ms, or 300 s.
TEST_F(ReplaySnapshot, WithoutFlagPeriodsKeepsTheLiveFigures) {
  LiveSessionInfo.GreenLaps = 9;
  LiveSessionInfo.LapsToGo = 3;
  LiveSessionInfo.TimeToGoText = QStringLiteral("5:00");
  LiveSessionInfo.ElapsedTime = 900;
  LiveSessionInfo.TimeFactor = 10;
  BuildReplaySnapshot(3000000);
  const TSessionInfo& s = ReplayState.Session;
  EXPECT_EQ(s.ElapsedTime, 300);
  EXPECT_EQ(s.GreenLaps, 9);
  EXPECT_EQ(s.LapsToGo, 3);
  EXPECT_EQ(s.TimeToGoText, QStringLiteral("5:00"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("G"));
}

// A decoded feed simulator race.
class DecodedSimRace {
 public:
  // The settings path lies in this object's own temporary directory. The directory is declared
  // before the decoder, so it is removed after the decoder is destroyed.
  explicit DecodedSimRace(const FeedSimOptions& options) : session_(FeedSimulator(options).Generate()) {
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("kastrow.ini")));
  }
  // Decodes, into a fresh model, the lines sent before `before` (time units; all with -1).
  void Decode(int64_t before = -1) {
    ResetModelGlobals();
    QByteArray buffer;
    for (const FeedSimEvent& event : session_.events) {
      // Stopping at the first event at or past the limit relies on the events being in time order.
      if (before >= 0 && event.elapsed >= before) break;
      buffer += event.line;
      // One line may hold several messages, so the decoder is called until it reports none. Bytes
      // left over stay in the buffer and are joined by the next line.
      while (buffer.size() > 4 && decoder_.ProcessMessage(buffer) != pmNoMessage) {
      }
    }
  }

 private:
  QTemporaryDir dir_;
  FeedSimSession session_;
  TKastrow decoder_;
};

// Keyed by car number, so that results compare equal even if the cars sit in different slots.
QMap<QString, int32_t> LapsByCar(const ArrayOfCompetitors& cars) {
  QMap<QString, int32_t> laps;
  for (const TCompetitorInfo& car : cars) laps.insert(car.Number, car.Laps);
  return laps;
}

// Each car's best lap and its rank among the cars' best laps.
QMap<QString, std::pair<int32_t, int32_t>> FastLapRanksByCar(const ArrayOfCompetitors& cars) {
  QMap<QString, std::pair<int32_t, int32_t>> ranks;
  for (const TCompetitorInfo& car : cars)
    ranks.insert(car.Number, {car.FastLapData.Lap, car.FastLapData.Rank});
  return ranks;
}

// The whole race decoded, then cut at the end of the leader's lap 12, shows the standings and the best
// laps with their ranks the live model had when the feed reached that moment.
TEST_F(ReplaySnapshot, DecodedRaceCutAtALapsEndGivesThatLapsStandings) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 12;
  options.laps = 25;
  options.pitEvery = 6;
  DecodedSimRace race(options);
  race.Decode();
  ASSERT_GT(LiveRunningOrder.size(), 1);
  // A copy, not a reference: the next Decode resets the model this record lives in. Place 1 of the
  // running order is index 1, hence the size check before it.
  const TCompetitorInfo winner = Competitors.at(LiveRunningOrder.at(1).Slot);
  ASSERT_GT(winner.LapTimes.size(), 12);
  // One unit past the lap's end, since both the snapshot and Decode take only what lies strictly
  // before t; without it lap 12 would be missing.
  const int64_t t = winner.LapTimes.at(12).ElapsedTime + 1;

  race.Decode(t);
  const QMap<QString, int32_t> lapsThen = LapsByCar(Competitors);
  const QStringList orderThen = NumbersOf(LiveRunningOrder);
  const QMap<QString, std::pair<int32_t, int32_t>> fastLapsThen = FastLapRanksByCar(Competitors);
  EXPECT_EQ(lapsThen.value(winner.Number, -1), 12);

  // The partial pass left the model at t, so the full race has to be decoded again before it can
  // be cut.
  race.Decode();
  const QStringList orderAtEnd = NumbersOf(LiveRunningOrder);
  BuildReplaySnapshot(t);
  EXPECT_EQ(LapsByCar(ReplayState.Competitors), lapsThen);
  EXPECT_EQ(NumbersOf(ReplayState.RunningOrder, ReplayState.Competitors), orderThen);
  EXPECT_EQ(FastLapRanksByCar(ReplayState.Competitors), fastLapsThen);
  EXPECT_EQ(NumbersOf(LiveRunningOrder), orderAtEnd);
}

}  // namespace
}  // namespace tarvik
