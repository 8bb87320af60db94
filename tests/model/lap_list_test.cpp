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

}  // namespace
}  // namespace tarvik
