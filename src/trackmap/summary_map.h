#pragma once
// The summary map's laps, without the window: the session's optimal lap, the first car's lap and the
// team cars' laps (each labelled with its driver), the caption they give, and the difference whose
// losses colour the track.
#include <QList>
#include <QString>

#include "model/competitor_records.h"

namespace tarvik {

struct TSummaryLaps {
  QList<TLapTimes> Laps;  // row 0 the optimal lap, then the first car, then the team cars
  QString Caption;
  TLapTimes Difference;  // empty with a single lap
};

// The laps of the summary: best laps with "Vs. Best Lap" checked or neither, optimal laps with
// "Vs. Best Splits" checked. Needs an optimal lap with a time.
TSummaryLaps SummaryLaps(bool vsBestLap, bool vsBestSplits);

// The team car numbers of the option's list: separated by commas or blanks, double quotes keep an
// item together.
QStringList TeamCarItems(const QString& teamCars);

// A cell of the summary's tables: a section time, or a speed over a section of that length.
QString SummaryTimeText(int64_t time);
// Throws TMapDrawingError for a time of 0 or less.
QString SummarySpeedText(double sectionMiles, int64_t time);
// The speed gained by a time over a reference time; throws for a time of 0 or less.
QString SummarySpeedDifferenceText(double sectionMiles, int64_t time, int64_t reference);

}  // namespace tarvik
