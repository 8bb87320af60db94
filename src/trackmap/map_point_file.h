#pragma once
// The map point file: a text file of comma-separated lines without a header, one point per line:
// column 1 any text (ignored), 2 the lap distance in metres, 3 and 4 the x and y co-ordinates, 5 an
// optional number and 6 an optional flag ("T" marks the point). A field that begins with a double
// quote runs to the closing quote. Numbers use "." whatever the user's locale. Lines end with CR LF or
// LF; empty lines are skipped.
//
// Every line is read. A line whose numbers cannot be read is reported and skipped, and the rest of the
// file is still read; a last line that is no point (a trailer some map tools write) is skipped
// without a report.
#include <QByteArray>
#include <QList>

#include "trackmap/track_outline.h"

namespace tarvik {

enum class MapColumns { All, Position };  // Position: columns 1 to 4 only (pit lane files)

struct MapPointFile {
  TTrackPoints points;
  QList<int> badLines;  // 1-based line numbers of the lines that could not be read
};

MapPointFile ReadMapPoints(const QByteArray& text, MapColumns columns);

}  // namespace tarvik
