/*
 * Builds two charts that compare one lap of each listed car with a base lap along the track: one
 * measures from the start of the lap to each timeline, the other takes each split section by
 * itself. Both use a LapAnalysisPass, whose Prepare has to succeed before DrawCars because it
 * chooses the base lap. DrawCars starts a series per car and hands it, with the car's compare lap,
 * to AccumulativePoints or SectionPoints. DeltaValue turns the times into a time or speed value,
 * and against the zero base the car's own value is drawn.
 */
#include "graphs/lap_analysis_chart.h"

#include <QLatin1String>
#include <optional>

#include "graphs/chart_builder_support.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// Distances along the track are divided by this to get miles, which DistanceUnitFactor then turns
// into the unit shown.
constexpr double kMetresPerMile = 1609.344;

// The texts of one of the two charts.
struct LapAnalysisTexts {
  const char* Title;
  // Stands as the left axis title until both laps are chosen, and so remains when Prepare stops
  // before that.
  const char* ProvisionalLeft;
  const char* Bottom;
  const char* ZeroSpeed;  // left axis titles without the unit
  const char* DeltaSpeed;
  const char* ZeroTime;
  const char* DeltaTime;
};

const LapAnalysisTexts kAccumulative{"Lap Analysis -  Lap Diff at line vs. Distance into Lap",
                                     "Acculative Diff",
                                     "Lap Distance (Section/TimeLine)",
                                     "Average Speed up to timeline",
                                     "Delta Average Speed to timeline",
                                     "Time to timeline (s)",
                                     "Delta Time to timeline (s)"};
const LapAnalysisTexts kSections{"Lap Analysis - Section Details",
                                 "Section Time/Speed",
                                 "Lap Distance (Section)",
                                 "Section Speed",
                                 "Delta Section Speed",
                                 "Section Time (s)",
                                 "Delta Section Time (s)"};

// Lives for one build of one chart. It keeps references to the context and the texts, so both have
// to outlive it.
class LapAnalysisPass {
 public:
  LapAnalysisPass(RefreshContext& context, const LapAnalysisTexts& texts)
      : c_(context), graph_(*context.Window), texts_(texts) {}

  // Titles the chart and finds the base lap; false when the chart stops there.
  bool Prepare();
  template <typename DrawLap>
  void DrawCars(DrawLap drawLap);
  void AccumulativePoints(ChartSeries& series, const TLapTimes& compare) const;
  void SectionPoints(ChartSeries& series, const TLapTimes& compare) const;

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  bool Speed() const { return Checked("mnuGraphAsSpeed"); }
  // The description of the base lap and the base lap itself (empty when not found); none when no
  // base lap item is checked.
  std::optional<QString> ChooseBaseLap();
  std::optional<QString> CompareText() const;
  std::optional<TLapTimes> CompareLap(const TCompetitorInfo& car) const;
  static std::optional<TLapTimes> LapOfSlot(int32_t slot, const TLapTimes TCompetitorInfo::*lap);
  QString FinalLeftTitle() const;
  // A delta is drawn only while it is less than the compare lap (or the compare lap is not done).
  bool WithinLap(const TLapTimes& compare, int64_t u, int64_t t) const {
    // The limit works on one side: with a compare lap of 90000, a difference of 90000 or more is
    // left out, while a car ahead of the base gives a negative difference and passes.
    return compare.LapTime == 0 || zero_ || u - t < compare.LapTime;
  }
  std::optional<double> DeltaValue(const TLapTimes& compare, double miles, int64_t u, int64_t t) const;

  RefreshContext& c_;
  GraphAnalysis& graph_;
  const LapAnalysisTexts& texts_;
  TLapTimes base_;
  bool zero_ = false;
};

// The member pointer picks which of the car's stored laps is copied. A slot outside the list, such
// as the -1 for "no car", gives nullopt.
std::optional<TLapTimes> LapAnalysisPass::LapOfSlot(int32_t slot, const TLapTimes TCompetitorInfo::*lap) {
  if (slot < 0 || slot >= ViewCompetitors->size()) return std::nullopt;
  return ViewCompetitors->at(slot).*lap;
}

// The first place is read at index 1, so a list needs at least two entries to have one. A race
// takes the fastest-lap order and falls back on the running order when that has no entry; -1 means
// there is no car in first place.
int32_t P1Slot() {
  if (ChartOptions::IsRace() && FastLapOrder.size() > 1) return FastLapOrder.at(1).Slot;
  if (ViewRunningOrder->size() > 1) return ViewRunningOrder->at(1).Slot;
  return -1;
}

// The first checked item wins, in the order of the table, then the specific lap, then zero. When
// an item is checked but its lap cannot be found, the text is still returned and base_ stays
// empty, which Prepare recognises by the missing sections.
std::optional<QString> LapAnalysisPass::ChooseBaseLap() {
  struct CarBase {
    const char* item;
    const char* text;
    bool team;
    const TLapTimes TCompetitorInfo::*lap;
  };
  static const CarBase kCarBases[] = {
      {"mnuBaseLapBestLap", "P1 Best Lap vs. ", false, &TCompetitorInfo::FastLapData},
      {"mnuBaseLapOptimalLap", "P1 Optimal Lap vs. ", false, &TCompetitorInfo::OptimalLap},
      {"mnuBaseLapRollingLap", "P1 Best Rolling Lap vs. ", false, &TCompetitorInfo::RollingLap},
      {"mnuBaseLapTeamBestLap", "Team Best Lap vs. ", true, &TCompetitorInfo::FastLapData},
      {"mnuBaseLapTeamOptimalLap", "Team Optimal Lap vs. ", true, &TCompetitorInfo::OptimalLap},
      {"mnuBaseLapTeamRollingLap", "Team Best Rolling Lap vs. ", true, &TCompetitorInfo::RollingLap},
  };
  for (const CarBase& entry : kCarBases) {
    if (!Checked(entry.item)) continue;
    // The team entries need a team car with a number and a slot within the competitor list;
    // otherwise base_ stays empty.
    if (!entry.team) {
      base_ = LapOfSlot(P1Slot(), entry.lap).value_or(TLapTimes{});
    } else if (!TeamCar.Number.isEmpty() && TeamCarSlot >= 0 && TeamCarSlot < ViewCompetitors->size()) {
      base_ = TeamCar.*entry.lap;
    }
    return QString::fromLatin1(entry.text);
  }
  if (Checked("mnuBaseLapSpecificLap")) {
    const int32_t slot = graph_.BaseLapCarNumber.isEmpty() ? -1 : FindCompetitor(graph_.BaseLapCarNumber);
    const int32_t lap = graph_.BaseLapNumber;
    // The lap number is the index into LapTimes, so lap 7 is entry 7. Entry 0 is not accepted as a
    // base lap.
    if (slot >= 0 && slot < ViewCompetitors->size() && lap > 0 &&
        lap < ViewCompetitors->at(slot).LapTimes.size()) {
      base_ = ViewCompetitors->at(slot).LapTimes.at(lap);
    }
    return QStringLiteral("#") + graph_.BaseLapCarNumber + QStringLiteral(" Lap ") + QString::number(lap) +
           QStringLiteral(" vs. ");
  }
  if (Checked("mnuBaseLapZero")) {
    // The zero base has no times, but its lists get the track's sizes: Prepare rejects a base
    // without sections, and the point loops run no further than the base lists. The empty text
    // returned still means that a base was chosen, unlike nullopt.
    zero_ = true;
    base_.Crossings.resize(TrackData.TimeLines.size());
    base_.Sections.resize(TrackData.SectionList.size());
    return QString();
  }
  return std::nullopt;
}

// CompareLap tests the items in the same order, and the two have to stay in step or the title
// would name another lap than the one drawn.
std::optional<QString> LapAnalysisPass::CompareText() const {
  if (Checked("mnuCompareBestLap")) return QStringLiteral(" Best Lap");
  if (Checked("mnuCompareOptimalLap")) return QStringLiteral(" Optimal Lap");
  if (Checked("mnuCompareRollingLap")) return QStringLiteral(" Best Rolling Lap");
  if (Checked("mnuCompareCurrentLap")) return QStringLiteral(" Current Lap");
  if (Checked("mnuCompareSpecificLap"))
    return QStringLiteral(" Lap ") + QString::number(graph_.CompareLapNumber);
  return std::nullopt;
}

QString LapAnalysisPass::FinalLeftTitle() const {
  if (Speed()) {
    const QString unit = LiveSessionInfo.Metric ? QStringLiteral(" (Kph)") : QStringLiteral(" (mph)");
    return QLatin1String(zero_ ? texts_.ZeroSpeed : texts_.DeltaSpeed) + unit;
  }
  return QLatin1String(zero_ ? texts_.ZeroTime : texts_.DeltaTime);
}

// Each early return leaves its reason in the chart's titles and tells the caller to draw no cars.
bool LapAnalysisPass::Prepare() {
  ChartModel& chart = graph_.Chart;
  chart.Title = QLatin1String(texts_.Title);
  chart.LeftAxis.Title = QLatin1String(texts_.ProvisionalLeft);
  chart.BottomAxis.Title = QLatin1String(texts_.Bottom);
  chart.BottomAxis.Increment = 0;
  chart.BottomAxis.DateTime = false;
  chart.BottomAxis.LabelAngle = 0;
  // DrawCars counts its series from here.
  c_.SeriesCount = 0;
  std::optional<QString> description = ChooseBaseLap();
  if (!description) {
    chart.AddTitleLine(QStringLiteral("Base Lap not selected"));
    return false;
  }
  const std::optional<QString> compare = CompareText();
  if (!compare) {
    chart.AddTitleLine(QStringLiteral("Compare Lap not selected."));
    return false;
  }
  *description += *compare;
  if (Speed()) *description += QStringLiteral(" (speed)");
  // This has to come after ChooseBaseLap, because zero_ decides between the plain and the delta
  // title.
  chart.LeftAxis.Title = FinalLeftTitle();
  chart.AddTitleLine(*description);
  if (base_.Sections.isEmpty()) {
    chart.Title = QStringLiteral("Lap Analysis - Base Lap invalid.");
    return false;
  }
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  return true;
}

std::optional<TLapTimes> LapAnalysisPass::CompareLap(const TCompetitorInfo& car) const {
  if (Checked("mnuCompareBestLap")) return car.FastLapData;
  if (Checked("mnuCompareOptimalLap")) return car.OptimalLap;
  if (Checked("mnuCompareRollingLap")) return car.RollingLap;
  // Prepare has already made sure that some compare item is checked, so what is left here is the
  // current or the specific lap. An index outside the car's laps gives nullopt.
  const int32_t lap = Checked("mnuCompareCurrentLap") ? car.CurrentLap : graph_.CompareLapNumber;
  if (lap >= 0 && lap < car.LapTimes.size()) return car.LapTimes.at(lap);
  return std::nullopt;
}

// Cars that FindChartCar does not find are skipped and not counted. A car without a compare lap
// still gets its series, without points, and is counted.
template <typename DrawLap>
void LapAnalysisPass::DrawCars(DrawLap drawLap) {
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    ChartSeries& series = StartCarSeries(c_, *car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, *car));
    series.XDateTime = false;
    if (const std::optional<TLapTimes> compare = CompareLap(*car)) drawLap(series, *compare);
    ++c_.SeriesCount;
  }
}

// The compare value over a distance covered in u (compare) and t (base) time units: the base speed
// minus the compare speed, the compare speed alone against the zero base, or the time difference.
std::optional<double> LapAnalysisPass::DeltaValue(const TLapTimes& compare, double miles, int64_t u,
                                                  int64_t t) const {
  const double factor = SessionTimeFactor();
  if (Speed()) {
    // With all factors 1, one mile in u = 36000 gives 3600000 / 36000 = 100 mph. Against a base of
    // t = 40000, which is 90 mph, the result is 90 - 100 = -10, and as a time it is -4 s. Both are
    // negative when the compared car is faster.
    const double scale = miles * DistanceUnitFactor() * 3600000.0 * factor;
    // The tests on u and t keep the divisions away from zero. At the first timeline both are 0, so
    // a speed chart has no point there while a time chart can show 0.
    if (zero_) return u >= 1 ? std::optional(scale / u) : std::nullopt;
    if (WithinLap(compare, u, t) && u >= 1 && t > 0) return scale * (1.0 / t - 1.0 / u);
    return std::nullopt;
  }
  if (WithinLap(compare, u, t)) return (u - t) / 1000.0 / factor;
  return std::nullopt;
}

void LapAnalysisPass::AccumulativePoints(ChartSeries& series, const TLapTimes& compare) const {
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  // The index p means the same timeline in the track, the base lap and the compare lap. The loop
  // covers what the track and the base share; the compare lap may be shorter and is checked at
  // each step.
  const qsizetype count = std::min(base_.Crossings.size(), lines.size());
  for (qsizetype p = 0; p < count; ++p) {
    const TTimeLine& line = lines.at(p);
    // An elapsed time of 0 or less counts as not crossed, so a lap in progress is drawn as far as
    // it has come.
    if (line.Distance < 0 || p >= compare.Crossings.size() || compare.Crossings.at(p).ElapsedTime <= 0)
      continue;
    if (!zero_ && base_.Crossings.at(p).ElapsedTime <= 0) continue;
    // Times count from the lap's own first crossing, which makes laps run at different moments
    // comparable.
    const auto u =
        static_cast<int32_t>(compare.Crossings.at(p).ElapsedTime - compare.Crossings.at(0).ElapsedTime);
    // With t at 0 the difference u - t is the car's own time to the timeline.
    const auto t =
        zero_ ? 0
              : static_cast<int32_t>(base_.Crossings.at(p).ElapsedTime - base_.Crossings.at(0).ElapsedTime);
    const double miles = line.Distance / kMetresPerMile;
    if (const std::optional<double> y = DeltaValue(compare, miles, u, t)) {
      series.Points.append({miles * DistanceUnitFactor(), *y, line.Name, kSeriesColor, static_cast<int>(p)});
    }
  }
  // Past the timelines comes one closing point for the whole lap, at the full track length. It
  // needs both lap times, or just the compared one against the zero base. It bears the name of
  // timeline 0, where the lap ends, and the index one past the last timeline covered, so 4
  // timelines give index 4.
  if (compare.LapTime <= 0 || (!zero_ && base_.LapTime <= 0) || lines.isEmpty()) return;
  const double miles = LiveSessionInfo.TrackLength;
  const double factor = SessionTimeFactor();
  double y = (compare.LapTime - base_.LapTime) / 1000.0 / factor;
  if (Speed()) {
    const double scale = miles * DistanceUnitFactor() * 3600000.0 * factor;
    // The zero base takes its own branch so that its missing lap time is not divided by.
    y = zero_ ? scale / compare.LapTime : scale * (1.0 / base_.LapTime - 1.0 / compare.LapTime);
  }
  series.Points.append(
      {miles * DistanceUnitFactor(), y, lines.at(0).Name, kSeriesColor, static_cast<int>(count)});
}

// A split section: its name starts with "S", it is not the stop time, and it has three characters or
// no "B" part follows it.
bool IsSplitSection(const TSectionData& section) {
  const QString& name = section.Name;
  // When "S1" is divided into "S1A" and "S1B", the parts pass by their three characters and "S1"
  // is dropped because "S1B" exists, so the same stretch is not drawn twice. An undivided "S1"
  // passes.
  return name.startsWith(u'S') && name != QLatin1String("STOPTIME") &&
         (name.size() == 3 || FindSection(name + u'B') < 0);
}

// Unlike the accumulated chart, a section's value does not depend on the ones before it, so a
// section without a time leaves a gap and the later ones are still drawn.
void LapAnalysisPass::SectionPoints(ChartSeries& series, const TLapTimes& compare) const {
  const QList<TSectionData>& sections = TrackData.SectionList;
  const qsizetype count = std::min(base_.Sections.size(), sections.size());
  for (qsizetype s = 0; s < count; ++s) {
    const TSectionData& section = sections.at(s);
    if (!IsSplitSection(section) || section.EndDistance < 0) continue;
    if (s >= compare.Sections.size() || compare.Sections.at(s).SectionTime <= 0) continue;
    if (!zero_ && base_.Sections.at(s).SectionTime <= 0) continue;
    const int64_t u = compare.Sections.at(s).SectionTime;
    const int64_t t = zero_ ? 0 : base_.Sections.at(s).SectionTime;
    if (const std::optional<double> y = DeltaValue(compare, section.Length, u, t)) {
      // The point sits at the end of its section, the place where the section time is complete.
      const double x = section.EndDistance * DistanceUnitFactor() / kMetresPerMile;
      series.Points.append({x, *y, section.Alias, kSeriesColor, static_cast<int>(s)});
    }
  }
}

}  // namespace

void BuildLapDiffChart(RefreshContext& context) {
  LapAnalysisPass pass(context, kAccumulative);
  // When Prepare fails, the chart is left with the titles it set, which say what is missing.
  if (!pass.Prepare()) return;
  pass.DrawCars(
      [&pass](ChartSeries& series, const TLapTimes& compare) { pass.AccumulativePoints(series, compare); });
}

void BuildLapSectionChart(RefreshContext& context) {
  LapAnalysisPass pass(context, kSections);
  if (!pass.Prepare()) return;
  pass.DrawCars(
      [&pass](ChartSeries& series, const TLapTimes& compare) { pass.SectionPoints(series, compare); });
}

}  // namespace tarvik
