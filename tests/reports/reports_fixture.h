#pragma once
// The report tests start from the model's start-up state with a session at millisecond timing, a
// track of two split sections, a speed trap and the whole lap, and cars built by calls.
#include <gtest/gtest.h>

#include <QString>
#include <initializer_list>

#include "model/model_fixture.h"
#include "model/track_fixture.h"
#include "model/view_refresh.h"
#include "platform/number_conversion.h"

namespace tarvik {

class ReportsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    LiveSessionInfo.TrackLength = 1.5;
    LiveSessionInfo.StartTime = 36000000;  // 10:00 in the morning
    LiveSessionInfo.EventName = QStringLiteral("Spring Cup");
    LiveSessionInfo.TrackName = QStringLiteral("Eastvale");
    fixture::SetTrack(
        1.5, {fixture::Section("S1", "SF", "I1", 0.75, "S"), fixture::Section("S2", "I1", "SF", 0.75, "S"),
              fixture::Section("T1", "I1", "T1E", 0.1, "T"), fixture::Section("LAP", "SF", "SF", 1.5)});
    TrackData.SSections = 2;
    TrackData.Sections = 4;
    ReportDigits = 3;
  }
  void TearDown() override {
    ResetDecimalSeparator();
    ModelTest::TearDown();
  }

  // A lap of the given time ending at `elapsed`, with section times s1, s2 and the trap.
  static TLapTimes TimedLap(int32_t lap, int64_t lapTime, int64_t elapsed,
                            std::initializer_list<int32_t> sections, const char* status = "T",
                            const char* flag = "G") {
    TLapTimes record;
    record.Lap = lap;
    record.LapTime = lapTime;
    record.ElapsedTime = elapsed;
    record.TOD = elapsed + LiveSessionInfo.StartTime;
    record.LapStatus = QString::fromLatin1(status);
    record.TrackStatus = QString::fromLatin1(flag);
    record.Rank = 1;
    record.MinGapOnStraights = 80000;
    for (int32_t time : sections) {
      TSectionTimes section;
      section.SectionTime = time;
      record.Sections.append(section);
    }
    return record;
  }

  // A car in the live table with laps 1.. of the given records (lap 0 empty).
  static int32_t CarWithLaps(const char* number, std::initializer_list<TLapTimes> laps) {
    const int32_t slot = AddCar(QString::fromLatin1(number));
    TCompetitorInfo& car = Competitors[slot];
    car.LapTimes.append(TLapTimes());
    for (const TLapTimes& lap : laps) car.LapTimes.append(lap);
    car.Laps = static_cast<int32_t>(laps.size());
    return slot;
  }
};

}  // namespace tarvik
