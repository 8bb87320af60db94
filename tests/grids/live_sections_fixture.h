#pragma once
// A small live race for the live sections and best splits tests, in the model's globals: a 2-mile
// road course with four sections (S1 and S2, the speed trap SP and S3 back to the line "SF"), and
// four cars in running order:
//   10 the leader, on lap 6 with S1 done;
//   11 one lap down, on lap 5 with S1 and S2 done;
//   12 in the pit lane;
//   13 just over the line: lap 6 has no section entries yet (a new lap).
// Times are in milliseconds (time factor 1), 3 decimals. The session clock is at 330 s; every car's
// last crossing lies within half a lap of it.
#include <gtest/gtest.h>

#include "grids/live_sections_columns.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik::test {

inline constexpr int kSectionCount = 4;
// Section times of a clean lap: S1, S2, SP, S3 (60.000 s in all).
inline constexpr int32_t kCleanSplits[kSectionCount] = {20000, 25000, 2000, 13000};

inline TSectionData MakeSection(const QString& name, const QString& start, const QString& end,
                                const QString& type, double miles, double endMetres) {
  TSectionData section;
  section.Name = name;
  section.Start = start;
  section.End = end;
  section.SectionType = type;
  section.Length = miles;
  section.EndDistance = endMetres;
  return section;
}

// A lap of the given section times; a time of 0 is an entry without a time yet. ElapsedTime of each
// entry is when the section ended, counted from `start`.
inline TLapTimes MakeLap(int lapNumber, const QList<int32_t>& splits, int64_t start) {
  TLapTimes lap;
  lap.Lap = lapNumber;
  int64_t at = start;
  for (int32_t split : splits) {
    TSectionTimes entry;
    entry.SectionIndex = lapNumber;
    entry.SectionTime = split;
    at += split;
    entry.ElapsedTime = split > 0 ? int32_t(at) : 0;
    entry.TrackStatus = QStringLiteral("G");
    lap.Sections.append(entry);
  }
  for (int32_t split : splits) lap.LapTime += split;
  return lap;
}

// A car that started its first lap at `start` and has completed `laps` laps.
inline TCompetitorInfo MakeLiveCar(const QString& number, int rank, int laps, int64_t start) {
  TCompetitorInfo car;
  car.Number = car.CarNo = number;
  car.Rank = rank;
  car.LastName = QStringLiteral("Driver") + number;
  car.FirstName = QStringLiteral("Ann");
  car.Driver = QStringLiteral("Ann Driver") + number;
  car.Status = QStringLiteral("Active");
  car.Laps = laps;
  car.TimeBLeader = QStringLiteral("0.000");
  car.GapOnTrackText = QStringLiteral("1.500");
  car.LapTimes.append(TLapTimes());  // lap 0
  int64_t elapsed = start;
  for (int lap = 1; lap <= laps; ++lap) {
    // Each car a little slower than the one ahead; lap 3 is its best.
    QList<int32_t> splits;
    for (int i = 0; i < kSectionCount; ++i) splits.append(kCleanSplits[i] + rank * 100 + (lap == 3 ? 0 : 50));
    car.LapTimes.append(MakeLap(lap, splits, elapsed));
    elapsed += car.LapTimes.last().LapTime;
  }
  car.FastLap = 3;
  car.FastLapData = car.LapTimes[3];
  car.FastTime = car.FastLapData.LapTime;
  car.OptimalLap = car.FastLapData;
  car.LapTime = car.LapTimes[laps].LapTime;
  car.ElapsedTime = elapsed;
  return car;
}

inline void AddToOrders(int slot) {
  TScoreboard entry;
  entry.Slot = slot;
  LiveRunningOrder.append(entry);
  TrackPositionOrder.append(entry);
  FastLapOrder.append(entry);
  LinePositionOrder.append(entry);
}

inline void BuildLiveSectionsFixture() {
  ResetModelGlobals();
  SetDecimalSeparator(u'.');
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.SessionCode = QStringLiteral("R1");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.0;
  LiveSessionInfo.ElapsedTime = 330;
  LiveSectionDigits = 3;
  DiffThreshold = 1.05;
  TrackData.TrackLength = 2.0;
  TrackData.ControlLine = QStringLiteral("SF");
  TrackData.PitControlLine = QStringLiteral("SFP");
  TrackData.SectionList = {
      MakeSection("S1", "SF", "T1", "S", 0.6, 965), MakeSection("S2", "T1", "T2", "S", 0.8, 2253),
      MakeSection("SP", "T2", "T2T", "T", 0.05, 2333), MakeSection("S3", "T2T", "SF", "S", 0.55, 3219)};
  TrackData.Sections = kSectionCount;
  TrackData.LSections = kSectionCount;

  // 10: the leader, lap 6 under way with S1 done at 322.840 s.
  TCompetitorInfo leader = MakeLiveCar("10", 1, 5, 0);
  leader.LapTimes.append(MakeLap(6, {20040, 0, 0, 0}, leader.ElapsedTime));
  leader.ElapsedTime += 20040;
  // 11: one lap down, lap 5 under way with S1 and S2 done.
  TCompetitorInfo lapped = MakeLiveCar("11", 2, 4, 30000);
  lapped.TimeBLeader = QStringLiteral("1L");
  lapped.LapTimes.append(MakeLap(5, {20300, 25200, 0, 0}, lapped.ElapsedTime));
  lapped.ElapsedTime += 45500;
  // 12: in the pit lane on lap 5.
  TCompetitorInfo pitting = MakeLiveCar("12", 3, 4, 20000);
  pitting.Status = QStringLiteral("In Pit");
  pitting.LastPitLap = 4;
  pitting.LapTimes.append(MakeLap(5, {21000, 0, 0, 0}, pitting.ElapsedTime));
  // 13: lap 5 just completed at 323.800 s, lap 6 not started in the model.
  TCompetitorInfo newLap = MakeLiveCar("13", 4, 5, 15000);
  for (TCompetitorInfo* car : {&leader, &lapped, &pitting, &newLap}) Competitors.append(*car);

  LiveRunningOrder = TrackPositionOrder = FastLapOrder = LinePositionOrder = {TScoreboard{-1, 0}};
  for (int slot = 0; slot < Competitors.size(); ++slot) AddToOrders(slot);
  // The session's best sections: the leader's best lap, with its holder and lap.
  SessionBestLap = Competitors[0].FastLapData;
  for (TSectionTimes& entry : SessionBestLap.Sections) entry.Name = QStringLiteral("10");
  ViewSessionInfo = LiveSessionInfo;
  TeamCarSlot = -1;
}

// The live sections columns of the fixture's track as "Reset Columns" builds them, every column of
// width `width` (section and difference columns shown).
inline GridColumnSet FixtureColumns(int width = 60) {
  GridColumnSet columns;
  columns.SetCount(12, width);
  LiveSectionsLayoutOptions options;
  BuildLiveSectionsHeaders(columns, options);
  ResetSectionColumns(columns, options, [](const QString& text) { return int(text.size()) * 7; });
  for (int& columnWidth : columns.Widths) columnWidth = width;
  return columns;
}

class LiveSectionsTest : public testing::Test {
 protected:
  void SetUp() override { BuildLiveSectionsFixture(); }
  void TearDown() override {
    ResetModelGlobals();
    ResetDecimalSeparator();
  }
};

}  // namespace tarvik::test
