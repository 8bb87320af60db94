#pragma once
// The race the report benchmarks share: cars in running order, each with `laps` laps of 20 sections
// (every `trapEvery`-th section a speed trap), pit laps every 40 laps, a few yellow laps every 25; the
// best, ideal and rolling laps are lap 3, and the first car's ideal lap is the session best.
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/view_refresh.h"

namespace tarvik::bench {

constexpr int kReportSections = 20;

inline TLapTimes MakeReportLap(int lap, int64_t elapsed, int32_t offset) {
  TLapTimes record;
  record.Lap = lap;
  record.Rank = 1 + lap % 9;
  record.LapStatus = lap % 40 == 0 ? QStringLiteral("P") : QStringLiteral("T");
  record.TrackStatus = lap % 25 < 3 ? QStringLiteral("Y") : QStringLiteral("G");
  record.Driver = QStringLiteral("A. Driver");
  record.TimeBLeader = QStringLiteral("1.234");
  record.TimeBPrec = QStringLiteral("0.456");
  record.MinGapOnStraights = 90000;
  for (int i = 0; i < kReportSections; ++i) {
    TSectionTimes entry;
    entry.SectionIndex = lap;
    entry.TrackStatus = record.TrackStatus;
    entry.SectionTime = 4500 + offset + (i * 37 + lap * 11) % 200;
    entry.Rank = 1 + (lap + i) % 40;
    elapsed += entry.SectionTime;
    entry.ElapsedTime = int32_t(elapsed);
    record.LapTime += entry.SectionTime;
    record.Sections.append(entry);
  }
  record.ElapsedTime = elapsed;
  record.TOD = elapsed + LiveSessionInfo.StartTime;
  return record;
}

inline void BuildReportRace(int cars, int laps, int trapEvery) {
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.StartTime = 36000000;
  LiveSessionInfo.LeaderLap = laps;
  ReportDigits = 4;
  TrackData.TrackLength = 2.5;
  for (int i = 0; i < kReportSections; ++i) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(i + 1);
    const bool trap = i % trapEvery == trapEvery - 1;
    section.SectionType = trap ? QStringLiteral("T") : QStringLiteral("S");
    section.Length = 2.5 / kReportSections;
    TrackData.SectionList.append(section);
    if (trap) TrackData.TimedSections.append(section);
  }
  TrackData.Sections = TrackData.SSections = kReportSections;
  TScoreboard none;
  none.Slot = -1;
  LiveRunningOrder = {none};
  for (int c = 0; c < cars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 2);
    car.LastName = QStringLiteral("Driver%1").arg(c);
    car.Rank = c + 1;
    car.Laps = laps;
    car.LapTimes.append(TLapTimes());
    int64_t elapsed = 0;
    for (int lap = 1; lap <= laps; ++lap) {
      car.LapTimes.append(MakeReportLap(lap, elapsed, c * 7));
      elapsed = car.LapTimes.last().ElapsedTime;
    }
    car.FastLap = 3;
    car.FastTime = car.LapTimes[3].LapTime;
    car.FastLapData = car.OptimalLap = car.RollingLap = car.LapTimes[3];
    Competitors.append(car);
    TScoreboard entry;
    entry.Slot = c;
    LiveRunningOrder.append(entry);
  }
  SessionBestLap = Competitors[0].OptimalLap;
  PointViewAtSources();
  ViewSessionInfo = LiveSessionInfo;
}

// The laps and section times of the report race as the feed writes them into the session file: one
// SessionLog row per car and lap, one SectionLog row per section of it.
inline void StoreReportRace() {
  Transaction transaction(SessionDatabase);
  Statement lap = SessionDatabase.Prepare(QStringLiteral(
      "INSERT INTO SessionLog (SessionCode, Number, Driver, Laps, LapTime, TrackStatus) VALUES "
      "('R1', ?1, ?2, ?3, ?4, ?5)"));
  Statement section = SessionDatabase.Prepare(QStringLiteral(
      "INSERT INTO SectionLog (SessionCode, Number, Driver, Section, SectionTime, Lap, TrackStatus) "
      "VALUES ('R1', ?1, ?2, ?3, ?4, ?5, ?6)"));
  for (const TCompetitorInfo& car : Competitors) {
    for (qsizetype n = 1; n < car.LapTimes.size(); ++n) {
      const TLapTimes& record = car.LapTimes.List()[n];
      lap.BindAll({car.Number, QString(record.Driver), qint64(n), qint64(record.LapTime),
                   QString(record.TrackStatus)});
      lap.Execute();
      for (qsizetype s = 0; s < record.Sections.size(); ++s) {
        section.BindAll({car.Number, QString(record.Driver), TrackData.SectionList[s].Name,
                         record.Sections[s].SectionTime, qint64(n), QString(record.TrackStatus)});
        section.Execute();
      }
    }
  }
  transaction.Commit();
}

}  // namespace tarvik::bench
