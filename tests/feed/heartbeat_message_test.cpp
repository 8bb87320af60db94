#include "feed_test_fixture.h"
#include "model/model_hooks.h"

namespace tarvik {
namespace {

// 2023-09-12 06:06:56 UTC.
constexpr int64_t kTimeOfDay = 0x65000000;

QByteArray Hex(int64_t value) { return QByteArray::number(value, 16).toUpper(); }

QByteArray Beat(const QByteArray& flag, int64_t elapsedMs, const QByteArray& lapsToGo = "FFFF",
                std::optional<int64_t> timeToGoMs = std::nullopt, const QByteArray& code = "R2",
                int64_t tod = kTimeOfDay) {
  QByteArray line = FeedLine({"$H", "R", "3", code, flag, Hex(tod), Hex(elapsedMs), lapsToGo}).chopped(2);
  if (timeToGoMs) line += '\xA6' + Hex(*timeToGoMs);
  return line + "\r\n";
}

class HeartbeatMessage : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    decoder_.SetSwitch(TKastrow::swTenthMillisecond, false);  // times in milliseconds
    hooks_ = TheModelHooks;
    TheModelHooks.ShowMessage = [this](const QString& text) { shown_.append(text); };
  }
  void TearDown() override {
    TheModelHooks = hooks_;
    FeedTest::TearDown();
  }
  int FlagRows() {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM FlagTimes")).toInt();
  }

  ModelHooks hooks_;
  QStringList shown_;
};

TEST_F(HeartbeatMessage, TheClockElapsedAndTimeToGoFollowTheFeed) {
  LiveSessionInfo.TODOffset = -5;
  EXPECT_EQ(FeedOne(Beat("G", 90500, "FFFF", 600000)), pmHandled);
  const TSessionInfo& s = LiveSessionInfo;
  EXPECT_EQ(s.TODTime, 22016 * 1000);
  EXPECT_EQ(s.TODText, QStringLiteral("1:06:56"));
  EXPECT_DOUBLE_EQ(s.TOD, kTimeOfDay / 86400.0 + 25569);
  EXPECT_EQ(s.StartDate, 45181);
  EXPECT_DOUBLE_EQ(s.ElapsedTime, 90.5);
  EXPECT_EQ(s.ElapsedText, QStringLiteral("1:30")) << "no decimals, half to even";
  EXPECT_DOUBLE_EQ(s.TimeToGo, 600);
  EXPECT_DOUBLE_EQ(s.SessionLength, 690.5);
  EXPECT_EQ(s.TimeToGoText, QStringLiteral("10:00"));
  EXPECT_EQ(s.SessionStatus, QStringLiteral("In Progress"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("G"));
  EXPECT_EQ(s.SessionCode, QStringLiteral("R2"));
  EXPECT_TRUE(decoder_.HeartbeatSeen);
  EXPECT_GT(decoder_.HeartbeatTime, 0);

  // Eight fields: the time to go comes from the known session length.
  FeedOne(Beat("G", 190500));
  EXPECT_DOUBLE_EQ(s.TimeToGo, 500);
  // The finish keeps the elapsed time.
  FeedOne(Beat("C", 999000));
  EXPECT_DOUBLE_EQ(s.ElapsedTime, 190.5);
  EXPECT_EQ(s.SessionStatus, QStringLiteral("FINISHED"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("C"));

  // While a fresh series heartbeat is the clock, the time to go, length and time text stay.
  decoder_.useSorvikXTimes = true;
  decoder_.SeriesHeartbeatSeen = true;
  decoder_.SeriesHeartbeatTime = Now();
  FeedOne(Beat("G", 200000, "FFFF", 1000, "R2", kTimeOfDay + 60));
  EXPECT_DOUBLE_EQ(s.TimeToGo, 500);
  EXPECT_DOUBLE_EQ(s.SessionLength, 690.5);
  EXPECT_EQ(s.TODText, QStringLiteral("1:06:56"));
  EXPECT_EQ(s.TODTime, 22076 * 1000);
}

TEST_F(HeartbeatMessage, RacesCountLapsToGoAndOpenFlagPeriods) {
  OpenDatabase();
  LiveSessionInfo.RunType = QStringLiteral("R");
  FeedOne(Beat("G", 1000, "1E"));
  EXPECT_EQ(LiveSessionInfo.LapsToGo, 30);
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 30);
  for (const QByteArray& none : {QByteArray("FFFF"), QByteArray("0"), QByteArray("")}) {
    FeedOne(Beat("G", 2000, none));
    EXPECT_EQ(LiveSessionInfo.LapsToGo, 0) << none.constData();
    EXPECT_EQ(LiveSessionInfo.TotalLaps, 30);
  }
  EXPECT_TRUE(FlagPeriods.isEmpty()) << "no flag change yet";

  LiveSessionInfo.GreenTime = 2;
  LiveSessionInfo.GreenLaps = 4;
  FeedOne(Beat("Y", 5000));
  EXPECT_DOUBLE_EQ(LiveSessionInfo.FlagStartTime, 5);
  ASSERT_EQ(FlagPeriods.size(), 1);
  EXPECT_EQ(FlagPeriods[0].TrackStatus, QStringLiteral("Y"));
  EXPECT_EQ(FlagPeriods[0].FlagNumber, 3);
  EXPECT_EQ(FlagPeriods[0].GreenTime, 2000) << "time units";
  EXPECT_EQ(FlagPeriods[0].GreenLaps, 4);
  EXPECT_EQ(FlagRows(), 1);
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT Duration FROM FlagTimes")).toDouble(), 0);
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT GreenTime FROM FlagTimes")).toInt(), 2000);
  EXPECT_EQ(LiveSessionInfo.PreviousTrackStatus, QStringLiteral("G"));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'U');

  FeedOne(Beat("Y", 6000));
  EXPECT_EQ(FlagPeriods.size(), 1) << "the same flag opens nothing";
  FeedOne(Beat("G", 7000));
  EXPECT_EQ(FlagPeriods.size(), 2);
  EXPECT_EQ(LiveSessionInfo.TrackState, u'C') << "leaving yellow closes the pit state";
  FeedOne(Beat("G", 8000));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'U');
  EXPECT_EQ(FlagRows(), 2);
}

// The race's length and the session's go into the session's row when they change, for a restore; the
// heartbeat that brings a new session leaves them to the new session's file.
TEST_F(HeartbeatMessage, TheLengthsGoIntoTheSessionRowOfTheirSession) {
  OpenDatabase();
  LiveSessionInfo.RunType = QStringLiteral("R");
  const auto rows = [] {
    QStringList texts;
    Statement row = SessionDatabase.Prepare(
        QStringLiteral("SELECT SessionCode, TotalLaps, SessionLength FROM SessionInfo ORDER BY IDX"));
    while (row.Step()) texts << row.ColumnText(0) + '|' + row.ColumnText(1) + '|' + row.ColumnText(2);
    return texts.join(u',');
  };
  FeedOne(Beat("G", 1000, "1E", 600000));
  FeedOne(Beat("G", 2000, "1D", 599000));  // the same lengths: nothing written
  EXPECT_EQ(rows(), "R2|30|601.0");
  FeedOne(Beat("G", 3000, "1D", 900000, "R3"));
  EXPECT_EQ(rows(), "R2|30|601.0");
  FeedOne(Beat("G", 4000, "1D", 800000, "R3"));
  EXPECT_EQ(rows(), "R2|30|601.0,R3|30|804.0");
}

TEST_F(HeartbeatMessage, PracticeChangesTheStatusButOpensNoPeriod) {
  LiveSessionInfo.RunType = QStringLiteral("P");
  LiveSessionInfo.LapsToGo = 9;
  FeedOne(Beat("G", 1000, "1E"));
  FeedOne(Beat("Y", 2000, "1E"));
  EXPECT_EQ(LiveSessionInfo.LapsToGo, 9);
  EXPECT_TRUE(FlagPeriods.isEmpty());
  EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("Y"));
  EXPECT_EQ(LiveSessionInfo.PreviousTrackStatus, QStringLiteral("G"));
}

TEST_F(HeartbeatMessage, BadClocksFiltersAndNumbers) {
  // No time of day: nothing at all.
  FeedOne(FeedLine({"$H", "R", "3", "R2", "G", "", "3E8", "0"}));
  EXPECT_FALSE(decoder_.HeartbeatSeen);
  EXPECT_TRUE(LiveSessionInfo.TrackStatus.isEmpty());

  // A feed date far ahead of the computer's clock: the warning waits, nothing further is applied.
  FeedOne(Beat("G", 1000, "0", std::nullopt, "R2", 0x7F000000));
  EXPECT_FALSE(decoder_.TakeClockWarning().isEmpty());
  EXPECT_FALSE(decoder_.HeartbeatSeen);
  EXPECT_TRUE(LiveSessionInfo.TrackStatus.isEmpty());

  // A filtered session changes only the clock and the status text.
  SessionFilter = "R2";
  FeedOne(Beat("G", 1000, "0", std::nullopt, "Q1"));
  EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("SESSION Q1 FILTERED"));
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 0);
  EXPECT_FALSE(decoder_.HeartbeatSeen);
  FeedOne(Beat("G", 1000, "0", std::nullopt, "r2"));
  EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("G"));
  EXPECT_TRUE(LiveSessionInfo.SessionCode.isEmpty()) << "a filtered feed does not set the code";
  SessionFilter.clear();

  // A bad number ends the heartbeat there; it still counts as seen and the next one decodes.
  decoder_.HeartbeatSeen = false;
  EXPECT_EQ(FeedOne(FeedLine({"$H", "R", "3", "R2", "Y", "65000000", "12\xB5", "0"})), pmHandled);
  EXPECT_TRUE(decoder_.HeartbeatSeen);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 1);
  EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("G"));
  FeedOne(FeedLine({"$H", "R", "3", "R2", "Y", "zz"}));
  FeedOne(Beat("Y", 4000));
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 4);
  EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("Y"));
}

TEST_F(HeartbeatMessage, TheClockWarningWaitsForTheDrainAndComesOncePerDisagreement) {
  // However many heartbeats run ahead of the computer's clock, one warning waits for the end of the
  // drain; no dialog opens inside the decoder.
  for (int beat = 0; beat < 3; ++beat) FeedOne(Beat("G", 1000, "0", std::nullopt, "R2", 0x7F000000));
  EXPECT_TRUE(shown_.isEmpty());
  const QString warning = decoder_.TakeClockWarning();
  EXPECT_TRUE(warning.startsWith(QLatin1String("System Clock ("))) << warning.toStdString();
  EXPECT_TRUE(warning.endsWith(QLatin1String("), please check system clock.")));
  EXPECT_TRUE(decoder_.TakeClockWarning().isEmpty()) << "taken once";
  FeedOne(Beat("G", 1000, "0", std::nullopt, "R2", 0x7F000000));
  EXPECT_TRUE(decoder_.TakeClockWarning().isEmpty()) << "raised once while the clocks disagree";

  // A heartbeat that agrees with the clock is applied; a later disagreement warns again.
  FeedOne(Beat("G", 2000));
  EXPECT_TRUE(decoder_.HeartbeatSeen);
  EXPECT_TRUE(decoder_.TakeClockWarning().isEmpty());
  FeedOne(Beat("G", 3000, "0", std::nullopt, "R2", 0x7F000000));
  EXPECT_FALSE(decoder_.TakeClockWarning().isEmpty());
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 2);
}

}  // namespace
}  // namespace tarvik
