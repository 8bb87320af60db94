#include "model/lap_sorts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "record_compare.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

TEST(SortIntegers, AscendingUpToHigh) {
  struct Case {
    const char* name;
    std::vector<int32_t> values;
    int32_t high;
    std::vector<int32_t> sorted;
  };
  const Case cases[] = {
      {"whole array", {5, -1, 3, 3, 0, 9}, 5, {-1, 0, 3, 3, 5, 9}},
      {"only up to high", {5, 4, 3, 2}, 2, {3, 4, 5, 2}},
      {"high 0 changes nothing", {2, 1}, 0, {2, 1}},
      {"empty", {}, 3, {}},
      {"high beyond the array", {3, 1, 2}, 10, {1, 2, 3}},
  };
  for (Case c : cases) {
    SortIntegers(c.values, c.high);
    EXPECT_EQ(c.values, c.sorted) << c.name;
  }
}

std::vector<int64_t> LapTimes(const TLapTimesArray& laps) {
  std::vector<int64_t> times;
  for (const TLapTimes& lap : laps) times.push_back(lap.LapTime);
  return times;
}

TEST(SortLaps, ByLapTimeWithMissingTimesAtTheEndsLast) {
  struct Case {
    const char* name;
    TLapTimesArray laps;
    std::vector<int64_t> sorted;
  };
  const Case cases[] = {
      {"a 0 at an end of the range goes last as 59:59.999",
       {Lap(0), Lap(90000), Lap(80000)},
       {80000, 90000, 3599999}},
      {"a 0 that never ends a range stays 0 and goes first",
       {Lap(50000), Lap(0), Lap(60000)},
       {0, 50000, 60000}},
      {"many laps", {Lap(5), Lap(3), Lap(9), Lap(1), Lap(7), Lap(3), Lap(8)}, {1, 3, 3, 5, 7, 8, 9}},
      {"one lap stays", {Lap(0)}, {0}},
  };
  for (const Case& c : cases) {
    TLapTimesArray sorted;
    SortLapsInto(c.laps, sorted);
    EXPECT_EQ(LapTimes(sorted), c.sorted) << c.name;
  }
  TLapTimesArray sorted;
  SortLapsInto({Lap(2, "Y"), Lap(1, "G")}, sorted);
  EXPECT_EQ(sorted.at(0).TrackStatus, QStringLiteral("G")) << "whole records move";
}

TLapTimes NumberedLap(int64_t time, qsizetype lap) {
  TLapTimes record = Lap(time);
  record.Lap = int32_t(lap);
  return record;
}

// A car's laps numbered by their place, as its lap list is.
TCompetitorInfo CarWithLaps(std::initializer_list<int64_t> times) {
  TCompetitorInfo car;
  for (int64_t time : times) car.LapTimes.append(NumberedLap(time, car.LapTimes.size()));
  return car;
}

// Sorting a car's laps again keeps the records of the laps that did not change or move; whatever
// changed since, the result is the one a first sort of the same laps gives, field by field.
TEST(SortLaps, ACarSortedAgainAfterChangesAsAFirstSort) {
  struct Case {
    const char* name;
    std::function<void(TLapList&)> change;
  };
  const auto append = [](int64_t time) {
    return [time](TLapList& laps) { laps.append(NumberedLap(time, laps.size())); };
  };
  const Case cases[] = {
      {"a new best lap", append(88000)},
      {"a new slowest lap", append(99000)},
      {"a new lap between", append(90700)},
      {"a new lap without a time", append(0)},
      {"a new lap tying another", append(90500)},
      {"a lap that kept its place written",
       [](TLapList& laps) { laps[2].TrackStatus = QStringLiteral("Y"); }},
      {"laps that moved",
       [](TLapList& laps) {
         laps[6].LapTime = 0;
         laps[1].LapTime = 85000;
         laps[4].Sections.append(TSectionTimes{});
       }},
      {"laps taken back", [](TLapList& laps) { laps.resize(4); }},
      {"every lap replaced",
       [](TLapList& laps) {
         laps = CarWithLaps({0, 70000, 71000}).LapTimes;
       }},
  };
  // The sort is taken when the list is read: the first sort is either read before the change or
  // never, and the second one is brought from either.
  for (const bool readBetween : {true, false}) {
    for (const Case& c : cases) {
      TCompetitorInfo car = CarWithLaps({0, 91000, 90500, 0, 92000, 90600, 89000});
      SortCarLaps(car);
      TLapTimesArray fresh;
      SortLapsInto(car.LapTimes, fresh);
      if (readBetween) {
        ASSERT_EQ(Encoded(car.SortedLaps), Encoded(fresh)) << c.name;
      }
      c.change(car.LapTimes);
      SortCarLaps(car);
      SortLapsInto(car.LapTimes, fresh);
      EXPECT_EQ(Encoded(car.SortedLaps), Encoded(fresh)) << c.name << (readBetween ? ", read between" : "");
      car.LapTimes.append(NumberedLap(89500, car.LapTimes.size()));
      SortCarLaps(car);
      SortLapsInto(car.LapTimes, fresh);
      EXPECT_EQ(Encoded(car.SortedLaps), Encoded(fresh)) << c.name << ", then one lap more";
    }
  }
}

// Laps written after a sort leave the sorted laps as the sort took them, in the car and in whole copies
// of it, whether the sort was read before the write or not.
TEST(SortLaps, ACarsSortedLapsStayAsTheSortTookThemWhileItsLapsAreWritten) {
  struct Case {
    const char* name;
    std::function<void(TLapList&)> change;
  };
  const Case cases[] = {
      {"a lap written", [](TLapList& laps) { laps[2].TrackStatus = QStringLiteral("Y"); }},
      {"a lap's time written", [](TLapList& laps) { laps[1].LapTime = 85000; }},
      {"a lap written twice",
       [](TLapList& laps) {
         laps[2].Rank = 1;
         laps[2].Rank = 2;
       }},
      {"a missing time written", [](TLapList& laps) { laps[0].LapTime = 93000; }},
      {"every lap written in a loop",
       [](TLapList& laps) {
         for (TLapTimes& lap : laps) lap.Rank = 9;
       }},
      {"every lap written one by one, more laps than are kept one by one",
       [](TLapList& laps) {
         for (qsizetype lap = laps.size() - 1; lap >= 0; --lap) laps[lap].LapTime += 100;
         laps[3].LapTime = 88000;
       }},
      {"a lap written, then laps taken back",
       [](TLapList& laps) {
         laps[5].Rank = 4;
         laps.resize(3);
         laps[1].Rank = 5;
       }},
      {"every lap replaced",
       [](TLapList& laps) {
         laps = CarWithLaps({0, 70000, 71000}).LapTimes.List();
       }},
      {"a new lap", [](TLapList& laps) { laps.append(NumberedLap(70000, laps.size())); }},
  };
  for (const bool readBetween : {true, false}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (readBetween ? ", read between" : "");
      TCompetitorInfo car =
          CarWithLaps({0, 91000, 90500, 0, 92000, 90600, 89000, 91500, 90100, 0, 89900, 90300});
      SortCarLaps(car);
      TLapTimesArray sorted;
      SortLapsInto(car.LapTimes, sorted);
      if (readBetween) {
        ASSERT_EQ(Encoded(car.SortedLaps), Encoded(sorted)) << name;
      }
      c.change(car.LapTimes);
      EXPECT_EQ(Encoded(car.SortedLaps), Encoded(sorted)) << name;
      const TCompetitorInfo copy = car;
      EXPECT_EQ(Encoded(copy.SortedLaps), Encoded(sorted)) << name << ", a copy";
      TCompetitorInfo assigned = CarWithLaps({80000});
      SortCarLaps(assigned);
      assigned = copy;
      EXPECT_EQ(Encoded(assigned.SortedLaps), Encoded(sorted)) << name << ", assigned";
    }
  }
}

// The lap after the first one not faster than a time, as the whole sort places it, down to ties and
// to missing times the sort left at 0 or moved last; taken from a sort that is due, without taking it.
TEST(SortLaps, TheLapAfterTheFirstNotFasterIsTheWholeSortsWithoutTakingIt) {
  std::mt19937 random(7);
  for (int size : {2, 3, 5, 9, 40, 333}) {
    for (int spread : {1, 4, 100000}) {
      TCompetitorInfo car;
      for (int lap = 0; lap < size; ++lap) {
        const int64_t time = random() % 5 == 0 ? 0 : 60000 + int64_t(random() % spread);
        car.LapTimes.append(NumberedLap(time, lap));
      }
      TLapTimesArray sorted;
      SortLapsInto(car.LapTimes, sorted);
      for (const int64_t time : {int64_t(0), int64_t(60000), sorted.at(size / 2).LapTime, int64_t(3599999)}) {
        qsizetype place = 0;
        while (place < size && sorted.at(place).LapTime < time) ++place;
        ++place;
        TCompetitorInfo due = car;
        SortCarLaps(due);
        const std::optional<TSortedLapAfter> after = due.SortedLaps.AfterFirstNotBelow(time);
        const std::string name =
            std::to_string(size) + " laps over " + std::to_string(spread) + ", after " + std::to_string(time);
        ASSERT_EQ(after.has_value(), place < size) << name;
        if (!after) continue;
        EXPECT_EQ(after->Lap, sorted.at(place).Lap) << name;
        EXPECT_EQ(after->LapTime, sorted.at(place).LapTime) << name;
        EXPECT_EQ(Encoded(due.SortedLaps), Encoded(sorted)) << name << ", the sort taken after";
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
