// The team car copy over a recorded race: after every message TeamCar, brought up to date from the
// team car, holds exactly that car's record, and the copy never makes the car's lap lists move.
#include <QFile>

#include "feed_test_fixture.h"
#include "model/record_compare.h"
#include "model/team_car_copy.h"

namespace tarvik {
namespace {

class TeamCarCopyRace : public FeedTest {};

TEST_F(TeamCarCopyRace, EqualsTheCarAfterEveryMessageAndNeverMovesItsLapLists) {
  QFile file(QStringLiteral(TARVIK_TEST_DATA "/feedsim/oval_3cars_8laps_seed6.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  int compared = 0;
  int moved = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const TCompetitorInfo* before = TeamCarSlot >= 0 && TeamCarSlot < Competitors.size()
                                        ? &std::as_const(Competitors)[TeamCarSlot]
                                        : nullptr;
    const TLapTimes* laps = before ? before->LapTimes.List().constData() : nullptr;
    const qsizetype lapCount = before ? before->LapTimes.size() : -1;
    Feed(line + '\n');
    // The engineer has chosen the first car of the table as the team car.
    if (TeamCarSlot < 0 && !Competitors.isEmpty()) TeamCarSlot = 0;
    if (TeamCarSlot < 0 || TeamCarSlot >= Competitors.size()) continue;
    const TCompetitorInfo& car = std::as_const(Competitors)[TeamCarSlot];
    // The lap list moves only when it grows (or the table moved the car).
    if (&car == before && car.LapTimes.size() == lapCount && car.LapTimes.List().constData() != laps) ++moved;
    CopyTeamCar(car);
    const std::string difference = FirstDifference(TeamCar, car);
    ASSERT_EQ(difference, "") << "after the message " << line.toStdString();
    if (!car.LapTimes.isEmpty()) {
      ASSERT_FALSE(TeamCar.LapTimes.List().isSharedWith(car.LapTimes.List()));
    }
    if (!car.SortedLaps.isEmpty()) {
      ASSERT_FALSE(TeamCar.SortedLaps.List().isSharedWith(car.SortedLaps.List()));
    }
    ++compared;
  }
  EXPECT_GT(compared, 500);
  EXPECT_EQ(moved, 0);
}

}  // namespace
}  // namespace tarvik
