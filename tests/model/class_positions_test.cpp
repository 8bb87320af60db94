// Places within a class: in a two-class race each car's place among its class at the end of every lap,
// recorded as the lap is decoded and brought back by a restore, and each class's leading car.
#include "model/class_positions.h"

#include <QHash>
#include <QSet>

#include "model/class_ranks.h"
#include "model/order_building.h"
#include "model/session_restore.h"
#include "model_test_fixture.h"
#include "race_session_fixture.h"
#include "restored_session_lines.h"

namespace tarvik {
namespace {

class ClassPositionsTest : public ModelTest {
 protected:
  // A race of two classes, decoded.
  void DecodeTwoClassRace() {
    FeedSimOptions options = test::RaceWithPitStops(8, 10);
    options.classes = 2;
    session_ = race_.Decode(options);
    for (const TCompetitorInfo& car : Competitors) class_[car.Number] = car.Class;
    ASSERT_EQ(QSet<QString>(class_.cbegin(), class_.cend()).size(), 2);
  }
  // The car's place among its class in the order the simulator's cars completed `lap`.
  int ExpectedPlace(const QString& number, qsizetype lap) const {
    int place = 0;
    for (const QByteArray& other : session_.lapOrders.at(lap)) {
      if (class_.value(QString::fromLatin1(other)) == class_.value(number)) ++place;
      if (other == number.toLatin1()) return place;
    }
    return 0;
  }
  // Every completed lap of every car holds its place in its class.
  void ExpectPlacesInTheModel(const char* when) const {
    SCOPED_TRACE(when);
    for (const TCompetitorInfo& car : Competitors)
      for (qsizetype lap = 1; lap <= car.Laps && lap < session_.lapOrders.size(); ++lap)
        EXPECT_EQ(car.LapTimes.at(lap).ClassPosition, ExpectedPlace(car.Number, lap))
            << "car " << car.Number.toStdString() << " lap " << lap;
  }

  test::DecodedRace race_;
  FeedSimSession session_;
  QHash<QString, QString> class_;
};

TEST_F(ClassPositionsTest, EachLapRecordsTheCarsPlaceInItsClassLiveInTheFileAndRestored) {
  DecodeTwoClassRace();
  ExpectPlacesInTheModel("decoded");
  Statement rows = SessionDatabase.Prepare("SELECT Number, Laps, ClassRank FROM SessionLog WHERE Laps > 0");
  int checked = 0;
  while (rows.Step()) {
    EXPECT_EQ(rows.ColumnInt64(2), ExpectedPlace(rows.ColumnText(0), rows.ColumnInt64(1)))
        << "row of car " << rows.ColumnText(0).toStdString() << " lap " << rows.ColumnInt64(1);
    ++checked;
  }
  EXPECT_GT(checked, 60);

  const int32_t timeFactor = LiveSessionInfo.TimeFactor;
  const QString file = SessionDatabaseFileName();
  CloseSessionDatabase();
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = timeFactor;
  OpenSessionDatabase(file, false);
  ASSERT_TRUE(RestoreSessionFromDatabase({}, 0).Completed);
  ExpectPlacesInTheModel("restored");
}

TEST_F(ClassPositionsTest, EachClassIsLedByItsFirstCarInTheRunningOrderWhereverTheCarsMove) {
  DecodeTwoClassRace();
  const auto expectLeaders = [](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(ClassLeaders.size(), 2);
    for (int32_t classNr = 0; classNr < ClassLeaders.size(); ++classNr) {
      int32_t first = -1;
      for (qsizetype place = 1; place < LiveRunningOrder.size() && first < 0; ++place) {
        const int32_t slot = LiveRunningOrder.at(place).Slot;
        if (IsValidSlot(Competitors, slot) && Competitors.at(slot).ClassNr == classNr) first = slot;
      }
      EXPECT_GE(first, 0);
      EXPECT_EQ(ClassLeaders.at(classNr).LeaderSlot, first)
          << ClassLeaders.at(classNr).ClassName.toStdString();
    }
  };
  expectLeaders("decoded");
  // The table sorted by car number (the feed added the cars in the order of its entries): cars move to
  // other slots.
  const QStringList before = OrderNumbers(LiveRunningOrder, Competitors);
  QStringList numbersBySlot;
  for (const TCompetitorInfo& car : Competitors) numbersBySlot.append(car.Number);
  UpdateClassRank();
  QStringList sorted;
  for (const TCompetitorInfo& car : Competitors) sorted.append(car.Number);
  ASSERT_NE(sorted, numbersBySlot);
  ASSERT_EQ(OrderNumbers(LiveRunningOrder, Competitors), before);
  expectLeaders("sorted");
}

TEST_F(ClassPositionsTest, APlaceCountsOnlyTheCarsOfTheClassThatCompletedTheLapBefore) {
  const struct {
    int32_t classNr;
    int64_t elapsed;  // at the end of lap 1; 0: lap not completed
    int32_t place;
  } cars[] = {
      {0, 900, 2},   // behind slot 2 of its class
      {1, 850, 1},   // the other class's first
      {0, 800, 1},   //
      {0, 900, 3},   // the same time as slot 0, in a later slot
      {0, 0, 0},     // lap not completed
      {-1, 700, 0},  // no class
  };
  for (const auto& c : cars) {
    TCompetitorInfo& car = Competitors.emplace_back();
    car.ClassNr = c.classNr;
    car.LapTimes.resize(c.elapsed > 0 ? 2 : 1);
    if (c.elapsed > 0) car.LapTimes[1].ElapsedTime = c.elapsed;
  }
  for (int32_t slot = 0; slot < int32_t(std::size(cars)); ++slot)
    EXPECT_EQ(ClassPositionAtLap(Competitors, slot, 1), cars[slot].place) << "slot " << slot;
}

}  // namespace
}  // namespace tarvik
