/*
 * Turns a click in the graph menu into a matching set of check marks, visible items, captions and
 * entered values. ToggleChartMenuItem runs the steps in a fixed order on one GraphAnalysis: it
 * applies the click, corrects combinations of type and axis that do not fit, then shows and hides
 * items in several passes and asks for the values an item needs. Later passes overwrite earlier
 * ones, so their order decides what the user sees. The other entry points fill the section
 * submenu, edit the car list, or ask for a time range, extrapolated laps or a colour.
 */
#include "graphs/chart_option_rules.h"

#include <QLatin1String>
#include <algorithm>

#include "common/file_names.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/rounding.h"
#include "common/text_tokens.h"
#include "common/time_format.h"
#include "graphs/graph_analysis.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// The checked chart type and the options the rules look at.
struct Type {
  explicit Type(const ChartOptions& options) : o(options) {}
  bool on(const char* name) const { return o.Checked(QLatin1String(name)); }
  bool Gap() const { return on("mnuGapAnalysis"); }
  bool GapOnTrack() const { return on("mnuGapOnTrackAnalysis"); }
  bool GapToLeader() const { return on("mnuGapToLeaderAnalysis"); }
  bool LapAccumulative() const { return on("mnuLapDiffAnalysis"); }
  bool LapSection() const { return on("mnuLapAnalysis"); }
  bool Average() const { return on("mnuAverageLaptimes"); }
  bool Tow() const { return on("mnuTowAnalysis"); }
  bool Section() const { return on("mnuSectionAnalysis"); }
  bool Laptime() const { return on("mnuLapTimeAnalysis"); }
  bool P2PUsed() const { return on("mnuP2PUsed"); }
  bool P2PRemaining() const { return on("mnuP2PRemaining"); }
  bool P2PPerSection() const { return on("mnuP2PUsedPerSection"); }
  bool PassesPerSection() const { return on("mnuPassesPerSection"); }
  bool PassesPerLap() const { return on("mnuPassesPerLap"); }
  bool Telemetry() const { return on("mnuTelemetry"); }
  bool Weather() const { return on("mnuWeather"); }
  bool GapToClassLeader() const { return on("mnuGapToClassLeaderAnalysis"); }
  // Held by reference, so a test reads the check marks as they are at that moment, also after a
  // later Check. The options must outlive this object.
  const ChartOptions& o;
};

const char* const kAxisItems[] = {"mnuVsLap", "mnuvsTimeOfDay", "mnuvsElapsedTime", "mnuvsLSP",
                                  "mnuvsLapDistance"};

// Kept at 1 or more because AskAverageLapTime divides by it.
int32_t TimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

// Without an answer from the dialog the proposed value comes back, so callers treat a dismissed
// prompt like one confirmed unchanged.
QString Ask(const QString& caption, const QString& prompt, const QString& value) {
  return AppDialogs().InputQuery(caption, prompt, value).value_or(value);
}

void SetVisible(ChartOptions& options, bool visible, std::initializer_list<const char*> names) {
  for (const char* name : names) options.SetVisible(QLatin1String(name), visible);
}

// The right axis keeps its bounds.
void AxesAutomatic(GraphAnalysis& graph) {
  graph.Chart.LeftAxis.SetAutomatic();
  graph.Chart.BottomAxis.SetAutomatic();
}

// Step 2: the clicked item's own check mark, and "Gap Analysis" only in a race.
void ApplyClick(GraphAnalysis& graph, const QString& sender) {
  ChartOptions& options = graph.Options;
  const ChartItem& item = options.Item(sender);
  if (item.Kind == ChartItemKind::Radio) {
    options.Check(sender);
    // Bounds fixed for the former choice may not fit the values of the new one, so a radio click
    // releases them unless the scale is locked.
    if (!options.Checked(QStringLiteral("mnuLockScale"))) AxesAutomatic(graph);
  } else if (!item.AutoCheck && item.Kind == ChartItemKind::Toggle) {
    // Items with AutoCheck are left out: flipping their mark here as well would be a second change
    // for one click.
    options.SetChecked(sender, !item.Checked);
  }
}

// Step 4: the horizontal-axis items that fit the chart type.
void ShowAxisItems(GraphAnalysis& graph, const QString& sender) {
  ChartOptions& options = graph.Options;
  const Type type(options);
  // The first matching branch decides. The weather chart matches none of them; ApplyWeather
  // handles its items afterwards.
  if (type.Gap() && ChartOptions::IsRace()) {
    options.Show({"mnuVsLap", "mnuvsTimeOfDay", "mnuvsElapsedTime", "mnuExtrapolateLaps"});
    options.Hide({"mnuvsLSP", "mnuvsLapDistance", "mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes"});
  } else if (type.GapOnTrack() || type.GapToLeader()) {
    options.Show({"mnuVsLap", "mnuvsTimeOfDay", "mnuvsElapsedTime"});
    options.Hide({"mnuvsLSP", "mnuvsLapDistance", "mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes",
                  "mnuExtrapolateLaps"});
  } else if (type.LapAccumulative() || type.LapSection()) {
    options.Show({"mnuvsLapDistance", "mnuGraphAsSpeed"});
    // Lap distance is the one axis left visible for these types, so it is checked here whatever
    // axis was in use before.
    options.Check(QStringLiteral("mnuvsLapDistance"));
    options.Hide({"mnuVsLap", "mnuvsTimeOfDay", "mnuvsElapsedTime", "mnuvsLSP", "mnuExcludeTow",
                  "mnuSortByLapTimes", "mnuExtrapolateLaps"});
  } else if (type.Average() || type.Tow() || type.Section() || type.Laptime() || type.P2PUsed() ||
             type.P2PRemaining() || type.P2PPerSection() || type.PassesPerSection() || type.PassesPerLap() ||
             type.Telemetry()) {
    options.Show({"mnuVsLap", "mnuvsTimeOfDay", "mnuvsElapsedTime", "mnuvsLSP", "mnuvsLapDistance",
                  "mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes"});
    options.Hide({"mnuExtrapolateLaps"});
  }
  if (type.Telemetry()) {
    const bool laps =
        options.Checked(QStringLiteral("mnuvsLapDistance")) || sender == QLatin1String("mnuvsLapDistance");
    // The laps to compare can be picked only when telemetry is drawn over lap distance.
    SetVisible(options, laps, {"mnuSelectBaseLap", "mnuSelectLap"});
    // A comparison with the best lap starts from a single lap. This is set before
    // AskTelemetryRange runs, so its prompt proposes 1.
    if (options.Checked(QStringLiteral("mnuCompareBestLap"))) graph.TelemetryLaps = 1;
  }
}

// Steps 5 and 6: the telemetry chart's laps or time window.
void AskTelemetryRange(GraphAnalysis& graph, const QString& sender) {
  ChartOptions& options = graph.Options;
  if (!options.Checked(QStringLiteral("mnuTelemetry"))) return;
  if (sender == QLatin1String("mnuvsLapDistance")) {
    options.Check(sender);
    // The prompt proposes at least one lap, also when no count has been set yet.
    graph.TelemetryLaps = std::max(graph.TelemetryLaps, 1);
    const QString answer =
        Ask(QStringLiteral("Telemetry Laps to display"), QStringLiteral("Number of Laps to display"),
            QString::number(graph.TelemetryLaps));
    // An answer that is not an integer gives 1, not the former count.
    graph.TelemetryLaps = TryStrToInt(answer.trimmed()).value_or(1);
  } else if (sender == QLatin1String("mnuvsTimeOfDay")) {
    options.Check(sender);
    // The duration is in milliseconds while the prompt works in seconds: the default of 300000 is
    // proposed as 300 seconds, five minutes.
    if (graph.TelemetryDuration < 1) graph.TelemetryDuration = 300000;
    const QString answer =
        Ask(QStringLiteral("Telemetry Time to display"), QStringLiteral("Seconds to display"),
            FormatSeconds(graph.TelemetryDuration / 1000, true, 0));
    const double seconds = TimeTextToSeconds(answer);
    // An answer of 90 seconds is stored as 90000. Zero, or anything that converts to zero or less,
    // brings back the five minutes.
    graph.TelemetryDuration = seconds > 0 ? seconds * 1000 : 300000;
  }
}

// Step 7: the weather chart has no car list.
void ApplyWeather(GraphAnalysis& graph) {
  ChartOptions& options = graph.Options;
  if (!options.Checked(QStringLiteral("mnuWeather"))) {
    // Brings back what the weather chart hides. This is a broad reset: an item the present type
    // does not use is hidden again by a later step, as "mnuTireType" is for average lap times.
    options.Show({"mnuClearAllCars", "mnuSelectAllCars", "mnuChartDriverName", "mnuTireType", "mnuChartMake",
                  "mnuSynchronizeCarList"});
    // Hidden here for all types; ShowItemsOfType, which runs next, shows it again for the gap
    // chart.
    options.Hide({"mnuLeaderOnTop"});
    return;
  }
  // Weather is put on the time of day even if another axis was checked.
  options.Check(QStringLiteral("mnuvsTimeOfDay"));
  // The titles of the chart shown before are replaced or cleared, so that they do not stay above
  // the weather lines.
  graph.Chart.Title = QStringLiteral("Weather");
  graph.Chart.SubTitle.clear();
  graph.Chart.LeftAxis.Title.clear();
  graph.Chart.BottomAxis.Title.clear();
  options.Hide({"mnuYellowLaps",    "mnuPitStops",      "mnuLapStatus",
                "mnuGapAtEachLine", "mnuAddVirtualCar", "mnuLapBehindLeader",
                "mnuGraphAsSpeed",  "mnuExcludeTow",    "mnuSortByLapTimes",
                "mnuMaxLaps",       "mnuLeaderOnTop",   "mnuChartDriverName",
                "mnuTireType",      "mnuChartMake",     "mnuvsElapsedTime",
                "mnuClearAllCars",  "mnuSelectAllCars", "mnuSynchronizeCarList",
                "mnuSelectBaseLap", "mnuSelectLap"});
}

// Step 8: the items each chart type reads.
void ShowItemsOfType(ChartOptions& options) {
  const Type t(options);
  // SetVisible sets an item either way, so this pass also takes back what ShowAxisItems has shown.
  // For the section chart, for example, elapsed time is shown there and hidden here.
  SetVisible(options,
             t.Laptime() || t.Average() || t.Tow() || t.LapAccumulative() || t.Section() || t.LapSection(),
             {"mnuGraphAsSpeed"});
  SetVisible(options,
             t.Gap() || t.Section() || t.Laptime() || t.P2PRemaining() || t.P2PUsed() || t.PassesPerLap() ||
                 t.Telemetry() || t.GapOnTrack() || t.GapToLeader() || t.Weather(),
             {"mnuvsTimeOfDay"});
  SetVisible(options,
             t.Gap() || t.Laptime() || t.Average() || t.P2PRemaining() || t.P2PUsed() || t.PassesPerLap() ||
                 t.GapOnTrack() || t.GapToLeader() || t.Weather(),
             {"mnuvsElapsedTime"});
  SetVisible(options, t.Laptime(), {"mnuvsLSP"});
  SetVisible(options, t.Laptime() || t.Average() || t.Section() || t.LapSection(),
             {"mnuExcludeTow", "mnuSortByLapTimes"});
  SetVisible(options, t.Gap() || t.Laptime() || t.Average() || t.Section(),
             {"mnuMaxLaps", "mnuYellowLaps", "mnuPitStops", "mnuLapStatus"});
  SetVisible(options, t.Gap(),
             {"mnuvsLapLeader", "mnuvsCurrentLeader", "mnuvsSpecificCar", "mnuvsAverageLap", "mnuLeaderOnTop",
              "mnuAddVirtualCar", "mnuLapBehindLeader"});
  SetVisible(options, t.GapOnTrack(), {"mnuGapAtEachLine"});
  // Depends on a check mark besides the type, so the click must have been applied before this
  // runs.
  SetVisible(options, t.Gap() && options.Checked(QStringLiteral("mnuvsAverageLap")), {"mnuCautionOffset"});
  SetVisible(options, t.Section(), {"mnuSelectSection"});
  options.Hide({"mnuTelemetry"});
  options.Uncheck(QStringLiteral("mnuTelemetry"));
  options.SetVisible(QStringLiteral("mnuTelemetryChannels"), options.Checked(QStringLiteral("mnuTelemetry")));
}

}  // namespace

bool AskAverageLapTime(GraphAnalysis& graph, QString* rejected) {
  // The stored time counts TimeFactor units to the millisecond. With a factor of 10, 453210 is
  // shown as 45.321 seconds, and an answer of 45.5 is stored as 455000.
  const double seconds = graph.AverageLapTime / 1000.0 / TimeFactor();
  const QString current = FormatFixed(seconds, 15, LiveSessionInfo.TimeDigits);
  const QString answer = Ask(QStringLiteral("Set Average Laptime"),
                             QStringLiteral("Average Laptime to use. Enter 0 to reset."), current);
  const std::optional<double> value = TryStrToFloatLocale(answer.trimmed());
  // An answer that is not a number leaves the stored time as it was. The text is then handed back
  // through `rejected` if the caller passed one; on success `rejected` is not touched.
  if (value) graph.AverageLapTime = RoundToInt(*value * 1000 * TimeFactor());
  if (!value && rejected) *rejected = answer;
  return value.has_value();
}

namespace {

// Steps 10 and 11: the base lap and the compared lap.
void AskBaseLap(GraphAnalysis& graph) {
  // The car is stored before the lap is asked, so an unusable lap answer still leaves the new car
  // number in place, together with the former lap.
  graph.BaseLapCarNumber =
      Ask(QStringLiteral("Base Lap Car Number"),
          QStringLiteral("Base Lap Car Number: ") + graph.BaseLapCarNumber, graph.BaseLapCarNumber);
  const QString lap = Ask(QStringLiteral("Base Lap Lap Number"),
                          QStringLiteral("Base Lap Lap Number: ") + QString::number(graph.BaseLapNumber),
                          QString::number(graph.BaseLapNumber));
  graph.BaseLapNumber = TryStrToInt(lap.trimmed()).value_or(graph.BaseLapNumber);
}

// Asks for the lap alone. An answer that is not an integer keeps the former number.
void AskCompareLap(GraphAnalysis& graph) {
  const QString current = QString::number(graph.CompareLapNumber);
  const QString lap = Ask(QStringLiteral("Compare Lap Lap Number"),
                          QStringLiteral("Compare Lap Lap Number: ") + current, current);
  graph.CompareLapNumber = TryStrToInt(lap.trimmed()).value_or(graph.CompareLapNumber);
}

// Step 13: the items by chart type; later blocks win.
void ApplyTypeBlocks(GraphAnalysis& graph, const QString& sender) {
  ChartOptions& options = graph.Options;
  const Type t(options);
  // Shared by the blocks of the types that do not measure a gap to a chosen reference.
  const auto hideGapItems = [&options] {
    options.Hide({"mnuvsLapLeader", "mnuvsCurrentLeader", "mnuvsSpecificCar", "mnuvsAverageLap",
                  "mnuLeaderOnTop", "mnuAddVirtualCar", "mnuLapBehindLeader"});
  };
  if (t.Gap()) {
    options.Show({"mnuvsLapLeader", "mnuvsCurrentLeader", "mnuvsSpecificCar", "mnuvsAverageLap",
                  "mnuYellowLaps", "mnuPitStops", "mnuLineWidth", "mnuLeaderOnTop", "mnuAddVirtualCar",
                  "mnuLapBehindLeader", "mnuLapStatus"});
    options.Hide({"mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes", "mnuSelectBaseLap", "mnuSelectLap",
                  "mnuSelectSection"});
    // Trimming is tied to the click on this item; other passes through the gap block leave the
    // series alone.
    if (sender == QLatin1String("mnuLapBehindLeader")) TrimSeries(graph);
    // Removed first and added again only while the item is checked, so the list holds this entry
    // at most once however often the rules run, and loses it once the item is unchecked.
    graph.VirtualCars.removeAll(QStringLiteral("L"));
    if (options.Checked(QStringLiteral("mnuLapBehindLeader"))) {
      graph.VirtualCars.append(QStringLiteral("L"));
      graph.VirtualCars.sort();
    }
  }
  if (t.GapOnTrack() || t.GapToLeader()) {
    options.Show({"mnuYellowLaps", "mnuPitStops", "mnuLineWidth", "mnuLapStatus"});
    options.Hide({"mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes", "mnuSelectBaseLap", "mnuSelectLap",
                  "mnuSelectSection"});
    hideGapItems();
  }
  // The tow chart passes through here and again through its own block further down, which has the
  // last word: "mnuExcludeTow" and "mnuLineWidth" are shown here and hidden there.
  if (t.Section() || t.Tow() || t.P2PPerSection() || t.PassesPerSection()) {
    options.Show({"mnuExcludeTow", "mnuSelectSection", "mnuLineWidth"});
    const bool perSection = t.P2PPerSection() || t.PassesPerSection();
    // The push-to-pass and passes charts per section have no speed form and no lap status, so both
    // items go for them.
    SetVisible(options, !perSection, {"mnuGraphAsSpeed", "mnuLapStatus"});
    hideGapItems();
    options.Hide({"mnuYellowLaps", "mnuPitStops", "mnuSelectBaseLap", "mnuSelectLap", "mnuvsTimeOfDay",
                  "mnuvsElapsedTime"});
    AddSectionItems(graph, 1);
  }
  if (t.Average()) {
    options.Show({"mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes", "mnuMaxLaps", "mnuLineWidth"});
    hideGapItems();
    options.Hide({"mnuvsTimeOfDay", "mnuSelectSection", "mnuYellowLaps", "mnuPitStops", "mnuSelectBaseLap",
                  "mnuSelectLap", "mnuvsElapsedTime", "mnuLapStatus", "mnuTireType"});
  }
  if (t.Laptime()) {
    options.Show({"mnuGraphAsSpeed", "mnuExcludeTow", "mnuSortByLapTimes", "mnuMaxLaps", "mnuYellowLaps",
                  "mnuPitStops", "mnuLineWidth", "mnuvsLSP", "mnuTireType"});
    // Sorted laps are placed by rank instead of by when they were driven, so the time axes and the
    // lap status make no sense until sorting is switched off.
    SetVisible(options, !options.Checked(QStringLiteral("mnuSortByLapTimes")),
               {"mnuvsTimeOfDay", "mnuvsElapsedTime", "mnuLapStatus"});
    hideGapItems();
    options.Hide({"mnuSelectSection", "mnuSelectBaseLap", "mnuSelectLap"});
  } else {
    options.Hide({"mnuvsLSP"});
  }
  if (t.LapSection() || t.LapAccumulative()) {
    options.Show({"mnuGraphAsSpeed", "mnuLineWidth", "mnuSelectBaseLap", "mnuSelectLap"});
    hideGapItems();
    options.Hide({"mnuExcludeTow", "mnuSortByLapTimes", "mnuMaxLaps", "mnuSelectSection", "mnuLapStatus",
                  "mnuYellowLaps", "mnuPitStops", "mnuTireType"});
  } else if (t.Tow()) {
    options.Show({"mnuGraphAsSpeed", "mnuMaxLaps", "mnuSelectSection"});
    hideGapItems();
    options.Hide({"mnuExcludeTow", "mnuSortByLapTimes", "mnuLapStatus", "mnuYellowLaps", "mnuPitStops",
                  "mnuLineWidth", "mnuSelectBaseLap", "mnuSelectLap", "mnuTireType"});
    AddSectionItems(graph, 1);
  }
}

void EnableWeatherChannels(ChartOptions& options) {
  // Weather channels can be chosen only against a time axis. The time-of-day item must be visible
  // as well as checked, so this has to run after ApplyTypeBlocks has settled which items are
  // shown.
  const bool enabled = (options.Visible(QStringLiteral("mnuvsTimeOfDay")) &&
                        options.Checked(QStringLiteral("mnuvsTimeOfDay"))) ||
                       options.Checked(QStringLiteral("mnuvsElapsedTime"));
  for (const ChartItem* channel : options.Children(QStringLiteral("mnuWeatherChannels"))) {
    options.SetEnabled(channel->Name, enabled);
  }
}

// Step 15: false when the answer was not an integer.
bool ApplyMaxLaps(GraphAnalysis& graph) {
  ChartOptions& options = graph.Options;
  if (!options.Checked(QStringLiteral("mnuMaxLaps"))) {
    // Switching the limit off lets the bottom axis span all points again, unless the user has
    // locked the scale.
    if (!options.Checked(QStringLiteral("mnuLockScale"))) graph.Chart.BottomAxis.SetAutomatic();
    return true;
  }
  const QString answer = Ask(QStringLiteral("Laps to Graph"), QStringLiteral("Number of Laps to Graph"),
                             QString::number(graph.MaxLapsToGraph));
  const std::optional<int32_t> laps = TryStrToInt(answer.trimmed());
  if (laps) graph.MaxLapsToGraph = *laps;
  // Rewritten after a bad answer too; the caption then shows the count that was kept, such as "Max
  // Laps [50]".
  options.SetCaption(QStringLiteral("mnuMaxLaps"),
                     QStringLiteral("Max Laps [") + QString::number(graph.MaxLapsToGraph) + u']');
  if (laps) return true;
  AppDialogs().ShowMessage(MessageKind::Error, {},
                           u'\'' + answer + QStringLiteral("' is not a valid integer value"));
  // Makes ToggleChartMenuItem stop before its remaining steps.
  return false;
}

// Step 17: the listed cars lose their check marks in the view.
void ClearAllCars(GraphAnalysis& graph) {
  for (const QString& number : graph.CarList) {
    const int32_t slot = FindCompetitor(number);
    // A listed number may belong to no known competitor, or to a slot the view does not hold; such
    // a car just drops off the list.
    if (slot >= 0 && slot < ViewCompetitors->size()) (*ViewCompetitors)[slot].Selected = false;
  }
  // Emptied after the loop, which needs the numbers to find the marks to clear.
  graph.CarList.clear();
  // None of these items describes an empty list, so their marks go with it.
  for (const char* item : {"mnuClearAllCars", "mnuSelectAllCars", "mnuMyClass"}) {
    graph.Options.Uncheck(QLatin1String(item));
  }
}

// The window caption of each chart type whose caption is not its item's.
struct TypeCaption {
  const char* item;
  const char* caption;
};
const TypeCaption kTypeCaptions[] = {
    {"mnuGapToLeaderAnalysis", "Gap To Leader Analysis"},
    {"mnuGapToClassLeaderAnalysis", "Gap To Class Leader Analysis"},
    {"mnuSectionAnalysis", "Section Time Chart"},
    {"mnuAverageLaptimes", "Average Laptimes Chart"},
    {"mnuLapTimeAnalysis", "Laptime Chart"},
    {"mnuLapAnalysis", "Lap Analysis"},
    {"mnuLapDiffAnalysis", "Lap Analysis"},
};

}  // namespace

// Takes the first checked type; with none checked the caption stays as it is. Because the caption
// is built anew, a pause mark in it is lost, and MarkPause has to follow.
void ApplyChartCaption(GraphAnalysis& graph) {
  for (const ChartItem* type : graph.Options.Children(QStringLiteral("mnuType"))) {
    if (!type->Checked) continue;
    // The item's own caption, without U+00DF characters and outer spaces, serves unless the table
    // names another one.
    graph.Caption = QString(type->Caption).remove(QChar(0x00DF)).trimmed();
    for (const TypeCaption& entry : kTypeCaptions) {
      if (type->Name == QLatin1String(entry.item)) graph.Caption = QLatin1String(entry.caption);
    }
    return;
  }
}

// Safe to repeat: a caption that already has the mark does not get a second one, and the mark is
// removed once the pause item is unchecked. "Laptime Chart" becomes "Laptime Chart (PAUSED)" and
// back.
void MarkPause(GraphAnalysis& graph) {
  const QString mark = QStringLiteral(" (PAUSED)");
  if (!graph.Options.Checked(QStringLiteral("mnuPause"))) {
    graph.Caption.remove(mark);
  } else if (!graph.Caption.contains(QStringLiteral("PAUSED"))) {
    graph.Caption += mark;
  }
}

bool ToggleChartMenuItem(GraphAnalysis& graph, const QString& sender) {
  ChartOptions& options = graph.Options;
  graph.Hint.clear();
  graph.ShowHint = false;
  options.Hide({"mnuByDriver"});
  options.SetEnabled(QStringLiteral("mnuByDriver"), false);
  options.Uncheck(QStringLiteral("mnuByDriver"));
  // An empty sender applies the rules to the present check marks without a click, for instance
  // after options were changed elsewhere.
  if (!sender.isEmpty()) ApplyClick(graph, sender);
  // Gap analysis exists only in a race; elsewhere the lap time chart takes its place. This comes
  // before the visibility passes because they go by the checked type.
  if (options.Checked(QStringLiteral("mnuGapAnalysis")) && !ChartOptions::IsRace()) {
    options.Check(QStringLiteral("mnuLapTimeAnalysis"));
  }
  // The builders need an axis, so laps are the fallback when no axis item is checked.
  if (std::none_of(std::begin(kAxisItems), std::end(kAxisItems),
                   [&options](const char* item) { return options.Checked(QLatin1String(item)); })) {
    options.Check(QStringLiteral("mnuVsLap"));
  }
  // Telemetry is not drawn against lap numbers. Tested after the fallback above, so that an axis
  // just set to laps is corrected too.
  if (options.Checked(QStringLiteral("mnuTelemetry")) && options.Checked(QStringLiteral("mnuVsLap"))) {
    options.Check(QStringLiteral("mnuvsLapDistance"));
  }
  ShowAxisItems(graph, sender);
  AskTelemetryRange(graph, sender);
  ApplyWeather(graph);
  ShowItemsOfType(options);
  // Asked only if the click left the item checked, not when it was switched off.
  if (sender == QLatin1String("mnuvsAverageLap") && options.Checked(sender)) AskAverageLapTime(graph);
  if (sender == QLatin1String("mnuBaseLapSpecificLap")) AskBaseLap(graph);
  if (sender == QLatin1String("mnuCompareSpecificLap")) AskCompareLap(graph);
  // Speeds and times lie in different ranges, so bounds set for one would not suit the other. They
  // are released here even when the scale is locked.
  if (sender == QLatin1String("mnuGraphAsSpeed")) AxesAutomatic(graph);
  ApplyTypeBlocks(graph, sender);
  ApplyChartCaption(graph);
  EnableWeatherChannels(options);
  if (sender == QLatin1String("mnuMaxLaps") && !ApplyMaxLaps(graph)) return false;
  if (sender == QLatin1String("mnuvsSpecificCar") && options.Checked(sender)) {
    // Asked after the type blocks, and the answer goes into the item's own caption: for car 24 the
    // menu reads "vs Car #24".
    graph.CompareCarNumber =
        Ask(QStringLiteral("Compare Car"), QStringLiteral("Compare Car"), graph.CompareCarNumber).trimmed();
    options.SetCaption(sender, QStringLiteral("vs Car #") + graph.CompareCarNumber);
  }
  if (sender == QLatin1String("mnuClearAllCars")) ClearAllCars(graph);
  // Must come after ApplyChartCaption, which has rebuilt the caption without the mark.
  MarkPause(graph);
  // The weather chart switches the update timer on; for other types the timer is left as it was.
  if (options.Checked(QStringLiteral("mnuWeather"))) graph.UpdateTimerOn = true;
  return true;
}

void ChartMenuPopup(GraphAnalysis& graph) {
  ChartOptions& options = graph.Options;
  // Tested again when the menu opens, against the type checked at that time.
  const bool sections = options.Checked(QStringLiteral("mnuSectionAnalysis")) ||
                        options.Checked(QStringLiteral("mnuTowAnalysis")) ||
                        options.Checked(QStringLiteral("mnuP2PUsedPerSection")) ||
                        options.Checked(QStringLiteral("mnuPassesPerSection"));
  options.SetVisible(QStringLiteral("mnuSelectSection"), sections);
  options.SetEnabled(QStringLiteral("mnuSelectSection"), sections);
  // The section list is read anew at each opening, so sections that have become known since the
  // last click appear in the submenu.
  if (sections) AddSectionItems(graph, 2);
}

void AddSectionItems(GraphAnalysis& graph, int group) {
  const QString parent = QStringLiteral("mnuSelectSection");
  for (const TSectionData& section : TrackData.SectionList) {
    // Fetched again for each section, so an alias that occurs twice in the track data also gets a
    // single item.
    const QList<const ChartItem*> existing = graph.Options.Children(parent);
    if (std::any_of(existing.begin(), existing.end(),
                    [&section](const ChartItem* item) { return item->Caption == section.Alias; })) {
      continue;
    }
    ChartItem item;
    // Builds an item name from the alias: "Turn 1-2" becomes "mnuTurn1_2", provided ValidFileName
    // leaves it unchanged.
    item.Name = QStringLiteral("mnu") + ValidFileName(section.Alias).replace(u'-', u'_').remove(u' ');
    item.Caption = section.Alias;
    item.Parent = parent;
    // The number passed by the caller: 1 from the chart type rules, 2 from the popup. An item that
    // already exists keeps the group it was first added with.
    item.Group = group;
    item.Kind = ChartItemKind::Radio;
    graph.Options.AddItem(item);
  }
}

void EditCarList(GraphAnalysis& graph, const QString& sender) {
  if (!sender.isEmpty()) graph.Options.Check(sender);
  QString answer =
      Ask(QStringLiteral("Edit List of Cars to Graph"),
          QStringLiteral("Enter comma delimited list of cars to graph"), graph.CarList.join(u','));
  // Spaces separate cars as commas do. "12 34,,56" gives 12, 34 and 56, since the empty pieces are
  // skipped below.
  answer.replace(u' ', u',');
  graph.CarList.clear();
  while (!answer.isEmpty()) {
    // NextToken takes the piece off the front of the answer, which is what ends the loop. The
    // order typed and repeated numbers are kept.
    const QString number = NextToken(QStringLiteral(","), answer).trimmed();
    if (!number.isEmpty()) graph.CarList.append(number);
  }
}

void AskTimeRange(GraphAnalysis& graph, const QString& sender) {
  const QString caption = QStringLiteral("Time Range to Graph");
  graph.MinTimeOfDay = TimeTextToSeconds(Ask(caption, QStringLiteral("Enter minimum Time Of Day to graph"),
                                             FormatSeconds(graph.MinTimeOfDay, false, 3)));
  graph.MaxTimeOfDay = TimeTextToSeconds(Ask(caption, QStringLiteral("Enter maximum Time Of Day to graph"),
                                             FormatSeconds(graph.MaxTimeOfDay, false, 3)));
  // Called last, so that the rules run with both new bounds in place.
  ToggleChartMenuItem(graph, sender);
}

void SetExtrapolateLaps(GraphAnalysis& graph) {
  const QString current = QString::number(graph.ExtrapolateLaps);
  const QString answer =
      Ask(QStringLiteral("Extrapolate laps"),
          QStringLiteral("Enter number of laps to extrapolate (zero to disable)"), current);
  // An answer that is not an integer keeps the former count.
  graph.ExtrapolateLaps = TryStrToInt(answer.trimmed()).value_or(graph.ExtrapolateLaps);
  // The mark follows the number and not the click: 5 checks the item, 0 or a negative number
  // unchecks it.
  graph.Options.SetChecked(QStringLiteral("mnuExtrapolateLaps"), graph.ExtrapolateLaps > 0);
}

bool SetBaseLapColor(GraphAnalysis& graph) {
  const std::optional<QColor> chosen =
      AppDialogs().ChooseColor(QStringLiteral("Color"), ColorToQColor(graph.BaseLapColor));
  // With no colour chosen, neither the graph nor the settings file is changed.
  if (!chosen) return false;
  graph.BaseLapColor = QColorToColor(*chosen);
  IniFile settings(SettingsFileToWrite());
  // Stored as a signed integer, the type WriteInteger is given here, so that the choice outlasts
  // this graph.
  settings.WriteInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"),
                        static_cast<int32_t>(graph.BaseLapColor));
  settings.UpdateFile();
  return true;
}

}  // namespace tarvik
