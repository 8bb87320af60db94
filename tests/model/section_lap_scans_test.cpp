/*
 * Checks the look-ups for a section's last timed and last started lap, which keep earlier scan
 * results, against a plain loop that reads every lap afresh. One car goes through a chain of
 * writes, and after each write both ways must agree.
 */
#include "model/section_lap_scans.h"

#include <gtest/gtest.h>

#include <functional>

#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// What reading every lap from `from` down gives.
int32_t LastLapByReadingEveryLap(const TCompetitorInfo& car, int32_t section, qsizetype from,
                                 const std::function<bool(const TSectionTimes&)>& holds) {
  // Lap 0 is never read, so a result of 0 means that no lap holds. Laps whose section list is too
  // short are passed over, and `from` must be below the number of laps.
  for (qsizetype lap = from; lap >= 1; --lap) {
    const QList<TSectionTimes>& sections = car.LapTimes.at(lap).Sections;
    if (section < sections.size() && holds(sections.at(section))) return static_cast<int32_t>(lap);
  }
  return 0;
}

class SectionLapScans : public ModelTest {};

// Each step writes the car's laps the way the section handlers and the feed do; the kept scans must
// then answer what reading every lap again answers, for the last lap and for every earlier one.
TEST_F(SectionLapScans, AnswerWhatReadingEveryLapAnswersAfterEveryKindOfWrite) {
  constexpr int32_t kSection = 1;
  TCompetitorInfo car = Car("7");
  const auto timed = [](const TSectionTimes& s) { return s.SectionTime >= 1; };
  const auto started = [](const TSectionTimes& s) { return s.StartElapsed != 0; };
  const auto setSection = [&car](qsizetype lap, int32_t time, int32_t start) {
    car.LapTimes[lap].Sections.resize(kSection + 1);
    car.LapTimes[lap].Sections[kSection].SectionTime = time;
    car.LapTimes[lap].Sections[kSection].StartElapsed = start;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps build on one another, so their order matters. The last timed lap goes from 2 to 9,
  // back to 2 once lap 9 is cleared, stays 2 when lap 1 is timed, then becomes 5. Cutting to four
  // laps gives 2 again, and removing lap 1 moves that lap down to 1.
  const Step steps[] = {
      {"no laps", [] {}},
      {"laps without the section", [&] { car.LapTimes.resize(6); }},
      {"a timed lap", [&] { setSection(2, 30000, 100); }},
      {"laps after it", [&] { car.LapTimes.resize(12); }},
      {"a later lap started, not timed", [&] { setSection(9, 0, 900); }},
      {"the later lap timed", [&] { setSection(9, 31000, 900); }},
      {"the last found lap cleared", [&] { setSection(9, 0, 0); }},
      {"an earlier lap timed behind the found one", [&] { setSection(1, 29000, 50); }},
      {"a lap between written", [&] { setSection(5, 32000, 500); }},
      {"laps taken off the end", [&] { car.LapTimes.resize(4); }},
      {"the first timed lap removed", [&] { car.LapTimes.remove(1); }},
      {"the whole list replaced", [&] { car.LapTimes = TLapTimesArray(8); }},
      {"a timed lap on the new list", [&] { setSection(7, 33000, 700); }},
  };
  for (const Step& step : steps) {
    step.change();
    // With an empty list this is -1, so the loop below does not run and the expected lap is 0.
    const qsizetype last = car.LapTimes.size() - 1;
    EXPECT_EQ(LastTimedLap(car, kSection), LastLapByReadingEveryLap(car, kSection, last, timed)) << step.name;
    for (int32_t lap = static_cast<int32_t>(last); lap >= 1; --lap) {
      EXPECT_EQ(LastStartedLap(car, kSection, lap), LastLapByReadingEveryLap(car, kSection, lap, started))
          << step.name << ", closed at lap " << lap;
    }
    // Asked again because the started-lap look-ups in between must not disturb what is kept for
    // timed laps.
    EXPECT_EQ(LastTimedLap(car, kSection), LastLapByReadingEveryLap(car, kSection, last, timed)) << step.name;
  }
  EXPECT_EQ(LastStartedLap(car, kSection, 0), 0) << "lap 0 stays";
  // The list has eight laps by now, so 99 lies outside it and must come back unchanged.
  EXPECT_EQ(LastStartedLap(car, kSection, 99), 99) << "a lap past the car's laps stays";
}

}  // namespace
}  // namespace tarvik
