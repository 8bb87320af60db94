#pragma once
// The crossings of each timing line in time order (LineCrossings). A race files every crossing here
// as well as in the car's lap, so each entry holds only what the pass check reads of a crossing (its
// car, lap and time): the crossing itself is the one in the car's lap.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

// Car numbers by a small index, each number held once.
class TCarNumbers {
 public:
  // The index of the number, added when it is new.
  int32_t IndexOf(const QString& number);
  const QString& at(int32_t index) const { return numbers_.at(index); }
  void clear();

 private:
  QStringList numbers_;
  QHash<QString, int32_t> indexes_;
};

// One crossing of a line: the car by its index in TLineCrossingLists::CarNumbers, the lap it was
// stored with and its time.
struct TLineCrossingEntry {
  int32_t Car = 0;
  int32_t Lap = 0;
  int64_t ElapsedTime = 0;
};

// One timing line: its latest crossing in time and every crossing in time order (equal times in
// arrival order).
struct TTimeLineCrossings {
  QString TimeLine;    // empty until the line's first crossing
  QString LastNumber;  // the car of the latest crossing
  int64_t LastElapsed = 0;
  int64_t LastTOD = 0;  // LastElapsed + the session's StartTime when it was taken
  QList<TLineCrossingEntry> Crossings;
};

// LineCrossings: one entry per timeline, indexed like TTrackData.TimeLines.
struct TLineCrossingLists {
  QList<TTimeLineCrossings> Lines;
  TCarNumbers CarNumbers;

  void clear() {
    Lines.clear();
    CarNumbers.clear();
  }
};

}  // namespace tarvik

Q_DECLARE_TYPEINFO(tarvik::TLineCrossingEntry, Q_PRIMITIVE_TYPE);
