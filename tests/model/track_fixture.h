#pragma once
// Small builders for tracks, cars and laps: each test builds the few sections, lines and laps it needs.
#include <QString>
#include <initializer_list>

#include "model/model_globals.h"

namespace tarvik::fixture {

constexpr double kMetresPerMile = 1609.344;

inline TSectionData Section(const char* name, const char* start, const char* end, double miles,
                            const char* type = "") {
  TSectionData section;
  section.Name = QString::fromLatin1(name);
  section.Start = QString::fromLatin1(start);
  section.End = QString::fromLatin1(end);
  section.Length = miles;
  section.SectionType = QString::fromLatin1(type);
  section.Active = true;
  return section;
}

inline TTimeLine Line(const char* name, double distance) {
  TTimeLine line;
  line.Name = QString::fromLatin1(name);
  line.Distance = distance;
  line.Active = true;
  return line;
}

inline void SetTrack(double miles, std::initializer_list<TSectionData> sections) {
  TrackData.TrackLength = miles;
  TrackData.SectionList = QList<TSectionData>(sections);
}

// A section time of a lap.
inline TSectionTimes Time(int32_t time, const char* flag = "G", int32_t gap = 100000,
                          const char* status = "T") {
  TSectionTimes section;
  section.SectionTime = time;
  section.TrackStatus = QString::fromLatin1(flag);
  section.GapOnTrack = gap;
  section.Status = QString::fromLatin1(status);
  return section;
}

inline TLapTimes Lap(int64_t lapTime, const char* flag = "G", const char* status = "T",
                     int32_t gap = 100000) {
  TLapTimes lap;
  lap.LapTime = lapTime;
  lap.TrackStatus = QString::fromLatin1(flag);
  lap.LapStatus = QString::fromLatin1(status);
  lap.GapOnTrack = gap;
  return lap;
}

// A car whose lap i (from 1) is laps[i - 1]; lap 0 is empty and CurrentLap is the lap after the last.
inline TCompetitorInfo Car(const char* number, std::initializer_list<TLapTimes> laps = {}) {
  TCompetitorInfo car;
  car.Number = car.CarNo = QString::fromLatin1(number);
  car.LapTimes.append(TLapTimes());
  for (const TLapTimes& lap : laps) car.LapTimes.append(lap);
  for (qsizetype i = 0; i < car.LapTimes.size(); ++i) car.LapTimes[i].Lap = static_cast<int32_t>(i);
  car.Laps = static_cast<int32_t>(laps.size());
  car.CurrentLap = car.Laps + 1;
  return car;
}

// A lap whose section s is times[s].
inline TLapTimes LapWithSections(std::initializer_list<TSectionTimes> times, int64_t lapTime = 0,
                                 const char* status = "T") {
  TLapTimes lap = Lap(lapTime, "G", status);
  lap.Sections = QList<TSectionTimes>(times);
  return lap;
}

}  // namespace tarvik::fixture
