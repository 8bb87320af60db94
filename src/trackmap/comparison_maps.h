#pragma once
// The comparison maps, without the window: which lap of which car each map compares with which
// reference (the team car against the first or second car of an order or the session's optimal lap,
// or two chosen cars), the window caption it sets, and the title of a printed map. The screen and the
// page choose by rules of their own. Typed car numbers are looked up, never added.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "model/competitor_records.h"
#include "trackmap/map_options.h"

namespace tarvik {

enum class TComparisonMap { BestLap, BestSplits, BestRollingLap };

struct TComparisonRequest {
  TComparisonMap Map = TComparisonMap::BestLap;
  bool Compare2Cars = false;
  QString RegNr1;
  QString RegNr2;
  bool ShowSpeed = false;
  bool VsP1 = false;
  bool Docked = false;  // the caption is the short title
};

// What a comparison map draws: the sections coloured by Lap against Reference, the plain track, or
// nothing beyond the pit lane.
struct TComparison {
  enum class Drawing { Sections, PlainTrack, Nothing };
  Drawing What = Drawing::Nothing;
  TLapTimes Lap;
  TLapTimes Reference;
  std::optional<QString> Caption;  // none: the caption stays
  QStringList InvalidCars;         // one message per compared car that is not in the table
  bool DropCompare2Cars = false;   // "Compare 2 cars" is switched off (a car was not valid)
};

// A step of a drawing that cannot be made (a speed of a lap without a time).
class TMapDrawingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The choice of the window's map.
TComparison ScreenComparison(const TComparisonRequest& request);
// The choice of the printed map.
TComparison PrintedComparison(const TComparisonRequest& request);

// The title of a printed map block (empty for a display type without one).
struct TPrintTitleRequest {
  TMapDisplayType DisplayType = TMapDisplayType::Default;
  bool Compare2Cars = false;
  bool Compare2Laps = false;
  bool VsP1 = false;
  QString RegNr1;
  QString RegNr2;
  TLapTimes CompareLap1;
  TLapTimes CompareLap2;
};
QString PrintedComparisonTitle(const TPrintTitleRequest& request);

// A lap time (time units) as seconds with the session's decimals, at most 6 significant digits.
QString LapTimeText(int64_t time);
// The lap speed of a lap time over the track's length (mph, or km/h in a metric session), as above;
// a time of 0 or less throws TMapDrawingError.
QString LapSpeedText(int64_t time);

// "Compare 2 Laps: Car #..." of two laps of two cars.
QString CompareLapsTitle(const QString& regNr1, const TLapTimes& lap1, const QString& regNr2,
                         const TLapTimes& lap2);

}  // namespace tarvik
