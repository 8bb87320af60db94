/*
 * Checks how "$F" messages update LiveSessionInfo, the list FlagPeriods and the FlagTimes table.
 * One message feeds all three: the session holds times in seconds, while periods and rows hold
 * them in the feed's time units. A flag that differs from the latest period's opens a new period,
 * and a repeated one updates the period and its row. The length of a time unit depends on a
 * decoder switch, which SetUp turns to milliseconds.
 */
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

// Default statistics as feed text, so a test names just the fields it changes. Times and counts
// are hexadecimal, so "2710" is 10000 units; the speed is plain decimal text.
struct FlagStats {
  QByteArray green = "2710", greenLaps = "4", yellow = "0", yellowLaps = "0", red = "0", yellows = "1",
             leader = "7", leadChanges = "2", speed = "142.5";
};

QByteArray Flag(const QByteArray& flag, const FlagStats& s = {}, const QByteArray& kind = "F") {
  return FeedLine({"$F", kind, "9", "R2", flag, "", s.green, s.greenLaps, s.yellow, s.yellowLaps, s.red,
                   s.yellows, s.leader, s.leadChanges, s.speed});
}

class FlagMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // Set after the base class has loaded the decoder's settings, so that this choice is the one
    // in force.
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);  // times in milliseconds
    OpenDatabase();
  }
  int Rows() { return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM FlagTimes")).toInt(); }
  // The highest IDX belongs to the period opened last, so this reads the row of the current
  // period.
  QVariant LastRow(const char* column) {
    return SessionDatabase.QueryValue(
        QStringLiteral("SELECT %1 FROM FlagTimes ORDER BY IDX DESC LIMIT 1").arg(QLatin1String(column)));
  }
};

TEST_F(FlagMessage, TheFirstFlagTakesTheStatisticsAndOpensAPeriod) {
  EXPECT_EQ(FeedOne(Flag("G")), pmHandled);
  const TSessionInfo& s = LiveSessionInfo;
  EXPECT_TRUE(s.TrackStatus.isEmpty()) << "no change without a track status";
  EXPECT_DOUBLE_EQ(s.GreenTime, 10) << "whole seconds of 10000 ms";
  EXPECT_EQ(s.GreenLaps, 4);
  EXPECT_EQ(s.NumYellows, 1);
  EXPECT_EQ(s.LeadChanges, 2);
  EXPECT_DOUBLE_EQ(s.AverageSpeed, 142.5);
  ASSERT_EQ(FlagPeriods.size(), 1);
  const TFlagInfo& period = FlagPeriods[0];
  EXPECT_EQ(period.TrackStatus, QStringLiteral("G"));
  EXPECT_EQ(period.FlagNumber, 9);
  EXPECT_EQ(period.Leader, QStringLiteral("7"));
  // The same "2710" as above: 10000 units are kept here, while the session shows them as 10
  // seconds.
  EXPECT_EQ(period.GreenTime, 10000) << "time units";
  EXPECT_DOUBLE_EQ(period.AverageSpeed, 142.5);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(LastRow("Leader").toString(), "7");
  EXPECT_EQ(LastRow("GreenTime").toInt(), 10000);

  // The same flag again updates the period and its row.
  FeedOne(Flag("G", {.green = "4E20", .greenLaps = "8", .leader = "12"}));
  ASSERT_EQ(FlagPeriods.size(), 1);
  EXPECT_EQ(FlagPeriods[0].GreenLaps, 8);
  EXPECT_EQ(FlagPeriods[0].Leader, QStringLiteral("12"));
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(LastRow("GreenLaps").toInt(), 8);
  EXPECT_EQ(LastRow("Leader").toString(), "12");

  // A message of kind "R" changes nothing.
  FeedOne(Flag("Y", {.greenLaps = "63"}, "R"));
  // The line carries another flag and "63" green laps, so a decoder that ignored the kind would
  // fail both checks.
  EXPECT_EQ(FlagPeriods.size(), 1);
  EXPECT_EQ(LiveSessionInfo.GreenLaps, 8);
}

TEST_F(FlagMessage, FlagChangesMoveTheStatusAndThePitState) {
  struct Case {
    const char* runType;
    QByteArray from, to;
    const char *status, *previous;
    QChar pitState;
    qsizetype periods;
  } cases[] = {
      {"R", "G", "Y", "Y", "G", u'C', 2},
      {"R", "Y", "G", "G", "Y", u'U', 2},
      {"P", "G", "Y", "Y", "G", u'O', 2},  // outside races the pit state stays
      {"R", "G", "Q", "G", "", u'O', 1},   // an unknown letter is the flag showing
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh model whose track status already equals the first flag. The
    // first message therefore opens a period without a status change, and the second one brings
    // the change under test.
    ResetModelGlobals();
    LiveSessionInfo.RunType = QLatin1String(c.runType);
    // A value that neither the change to yellow (C) nor the one to green (U) sets, so an untouched
    // state can be told from a written one.
    LiveSessionInfo.TrackState = u'O';
    LiveSessionInfo.TrackStatus = QString::fromLatin1(c.from);
    LiveSessionInfo.ElapsedTime = 50;
    FeedOne(Flag(c.from));
    FeedOne(Flag(c.to));
    EXPECT_EQ(LiveSessionInfo.TrackStatus, QLatin1String(c.status)) << c.runType << c.to.constData();
    EXPECT_EQ(LiveSessionInfo.PreviousTrackStatus, QLatin1String(c.previous)) << c.to.constData();
    EXPECT_EQ(LiveSessionInfo.TrackState, c.pitState) << c.runType << c.to.constData();
    EXPECT_EQ(FlagPeriods.size(), c.periods) << c.to.constData();
  }
  // Looks at the last case alone. A status change would have stored the elapsed time, 50, as the
  // start of the flag.
  EXPECT_DOUBLE_EQ(LiveSessionInfo.FlagStartTime, 0) << "no change for an unknown letter";
}

TEST_F(FlagMessage, TheShowingFlagsTimeCountsUpToItsStart) {
  // Time units are now 0.1 ms, so the yellow time "186A0", 100000 units, is 10 seconds.
  decoder_.SetSwitch(TKastrow::swTenthMillisecond, true);
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.ElapsedTime = 100;
  FeedOne(Flag("Y", {.green = "2710", .yellow = "186A0"}));
  EXPECT_DOUBLE_EQ(LiveSessionInfo.FlagStartTime, 100);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.GreenTime, 1) << "10000 units at 0.1 ms";
  LiveSessionInfo.ElapsedTime = 104;
  FeedOne(Flag("Y", {.green = "2710", .yellow = "186A0"}));
  // The yellow began at 100 and it is now 104, so 10 - 4 = 6 seconds were yellow before this
  // period. The row stores the same value as 60000 units.
  EXPECT_DOUBLE_EQ(LiveSessionInfo.YellowTime, 6) << "10 s less the 4 s since the yellow";
  EXPECT_EQ(LastRow("Duration").toDouble(), 4);
  EXPECT_EQ(LastRow("YellowTime").toInt(), 60000);
  // The feed's whole seconds lag behind the period early in it: the time before it is 0, not less.
  LiveSessionInfo.ElapsedTime = 130;
  FeedOne(Flag("Y", {.green = "2710", .yellow = "186A0"}));
  // Now 30 seconds have passed since the yellow began, and 10 - 30 is held at 0.
  EXPECT_DOUBLE_EQ(LiveSessionInfo.YellowTime, 0);
  EXPECT_EQ(LastRow("YellowTime").toInt(), 0);
  // The period's row says when it began.
  EXPECT_DOUBLE_EQ(LastRow("ElapsedTime").toDouble(), 100);
}

// The feed writes its fractions with "."; a computer whose locale writes a comma still reads them.
TEST_F(FlagMessage, TheAverageSpeedIsReadWhateverTheLocalesDecimalSeparator) {
  SetDecimalSeparator(u',');
  FeedOne(Flag("G", {.speed = "142.500"}));
  FeedOne(Flag("Y", {.speed = "138.25"}));
  // The separator is global, so it is put back before the checks, ahead of the ASSERT that could
  // leave the test early.
  ResetDecimalSeparator();
  EXPECT_DOUBLE_EQ(LiveSessionInfo.AverageSpeed, 138.25);
  // Two different flags give two periods, so each speed can be checked on its own.
  ASSERT_EQ(FlagPeriods.size(), 2);
  EXPECT_DOUBLE_EQ(FlagPeriods[0].AverageSpeed, 142.5);
  EXPECT_DOUBLE_EQ(LastRow("AverageSpeed").toDouble(), 138.25);
}

TEST_F(FlagMessage, BadNumbersKeepWhatWasReadAndThePeriodIsStillWritten) {
  FeedOne(Flag("G"));
  const int32_t errors = decoder_.ErrorCount;
  // Fields are read in order and reading stops at the "x". The green time before it is taken,
  // "3A98" being 15000 units or 15 seconds, while the yellow laps and the number of yellows after
  // it keep their old values.
  FeedOne(Flag("G", {.green = "3A98", .greenLaps = "x", .yellowLaps = "5", .yellows = "3"}));
  EXPECT_EQ(decoder_.ErrorCount, errors + 1);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.GreenTime, 15) << "read before the bad field";
  EXPECT_EQ(LiveSessionInfo.GreenLaps, 4);
  EXPECT_EQ(LiveSessionInfo.YellowLaps, 0) << "after it";
  EXPECT_EQ(LiveSessionInfo.NumYellows, 1);
  EXPECT_EQ(FlagPeriods[0].GreenTime, 15000);
  EXPECT_EQ(LastRow("GreenTime").toInt(), 15000);

  // A speed that cannot be read is ignored; a missing flag still updates the counts and opens a period.
  FeedOne(Flag("G", {.speed = "fast"}));
  EXPECT_DOUBLE_EQ(LiveSessionInfo.AverageSpeed, 142.5);
  // The flag number is not a number and becomes 0. The line ends after the lead changes, so it has
  // no speed field at all.
  FeedOne(FeedLine({"$F", "F", "\xB5", "R2", "", "", "", "", "", "", "", "6", "", "7"}));
  EXPECT_EQ(LiveSessionInfo.NumYellows, 6);
  EXPECT_EQ(LiveSessionInfo.LeadChanges, 7);
  ASSERT_EQ(FlagPeriods.size(), 2);
  EXPECT_TRUE(FlagPeriods[1].TrackStatus.isEmpty());
  EXPECT_EQ(FlagPeriods[1].FlagNumber, 0);
  EXPECT_EQ(Rows(), 2);

  // The empty flag counts as a flag of its own, so the G after it opens a third period instead of
  // continuing the first.
  FeedOne(Flag("G", {.greenLaps = "9"}));
  EXPECT_EQ(LiveSessionInfo.GreenLaps, 9);
  EXPECT_EQ(FlagPeriods.size(), 3);
}

}  // namespace
}  // namespace tarvik
