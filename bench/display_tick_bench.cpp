// One display tick of the main window: re-point the view copy, refill the session results grid
// (40 cars, 30 columns with maker pictures and the colouring rules) in a grid widget, every car's
// last lap changed since the previous tick, and paint the whole grid. The tick runs every 500 ms; the
// goal is 5 ms or less.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "display_race.h"
#include "grids/display_refresh.h"
#include "grids/maker_pictures.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The shared display race with the fields the 30 result columns show beyond it: makers and their
// pictures, teams, classes, pit stops and projections.
void BuildRace() {
  BuildDisplayRace();
  for (int i = 0; i < kDisplayRaceCars; ++i) {
    TCompetitorInfo& car = Competitors[i];
    car.Make = i % 2 ? QStringLiteral("Dallara") : QStringLiteral("Ligier");
    car.Engine = QStringLiteral("Honda");
    car.TeamName = QStringLiteral("Team %1").arg(i % 12);
    car.Class = i < 20 ? QStringLiteral("GTP") : QStringLiteral("GTD");
    car.PitStops = i % 3;
    car.LastPitLap = 20 + i % 7;
    car.RollAvg = 60500;
    car.ProjectedLapTime = 60200 + i * 11;
    car.OnTrack = i % 4 != 0;
  }
  TeamCars = QStringLiteral("9,12");
  PositionGains = {-3, 0, 2, 5, 8};
}

// Maker pictures in a data folder of their own.
void WriteMakerPictures(const QString& folder) {
  DataFolder = folder + QStringLiteral("/");
  QDir(folder).mkpath(QStringLiteral("images"));
  for (const char* maker : {"Dallara", "Ligier", "Honda"}) {
    QImage picture(24, 12, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    picture.save(DataFolder + QStringLiteral("images/") + maker + QStringLiteral(".png"));
  }
  ClearMakerPictures();
}

// The results grid with 30 columns, maker pictures among them, over the race.
class TickFixture {
 public:
  TickFixture() {
    BuildRace();
    WriteMakerPictures(folder_.path());
    const QStringList headers = {"CK",     "P",           "Nr",       "Name",      "Make", "Engine",
                                 "Laps",   "LapTime",     "FastTime", "BestSpeed", "Gap",  "Diff",
                                 "Gap2Us", "TrackGap2Us", "AheadUs",  "BehindUs",  "Pace", "\u00B1 FLT",
                                 "TOD",    "ElapsedTime", "Status",   "OR",        "Imp",  "LSP",
                                 "Pits",   "Proj.",       "P+",       "LTR",       "Team", "CLASS"};
    Grid.SetColCount(int(headers.size()));
    for (int col = 0; col < headers.size(); ++col) Grid.SetCell(col, 0, headers[col]);
    Grid.resize(2200, 1050);
    Grid.Results.LiveGapOnTrack = true;
  }
  ~TickFixture() {
    ResetModelGlobals();
    DataFolder.clear();
    ClearMakerPictures();
  }
  // The refresh of one tick: every car's last lap changed, the view re-pointed, the grid refilled.
  void Refresh() {
    ++tick_;
    for (TCompetitorInfo& car : Competitors) car.LapTime = 60000 + (tick_ * 13 + car.Rank) % 900;
    PointViewAtSources();
    Grid.UpdateScoreboard();
  }

  SessionResultsGrid Grid;

 private:
  QTemporaryDir folder_;
  int64_t tick_ = 0;
};

// Adds up the area the viewport repaints.
class PaintedArea : public QObject {
 public:
  double Pixels = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
        Pixels += double(rect.width()) * rect.height();
    }
    return false;
  }
};

void Goals(benchmark::State& state) {
  state.counters["period_ms"] = 500;
  state.counters["goal_ms"] = 5;
}

// The tick as the window runs it: the refill, then the paint of the cells that changed, all 40 rows on
// screen.
void BM_DisplayTick(benchmark::State& state) {
  TickFixture fixture;
  fixture.Grid.show();
  QCoreApplication::processEvents();
  PaintedArea painted;
  fixture.Grid.viewport()->installEventFilter(&painted);
  for (auto _ : state) {
    fixture.Refresh();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(fixture.Grid.Cell(5, kDisplayRaceCars));
  }
  Goals(state);
  const QSize viewport = fixture.Grid.viewport()->size();
  state.counters["repainted_share"] = painted.Pixels / (double(viewport.width()) * viewport.height()) /
                                      double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMillisecond);

// The same refill followed by a paint of every visible cell, as after the window was covered.
void BM_DisplayTickFullRepaint(benchmark::State& state) {
  TickFixture fixture;
  QImage screen(fixture.Grid.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    fixture.Refresh();
    QPainter painter(&screen);
    fixture.Grid.viewport()->render(&painter);
    painter.end();
    benchmark::DoNotOptimize(fixture.Grid.Cell(5, kDisplayRaceCars));
  }
  Goals(state);
}
BENCHMARK(BM_DisplayTickFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
