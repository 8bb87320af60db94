#include "graphs/lap_chart_graph_data.h"

#include <QLatin1String>

#include "common/text_tokens.h"
#include "graphs/chart_value_table.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

const char kRankQuery[] =
    "SELECT Number, Rank AS P, Laps AS LAP FROM SessionLog WHERE Number=?1 AND Rank>0 AND Laps>=?2 ORDER BY "
    "Laps";
const char kClassRankQuery[] =
    "SELECT Number, ClassRank AS P, Laps AS LAP FROM SessionLog WHERE Number=?1 AND ClassRank>0 AND Laps>=?2 "
    "ORDER BY Laps";

QString SeriesName(const QString& number) { return QStringLiteral("Car_") + number.trimmed(); }

}  // namespace

LapChartGraphData::LapChartGraphData() {
  chart_.Title = QStringLiteral("Lap Chart");
  chart_.BottomAxis.Title = QStringLiteral("Lap");
  chart_.BottomAxis.Increment = 1;
  chart_.LeftAxis.Title = QStringLiteral("Position");
  chart_.LeftAxis.Increment = 1;
  chart_.LeftAxis.Inverted = true;
}

bool LapChartGraphData::AddToLapChart(const QString& number, bool classPositions) {
  const QString name = SeriesName(number);
  if (number.trimmed().isEmpty() || chart_.FindSeries(name) >= 0) return false;
  ChartSeries series;
  series.Name = series.Title = name;
  series.PenWidth = 3;
  const int32_t slot = FindCompetitor(number.trimmed());
  if (slot >= 0 && Competitors.at(slot).CarColor != DefaultCarColor)
    series.Color = Competitors.at(slot).CarColor;
  chart_.Series.append(series);
  sources_.append({number.trimmed(), classPositions});
  ReadRows(static_cast<int>(chart_.Series.size()) - 1, true);
  return true;
}

void LapChartGraphData::AddAllCars(bool classPositions) {
  for (qsizetype position = 1; position < LiveRunningOrder.size(); ++position) {
    const int32_t slot = LiveRunningOrder.at(position).Slot;
    if (slot >= 0 && slot < Competitors.size()) AddToLapChart(Competitors.at(slot).Number, classPositions);
  }
  // The feed places each car at its rank as it completes a lap, so mid-lap a car that was just passed
  // is missing from the running order until its own lap ends: every placed car is charted all the same.
  for (const TCompetitorInfo& car : Competitors) {
    if (car.Rank >= 1) AddToLapChart(car.Number, classPositions);
  }
}

void LapChartGraphData::ClearAllCars() {
  chart_.Series.clear();
  sources_.clear();
}

Statement& LapChartGraphData::QueryFor(bool classPositions) {
  if (!rank_query_.IsValid() || !class_rank_query_.IsValid() || prepared_on_ != SessionDatabase.FileName()) {
    rank_query_ = SessionDatabase.Prepare(QString::fromLatin1(kRankQuery));
    class_rank_query_ = SessionDatabase.Prepare(QString::fromLatin1(kClassRankQuery));
    prepared_on_ = SessionDatabase.FileName();
  }
  return classPositions ? class_rank_query_ : rank_query_;
}

// Reads the series' rows from its last lap on (every row when full) and returns its first changed point.
int LapChartGraphData::ReadRows(int series, bool full) {
  QList<ChartPoint>& points = chart_.Series[series].Points;
  if (!SessionDatabase.IsOpen()) return static_cast<int>(points.size());
  const int64_t fromLap = full || points.isEmpty() ? -1 : static_cast<int64_t>(points.last().X);
  Statement& query = QueryFor(sources_.at(series).ClassPositions);
  query.BindText(1, sources_.at(series).Number);
  query.BindInt64(2, fromLap);
  QList<ChartPoint> read;
  while (query.Step()) {
    read.append(
        {.X = static_cast<double>(query.ColumnInt64(2)), .Y = static_cast<double>(query.ColumnInt64(1))});
  }
  query.Reset();
  int first = 0;
  while (first < points.size() && points.at(first).X < fromLap) ++first;
  int changed = first;
  while (changed < points.size() && changed - first < read.size() &&
         points.at(changed) == read.at(changed - first)) {
    ++changed;
  }
  points.resize(first);
  points.append(read);
  return changed;
}

QList<int> LapChartGraphData::Refresh(bool full) {
  QList<int> changed;
  for (int series = 0; series < chart_.Series.size(); ++series) changed.append(ReadRows(series, full));
  return changed;
}

QString LapChartGraphData::ClipboardText() const {
  return ChartClipboardText(chart_, LiveSessionInfo.TimeDigits);
}

QStringList LapChartGraphData::CarsToAdd(const QString& answer) {
  QString rest = answer.trimmed().replace(u' ', u',');
  QStringList cars;
  while (true) {
    const QString car = NextToken(QStringLiteral(","), rest).trimmed();
    if (car.isEmpty()) break;
    cars.append(car);
  }
  return cars;
}

}  // namespace tarvik
