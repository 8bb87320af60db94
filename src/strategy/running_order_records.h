#pragma once
// The running order window's lists: one entry per car, element 0 of every list left empty, so that
// entry n is shown in grid row n.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

struct TRunningOrderDetail {
  QString Number{};
  QString DriverName{};
  QString CrossingFlag{};  // flag letter in force when the car crossed the entry's line
  QString LineName{};      // a trailing "P" marks a pit-lane crossing in frozen and grid entries
  int64_t LineTime = 0;  // session elapsed time of that crossing, time units
  int32_t GapOnTrack = 0;
  int32_t Lap = 0;
  int32_t Position = 0;
  int32_t PlacesChanged = 0;
  QString TrackOrPit{};  // "T" on track, "P" in the pit lane
  QString ClassName{};
  int32_t LapsSincePit = 0;
  int32_t LapsDown = 0;
  double LastLapValue = 0;  // last lap in seconds, or the last speed

  friend bool operator==(const TRunningOrderDetail&, const TRunningOrderDetail&) = default;
};

using TRunningOrderArray = QList<TRunningOrderDetail>;

// Index of the first entry (from element 0) whose Number equals the number; -1 when none.
int32_t FindRunningOrderEntry(const QString& number, const TRunningOrderArray& list);

}  // namespace tarvik
