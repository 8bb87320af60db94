#pragma once
// What a restore from the session database must bring back of a live session, as lines of text to
// compare: each car's laps, section times, crossings, stints and pit stops as the database keeps them,
// its standing and best laps, and the session's best sections. The database orders nothing the way the
// model does, so the lines are sorted where the model's order is not the database's.
#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <type_traits>
#include <utility>

#include "model/model_globals.h"

namespace tarvik {

inline QString FieldText(const QString& value) { return value; }
inline QString FieldText(double value) { return QString::number(value, 'g', 15); }
template <typename T>
requires std::is_integral_v<T> QString FieldText(T value) { return QString::number(value); }

template <typename... Field>
QString FieldLine(const Field&... fields) {
  QStringList parts;
  (parts.append(FieldText(fields)), ...);
  return parts.join(u'|');
}

// An order as the car numbers in it, position by position.
inline QStringList OrderNumbers(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars) {
  QStringList numbers;
  for (const TScoreboard& entry : order)
    numbers.append(entry.Slot >= 0 && entry.Slot < cars.size() ? cars.at(entry.Slot).Number : QString());
  return numbers;
}

inline const TCompetitorInfo* CarNumbered(const ArrayOfCompetitors& cars, const QString& number) {
  const auto car =
      std::find_if(cars.cbegin(), cars.cend(), [&](const TCompetitorInfo& c) { return c.Number == number; });
  return car == cars.cend() ? nullptr : &*car;
}

inline QString LapLine(const TLapTimes& l) {
  return FieldLine(l.Lap, l.Driver, l.Rank, l.LapTime, l.ElapsedTime, l.TOD, l.LapStatus, l.TrackStatus,
                   l.GapOnTrack, l.PriorCar, l.LeaderLap, l.PushToPass, l.TireType, l.TrackTemp, l.AmbTemp,
                   l.Humidity, l.Pressure, l.WindSpeed, l.WindDirection, l.WindChill, l.RainToday,
                   l.RainYesterday);
}

// What the session database keeps of a car, as sorted lines of text (the database orders nothing
// the way the model does), leaving out what the decoder keeps in the model and does not log:
// - the pseudo section "STOPTIME" (the pit stop time message's stationary times, not logged);
// - a section's Status: its log row holds the car status text ("Active"), the model its letter ("T");
// - a section's time of day and car ahead: the model keeps those of the crossing that opened it, the
//   log row those of the message that closed it;
// - the elapsed time of first-lap sections, logged empty before the session's start time is known;
// - the crossings of the lap in progress after the last completed lap (the restore reads laps 0 to
//   Laps);
// - a crossing's push-to-pass event: the live crossing leaves it 0, its log row holds the car's;
// - stints that never had a car number, and stint durations, which only the restore computes.
inline QStringList TimingLines(const TCompetitorInfo& car) {
  QStringList laps, sections, crossings, stints, stops;
  for (const TLapTimes& lap : car.LapTimes) {
    if (lap.Lap > 0) laps.append(LapLine(lap));
    for (const TSectionTimes& s : lap.Sections)
      if (s.SectionTime > 0 && s.Name != "STOPTIME")
        sections.append(FieldLine(s.SectionIndex, s.Name, s.SectionTime,
                                  s.SectionIndex > 1 ? s.ElapsedTime : 0, s.TrackStatus, s.GapOnTrack));
    for (const TCrossingInfo& c : lap.Crossings)
      if (!c.TimeLine.isEmpty() && c.ElapsedTime > 0 && c.Lap <= car.Laps)
        crossings.append(FieldLine(c.Lap, c.Number, c.TimeLine, c.ElapsedTime, c.TOD, c.TrackStatus,
                                   c.CrossingStatus, c.GapOnTrack, c.OT_Remain));
  }
  for (const TStint& t : car.Stints)
    if (!t.Number.isEmpty())
      stints.append(FieldLine(t.SessionCode, t.Number, t.TransponderID, t.DriverName, t.StartLap, t.EndLap,
                              t.StartTime, t.EndTime, t.StartTOD, t.EndTOD, t.StartRank, t.EndRank));
  for (const TSectionTimes& p : car.PitStopTimes)
    stops.append(
        FieldLine(p.SectionIndex, p.Name, p.SectionTime, p.ElapsedTime, p.TrackStatus, p.GapOnTrack, p.TOD));
  sections.sort();
  crossings.sort();
  crossings.removeDuplicates();  // the live model keeps the start crossing in lap 0's list too
  QStringList lines;
  for (const auto& [kind, list] :
       {std::pair("lap ", &laps), std::pair("section ", &sections), std::pair("crossing ", &crossings),
        std::pair("stint ", &stints), std::pair("pit stop ", &stops)})
    for (const QString& line : *list) lines.append(kind + line);
  return lines;
}

inline void ExpectSameLines(const QStringList& actual, const QStringList& expected) {
  for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "line " << i << ": " << actual[i].toStdString()
                    << "\n expected: " << expected[i].toStdString();
      return;
    }
  EXPECT_EQ(actual.size(), expected.size());
}

// The best section times of a reference lap as lines, named by the current track, as TimingLines
// takes sections (the whole-lap section "LAP" among them); entries of no lap are the one-hour
// placeholders of sections without a time.
inline QStringList SectionTimeLines(const TLapTimes& lap) {
  QStringList lines;
  for (qsizetype k = 0; k < lap.Sections.size() && k < TrackData.SectionList.size(); ++k) {
    const TSectionTimes& s = lap.Sections[k];
    const QString& name = TrackData.SectionList[k].Name;
    if (s.SectionTime > 0 && s.SectionIndex > 0 && name != "STOPTIME")
      lines.append(FieldLine(name, s.SectionIndex, s.SectionTime, s.SectionIndex > 1 ? s.ElapsedTime : 0));
  }
  return lines;
}

// The standing and best laps, with the ideal lap by its sections' times (the live path names each
// best section after the car, the restore after the section). The fastest lap without tow is left
// out: the live path computes it only under the tow filter, the restore from every lap.
inline QString BestLine(const TCompetitorInfo& car) {
  return FieldLine(car.Laps, car.Rank, car.FastLap, car.FastTime, car.SecondFastLap, car.SecondFastTime,
                   car.OverallBestTime, car.PitStops, car.LastPitLap, car.Status, LapLine(car.FastLapData),
                   SectionTimeLines(car.OptimalLap).join(u','));
}

// What a restore must bring back of the live session.
struct RestoredSession {
  QMap<QString, QStringList> lines;  // per car number: its timing lines and its best line
  ArrayOfCompetitors cars;
  QStringList runningOrder;
  QStringList sessionBest;
  QString sessionCode;
  TDateTime start = 0;
  int32_t timeFactor = 1;
};

inline RestoredSession RememberLiveSession() {
  QMap<QString, QStringList> lines;
  for (const TCompetitorInfo& car : Competitors) lines[car.Number] = TimingLines(car) << BestLine(car);
  return {lines,
          Competitors,
          OrderNumbers(LiveRunningOrder, Competitors),
          SectionTimeLines(SessionBestLap),
          LiveSessionInfo.SessionCode,
          LiveSessionInfo.StartDateTime,
          LiveSessionInfo.TimeFactor};
}

// The live model, restored, holds what was remembered.
inline void ExpectRestored(const RestoredSession& expected) {
  EXPECT_EQ(LiveSessionInfo.SessionCode, expected.sessionCode);
  ASSERT_EQ(Competitors.size(), expected.cars.size());
  for (const TCompetitorInfo& before : expected.cars) {
    SCOPED_TRACE("car " + before.Number.toStdString());
    const TCompetitorInfo* after = CarNumbered(Competitors, before.Number);
    ASSERT_NE(after, nullptr);
    ExpectSameLines(TimingLines(*after) << BestLine(*after), expected.lines.value(before.Number));
  }
  EXPECT_EQ(OrderNumbers(LiveRunningOrder, Competitors).join(',').toStdString(),
            expected.runningOrder.join(',').toStdString());
  ExpectSameLines(SectionTimeLines(SessionBestLap), expected.sessionBest);
}

}  // namespace tarvik
