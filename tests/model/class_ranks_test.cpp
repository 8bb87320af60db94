/*
 * Checks how the car table is sorted and pruned, and that whatever refers to cars by slot follows
 * them. SortCompetitorsByCarNumber is tested alone; the other tests go through UpdateClassRank,
 * which also drops incomplete entries without timing, puts unnamed cars last, and points the two
 * orders and the class list at the cars' new slots.
 */
#include "model/class_ranks.h"

#include <QStringList>
#include <limits>

#include "model/model_globals.h"
#include "model_fixture.h"

namespace tarvik {
namespace {

using ClassRanks = ModelTest;

QStringList TableNumbers() {
  QStringList numbers;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) numbers.append(car.Number);
  return numbers;
}

TEST_F(ClassRanks, SortsByPaddedCarNumberKeepingEqualKeysInOrder) {
  // The input order matters: "5" comes before "T5" and "9" before "x9t", and since each pair
  // shares a key, the result must keep them that way round. "2a" lands after "10" because the
  // padded keys compare as text, where '2' follows '1'.
  for (const char* number : {"100", "5", "9", "T5", "10", "X4", "2a", "x9t"})
    AddCar(QString::fromLatin1(number));
  SortCompetitorsByCarNumber();
  // Keys: "  4", "  5", "  5", "  9", "  9", " 10", " 2A", "100".
  EXPECT_EQ(TableNumbers(), (QStringList{"X4", "5", "T5", "9", "x9t", "10", "2a", "100"}));
}

TEST_F(ClassRanks, RemovesIncompleteEntriesButNeverACarWithTiming) {
  struct Case {
    const char* number;
    const char* firstName;
    const char* lastName;
    const char* className;
    const char* status;
    bool crossed;  // a line crossing in its lap in progress
    int32_t laps;
    bool kept;
  };
  // The rows stand in the order expected of the table, so the kept numbers can be compared
  // directly. By number alone 5 and 6 would come before 40; having no driver name puts them behind
  // it.
  const Case cases[] = {
      {"1", "Ann", "Lee", "GT", "Active", false, 0, true},
      {"2", "", " ", "GT", "Active", false, 0, false},     // no driver name
      {"3", "", "Moss", "", "IN PIT", false, 0, false},    // no class, in the pit
      {"4", "Bo", "", "", "Active", false, 0, true},       // no class but running
      {"40", "Di", "Fox", "", "IN PIT", false, 2, true},   // named, no class, in the pit with laps
      {"5", "", "", "", "IN PIT", true, 0, true},          // seen by a crossing before its entry
      {"6", "", "", "GT", "Active", false, 3, true},       // laps but no names
      {"", "Cy", "Ray", "GT", "Active", false, 0, false},  // no car number
  };
  for (const Case& c : cases) {
    const int32_t slot = AddCar(QString::fromLatin1(c.number), QString::fromLatin1(c.status));
    TCompetitorInfo& car = Competitors[slot];
    car.FirstName = QString::fromLatin1(c.firstName);
    car.LastName = QString::fromLatin1(c.lastName);
    car.Class = QString::fromLatin1(c.className);
    car.Laps = c.laps;
    if (c.crossed) {
      car.LapTimes.resize(1);
      car.LapTimes[0].Crossings.resize(2);
    }
  }
  UpdateClassRank();

  QStringList kept;
  for (const Case& c : cases) {
    if (c.kept) kept.append(QString::fromLatin1(c.number));
  }
  // Kept cars without a driver name go after the named ones.
  EXPECT_EQ(TableNumbers(), kept);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    // Cars 5 and 6 still count as incomplete although they were kept: a crossing or completed laps
    // prevents the removal, not the classification.
    EXPECT_EQ(IsIncompleteEntry(car), car.Number == QLatin1String("5") || car.Number == QLatin1String("6"))
        << car.Number.toStdString();
  }
  EXPECT_TRUE(DecoderResultText.isEmpty());
}

TEST_F(ClassRanks, PointsOrdersAndClassesAtTheNewSlots) {
  const int32_t thirty = AddCar(QStringLiteral("30"));
  const int32_t four = AddCar(QStringLiteral("4"));
  const int32_t twelve = AddCar(QStringLiteral("12"));
  const int32_t corrupt = AddCar(QStringLiteral("50"));
  Competitors[thirty].Rank = 1;
  Competitors[thirty].OverallRank = 2;
  Competitors[thirty].ClassNr = 2;
  Competitors[thirty].Class = QStringLiteral("LMP");
  Competitors[four].Rank = 3;
  Competitors[four].OverallRank = 1;
  Competitors[four].ClassNr = 0;
  Competitors[four].Class = QStringLiteral("GT");
  Competitors[twelve].ClassNr = -1;
  // The huge Rank and ClassNr must not size a list: the running order still ends at place 3 and
  // the class list at three classes.
  Competitors[corrupt].Rank = std::numeric_limits<int32_t>::max();
  Competitors[corrupt].ClassNr = std::numeric_limits<int32_t>::max();
  LiveRunningOrder = {kEmptyOrderEntry};
  FastLapOrder = {kEmptyOrderEntry};
  ClassLeaders.resize(1);  // class 0 known but not yet named

  UpdateClassRank();

  ASSERT_EQ(TableNumbers(), (QStringList{"4", "12", "30", "50"}));
  // Rank fills the running order and OverallRank the fast-lap order. Car 30, now in slot 2, has
  // Rank 1 and car 4, now in slot 0, has Rank 3; no car holds place 2, so it stays -1.
  EXPECT_EQ(SlotsOf(LiveRunningOrder), (QList<int32_t>{2, -1, 0}));
  EXPECT_EQ(SlotsOf(FastLapOrder), (QList<int32_t>{0, 2}));
  ASSERT_EQ(ClassLeaders.size(), 3);
  EXPECT_EQ(ClassLeaders.at(0).ClassName, QStringLiteral("GT"));
  EXPECT_TRUE(ClassLeaders.at(1).ClassName.isEmpty());
  EXPECT_EQ(ClassLeaders.at(2).ClassName, QStringLiteral("LMP"));
}

TEST_F(ClassRanks, EmptyTableIsLeftAlone) {
  UpdateClassRank();
  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(DecoderResultText.isEmpty());
}

}  // namespace
}  // namespace tarvik
