#pragma once
// The linear gap map's picture: RefreshDisplay works out the reference car, the gaps on track, the
// range and scale, then paints frame, ticks, bands, car marks and post-pit projections into an
// off-screen image and keeps each mark's rectangle for the mouse. The window (TfrmLinearMap) owns one
// and shows its image; nothing here needs a window.
//
// Every text is drawn in a colour readable on what lies under it (the background, a band, a mark as it
// shows over the background); a mark is at least as large as its car's number, and the marks stack in
// rows so that no two numbers overlap while the strip has room.
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

#include "platform/date_time.h"
#include "scoreboard/linear_map_gaps.h"
#include "scoreboard/linear_map_geometry.h"

class QPainter;
class QFontMetrics;

namespace tarvik {

// The check items of the map's menu that change how cars are drawn.
struct LinearMapCarOptions {
  bool tireType = true;
  bool showOverTake = false;
  bool highlightTeamCars = false;
  bool highlightSlowCars = false;
  bool highlightSlowCarsInSection = false;
  bool fast6Colors = false;
  bool flashLeaderUnderCaution = false;
  bool passAround = false;
  bool postPitForMyClass = false;
  bool postPitForSelected = false;
};

// A text of the last refresh and where it lies on the picture.
struct TLinearMapText {
  QRect Bounds;
  QString Text;
};

class TLinearMapView {
 public:
  LinearMapOptions Options;
  LinearMapCarOptions CarOptions;
  TColor bgcolor = 0;
  TColor fgcolor = 0xFFFFFF;
  int EdgeWidth = 2;
  int CarAlpha = 200;
  double SlowThreshold = 1.5;
  // The track map's colours for the leader, slow cars and the qualifying marks.
  TColor clLeader = 0x00FFFF;
  TColor clSlowCar = 0x0080FF;
  TColor clTop6 = 0x008000;
  TColor clNonTop6 = 0x00FFFF;
  TColor clProjP1 = 0xFFFFFF;
  TColor clBump = 0x00FF00;
  int flashrate = 300;
  QList<TTimeRange> CustomTimeRanges;
  QList<THitZone> HitZones;
  QImage bmpBuffer;
  // The caption the last refresh asks the window for; empty when it left the caption alone.
  QString Caption;
  // Every text the last refresh drew: car numbers, end labels, post-pit and band texts.
  QList<TLinearMapText> Texts;

  // The whole refresh into bmpBuffer for a client area; `now` drives the flashing. Does nothing while
  // the live competitor table is empty or the live session has no time units. Returns false then.
  bool RefreshDisplay(QSize client, const QFont& font, TDateTime now);
  // The axis of the last refresh.
  const LinearMapAxis& Axis() const { return axis_; }

 private:
  struct Pen {
    uint32_t fill = 0;
    uint32_t outline = 0;
  };
  std::optional<int> ReferenceSlot() const;
  void DrawFrame(QPainter& painter, const QFont& font);
  void DrawBands(QPainter& painter);
  // A post-pit projection: the places along the axis of its lines, its text and its colour.
  struct PostPit {
    int slot = -1;  // the car's slot; -1 for the team car's own projection
    QString text;
    QList<int> at;
    uint32_t color = 0;
  };
  void DrawCars(QPainter& painter, const TCompetitorInfo& reference, TDateTime now);
  // The projections of this refresh, worked out before the cars (their colours come with the cars).
  QList<PostPit> PostPits() const;
  // The place of a projection's text at its line `at`, clear of the places taken where there is room.
  QRect PostPitTextRect(const QFontMetrics& metrics, const PostPit& postPit, int at,
                        const QList<QRect>& taken) const;
  // The projections' lines, left out where a mark or a text lies, then their texts.
  void DrawPostPits(QPainter& painter, const QList<PostPit>& postPits, const QList<QRect>& marks);
  QRect DrawCar(QPainter& painter, const TCompetitorInfo& car, int x, int y, TDateTime now);
  // The place of the next car in the pit row, past the end labels that lie on the row.
  QPoint NextPitRowPoint(const QFontMetrics& metrics, const TCompetitorInfo& car);
  // The colours of a car's mark by the menu's rules, before its shape is chosen.
  Pen CarPen(const TCompetitorInfo& car, bool teamCar, TDateTime now) const;
  void DrawShape(QPainter& painter, const QPolygonF& shape, Pen pen, bool ring);
  // Draws a text with its top left corner at the point in the colour, and keeps it.
  void DrawText(QPainter& painter, QPoint topLeft, const QString& text, TColor colour);
  // The colour a mark of the fill shows over the background.
  TColor Shown(uint32_t fill) const;
  // The size of a car's mark around its number: a circle widened into a pill for long numbers, a
  // square for a slow car, a diamond for the leader.
  QSize MarkSize(const QFontMetrics& metrics, const QString& number, bool diamond) const;
  bool IsDiamond(const TCompetitorInfo& car) const;
  QPoint Point(int along, int across) const;

  LinearMapAxis axis_;
  int pitRow_ = 0;
  int pitStep_ = 0;
  // The texts of the frame (end labels, band descriptions): the first ones of Texts.
  qsizetype frameTexts_ = 0;
  Pen pen_;
};

// The post-pit gap of a car: its gap plus the pit stop time and the time to refuel what it used on
// its last completed lap (when that lap exists and the fuel flow is known), time units.
double PostPitGap(const TCompetitorInfo& car, double gap, double tu);

}  // namespace tarvik
