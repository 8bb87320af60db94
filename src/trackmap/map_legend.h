#pragma once
// The legend of the primary track map, without the window: the car glyphs (leader, on track, in the
// pit lane, slow cars) each with a live car number, and the colour bars of the track, the yellow and
// red flags and the pit lane, laid out in columns that wrap at the window's height and drawn in the
// map's current colours and car font.
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include "common/colours.h"
#include "trackmap/map_settings.h"

namespace tarvik {

// What the legend shows of the map.
struct TLegendLook {
  TColor Background = 0;
  TMapFont Font;  // the map's car font
  TColor LeaderColor = 0;
  TColor SlowColor = 0;
  TColor TrackColor = 0;
  TColor LabelColor = 0;
  TColor DefaultCarColor = 0;
  TColor PitColor = 0;
  int32_t TrackWidth = 0;
  bool HighlightLeaderInPQ = false;
  bool HidePitCars = false;
  bool TrackColorIsFlag = false;
};

enum class TLegendShape { Diamond, Circle, Square, Bar };

// One row of the legend: its glyph (or bar) centred on `at`, the fill, the label and, for a glyph,
// the car number written in it.
struct TLegendItem {
  TLegendShape Shape = TLegendShape::Circle;
  TColor Fill = 0;
  QString Label;
  QString Number;
  QPoint At;
};

// The rows for the live session (race or not, the running order's first, second and last cars) in a
// client area of that height, measured with the font's metrics.
QList<TLegendItem> LegendItems(const TLegendLook& look, const QFontMetrics& metrics, int clientHeight);

// Clears the picture to the background and draws the legend on it.
void DrawLegend(QImage& picture, const TLegendLook& look);

}  // namespace tarvik
