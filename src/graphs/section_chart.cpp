/*
 * Draws the times or average speeds of one chosen section, as a line per car or, when split by
 * driver, a line per driver of each car. Run resolves the section and sets the titles, then sends
 * each car either through CarLaps, which reads the laps in memory, or through DriverSections,
 * which reads rows of the session database. Both use the section index and length that Run stored
 * beforehand, and both close a line with FinishSeries, which moves the context's series count on
 * to the next slot.
 */
#include "graphs/section_chart.h"

#include <QLatin1String>

#include "graphs/chart_builder_support.h"
#include "graphs/chart_progress.h"
#include "graphs/driver_rows.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// The order brings a driver's rows together, in lap order, so that each driver makes one unbroken
// run. DriverSections reads the columns by position, counted from 0, so a change to this list must
// be carried over to its indexes.
const char kDriverSectionsQuery[] =
    "SELECT Driver, Lap, SectionTime, TOD, ElapsedTime, TrackStatus, LapStatus, GapOnTrack FROM SectionLog "
    "WHERE (Number=?1) AND (Driver<>'') AND ([Section]=?2) AND (SectionTime>0) ORDER BY Number, Driver, Lap";

class SectionPass {
 public:
  explicit SectionPass(RefreshContext& context)
      : c_(context), graph_(*context.Window), axis_(ChosenHorizontalAxis(graph_)) {}

  void Run();

 private:
  bool Checked(const char* item) const { return graph_.Options.Checked(QLatin1String(item)); }
  void SetTitles(const QString& text);
  double Value(int64_t sectionTime) const {
    return DistanceValue(graph_, length_, static_cast<double>(sectionTime));
  }
  void CarLaps(const TCompetitorInfo& car);
  void DriverSections(const TCompetitorInfo& car, Statement& query);
  void FinishSeries(ChartSeries& series);

  // Members are initialised in the order they are declared: axis_ is worked out from graph_, which
  // is taken from the context, so these must keep their order.
  RefreshContext& c_;
  GraphAnalysis& graph_;
  const HorizontalAxis axis_;
  // Stays -1 when the chosen text matches no section of the track. CarLaps then adds no points,
  // while the driver query still searches for the text itself.
  int32_t section_ = -1;
  double length_ = 0;  // miles; 0 for a section the track does not know
};

void SectionPass::SetTitles(const QString& text) {
  ChartModel& chart = graph_.Chart;
  const bool speed = DrawsSpeed(graph_);
  const QString unit = LiveSessionInfo.Metric ? QStringLiteral("(Kph)") : QStringLiteral("(mph)");
  chart.Title =
      text + (speed ? QStringLiteral(" Section Speed ") + unit : QStringLiteral(" Section Times (s)"));
  chart.LeftAxis.Title =
      speed ? QStringLiteral("Section Average Speed ") + unit : QStringLiteral("Section Time (s)");
  ChartAxis& bottom = chart.BottomAxis;
  bottom.Title = axis_ == HorizontalAxis::TimeOfDay     ? QStringLiteral("TOD")
                 : axis_ == HorizontalAxis::ElapsedTime ? QStringLiteral("ElapsedTime")
                                                        : QStringLiteral("Lap");
  bottom.DateTime = axis_ != HorizontalAxis::Lap;
  bottom.LabelAngle = bottom.DateTime ? 45 : 0;
  // Sorted points no longer follow the clock, so the date format and the slanted labels set just
  // above are taken back.
  if (Checked("mnuSortByLapTimes")) {
    chart.AddTitleLine(QStringLiteral(" (Sorted)"));
    bottom.DateTime = false;
    bottom.LabelAngle = 0;
  }
  bottom.Increment = 1;
}

void SectionPass::Run() {
  ChartModel& chart = graph_.Chart;
  const QString text = ChosenSectionText(graph_);
  if (text.isEmpty()) {
    chart.Title = QStringLiteral("Section Analysis - please select section");
    return;
  }
  section_ = FindSectionByAlias(text);
  if (section_ >= 0) length_ = TrackData.SectionList.at(section_).Length;
  SetTitles(text);
  c_.SeriesCount = 0;
  KeepSeriesOfStyle(chart, ChartSeriesStyle::Line);
  const bool byDriver = Checked("mnuByDriver");
  // Sorted points are in another order than the laps: those series are drawn whole.
  if (Checked("mnuSortByLapTimes")) c_.Continues = false;
  // Prepared once for all cars and only when needed. The section is bound here and the car's
  // number in DriverSections, so the section's binding has to outlast each Reset.
  Statement query;
  if (byDriver) {
    query = SessionDatabase.Prepare(QString::fromLatin1(kDriverSectionsQuery));
    // The rows carry the section's name as the feed sends it; the menu shows its alias.
    query.BindText(2, section_ >= 0 ? TrackData.SectionList.at(section_).Name : text);
  }
  for (const QString& number : graph_.CarList) {
    const TCompetitorInfo* car = FindChartCar(c_, number);
    if (!car) continue;
    if (byDriver) {
      DriverSections(*car, query);
    } else {
      CarLaps(*car);
    }
  }
}

void SectionPass::CarLaps(const TCompetitorInfo& car) {
  ChartSeries& series = ContinueCarSeries(c_, car, ChartSeriesStyle::Line, CarSeriesTitle(graph_, car));
  DrawCarLaps(c_, car, series, [&](qsizetype lap) {
    const TLapTimes& times = car.LapTimes.at(lap);
    if (times.LapTime <= 0) return;
    // The marker colour comes from the lap's track and lap status; with the tire option on, the
    // next line replaces it.
    c_.PointColor = LapMarkerColor(graph_, times.TrackStatus, times.LapStatus);
    if (Checked("mnuTireType")) c_.PointColor = TireColor(times.TireType);
    // A gap equal to the threshold counts as a tow too, so that lap is left out.
    if (Checked("mnuExcludeTow") && times.GapOnTrack <= TowThreshold) return;
    // A lap can hold fewer sections than the track's list, so the index is checked against the lap
    // itself before the read.
    if (section_ < 0 || section_ >= times.Sections.size()) return;
    const int32_t sectionTime = times.Sections.ReadAt(section_).SectionTime;
    if (sectionTime <= 0) return;
    ChartPoint point;
    point.Y = Value(sectionTime);
    point.Color = c_.PointColor;
    point.Row = static_cast<int>(lap);
    PlaceOnLapAxis(point, axis_, static_cast<int32_t>(lap), times.TOD, times.ElapsedTime, true);
    series.Points.append(point);
  });
  FinishSeries(series);
}

void SectionPass::DriverSections(const TCompetitorInfo& car, Statement& query) {
  query.Reset();
  query.BindText(1, car.Number);
  // Points to the line of the driver being walked. It is set when a driver starts, and the row and
  // end callbacks rely on that having happened first.
  ChartSeries* series = nullptr;
  WalkDriverRows(query, {[&](const QString& driver) {
                           QString title = car.Number + u'-' + driver;
                           if (Checked("mnuChartMake")) title += u'-' + car.Engine;
                           // Driver lines are started afresh rather than continued, since the
                           // query returns all of the car's rows on every build.
                           series = &StartCarSeries(c_, car, ChartSeriesStyle::Line, title);
                         },
                         [&](const Statement& row) {
                           const int64_t sectionTime = row.ColumnInt64(2);
                           if (sectionTime <= 0) return;
                           const QString trackStatus = row.ColumnText(5);
                           // Only the status "Y" is passed on for the colour; any other is handed
                           // over as an empty text, leaving the lap status to decide.
                           c_.PointColor = LapMarkerColor(
                               graph_, trackStatus == QLatin1String("Y") ? trackStatus : QString(),
                               row.ColumnText(6));
                           if (Checked("mnuExcludeTow") && row.ColumnInt64(7) <= TowThreshold) return;
                           // A speed needs the section's length, which an unknown section has not.
                           if (DrawsSpeed(graph_) && length_ <= 0) return;
                           ChartPoint point;
                           point.Y = Value(sectionTime);
                           // Values outside the left axis range are dropped here, before the point
                           // is placed or stored.
                           if (!InLeftAxisRange(graph_, point.Y)) return;
                           point.Color = c_.PointColor;
                           const auto lap = static_cast<int32_t>(row.ColumnInt64(1));
                           point.Row = lap;
                           PlaceRowOnAxis(point, graph_, axis_, lap, RowTimesAt(row, 3, 4));
                           series->Points.append(point);
                         },
                         [&] { FinishSeries(*series); }});
}

void SectionPass::FinishSeries(ChartSeries& series) {
  FinishSortableSeries(graph_, series, axis_);
  // Runs once per line, not per car: a car shared by three drivers takes three slots.
  ++c_.SeriesCount;
}

}  // namespace

void BuildSectionChart(RefreshContext& context) { SectionPass(context).Run(); }

}  // namespace tarvik
