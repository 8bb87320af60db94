#pragma once
// The linear gap map's geometry: one straight axis from A0 to A1 with the reference car at C, cars
// stacked across it from the axis line Q0. A gap g (time units, positive = behind on the road) lies at
// C - Round(g x s). Everything the picture and the mouse clicks need is worked out here, apart from
// any window, so that scale, wrap-around, ticks, bands and stacking are tested directly.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <utility>

#include "common/colours.h"

namespace tarvik {

struct LinearMapOptions {
  bool horizontal = true;    // "Horizontal" (else "Vertical")
  bool timeGap = true;       // "Time Gap" (else "Distance Gap")
  bool oneLap = false;       // "± 1 Lap" (else "± 1/2 Lap" or the custom scale)
  bool customScale = false;  // "Custom Scale"
  double customscale = 0;    // seconds from the reference to either end with the custom scale
  bool leaderOnTop = false;  // "Leader On Top"
  bool reverse = false;      // "Reverse Direction"
  bool ticks = true;         // "Ticks"
};

// One user-defined gap band: StartTime <= EndTime, time units.
struct TTimeRange {
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  QString Description;
  TColor Color = 0;
};

struct LinearMapTick {
  int position;  // along the axis
  bool isLong;
};

// One filled part of a band, along the axis from `from` to `to`, with its alpha.
struct LinearMapBandPart {
  int from;
  int to;
  int alpha;
};

struct LinearMapBand {
  QList<LinearMapBandPart> parts;
  int labelAt = 0;  // along-axis position of the description (the start after a shift)
};

struct LinearMapAxis {
  int W = 0, H = 0, U = 0;
  bool horizontal = true;
  int A0 = 0, A1 = 0, C = 0, Q0 = 0;
  double R = 0;   // range: time units from C to either end (half-lap) or one lap
  double s = 0;   // pixels per time unit; negative along a vertical axis unless reversed
  double tu = 1;  // time units per millisecond

  // The picture's length along the axis.
  int Length() const { return horizontal ? W : H; }
  int Position(double gap) const;
  // A gap below -R gains 2R, then one above R loses 2R.
  double Wrap(double gap) const;
  // False for an axis of no length (a window too small to draw on), where only the background shows.
  bool Drawable() const { return s != 0 && A1 != A0; }
  // The ticks on either side of C: every second (every 5 s when a second is 0.01 px or less), long
  // every 5 s (10 s).
  QList<LinearMapTick> Ticks() const;
  // The seconds from C to that end of the axis, "12s", as the end marks show them (with the leader on
  // top one end lies a whole range away, the other at C).
  QString EndLabel(int end) const;
  // The parts of a band; none when both its ends lie outside the picture.
  LinearMapBand BandParts(const TTimeRange& range) const;
};

// Where a mark goes: its row, and how far it moves along the axis to lie there.
struct LinearMapSlot {
  int row = 0;
  int shift = 0;
};

// The rows across the axis in which the car marks stack, row 0 on the axis line: a mark takes the row
// nearest the axis where it overlaps no mark placed before it. Where every row is taken, it moves along
// the axis to the nearest place inside from..to of the picture where a row is free, so that no two
// marks and numbers merge in a dense pack; with no such place it keeps its place in the row it overlaps
// least. The marks of a refresh are placed one by one.
class LinearMapRows {
 public:
  // `rows` rows over the picture's extent `first`..`last` along the axis.
  LinearMapRows(int rows, int first, int last);
  // The slot for a mark spanning from..to along the axis, which it then holds.
  LinearMapSlot Place(int from, int to);
  // Keeps from..to of a row free of marks while another row has room there (a text lies there).
  void Reserve(int row, int from, int to);
  int Count() const { return int(rows_.size()); }

 private:
  // How many pixels of from..to the marks and texts of the row cover.
  int Overlap(qsizetype row, int from, int to) const;

  int first_;
  int last_;
  QList<QList<std::pair<int, int>>> rows_;
};

// The layout of a W x H picture with the layout unit U (the width of "XXX"); the axis ends lie `margin`
// pixels in from the picture's edges, so that a mark drawn at an end (the leader on top) lies whole.
LinearMapAxis LayoutLinearMap(int W, int H, int U, const LinearMapOptions& options, double tu, int margin = 10);
// The scale once the range R is known.
void ScaleLinearMap(LinearMapAxis& axis, double R, const LinearMapOptions& options);

// A colour as the drawing takes it: 0xAARRGGBB, system colours resolved.
uint32_t Color32(TColor color, int alpha = 255);

// The window's size after an orientation change: width and height swap when the shape does not
// match the orientation.
QSize OrientedSize(QSize size, bool horizontal);

// "Set Car Transparency": the alpha value of a typed percentage, which the map does not hold to a range
// (the prompt shows the value back with the track map's CarAlphaPercent).
int LinearMapCarAlpha(int percent);

}  // namespace tarvik
