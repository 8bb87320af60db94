#pragma once
// The track map export: the text "Track Map" goes into the start cell of the chosen worksheet, and the
// primary track map, drawn afresh into a picture of the size at which it is shown, goes to the
// clipboard for the user to paste into that worksheet; the program pastes nothing itself.
#include <QImage>

#include "exchange/spreadsheet/report_export.h"

namespace tarvik {

class TMapDisplay;

// Writes the title; the outcome says whether it was written (and the worksheet's number in `sheet`).
ReportOutcome WriteTrackMapTitle(SpreadsheetBackend* backend, const ReportPlace& place, int32_t& sheet);

// The map as its display draws it now (display type, colours, labels), at `size` pixels.
QImage TrackMapPicture(TMapDisplay& display, QSize size);

}  // namespace tarvik
