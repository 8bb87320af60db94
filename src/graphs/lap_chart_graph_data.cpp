#include "graphs/lap_chart_graph_data.h"

#include <QHash>
#include <QLatin1String>
#include <algorithm>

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
// Every car's positions in the order the rows were written, which is the order of the table's pages.
const char kEveryRankQuery[] = "SELECT Number, Rank, ClassRank, Laps FROM SessionLog ORDER BY IDX";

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

bool LapChartGraphData::AddSeries(const QString& number, bool classPositions) {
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
  return true;
}

bool LapChartGraphData::AddToLapChart(const QString& number, bool classPositions) {
  if (!AddSeries(number, classPositions)) return false;
  const int series = static_cast<int>(chart_.Series.size()) - 1;
  if (SessionDatabase.IsOpen()) TakeRows(series, -1, ReadSeries(series, -1));
  return true;
}

void LapChartGraphData::AddAllCars(bool classPositions) {
  for (qsizetype position = 1; position < LiveRunningOrder.size(); ++position) {
    const int32_t slot = LiveRunningOrder.at(position).Slot;
    if (slot >= 0 && slot < Competitors.size()) AddSeries(Competitors.at(slot).Number, classPositions);
  }
  // The feed places each car at its rank as it completes a lap, so mid-lap a car that was just passed
  // is missing from the running order until its own lap ends: every placed car is charted all the same.
  for (const TCompetitorInfo& car : Competitors) {
    if (car.Rank >= 1) AddSeries(car.Number, classPositions);
  }
  ReadAllRows();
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

QList<ChartPoint> LapChartGraphData::ReadSeries(int series, int64_t fromLap) {
  Statement& query = QueryFor(sources_.at(series).ClassPositions);
  query.BindText(1, sources_.at(series).Number);
  query.BindInt64(2, fromLap);
  QList<ChartPoint> read;
  while (query.Step()) {
    read.append(
        {.X = static_cast<double>(query.ColumnInt64(2)), .Y = static_cast<double>(query.ColumnInt64(1))});
  }
  query.Reset();
  return read;
}

QList<QList<ChartPoint>> LapChartGraphData::ReadEverySeries() {
  QHash<QString, int> seriesOf;
  for (int series = 0; series < sources_.size(); ++series)
    seriesOf.insert(sources_.at(series).Number, series);
  QList<QList<ChartPoint>> read(sources_.size());
  Statement query = SessionDatabase.Prepare(QString::fromLatin1(kEveryRankQuery));
  while (query.Step()) {
    const auto found = seriesOf.constFind(query.ColumnText(0));
    if (found == seriesOf.constEnd()) continue;
    const int64_t rank = query.ColumnInt64(sources_.at(*found).ClassPositions ? 2 : 1);
    if (rank > 0) read[*found].append({.X = static_cast<double>(query.ColumnInt64(3)), .Y = double(rank)});
  }
  // In lap order as the index gives them, the rows of a lap in the order they were written.
  for (QList<ChartPoint>& points : read) {
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.X < b.X; });
  }
  return read;
}

int LapChartGraphData::TakeRows(int series, int64_t fromLap, const QList<ChartPoint>& read) {
  QList<ChartPoint>& points = chart_.Series[series].Points;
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

QList<int> LapChartGraphData::ReadAllRows() {
  QList<int> changed;
  if (sources_.isEmpty() || !SessionDatabase.IsOpen()) {
    for (const ChartSeries& series : std::as_const(chart_.Series)) changed.append(int(series.Points.size()));
    return changed;
  }
  const QList<QList<ChartPoint>> read = ReadEverySeries();
  for (int series = 0; series < read.size(); ++series) changed.append(TakeRows(series, -1, read.at(series)));
  return changed;
}

QList<int> LapChartGraphData::Refresh(bool full) {
  if (full) return ReadAllRows();
  QList<int> changed;
  for (int series = 0; series < chart_.Series.size(); ++series) {
    const QList<ChartPoint>& points = chart_.Series.at(series).Points;
    const int64_t fromLap = points.isEmpty() ? -1 : static_cast<int64_t>(points.last().X);
    changed.append(SessionDatabase.IsOpen() ? TakeRows(series, fromLap, ReadSeries(series, fromLap))
                                            : static_cast<int>(points.size()));
  }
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
