/*
 * Feeds $O lines to the decoder and checks what they leave in the shared model: the car in
 * Competitors, FastLapOrder, the session totals and the decoder's ResultText. Tests start from one
 * complete message and override the fields they are about. What a field does also depends on
 * globals such as the run type, the time of day and the kind of track. The car's state carries
 * over between messages, so the order of steps matters.
 */
#include "feed_test_fixture.h"
#include "model/deleted_pit_stops.h"
#include "model/session_reset.h"
#include "series_feed_lines.h"

namespace tarvik {
namespace {

// A standard-layout overall message (51 fields) for car 12; numbers hexadecimal (no series version).
SeriesLine Standard() {
  // The decoder picks the layout from fields 49 to 51, so changing those defaults also changes
  // where other fields are read.
  SeriesLine o("$O", 51);
  o.Set(2, "N").Set(3, "1").Set(4, "P1").Set(5, "1F").Set(7, "3").Set(8, "4").Set(9, "2").Set(10, "5");
  o.Set(11, "9C40").Set(12, "2").Set(13, "9D08").Set(14, "3").Set(15, "1D4C0").Set(16, "A000");
  // Fields 16 to 20 are the five qualifying laps. Field 21, 0x13881, is 80001, the sum of fields
  // 17 and 18.
  o.Set(17, "9C40").Set(18, "9C41").Set(19, "9C42").Set(20, "9C43").Set(21, "13881").Set(22, "C9");
  o.Set(23, "1.234").Set(24, "0.500").Set(25, "1").Set(26, "1").Set(27, "4").Set(30, "12").Set(31, "Ann");
  o.Set(32, "Lee").Set(33, "GTP").Set(34, "D-H-B").Set(36, "Team Blue").Set(37, "5").Set(38, "14");
  o.Set(40, "3").Set(41, "4").Set(42, "0").Set(43, "20").Set(44, "1").Set(45, "2").Set(46, "180.5");
  o.Set(47, "175.25").Set(49, "M").Set(51, "4");
  return o;
}

constexpr double kMinute = 1.0 / 1440;

class OverallMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    ResetSessionInfo();  // no time of day yet
    LiveSessionInfo.RunType = QStringLiteral("P");
    // With the switch off, times are kept as sent: 0x13881 stays 80001.
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);
  }
  // ASSERT_GE cannot be used in a function that returns a value, so a missing car is recorded as a
  // failure and the slot is clamped to avoid a negative index.
  TCompetitorInfo& Car() {
    const int32_t slot = FindCompetitor(QStringLiteral("12"));
    EXPECT_GE(slot, 0);
    return Competitors[std::max(slot, 0)];
  }
};

TEST_F(OverallMessage, APracticeMessageSetsTheQualifyingResults) {
  EXPECT_EQ(FeedOne(Standard().Line()), pmCarChanged);
  TCompetitorInfo& car = Car();
  EXPECT_EQ(car.QRank, 2);
  EXPECT_EQ(car.StartPosition, 5);
  EXPECT_EQ(car.QLaps, 3);
  ASSERT_EQ(car.QLapTimes.size(), 5);
  EXPECT_EQ(car.QLapTimes[0].LapTime, 0xA000);
  EXPECT_EQ(car.QLapTimes[4].LapTime, 0x9C43);
  EXPECT_EQ(car.QTime, 80001);
  EXPECT_EQ(car.QStatus, QStringLiteral("Single Lap"));
  EXPECT_EQ(car.Rank, 4) << "no time of day yet";
  // Fields 13 and 14 carry a lap time and a lap count, but practice leaves both at 0; the elapsed
  // time is still taken.
  EXPECT_EQ(car.Laps, 0);
  EXPECT_EQ(car.LapTime, 0);
  EXPECT_EQ(car.ElapsedTime, 120000);
  EXPECT_EQ(car.PitStops, 1);
  EXPECT_EQ(car.TimeBLeader, QStringLiteral("1.234"));
  EXPECT_EQ(car.Marker, 3);
  EXPECT_EQ(car.Make, QStringLiteral("D-H-B"));
  EXPECT_EQ(car.Engine, QStringLiteral("Haruda")) << "the letter at position 3";
  EXPECT_EQ(car.Points, 20);
  EXPECT_EQ(car.Driver, QStringLiteral("Ann Lee"));
  EXPECT_EQ(car.DriverIndex, 4);
  EXPECT_EQ(car.PushToPass, 32);
  EXPECT_TRUE(car.OT_Status);
  EXPECT_EQ(car.TireType, QStringLiteral("Wo"));
  EXPECT_DOUBLE_EQ(car.BestSpeed, 180.5);
  EXPECT_DOUBLE_EQ(car.LastSpeed, 175.25);
  // The order is indexed by qualifying rank: rank 2 leads to slot 0, the car just added.
  EXPECT_EQ(FastLapOrder.at(2).Slot, 0);

  // Once the time of day is known the race position is no longer taken on a road course; a car with
  // an engine keeps it.
  LiveSessionInfo.TODText = QStringLiteral("10:00:00");
  // Position 1 and another engine letter are both offered and both refused.
  FeedOne(Standard().Set(8, "1").Set(34, "D-C-B").Line());
  EXPECT_EQ(car.Rank, 4);
  EXPECT_EQ(car.Engine, QStringLiteral("Haruda"));
  TrackData.Oval = true;
  FeedOne(Standard().Set(8, "1").Line());
  EXPECT_EQ(car.Rank, 1);
}

TEST_F(OverallMessage, OvalQualifyingCarriesLapsAndLapTimes) {
  LiveSessionInfo.RunType = QStringLiteral("Q");
  TrackData.Venue = QStringLiteral("I");
  TCompetitorInfo& car = AddCar("12");
  car.Laps = 2;
  const SeriesLine next = Standard().Set(14, "3").Set(22, "Running");
  EXPECT_EQ(FeedOne(next.Line()), pmCarChanged);
  EXPECT_EQ(car.Laps, 3);
  EXPECT_EQ(car.Status, QStringLiteral("Running"));
  // 0x9D08 from field 13, taken because the message's 3 laps exceed the car's 2.
  EXPECT_EQ(car.LapTime, 40200);
  EXPECT_EQ(car.FastTime, 40000);
  EXPECT_EQ(car.FastLap, 2);
  EXPECT_EQ(car.QRank, 0) << "no qualifying results in oval qualifying";

  car.LapTime = 1;
  FeedOne(Standard().Set(14, "3").Set(13, "1").Line());
  EXPECT_EQ(car.LapTime, 1) << "no new lap, nothing of it applies";

  // The top series' oval qualifying and its own qualifying run are not for this message.
  LiveSessionInfo.Series = QStringLiteral("VANTOR");
  // Nine laps would pass the stored 3, so the unchanged count at the end shows that both messages
  // were passed over.
  EXPECT_EQ(FeedOne(Standard().Set(14, "9").Line()), pmHandled);
  LiveSessionInfo.Series.clear();
  LiveSessionInfo.RunName = QStringLiteral("Vantor Qualifying");
  EXPECT_EQ(FeedOne(Standard().Set(14, "9").Line()), pmHandled);
  EXPECT_EQ(car.Laps, 3);
}

TEST_F(OverallMessage, GapTextsStayInRacesAndLapGapsAreKept) {
  // Two digits shorten 1.234 to 1.23, while a gap in laps is stored as sent.
  ResultsDigits = 2;
  FeedOne(Standard().Line());
  EXPECT_EQ(Car().TimeBLeader, QStringLiteral("1.23"));
  FeedOne(Standard().Set(23, "2 laps").Set(24, "1 Lap").Line());
  EXPECT_EQ(Car().TimeBLeader, QStringLiteral("2 laps"));
  EXPECT_EQ(Car().TimeBPrec, QStringLiteral("1 Lap"));
  LiveSessionInfo.RunType = QStringLiteral("R");
  FeedOne(Standard().Set(23, "9.999").Line());
  EXPECT_EQ(Car().TimeBLeader, QStringLiteral("2 laps"));
}

// The series goes on counting a stop that was deleted here, so the decoder subtracts it: 2
// reported less 1 deleted leaves 1, and 3 less 1 leaves 2. Otherwise the next message would bring
// the stop back.
TEST_F(OverallMessage, AStopTheEngineerDeletedStaysDeleted) {
  FeedOne(Standard().Set(26, "1").Set(27, "2").Line());
  TCompetitorInfo& car = Car();
  TSectionTimes stop;
  stop.SectionIndex = 2;
  car.PitStopTimes.append(stop);
  NoteDeletedPitStop(car, 4);  // the series still counts it and names its lap
  FeedOne(Standard().Set(26, "2").Set(27, "4").Line());
  EXPECT_EQ(car.PitStops, 1);
  EXPECT_EQ(car.LastPitLap, 2);
  FeedOne(Standard().Set(26, "3").Set(27, "6").Line());
  EXPECT_EQ(car.PitStops, 2) << "a later stop counts";
  EXPECT_EQ(car.LastPitLap, 6);
}

// The tyre is held back by the telemetry's age alone, push-to-pass only if the telemetry also has
// a value left, with -1 for none. The age limit lies between half a minute and 3 minutes; these
// cases do not pin it down.
TEST_F(OverallMessage, FreshTelemetryKeepsItsPushToPassAndTyre) {
  struct Case {
    const char* name;
    double age;  // days since the last telemetry message
    double remaining;
    bool pushToPassApplies, tyreApplies;
  } cases[] = {
      {"30 seconds, value left", 0.5 * kMinute, 5, false, false},
      {"30 seconds, no value", 0.5 * kMinute, -1, true, false},
      {"3 minutes", 3 * kMinute, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCompetitorInfo& car = AddCar("12");
    car.Telemetry.TelemetryTime = Now() - c.age;
    car.Telemetry.P2PRemaining = c.remaining;
    // Neither 99 nor P can come from this message, so finding them afterwards proves the fields
    // were left alone.
    car.PushToPass = 99;
    car.TireType = QStringLiteral("P");
    FeedOne(Standard().Line());
    EXPECT_EQ(car.PushToPass, c.pushToPassApplies ? 32 : 99);
    EXPECT_EQ(car.TireType, c.tyreApplies ? QStringLiteral("Wo") : QStringLiteral("P"));
  }
  // The last case left the telemetry 3 minutes old, so the message's tyre applies. A code without
  // a name, such as 9, is kept as its own text.
  for (const auto& [code, tyre] :
       {std::pair{"0", "Po"}, {"1", "Ao"}, {"2", "Wo"}, {"3", "Uo"}, {"9", "9"}, {"37", "Uo"}}) {
    FeedOne(Standard().Set(45, code).Line());
    EXPECT_EQ(Car().TireType, QLatin1String(tyre)) << code;
  }
}

TEST_F(OverallMessage, MissingSpeedsComeFromTheTrackLengthAndLapTimes) {
  LiveSessionInfo.TrackLength = 2.5;
  TCompetitorInfo& car = AddCar("12");
  car.LapTime = 40000;
  car.FastTime = 36000;
  // Speed is the length times 3,600,000 over the lap time: 9,000,000 / 40000 = 225 for the last
  // lap and 9,000,000 / 36000 = 250 for the best.
  FeedOne(Standard().Set(46, "").Set(47, "").Line());
  EXPECT_DOUBLE_EQ(car.LastSpeed, 225);
  EXPECT_DOUBLE_EQ(car.BestSpeed, 250);
  LiveSessionInfo.TrackLength = 0;
  FeedOne(Standard().Set(46, "").Set(47, "").Line());
  EXPECT_DOUBLE_EQ(car.LastSpeed, 225) << "no track length: the speeds stay";
  // An empty speed is allowed, but a filled one that is no number fails the message.
  EXPECT_EQ(FeedOne(Standard().Set(46, "fast").Line()), pmNoMessage);
}

TEST_F(OverallMessage, TheLayoutsMoveTheirFieldsIntoPlace) {
  LiveSessionInfo.TrackLength = 2.5;
  // Short: no field 49; push-to-pass in 47, tyre in 48, passes in 46, no speeds.
  TCompetitorInfo& car = AddCar("12");
  // With length 2.5 this gives a speed of 225, which the short layout must not compute and the
  // compact one must.
  car.LapTime = 40000;
  FeedOne(Standard().Set(46, "6").Set(47, "21").Set(48, "1").Set(49, "").Set(51, "").Line());
  EXPECT_EQ(car.Passes, 6);
  EXPECT_EQ(car.PushToPass, 0x21);
  EXPECT_EQ(car.TireType, QStringLiteral("Ao"));
  EXPECT_DOUBLE_EQ(car.LastSpeed, 0) << "step 13 needs a driver index";

  // Compact: a one-letter tyre in 49 and a "." in 51; push-to-pass in 48, driver index in 50.
  FeedOne(Standard().Set(46, "8").Set(47, "B").Set(48, "22").Set(49, "P").Set(50, "9").Set(51, "1.5").Line());
  EXPECT_EQ(car.Passes, 8);
  EXPECT_EQ(car.QExtra, 11);
  EXPECT_EQ(car.PushToPass, 0x22);
  EXPECT_EQ(car.TireType, QStringLiteral("P"));
  EXPECT_FALSE(car.OT_Status);
  EXPECT_EQ(car.DriverIndex, 9);
  EXPECT_DOUBLE_EQ(car.LastSpeed, 225) << "no speed fields: computed";

  // Text status: 50 set and 51 empty; fields 42 to 50 move up one place and the status is a text.
  car.Status = QStringLiteral("Active");
  // Field 50 arrives in 51 as driver index 7, and the 1 in field 42 no longer sits where the
  // on-track flag is read.
  FeedOne(Standard().Set(22, "65").Set(42, "1").Set(50, "7").Set(51, "").Line());
  EXPECT_EQ(car.QStatus, QStringLiteral("65"));
  EXPECT_FALSE(car.OnTrack) << "field 42 moved to 43";
  EXPECT_EQ(car.DriverIndex, 7);
}

TEST_F(OverallMessage, PassesAreTotalledAndTheOnTrackFieldIsChecked) {
  AddCar("7").Passes = 5;
  TCompetitorInfo& car = AddCar("12");
  car.Telemetry.LastLine = QStringLiteral("SF");
  // Field 46 counts passes only in a layout without speeds, hence the empty 49 and 51. Car 7's 5
  // passes and these 3 make 8.
  FeedOne(Standard().Set(46, "3").Set(47, "21").Set(49, "").Set(51, "").Set(25, "0").Line());
  EXPECT_EQ(LiveSessionInfo.TotalPasses, 8);
  EXPECT_EQ(decoder_.ResultText,
            QStringLiteral("$O On-Track Field does not match. 12 Status=Active On-Track=0 LastLine: SF"));
  FeedOne(Standard().Set(25, "1").Line());
  EXPECT_TRUE(decoder_.ResultText.isEmpty());

  // A bad number ends the car's update before its orders; the totals and the check still run.
  Competitors[0].Passes = 1;
  FastLapOrder.clear();
  // Car 12 still has its 3 passes, so a fresh sum gives 1 + 3 = 4 instead of the earlier 8.
  EXPECT_EQ(FeedOne(Standard().Set(21, "").Set(25, "0").Line()), pmNoMessage);
  EXPECT_EQ(LiveSessionInfo.TotalPasses, 4);
  EXPECT_FALSE(decoder_.ResultText.isEmpty());
  EXPECT_TRUE(FastLapOrder.isEmpty());
  // An empty car number is accepted without effect and must not add a third car.
  EXPECT_EQ(FeedOne(Standard().Set(30, "").Line()), pmHandled);
  EXPECT_EQ(Competitors.size(), 2);
}

}  // namespace
}  // namespace tarvik
