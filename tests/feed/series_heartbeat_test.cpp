/*
 * Feeds the series heartbeat "$X" to the decoder and checks how it shares the session with the
 * ordinary heartbeat "$H". Beside a fresh "$H" it fills in track details and flag times; without
 * one, or with swHeartbeat off, it also sets the track status and can start or move a flag period.
 * Beat gives a full message that the tests alter by field number, and FreshHeartbeat puts the
 * decoder in the shared state. What one message leaves behind affects the next in the same test,
 * so their order counts.
 */
#include "common/time_format.h"
#include "feed_test_fixture.h"
#include "model/class_registry.h"
#include "platform/number_conversion.h"
#include "series_feed_lines.h"

namespace tarvik {
namespace {

// 2023-09-12 06:06:56 UTC.
constexpr int64_t kTimeOfDay = 0x65000000;
// Date-times are counted in days here, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

QByteArray Hex(int64_t value) { return QByteArray::number(value, 16).toUpper(); }

// A series heartbeat under a green flag that began at 120 s; numbers hexadecimal, times in ms.
SeriesLine Beat() {
  // Fields 9, 10, 11, 14 and 17 are checked as seconds: 3C is 60 of green, 1E 30 of yellow, 5 of
  // red, 258 is 600 to go and B4 is 180 elapsed. Fields 13 and 18 are milliseconds, 120 s and
  // 10:00. C8 is 200 laps and 64 is 100. Fields 20, 21 and 24 stay empty.
  SeriesLine x("$X", 25);
  x.Set(2, "N").Set(3, "1").Set(4, "R2").Set(5, "Eastvale 300").Set(6, "Eastvale Speedway").Set(7, "1.5");
  x.Set(8, "Oval").Set(9, "3C").Set(10, "1E").Set(11, "5").Set(12, "G").Set(13, Hex(120000)).Set(14, "258");
  x.Set(15, "C8").Set(16, Hex(kTimeOfDay)).Set(17, "B4").Set(18, Hex(36000000)).Set(19, "64").Set(22, "R");
  x.Set(23, "Running").Set(25, "10:15:30.00");
  return x;
}

class SeriesHeartbeat : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // With this switch off, session times are in milliseconds, so a StartTime of 36000000 is
    // 10:00. With useSorvikXTimes on, the series clock would be used even beside a fresh
    // heartbeat, so it starts off here.
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);
    decoder_.useSorvikXTimes = false;
  }
  // The heartbeat "$H" is the clock: it came a moment ago with a time of day.
  void FreshHeartbeat() {
    // Both values are needed: a recent time with a TODText of "0:00:00" does not count as a fresh
    // heartbeat.
    decoder_.HeartbeatTime = Now();
    LiveSessionInfo.TODText = QStringLiteral("9:00:00");
  }
  int FlagRows() {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM FlagTimes")).toInt();
  }
  // The highest IDX belongs to the row added last. A period that moves keeps its row, so this also
  // reads the values after a move.
  QVariant LastFlagRow(const char* column) {
    return SessionDatabase.QueryValue(
        QStringLiteral("SELECT %1 FROM FlagTimes ORDER BY IDX DESC LIMIT 1").arg(QLatin1String(column)));
  }
};

TEST_F(SeriesHeartbeat, BesideAFreshHeartbeatOnlyTrackAndFlagTimesChange) {
  SetDecimalSeparator(u',');  // the track length is written with "." whatever the user's locale
  FreshHeartbeat();
  TSessionInfo& s = LiveSessionInfo;
  // These values differ from the G, 60 and 600 that Beat sends, so finding them afterwards shows
  // that they were left alone.
  s.TrackStatus = QStringLiteral("Y");
  s.GreenTime = 1;
  s.TimeToGo = 7;
  EXPECT_EQ(FeedOne(Beat().Line()), pmMessageText);
  EXPECT_TRUE(decoder_.SeriesHeartbeatSeen);
  EXPECT_GT(decoder_.SeriesHeartbeatTime, 0);
  EXPECT_EQ(s.EventName, QStringLiteral("Eastvale 300"));
  EXPECT_EQ(s.TrackName, QStringLiteral("Eastvale Speedway"));
  EXPECT_DOUBLE_EQ(s.TrackLength, 1.5);
  EXPECT_TRUE(TrackData.Oval);
  // The flag shown is the G of field 12, so its 60 seconds are not taken although the session is
  // still at Y; the yellow and red times are.
  EXPECT_DOUBLE_EQ(s.GreenTime, 1) << "the time of the flag shown stays";
  EXPECT_DOUBLE_EQ(s.YellowTime, 30);
  EXPECT_DOUBLE_EQ(s.RedTime, 5);
  EXPECT_DOUBLE_EQ(s.FlagStartTime, 120);
  EXPECT_EQ(s.SessionStatus, QStringLiteral("In Progress"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("Y"));
  EXPECT_DOUBLE_EQ(s.TimeToGo, 7);
  EXPECT_EQ(s.TODText, QStringLiteral("9:00:00"));
  EXPECT_EQ(s.TotalLaps, 0);
  EXPECT_EQ(s.RunType, QString());

  // Names reading UNKNOWN, a track length of "0" or no number, and another track type.
  FeedOne(Beat().Set(5, "unknown").Set(6, "UNKNOWN").Set(7, "abc").Set(8, "oval").Line());
  EXPECT_EQ(s.EventName, QStringLiteral("Eastvale 300"));
  EXPECT_EQ(s.TrackName, QStringLiteral("Eastvale Speedway"));
  EXPECT_DOUBLE_EQ(s.TrackLength, 1.5);
  EXPECT_FALSE(TrackData.Oval);
  FeedOne(Beat().Set(7, "0").Set(8, "I").Line());
  EXPECT_DOUBLE_EQ(s.TrackLength, 1.5);
  EXPECT_TRUE(TrackData.Oval);
}

TEST_F(SeriesHeartbeat, WithoutTheHeartbeatItTakesStatusClockAndLaps) {
  TSessionInfo& s = LiveSessionInfo;
  // The session clock equals the message's time of day, so the zone offset comes out as 0.
  s.TOD = UnixTimeToDateTime(kTimeOfDay);
  FeedOne(Beat().Line());
  EXPECT_EQ(s.TrackStatus, QStringLiteral("G"));
  EXPECT_DOUBLE_EQ(s.GreenTime, 60) << "a new flag period takes the time of the flag shown";
  EXPECT_DOUBLE_EQ(s.TimeToGo, 600);
  EXPECT_EQ(s.TimeToGoText, QStringLiteral("10:00"));
  EXPECT_EQ(s.StartTime, 36000000);
  EXPECT_DOUBLE_EQ(s.StartDateTime, 36000000 / kMillisecondsPerDay);
  // 22016 is 6:06:56 in seconds, the part of the time of day after midnight, kept in milliseconds.
  EXPECT_EQ(s.TODTime, int64_t{22016} * 1000);
  EXPECT_DOUBLE_EQ(s.ElapsedTime, 180);
  // Working this out after the 180 seconds of field 17 were stored would give 780 instead.
  EXPECT_DOUBLE_EQ(s.SessionLength, 0 + 600) << "from the elapsed time before this message";
  EXPECT_EQ(s.TotalLaps, 200) << "with a time of day the laps are in field 15";
  EXPECT_EQ(s.RunType, QStringLiteral("R"));
  EXPECT_EQ(s.SessionStatus, QStringLiteral("Running"));
  EXPECT_EQ(s.TODText, QStringLiteral("10:15:30")) << "field 25 without its \".00\"";
  EXPECT_EQ(s.SorvikTODOffset, 0);

  // The alternative form: laps led in 20, elapsed seconds in 18, the time of day in 17.
  FeedOne(Beat().Set(16, "").Set(17, Hex(kTimeOfDay + 60)).Set(18, "12C").Set(20, "9").Set(25, "").Line());
  EXPECT_DOUBLE_EQ(s.ElapsedTime, 300);
  EXPECT_EQ(s.TODText, QStringLiteral("6:07:56"));
  EXPECT_EQ(s.LeaderLap, 10);
  EXPECT_EQ(s.TotalLaps, 100);

  // The laps of field 15 when field 19 is empty.
  FeedOne(Beat().Set(16, "").Set(19, "").Set(15, "C").Line());
  EXPECT_EQ(s.TotalLaps, 12);
}

TEST_F(SeriesHeartbeat, AClockInAnotherZoneIsOffsetOnce) {
  TSessionInfo& s = LiveSessionInfo;
  decoder_.useSorvikXTimes = true;  // the series clock always
  FreshHeartbeat();
  // The clocks differ by 45 minutes, which counts as one whole hour and turns 6:06:56 into
  // 7:06:56.
  s.TOD = UnixTimeToDateTime(kTimeOfDay) + 45 * kMinute;
  FeedOne(Beat().Line());
  EXPECT_EQ(s.SorvikTODOffset, 1);
  EXPECT_EQ(s.TODText, QStringLiteral("7:06:56"));
  EXPECT_EQ(s.TrackStatus, QString()) << "the fresh heartbeat keeps the status";
  // The clocks are now 3 h 45 min apart, so an offset worked out again would no longer be 1.
  s.TOD += 3 * 60 * kMinute;
  FeedOne(Beat().Set(13, "1").Line());
  EXPECT_EQ(s.SorvikTODOffset, 1);
}

TEST_F(SeriesHeartbeat, SessionStatusAndSeriesName) {
  TSessionInfo& s = LiveSessionInfo;
  decoder_.SetSwitch(TKastrow::swHeartbeat, false);
  FreshHeartbeat();
  // FINISHED takes both a session that already shows Checkered and a C in field 12. This message
  // leaves the status at C, so the next C no longer qualifies.
  s.TrackStatus = QStringLiteral("Checkered");
  FeedOne(Beat().Set(12, "C").Line());
  EXPECT_EQ(s.SessionStatus, QStringLiteral("FINISHED"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("C")) << "the switch off: the series heartbeat sets the status";
  s.SessionStatus = QStringLiteral("Running");
  FeedOne(Beat().Set(12, "C").Set(13, "2").Line());
  EXPECT_EQ(s.SessionStatus, QStringLiteral("Running")) << "C without checkered leaves it";
  FeedOne(Beat().Set(12, "Y").Line());
  EXPECT_EQ(s.SessionStatus, QStringLiteral("In Progress"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("Y"));

  s.Series = QStringLiteral("Series");
  // The series name is put together from the class names, each followed by "_". The blank class
  // adds nothing and the space after GTLM is dropped.
  FindOrAddClass(QStringLiteral("DPi"), true);
  FindOrAddClass(QStringLiteral(" "), true);
  FindOrAddClass(QStringLiteral("GTLM "), true);
  FeedOne(Beat().Line());
  EXPECT_EQ(s.Series, QStringLiteral("Series")) << "the heartbeat is fresh";
  s.TODText = QStringLiteral("0:00:00");
  FeedOne(Beat().Line());
  EXPECT_EQ(s.Series, QStringLiteral("DPi_GTLM_"));
}

TEST_F(SeriesHeartbeat, ANewFlagPeriodIsListedWrittenAndAnnounced) {
  OpenDatabase();
  // With the switch off the series heartbeat may set the flag, and so open periods, although the
  // heartbeat is fresh.
  decoder_.SetSwitch(TKastrow::swHeartbeat, false);
  FreshHeartbeat();
  LiveSessionInfo.GreenLaps = 4;
  EXPECT_EQ(FeedOne(Beat().Line()), pmMessageText);
  EXPECT_EQ(DecoderResultText, QStringLiteral("FLAG -> G flag at ElapsedTime: 00:02:00.000"));
  ASSERT_EQ(FlagPeriods.size(), 1);
  EXPECT_EQ(FlagPeriods[0].TrackStatus, QStringLiteral("G"));
  // The period keeps milliseconds, so the 60 seconds of green become 60000. Its green laps come
  // from the session, not from the message.
  EXPECT_EQ(FlagPeriods[0].StartElapsed, 120000);
  EXPECT_EQ(FlagPeriods[0].GreenTime, 60000);
  EXPECT_EQ(FlagPeriods[0].GreenLaps, 4);
  EXPECT_EQ(FlagRows(), 1);
  EXPECT_EQ(LastFlagRow("TrackStatus").toString(), QStringLiteral("G"));
  EXPECT_EQ(LastFlagRow("GreenLaps").toInt(), 4);
  EXPECT_DOUBLE_EQ(LastFlagRow("ElapsedTime").toDouble(), 120000);
  EXPECT_DOUBLE_EQ(LastFlagRow("TOD").toDouble(), 120);

  // The same start again: nothing new.
  EXPECT_EQ(FeedOne(Beat().Line()), pmHandled);
  EXPECT_EQ(FlagPeriods.size(), 1);
  // A new start under the same flag moves the period and its row.
  EXPECT_EQ(FeedOne(Beat().Set(13, Hex(150000)).Line()), pmMessageText);
  EXPECT_EQ(FlagPeriods.size(), 1);
  EXPECT_EQ(FlagPeriods[0].StartElapsed, 150000);
  EXPECT_EQ(FlagRows(), 1);
  EXPECT_DOUBLE_EQ(LastFlagRow("ElapsedTime").toDouble(), 150000);
  // The first row had 120 here and the moved one has 30, which matches the seconds from the start
  // held before to the new one: 0 to 120, then 120 to 150.
  EXPECT_DOUBLE_EQ(LastFlagRow("TOD").toDouble(), 30);
  // A new flag: a new period and row.
  EXPECT_EQ(FeedOne(Beat().Set(12, "Y").Set(13, Hex(200000)).Line()), pmMessageText);
  ASSERT_EQ(FlagPeriods.size(), 2);
  EXPECT_EQ(FlagPeriods[1].TrackStatus, QStringLiteral("Y"));
  EXPECT_EQ(FlagRows(), 2);
  EXPECT_EQ(LastFlagRow("TrackStatus").toString(), QStringLiteral("Y"));
}

TEST_F(SeriesHeartbeat, BadFieldsEndTheMessageWithWhatItReached) {
  decoder_.SetSwitch(TKastrow::swHeartbeat, false);
  TSessionInfo& s = LiveSessionInfo;
  EXPECT_EQ(FeedOne(Beat().Set(12, "").Line()), pmNoMessage);
  EXPECT_EQ(s.EventName, QStringLiteral("Eastvale 300")) << "the track fields come first";
  EXPECT_EQ(FeedOne(Beat().Set(9, "green").Line()), pmHandled) << "the flag shown needs no field 9";
  EXPECT_EQ(FeedOne(Beat().Set(10, "x").Line()), pmNoMessage);
  EXPECT_EQ(FeedOne(Beat().Set(13, "").Line()), pmNoMessage);
  // The 120 was stored by the message with the unreadable field 9, which still got as far as field
  // 13; the empty field 13 does not clear it.
  EXPECT_DOUBLE_EQ(s.FlagStartTime, 120);
  // Field 13 is read before field 14, so its 1 ms is kept as 0.001 s. An unreadable field 14 gives
  // pmHandled, where a bad field 10, 12 or 13 gives pmNoMessage.
  EXPECT_EQ(FeedOne(Beat().Set(13, "1").Set(14, "soon").Line()), pmHandled);
  EXPECT_DOUBLE_EQ(s.FlagStartTime, 0.001);
  EXPECT_TRUE(FlagPeriods.isEmpty()) << "each bad field ended its message before the period";
}

}  // namespace
}  // namespace tarvik
