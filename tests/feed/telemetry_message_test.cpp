/*
 * Feeds telemetry lines to the decoder and checks what reaches the car's record: tyre compound and
 * lap, push-to-pass event, remainder and status, and the mark on the section the car is driving.
 * Two helpers build the lines, and the fixture prepares car 12 in lap 2, section 1. Values pass
 * through the car's Telemetry part into the car's own fields, which is why a stored value can
 * apply again later. The last test works on the raw buffer instead, where a long backlog makes the
 * decoder drop telemetry undecoded.
 */
#include "feed_test_fixture.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// A telemetry line of `count` fields for car 12 whose four values stand at `first`.
QByteArray Telemetry(int count, int first, const QByteArray& tyre, const QByteArray& event,
                     const QByteArray& remaining, const QByteArray& active) {
  QList<QByteArray> fields(count, "0");
  fields[0] = "$P";
  fields[1] = "12";
  // `first` counts from one: 3 fills indexes 2 to 5, so `count` must be at least first + 3. With 0
  // the values stay "0".
  if (first > 0) {
    fields[first - 1] = tyre;
    fields[first] = event;
    fields[first + 1] = remaining;
    fields[first + 2] = active;
  }
  return fields.join('\xA6') + "\r\n";
}

// The four values take the last four of six fields. The defaults describe a car using push-to-pass
// with 150 left, so a test names just the values it varies.
QByteArray Six(const QByteArray& tyre, const QByteArray& event = "3", const QByteArray& remaining = "150",
               const QByteArray& active = "1") {
  return Telemetry(6, 3, tyre, event, remaining, active);
}

class TelemetryMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    LiveSessionInfo.Series = QStringLiteral("VANTOR");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    TCompetitorInfo& car = AddCar("12");
    // LapTimes is indexed by lap number, so being in lap 2 takes three records. Section index 1
    // lies inside that lap's range of 0 to 3; later tests push the lap or the section past its
    // end.
    car.CurrentLap = 2;
    car.LapTimes.resize(3);
    car.LapTimes[2].Sections.resize(4);
    car.Telemetry.SectionIndex = 1;
  }
  void TearDown() override {
    // The separator outlives a test: a comma left behind would change how later tests write and
    // read decimal numbers.
    ResetDecimalSeparator();
    FeedTest::TearDown();
  }
  TCompetitorInfo& Car() { return Competitors[0]; }
  bool SectionMarked() const { return Competitors.at(0).LapTimes.at(2).Sections.at(1).P2PActive; }
};

TEST_F(TelemetryMessage, TheWorkedExampleSetsTyrePushToPassAndTheSectionMark) {
  SetDecimalSeparator(u',');  // the feed's numbers do not follow the user's locale
  const TDateTime before = Now();
  EXPECT_EQ(FeedOne(Six("PX12")), pmTelemetry);
  const TCompetitorInfo& car = Car();
  EXPECT_EQ(car.Telemetry.TireText, QStringLiteral("PX12"));
  EXPECT_GE(car.Telemetry.TelemetryTime, before);
  EXPECT_EQ(car.TireType, QStringLiteral("P"));
  EXPECT_EQ(car.TireChangeLap, 12);
  EXPECT_EQ(car.OT_Event, 3);
  EXPECT_EQ(car.PushToPass, 150);
  EXPECT_TRUE(car.OT_Status);
  EXPECT_TRUE(SectionMarked());
  EXPECT_EQ(Competitors.size(), 1);
}

// An X splits the text into compound and lap, so "PRX12" gives "PR" and 12. Without an X the first
// character is the compound and the rest the lap. "S" has no lap part, so the old lap stays.
TEST_F(TelemetryMessage, TheTyreTextGivesCompoundAndLap) {
  struct Case {
    QByteArray text;
    const char* compound;
    int32_t lap;
    int32_t result;
  } cases[] = {
      {"PX12", "P", 12, pmTelemetry},  {"PRX12", "PR", 12, pmTelemetry}, {"P12", "P", 12, pmTelemetry},
      {"X5", "", 5, pmTelemetry},      {"PX 7 ", "P", 7, pmTelemetry},   {"S", "S", 40, pmTelemetry},
      {"PRIME", "P", 40, pmNoMessage},  // the lap "RIME" is no number; the rest still applies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The old lap 40 shows up again when the text gives none, and the zero proves that 150 came
    // from this message. TireType is not reset: "X5" must overwrite the "P" of the case before it
    // with an empty compound.
    Car().TireChangeLap = 40;
    Car().PushToPass = 0;
    EXPECT_EQ(FeedOne(Six(c.text)), c.result);
    EXPECT_EQ(Car().TireType, QLatin1String(c.compound));
    EXPECT_EQ(Car().TireChangeLap, c.lap);
    EXPECT_EQ(Car().PushToPass, 150);
  }
}

TEST_F(TelemetryMessage, TyreChangesCountOnlyForAnActiveCarOfTheSeriesUnderRunningFlags) {
  struct Case {
    const char* series;
    const char* trackStatus;
    const char* carStatus;
    bool counts;
  } cases[] = {
      {"VANTOR", "G", "Active", true},  {"VANTOR", "Y", "Active", true},  {"VANTOR", "R", "Active", true},
      {"VANTOR", "U", "Active", true},  {"OTHER", "G", "Active", false},  {"VANTOR", "K", "Active", false},
      {"VANTOR", "W", "Active", false}, {"VANTOR", "C", "Active", false}, {"VANTOR", "", "Active", false},
      {"VANTOR", "G", "In Pit", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.series) + "/" + c.trackStatus + "/" + c.carStatus);
    LiveSessionInfo.Series = QLatin1String(c.series);
    LiveSessionInfo.TrackStatus = QLatin1String(c.trackStatus);
    Car().Status = QLatin1String(c.carStatus);
    Car().TireType = QStringLiteral("W");
    // Push-to-pass starts from zero for each case, so the 150 below must come from this message
    // even where the tyre change is ignored.
    Car().PushToPass = 0;
    FeedOne(Six("PX12"));
    EXPECT_EQ(Car().TireType, c.counts ? QStringLiteral("P") : QStringLiteral("W"));
    EXPECT_EQ(Car().PushToPass, 150) << "push-to-pass applies whatever the session";
  }
}

// The pairs stand on both sides of each limit: up to 21 fields the values start at field 3, from
// 22 to 36 at field 15, and from 37 at field 30.
TEST_F(TelemetryMessage, TheFieldCountPlacesTheValues) {
  struct Case {
    int count;
    int first;  // where the message carries the values, 0 for none
  } cases[] = {{6, 3}, {21, 3}, {22, 15}, {36, 15}, {37, 30}, {40, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // A fresh record keeps values of the previous case from passing the checks. The number must be
    // put back for the message to find the car, and the status for the tyre change to count.
    Car() = TCompetitorInfo{};
    Car().Number = QStringLiteral("12");
    Car().Status = QStringLiteral("Active");
    FeedOne(Telemetry(c.count, c.first, "HX4", "2", "77", "1"));
    EXPECT_EQ(Car().Telemetry.TireText, QStringLiteral("HX4"));
    EXPECT_EQ(Car().TireChangeLap, 4);
    EXPECT_EQ(Car().OT_Event, 2);
    EXPECT_EQ(Car().PushToPass, 77);
    EXPECT_TRUE(Car().OT_Status);
  }
  // A trailing separator adds an empty field: five fields and the bar make six.
  Car().PushToPass = 0;
  // The literals are split because a hex escape swallows all hex digits after it: "\xA6" followed
  // directly by "12" would be read as one longer escape.
  FeedOne(
      "$P\xA6"
      "12\xA6PX3\xA6"
      "1\xA6"
      "55\xA6\r\n");
  EXPECT_EQ(Car().PushToPass, 55);
  EXPECT_FALSE(Car().OT_Status);
}

TEST_F(TelemetryMessage, AShortMessageStampsTheTimeAndReappliesStoredValues) {
  FeedOne(Six("PX12"));
  ASSERT_TRUE(Car().OT_Status);
  // Time and remainder are cleared on the car, while the 150 kept in its Telemetry part stays. The
  // four-field message carries no values of its own, so the 150 seen below can come from nowhere
  // else.
  Car().Telemetry.TelemetryTime = 0;
  Car().PushToPass = 0;
  FeedOne(
      "$P\xA6"
      "12\xA6"
      "a\xA6"
      "b\r\n");
  EXPECT_GT(Car().Telemetry.TelemetryTime, 0);
  EXPECT_FALSE(Car().Telemetry.P2PActive);
  EXPECT_FALSE(Car().OT_Status);
  EXPECT_EQ(Car().PushToPass, 150) << "the stored remainder applies again";

  // Three fields are no telemetry at all.
  Car().Telemetry.TelemetryTime = 0;
  EXPECT_EQ(FeedOne("$P\xA6"
                    "12\xA6PX3\r\n"),
            pmTelemetry);
  EXPECT_EQ(Car().Telemetry.TelemetryTime, 0);
}

TEST_F(TelemetryMessage, ValuesThatDoNotConvertKeepTheirOldOnes) {
  FeedOne(Six("PX12", "3", "150"));
  struct Case {
    QByteArray event;
    QByteArray remaining;
    int32_t otEvent;
    int32_t pushToPass;
  } cases[] = {
      {"12345", "150", 3, 150},  // five characters or more are ignored
      {"1.5", "2.5", 2, 2},      // halves go to the even neighbour
      {"x", "7", 2, 7},         {"", "", 2, 7},
      {"1x", "nan", 2, 7},      {"9", "-1", 2, 7},  // a negative remainder keeps the car's values
  };
  // The cases build on each other: the 2 and 7 expected in the later rows are what earlier rows
  // left in the car, so their order matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event.toStdString() + "/" + c.remaining.toStdString());
    FeedOne(Six("PX12", c.event, c.remaining));
    EXPECT_EQ(Car().OT_Event, c.otEvent);
    EXPECT_EQ(Car().PushToPass, c.pushToPass);
  }
  // The Telemetry part does take the last message's 9 and -1. The negative remainder stops both
  // from reaching the car, whose fields keep 2 and 7.
  EXPECT_DOUBLE_EQ(Car().Telemetry.P2PRemaining, -1);
  EXPECT_DOUBLE_EQ(Car().Telemetry.P2PEvent, 9);
}

TEST_F(TelemetryMessage, NoCarIsAddedAndNoSectionOutsideTheLapIsMarked) {
  EXPECT_EQ(FeedOne(FeedLine({"$P", "99", "PX1", "1", "5", "1"})), pmTelemetry);
  EXPECT_EQ(Competitors.size(), 1);

  // These are the nearest indexes outside the lap's four sections. The mark starts out false, and
  // no step of this test may set it, so each check also relies on the ones before.
  for (int32_t section : {-1, 4}) {
    Car().Telemetry.SectionIndex = section;
    FeedOne(Six("PX12"));
    EXPECT_FALSE(SectionMarked());
  }
  Car().Telemetry.SectionIndex = 1;
  Car().CurrentLap = 3;  // the lap in progress has no record yet
  FeedOne(Six("PX12"));
  EXPECT_FALSE(SectionMarked());
  Car().CurrentLap = 2;
  FeedOne(Six("PX12", "0", "150", "0"));
  EXPECT_FALSE(SectionMarked()) << "neither active nor used";
}

TEST_F(TelemetryMessage, ABackedUpBufferDropsTheTelemetryRunAndKeepsTheNextMessage) {
  LiveSessionInfo.TrackName = QStringLiteral("Eastvale");
  const QByteArray heartbeat = FeedLine({"$H", "N", "1", "R2", "G", "65000000", "3E8", "0"});
  // Whole messages are added until at least the backlog limit stands behind the run. The limit is
  // compared with what follows a message, not with the whole buffer, as the case one character
  // below it shows.
  QByteArray filler;
  while (filler.size() < TKastrow::kTelemetryBacklog)
    filler += FeedLine({"$V", "N", "1", "R2", "1", "2", "x", "1.4"});
  QByteArray run;
  for (int i = 0; i < 10; ++i) run += Six("PX12");

  buffer_ = run + heartbeat + filler;
  // One call removes all ten telemetry messages but stops at the heartbeat, which the next call
  // decodes as usual.
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmTelemetry);
  EXPECT_TRUE(buffer_.startsWith(heartbeat));
  EXPECT_EQ(buffer_.size(), heartbeat.size() + filler.size());
  EXPECT_EQ(Car().Telemetry.TelemetryTime, 0) << "no message of the run was decoded";
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmHandled);
  EXPECT_TRUE(decoder_.HeartbeatSeen);

  // One character below the backlog the message is decoded.
  buffer_ = Six("PX12") + QByteArray(TKastrow::kTelemetryBacklog - 1, ' ');
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmTelemetry);
  EXPECT_GT(Car().Telemetry.TelemetryTime, 0);

  // Before the track is known a backed-up telemetry message is dropped alone.
  LiveSessionInfo.TrackName.clear();
  buffer_ = run + heartbeat + filler;
  EXPECT_EQ(decoder_.ProcessMessage(buffer_), pmHandled);
  // The ten messages are equally long, so nine tenths of the run is what remains after one is
  // dropped.
  EXPECT_EQ(buffer_.size(), run.size() / 10 * 9 + heartbeat.size() + filler.size());
}

}  // namespace
}  // namespace tarvik
