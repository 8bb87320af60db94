#pragma once
// The lap chart graph's contents, without a window: one line series per car named "Car_" and its
// number, x the lap and y the position (overall, or in class when the series was added with "Exclude
// Other Classes"), each read from that car's SessionLog rows in the session database with the car
// number bound as a parameter. A refresh after a lap reads only the laps from each series' last lap
// on, so its cost does not grow with the race. Reading every row of many cars one car at a time would
// look up each row's page of the table, scattered as the laps were written, once per car; and the
// table's pages hold every column of every lap. A full refresh and "Add All Cars" read two of its
// indexes whole instead, which hold only what the lines need: each car's laps with their row ids from
// the index on Number and Laps, and each row's position from the index on Rank (positions in class,
// which no index holds, from one pass over the table).
#include <QList>
#include <QString>
#include <QStringList>

#include "graphs/chart_model.h"
#include "platform/database.h"

namespace tarvik {

class LapChartGraphData {
 public:
  LapChartGraphData();

  const ChartModel& Chart() const { return chart_; }

  // Adds a series for the car unless one is charted; the car is looked up (never added) for its
  // colour. True when a series was added.
  bool AddToLapChart(const QString& number, bool classPositions);
  // Every car of the live running order, from position 1 on, then every other car with a place; then
  // every series' rows are read again.
  void AddAllCars(bool classPositions);
  void ClearAllCars();

  // Reads the rows of every series: from each series' last lap on, or all of them. Returns the index
  // of each series' first point that changed (its point count when none did), series by series.
  QList<int> Refresh(bool full);

  // "Copy To Clipboard": the chart's value table (ChartClipboardText), one line per lap from the
  // smallest to the largest lap charted, each with every series' position on that lap (a blank when
  // the series has no point for it).
  QString ClipboardText() const;

  // The car numbers of an "Add Car" answer: blanks separate like commas, and an empty entry ends the
  // list ("12, 7" adds 12 only).
  static QStringList CarsToAdd(const QString& answer);

 private:
  struct Source {
    QString Number;
    bool ClassPositions = false;
  };
  // Adds the series without reading its rows; false when the car is charted or has no number.
  bool AddSeries(const QString& number, bool classPositions);
  Statement& QueryFor(bool classPositions);
  // The series' rows from lap `fromLap` on, through the index.
  QList<ChartPoint> ReadSeries(int series, int64_t fromLap);
  // Every series' rows, from one pass over each of the two indexes.
  QList<QList<ChartPoint>> ReadEverySeries();
  // Puts the rows read from lap `fromLap` on in place of the series' points from that lap on; returns
  // the index of the first point that changed.
  int TakeRows(int series, int64_t fromLap, QList<ChartPoint> read);
  // Reads every series' rows again; returns each series' first changed point.
  QList<int> ReadAllRows();

  ChartModel chart_;
  QList<Source> sources_;  // parallel to chart_.Series
  Statement rank_query_, class_rank_query_;
  QString prepared_on_;  // the database file the statements were prepared on
};

}  // namespace tarvik
