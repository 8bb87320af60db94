#include "graphs/lap_chart_graph_data.h"

#include <QHash>
#include <QLatin1String>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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
// Every car's laps, from the index on Number and Laps alone: a car's rows in lap order, the rows of a lap
// in the order they were written, as the indexed query of one car gives them.
const char kEveryLapQuery[] = "SELECT Number, Laps, IDX FROM SessionLog ORDER BY Number, Laps, IDX";
// Every row's position: overall from the index on Rank alone; in class from the table, as no index
// holds ClassRank.
const char kEveryRankQuery[] = "SELECT IDX, Rank FROM SessionLog WHERE Rank>0";
const char kEveryClassRankQuery[] = "SELECT IDX, ClassRank FROM SessionLog WHERE ClassRank>0";

QString SeriesName(const QString& number) { return QStringLiteral("Car_") + number.trimmed(); }

// Each row's position (overall or in class) by its row id. The ids of the log's rows run from one on,
// about as many as its rows, so the positions are kept in a table indexed by the id; a hash keeps them
// where the ids are spread far apart.
class RowPositions {
 public:
  explicit RowPositions(bool classPositions) {
    Statement query =
        SessionDatabase.Prepare(QString::fromLatin1(classPositions ? kEveryClassRankQuery : kEveryRankQuery));
    std::vector<std::pair<int64_t, int64_t>> rows;
    while (query.Step()) rows.emplace_back(query.ColumnInt64(0), query.ColumnInt64(1));
    if (rows.empty()) return;
    const auto [lowest, highest] = std::minmax_element(
        rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const uint64_t span = static_cast<uint64_t>(highest->first) - static_cast<uint64_t>(lowest->first);
    if (span < kMostIdsPerRow * rows.size()) {
      first_id_ = lowest->first;
      by_id_.assign(span + 1, 0);
      for (const auto& [id, position] : rows) by_id_[id - first_id_] = position;
    } else {
      spread_.reserve(static_cast<qsizetype>(rows.size()));
      for (const auto& [id, position] : rows) spread_.insert(id, position);
    }
  }

  // The row's position; 0 when it has none.
  int64_t Of(int64_t id) const {
    if (by_id_.empty()) return spread_.value(id, 0);
    const uint64_t index = static_cast<uint64_t>(id) - static_cast<uint64_t>(first_id_);
    return index < by_id_.size() ? by_id_[index] : 0;
  }

 private:
  static constexpr uint64_t kMostIdsPerRow = 4;
  int64_t first_id_ = 0;
  std::vector<int64_t> by_id_;
  QHash<int64_t, int64_t> spread_;
};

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
  bool charted[2] = {false, false};  // overall, in class
  for (int series = 0; series < sources_.size(); ++series) {
    seriesOf.insert(sources_.at(series).Number, series);
    charted[sources_.at(series).ClassPositions] = true;
  }
  std::optional<RowPositions> positions[2];
  for (const bool classPositions : {false, true}) {
    if (charted[classPositions]) positions[classPositions].emplace(classPositions);
  }
  QList<QList<ChartPoint>> read(sources_.size());
  Statement query = SessionDatabase.Prepare(QString::fromLatin1(kEveryLapQuery));
  // The rows come car by car: the car's line is looked up once per car, and its points gather in one
  // buffer kept from car to car, then go into a list of their exact size.
  QString number;
  int series = -1;
  std::vector<ChartPoint> carPoints;
  const auto takeCarPoints = [&] {
    if (series >= 0) read[series] = QList<ChartPoint>(carPoints.begin(), carPoints.end());
    carPoints.clear();
  };
  while (query.Step()) {
    if (const QString rowNumber = query.ColumnText(0); rowNumber != number) {
      takeCarPoints();
      number = rowNumber;
      series = seriesOf.value(number, -1);
    }
    if (series < 0 || query.IsNull(1)) continue;
    const int64_t position = positions[sources_.at(series).ClassPositions]->Of(query.ColumnInt64(2));
    if (position > 0)
      carPoints.push_back(
          {.X = static_cast<double>(query.ColumnInt64(1)), .Y = static_cast<double>(position)});
  }
  takeCarPoints();
  return read;
}

int LapChartGraphData::TakeRows(int series, int64_t fromLap, QList<ChartPoint> read) {
  QList<ChartPoint>& points = chart_.Series[series].Points;
  int first = 0;
  while (first < points.size() && points.at(first).X < fromLap) ++first;
  int changed = first;
  while (changed < points.size() && changed - first < read.size() &&
         points.at(changed) == read.at(changed - first)) {
    ++changed;
  }
  points.resize(first);
  if (points.isEmpty()) {
    points = std::move(read);
  } else {
    points.append(std::move(read));
  }
  return changed;
}

QList<int> LapChartGraphData::ReadAllRows() {
  QList<int> changed;
  if (sources_.isEmpty() || !SessionDatabase.IsOpen()) {
    for (const ChartSeries& series : std::as_const(chart_.Series)) changed.append(int(series.Points.size()));
    return changed;
  }
  QList<QList<ChartPoint>> read = ReadEverySeries();
  for (int series = 0; series < read.size(); ++series)
    changed.append(TakeRows(series, -1, std::move(read[series])));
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
