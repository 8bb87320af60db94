// Section building and section averages at race size.
#include <benchmark/benchmark.h>

#include "model/best_sections.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"

namespace tarvik {
namespace {

constexpr int kLines = 20;

QString LineName(int i) {
  return i == 0 ? QStringLiteral("SF") : QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0'));
}

// A 2.5-mile lap cut into kLines splits by kLines timing lines, plus the pit lane.
QList<TSectionData> BareSections() {
  QList<TSectionData> sections;
  for (int i = 0; i < kLines; ++i) {
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(i + 1);
    section.Start = LineName(i);
    section.End = LineName((i + 1) % kLines);
    section.Length = 2.5 / kLines;
    section.Active = true;
    sections.append(section);
  }
  TSectionData pitLane;
  pitLane.Name = QStringLiteral("L2");
  pitLane.Start = QStringLiteral("PI");
  pitLane.End = QStringLiteral("PO");
  pitLane.Length = 0.3;
  sections.append(pitLane);
  return sections;
}

// cars cars of `laps` green laps, each lap with a time in every section.
void FillField(int cars, int laps) {
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = 1;
  TrackData.TrackLength = 2.5;
  TrackData.SectionList = BareSections();
  BuildSections(true);
  for (int c = 0; c < cars; ++c) {
    TCompetitorInfo car;
    car.Number = car.CarNo = QString::number(c + 1);
    car.Rank = c + 1;
    car.LapTimes.resize(laps + 1);
    for (int lap = 1; lap <= laps; ++lap) {
      TLapTimes& record = car.LapTimes[lap];
      record.Lap = lap;
      record.LapStatus = QStringLiteral("T");
      record.Sections.resize(TrackData.SectionList.size());
      for (qsizetype s = 0; s < record.Sections.size(); ++s) {
        TSectionTimes& section = record.Sections[s];
        section.Name = TrackData.SectionList.at(s).Name;
        section.SectionTime = 4500 + (c * 7 + lap * 13 + int(s) * 5) % 300;
        section.TrackStatus = QStringLiteral("G");
        section.Status = QStringLiteral("T");
        section.GapOnTrack = 100000;
      }
    }
    car.Laps = laps;
    car.CurrentLap = laps;
    Competitors.append(car);
  }
}

void BM_BuildSections(benchmark::State& state) {
  FillField(static_cast<int>(state.range(0)), 500);
  const QList<TSectionData> bare = BareSections();
  for (auto _ : state) {
    TrackData.SectionList = bare;
    TrackData.TimeLines.clear();
    BuildSections(true);
    benchmark::DoNotOptimize(TrackData.TimeLines.data());
  }
  ResetModelGlobals();
}
BENCHMARK(BM_BuildSections)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_SectionAveragesAfterLap(benchmark::State& state) {
  FillField(40, 500);
  const int32_t sections = static_cast<int32_t>(TrackData.SectionList.size());
  for (auto _ : state) {
    for (TCompetitorInfo& car : Competitors) {
      for (int32_t s = 0; s < sections; ++s) UpdateSectionAverage(car, s);
    }
    benchmark::DoNotOptimize(ReferenceLap.LapTime);
  }
  ResetModelGlobals();
}
BENCHMARK(BM_SectionAveragesAfterLap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
