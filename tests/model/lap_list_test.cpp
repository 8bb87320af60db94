// A car's lap list grows a lap at a time for the whole race: it must not keep much room unused.
#include <gtest/gtest.h>

#include <functional>

#include "model/competitor_records.h"

namespace tarvik {
namespace {

TEST(LapList, AListGrownALapAtATimeKeepsAtMostAnEighthUnused) {
  const struct {
    const char* name;
    std::function<void(TLapList&)> addLap;
  } ways[] = {
      {"append", [](TLapList& laps) { laps.append(TLapTimes{}); }},
      {"resize", [](TLapList& laps) { laps.resize(laps.size() + 1); }},
      {"insert in front", [](TLapList& laps) { laps.insert(0, TLapTimes{}); }},
      {"two appended and the first removed",
       [](TLapList& laps) {
         laps.append(TLapTimes{});
         laps.append(TLapTimes{});
         laps.remove(0);
       }},
      {"copy of a growing list",
       [source = TLapList()](TLapList& laps) mutable {
         source.append(TLapTimes{});
         laps.CopyFrom(source);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TLapList laps;
    for (int lap = 1; lap <= 1000; ++lap) {
      way.addLap(laps);
      ASSERT_EQ(laps.size(), lap);
      ASSERT_LE(laps.capacity(), lap + lap / 8 + 16) << lap;
    }
  }
}

// A lap of the list itself, added just as the list must grow, arrives whole: growing moves the laps
// into new storage, and the lap handed in may be one of them.
TEST(LapList, ItsOwnLapAddedAsTheListGrowsArrivesWhole) {
  const struct {
    const char* name;
    std::function<void(TLapList&, const TLapTimes&)> add;
    qsizetype at;  // where the added lap stands; -1: last
  } ways[] = {
      {"append", [](TLapList& laps, const TLapTimes& lap) { laps.append(lap); }, -1},
      {"insert in front", [](TLapList& laps, const TLapTimes& lap) { laps.insert(0, lap); }, 0},
      {"insert inside", [](TLapList& laps, const TLapTimes& lap) { laps.insert(1, lap); }, 1},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TLapList laps;
    do {
      TLapTimes lap;
      lap.Lap = int32_t(laps.size());
      lap.LapStatus = QStringLiteral("Lap %1").arg(laps.size());
      laps.append(lap);
    } while (laps.size() < laps.capacity());
    const int32_t source = int32_t(laps.size()) - 1;
    way.add(laps, laps.List()[source]);
    const TLapTimes& added = laps.List()[way.at < 0 ? laps.size() - 1 : way.at];
    EXPECT_EQ(added.Lap, source);
    EXPECT_EQ(added.LapStatus.text(), QStringLiteral("Lap %1").arg(source));
  }
}

}  // namespace
}  // namespace tarvik
