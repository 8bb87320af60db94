#pragma once
// Labels that lie on a map: the custom labels of the track definition (free texts placed in map
// co-ordinates, so they follow rotation, zoom and pan) and the section labels of the analysis maps.
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "common/colours.h"
#include "trackmap/map_settings.h"

namespace tarvik {

// One custom label: its centre in map co-ordinates (0, 0 = not placed), its text and its own font
// (the window's custom font when it has none).
struct TLabelLocations {
  int32_t X = 0;
  int32_t Y = 0;
  QString Caption;
  std::optional<TMapFont> Font;
};

// A label control of a section or speed trap: where it lies on the map image, its text and colours.
// Tag is the index of its section in TrackData.SectionList.
struct TMapLabel {
  int32_t Tag = -1;
  QRect Bounds;
  QString Caption;
  TColor Background = 0;
  TColor TextColor = 0;
  bool Visible = true;
  int FontSize = 0;  // points; 0: the map font's size
};

using TMapLabels = QList<TMapLabel>;

}  // namespace tarvik
