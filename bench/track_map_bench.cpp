// The live track map: one refresh of the map window (the static layer copied from its cache, the
// position estimate, 40 cars drawn, the post-pit projections, the picture copied into the window's
// image) for a 1,000 x 700 map of feedsim's road course with a race decoded to its tenth minute. The
// refresh runs every 100 ms; the goal is 10 ms or less. The static layer's rendering (after a change
// of the view, the flag or a setting) is measured on its own, and so are the static layers of the
// Vs. Best Splits and Summary maps of a track of 20 sections with three team cars: a new best split
// redraws every comparison map, so each may take at most twice the plain layer.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "sim_track_map.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_display.h"
#include "trackmap/map_files.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

constexpr int kCars = 40;
constexpr int kDefaultSplits = 8;
constexpr int kTwentySections = 13;  // feedsim's track has its splits and 7 more sections

// Feedsim's race of 40 cars decoded to its tenth minute on the map of its own track.
void BuildRaceOnMap(const QString& folder, int splits = kDefaultSplits) {
  ResetModelGlobals();
  ResetTrackOutlines();
  UpdateDatabase = false;
  FeedSimOptions options;
  options.cars = kCars;
  options.laps = 30;
  options.splits = splits;
  WriteSimTrackMap(BuildSimTrack(options.track, options.splits), folder);
  MapPath = folder + "/";
  LoadMapOutline(MapPath);
  const FeedSimSession session = FeedSimulator(options).Generate();
  TKastrow decoder;
  decoder.LoadSettings(MapPath + "kastrow.ini");
  QByteArray buffer;
  for (const FeedSimEvent& event : session.events) {
    if (session.ElapsedMs(event) > 600000) break;
    buffer += event.line;
    while (buffer.size() > 4) {
      const qsizetype before = buffer.size();
      if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
    }
  }
  ViewSessionInfo = LiveSessionInfo;
  ViewSessionInfo.TrackStatus = "G";
  TeamCar = Competitors.at(OnTrackOrder.at(5).Slot);
  PitStopTime = 30000 * LiveSessionInfo.TimeFactor;
  PitStopRange = 3000 * LiveSessionInfo.TimeFactor;
}

void SetUpMap(TMapDisplay& map) {
  map.Settings.BGColor = 0x202020;
  map.Settings.TrackWidth = 8;
  map.SetImageSize({1000, 700});
  map.CreateSectionLabels(1000, 680);
  map.SecondPostPitCar = TPostPitCar{"P1", 25000 * LiveSessionInfo.TimeFactor, 0, 0x00FFFF};
}

void BM_TrackMapRefresh(benchmark::State& state) {
  QTemporaryDir folder;
  BuildRaceOnMap(folder.path());
  frmCarTracker = new TfrmCarTracker(nullptr, "frmCarTracker");
  TfrmCarTracker& window = *frmCarTracker;
  window.DisplayTimer->SetEnabled(false);  // the benchmark runs the refresh itself
  SetUpMap(window.Display);
  window.show();
  window.resize(1000, 700 + window.height() - window.imgWTrack->height());
  window.FormResize(&window);
  window.Display.SuspendRefresh = false;
  for (auto _ : state) {
    window.refreshmap();
    window.imgWTrack->repaint();  // the copy onto the screen, which the event loop does after a refresh
  }
  state.counters["image_w"] = window.imgWTrack->width();
  state.counters["image_h"] = window.imgWTrack->height();
  state.counters["cars_drawn"] = window.Display.DrawCars(OnTrackOrder);
  state.counters["period_ms"] = 100;
  state.counters["goal_ms"] = 10;
  delete frmCarTracker.data();
  ResetTrackOutlines();
  ResetModelGlobals();
}
BENCHMARK(BM_TrackMapRefresh)->Unit(benchmark::kMillisecond);

void BM_TrackMapStaticLayer(benchmark::State& state) {
  QTemporaryDir folder;
  BuildRaceOnMap(folder.path());
  TMapDisplay map;
  SetUpMap(map);
  for (auto _ : state) {
    map.MapChanged = true;
    map.DrawTrackMap();
    benchmark::DoNotOptimize(map.bmpBuffer.constBits());
  }
  ResetTrackOutlines();
  ResetModelGlobals();
}
BENCHMARK(BM_TrackMapStaticLayer)->Unit(benchmark::kMillisecond);

// The static layer of an analysis map on the track of 20 sections, three cars of the field the team's.
void AnalysisLayer(benchmark::State& state, TMapDisplayType type) {
  QTemporaryDir folder;
  BuildRaceOnMap(folder.path(), kTwentySections);
  QStringList team;
  for (qsizetype entry : {3, 8, 15}) team.append(Competitors.at(OnTrackOrder.at(entry).Slot).Number);
  TeamCars = team.join(u',');
  TeamCar = Competitors.at(OnTrackOrder.at(3).Slot);
  TMapDisplay map;
  map.Primary = false;
  SetUpMap(map);
  map.Options.DisplayType = type;
  map.Options.VsBestSplits = true;
  for (auto _ : state) {
    map.MapChanged = true;
    map.DrawTrackMap();
    benchmark::DoNotOptimize(map.bmpBuffer.constBits());
  }
  state.counters["sections"] = static_cast<double>(TrackData.SectionList.size());
  state.counters["labels"] = static_cast<double>(map.SectionLabels.size());
  ResetTrackOutlines();
  ResetModelGlobals();
}

void BM_TrackMapVsBestSplitsLayer(benchmark::State& state) {
  AnalysisLayer(state, TMapDisplayType::VsBestSplits);
}
BENCHMARK(BM_TrackMapVsBestSplitsLayer)->Unit(benchmark::kMillisecond);

void BM_TrackMapSummaryLayer(benchmark::State& state) { AnalysisLayer(state, TMapDisplayType::Summary); }
BENCHMARK(BM_TrackMapSummaryLayer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
