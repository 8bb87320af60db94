/*
 * Carries out one refresh of a graph window's chart. The options decide the car list, the list
 * goes into the key that tells whether the chart can be continued, and the checked chart type
 * picks the builder that fills the series through a shared context. Weather overlays follow the
 * builder, and series beyond the count reached in the context are dropped. An exception ends the
 * drawing but not the refresh: its text goes into the result, and the clean-up after it still
 * runs.
 */
#include "graphs/chart_refresh.h"

#include <QLatin1String>
#include <exception>

#include "graphs/average_lap_chart.h"
#include "graphs/chart_option_rules.h"
#include "graphs/chart_progress.h"
#include "graphs/gap_chart.h"
#include "graphs/gap_on_track_chart.h"
#include "graphs/graph_analysis.h"
#include "graphs/lap_analysis_chart.h"
#include "graphs/lap_time_chart.h"
#include "graphs/push_to_pass_charts.h"
#include "graphs/refresh_context.h"
#include "graphs/section_chart.h"
#include "graphs/series_styling.h"
#include "graphs/tow_chart.h"
#include "graphs/weather_series.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

bool Checked(const GraphAnalysis& graph, const char* item) {
  return graph.Options.Checked(QLatin1String(item));
}

// The chart title of each chart type while no car is listed.
struct EmptyTitle {
  const char* item;
  const char* title;
};
const EmptyTitle kEmptyTitles[] = {
    {"mnuGapAnalysis", "Gap Analysis - no cars selected."},
    {"mnuGapOnTrackAnalysis", "Gap On Track Analysis - no cars selected."},
    {"mnuGapToLeaderAnalysis", "Gap To Leader Analysis - no cars selected."},
    {"mnuGapToClassLeaderAnalysis", "Gap To Class Leader Analysis - no cars selected."},
    {"mnuLapTimeAnalysis", "Lap Time Analysis - no cars selected."},
    {"mnuLapDiffAnalysis", "Lap Diff Analysis - no cars selected."},
    {"mnuLapAnalysis", "Lap Analysis - no cars selected."},
    {"mnuTowAnalysis", "Tow Analysis - no cars selected."},
    {"mnuWeather", "Weather"},
};

QString EmptyChartTitle(const GraphAnalysis& graph) {
  // The first checked entry wins; a chart type without an entry, such as "mnuSectionAnalysis",
  // gets the general title below.
  for (const EmptyTitle& entry : kEmptyTitles) {
    if (Checked(graph, entry.item)) return QString::fromLatin1(entry.title);
  }
  return QStringLiteral("No cars selected.");
}

// The builder of the checked chart type; none for a type without one.
using Builder = void (*)(RefreshContext&);
struct TypeBuilder {
  const char* item;
  Builder builder;
};
// Searched from the top, so the order decides if more than one of these items is checked.
const TypeBuilder kBuilders[] = {
    {"mnuGapOnTrackAnalysis", BuildGapOnTrackChart},
    {"mnuGapToLeaderAnalysis", BuildGapToLeaderChart},
    {"mnuGapToClassLeaderAnalysis", BuildGapToLeaderChart},
    {"mnuTowAnalysis", BuildTowChart},
    {"mnuLapDiffAnalysis", BuildLapDiffChart},
    {"mnuLapAnalysis", BuildLapSectionChart},
    {"mnuSectionAnalysis", BuildSectionChart},
    {"mnuAverageLaptimes", BuildAverageLapChart},
    {"mnuP2PRemaining", BuildP2PRemainingChart},
    {"mnuP2PUsed", BuildP2PUsedChart},
    {"mnuP2PUsedPerSection", BuildP2PPerSectionChart},
    {"mnuPassesPerSection", BuildPassesPerSectionChart},
    {"mnuPassesPerLap", BuildPassesPerLapChart},
    {"mnuTelemetry", BuildTelemetryChart},
};

Builder ChartBuilder(const GraphAnalysis& graph) {
  // Outside a race this item is passed over, and as the table has no entry for it, it gives no
  // builder by itself.
  if (Checked(graph, "mnuGapAnalysis") && ChartOptions::IsRace()) return BuildGapChart;
  if (Checked(graph, "mnuLapTimeAnalysis")) {
    return Checked(graph, "mnuvsLSP") ? BuildLapTimeVsLspChart : BuildLapTimeChart;
  }
  for (const TypeBuilder& entry : kBuilders) {
    if (Checked(graph, entry.item)) return entry.builder;
  }
  return nullptr;
}

// Takes a plain function pointer, so the tests passed in cannot capture and read what they need
// from the globals. Cars are added in slot order.
void AddCars(GraphAnalysis& graph, bool (*take)(qsizetype slot, const TCompetitorInfo& car)) {
  const ArrayOfCompetitors& view = *ViewCompetitors;
  for (qsizetype slot = 0; slot < view.size(); ++slot) {
    if (take(slot, view.at(slot))) graph.CarList.append(view.at(slot).Number);
  }
}

// The class number has to be an index into ClassLeaders; without such a team car, "mnuMyClass"
// falls through to the later choices of BuildCarList.
bool UsableTeamCar() {
  return !TeamCar.Number.isEmpty() && TeamCar.ClassNr >= 0 && TeamCar.ClassNr < ClassLeaders.size();
}

}  // namespace

void BuildCarList(GraphAnalysis& graph) {
  // An empty custom list is not kept, but filled by the choices below.
  if (Checked(graph, "mnuCustomCarList") && !graph.CarList.isEmpty()) return;
  graph.CarList.clear();
  if (Checked(graph, "mnuSelectAllCars")) {
    AddCars(graph, [](qsizetype, const TCompetitorInfo& car) {
      return !car.Class.isEmpty() && car.Class != QLatin1String("Safety");
    });
  } else if (Checked(graph, "mnuMyClass") && UsableTeamCar()) {
    // The class number of the live table: the view may be a replay of another session.
    AddCars(graph, [](qsizetype slot, const TCompetitorInfo&) {
      return slot < Competitors.size() && Competitors.at(slot).ClassNr == TeamCar.ClassNr;
    });
  } else if (Checked(graph, "mnuCarsOnTrack")) {
    AddCars(graph,
            [](qsizetype, const TCompetitorInfo& car) { return car.Status == QLatin1String("Active"); });
  } else {
    // Reached when no other choice applies; checking the item makes the options agree with the
    // list that is built.
    graph.Options.Check(QStringLiteral("mnuSynchronizeCarList"));
    AddCars(graph, [](qsizetype, const TCompetitorInfo& car) { return car.Selected; });
  }
}

ChartRefreshResult RefreshChart(GraphAnalysis& graph, const std::optional<QString>& sender) {
  // An absent sender and an empty text differ here: the empty text gets past the pause.
  if (!sender && Checked(graph, "mnuPause")) {
    MarkPause(graph);
    return {};
  }
  RefreshContext context;
  context.Window = &graph;
  context.Sender = sender.value_or(QString());
  // Has to come before the key is built, since the key holds the car list and the checked items,
  // and both can change here.
  BuildCarList(graph);
  // A refresh that follows the race continues the chart; one that a click or the window asks for
  // draws it whole.
  context.Continues = graph.Progress.Continue(ChartBuildKey(graph)) && !sender;
  ChartRefreshResult result{true, {}};
  // An axis of the points' own labels is the gap on track's alone, which says so again.
  graph.Chart.BottomAxis.PointLabels = false;
  try {
    if (graph.CarList.isEmpty()) {
      graph.Chart.Title = EmptyChartTitle(graph);
    } else if (const Builder builder = ChartBuilder(graph)) {
      builder(context);
    }
    // Also runs with an empty car list or no builder, so a weather chart needs no cars; a builder
    // that throws skips it.
    AddWeatherOverlays(context);
  } catch (const std::exception& error) {
    result.Error = QString::fromUtf8(error.what());
    // The walks' destructors note their progress even while an exception unwinds, so a half-drawn
    // series would otherwise be continued by the next refresh.
    graph.Progress.Forget();
  }
  // After a failure the count covers the series begun so far, so those stay in the chart.
  graph.Chart.KeepSeries(context.SeriesCount);
  KeepSeriesColoursApart(graph);
  return result;
}

}  // namespace tarvik
