/*
 * Computes the text, colours and font flags of report cells from global display settings. Body
 * rows are built in layers, each overwriting the one before, and the contrast correction comes
 * last because it must see the final background.
 */
#include "reports/report_cell_look.h"

#include <algorithm>
#include <cmath>

#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

QString ReportHeaderText(const QString& header) {
  const int32_t section = FindSection(header);
  if (section >= 0 && UseAlternateSectionNames) return TrackData.SectionList[section].Alias;
  return header;
}

LiveSectionsCellLook ReportHeaderLook(const QString& header, TColor fontColor) {
  LiveSectionsCellLook look;
  look.Align = CellAlign::Centre;
  look.Text = ReportHeaderText(header);
  look.Background = TitleColor;
  look.TextColor = ReadableFontColor(look.Background, fontColor);
  return look;
}

void ApplyReportRowLook(LiveSectionsCellLook& look, int row, const QString& number,
                        const TCompetitorInfo* car, bool carColorRows, TColor formColor, TColor fontColor) {
  look.TextColor = fontColor;
  // Bands count from row 1, below the header: with RowsToShade 3, rows 1 to 3 give band 0 (plain)
  // and rows 4 to 6 band 1 (shaded). The max prevents a division by zero.
  const int band = (row - 1) / std::max(RowsToShade, 1);
  look.Background = band % 2 == 1 ? ShadedColor : formColor;
  if (!TeamCars.isEmpty()) {
    // Commas around both texts force whole-number matches: in "12,5" car 12 is found at 0, car 5
    // at 3 and car 2 not at all.
    const qsizetype at = (u',' + TeamCars + u',').indexOf(u',' + number + u',');
    if (at == 0) {
      look.Background = TeamCarColor;
      look.FontGrow = GrowFont;
      look.Bold = BoldFont;
    } else if (at > 0) {
      look.Background = HighlightColor;
    }
  }
  if (carColorRows && car != nullptr && (car->CarColor != DefaultCarColor || car->PenColor != 0)) {
    look.Background = car->CarColor;
    look.TextColor = car->PenColor;
  }
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
}

double HeatMapGapPercent(double referenceSeconds, double ownSeconds) {
  // Avoids dividing by zero; otherwise a reference of 80 and an own time of 78 give 2.5.
  if (referenceSeconds == 0) return 0;
  const double difference = std::round((referenceSeconds - ownSeconds) * 1e10) / 1e10;
  return difference / referenceSeconds * 100;
}

}  // namespace tarvik
