// A recorded feedsim race replayed through the ReplayPlayer leaves the same model and the same
// session rows as its live decode; stop points and jumps land on the line the rules name.
#include "replay_fixture.h"
#include "shell/replay_archive.h"
#include "shell/replay_pacing.h"

namespace tarvik::test {
namespace {

class ReplayRaceMatchTest : public ReplayRaceTest, public testing::WithParamInterface<bool> {};

TEST_P(ReplayRaceMatchTest, ReplayAtTopSpeedGivesTheLiveModelAndRows) {
  const bool zipped = GetParam();
  const QByteArray log = RaceLog();
  StartSession(QStringLiteral("live.abs"));
  DecodeLive(log);
  const DecodedSession live = Decoded();
  ASSERT_GT(live.rows.value(QStringLiteral("SessionLog")).size(), 80);

  QString fileName = dir_.filePath(QStringLiteral("race.log"));
  ASSERT_TRUE(WriteFile(fileName, log));
  QTemporaryDir extracted;
  if (zipped) {
    const QString archive = dir_.filePath(QStringLiteral("race.zip"));
    ASSERT_TRUE(WriteZip(archive, {{"notes.txt", "not a feed\r\n"}, {"race/race.log", log}}));
    const ReplayArchiveEntry entry = ExtractReplayLog(archive, extracted.path());
    ASSERT_TRUE(entry.error.isEmpty()) << entry.error.toStdString();
    fileName = entry.fileName;
    ASSERT_EQ(QFileInfo(fileName).fileName(), QStringLiteral("race.log"));
  }

  StartSession(QStringLiteral("replay.abs"));
  ReplayPlayer player;
  WirePlayer(player);
  player.SetSpeed(kFastestReplaySpeed);
  ASSERT_TRUE(player.Open(fileName));
  player.Play();
  RunToPause(player);
  EXPECT_FALSE(player.IsOpen());  // the end of the log closes it
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("Replay took: ")));

  const DecodedSession replayed = Decoded();
  ExpectSameRows(replayed, live);
  EXPECT_TRUE(replayed.model == live.model) << "the replayed model differs from the live one";
}

INSTANTIATE_TEST_SUITE_P(LogAndZip, ReplayRaceMatchTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "FromZip" : "FromLog"; });

TEST_F(ReplayRaceTest, DisableDBKeepsEveryWriterOutOfTheSessionDatabase) {
  const QByteArray log = RaceLog();
  StartSession(QStringLiteral("live.abs"));
  DecodeLive(log);
  QList<qsizetype> liveLaps;
  for (const TCompetitorInfo& car : Competitors) liveLaps << car.LapTimes.size();

  StartSession(QStringLiteral("nodb.abs"));
  UpdateDatabase = false;
  DecodeLive(log);
  const DecodedSession withoutDatabase = Decoded();
  for (auto table = withoutDatabase.rows.begin(); table != withoutDatabase.rows.end(); ++table)
    EXPECT_TRUE(table.value().isEmpty()) << table.key().toStdString() << " got rows";
  // The model still follows the feed: every car has every lap.
  QList<qsizetype> laps;
  for (const TCompetitorInfo& car : Competitors) laps << car.LapTimes.size();
  EXPECT_EQ(laps, liveLaps);
}

TEST_F(ReplayRaceTest, ALapStopPausesOnTheLineThatReachesItAndTheRestFollowsOnPlay) {
  const QByteArray log = RaceLog();
  StartSession(QStringLiteral("live.abs"));
  DecodeLive(log);
  const DecodedSession live = Decoded();

  StartSession(QStringLiteral("replay.abs"));
  const QString fileName = dir_.filePath(QStringLiteral("race.log"));
  ASSERT_TRUE(WriteFile(fileName, log));
  ReplayPlayer player;
  WirePlayer(player);
  player.SetSpeed(kFastestReplaySpeed);
  ASSERT_TRUE(player.Open(fileName));
  player.Stops.Lap = 12;
  player.Play();
  RunToPause(player);
  ASSERT_TRUE(player.IsOpen());
  EXPECT_EQ(LiveSessionInfo.LeaderLap, 12);
  EXPECT_EQ(player.Stops.Lap, -1);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("Replay paused on Lap 12. ")))
      << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].endsWith(u'.'));
  // The lap that reached the stop is the last line decoded: the leader was on lap 11 before it.
  EXPECT_EQ(InputLength(), 0);

  player.Play();
  RunToPause(player);
  EXPECT_FALSE(player.IsOpen());
  const DecodedSession replayed = Decoded();
  EXPECT_TRUE(replayed.model == live.model);
  ExpectSameRows(replayed, live);
}

TEST_F(ReplayRaceTest, JumpToAnElapsedTimeMovesTheClockWithoutApplyingLaps) {
  StartSession(QStringLiteral("jump.abs"));
  const QString fileName = dir_.filePath(QStringLiteral("race.log"));
  ASSERT_TRUE(WriteFile(fileName, RaceLog()));
  ReplayPlayer player;
  WirePlayer(player);
  ASSERT_TRUE(player.Open(fileName));
  LiveSessionInfo.ElapsedTime = 5000;  // a point already passed is not taken as reached

  const QStringList messages = player.JumpTo(*decoder_, QStringLiteral("0:05:00"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Replay paused at 5:00. "))) << messages[0].toStdString();
  EXPECT_GE(LiveSessionInfo.ElapsedTime, 300);
  EXPECT_LT(LiveSessionInfo.ElapsedTime, 310);
  EXPECT_EQ(player.Stops.Elapsed, -1);
  for (const TCompetitorInfo& car : Competitors)
    EXPECT_EQ(car.LapTimes.size(), 0) << car.Number.toStdString();
  EXPECT_FALSE(SuppressMessages);

  // Completed laps are skipped on the way, so the leader's lap never reaches 3: read to the end.
  const QStringList notFound = player.JumpTo(*decoder_, QStringLiteral("3"));
  ASSERT_EQ(notFound.size(), 1);
  EXPECT_TRUE(notFound[0].startsWith(QStringLiteral("Jump To Point not found. ")));
  EXPECT_EQ(player.Stops.Lap, 3);  // stays armed for the replay
}

}  // namespace
}  // namespace tarvik::test
