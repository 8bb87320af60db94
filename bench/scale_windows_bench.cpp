// The windows that follow every completed lap, opened at the leader's lap 50 and at lap 780 of the
// shared 24-hour race (60 cars, 800 laps): each refresh after a drain with a completed lap and each paint
// into a picture, timed. Goals: the lap chart table and grid 5 ms per lap and flat; the gap chart and
// the lap time chart of every car 20 ms per lap, build and paint; the lap chart graph opened late
// 100 ms; the best splits and scoreboard paint 16 ms each (a frame); the gap on track (at each line), gap
// to leader, tow and average lap charts of every car 20 ms per lap; the lap times window (F3) 5 ms per
// refresh, flat.
#include <benchmark/benchmark.h>

#include <utility>

#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "reports/f1_form.h"
#include "reports/f3_form.h"
#include "scale_race.h"
#include "scoreboard/f7_form.h"

namespace tarvik::bench {
namespace {

constexpr QSize kWindowSize(1600, 900);

// A pop-up window opened at its size, refreshed as the main window refreshes it after a lap.
template <typename Form>
class FormProbe : public ScaleProbe {
 public:
  void Open() override {
    form_.resize(kWindowSize);
    form_.show();
  }
  void Refresh() override { form_.RefreshAfterChange(DataChange::Laps); }
  QWidget& Painted() override { return form_; }

 protected:
  Form form_;
};

// The main window's share of every completed lap in a race: the lap chart table brought up to date.
class LapChartDataProbe : public ScaleProbe {
 public:
  void Open() override { UpdateLapChartData(false); }
  void Refresh() override { UpdateLapChartData(false); }
  QWidget& Painted() override { return nothing_; }

 private:
  QWidget nothing_;
};

class LapChartGraphProbe : public FormProbe<TfrmLapChartGraph> {
 public:
  void Open() override {
    FormProbe::Open();
    form_.mnuAllCars->trigger();
  }
  QWidget& Painted() override { return *form_.DBChart; }
};

// A graph window of every car with the chart type's item (and any further items) checked.
class GraphProbe : public FormProbe<TfrmGraphAnalysis> {
 public:
  explicit GraphProbe(QStringList items) : items_(std::move(items)) {}
  void Open() override {
    for (const QString& item : std::as_const(items_)) form_.Graph.Options.Check(item);
    form_.Graph.Options.Check(QStringLiteral("mnuSelectAllCars"));
    FormProbe::Open();
  }
  QWidget& Painted() override { return *form_.dbcLapTimes; }

 private:
  QStringList items_;
};


class BestSplitsProbe : public FormProbe<TF1> {
 public:
  void Refresh() override { form_.RefreshAfterChange(DataChange::BestSplit); }
};

class ScoreboardProbe : public FormProbe<TF7> {
 public:
  void Open() override {
    form_.mnuAutoDisplayMode->setChecked(false);
    FormProbe::Open();
    form_.FormShow();
  }
  void Refresh() override { form_.FormShow(); }
};

template <typename Probe>
ProbeFactory Make() {
  return [] { return std::make_unique<Probe>(); };
}

const bool kRegistered = [] {
  RegisterScaleProbe(QStringLiteral("LapChartData"), Make<LapChartDataProbe>());
  RegisterScaleProbe(QStringLiteral("LapChart"), Make<FormProbe<TfrmLapChart>>());
  RegisterScaleProbe(QStringLiteral("LapChartGraph"), Make<LapChartGraphProbe>());
  const auto graph = [](const QStringList& items) -> ProbeFactory {
    return [items] { return std::make_unique<GraphProbe>(items); };
  };
  RegisterScaleProbe(QStringLiteral("GapChart"), graph({"mnuGapAnalysis"}));
  RegisterScaleProbe(QStringLiteral("LapTimeChart"), graph({"mnuLapTimeAnalysis"}));
  RegisterScaleProbe(QStringLiteral("GapOnTrackChart"), graph({"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}));
  RegisterScaleProbe(QStringLiteral("GapToLeaderChart"), graph({"mnuGapToLeaderAnalysis"}));
  RegisterScaleProbe(QStringLiteral("TowChart"), graph({"mnuTowAnalysis"}));
  RegisterScaleProbe(QStringLiteral("AverageLapsChart"), graph({"mnuAverageLaptimes"}));
  RegisterScaleProbe(QStringLiteral("LapTimes"), Make<FormProbe<TF3>>());
  RegisterScaleProbe(QStringLiteral("BestSplits"), Make<BestSplitsProbe>());
  RegisterScaleProbe(QStringLiteral("Scoreboard"), Make<ScoreboardProbe>());
  return true;
}();

void BM_ScaleWindow(benchmark::State& state, const char* name, double goalMs) {
  ReportScaleProbe(state, QString::fromLatin1(name), goalMs);
}

#define TARVIK_SCALE_BENCHMARK(...) \
  BENCHMARK_CAPTURE(__VA_ARGS__)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond)

TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChartData, "LapChartData", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChart, "LapChart", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChartGraph, "LapChartGraph", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, GapChart, "GapChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapTimeChart, "LapTimeChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, GapOnTrackChart, "GapOnTrackChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, GapToLeaderChart, "GapToLeaderChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, TowChart, "TowChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, AverageLapsChart, "AverageLapsChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapTimes, "LapTimes", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, BestSplits, "BestSplits", 16);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, Scoreboard, "Scoreboard", 16);

}  // namespace
}  // namespace tarvik::bench
