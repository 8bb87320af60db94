// Reading, prefilling and reaching the replay's stop points.
#include "shell/replay_stop_points.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// One stop text with the kind ReadStopPoint must return and the complete stop points it must leave
// behind.
struct ReadCase {
  const char* text;
  StopPointKind kind;
  ReplayStopPoints expected;
};

TEST(ReplayStopPoints, ReadingTheStopText) {
  // Each builder sets one field and leaves the rest at their defaults, so a case also fails when
  // reading its text disturbs a stop of another kind.
  const auto lap = [](int32_t v) {
    ReplayStopPoints s;
    s.Lap = v;
    return s;
  };
  const auto elapsed = [](int32_t v) {
    ReplayStopPoints s;
    s.Elapsed = v;
    return s;
  };
  const auto tod = [](int32_t v) {
    ReplayStopPoints s;
    s.TOD = v;
    return s;
  };
  const auto flag = [](const char* v) {
    ReplayStopPoints s;
    s.Flag = QString::fromLatin1(v);
    return s;
  };
  // Times are held in whole seconds: 1:05:00 is 3600 + 300 = 3900, and 14:05:00 is 14 x 3600 + 300
  // = 50700. Unreadable text differs by kind: a lap becomes -1, a time of day after TOD= becomes
  // 0.
  const ReadCase cases[] = {
      {"12", StopPointKind::Lap, lap(12)},
      {" 7 ", StopPointKind::Lap, lap(7)},
      {"g", StopPointKind::Lap, lap(-1)},  // lower case is no flag
      {"", StopPointKind::Lap, lap(-1)},
      {"1:05:00", StopPointKind::Elapsed, elapsed(3900)},
      {"0:00:02.5", StopPointKind::Elapsed, elapsed(2)},  // a half rounds to the even second
      {"TOD=14:05:00", StopPointKind::TimeOfDay, tod(50700)},
      {"TOD=nonsense", StopPointKind::TimeOfDay, tod(0)},
      {"Y", StopPointKind::Flag, flag("Y")},
      {"YELLOW", StopPointKind::Flag, flag("YELLOW")},
  };
  for (const ReadCase& c : cases) {
    // Fresh for each case, because a stop read earlier would stay set and spoil the comparison of
    // all four fields.
    ReplayStopPoints stops;
    EXPECT_EQ(ReadStopPoint(QString::fromLatin1(c.text), stops), c.kind) << c.text;
    EXPECT_EQ(stops.Lap, c.expected.Lap) << c.text;
    EXPECT_EQ(stops.Elapsed, c.expected.Elapsed) << c.text;
    EXPECT_EQ(stops.TOD, c.expected.TOD) << c.text;
    EXPECT_EQ(stops.Flag, c.expected.Flag) << c.text;
  }
}

// One object takes all four reads in turn. The prefill must follow the kind read last, not the
// first field found set, since Lap still holds 12 throughout.
TEST(ReplayStopPoints, ANewStopPointKeepsTheOthersAndThePrefillShowsTheLastKind) {
  ReplayStopPoints stops;
  EXPECT_EQ(StopPointPrefill(stops), QString());
  ReadStopPoint(QStringLiteral("12"), stops);
  EXPECT_EQ(StopPointPrefill(stops), QStringLiteral("12"));
  ReadStopPoint(QStringLiteral("1:00:00"), stops);
  EXPECT_EQ(StopPointPrefill(stops), QStringLiteral("1:00:00"));
  ReadStopPoint(QStringLiteral("TOD=14:05:00"), stops);
  EXPECT_EQ(StopPointPrefill(stops), QStringLiteral("14:05:00"));  // reads back as an elapsed time
  ReadStopPoint(QStringLiteral("R"), stops);
  EXPECT_EQ(StopPointPrefill(stops), QStringLiteral("R"));
  EXPECT_EQ(stops.Lap, 12);
  EXPECT_EQ(stops.Elapsed, 3600);
}

// The status has to begin with the stop text, in either case: C stops on COLD, but YELLOW does not
// stop on a bare Y. An empty stop or an empty status matches nothing.
TEST(ReplayStopPoints, FlagMatching) {
  const struct {
    const char* stop;
    const char* status;
    bool matches;
  } cases[] = {{"y", "Y", true},       {"C", "COLD", true}, {"Y", "YELLOW", true}, {"YELLOW", "yellow", true},
               {"YELLOW", "Y", false}, {"G", "Y", false},   {"", "Y", false},      {"Y", "", false}};
  for (const auto& c : cases)
    EXPECT_EQ(FlagStopMatches(QString::fromLatin1(c.stop), QString::fromLatin1(c.status)), c.matches)
        << c.stop << " / " << c.status;
}

TEST(ReplayStopPoints, EachStopActsOnceInTheOrderLapElapsedFlagTimeOfDay) {
  ReplayStopPoints stops;
  stops.Lap = 12;
  stops.Elapsed = 600;
  stops.TOD = 50700;
  stops.Flag = QStringLiteral("Y");
  TSessionInfo session;
  session.TimeFactor = 10;
  // Every value is one step short of its stop: lap 11 of 12, 599 s of 600, another flag, and a
  // time of day one unit below 507000000.
  session.LeaderLap = 11;
  session.ElapsedTime = 599;
  session.TrackStatus = QStringLiteral("G");
  session.TODTime = int64_t(50700) * 1000 * 10 - 1;
  EXPECT_FALSE(TakeReachedStopPoint(stops, session));

  // Now all four stops are reached together and the session no longer changes, so the successive
  // results show the priority. Each call has to clear the stop it reports, or the lap would be
  // returned again.
  session.LeaderLap = 12;
  session.ElapsedTime = 600;
  session.TrackStatus = QStringLiteral("YELLOW");
  session.TODTime += 1;  // TOD=14:05:00 at 0.1 ms timing: 50700 x 1000 x 10 time units
  EXPECT_EQ(TakeReachedStopPoint(stops, session), QStringLiteral("Replay paused on Lap 12"));
  EXPECT_EQ(TakeReachedStopPoint(stops, session), QStringLiteral("Replay paused at 10:00"));
  // The message carries the stop's own text, Y, not the track status YELLOW.
  EXPECT_EQ(TakeReachedStopPoint(stops, session), QStringLiteral("Replay paused at Flag=Y"));
  EXPECT_EQ(TakeReachedStopPoint(stops, session), QStringLiteral("Replay paused at 14:05:00"));
  EXPECT_FALSE(TakeReachedStopPoint(stops, session));
  EXPECT_FALSE(stops.Armed());
}

}  // namespace
}  // namespace tarvik
