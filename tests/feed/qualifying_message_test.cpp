/*
 * Feeds hand-built "$Q" lines to the series decoder and checks what each leaves in the car
 * records, the position orders, the session-wide values and the Session table. Each test takes the
 * line from Standard(), overrides the fields it is about and sends it with FeedOne; Car() and
 * Column() then read back the model and the stored row of one car. The model lives in globals, so
 * tests that run several cases reset what an earlier case could have left. Tests that look at rows
 * call OpenDatabase first, and the run type has to be "Q" or the message is ignored.
 */
#include "feed_test_fixture.h"
#include "model/deleted_pit_stops.h"
#include "platform/number_conversion.h"
#include "series_feed_lines.h"

namespace tarvik {
namespace {

// A standard-layout qualifying message (53 fields) for car 12.
SeriesLine Standard() {
  // Times, ranks and points are hexadecimal: "9C40" is 40000, "1D4C0" is 120000 and "14" is 20
  // points. Field 21, "13881" or 80001, is the sum of the first two timed laps, 40000 and 40001 in
  // fields 17 and 18. The line is made for 55 fields so that the long layout can fill 54 and 55.
  SeriesLine q("$Q", 55);
  q.Set(2, "N").Set(3, "1").Set(4, "Q1").Set(5, "1F");
  q.Set(8, "3").Set(9, "2").Set(10, "5").Set(11, "9C40").Set(12, "2").Set(13, "9D08").Set(14, "2");
  q.Set(15, "1D4C0").Set(16, "A000").Set(17, "9C40").Set(18, "9C41").Set(19, "9C42").Set(20, "9C43");
  q.Set(21, "13881").Set(22, "C9").Set(23, "1.234").Set(24, "0.500").Set(26, "1").Set(27, "4");
  q.Set(30, "12").Set(31, "Ann").Set(32, "Lee").Set(33, "GTP").Set(34, "D-D-C-B").Set(35, "Rookie");
  q.Set(36, "Team Blue").Set(37, "5").Set(38, "14").Set(40, "3").Set(41, "4").Set(42, "0").Set(46, "x");
  q.Set(47, "7").Set(50, "2").Set(51, "1").Set(52, "9").Set(53, "1");
  return q;
}

class QualifyingMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // Under run type "R" the decoder answers pmHandled and changes nothing, so without this the
    // tests would see no car.
    LiveSessionInfo.RunType = QStringLiteral("Q");
    LiveSessionInfo.SessionCode = QStringLiteral("Q1");
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);  // 3 time digits, as the results grid
  }
  void TearDown() override {
    // The separator set by the gap test outlives it; this also runs when an assertion has ended
    // the test body early.
    ResetDecimalSeparator();
    FeedTest::TearDown();
  }
  // A missing car is reported by EXPECT, because ASSERT cannot be used in a function that returns
  // a value; slot 0 is then returned so that the index is never negative. At least one car must
  // exist. The reference points into Competitors, so take a copy to compare across messages.
  const TCompetitorInfo& Car(const char* number = "12") {
    const int32_t slot = FindCompetitor(QString::fromLatin1(number));
    EXPECT_GE(slot, 0) << number;
    return Competitors.at(std::max(slot, 0));
  }
  QVariant Column(const char* column, const char* number = "12") {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT %1 FROM Session WHERE Number='%2'")
                                          .arg(QLatin1String(column), QLatin1String(number)));
  }
  int Rows() { return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Session")).toInt(); }
};

TEST_F(QualifyingMessage, AStandardMessageCreatesTheCarAndItsSessionRow) {
  OpenDatabase();
  AddCar("7");
  // The result carries the car's slot on top of pmCarChanged. Car 7 already has slot 0, so car 12
  // gets slot 1, and a decoder that always reported the first car would fail here.
  EXPECT_EQ(FeedOne(Standard().Line()), pmCarChanged + 1);
  const TCompetitorInfo& car = Car();
  EXPECT_EQ(car.QualID, 9);
  EXPECT_EQ(car.TransponderID, 0x1F);
  EXPECT_EQ(car.Rank, 3);
  EXPECT_EQ(car.QRank, 2);
  EXPECT_EQ(car.StartPosition, 5);
  EXPECT_EQ(car.BestPosition, 5);
  EXPECT_EQ(car.WorstPosition, 5);
  EXPECT_EQ(car.FastTime, 40000);
  EXPECT_EQ(car.FastLap, 2);
  EXPECT_EQ(car.LapTime, 40200);
  EXPECT_EQ(car.ElapsedTime, 120000);
  EXPECT_EQ(car.QLaps, 2);
  // Index 0 is the warm-up lap from field 16 and 1 to 4 are the timed laps from fields 17 to 20,
  // matching the columns WUTime and L4Time below.
  ASSERT_EQ(car.QLapTimes.size(), 5);
  EXPECT_EQ(car.QLapTimes[0].LapTime, 0xA000);
  EXPECT_EQ(car.QLapTimes[4].LapTime, 0x9C43);
  EXPECT_EQ(car.QTime, 80001);
  EXPECT_EQ(car.QStatus, QStringLiteral("Single Lap")) << "C9 is code 201 below series version 1.5.3";
  EXPECT_EQ(car.TimeBLeader, QStringLiteral("1.234"));
  EXPECT_EQ(car.PitStops, 1);
  EXPECT_EQ(car.LastPitLap, 4);
  EXPECT_EQ(car.Driver, QStringLiteral("Ann Lee"));
  EXPECT_EQ(car.Class, QStringLiteral("GTP"));
  EXPECT_EQ(car.Make, QStringLiteral("D-D-C-B"));
  EXPECT_EQ(car.Engine, QStringLiteral("Corvane"));
  EXPECT_TRUE(car.Rookie);
  EXPECT_EQ(car.TeamName, QStringLiteral("Team Blue"));
  EXPECT_EQ(car.Points, 20);
  EXPECT_EQ(car.UnshownPTS, 20);
  EXPECT_EQ(car.EntrantPTS, 5);
  EXPECT_EQ(car.ChassisPTS, 3);
  EXPECT_EQ(car.EnginePTS, 4);
  EXPECT_EQ(car.QExtra, 7);
  EXPECT_EQ(car.QAttempt, 2);
  EXPECT_TRUE(car.QFlag);
  EXPECT_EQ(car.QDay, 1);
  EXPECT_FALSE(car.OnTrack);
  // The orders are indexed by position itself: rank 3 is entry 3, with no shift by one.
  EXPECT_EQ(LiveRunningOrder.at(3).Slot, 1);
  EXPECT_EQ(FastLapOrder.at(2).Slot, 1);
  EXPECT_EQ(RollingLapAverageOrder.at(2).Value, 2);

  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Column("SessionCode").toString(), QStringLiteral("Q1"));
  EXPECT_EQ(Column("TransponderID").toInt(), 0x1F);
  EXPECT_EQ(Column("QRank").toInt(), 2);
  EXPECT_EQ(Column("WUTime").toInt(), 0xA000);
  EXPECT_EQ(Column("L4Time").toInt(), 0x9C43);
  EXPECT_EQ(Column("QTime").toInt(), 80001);
  EXPECT_EQ(Column("QLaps").toInt(), 2);
  // The row keeps the numeric code, while the car keeps its text.
  EXPECT_EQ(Column("QStatus").toInt(), 201);
  EXPECT_GT(Column("TimeStamp").toDouble(), 0);

  // The same car again edits its row; with "Disable DB" no row is written at all.
  FeedOne(Standard().Set(9, "1").Line());
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Column("QRank").toInt(), 1);
  UpdateDatabase = false;
  FeedOne(Standard().Set(30, "14").Line());
  EXPECT_EQ(Rows(), 1);
  EXPECT_GE(FindCompetitor(QStringLiteral("14")), 0);
}

// One row for each layout. Attempt, flag, id and day come from fields 50 to 53 in the standard
// form, 42 to 45 in the short one and 52 to 55 in the long one. The driver index is decimal: "17"
// gives 17, not 0x17.
TEST_F(QualifyingMessage, TheLayoutPlacesAttemptFlagIdDayAndDriverIndex) {
  OpenDatabase();
  struct Case {
    const char* name;
    SeriesLine line;
    int32_t attempt, id, day, driverIndex;
    bool flag;
    const char* status;
    int32_t statusColumn;
  };
  SeriesLine shortForm = Standard();
  // Field 46 is emptied and 42 to 45 carry the four values, so attempt 3, flag 1, id 6 and day 2
  // must win over the 2, 1, 9 and 1 still standing in 50 to 53.
  shortForm.Set(46, "").Set(42, "3").Set(43, "1").Set(44, "6").Set(45, "2");
  SeriesLine longForm = Standard();
  longForm.Set(50, "17").Set(51, "1.2").Set(52, "4").Set(53, "1").Set(54, "8").Set(55, "3");
  SeriesLine textStatus = Standard();
  textStatus.Set(22, "On Track").Set(51, "21").Set(52, "");
  SeriesLine longText = longForm;
  // With a driver index in field 51 the status is taken as plain text, so "65" stays "65" instead
  // of being looked up as a code, and the row stores -1.
  longText.Set(51, "21").Set(22, "65");
  const Case cases[] = {
      {"standard", Standard(), 2, 9, 1, -5, true, "Single Lap", 201},
      {"short", shortForm, 3, 6, 2, -5, true, "Single Lap", 201},
      {"long", longForm, 4, 8, 3, 17, true, "Single Lap", 201},
      {"text status", textStatus, -4, -1, 1, 21, false, "On Track", -1},
      {"long with a text status", longText, -4, -1, 1, 21, false, "65", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCompetitors();
    const int32_t slot = FindOrAddCompetitor(QStringLiteral("12"), -1, true);
    // No line sends -4 or -5, so finding them afterwards shows that the decoder left the field
    // alone.
    Competitors[slot].QAttempt = -4;
    Competitors[slot].DriverIndex = -5;
    EXPECT_EQ(FeedOne(c.line.Line()), pmCarChanged + slot);
    const TCompetitorInfo& car = Car();
    EXPECT_EQ(car.QAttempt, c.attempt);
    EXPECT_EQ(car.QualID, c.id);
    EXPECT_EQ(car.QDay, c.day);
    EXPECT_EQ(car.DriverIndex, c.driverIndex);
    EXPECT_EQ(car.QFlag, c.flag);
    EXPECT_EQ(car.QStatus, QLatin1String(c.status));
    EXPECT_EQ(Column("QStatus").toInt(), c.statusColumn);
  }
}

// Codes are hexadecimal below series version 1.5.3 and decimal from it on: "65" is 101 for 1.4 but
// 65, an unknown code, for 1.5.3. Likewise "73" under 1.4 and "115" under 1.6 are both code 115.
TEST_F(QualifyingMessage, StatusCodesFollowTheSeriesVersion) {
  struct Case {
    QByteArray version;
    QByteArray text;
    const char* status;
    // In these cases codes 100, 101, 115 and 202 give 2, while 200, 303 and the unknown ones give
    // 1. A text that is no code leaves the value alone.
    int32_t sessionQLaps;  // 0: left as it was
    bool qualifyingCar;
    const char* carStatus;
  } cases[] = {
      {"1.4", "65", "Qualified - Fast 6", 2, false, "Active"},
      {"1.5.3", "65", "UNKNOWN (65)", 1, false, "Active"},
      {"", "64", "Qualifying", 2, true, "Active"},  // an unknown version reads hexadecimal
      {"1.5.3", "200", "Qualifying", 1, true, "Active"},
      {"1.5.3", "202", "Two Lap", 2, false, "Active"},
      {"1.5.3", "303", "Round 3", 1, false, "Active"},
      {"1.4", "73", "Retired Attempt", 2, false, "DQ"},
      {"1.6", "115", "Retired Attempt", 2, false, "DQ"},
      {"1.5.3", "ABCD", "ABCD", 0, false, "Active"},  // four letters that are no number
      {"1.4", "10000", "10000", 0, false, "Active"},  // five characters are never a code
      {"1.5.3", "-1", "UNKNOWN (-1)", 1, false, "Active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.version + "/" + c.text).toStdString());
    decoder_.SeriesVersion = c.version;
    LiveSessionInfo.QLaps = 0;
    // Only a "Qualifying" status sets the slot here, so one left by an earlier case would make the
    // next fail.
    QualifyingCarSlot = -1;
    AddCar("12");
    FeedOne(Standard().Set(22, c.text).Line());
    EXPECT_EQ(Car().QStatus, QLatin1String(c.status));
    EXPECT_EQ(LiveSessionInfo.QLaps, c.sessionQLaps);
    EXPECT_EQ(QualifyingCarSlot, c.qualifyingCar ? 0 : -1);
    EXPECT_EQ(Car().Status, QLatin1String(c.carStatus));
  }
}

TEST_F(QualifyingMessage, GapTextsTakeTheResultsDecimals) {
  struct Case {
    int32_t resultsDigits;
    QChar separator;
    QByteArray leader, ahead;
    // Dashes for the leader leave both texts as received: "0.5" is not padded to "0.50". Otherwise
    // minutes are turned into seconds, "1:02.347" becoming "62.35", and a text that is no number
    // becomes "0.00".
    const char *storedLeader, *storedAhead;
  } cases[] = {
      {4, u'.', "1.2346", "0.5", "1.2346", "0.5"},  // the same decimals: as received
      {2, u'.', "1.2346", "0.5", "1.23", "0.50"},
      {2, u',', "1.2346", "61.5", "1,23", "61,50"},  // written for the user, read as the feed writes
      {2, u'.', "--.---", "0.5", "--.---", "0.5"},
      {2, u'.', "1:02.347", "x", "62.35", "0.00"},
  };
  // The conversion depends on the feed's decimals differing from ResultsDigits, so the four digits
  // here make the first case the one without a change.
  decoder_.SetSwitch(TKastrow::swTenthMillisecond, true);  // 4 time digits
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leader.toStdString());
    ResultsDigits = c.resultsDigits;
    SetDecimalSeparator(c.separator);
    FeedOne(Standard().Set(23, c.leader).Set(24, c.ahead).Line());
    EXPECT_EQ(Car().TimeBLeader, QLatin1String(c.storedLeader));
    EXPECT_EQ(Car().TimeBPrec, QLatin1String(c.storedAhead));
  }
}

TEST_F(QualifyingMessage, OrdersGrowToThePositionsWithEmptyPlaces) {
  FeedOne(Standard().Set(8, "C").Set(9, "4").Line());
  // Rank "C" is 12 and entry 0 is no position, so the list needs 13 entries.
  ASSERT_EQ(LiveRunningOrder.size(), 13);
  EXPECT_EQ(LiveRunningOrder[12].Slot, 0);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(LiveRunningOrder[i].Slot, -1) << i;
  ASSERT_EQ(FastLapOrder.size(), 5);
  EXPECT_EQ(FastLapOrder[4].Slot, 0);
  EXPECT_EQ(FastLapOrder[3].Slot, -1);

  // Positions no field has are kept on the car but file it nowhere.
  for (const QByteArray rank : {"FFFFFFFF", "7FFFFFFF", "385"}) {
    // "385" is 901. Without an upper bound "7FFFFFFF" would ask the lists to grow to over two
    // billion entries.
    SCOPED_TRACE(rank.toStdString());
    EXPECT_EQ(FeedOne(Standard().Set(8, rank).Set(9, rank).Line()), pmCarChanged);
    EXPECT_EQ(LiveRunningOrder.size(), 13);
    EXPECT_EQ(FastLapOrder.size(), 5);
  }
}

TEST_F(QualifyingMessage, AStopTheEngineerDeletedStaysDeleted) {
  TCompetitorInfo& car = AddCar("12");
  TSectionTimes stop;
  stop.SectionIndex = 2;
  car.PitStopTimes.append(stop);
  NoteDeletedPitStop(car, 4);  // the series still counts it and names its lap
  FeedOne(Standard().Set(26, "2").Set(27, "4").Line());
  // The series counts 2 and one is deleted, leaving 1. Its last lap, 4, is the deleted stop's, so
  // no last pit lap remains. Below, 3 less 1 gives 2, and lap 6 is taken as sent.
  EXPECT_EQ(Car().PitStops, 1);
  EXPECT_EQ(Car().LastPitLap, 0);
  FeedOne(Standard().Set(26, "3").Set(27, "6").Line());
  EXPECT_EQ(Car().PitStops, 2) << "a later stop counts";
  EXPECT_EQ(Car().LastPitLap, 6);
}

TEST_F(QualifyingMessage, ABadNumberEndsTheMessageWhereItStands) {
  OpenDatabase();
  TCompetitorInfo& car = AddCar("12");
  car.PitStops = 2;
  car.ElapsedTime = 500000;
  EXPECT_EQ(FeedOne(Standard().Set(26, "0").Line()), pmCarChanged);
  EXPECT_EQ(Car().PitStops, 2) << "exactly \"0\" keeps the pit stops";
  EXPECT_EQ(Car().ElapsedTime, 500000) << "the elapsed time never goes down";

  // Car, order and rows are emptied so that whatever is found next can only come from the message
  // that breaks off.
  ClearCompetitors();
  LiveRunningOrder.clear();
  SessionDatabase.Execute(QStringLiteral("DELETE FROM Session"));
  EXPECT_EQ(FeedOne(Standard().Set(26, "").Line()), pmNoMessage);
  EXPECT_EQ(Car().Rank, 3);
  EXPECT_EQ(Car().LapTime, 40200);
  EXPECT_EQ(Car().ElapsedTime, 120000);
  EXPECT_TRUE(Car().Class.isEmpty()) << "nothing after the bad field";
  // Filing into the orders and writing the row come after the fields are read, so a message that
  // stops at field 26 reaches neither, though the car and its earlier fields stay.
  EXPECT_TRUE(LiveRunningOrder.isEmpty());
  EXPECT_EQ(Rows(), 0);

  // Guarded fields: a bad text is ignored.
  FeedOne(Standard().Set(9, "zz").Set(37, "zz").Set(47, "zz").Set(51, "1").Line());
  EXPECT_EQ(Car().QRank, 2);
  // The broken message never reached the points, so this 20 comes from the last line and shows
  // that decoding went on past the bad field 37.
  EXPECT_EQ(Car().Points, 20);
}

TEST_F(QualifyingMessage, SessionRulesKeysAndNames) {
  // Day 7 with id 2 are the two exchanged.
  FeedOne(Standard().Set(30, "14").Set(52, "2").Set(53, "7").Line());
  EXPECT_EQ(Car("14").QDay, 2);
  EXPECT_EQ(Car("14").QualID, 7);

  // A car with a name keeps it.
  FeedOne(Standard().Line());
  FeedOne(Standard().Set(31, "Bob").Set(32, "Other").Line());
  EXPECT_EQ(Car().Driver, QStringLiteral("Ann Lee"));

  // An off-track car that was "Active".
  Competitors[FindCompetitor(QStringLiteral("12"))].Status = QStringLiteral("Active");
  FeedOne(Standard().Set(42, "1").Line());
  EXPECT_TRUE(Car().OnTrack);
  EXPECT_EQ(Car().Status, QStringLiteral("Off-Track"));

  // In oval qualifying a car without a qualifying position keeps its race position as one.
  TrackData.Oval = true;
  FeedOne(Standard().Set(8, "6").Set(9, "0").Line());
  // The 3 is the rank the car had before this message, not the 6 it brings, nor the 2 that was its
  // qualifying position.
  EXPECT_EQ(Car().QRank, 3);

  // Other sessions ignore the message; so does a line without field 42 or a car number.
  const TCompetitorInfo before = Car();
  LiveSessionInfo.RunType = QStringLiteral("R");
  EXPECT_EQ(FeedOne(Standard().Set(8, "1").Line()), pmHandled);
  LiveSessionInfo.RunType = QStringLiteral("Q");
  EXPECT_EQ(FeedOne(Standard().Set(8, "1").Set(42, "").FullLine()), pmNoMessage);
  EXPECT_EQ(FeedOne(Standard().Set(30, "  ").Line()), pmHandled);
  // The ignored lines all carry or default to another rank than the stored one, and `before` is a
  // copy, so a change to the car would show.
  EXPECT_EQ(Car().Rank, before.Rank);
  // Cars 14 and 12; the blank number added none.
  EXPECT_EQ(Competitors.size(), 2);
}

}  // namespace
}  // namespace tarvik
