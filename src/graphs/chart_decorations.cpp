/*
 * Works out what is laid over a chart and how its axes are limited: yellow-flag bands, the
 * extrapolation marker, typed and zoomed ranges, and the dark colours. Bands appear only if the
 * options allow them; the chosen axis then decides whether they are measured in laps or in the
 * leaders' times. Lap bands take the flag from the team car first, while time bands use the
 * leader's flag and may fill missing times of day into the shared lap position table. The range
 * dialogs offer the shown bounds as defaults.
 */
#include "graphs/chart_decorations.h"

#include <QLatin1String>
#include <algorithm>

#include "common/rounding.h"
#include "common/time_format.h"
#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

bool Checked(const GraphAnalysis& graph, const char* item) {
  return graph.Options.Checked(QLatin1String(item));
}

bool RaceByRunType() { return LiveSessionInfo.RunType.toUpper() == QLatin1String("R"); }

bool HoldsCars(qsizetype lap) {
  // Entry 1 is read as the leader, so a row needs two entries before it may be indexed.
  return lap >= 0 && lap < LapPositions.size() && LapPositions.at(lap).size() >= 2;
}

bool HasTeamCar() { return !TeamCar.Number.isEmpty(); }

bool SameClassAsTeamCar(const TLapInfo& entry) {
  const int32_t slot = FindCompetitor(entry.Number);
  return slot >= 0 && slot < ViewCompetitors->size() && ViewCompetitors->at(slot).ClassNr == TeamCar.ClassNr;
}

// A lap counts as yellow by the team car's own flag, else by the first car of its class on that lap
// (the last car when none), else, without a team car, by the leader's flag.
bool YellowLap(int lap) {
  // An empty flag is no answer, so the search goes on to the lap's row instead of taking the lap
  // as not yellow.
  if (HasTeamCar() && lap >= 0 && lap < TeamCar.LapTimes.size() &&
      !TeamCar.LapTimes.at(lap).TrackStatus.isEmpty()) {
    return TeamCar.LapTimes.at(lap).TrackStatus.startsWith(u'Y');
  }
  if (!HoldsCars(lap)) return false;
  const QList<TLapInfo>& row = LapPositions.at(lap);
  if (!HasTeamCar()) return row.at(1).TrackStatus == QLatin1String("Y");
  qsizetype position = 1;
  while (position < row.size() - 1 && !SameClassAsTeamCar(row.at(position))) ++position;
  return row.at(position).TrackStatus.startsWith(u'Y');
}

bool DrawsCautionBands(const GraphAnalysis& graph) {
  const ChartOptions& options = graph.Options;
  if (!options.Visible(QStringLiteral("mnuLapStatus")) || !Checked(graph, "mnuLapStatus") ||
      !RaceByRunType()) {
    return false;
  }
  const bool lapsSincePit = options.Visible(QStringLiteral("mnuvsLSP")) && Checked(graph, "mnuvsLSP");
  // Gap charts get bands whatever these options say; on other charts each of the three rules them
  // out, as sorted points, for one, no longer stand at their lap.
  return Checked(graph, "mnuGapAnalysis") ||
         (!Checked(graph, "mnuSortByLapTimes") && !Checked(graph, "mnuExcludeTow") && !lapsSincePit);
}

// The bands between the lap leaders of the laps around each yellow lap, on a time axis.
QList<AxisSpan> TimeBands(bool timeOfDay) {
  QList<AxisSpan> bands;
  const qsizetype last = LapPositions.size() - 1;
  // Each band needs a lap on both sides: a yellow lap 5 spans the leaders' times of laps 4 and 6.
  for (qsizetype lap = 1; lap <= last - 1; ++lap) {
    const qsizetype before = std::max<qsizetype>(lap - 1, 0);
    const qsizetype after = std::min(lap + 1, last);
    if (!HoldsCars(before) || !HoldsCars(after)) continue;
    TLapInfo& from = LapPositions[before][1];
    TLapInfo& to = LapPositions[after][1];
    if (timeOfDay) {
      for (TLapInfo* leader : {&from, &to}) {
        // Written back into the shared table, so later calls find it filled. It comes before the
        // flag test, so laps that are not yellow are filled as well.
        if (leader->TOD == 0) leader->TOD = int64_t(leader->ElapsedTime) + LiveSessionInfo.StartTime;
      }
    }
    if (!HoldsCars(lap) || LapPositions.at(lap).at(1).TrackStatus != QLatin1String("Y")) continue;
    bands.append(timeOfDay ? AxisSpan{TimeUnitsToDays(from.TOD), TimeUnitsToDays(to.TOD)}
                           : AxisSpan{TimeUnitsToDays(from.ElapsedTime), TimeUnitsToDays(to.ElapsedTime)});
  }
  return bands;
}

QList<AxisSpan> LapBands(const ChartModel& chart) {
  QList<AxisSpan> bands;
  const auto [minimum, maximum] = chart.ShownRange(ChartDimension::X);
  const int first = RoundToInt(minimum);
  const int last = RoundToInt(maximum);
  for (int lap = first; lap <= last - 1; ++lap) {
    // Yellow lap 10 gives 9 to 11, and lap 1 gives 1 to 2. Laps outside the recorded ones are
    // harmless, as YellowLap answers false for them.
    if (YellowLap(lap)) bands.append({double(std::max(lap - 1, 1)), double(lap + 1)});
  }
  // The last shown lap ends its band at itself, so the band does not run past the axis: 49 to 50
  // for lap 50.
  if (YellowLap(last)) bands.append({double(last - 1), double(last)});
  return bands;
}

QString Prompt(const QString& text, double value) {
  return text + FloatToStrLocale(value) + QStringLiteral("), 0 to reset.");
}

}  // namespace

QList<AxisSpan> CautionBands(GraphAnalysis& graph) {
  if (!DrawsCautionBands(graph)) return {};
  switch (ChosenHorizontalAxis(graph)) {
    case HorizontalAxis::TimeOfDay:
      return TimeBands(true);
    case HorizontalAxis::ElapsedTime:
      return TimeBands(false);
    case HorizontalAxis::Lap:
      break;
  }
  return LapBands(graph.Chart);
}

std::optional<double> ExtrapolationMarker(const GraphAnalysis& graph) {
  if (graph.ExtrapolateLaps <= 0 || !RaceByRunType() || !Checked(graph, "mnuExtrapolateLaps") ||
      !Checked(graph, "mnuGapAnalysis")) {
    return std::nullopt;
  }
  // Without a team car slot in the view copy, the marker falls back to the session's own time or
  // leader lap.
  const bool teamCar = HasTeamCar() && TeamCarSlot >= 0 && TeamCarSlot < ViewCompetitors->size();
  const TCompetitorInfo* car = teamCar ? &ViewCompetitors->at(TeamCarSlot) : nullptr;
  switch (ChosenHorizontalAxis(graph)) {
    case HorizontalAxis::TimeOfDay:
      return TimeUnitsToDays(car ? car->TOD : ViewSessionInfo.TODTime);
    case HorizontalAxis::ElapsedTime:
      // The car's elapsed time is in session units, the session's is already in seconds, hence the
      // two conversions.
      return car ? TimeUnitsToDays(car->ElapsedTime) : ViewSessionInfo.ElapsedTime / 86400;
    case HorizontalAxis::Lap:
      break;
  }
  return car ? car->Laps : ViewSessionInfo.LeaderLap - 1;
}

void AskBottomAxisRange(GraphAnalysis& graph) {
  ChartAxis& axis = graph.Chart.BottomAxis;
  // Earlier limits are dropped first, so the range read next is the automatic one.
  axis.SetAutomatic();
  const auto [minimum, maximum] = graph.Chart.ShownRange(ChartDimension::X);
  const bool laps = Checked(graph, "mnuVsLap");
  const QString noun = laps ? QStringLiteral("Lap") : QStringLiteral("Time");
  const auto ask = [&](const QString& which, const QString& bound, double limit,
                       double value) -> std::optional<double> {
    const QString caption = which + u' ' + noun + QStringLiteral(" to Display");
    const QString shown = laps ? FloatToStrLocale(value) : FormatSeconds(value * 86400, false, 3);
    const QString limitText = laps ? FloatToStrLocale(limit) : FormatSeconds(limit * 86400, false, 3);
    const std::optional<QString> answer =
        AppDialogs().InputQuery(caption, caption + QStringLiteral(" (") + bound + limitText + u')', shown);
    // Cancelling counts as accepting the shown value. A lap that is no number ends the dialog,
    // whereas a time text always yields a value.
    const QString text = answer.value_or(shown).trimmed();
    if (laps) return TryStrToFloatLocale(text);
    return TimeTextToSeconds(text) / 86400;
  };
  const std::optional<double> low = ask(QStringLiteral("Minimum"), QStringLiteral("<"), maximum, minimum);
  if (!low) return;
  const std::optional<double> high = ask(QStringLiteral("Maximum"), QStringLiteral(">"), *low, maximum);
  if (!high) return;
  const auto apply = [&](double value, void (ChartAxis::*set)(double)) {
    // Zero or a value above the automatic maximum means automatic and clears the lock; a real
    // limit sets the lock, which keeps the shared axis helpers from making the axis automatic
    // again.
    const bool automatic = value == 0 || value > maximum;
    graph.Options.SetChecked(QStringLiteral("mnuLockScale"), !automatic);
    if (automatic) {
      axis.SetAutomatic();
    } else {
      (axis.*set)(value);
    }
  };
  apply(*low, &ChartAxis::SetMinimum);
  apply(*high, &ChartAxis::SetMaximum);
}

bool SetMinMax(GraphAnalysis& graph) {
  ChartAxis& axis = graph.Chart.LeftAxis;
  const auto [mn, mx] = graph.Chart.ShownRange(ChartDimension::Y);
  const bool gap = Checked(graph, "mnuGapAnalysis");
  // Gaps are negative with the leader on top, so the largest gap is the axis minimum: for a range
  // of -30 to 0 the maximum prompt offers -30.
  const bool inverted = gap && Checked(graph, "mnuLeaderOnTop");
  const bool speed = !gap && Checked(graph, "mnuLapTimeAnalysis") && Checked(graph, "mnuGraphAsSpeed");
  const QString noun = gap     ? QStringLiteral("Gap")
                       : speed ? QStringLiteral("Speed")
                               : QStringLiteral("LapTime");
  const QString maxCaption = QStringLiteral("Maximum ") + noun + QStringLiteral(" to Display");
  const QString minCaption = QStringLiteral("Minimum ") + noun + QStringLiteral(" to Display");
  // The gap chart shows the gap's bounds beside the prompt; the others the opposite bound.
  const QString maxPrompt =
      Prompt(maxCaption + (gap ? QStringLiteral(" (<") : QStringLiteral(" (>")), gap ? mx : mn);
  const QString minPrompt =
      Prompt(minCaption + (gap ? QStringLiteral(" (>") : QStringLiteral(" (<")), gap ? mn : mx);
  const auto ask = [](const QString& caption, const QString& prompt, double value) {
    const QString shown = FloatToStrLocale(value);
    return TryStrToFloatLocale(AppDialogs().InputQuery(caption, prompt, shown).value_or(shown).trimmed());
  };
  const std::optional<double> first = ask(maxCaption, maxPrompt, inverted ? mn : mx);
  if (!first) return false;
  const std::optional<double> second = ask(minCaption, minPrompt, inverted ? mx : mn);
  // The axis has not been changed up to here, so an answer that is no number leaves it as it was.
  if (!second) return false;
  const double newMaximum = inverted ? *second : *first;
  const double newMinimum = inverted ? *first : *second;
  if (newMaximum == 0) {
    axis.AutoMaximum = true;
  } else {
    axis.SetMaximum(newMaximum);
  }
  // The maximum has to be set first, as this reads the range again: if 60 to 70 was shown and the
  // new maximum is 50, the old minimum of 60 lies above it and the lower bound goes automatic.
  if (newMinimum == 0 || mn > graph.Chart.ShownRange(ChartDimension::Y).second) {
    axis.AutoMinimum = true;
  } else {
    axis.SetMinimum(newMinimum);
  }
  return true;
}

void ZoomLeftAxis(ChartModel& chart, double fromTop, double length, int delta) {
  if (delta == 0 || length <= 0) return;
  const auto [minimum, maximum] = chart.ShownRange(ChartDimension::Y);
  const double below = length - fromTop;
  const double step = (maximum - minimum) / 10;
  const double sign = delta > 0 ? -1 : 1;
  // Each end moves in proportion to its distance from the given position, so the value there stays
  // put: on 50 to 70, a quarter down, a positive delta gives 51.5 to 69.5 and 65 keeps its place.
  // Within a tenth of an edge, that edge stays fixed.
  if (fromTop > 0.1 * length) chart.LeftAxis.SetMaximum(maximum + sign * fromTop / length * step);
  if (below > 0.1 * length) chart.LeftAxis.SetMinimum(minimum - sign * below / length * step);
}

void ApplyDarkMode(ChartLook& look, bool dark) {
  const TColor background = dark ? kBlack : kWhite;
  const TColor text = dark ? kWhite : kBlack;
  // Both modes write all four colours, so switching back leaves nothing of the other mode.
  look.Color = look.BackWallColor = background;
  look.TextColor = look.LineColor = text;
}

}  // namespace tarvik
