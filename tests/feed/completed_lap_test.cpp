// The completed-lap message "$C": car update, new-lap test, lap record, best laps, orders and rows.
#include <QMap>
#include <stdexcept>

#include "laps_test_fixture.h"
#include "model/struck_laps.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// Lap times in time units at 0.1 ms (the default "use 0.1ms" switch).
constexpr int32_t kSecond = 10000;

QByteArray Hex(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value), 16).toUpper(); }

// A "$C" message of car 7 on lap 1 of 60 s, with the given fields replaced.
QByteArray CLap(const QMap<int, QByteArray>& changes = {}) {
  QList<QByteArray> f{"",
                      "$C",
                      "N",
                      "K1",
                      "R1",
                      "1",
                      "7",
                      "3E8",
                      "1",
                      Hex(60 * kSecond),
                      Hex(60 * kSecond),
                      "T",
                      Hex(60 * kSecond),
                      "1",
                      "0",
                      "0",
                      "0",
                      "0",
                      "",
                      "",
                      "Active",
                      "G",
                      "",
                      "",
                      "",
                      "0",
                      "Sam Driver",
                      ""};
  for (auto it = changes.begin(); it != changes.end(); ++it) f[it.key()] = it.value();
  return f.mid(1).join('|');
}

// Laps n of car 7, each of `lapTime`, ending at n times that.
QByteArray CLapN(int laps, int32_t lapTime, QMap<int, QByteArray> changes = {}) {
  if (!changes.contains(3)) changes.insert(3, "K" + QByteArray::number(laps));
  changes.insert(8, Hex(laps));
  changes.insert(9, Hex(int64_t{laps} * lapTime));
  changes.insert(10, Hex(lapTime));
  return CLap(changes);
}

class CompletedLapTest : public LapFeedTest {
 protected:
  void SetUp() override {
    LapFeedTest::SetUp();
    SetTimeLines({"SF", "T1", "SFP"});
    TrackData.Sections = 0;
    TrackData.MinimumLapTime = 20 * kSecond;
  }
  TCompetitorInfo& Car(int slot = 0) { return Competitors[slot]; }
  // Car 7 on a 2-mile lap, 4 miles a gallon under green and 8 under yellow.
  void AddFuelledCar() {
    LiveSessionInfo.TrackLength = 2.0;
    Competitors.append(TCompetitorInfo{});
    Car().Number = "7";
    Car().TransponderID = -1;
    Car().FuelEconomyGreen = 4.0;
    Car().FuelEconomyYellow = 8.0;
  }
};

TEST_F(CompletedLapTest, ShortMessagesAddNoCar) {
  EXPECT_EQ(Process("$C|U|K1|R1|1|7|3E8|1"), pmStandings);
  EXPECT_EQ(Process("$C|N|K1|R1|1|7|3E8|1"), pmNoMessage);
  EXPECT_EQ(Process(CLap({{25, ""}})), pmNoMessage);
  EXPECT_TRUE(Competitors.isEmpty());
}

TEST_F(CompletedLapTest, FirstMessageAddsTheCarAndWritesBothRows) {
  Competitors.append(TCompetitorInfo{});  // slot 0 taken by another car
  Competitors[0].Number = "99";
  EXPECT_EQ(Process(CLap({{26, "Ana Lind"}})), pmCarChanged + 1);
  const TCompetitorInfo& car = Competitors[1];
  EXPECT_EQ(car.Number, "7");
  EXPECT_EQ(car.TransponderID, 1000);
  EXPECT_EQ(car.Rank, 1);
  EXPECT_EQ(car.Laps, 1);
  EXPECT_EQ(car.CurrentLap, 2);
  EXPECT_EQ(car.LapTime, 60 * kSecond);
  EXPECT_EQ(car.ElapsedTime, 60 * kSecond);
  EXPECT_EQ(car.LapMessageKey, "K1");
  EXPECT_EQ(car.Driver, "Ana Lind");
  ASSERT_EQ(car.LapTimes.size(), 2);
  EXPECT_EQ(car.LapTimes[1].LapTime, 60 * kSecond);
  EXPECT_TRUE(LapCompleted);
  // No class yet: no rows.
  EXPECT_EQ(Rows("Session"), 0);
  Competitors[1].Class = "Pro";
  EXPECT_EQ(Process(CLapN(2, 60 * kSecond)), pmCarChanged + 1);
  EXPECT_EQ(Rows("Session", "Number='7' AND Laps=2 AND Class='Pro' AND TransponderID=1000"), 1);
  EXPECT_EQ(Rows("SessionLog", "Laps=2 AND Driver='Sam Driver' AND LapTime=600000"), 1);
}

TEST_F(CompletedLapTest, RepeatedMessageIsOneLapOneSessionLogRow) {
  Process(CLap());
  Car().Class = "Pro";
  EXPECT_EQ(Process(CLapN(2, 61 * kSecond)), pmCarChanged);
  EXPECT_EQ(Process(CLapN(2, 61 * kSecond, {{5, "2"}, {20, "Retired"}})), pmCarChanged);
  EXPECT_EQ(Rows("Session"), 1);
  EXPECT_EQ(Rows("SessionLog"), 1);
  // The repeat still takes position and status.
  EXPECT_EQ(Car().Rank, 2);
  EXPECT_EQ(Car().Status, "Retired");
  EXPECT_EQ(Value("SELECT Rank FROM Session").toInt(), 2);
  // A changed lap key alone makes a new lap of the model; the file keeps one row per lap of the car,
  // which the lap written again takes.
  Process(CLapN(2, 61 * kSecond, {{3, "K2b"}, {5, "3"}}));
  EXPECT_EQ(Rows("SessionLog"), 1);
  EXPECT_EQ(Value("SELECT Rank FROM SessionLog").toInt(), 3);
  Process(CLapN(3, 62 * kSecond));
  EXPECT_EQ(Rows("SessionLog"), 2);
}

TEST_F(CompletedLapTest, RowSessionCodeFromFieldFour) {
  struct Case {
    QByteArray field;
    QString stored;
  } cases[] = {{"1.23", "1.23"}, {"R.2", "R.2"}, {"R2", "R1"}, {"12.456", "R1"}, {"1.", "R1"}};
  int laps = 0;
  for (const Case& c : cases) {
    Process(CLapN(++laps, 60 * kSecond, {{4, c.field}}));
    if (laps == 1) Car().Class = "Pro";
    if (laps == 1) continue;
    EXPECT_EQ(Value("SELECT SessionCode FROM SessionLog ORDER BY IDX DESC LIMIT 1").toString(), c.stored)
        << c.field.toStdString();
  }
  // The Session row is keyed by the live session code whatever field 4 says.
  EXPECT_EQ(Rows("Session", "SessionCode='R1'"), 1);
}

TEST_F(CompletedLapTest, UnknownFlagClearsTheCarsTimeAtTheLine) {
  LiveSessionInfo.TODTime = 123456;
  Process(CLap({{21, "U"}}));
  EXPECT_EQ(Car().ElapsedTime, -1);
  EXPECT_EQ(Car().CurrentLap, 0);
  EXPECT_EQ(Car().TOD, 123456);
}

TEST_F(CompletedLapTest, StatusRules) {
  struct Case {
    QString before;
    QByteArray feed;
    QString after;
  } cases[] = {{"(Active)", "Active", "(Active)"},
               {"Off-Track", "Active", "Off-Track"},
               {"In Pit", "Active", "In Pit"},
               {"IN PIT", "Active", "IN PIT"},
               {"Active", "Unknown", "Active"},
               {"In Pit", "Retired", "Retired"},
               {"IN PIT", "", "IN PIT"}};
  for (const Case& c : cases) {
    Competitors.clear();
    Competitors.append(TCompetitorInfo{});
    Car().Number = "7";
    Car().TransponderID = -1;
    Car().Status = c.before;
    Process(CLap({{20, c.feed}}));
    EXPECT_EQ(Car().Status, c.after) << c.before.toStdString() << " + " << c.feed.toStdString();
  }
}

// Only an oval's qualifying keeps the position of a car that is qualifying: a road course's qualifying
// and an oval's race take the position of every lap.
TEST_F(CompletedLapTest, OnlyOvalQualifyingKeepsAQualifyingCarsPosition) {
  struct Case {
    const char* name;
    bool oval;
    const char* runType;
    const char* qStatus;
    int32_t rank;
    int32_t qRank;
  };
  const Case cases[] = {
      {"oval qualifying", true, "Q", "Qualifying", 4, 4},
      {"oval qualifying, the car not qualifying", true, "Q", "", 2, 2},
      {"road-course qualifying", false, "Q", "Qualifying", 2, 4},
      {"oval race", true, "R", "Qualifying", 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackData.Oval = c.oval;
    LiveSessionInfo.RunType = c.runType;
    Competitors = {TCompetitorInfo{}};
    Car().Number = "7";
    Car().TransponderID = -1;
    Car().Rank = 4;
    Car().QRank = 4;
    Car().QStatus = c.qStatus;
    EXPECT_EQ(Process(CLap({{5, "2"}})), pmCarChanged);
    EXPECT_EQ(Car().Rank, c.rank);
    EXPECT_EQ(Car().QRank, c.qRank);
  }
}

TEST_F(CompletedLapTest, PushToPassAndTimeFields) {
  Process(CLap({{27, "FFFF"}, {10, "0000000000000927C0"}}));
  EXPECT_EQ(Car().PushToPass, 0);
  EXPECT_EQ(Car().LapTime, 0);  // 16 digits read as 0
  Process(CLapN(2, 60 * kSecond, {{27, "A"}}));
  EXPECT_EQ(Car().PushToPass, 10);
  Process(CLapN(3, 60 * kSecond, {{27, "7"}}));
  EXPECT_EQ(Car().LapTimes[3].P2PUsed, 3);
  EXPECT_TRUE(Car().LapTimes[3].P2PUsedFlag);
  Process(CLapN(4, 60 * kSecond, {{27, "9"}}));
  EXPECT_EQ(Car().LapTimes[4].P2PUsed, 0);
}

// The pit lap the handler detects itself is a pit lap everywhere the lap is read: the car, the lap
// record (so averages, stints and fuel leave it out) and the race lap chart.
TEST_F(CompletedLapTest, SlowLapOnSimpleTrackCountsOnePitStop) {
  TrackData.Sections = 2;
  MaxTrackTime = 120 * kSecond;
  LiveSessionInfo.RunType = "R";
  Process(CLapN(1, 60 * kSecond));
  Process(CLapN(2, 150 * kSecond));
  EXPECT_EQ(Car().PitStops, 1);
  EXPECT_EQ(Car().LastPitLap, 2);
  EXPECT_EQ(Car().LapStatus, "P");
  EXPECT_EQ(Car().LapTimes[2].LapStatus, "P");
  ASSERT_GE(LapPositions.size(), 3);
  ASSERT_GE(LapPositions[2].size(), 2);
  EXPECT_EQ(LapPositions[2][1].LapStatus, "P");
  Process(CLapN(2, 150 * kSecond));
  EXPECT_EQ(Car().PitStops, 1);
}

// LastSpeed, BestSpeed and Pace in mph: a 2.5-mile lap in 40 s is 225 mph at either time unit.
TEST_F(CompletedLapTest, SpeedsFollowTheTimeUnit) {
  struct Case {
    bool tenthMillisecond;
    int32_t unitsPerSecond;
  } cases[] = {{true, 10000}, {false, 1000}};
  for (const Case& c : cases) {
    ResetModelGlobals();
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, c.tenthMillisecond);
    LiveSessionInfo.TrackLength = 2.5;
    const int32_t lap = 40 * c.unitsPerSecond;
    Process(CLapN(1, 50 * c.unitsPerSecond, {{6, "1"}, {7, "2"}, {12, Hex(50 * c.unitsPerSecond)}}));
    LiveRunningOrder = {TScoreboard{-1, 0}, TScoreboard{0, 1}};  // car 1 leads at 180 mph
    Process(CLapN(1, lap, {{12, Hex(lap)}}));
    const TCompetitorInfo& car = Competitors[1];
    EXPECT_DOUBLE_EQ(car.LastSpeed, 225.0) << c.unitsPerSecond;
    EXPECT_DOUBLE_EQ(car.BestSpeed, 225.0) << c.unitsPerSecond;
    EXPECT_DOUBLE_EQ(car.Pace, 45.0) << c.unitsPerSecond;
  }
}

// In a race the car's position range runs from its start position over every new lap.
TEST_F(CompletedLapTest, RaceBestAndWorstPositions) {
  LiveSessionInfo.RunType = "R";
  Process(CLapN(1, 60 * kSecond, {{5, "3"}, {24, "4"}}));
  Process(CLapN(2, 60 * kSecond, {{5, "5"}}));
  Process(CLapN(3, 60 * kSecond, {{5, "2"}}));
  EXPECT_EQ(Car().StartPosition, 4);
  EXPECT_EQ(Car().BestPosition, 2);
  EXPECT_EQ(Car().WorstPosition, 5);
}

TEST_F(CompletedLapTest, FeedPitLapAppendsOneRecordPerPitLap) {
  Process(CLap({{22, "2"}, {23, "1A"}, {21, "Y"}}));
  ASSERT_EQ(Car().PitStopTimes.size(), 1);
  EXPECT_EQ(Car().PitStopTimes[0].SectionIndex, 26);
  EXPECT_EQ(Car().PitStopTimes[0].TOD, 60 * kSecond);
  Process(CLapN(2, 60 * kSecond, {{22, "2"}, {23, "1A"}, {21, "Y"}}));
  EXPECT_EQ(Car().PitStopTimes.size(), 1);
  EXPECT_EQ(Car().PitStops, 2);
}

TEST_F(CompletedLapTest, BadFieldRejectsTheWholeMessageAndTheLapIsDecodedWhenSentAgain) {
  Process(CLap());
  Car().Class = "Pro";
  const TCompetitorInfo before = Car();
  const QList<QMap<int, QByteArray>> bad{{{15, ""}},        {{5, "G1"}},       {{12, "-5"}},
                                         {{25, "1 "}},      {{8, "7FFFFFFF"}}, {{8, "FFFFFFFF"}},
                                         {{5, "7FFFFFFF"}}, {{23, "XYZ"}},     {{27, "XYZ"}}};
  for (const QMap<int, QByteArray>& change : bad) {
    QMap<int, QByteArray> fields = change;
    fields.insert(3, "K2");
    if (!fields.contains(8)) fields.insert(8, "2");
    EXPECT_EQ(Process(CLap(fields)), pmNoMessage) << fields.first().toStdString();
  }
  EXPECT_EQ(Car().Laps, before.Laps);
  EXPECT_EQ(Car().LapMessageKey, before.LapMessageKey);
  EXPECT_EQ(Car().LapTimes.size(), before.LapTimes.size());
  EXPECT_EQ(Competitors.size(), 1);
  EXPECT_EQ(Rows("SessionLog"), 0);
  EXPECT_EQ(Process(CLapN(2, 60 * kSecond)), pmCarChanged);
  EXPECT_EQ(Car().Laps, 2);
  EXPECT_EQ(Rows("SessionLog"), 1);
}

// Only a field the handler reads can refuse the message: field 18 while the series' own orders are
// on, and field 23 under a flag other than green, red or yellow, are not read.
TEST_F(CompletedLapTest, FieldsTheHandlerDoesNotReadNeverRefuseTheMessage) {
  struct Case {
    const char* name;
    bool seriesOrders;
    QMap<int, QByteArray> fields;
    int32_t result;
  } cases[] = {
      {"overall rank beyond the orders, series orders off", false, {{18, "100000"}}, pmNoMessage},
      {"overall rank beyond the orders, series orders on", true, {{18, "100000"}}, pmCarChanged},
      {"bad pit lap under the green flag", true, {{21, "G"}, {23, "XYZ"}}, pmNoMessage},
      {"bad pit lap under the white flag", true, {{21, "W"}, {23, "XYZ"}}, pmCarChanged},
  };
  for (const Case& c : cases) {
    ResetModelGlobals();
    for (int sw : {TKastrow::swOverall, TKastrow::swQualifying, TKastrow::swSeriesHeartbeat}) {
      decoder_.SetSwitch(sw, c.seriesOrders);
    }
    EXPECT_EQ(Process(CLap(c.fields)), c.result) << c.name;
    if (c.result == pmCarChanged) {
      EXPECT_EQ(Car().OverallRank, 0) << c.name << ": an unread field changes nothing";
    }
  }
}

// Once the SessionLog row is posted the lap is recorded: a failure after it does not make the same
// message a new lap again.
TEST_F(CompletedLapTest, AFailureAfterTheRowIsPostedKeepsTheLapRecorded) {
  Process(CLap());
  Car().Class = "Pro";
  decoder_.OnLapCompleted = [](TCompetitorInfo&, int32_t) { throw std::runtime_error("lap event failed"); };
  EXPECT_EQ(Process(CLapN(2, 60 * kSecond)), pmNoMessage);
  EXPECT_EQ(Process(CLapN(2, 60 * kSecond)), pmCarChanged);
  EXPECT_EQ(Rows("SessionLog"), 1);
}

TEST_F(CompletedLapTest, BytesOutsideAsciiAreLatin1Text) {
  EXPECT_EQ(Process(CLap({{6, "7\xE9"}, {26, "J\xF6rg \xC5s"}})), pmCarChanged);
  EXPECT_EQ(Car().Number, QString::fromUtf8("7é"));
  EXPECT_EQ(Car().Driver, QString::fromUtf8("Jörg Ås"));
}

TEST_F(CompletedLapTest, FirstCrossingMovesThePartialLapToLapZero) {
  Competitors.append(TCompetitorInfo{});
  Car().Number = "7";
  Car().TransponderID = -1;
  Car().LapTimes.resize(2);
  Car().LapTimes[1].Crossings.resize(3);
  Car().LapTimes[1].Crossings[1].ElapsedTime = 5 * kSecond;
  Car().LapTimes[1].Sections.resize(2);
  Car().LapTimes[1].LapTime = 99;
  Process(CLap({{8, "0"}, {9, Hex(10 * kSecond)}, {10, "0"}}));
  EXPECT_EQ(Car().LapTimes[0].Crossings[1].ElapsedTime, 5 * kSecond);
  EXPECT_TRUE(Car().LapTimes[1].Sections.isEmpty());
  EXPECT_EQ(Car().LapTimes[1].LapTime, 0);
}

TEST_F(CompletedLapTest, JumpingLapsSizesOnlyTheNewLap) {
  TrackData.Sections = 4;
  Process(CLapN(3, 60 * kSecond));
  Process(CLapN(6, 60 * kSecond));
  ASSERT_EQ(Car().LapTimes.size(), 7);
  EXPECT_TRUE(Car().LapTimes[4].Sections.isEmpty());
  EXPECT_TRUE(Car().LapTimes[5].Crossings.isEmpty());
  EXPECT_EQ(Car().LapTimes[6].Sections.size(), 4);
  EXPECT_EQ(Car().LapTimes[6].Crossings.size(), 3);
}

TEST_F(CompletedLapTest, WholeLapSection) {
  TSectionData lap;
  lap.Name = "LAP";
  TrackData.SectionList = {TSectionData{}, lap};
  LiveSessionInfo.StartTime = 1000;
  ASSERT_TRUE(Competitors.isEmpty());  // the car is added by the message
  Process(CLapN(2, 60 * kSecond));
  const TSectionTimes& s = Competitors[0].LapTimes[2].Sections[1];
  EXPECT_TRUE(TrackData.SectionList[1].Active);
  EXPECT_EQ(s.Name, "LAP");
  EXPECT_EQ(s.SectionIndex, 2);
  EXPECT_EQ(s.SectionTime, 60 * kSecond);
  EXPECT_EQ(s.StartElapsed, 60 * kSecond);
  EXPECT_EQ(s.EndElapsed, 120 * kSecond);
  EXPECT_EQ(s.TOD, 120 * kSecond + 1000);
  EXPECT_EQ(s.Status, "U");  // a new car is "IN PIT", which is neither "Active" nor "In Pit"
}

TEST_F(CompletedLapTest, GapTexts) {
  SetDecimalSeparator('.');
  struct Case {
    QByteArray timeBLeader, lapsBLeader, timeBPrec, lapsBPrec;
    QString leader, prec;
  } cases[] = {{"0", "3", "0", "0", "3 L", ""},
               {"0", "0", "0", "0", "", ""},
               {Hex(12340), "FFFF", Hex(8000), "0", "1.234", "0.800"},
               {Hex(12340), "0", "0", "2", "1.234", "2 L"}};
  int laps = 0;
  for (const Case& c : cases) {
    Process(CLapN(++laps, 60 * kSecond,
                  {{14, c.timeBLeader}, {15, c.lapsBLeader}, {16, c.timeBPrec}, {17, c.lapsBPrec}}));
    EXPECT_EQ(Car().TimeBLeader, c.leader) << laps;
    EXPECT_EQ(Car().TimeBPrec, c.prec) << laps;
    EXPECT_EQ(Car().LapTimes[laps].TimeBLeader, c.leader);
  }
  ResetDecimalSeparator();
}

TEST_F(CompletedLapTest, SmallestGapsOfTheLap) {
  TowTimeLines = ",SF,";
  Process(CLapN(1, 60 * kSecond));
  Car().LapTimes[1].GapOnTrack = 0;
  Car().GapOnTrack = 12000;  // 1.2 s
  Car().LapTimes.resize(3);
  Car().LapTimes[2].Crossings.resize(3);
  Car().LapTimes[2].Crossings[1].GapOnTrack = 8000;  // T1: not a tow line
  Process(CLapN(2, 60 * kSecond));
  EXPECT_EQ(Car().MinimumGap, 8000);
  EXPECT_EQ(Car().LapTimes[2].MinimumGap, 8000);
  EXPECT_EQ(Car().LapTimes[2].MinGapOnStraights, 12000);
}

TEST_F(CompletedLapTest, Fuel) {
  AddFuelledCar();
  Process(CLapN(1, 60 * kSecond));
  EXPECT_DOUBLE_EQ(Car().LapTimes[1].FuelUsed, 0.5);
  // Each lap counts at its own flag's rate, the flag the control line gave it.
  Car().TrackStatus = "Y";
  Process(CLapN(2, 60 * kSecond, {{21, "Y"}}));
  EXPECT_DOUBLE_EQ(Car().LapTimes[2].FuelUsed, 0.75);
  // A green lap after a yellow lap counts with the green economy.
  Car().TrackStatus = "G";
  Process(CLapN(3, 60 * kSecond));
  EXPECT_DOUBLE_EQ(Car().LapTimes[3].FuelUsed, 1.25);
  // Laps 4 and 5 skipped by the feed are filled before lap 6.
  Process(CLapN(6, 60 * kSecond));
  EXPECT_DOUBLE_EQ(Car().LapTimes[4].FuelUsed, 1.75);
  EXPECT_DOUBLE_EQ(Car().LapTimes[5].FuelUsed, 2.25);
  // A pit lap whose pit-in crossing was green refuels; under red it does not.
  PitInLineIndex = 2;
  Car().LapTimes.resize(8);
  Car().LapTimes[7].Crossings.resize(3);
  Car().LapTimes[7].Crossings[2].TrackStatus = "G";
  Car().LapTimes[7].FuelUsed = 2.2;
  Process(CLapN(7, 60 * kSecond, {{11, "P"}}));
  EXPECT_DOUBLE_EQ(Car().LapTimes[7].FuelUsed, 0.0);
}

// Laps sent in falling order (a feed sent again from its end) find the skipped laps below them filled
// already: each lap writes only itself, not every lap below it again, which made every reader of the
// car's laps read them all again for each message.
TEST_F(CompletedLapTest, LapsInFallingOrderLeaveTheFuelFilledBelowThemAlone) {
  AddFuelledCar();
  Process(CLapN(400, 60 * kSecond));
  for (int32_t lap = 399; lap > 390; --lap) {
    // A reader the decoding does not run itself: it sees every lap written by the message.
    Car().LapTimes.TakeFirstWritten(TLapReader::LapTimesWindow);
    Process(CLapN(lap, 60 * kSecond));
    EXPECT_EQ(Car().LapTimes.TakeFirstWritten(TLapReader::LapTimesWindow), lap);
  }
  for (const int32_t lap : {1, 200, 390}) EXPECT_DOUBLE_EQ(Car().LapTimes[lap].FuelUsed, lap * 0.5);
}

TEST_F(CompletedLapTest, SecondBestLapCountsATie) {
  Process(CLapN(1, 701000));
  Process(CLapN(2, 698000, {{12, Hex(698000)}, {13, "2"}}));
  Process(CLapN(3, 698000, {{12, Hex(698000)}, {13, "2"}}));
  EXPECT_EQ(Car().SecondFastTime, 698000);
  EXPECT_TRUE(Car().SecondFastLap == 2 || Car().SecondFastLap == 3);
}

TEST_F(CompletedLapTest, RaceLapChartAndLeader) {
  LiveSessionInfo.RunType = "R";
  Process(CLapN(12, 60 * kSecond, {{5, "1"}}));
  ASSERT_GE(LapPositions.size(), 13);
  EXPECT_EQ(LapPositions[12][1].Number, "7");
  EXPECT_EQ(LeaderLaps.size(), 13);
  EXPECT_EQ(LiveSessionInfo.Leader, "7");
  Process(CLapN(12, 61 * kSecond, {{6, "5"}, {5, "5"}, {7, "1"}}));
  ASSERT_EQ(LapPositions[12].size(), 6);
  EXPECT_EQ(LapPositions[12][5].Number, "5");
  EXPECT_TRUE(LapPositions[12][3].Number.isEmpty());
}

TEST_F(CompletedLapTest, NewBestLapFlags) {
  Process(CLapN(1, 60 * kSecond, {{13, "1"}}));
  EXPECT_TRUE(NewBestLap);
  NewBestLap = false;
  TowThreshold = 7000;
  Car().MinGapOnStraights = 0;
  Car().GapOnTrack = 9000;  // beyond the tow threshold at every line
  Process(CLapN(2, 62 * kSecond, {{13, "1"}}));
  EXPECT_EQ(Car().NTFLap, 2);
  EXPECT_TRUE(NewBestLap);
  NewBestLap = false;
  Car().GapOnTrack = 5000;  // in tow
  Process(CLapN(3, 61 * kSecond, {{13, "1"}}));
  EXPECT_EQ(Car().NTFLap, 2);
  EXPECT_FALSE(NewBestLap);
}

TEST_F(CompletedLapTest, PracticeTotalLapsAndSimpleTrack) {
  LiveSessionInfo.RunType = "P";
  SetTimeLines({"SF", "SFP"});
  Process(CLapN(3, 60 * kSecond));
  Process(CLapN(4, 60 * kSecond, {{6, "8"}, {7, "1"}}));
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 7);
  EXPECT_EQ(Competitors[1].Status, "Active");
  EXPECT_EQ(Competitors[1].SectionStartTime, Competitors[1].ElapsedTime);
  LiveSessionInfo.RunType = "R";
  Process(CLapN(5, 60 * kSecond));
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 7);
}

TEST_F(CompletedLapTest, RepeatedMessageGapsInRaceAndPractice) {
  SetDecimalSeparator('.');
  LiveSessionInfo.RunType = "R";
  Process(CLapN(1, 60 * kSecond, {{14, Hex(20000)}, {20, "Running"}}));
  Car().Status = "Active";
  Process(CLapN(1, 60 * kSecond, {{14, Hex(30000)}}));
  EXPECT_EQ(Car().TimeBLeader, "2.000");
  LiveSessionInfo.RunType = "P";
  Process(CLapN(1, 60 * kSecond, {{14, Hex(30000)}, {16, Hex(4000)}, {17, "2"}}));
  EXPECT_EQ(Car().TimeBLeader, "3.000");
  EXPECT_EQ(Car().LapsBPrec, 2);
  EXPECT_EQ(Car().TimeBPrecValue, 4000);
  EXPECT_EQ(Car().TimeBPrec, "2 L");
  ResetDecimalSeparator();
}

TEST_F(CompletedLapTest, OrdersPlaceTheCarAndNewPlacesAreEmpty) {
  struct Case {
    QByteArray position;
    qsizetype size;
  } cases[] = {{"FFFF", 0}, {"0", 1}, {"3", 4}};
  for (const Case& c : cases) {
    ResetModelGlobals();
    Process(CLap({{5, c.position}}));
    EXPECT_EQ(LiveRunningOrder.size(), c.size) << c.position.toStdString();
  }
  EXPECT_EQ(LiveRunningOrder[3].Slot, 0);
  EXPECT_EQ(LiveRunningOrder[3].Value, 1);
  EXPECT_EQ(LiveRunningOrder[1].Slot, -1);
  EXPECT_EQ(LiveRunningOrder[2].Slot, -1);
  decoder_.SetSwitch(TKastrow::swOverall, false);
  decoder_.SetSwitch(TKastrow::swQualifying, false);
  decoder_.SetSwitch(TKastrow::swSeriesHeartbeat, false);
  Process(CLapN(2, 60 * kSecond, {{18, "2"}}));
  ASSERT_EQ(FastLapOrder.size(), 3);
  EXPECT_EQ(FastLapOrder[2].Slot, 0);
  EXPECT_EQ(FastLapOrder[1].Slot, -1);
}

// A lap the user struck from the analyses while the feed goes on naming it the car's best: later and
// repeated messages leave the car the best of its other laps, a faster new lap becomes its best, the
// rows carry that best and the mark, and the fast-lap order follows the times, not the feed's ranks.
TEST_F(CompletedLapTest, AStruckBestLapStaysOutWhileTheFeedNamesIt) {
  decoder_.SetSwitch(TKastrow::swOverall, false);
  decoder_.SetSwitch(TKastrow::swQualifying, false);
  decoder_.SetSwitch(TKastrow::swSeriesHeartbeat, false);
  // Car 7's laps while the feed's best is lap 2 at 60 s, first of the fast-lap ranks.
  const auto car7 = [](int lap, int32_t time) {
    return CLapN(lap, time, {{12, Hex(60 * kSecond)}, {13, "2"}, {18, "1"}, {19, Hex(60 * kSecond)}});
  };
  Process(CLapN(1, 62 * kSecond, {{12, Hex(62 * kSecond)}, {13, "1"}}));
  Car().Class = "Pro";
  Process(car7(2, 60 * kSecond));
  Process(car7(3, 61 * kSecond));
  Process(
      CLapN(1, 608000, {{6, "8"}, {7, "3E9"}, {5, "2"}, {12, Hex(608000)}, {18, "2"}, {19, Hex(608000)}}));
  Competitors[1].Class = "Pro";
  ASSERT_EQ(FastLapOrder.value(1).Slot, 0);

  // What "Invalidate Fast Lap" does to the car.
  Car().LapTimes[2].LapStatus = kStruckLapStatus;
  StoreLapStatus(Car(), 2);
  RecomputeFastLap(Car(), true);
  ASSERT_EQ(Car().FastLap, 3);

  for (int sent = 0; sent < 2; ++sent) {  // a new lap, then the same message again
    Process(car7(4, 63 * kSecond));
    EXPECT_EQ(Car().FastLap, 3) << sent;
    EXPECT_EQ(Car().FastTime, 61 * kSecond);
    EXPECT_EQ(Car().FastLapData.Lap, 3);
    EXPECT_EQ(Car().OverallBestTime, 61 * kSecond);
    EXPECT_EQ(FastLapOrder.value(1).Slot, 1) << "car 8's 60.8 s leads car 7's 61 s";
    EXPECT_EQ(Car().OverallRank, 2);
  }
  NewBestLap = false;
  Process(car7(5, 605000));
  EXPECT_EQ(Car().FastLap, 5);
  EXPECT_EQ(Car().FastTime, 605000);
  EXPECT_TRUE(NewBestLap);
  EXPECT_EQ(FastLapOrder.value(1).Slot, 0);
  EXPECT_EQ(Value("SELECT FastLap FROM Session WHERE Number='7'").toInt(), 5);
  EXPECT_EQ(Value("SELECT FastTime FROM SessionLog WHERE Number='7' AND Laps=4").toInt(), 61 * kSecond);
  EXPECT_EQ(Value("SELECT LapStatus FROM SessionLog WHERE Number='7' AND Laps=2").toString(), "INVALIDATED");
}

TEST_F(CompletedLapTest, DisabledDatabaseWritesNoRowsAndCallsNoEvent) {
  int events = 0;
  decoder_.OnLapCompleted = [&](TCompetitorInfo&, int32_t) { ++events; };
  Process(CLap());
  Car().Class = "Pro";
  UpdateDatabase = false;
  Process(CLapN(2, 60 * kSecond));
  EXPECT_EQ(Rows("Session"), 0);
  EXPECT_EQ(events, 0);
  UpdateDatabase = true;
  Process(CLapN(3, 60 * kSecond));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Rows("SessionLog", "Laps=3"), 1);
}

TEST_F(CompletedLapTest, OverdueCarBecomesInactive) {
  HideInactive = true;
  Process(CLap());
  Car().Class = "Pro";
  Car().Status = "Active";
  LiveSessionInfo.ElapsedTime = 260;  // 200 s past the car's last crossing at 60 s
  Process(CLap());
  EXPECT_EQ(Car().Status, "(Active)");
  // A car without a class is not marked (its handling ends at the rows).
  Car().Status = "Active";
  Car().Class.clear();
  Process(CLap());
  EXPECT_EQ(Car().Status, "Active");
}

TEST_F(CompletedLapTest, TeamCarWithBlankBeforeTheNumber) {
  TeamCars = " 7,12";
  Process(CLap());
  EXPECT_EQ(TeamCar.Number, "7");
  EXPECT_EQ(TeamCar.Laps, 1);
}

TEST_F(CompletedLapTest, FeedFragment) {
  const QList<int32_t> results = ProcessFile("completed_laps.feed");
  EXPECT_EQ(results,
            (QList<int32_t>{pmCarChanged, pmCarChanged + 1, pmNoMessage, pmCarChanged, pmStandings}));
  EXPECT_EQ(Competitors[0].Laps, 2);
  EXPECT_EQ(Competitors[1].Number, "21");
}

}  // namespace
}  // namespace tarvik
