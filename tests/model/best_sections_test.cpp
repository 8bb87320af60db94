#include "model/best_sections.h"

#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

constexpr int32_t kHour = 3600000;

class BestSections : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    SetTrack(2.0, {Section("S1", "SF", "T1", 1.0, "S"), Section("S2", "T1", "SF", 1.0, "S"),
                   Section("L2", "PI", "PO", 0.2, "SP")});
  }
};

TEST_F(BestSections, OnlyAllowedFlagsAndGapsGiveABest) {
  struct Case {
    const char* name;
    const char* flag;
    int32_t gap;
    bool towFilter;
    bool ignoreInLaps;
    const char* lapStatus;
    int32_t expected;  // the best of section 0 with 40000 on lap 2 and 45000 on lap 1
  };
  const Case cases[] = {
      {"green", "G", 100000, false, false, "T", 40000},
      {"yellow counts", "Y", 100000, false, false, "T", 40000},
      {"no flag counts", "", 100000, false, false, "T", 40000},
      {"caution letters count", "K", 100000, false, false, "T", 40000},
      {"red never", "R", 100000, false, false, "T", 45000},
      {"unknown letter never", "X", 100000, false, false, "T", 45000},
      {"towed with the filter on", "G", 70000, true, false, "T", 45000},
      {"towed with the filter off", "G", 70000, false, false, "T", 40000},
      {"in-lap ignored", "G", 100000, false, true, "P", 45000},
      {"in-lap kept", "G", 100000, false, false, "P", 40000},
  };
  for (const Case& c : cases) {
    TowFilter = c.towFilter;
    IgnoreInLapSectionTimes = c.ignoreInLaps;
    TCompetitorInfo car = Car(
        "7", {LapWithSections({Time(45000)}), LapWithSections({Time(40000, c.flag, c.gap)}, 0, c.lapStatus)});
    NewBestSplit = false;
    UpdateCarBestSections(car, 0);
    EXPECT_EQ(car.OptimalLap.Sections.at(0).SectionTime, c.expected) << c.name;
    EXPECT_EQ(car.OptimalLap.Sections.at(0).SectionIndex, c.expected == 40000 ? 2 : 1) << c.name;
    EXPECT_TRUE(NewBestSplit) << c.name;
  }
}

TEST_F(BestSections, IdealLapAddsSplitSectionsAndNeedsAllOfThem) {
  TCompetitorInfo car = Car("7", {LapWithSections({Time(45000), Time(50000), Time(20000)}),
                                  LapWithSections({Time(44000), Time(51000), Time(19000)})});
  car.LapTimes[2].Sections[0].ElapsedTime = 123;
  car.LapTimes[2].Sections[0].TOD = 456;
  UpdateCarBestSections(car, -1);
  EXPECT_EQ(car.OptimalLap.LapTime, 44000 + 50000) << "the pit section is not part of the lap";
  EXPECT_EQ(car.OptimalLap.Sections.at(0).ElapsedTime, 123);
  EXPECT_EQ(car.OptimalLap.Sections.at(0).TOD, 456);
  EXPECT_EQ(car.OptimalLap.Sections.at(1).SectionIndex, 1);

  TCompetitorInfo noTime = Car("8", {LapWithSections({Time(45000), Time(50000, "R")})});
  UpdateCarBestSections(noTime, -1);
  EXPECT_EQ(noTime.OptimalLap.Sections.at(1).SectionTime, kHour) << "no valid time: one hour";
  EXPECT_EQ(noTime.OptimalLap.LapTime, 0) << "a split section without a time voids the ideal lap";

  NewBestSplit = false;
  UpdateCarBestSections(car, -1);
  EXPECT_FALSE(NewBestSplit) << "nothing changed";
}

// The best times are kept between messages and only new laps are read; a lap written after it was read,
// or a changed filter setting, must give what reading every lap again gives.
TEST_F(BestSections, AnEarlierLapWrittenLaterGivesTheResultOfReadingEveryLap) {
  TCompetitorInfo car = Car(
      "7", {LapWithSections({Time(45000)}), LapWithSections({Time(44000)}), LapWithSections({Time(46000)})});
  UpdateCarBestSections(car, 0);
  car.LapTimes.append(LapWithSections({Time(47000)}));
  car.CurrentLap = 4;
  const auto bestAfterReadingAgain = [&car] {
    UpdateCarBestSections(car, 0);
    TCompetitorInfo fresh = car;
    fresh.BestSectionScans.clear();
    fresh.OptimalLap.Sections.clear();
    UpdateCarBestSections(fresh, 0);
    EXPECT_EQ(car.OptimalLap.Sections.at(0).SectionTime, fresh.OptimalLap.Sections.at(0).SectionTime);
    EXPECT_EQ(car.OptimalLap.Sections.at(0).SectionIndex, fresh.OptimalLap.Sections.at(0).SectionIndex);
    EXPECT_EQ(car.OptimalLap.Sections.at(0).ElapsedTime, fresh.OptimalLap.Sections.at(0).ElapsedTime);
    EXPECT_EQ(car.OptimalLap.Sections.at(0).TOD, fresh.OptimalLap.Sections.at(0).TOD);
    return std::pair{car.OptimalLap.Sections.at(0).SectionTime, car.OptimalLap.Sections.at(0).SectionIndex};
  };
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2));
  car.LapTimes[2].Sections[0].ElapsedTime = 777;
  car.LapTimes[2].Sections[0].TOD = 888;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2));
  EXPECT_EQ(car.OptimalLap.Sections.at(0).ElapsedTime, 777) << "the best lap's section rewritten";
  EXPECT_EQ(car.OptimalLap.Sections.at(0).TOD, 888);
  car.LapTimes[1].Sections[0].SectionTime = 43000;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(43000, 1)) << "an earlier lap made faster";
  car.LapTimes[1].Sections[0].TrackStatus = QStringLiteral("R");
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2)) << "the best lap voided";
  car.LapTimes[3].Sections[0].SectionTime = 44000;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2)) << "a later lap tying the best";
  car.LapTimes[3].Sections[0].SectionTime = 43500;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(43500, 3)) << "a later lap made the best";
  car.LapTimes[3].Sections[0].SectionTime = 46000;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2)) << "the later lap slower again";
  car.LapTimes[3].Sections[0].SectionTime = 43500;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(43500, 3));
  car.LapTimes[2].Sections[0].SectionTime = 45500;
  car.LapTimes[3].Sections[0].SectionTime = 46000;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(45500, 2)) << "the best lap and the one before it slower";
  car.LapTimes[2].Sections[0].SectionTime = 44000;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(44000, 2));
  car.LapTimes[2].Sections[0].GapOnTrack = 1000;
  TowFilter = true;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(46000, 3)) << "the tow filter switched on";
  car.CurrentLap = 1;
  EXPECT_EQ(bestAfterReadingAgain(), std::pair(kHour, 0)) << "the car's current lap taken back";
}

TEST_F(BestSections, SessionBestHolderChangesOnlyOnALowerTime) {
  TCompetitorInfo first = Car("1", {LapWithSections({Time(45000), Time(50000)})});
  TCompetitorInfo equal = Car("2", {LapWithSections({Time(45000), Time(49000)})});
  TCompetitorInfo lower = Car("3", {LapWithSections({Time(44000), Time(52000)})});
  for (TCompetitorInfo* car : {&first, &equal, &lower}) UpdateCarBestSections(*car, -1);
  ASSERT_EQ(SessionBestLap.Sections.size(), 3);
  EXPECT_EQ(SessionBestLap.Sections.at(0).Name, QStringLiteral("3"));
  EXPECT_EQ(SessionBestLap.Sections.at(0).SectionTime, 44000);
  EXPECT_EQ(SessionBestLap.Sections.at(1).Name, QStringLiteral("2")) << "49000 beats 50000";
  EXPECT_EQ(SessionBestLap.LapTime, 44000 + 49000);

  TCompetitorInfo tie = Car("4", {LapWithSections({Time(44000)})});
  UpdateCarBestSections(tie, 0);
  EXPECT_EQ(SessionBestLap.Sections.at(0).Name, QStringLiteral("3")) << "an equal time keeps the holder";
}

TEST_F(BestSections, GreenAverageLeavesOutSlowLapsAndFeedsTheReferenceLap) {
  LapsToAverage = 3;
  TCompetitorInfo car = Car("7", {LapWithSections({Time(40000)}), LapWithSections({Time(44000)}),
                                  LapWithSections({Time(90000)}), LapWithSections({Time(42000)})});
  car.Rank = 2;
  car.LastGreenLap.Sections = QList<TSectionTimes>{Time(41000)};
  UpdateSectionAverage(car, 0);
  EXPECT_EQ(car.LastGreenLap.Sections.at(0).SectionTime, (42000 + 44000 + 40000) / 3)
      << "90000 is 1.5 times the average or more";
  EXPECT_EQ(car.LastGreenLap.Sections.at(0).SectionIndex, 5);
  EXPECT_EQ(car.LastGreenLap.Lap, 5);
  ASSERT_EQ(ReferenceLap.Sections.size(), 1);
  EXPECT_EQ(ReferenceLap.Sections.at(0).Name, QStringLiteral("S1"));
  EXPECT_EQ(ReferenceLap.Sections.at(0).SectionTime, 42000);
  EXPECT_EQ(ReferenceLap.Sections.at(0).SectionIndex, car.CurrentLap);
  EXPECT_EQ(ReferenceLap.LapTime, 42000);

  TCompetitorInfo other = Car("8", {LapWithSections({Time(30000)})});
  other.Rank = 3;
  UpdateSectionAverage(other, 0);
  EXPECT_EQ(ReferenceLap.Sections.at(0).SectionTime, 42000) << "once set, only the leader refreshes it";
  other.Rank = 1;
  UpdateSectionAverage(other, 0);
  EXPECT_EQ(ReferenceLap.Sections.at(0).SectionTime, 30000);
}

TEST_F(BestSections, FirstCautionAverageStays) {
  SectionAverageLaps = 2;
  TCompetitorInfo car = Car("7", {LapWithSections({Time(60000, "Y")}), LapWithSections({Time(70000, "Y")})});
  UpdateSectionAverage(car, 0);
  ASSERT_EQ(SectionAverages.Sections.size(), 1);
  EXPECT_EQ(SectionAverages.Sections.at(0).SectionTime, 65000);
  EXPECT_EQ(SectionAverages.Sections.at(0).Name, QStringLiteral("S1"));
  car.LapTimes.append(LapWithSections({Time(90000, "Y")}));
  UpdateSectionAverage(car, 0);
  EXPECT_EQ(SectionAverages.Sections.at(0).SectionTime, 65000);

  // A freshly built track seeds the table with 50 mph times marked -1; those starting values stay too
  // (only the leader's section crossings replace them).
  SectionAverages.Sections[0].SectionTime = 72000;
  SectionAverages.Sections[0].SectionIndex = -1;
  UpdateSectionAverage(car, 0);
  EXPECT_EQ(SectionAverages.Sections.at(0).SectionTime, 72000);
}

// The laps already found to hold no caution lap are not read again, unless one of them is written.
TEST_F(BestSections, CautionAverageFindsALapWrittenAmongThoseAlreadyRead) {
  SectionAverageLaps = 2;
  TCompetitorInfo car = Car("7", {LapWithSections({Time(40000)}), LapWithSections({Time(41000)}),
                                  LapWithSections({Time(60000, "K")})});
  UpdateSectionAverage(car, 0);
  EXPECT_TRUE(SectionAverages.Sections.isEmpty()) << "no lap under yellow yet";
  car.LapTimes.append(LapWithSections({Time(62000, "K")}));
  UpdateSectionAverage(car, 0);
  EXPECT_TRUE(SectionAverages.Sections.isEmpty());
  car.LapTimes[1].Sections[0].TrackStatus = QStringLiteral("Y");
  UpdateSectionAverage(car, 0);
  ASSERT_EQ(SectionAverages.Sections.size(), 1);
  EXPECT_EQ(SectionAverages.Sections.at(0).SectionTime, 40000);
  EXPECT_EQ(SectionAverages.Sections.at(0).SectionIndex, 4);
}

TEST_F(BestSections, OvalQualifyingTakesNoCautionAverage) {
  TrackData.Oval = true;
  LiveSessionInfo.RunType = QStringLiteral("Q");
  TCompetitorInfo car = Car("7", {LapWithSections({Time(40000)}), LapWithSections({Time(42000)}),
                                  LapWithSections({Time(60000, "Y")})});
  UpdateSectionAverage(car, 0);
  EXPECT_TRUE(SectionAverages.Sections.isEmpty());
  EXPECT_EQ(car.LastGreenLap.Sections.at(0).SectionTime, 41000) << "the green laps before the yellow one";
}

}  // namespace
}  // namespace tarvik
