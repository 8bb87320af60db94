/*
 * Checks the rules by which cars are found in or added to the Competitors table, and what a new
 * slot holds. Lookups compare the car number exactly, blanks included, then let the transponder
 * and qualifying id rule a slot out; a negative transponder on either side matches whatever stands
 * on the other. A slot is a position in the table, not an identity: sorting changes it, and the
 * orders refer to cars by it. The last test builds a table and an on-track order and searches them
 * for the last car on the lap.
 */
#include "model/competitor_registry.h"

#include <algorithm>
#include <array>

#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/track_registry.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

using CompetitorRegistry = ModelTest;

// Appends a slot as the table may hold it, whatever the registry would have matched.
void AppendSlot(const char* number, int32_t transponder, int32_t qualId = 0) {
  TCompetitorInfo car;
  car.Number = car.CarNo = QString::fromLatin1(number);
  car.TransponderID = transponder;
  car.QualID = qualId;
  car.ClassNr = -1;
  Competitors.append(car);
}

TEST_F(CompetitorRegistry, LookupsByNumberAndKeys) {
  // Slots: 0 "7" transponder 1234; 1 "7" unknown transponder; 2 "9" transponder 1234 qualifying id 5;
  // 3 "12" transponder 55; 4 "12" transponder 56.
  AppendSlot("7", 1234);
  AppendSlot("7", -1);
  AppendSlot("9", 1234, 5);
  AppendSlot("12", 55);
  AppendSlot("12", 56);

  struct Case {
    const char* name;
    QString number;
    int32_t transponder;
    int32_t qualId;
    int32_t slot;
  };
  // When several slots match, the last one wins. For "7" with 9999, slot 0 is ruled out by its
  // 1234 and slot 1 matches through its -1, so the answer is 1. For "12" with 57 both stored
  // transponders are known and different, so nothing matches.
  const Case cases[] = {
      {"same number, no keys: the later slot", "7", -1, -1, 1},
      {"unknown stored transponder matches any wanted one", "7", 9999, -1, 1},
      {"known transponder differs", "12", 57, -1, -1},
      {"known transponder equal", "12", 55, -1, 3},
      {"wanted transponder any: last of both", "12", -1, -1, 4},
      {"qualifying id equal", "9", -1, 5, 2},
      {"qualifying id differs", "9", -1, 6, -1},
      {"leading blank is another car", " 7", -1, -1, -1},
      {"blanks only", "   ", -1, -1, -1},
      {"empty", "", -1, -1, -1},
      {"unknown number", "99", -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCompetitor(c.number, c.transponder, c.qualId), c.slot) << c.name;
    EXPECT_EQ(FindOrAddCompetitor(c.number, -1, false, c.transponder, c.qualId), c.slot) << c.name;
  }
  EXPECT_EQ(Competitors.size(), 5) << "find-only lookups never add";
}

TEST_F(CompetitorRegistry, AddingFollowsTheSameKeys) {
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral("5"), -1, true, 1234), 0);
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral("5"), -1, true, 5678), 1) << "a known transponder differs";
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral("5"), -1, true, -1), 1);
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral(" 5"), -1, true), 2);
  EXPECT_EQ(FindOrAddCompetitor(QStringLiteral("  "), -1, true), -1);
  EXPECT_EQ(Competitors.size(), 3);
}

TEST_F(CompetitorRegistry, NewSlotStartsWithItsDefaults) {
  // SF goes in first so that PI gets index 1; index 0 is also the result for an unknown pit-in
  // line and would prove nothing.
  FindOrAddTimeLine(QStringLiteral("SF"), true);
  FindOrAddTimeLine(QStringLiteral("PI"), true);
  TrackData.SectionList.resize(2);
  TrackData.SectionList[0].Name = QStringLiteral("L1");
  TrackData.SectionList[1].Name = QStringLiteral("l2");
  const int32_t slot = FindOrAddCompetitor(QStringLiteral("21"), -1, true, 777);
  ASSERT_EQ(slot, 0);
  const TCompetitorInfo& car = Competitors.at(slot);
  EXPECT_EQ(car.Number, QStringLiteral("21"));
  EXPECT_EQ(car.CarNo, QStringLiteral("21"));
  EXPECT_EQ(car.TransponderID, 777);
  EXPECT_EQ(car.ClassNr, -1);
  EXPECT_EQ(car.Marker, -1);
  EXPECT_EQ(car.ElapsedTime, -1);
  EXPECT_EQ(car.StintStartTime, -1);
  EXPECT_EQ(car.Laps, 0);
  EXPECT_EQ(car.CurrentLap, 0);
  EXPECT_EQ(car.LineChartRow, 0);
  EXPECT_EQ(car.Status, QStringLiteral("IN PIT"));
  EXPECT_TRUE(car.CarNumberImage.isNull());
  EXPECT_TRUE(car.LapTimes.isEmpty());
  EXPECT_EQ(car.Telemetry.TimeLineIndex, 1) << "the pit-in line PI";
  EXPECT_EQ(car.Telemetry.SectionIndex, 1) << "the pit lane section L2, found without regard to case";
  EXPECT_EQ(TrackData.TimeLines.size(), 2) << "the pit-in line is looked up, never added";

  TrackData = TTrackData{};
  // This add may reallocate the table, so the reference `car` must not be read from here on.
  const TCompetitorInfo& bare = Competitors.at(FindOrAddCompetitor(QStringLiteral("22"), -1, true));
  EXPECT_EQ(bare.TransponderID, -1);
  EXPECT_EQ(bare.Telemetry.TimeLineIndex, 0) << "unknown pit-in line";
  EXPECT_EQ(bare.Telemetry.SectionIndex, -1) << "unknown pit lane section";
}

TEST_F(CompetitorRegistry, SlotsMoveWhenTheTableIsResorted) {
  for (const char* number : {"30", "4", "17"}) FindOrAddCompetitor(QString::fromLatin1(number), -1, true);
  const int32_t before = FindCompetitor(QStringLiteral("17"));
  EXPECT_EQ(before, 2);
  // The comparison is by text, not by value: "17" < "30" < "4", so car 17 moves from slot 2 to 0,
  // car 30 from 0 to 1 and car 4 from 1 to 2.
  std::sort(Competitors.begin(), Competitors.end(),
            [](const TCompetitorInfo& a, const TCompetitorInfo& b) { return a.Number < b.Number; });
  EXPECT_EQ(FindCompetitor(QStringLiteral("17")), 0);
  EXPECT_EQ(FindCompetitor(QStringLiteral("30")), 1);
  EXPECT_EQ(Competitors.at(before).Number, QStringLiteral("4")) << "an old slot index now names another car";
  EXPECT_EQ(ViewCompetitors, &Competitors);
  EXPECT_EQ(ViewCompetitors->at(0).Number, QStringLiteral("17")) << "the view is the live table itself";
}

TEST_F(CompetitorRegistry, FindCompetitorSlotsCountsBeyondItsRoom) {
  for (int32_t transponder : {10, -5, 12}) AppendSlot("8", transponder);
  AppendSlot("9", -1);

  std::array<int32_t, 1> one{-1};
  // The return value is the number of matches, not of slots written: three cars match while the
  // array has room for one. A caller must not read past the smaller of the two.
  EXPECT_EQ(FindCompetitorSlots(QStringLiteral("8"), one), 3);
  EXPECT_EQ(one[0], 0);

  std::array<int32_t, 4> room{-1, -1, -1, -1};
  // Slot 0 holds 10 and is ruled out by the wanted 12; slot 1 holds -5, which counts as unknown,
  // and slot 2 holds 12 itself.
  EXPECT_EQ(FindCompetitorSlots(QStringLiteral("8"), room, -1, 12), 2)
      << "any negative stored transponder matches";
  EXPECT_EQ(room[0], 1);
  EXPECT_EQ(room[1], 2);
  EXPECT_EQ(FindCompetitorSlots(QStringLiteral(""), room), 0);
}

TEST_F(CompetitorRegistry, TeamDriversAreFoundByExactDisplayName) {
  TCompetitorInfo car;
  EXPECT_EQ(FindOrAddTeamDriver(QStringLiteral("Anna Berg"), car), 0);
  EXPECT_EQ(FindOrAddTeamDriver(QStringLiteral("Lars Holm"), car), 1);
  EXPECT_EQ(FindOrAddTeamDriver(QStringLiteral("Anna Berg"), car), 0);
  EXPECT_EQ(FindOrAddTeamDriver(QStringLiteral("anna berg"), car), 2);
  EXPECT_EQ(FindOrAddTeamDriver(QString(), car), 3) << "an empty name is added like any other";
  EXPECT_EQ(car.TeamDrivers.size(), 4);
  EXPECT_EQ(car.TeamDrivers.at(1).DisplayName, QStringLiteral("Lars Holm"));
}

TEST_F(CompetitorRegistry, ClearCompetitorsLeavesEmptyOrders) {
  EXPECT_TRUE(LiveRunningOrder.isEmpty()) << "before the first message";
  EXPECT_TRUE(FastLapOrder.isEmpty());
  FindOrAddCompetitor(QStringLiteral("3"), -1, true);
  ClassLeaders.append(TClassLeader{});
  ClearCompetitors();
  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(ClassLeaders.isEmpty());
  // The one entry left is the placeholder at element 0, since places count from 1.
  EXPECT_EQ(LiveRunningOrder.size(), 1);
  EXPECT_EQ(FastLapOrder.size(), 1);
  EXPECT_EQ(ViewCompetitors, &Competitors);
}

// Cars for the last-car search: number, status, last line, class, track status, projected position.
struct TrackCar {
  const char* number;
  const char* status;
  const char* lastLine;
  const char* carClass;
  const char* trackStatus;
  int32_t projectedPosition;
};

void PlaceOnTrack(const QList<TrackCar>& cars, const QList<int32_t>& order) {
  for (const TrackCar& c : cars) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(QString::fromLatin1(c.number), -1, true)];
    car.Status = QString::fromLatin1(c.status);
    car.Telemetry.LastLine = QString::fromLatin1(c.lastLine);
    car.Class = QString::fromLatin1(c.carClass);
    car.TrackStatus = QString::fromLatin1(c.trackStatus);
    car.ProjectedPosition = c.projectedPosition;
  }
  OnTrackOrder.clear();
  // The slots are taken over unchecked, which lets a case put -1 or 99 into the order as an
  // invalid entry.
  for (int32_t slot : order) OnTrackOrder.append(TScoreboard{slot, 0});
}

TEST_F(CompetitorRegistry, FindLastCarOnLap) {
  // Slots 2 to 5 each have one property that keeps them from being the answer: last line PI, class
  // Safety, track status K, status IN PIT. Slots 1 and 6 are the ones the cases expect back, so
  // the Y of slot 6 does not rule it out.
  const QList<TrackCar> cars = {
      {"1", "Active", "T1", "", "G", 1},        // slot 0: the leader
      {"2", "Active", "T2", "", "G", 2},        // slot 1
      {"3", "Active", "PI", "", "G", 3},        // slot 2: entering the pits
      {"4", "Active", "T3", "Safety", "G", 4},  // slot 3: the safety car
      {"5", "Active", "T3", "", "K", 5},        // slot 4: finished
      {"6", "IN PIT", "T3", "", "G", 6},        // slot 5
      {"7", "Active", "T4", "", "Y", 7},        // slot 6
  };
  struct Case {
    const char* name;
    const char* runType;
    QList<int32_t> order;  // OnTrackOrder slots, element 0 first
    int32_t expected;
  };
  // Practice walks from the back of the order: in the first row 5, 4, 3 and 2 are passed over and
  // 1 is returned. A race first finds the leader and walks from there towards element 0: in {-1,
  // 6, 1, 0, 2, 3} slot 0 stands at element 3, so the car at element 2, slot 1, is the answer. If
  // that yields nothing, the walk starts again from the back.
  const Case cases[] = {
      {"practice: the last qualifying car", "P", {-1, 1, 2, 3, 4, 5}, 1},
      {"practice: the walk stops at an invalid entry", "P", {-1, 6, 99, 2}, -1},
      {"race: the car right behind the leader on the road", "R", {-1, 6, 1, 0, 2, 3}, 1},
      {"race: no leader in the order", "R", {1, 2, 6}, -1},
      {"race: leader first, search from the back", "R", {-1, 0, 2, 6, 3}, 6},
      {"race: nothing qualifies ahead of the leader, walk again from the back", "R", {-1, 2, 0, 3, 6}, 6},
      {"race: an invalid entry stops the leader search", "R", {-1, 1, 99, 2}, 1},
      {"empty order", "P", {}, -1},
  };
  for (const Case& c : cases) {
    // The orders name cars by slot, so the rows of `cars` have to land in slots 0 to 6 in each
    // case.
    ResetModelGlobals();
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    PlaceOnTrack(cars, c.order);
    EXPECT_EQ(FindLastCarOnLap(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
