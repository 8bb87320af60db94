/*
 * Tests the orders built from the car table (running order, last lap, line position, non-tow and
 * fast lap) and the ranks and gaps written back into the cars. A test fills the table, sets run
 * type and track status in ViewSessionInfo, calls an update function and reads the order and the
 * car fields. The order lists keep a placeholder at index 0, so place 1 is index 1 and the loops
 * start there. At TimeFactor 1, 1000 time units make one second.
 */
#include "model/standings.h"

#include <QStringList>

#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model_fixture.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

class Standings : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The separator outlives a single test, so it is pinned here and reset in TearDown. Expected
    // texts such as 1.500 depend on it.
    SetDecimalSeparator(u'.');
    ViewSessionInfo.TimeFactor = 1;
    ViewSessionInfo.TimeDigits = 3;
  }
  void TearDown() override {
    ResetDecimalSeparator();
    ModelTest::TearDown();
  }

  static void StartRace() {
    ViewSessionInfo.RunType = QStringLiteral("R");
    ViewSessionInfo.TrackStatus = QStringLiteral("G");
    ViewSessionInfo.SessionStatus = QStringLiteral("Running");
  }
  // The reference points into the table, so fetch it again after adding cars, which can move the
  // elements.
  static TCompetitorInfo& Car(int32_t slot) { return Competitors[slot]; }
};

TEST(GapText, FixedPointAndMinutesForms) {
  // The comma shows that the separator comes from the setting. This test has no fixture to restore
  // it, so its last line does.
  SetDecimalSeparator(u',');
  struct Case {
    double value;
    int precision;
    int decimals;
    const char* text;
  };
  // Precision limits the significant digits before the decimals are filled up: 123456.789 keeps
  // seven digits as 123456.8 and is then padded to 800. The eight integer digits of 12345678 no
  // longer fit into seven, which brings the exponent form.
  const Case cases[] = {
      {1.5, 7, 3, "1,500"},
      {-20, 7, 3, "-20,000"},
      {12.3456789, 7, 3, "12,346"},
      {123456.789, 7, 3, "123456,800"},   // seven significant digits, then padded
      {1234567.89, 7, 3, "1234568,000"},  // no decimal left to round at
      {0.00049, 7, 3, "0,000"},           // rounds to zero without a sign
      {-0.0004, 7, 3, "0,000"},
      {0, 7, 2, "0,00"},
      {7.5, 7, 0, "8"},
      {12345678, 7, 3, "1,234568E+07"},  // more integer digits than significant ones
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals), QString::fromUtf8(c.text)) << c.value;
  }
  ResetDecimalSeparator();
}

TEST_F(Standings, GapTextFollowsShowMinutesTimeFactorAndDigits) {
  struct Case {
    bool showMinutes;
    int32_t timeFactor;
    int32_t digits;
    int64_t value;
    const char* text;
  };
  // TimeFactor says how many units make a millisecond: 15005 at factor 10 is 15005 / 10000 =
  // 1.5005 seconds. 95049 at factor 1 is 95.049 seconds, or 1:35.049 with minutes. A factor of 0
  // gives the same text as 1.
  const Case cases[] = {
      {false, 1, 3, 1500, "1.500"},    {false, 10, 4, 15005, "1.5005"},   {false, 1, 1, 95049, "95.0"},
      {true, 1, 3, 95049, "1:35.049"}, {true, 10, 3, 950490, "1:35.049"}, {false, 0, 3, 1500, "1.500"},
  };
  for (const Case& c : cases) {
    ShowMinutes = c.showMinutes;
    ViewSessionInfo.TimeFactor = c.timeFactor;
    ViewSessionInfo.TimeDigits = c.digits;
    EXPECT_EQ(FormatGapText(c.value), QString::fromLatin1(c.text)) << c.value;
  }
}

TEST_F(Standings, StartGridBeforeTheRaceLeavesUnclaimedPlacesEmpty) {
  // The spaces and the lower case are deliberate: this run type must still count as a race.
  ViewSessionInfo.RunType = QStringLiteral(" r ");
  ViewSessionInfo.TrackStatus = QStringLiteral("U");
  ViewSessionInfo.SessionStatus = QStringLiteral("Waiting to Begin");
  const int32_t third = AddCar(QStringLiteral("7"));
  const int32_t noPosition = AddCar(QStringLiteral("9"));
  const int32_t pole = AddCar(QStringLiteral("11"));
  const int32_t outside = AddCar(QStringLiteral("22"));
  // Slots run from 0 to 3 in the order of adding. Car 9 in slot 1 is given no start position and
  // so gets 1 + 1 = 2. Car 22 claims place 9 on a grid of four, so place 4 stays empty although
  // the car keeps rank 9.
  Car(third).StartPosition = 3;
  Car(pole).StartPosition = 1;
  Car(outside).StartPosition = 9;
  Car(pole).TimeBLeader = QStringLiteral("kept");

  UpdateRunningOrder();

  EXPECT_EQ(NumbersOf(LiveRunningOrder), (QStringList{"11", "9", "7", "-"}));
  EXPECT_EQ(LiveRunningOrder.at(0).Slot, -1);
  EXPECT_EQ(Car(noPosition).StartPosition, 2);  // slot + 1
  EXPECT_EQ(Car(noPosition).Rank, 2);
  EXPECT_EQ(Car(outside).Rank, 9);
  // No gaps are worked out before the start, so the old text survives and no leader is named.
  EXPECT_EQ(Car(pole).TimeBLeader, QStringLiteral("kept"));
  EXPECT_TRUE(LiveSessionInfo.Leader.isEmpty());
}

// Eight cars in a race: the leader on lap 3, two cars level on laps and time, cars on the lead lap
// that have not reached the line yet, lapped cars in front of and behind the leader within the lap,
// and a car never timed that is in the pit.
TEST_F(Standings, RaceOrderWithGapsToLeaderAndCarAhead) {
  StartRace();
  const int32_t leader = AddCar(QStringLiteral("1"));
  RunLaps(leader, {100000, 100000, 100000});
  Car(leader).Telemetry.TimeLineIndex = 2;
  RunLaps(AddCar(QStringLiteral("2")), {100000, 100000, 101500});
  RunLaps(AddCar(QStringLiteral("3")), {125000, 125000});
  const int32_t lappedBehind = AddCar(QStringLiteral("4"));
  RunLaps(lappedBehind, {130000});
  Car(lappedBehind).Telemetry.TimeLineIndex = 1;
  const int32_t inPit = AddCar(QStringLiteral("5"), QStringLiteral("IN PIT"));
  RunLaps(AddCar(QStringLiteral("6")), {100000, 100000, 101500});
  const int32_t lappedAhead = AddCar(QStringLiteral("8"));
  RunLaps(lappedAhead, {290000});
  Car(lappedAhead).Telemetry.TimeLineIndex = 3;
  RunLaps(AddCar(QStringLiteral("9")), {150000, 155000});

  UpdateRunningOrder();

  EXPECT_EQ(NumbersOf(LiveRunningOrder), (QStringList{"1", "2", "6", "3", "9", "4", "8", "5"}));
  struct Expected {
    const char* number;
    int32_t lapsBLeader;
    int64_t leaderValue;
    const char* timeBLeader;
    int32_t lapsBPrec;
    int64_t precValue;
    const char* timeBPrec;
  };
  // The gap to the car ahead is a car's own time minus the time the car ahead had after the same
  // number of laps. Car 3 has 250000 after two laps, where car 6 had 200000, which gives 50000.
  // Car 4 has 130000 after one lap, where car 9 had 150000, so its gap is -20000. Towards the
  // leader, the text of a lapped car shows laps and not time.
  const Expected expected[] = {
      {"1", 0, 0, "0.000", 0, 0, "---"},
      {"2", 0, 1500, "1.500", 0, 1500, "1.500"},
      {"6", 0, 1500, "1.500", 0, 0, "0.000"},         // level with "2": slot order kept
      {"3", 0, 50000, "50.000", 0, 50000, "50.000"},  // on the lead lap, short of the line
      {"9", 1, 5000, "1L", 0, 55000, "55.000"},       // one lap down, behind within the lap
      {"4", 2, -270000, "2L", 0, -20000, "-20.000"},
      {"8", 1, -110000, "1L", 0, 160000, "160.000"},  // lapped but ahead within the lap
      {"5", 3, -400001, "3L", 0, -1, "-0.001"},
  };
  for (qsizetype place = 1; place < LiveRunningOrder.size(); ++place) {
    const TCompetitorInfo& car = Car(LiveRunningOrder.at(place).Slot);
    const Expected& e = expected[place - 1];
    SCOPED_TRACE(e.number);
    EXPECT_EQ(car.Rank, place);
    EXPECT_EQ(LiveRunningOrder.at(place).Value, car.Laps);
    EXPECT_EQ(car.LapsBLeader, e.lapsBLeader);
    EXPECT_EQ(car.TimeBLeaderValue, e.leaderValue);
    EXPECT_EQ(car.TimeBLeader, QString::fromLatin1(e.timeBLeader));
    EXPECT_EQ(car.LapsBPrec, e.lapsBPrec);
    EXPECT_EQ(car.TimeBPrecValue, e.precValue);
    EXPECT_EQ(car.TimeBPrec, QString::fromLatin1(e.timeBPrec));
  }
  EXPECT_EQ(Car(inPit).Rank, 8);
  EXPECT_EQ(ViewSessionInfo.Leader, QStringLiteral("1"));
  EXPECT_EQ(LiveSessionInfo.Leader, QStringLiteral("1"));
  // The lap the leader is on now: three completed plus one.
  EXPECT_EQ(ViewSessionInfo.LeaderLap, 4);
  EXPECT_EQ(LiveSessionInfo.LeaderLap, 4);
}

TEST_F(Standings, RaceOrderIsHeldUntilAnyCarCompletesALap) {
  StartRace();
  const int32_t pole = AddCar(QStringLiteral("1"));
  const int32_t second = AddCar(QStringLiteral("2"));
  // By elapsed time the second car would be ahead, 4000 against 5000, so a pole sitter who stays
  // first proves that the order was not sorted.
  Car(pole).ElapsedTime = 5000;
  Car(second).ElapsedTime = 4000;
  LiveRunningOrder = {kEmptyOrderEntry, {pole, 0}, {second, 0}};

  UpdateRunningOrder();  // nobody has a lap: the grid order stands
  EXPECT_EQ(SlotsOf(LiveRunningOrder), (QList<int32_t>{pole, second}));

  // A grid with nobody on place 1 ("-", 1, 2) is held all the same, however the cars cross the lines.
  LiveRunningOrder = {kEmptyOrderEntry, kEmptyOrderEntry, {pole, 0}, {second, 0}};
  UpdateRunningOrder();
  EXPECT_EQ(SlotsOf(LiveRunningOrder), (QList<int32_t>{-1, pole, second}));

  // The pole sitter retires on the first lap; the first lap of another car releases the order.
  Car(pole).Status = QStringLiteral("Retired");
  RunLaps(second, {95000});
  UpdateRunningOrder();
  EXPECT_EQ(SlotsOf(LiveRunningOrder), (QList<int32_t>{second, pole}));
  EXPECT_EQ(Car(second).Rank, 1);
}

TEST_F(Standings, PracticeOrderByBestTimeThenLaps) {
  ViewSessionInfo.RunType.clear();  // an unset run type orders as practice
  const int32_t slowerSecond = AddCar(QStringLiteral("A"));
  const int32_t fasterSecond = AddCar(QStringLiteral("B"));
  const int32_t noTimeLater = AddCar(QStringLiteral("C"));
  const int32_t noTimeEarlier = AddCar(QStringLiteral("D"));
  const int32_t slower = AddCar(QStringLiteral("E"));
  // A and B tie on 90000, and B's second best of 90500 beats 91000. C and D have no best time and
  // equal laps, so the shorter elapsed time puts D ahead.
  Car(slowerSecond).FastTime = 90000;
  Car(slowerSecond).SecondFastTime = 91000;
  Car(fasterSecond).FastTime = 90000;
  Car(fasterSecond).SecondFastTime = 90500;
  Car(noTimeLater).Laps = 5;
  Car(noTimeLater).ElapsedTime = 600000;
  Car(noTimeEarlier).Laps = 5;
  Car(noTimeEarlier).ElapsedTime = 590000;
  Car(slower).FastTime = 95000;

  UpdateRunningOrder();

  EXPECT_EQ(ViewSessionInfo.RunType, QStringLiteral("T"));
  EXPECT_EQ(NumbersOf(LiveRunningOrder), (QStringList{"B", "A", "E", "D", "C"}));
  // Car A is level with the leader and gets an empty text here, where a race shows 0.000 between
  // level cars. Cars without a time get none either. E shows 95000 - 90000 = 5.000 twice, because
  // A just ahead of it has the leader's time.
  const QStringList leaderTexts{"", "", "5.000", "", ""};
  const QStringList precTexts{"", "", "5.000", "", ""};
  for (qsizetype place = 1; place < LiveRunningOrder.size(); ++place) {
    const TCompetitorInfo& car = Car(LiveRunningOrder.at(place).Slot);
    EXPECT_EQ(car.TimeBLeader, leaderTexts.at(place - 1)) << place;
    EXPECT_EQ(car.TimeBPrec, precTexts.at(place - 1)) << place;
    EXPECT_EQ(car.LapsBLeader, 0);
  }
  EXPECT_EQ(Car(slower).TimeBLeaderValue, 5000);
  EXPECT_EQ(ViewSessionInfo.TotalLaps, 5);  // laps of the car in last place
  EXPECT_EQ(LiveSessionInfo.Leader, QStringLiteral("B"));
}

// In a timed session the gap to the leader and the gap to the car ahead are told apart.
TEST_F(Standings, TimedSessionGapsToTheLeaderAndToTheCarAhead) {
  // In the test above both gaps of E are equal and would hide a mix-up. Here car 3 is 93500 -
  // 90000 = 3500 behind the leader but only 93500 - 91000 = 2500 behind car 2.
  ViewSessionInfo.RunType = QStringLiteral("P");
  for (const auto& [number, best] : {std::pair{"1", 90000}, {"2", 91000}, {"3", 93500}}) {
    Car(AddCar(QString::fromLatin1(number))).FastTime = best;
  }
  UpdateRunningOrder();
  const TCompetitorInfo& third = Car(LiveRunningOrder.at(3).Slot);
  EXPECT_EQ(third.Number, QStringLiteral("3"));
  EXPECT_EQ(third.TimeBLeaderValue, 3500);
  EXPECT_EQ(third.TimeBPrecValue, 2500);
  EXPECT_EQ(third.TimeBLeader, QStringLiteral("3.500"));
  EXPECT_EQ(third.TimeBPrec, QStringLiteral("2.500"));
}

TEST_F(Standings, ReplayOrderGoesToTheReplayStateOnly) {
  StartRace();
  ReplayState.Active = true;
  ReplayState.Competitors = {};
  // Both pointers have to be switched, one for the cars and one for the order. The live order
  // keeps just its placeholder, so a write to the wrong list would change its size.
  ViewCompetitors = &ReplayState.Competitors;
  ViewRunningOrder = &ReplayState.RunningOrder;
  TCompetitorInfo car;
  car.Number = car.CarNo = QStringLiteral("3");
  car.ElapsedTime = 1000;
  car.Laps = 1;
  ReplayState.Competitors.append(car);
  LiveRunningOrder = {kEmptyOrderEntry};

  UpdateRunningOrder();

  EXPECT_EQ(SlotsOf(ReplayState.RunningOrder), (QList<int32_t>{0}));
  EXPECT_EQ(LiveRunningOrder.size(), 1);
}

TEST_F(Standings, EmptyTableLeavesTheRunningOrderAsItWas) {
  StartRace();
  // Slot 4 does not exist in the empty table. The entry is a marker that would vanish if the order
  // were rebuilt.
  LiveRunningOrder = {kEmptyOrderEntry, {4, 2}};
  UpdateRunningOrder();
  EXPECT_EQ(LiveRunningOrder.size(), 2);
  EXPECT_EQ(FindMostPositionsGained(), -1);
}

TEST_F(Standings, MostPositionsGained) {
  // This local type hides the fixture's Car() helper, so the test reaches the table through
  // Competitors directly.
  struct Car {
    int64_t start;
    int32_t rank;
  };
  struct Case {
    const char* name;
    QList<Car> cars;
    int32_t slot;
  };
  // The gain is start minus rank, so 8 - 2 = 6 wins the first row. In the second all three cars
  // gain 2 and rank 1 decides. In the third both lose one place and the better rank is still
  // returned, not the -1 given for an empty table.
  const Case cases[] = {
      {"largest gain", {{1, 3}, {8, 2}, {4, 1}}, 1},
      {"tie goes to the better rank", {{5, 3}, {3, 1}, {6, 4}}, 1},
      {"everyone lost places", {{1, 2}, {2, 3}}, 0},
  };
  for (const Case& c : cases) {
    // Slots count from 0 again for each case, which the expected slot numbers rely on.
    Competitors.clear();
    for (const Car& given : c.cars) {
      const int32_t slot = AddCar(QString::number(Competitors.size()));
      Competitors[slot].StartPosition = given.start;
      Competitors[slot].Rank = given.rank;
    }
    EXPECT_EQ(FindMostPositionsGained(), c.slot) << c.name;
  }
}

TEST_F(Standings, LastLapOrder) {
  ViewSessionInfo.ElapsedTime = 1000;  // 1,000,000 time units
  struct Car {
    const char* number;
    const char* status;
    int64_t elapsed;
    int64_t lapTime;
    int32_t rank;
  };
  struct Case {
    const char* name;
    QList<Car> cars;
    QStringList order;
  };
  // B and A finished their laps 5000 and 10000 units before the session time and are current. The
  // last lap of C ended 500000 units ago, over seven times its own 70000. D has a quicker lap than
  // B and A, but it is in the pit and so comes after them.
  const Case cases[] = {
      {"current cars by lap time, stale and stopped cars by rank below",
       {{"C", "Active", 500000, 70000, 5},  // not fresh: its last lap ended long ago
        {"D", "IN PIT", 999000, 75000, 3},
        {"A", "Active", 990000, 80000, 2},
        {"B", "Active", 995000, 78000, 1},
        {"", "Active", 999000, 60000, 4}},  // no car number: left out
       {"B", "A", "D", "C"}},
      {"a placeholder lap time is skipped without ending the pass",
       {{"X", "Active", 990000, 70000, 1},
        {"Y", "IN PIT", 990000, 75000, 2},
        {"Z", "Active", 990000, 80000, 3},
        {"H", "Active", 990000, 2000000000, 4}},
       {"X", "Y", "Z", "H"}},
  };
  for (const Case& c : cases) {
    Competitors.clear();
    for (const Car& given : c.cars) {
      const int32_t slot = AddCar(QString::fromLatin1(given.number), QString::fromLatin1(given.status));
      Competitors[slot].ElapsedTime = given.elapsed;
      Competitors[slot].LapTime = given.lapTime;
      Competitors[slot].Rank = given.rank;
    }
    UpdateLastLapRank();
    // In the second case Y is in the pit and still keeps place 2 between X and Z, so a stopped car
    // is not simply moved to the end.
    EXPECT_EQ(NumbersOf(LastLapOrder), c.order) << c.name;
    for (qsizetype place = 1; place < LastLapOrder.size(); ++place) {
      EXPECT_EQ(Competitors.at(LastLapOrder.at(place).Slot).LastLapRank, place) << c.name;
    }
  }
}

TEST_F(Standings, LinePositionOrderWaitsForARunningTrack) {
  const int32_t slot = AddCar(QStringLiteral("1"));
  for (const char* status : {"", "C", "U", "Cold"}) {
    // Slot 7 is not in the table, so it stays only if the order is left alone. It is put back for
    // each status so that the checks do not depend on one another.
    LinePositionOrder = {kEmptyOrderEntry, {7, 0}};
    ViewSessionInfo.TrackStatus = QString::fromLatin1(status);
    UpdateLinePositionRank();
    EXPECT_EQ(SlotsOf(LinePositionOrder), (QList<int32_t>{7})) << status;
  }
  ViewSessionInfo.TrackStatus = QStringLiteral("Y");
  UpdateLinePositionRank();
  EXPECT_EQ(SlotsOf(LinePositionOrder), (QList<int32_t>{slot}));
}

TEST_F(Standings, LinePositionOrderInARaceByProgressThroughTheLap) {
  StartRace();
  struct Car {
    const char* number;
    int32_t lap;
    int32_t line;
    int64_t sectionStart;
    int64_t tod;
  };
  const Car cars[] = {
      {"behind", 5, 1, 100, 0}, {"later tod", 5, 2, 200, 60},  {"earlier tod", 5, 2, 200, 50},
      {"first", 6, 0, 900, 0},  {"later start", 5, 3, 400, 0}, {"earlier start", 5, 3, 300, 0},
  };
  for (const Car& given : cars) {
    TCompetitorInfo& car = Competitors[AddCar(QString::fromLatin1(given.number))];
    car.CurrentLap = given.lap;
    car.Telemetry.TimeLineIndex = given.line;
    car.SectionStartTime = given.sectionStart;
    car.TOD = given.tod;
  }
  UpdateLinePositionRank();
  EXPECT_EQ(NumbersOf(LinePositionOrder),
            (QStringList{"first", "earlier start", "later start", "earlier tod", "later tod", "behind"}));
  for (qsizetype place = 1; place < LinePositionOrder.size(); ++place) {
    const TCompetitorInfo& car = Competitors.at(LinePositionOrder.at(place).Slot);
    EXPECT_EQ(car.LinePositionRank, place);
    EXPECT_EQ(car.ProjectedPosition, place);
  }
}

TEST_F(Standings, LinePositionOrderInPracticeByProjectedBest) {
  ViewSessionInfo.RunType = QStringLiteral("P");
  ViewSessionInfo.TrackStatus = QStringLiteral("G");
  // 0 means no projection, and those cars go last although 0 is the smallest value. The value also
  // serves as the car number, so the resulting order can be read from the names.
  const QList<int32_t> projected{0, 91000, 89000, 0, 90000};
  for (int32_t best : projected) {
    Competitors[AddCar(QString::number(best))].ProjectedBestTime = best;
  }
  UpdateLinePositionRank();
  EXPECT_EQ(NumbersOf(LinePositionOrder), (QStringList{"89000", "90000", "91000", "0", "0"}));
  EXPECT_EQ(Competitors.at(2).LinePositionRank, 1);
  EXPECT_EQ(Competitors.at(2).ProjectedPosition, 0);  // written in races only
}

TEST_F(Standings, NonTowAndFastLapOrders) {
  struct Car {
    const char* number;
    int32_t ntf;
    int64_t best;
    int64_t secondBest;
    int32_t laps;
    int64_t elapsed;
  };
  // The two quick cars swap places between the orders. By ntf, 90000 beats 91000; by best they tie
  // on 90000, and the second best of 90500 beats 91000. The elapsed time of -1 keeps the first car
  // out, while "no time" has been timed and is listed last.
  const Car cars[] = {
      {"never timed", 0, 0, 0, 0, -1},  // in neither order
      {"slow", 92000, 92000, 93000, 8, 800000},
      {"fast", 90000, 90000, 91000, 9, 810000},
      {"no time", 0, 0, 0, 3, 300000},
      {"fast too", 91000, 90000, 90500, 7, 790000},  // same best, better second best
  };
  for (const Car& given : cars) {
    TCompetitorInfo& car = Competitors[AddCar(QString::fromLatin1(given.number))];
    car.NTFTime = given.ntf;
    car.OverallBestTime = given.best;
    car.OverallSecondBestTime = given.secondBest;
    car.Laps = given.laps;
    car.ElapsedTime = given.elapsed;
  }
  UpdateNonTowRank();
  UpdateFastLapOrder();

  EXPECT_EQ(NumbersOf(NonTowOrder), (QStringList{"fast", "fast too", "slow", "no time"}));
  // This is a slot, not a place: "fast" is the third car added.
  EXPECT_EQ(ViewSessionInfo.NonTowFastCar, 2);
  EXPECT_EQ(ViewSessionInfo.NonTowFastTime, 90000);
  EXPECT_EQ(Competitors.at(4).NTR, 2);
  EXPECT_EQ(Competitors.at(0).NTR, 0);

  EXPECT_EQ(NumbersOf(FastLapOrder), (QStringList{"fast too", "fast", "slow", "no time"}));
  // The entry carries the car's laps, 7 for "fast too".
  EXPECT_EQ(FastLapOrder.at(1).Value, 7);
  EXPECT_EQ(Competitors.at(4).OverallRank, 1);
  EXPECT_EQ(Competitors.at(3).OverallRank, 4);

  // With no cars the earlier result must be wiped, not kept as in UpdateRunningOrder. The fast car
  // becomes -1 because 0 would be a valid slot.
  Competitors.clear();
  UpdateNonTowRank();
  EXPECT_EQ(NonTowOrder.size(), 1);
  EXPECT_EQ(ViewSessionInfo.NonTowFastCar, -1);
  EXPECT_EQ(ViewSessionInfo.NonTowFastTime, 0);
}

}  // namespace
}  // namespace tarvik
