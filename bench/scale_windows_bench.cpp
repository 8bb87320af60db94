// The windows that follow every completed lap, opened at the leader's lap 50 and at lap 780 of the
// shared 24-hour race (60 cars, 800 laps): each refresh after a drain with a completed lap and each paint
// into a picture, timed. Goals: the lap chart table and grid 5 ms per lap and flat; the gap chart and
// the lap time chart of every car 20 ms per lap, build and paint; the lap chart graph opened late
// 100 ms; the best splits and scoreboard paint 16 ms each (a frame); every other chart type of the graph
// window (gap on track by lap and at each line, gap to leader and to class leader, tow, section, average
// laps, passes and P2P per lap and per section, the lap analyses) of every car 20 ms per lap, growing
// only with the new points, and opened late within 300 ms; the lap times window (F3) 5 ms per refresh,
// flat; the pit windows window 10 ms per display tick.
#include <benchmark/benchmark.h>

#include <utility>

#include "graphs/chart_option_rules.h"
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
#include "strategy/pit_windows_form.h"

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

// A graph window of every car with the chart type's item (and any further items) checked; for the
// section chart types the track's third section chosen, for the class leader the first car's class
// as the team car's.
class GraphProbe : public FormProbe<TfrmGraphAnalysis> {
 public:
  explicit GraphProbe(QStringList items) : items_(std::move(items)) {}
  void Open() override {
    GraphAnalysis& graph = form_.Graph;
    for (const QString& item : std::as_const(items_)) graph.Options.Check(item);
    graph.Options.Check(QStringLiteral("mnuSelectAllCars"));
    AddSectionItems(graph, 2);
    const QList<const ChartItem*> sections = graph.Options.Children(QStringLiteral("mnuSelectSection"));
    if (sections.size() > 2) graph.Options.Check(sections.at(2)->Name);
    if (graph.Options.Checked(QStringLiteral("mnuGapToClassLeaderAnalysis")) && TeamCar.Number.isEmpty() &&
        !Competitors.isEmpty()) {
      TeamCar.Number = Competitors.at(0).Number;
      TeamCar.ClassNr = Competitors.at(0).ClassNr;
    }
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

// The pit windows window floating and shown, refreshed at the display tick.
class PitWindowsProbe : public FormProbe<TfrmPitWindows> {
 public:
  void Refresh() override { form_.UpdateDisplay(); }
};

// The chart types of the graph window measured beside the gap and lap time charts.
struct GraphType {
  const char* Name;
  QStringList Items;
};
const GraphType kGraphTypes[] = {
    {"GapOnTrackChart", {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}},
    {"GapOnTrackLapsChart", {"mnuGapOnTrackAnalysis"}},
    {"GapToLeaderChart", {"mnuGapToLeaderAnalysis"}},
    {"GapToClassLeaderChart", {"mnuGapToClassLeaderAnalysis"}},
    {"TowChart", {"mnuTowAnalysis"}},
    {"SectionChart", {"mnuSectionAnalysis"}},
    {"AverageLapsChart", {"mnuAverageLaptimes"}},
    {"PassesPerLapChart", {"mnuPassesPerLap"}},
    {"PassesPerSectionChart", {"mnuPassesPerSection"}},
    {"P2PRemainingChart", {"mnuP2PRemaining"}},
    {"P2PUsedChart", {"mnuP2PUsed"}},
    {"P2PPerSectionChart", {"mnuP2PUsedPerSection"}},
    {"LapAccumulativeChart", {"mnuLapDiffAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"}},
    {"LapSectionChart", {"mnuLapAnalysis", "mnuBaseLapBestLap", "mnuCompareBestLap"}},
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
  for (const GraphType& type : kGraphTypes) RegisterScaleProbe(QLatin1String(type.Name), graph(type.Items));
  RegisterScaleProbe(QStringLiteral("LapTimes"), Make<FormProbe<TF3>>());
  RegisterScaleProbe(QStringLiteral("BestSplits"), Make<BestSplitsProbe>());
  RegisterScaleProbe(QStringLiteral("Scoreboard"), Make<ScoreboardProbe>());
  RegisterScaleProbe(QStringLiteral("PitWindows"), Make<PitWindowsProbe>());
  return true;
}();

void BM_ScaleWindow(benchmark::State& state, const char* name, double goalMs) {
  ReportScaleProbe(state, QString::fromLatin1(name), goalMs);
}

// A graph window: 20 ms per refresh and paint, opened late within 300 ms.
void BM_ScaleGraph(benchmark::State& state, const char* name) {
  ReportScaleProbe(state, QString::fromLatin1(name), 20);
  state.counters["open_goal_ms"] = 300;
}

#define TARVIK_SCALE_BENCHMARK(...) \
  BENCHMARK_CAPTURE(__VA_ARGS__)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond)

TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChartData, "LapChartData", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChart, "LapChart", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapChartGraph, "LapChartGraph", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, GapChart, "GapChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapTimeChart, "LapTimeChart", 20);
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, GapOnTrackChart, "GapOnTrackChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, GapOnTrackLapsChart, "GapOnTrackLapsChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, GapToLeaderChart, "GapToLeaderChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, GapToClassLeaderChart, "GapToClassLeaderChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, TowChart, "TowChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, SectionChart, "SectionChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, AverageLapsChart, "AverageLapsChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, PassesPerLapChart, "PassesPerLapChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, PassesPerSectionChart, "PassesPerSectionChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, P2PRemainingChart, "P2PRemainingChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, P2PUsedChart, "P2PUsedChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, P2PPerSectionChart, "P2PPerSectionChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, LapAccumulativeChart, "LapAccumulativeChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleGraph, LapSectionChart, "LapSectionChart");
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, LapTimes, "LapTimes", 5);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, BestSplits, "BestSplits", 16);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, Scoreboard, "Scoreboard", 16);
TARVIK_SCALE_BENCHMARK(BM_ScaleWindow, PitWindows, "PitWindows", 10);

}  // namespace
}  // namespace tarvik::bench
