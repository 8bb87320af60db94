#pragma once
// The cell looks the report grids share (best splits, trap speeds, lap times, best laps): the header
// on the title colour, with a section's alternate name when those are shown; body rows shaded in bands
// of RowsToShade rows, the team cars, and a car's own colours under "Car Color Rows".
#include <QString>

#include "common/colours.h"
#include "grids/live_sections_cell_look.h"
#include "model/competitor_records.h"

namespace tarvik {

// The header text a grid shows: a section's alias when alternate section names are on.
QString ReportHeaderText(const QString& header);

// A header cell: centred on TitleColor in a readable colour.
LiveSectionsCellLook ReportHeaderLook(const QString& header, TColor fontColor);

// The background and text colour of a body row of the car numbered `number` (`car` its record, none
// when unknown): the band colour, then the team car colours (the first team car larger and bold as
// GrowFont and BoldFont say), then with `carColorRows` the car's own colours when it has any; the
// text colour is made readable.
void ApplyReportRowLook(LiveSectionsCellLook& look, int row, const QString& number,
                        const TCompetitorInfo* car, bool carColorRows, TColor formColor, TColor fontColor);

// The heat-map difference of a time against a reference, in percent of the reference: positive when
// faster (the difference rounded to 10 decimals first, so equal times give 0).
double HeatMapGapPercent(double referenceSeconds, double ownSeconds);

}  // namespace tarvik
