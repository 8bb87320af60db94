#include "exchange/spreadsheet/track_map_export.h"

#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {

ReportOutcome WriteTrackMapTitle(SpreadsheetBackend* backend, const ReportPlace& place, int32_t& sheet) {
  const ReportSheet found = FindReportSheet(backend, place.sheet);
  if (found.number == 0) return NoSheetOutcome(QStringLiteral("Track Map"), found);
  sheet = found.number;
  SheetJob job;
  SheetWriter writer(job);
  writer.UseSheet(sheet);
  const ReportStart start = ReportStart::Of(place.startCell);
  writer.Set(start.row, start.column, SheetValue::Literal(QStringLiteral("Track Map")));
  if (!RunSheetJob(*backend, job).Ok())
    return {ReportOutcome::Status::Failed, QStringLiteral("Excel Interface - Track Map not exported."),
            QStringLiteral("Please make sure Excel is not in Interactive Mode.")};
  return {ReportOutcome::Status::Written, {}, {}};  // the export sets no caption
}

QImage TrackMapPicture(TMapDisplay& display, QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Color32(display.Settings.BGColor));
  display.MapChanged = true;  // render the static map afresh, not its cached copy
  display.DrawTrackMap(&picture);
  return picture;
}

}  // namespace tarvik
