#pragma once
// Editing a map with the mouse, without the window: picking a timing line's label point, turning,
// zooming and panning the view by a drag, the double click's turn to the next 45 degrees, the GPS
// position of a screen point and the screen point of a GPS position, and the answers of the label
// and interval prompts.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "model/session_records.h"
#include "trackmap/map_view.h"

namespace tarvik {

// The GPS reference of the map (set by the settings dialog for the run; never saved): the longitude
// and latitude of the outline's first point, map units per degree, and a turn (radians) between the
// map's north and the GPS north.
extern double SFLongitude;
extern double SFLatitude;
extern double LongitudeScale;
extern double LatitudeScale;
extern double GPSRotationAdjustment;
void ResetGpsSettings();

// The timing line whose label point lies within a square of 5 to 19 pixels (the smallest that finds
// one) around the pointer; the earliest in the list wins at one tolerance. A line takes part when its
// distance is known and inside the outline and the lap (a distance beyond the integer range is made
// unknown). -1 when none.
int32_t FindPoint(const TMapView& view, QList<TTimeLine>& lines, double lapLength, QPoint at);

// Where a timing line's label lies on screen: its own label point, or its point of the outline.
QPoint TimeLineLabelPoint(const TMapView& view, const TTimeLine& line);

// A drag of (dx, dy) pixels on the map: Ctrl turns (a tenth of a degree per pixel, right turns
// anticlockwise), Shift zooms and Alt pans; zoom and pan only while the view does not fit itself.
// True when the view changed.
bool DragView(TMapView& view, QPoint delta, Qt::KeyboardModifiers modifiers);

// The double click's angle: the next multiple of 45 degrees above the whole angle, within one turn.
double NextRightAngle(double angle);

// The GPS position under a screen point (the pointer turned about the outline's first screen point
// by the view's angle less the GPS adjustment); none for a coordinate whose scale (or the view's) is 0.
struct TGpsPosition {
  std::optional<double> longitude;
  std::optional<double> latitude;
};
TGpsPosition GpsPositionAt(const TMapView& view, QPoint at);
// "Longitude:... Latitude:..." as the readout shows it.
QString GpsReadoutText(const TGpsPosition& position);

// The screen point of a GPS position (without turning); none while a scale is 0.
std::optional<QPoint> ScreenPointOfGps(const TMapView& view, double longitude, double latitude);
// The GPS position a screen point proposes (without turning); none while a scale is 0.
std::optional<TGpsPosition> GpsOfScreenPoint(const TMapView& view, QPoint at);

// Where a new custom label goes, as its centre on screen: the first place down a column at the map's
// left edge (then the next column) where a label of that size overlaps none of the rectangles taken;
// the map's top left when the image has no such place.
QPoint FreeLabelPlace(QSize label, const QList<QRect>& taken, QSize image);

// The top left corner, nearest the box's own, where the box overlaps none of the rectangles taken and
// lies inside the area (searched in rings of a quarter of its height); none when the area has no such
// place.
std::optional<QPoint> ClearPlace(const QRect& box, const QList<QRect>& taken, const QRect& area);
// ClearPlace, or the box's own corner when the area has no clear place.
QPoint PlaceClear(const QRect& box, const QList<QRect>& taken, const QRect& area);

// How many custom labels an answer adds to a map holding `count`: a text that is not a whole number
// adds one; never more than the most a map keeps.
int32_t CustomLabelsToAdd(const std::optional<QString>& answer, qsizetype count);

// The display timer's interval from a typed answer: a whole number below 1 runs at 100 ms; none for a
// text that is not a whole number.
std::optional<int32_t> RefreshIntervalOf(const QString& answer);

}  // namespace tarvik
