#pragma once
// The chart beside the pit windows table, painted on an image: a lap axis with the leader's yellow
// laps, and for each car row (at the height of its table row) the car's past stints with tyres and
// drivers, its pit stops, its current stint and lap, its projected finish and the pit windows of its
// remaining stops. It paints on a QImage, so it is drawn and checked without a window.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include "common/widgets/cell_text_cache.h"
#include "common/widgets/text_box_images.h"
#include "model/competitor_records.h"
#include "model/record_kinds.h"
#include "model/session_records.h"

namespace tarvik {

// The pit windows window's check items that the chart and the table follow.
struct PitChartOptions {
  bool drawAllPitStops = true;
  bool drawTireType = true;
  bool drawDriver = false;
  bool drawPitLap = false;
  bool includeStintLength = true;
  bool individualMaxLaps = true;
  bool zoomIn = false;
};

// The lap axis: laps start..end over the image, scale pixels a lap.
struct PitChartLapRange {
  int32_t start = 0;
  int32_t end = 20;
  double scale = 1;
};

// The lap axis for an image `width` pixels wide. Background and car elements share one variant: the
// axis starts at lap 0 unless "Zoom In" centres it on the team car, and in a race it ends at the
// race's total laps while those lie beyond the leader's lap, else at the leader's projected finish.
// It spans at least 20 laps.
PitChartLapRange PitChartRange(const TSessionInfo& session, const TCompetitorInfo& teamCar,
                               const ArrayOfCompetitors& cars, const TArrayOfScoreboard& runningOrder,
                               bool zoomIn, int width);

// Laps between two axis labels: 1 over a range of at most 20 laps, else 5, widened in steps of 5
// until a label `labelWidth` pixels wide fits between two.
int32_t PitChartLabelStep(const PitChartLapRange& range, int labelWidth);

// The fill of a chart marker and the colour of the number on it; the number stands out from the fill by
// the readable contrast ratio.
struct PitMarkerLook {
  TColor fill;
  TColor ink;
};
// A pit stop's marker: a refuelling stop on dark red, another stop on dark grey.
PitMarkerLook PitStopMarkerLook(bool refuelled);
// The current-lap marker by the car's status: none silver, "Active" green, "In Pit" red, else black.
PitMarkerLook LapMarkerLook(const QString& status);

// The chart's texts kept from one refresh to the next: their layouts and their boxes on a colour.
struct PitChartTexts {
  CellTextCache layouts;
  TextBoxImages boxes;
};

// The box outlined in `outline` and filled with `fill`, as a one-pixel pen and a solid brush draw a
// rectangle from its top left to its bottom right pixel: in two fills that set no pen or brush where
// the box lies inside the image and is at least two pixels wide and high, else with that pen and brush.
void DrawOutlinedBox(QPainter& painter, const QRect& box, TColor outline, TColor fill);

// A table row as the chart sees it: its top and height in the image; a top below 1 is not visible.
struct PitChartRow {
  int top = 0;
  int height = 0;
};

class PitWindowsChart {
 public:
  // The chart draws into image; it reads the view cars and writes only the view session's total laps
  // (a car already beyond them raises them until the next view copy). Its texts come from `texts`
  // when given (kept from one refresh to the next), else from a cache of its own.
  PitWindowsChart(QImage& image, const PitChartOptions& options, TSessionInfo& session,
                  const TCompetitorInfo& teamCar, const ArrayOfCompetitors& cars,
                  const TArrayOfScoreboard& runningOrder, TColor formColor, const QFont& font, int rowHeight,
                  PitChartTexts* texts = nullptr);

  // The background: row stripes for the table rows given (the first is table row `firstRow`), the
  // header band with the leader's yellow laps and the lap labels.
  void DrawChartBackground(const QList<PitChartRow>& rows, int firstRow,
                           const QList<QList<TLapInfo>>& lapPositions);

  // One element of a car row: a pit window (a >= 0, b > 0: from lap a to the stop at lap b); a stint
  // (a >= 0, b < 0: from lap a over len laps, ending in a pit marker when c < 0 and len > 0); a
  // current-lap marker (c >= 0). A car is found by number in the view table, never added.
  void DrawCarBar(int top, int height, const QString& number, int a, int b, int c, bool refuelled, int len,
                  const QString& tyre);

  const PitChartLapRange& Range() const { return range_; }

 private:
  int X(double lap) const;
  QPainter& Painter();
  int32_t SlotOf(const QString& number);
  void DrawWindow(int top, const QString& number, int a, int b);
  void DrawStint(int top, int height, const QString& number, int32_t slot, int a, int c, bool refuelled,
                 int len, const QString& tyre);
  void DrawLapMarker(int top, const QString& number, int c);
  // Text with its top left at (x, y) in `font` colour, on the brush colour unless the brush is clear.
  void TextOut(QPainter& painter, int x, int y, const QString& text, TColor font, bool opaque);
  int TextWidth(const QString& text) { return texts_.layouts.TextWidth(text); }

  QImage& image_;
  PitChartOptions options_;
  TSessionInfo& session_;
  const TCompetitorInfo& teamCar_;
  const ArrayOfCompetitors& cars_;
  const TArrayOfScoreboard& runningOrder_;
  TColor formColor_;
  QFont font_;
  int rowHeight_;
  PitChartLapRange range_;
  PitChartTexts ownTexts_;
  PitChartTexts& texts_;
  int textHeight_;
  // The team cars' numbers between commas, to find a number with its commas in.
  QString teamList_;
  // The view table's slots by trimmed car number, filled at the first look-up.
  QHash<QString, int32_t> slots_;
  // Begun on the image at the first element drawn, ended with the chart.
  QPainter painter_;
};

}  // namespace tarvik
