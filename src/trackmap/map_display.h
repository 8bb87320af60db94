#pragma once
// What one map window shows, without the window: its view, look and options, the cached static layer
// (track, pit lane, lines, labels) and the buffer the cars are drawn on, the position estimate and the
// car drawing of each refresh, and the caption. The window (TfrmCarTracker) shows the buffer and
// hands its option items over; tests draw into the buffer and save it.
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "model/competitor_records.h"
#include "model/session_records.h"
#include "platform/date_time.h"
#include "trackmap/car_position_estimate.h"
#include "trackmap/comparison_maps.h"
#include "trackmap/map_labels.h"
#include "trackmap/map_options.h"
#include "trackmap/map_settings.h"
#include "trackmap/map_view.h"

class QPainter;

namespace tarvik {

// The state of one rendering of the static layer, shared by its steps.
struct TMapDrawContext {
  QImage* Target = nullptr;
  QPainter* Canvas = nullptr;
  int OriginX = 0;
  int OriginY = 0;
  int Width = 0;
  int Height = 0;
  QList<QPoint> Points;  // what DrawMapPolyline draws next
  TColor BandColor = 0;
  int32_t CurrentSection = -1;
  QSize TextSize;
  bool CopyToImage = false;
  // On paper: outlines are Bezier curves of a pen LineWidth wide (the track width in printer pixels),
  // thin lines ThinWidth wide, boxes opaque, and a failing label is left out silently.
  bool Print = false;
  int LineWidth = 0;
  int ThinWidth = 1;
  // Where the timing lines' names and their track temperatures are written (label coordinates, without
  // the origin): the comparison boxes and summary tables keep clear of them.
  QList<QRect> LineLabels;
  // The comparison boxes and summary tables drawn so far (label coordinates): each keeps clear of the
  // ones before it.
  QList<QRect> Boxes;
};

// Where a timing line crosses the track, where its name is written and where its temperature goes.
struct TTimeLinePlace {
  QPoint a, b;  // the ends of its stroke
  QPoint lifted;  // the first end moved by the name's size: the temperature's default place
  QRect label;
};

// The second car whose post-pit projection is drawn (the post-pit settings window's choice).
struct TPostPitCar {
  QString Number;  // "P1" the race leader, "CP1" the leader of the team car's class
  int32_t Time = 0;
  int32_t Range = 0;
  TColor Color = 0;
};

// The colour argument that stands for the window's post-pit colour.
constexpr TColor kNoColour = 0xFFFFFFFF;

enum class TCarShape { Circle, Diamond, Square };

// Where a car would rejoin after a pit stop: the lap distance (metres) of the point the stop's time
// loss lies behind it (ahead for a negative loss), and of the band's other end (the loss plus the
// range); both the same without a range.
struct TPostPitStretch {
  double point = 0;
  double otherEnd = 0;
  int32_t range = 0;
};

// The projection of a car of the view table; an empty number is the team car, -1 the team's pit-stop
// time and range. Nothing for a car that is not found, not racing, has no section or no reference
// time that covers it, or under a flag other than green, yellow and chequered.
std::optional<TPostPitStretch> ProjectPostPit(QString carNumber, int32_t postPitTime, int32_t range);

// How one car is drawn: the outcome of the colour rules.
struct TCarGlyph {
  TCarShape Shape = TCarShape::Circle;
  int Size = 0;
  QColor Fill;
  QColor Edge;
  bool Flash = false;
  bool Outline = false;
  bool BlinkOutline = false;
  QColor Label;          // the car number's colour
  bool PaceCar = false;  // drawn as a bare disc (not under green), with no label, and counted as drawn
};

class TMapDisplay {
 public:
  // --- what the window sets -------------------------------------------------------------------------
  bool Primary = true;  // the primary map reads map files and shows the custom labels
  bool Docked = false;
  TMapView View;
  TMapSettings Settings;
  TMapOptions Options;
  double ReplaySpeed = 1.0;
  QImage BackgroundImage;
  std::optional<TPostPitCar> SecondPostPitCar;
  QString CompareLapCode1;
  QString CompareLapCode2;
  QList<TLabelLocations> CustomLabels;

  // --- pictures and state ----------------------------------------------------------------------------
  QImage bmpBuffer;  // the static layer and the cars: what the window shows
  QImage StaticMap;  // the cached static layer; null forces a new rendering
  bool MapChanged = true;
  bool Drawing = false;
  QString Caption;
  TMapLabels SectionLabels;
  // Where the timing lines' names lie on the static layer last drawn on screen.
  QList<QRect> TimeLineLabels;
  // Where its comparison boxes and summary tables lie: the cars pass under them.
  QList<QRect> Boxes;
  TLapTimes CompareLap1;
  TLapTimes CompareLap2;
  // What the last drawing has to tell the user (compared cars that are not valid), shown by the
  // window once the drawing is over; and whether it switched "Compare 2 cars" off.
  QStringList Messages;
  bool Compare2CarsDropped = false;
  int SideBySideCount = 0;
  QString LastTrackStatus;
  QChar LastTrackState;
  bool SuspendRefresh = false;
  TDateTime SuspendTime = 0;
  TDateTime Now = 0;  // the wall clock of the current refresh (blinking, the estimate)
  // Called by a refresh that finds a new track status or pit-lane state (the window shows its flag).
  std::function<void()> TrackStatusChanged;

  // --- layout ------------------------------------------------------------------------------------------
  // Sizes the buffer to the map image.
  void SetImageSize(QSize size);
  QSize ImageSize() const { return bmpBuffer.size(); }
  // Fits the view to the rectangle and places the section labels (windows other than the primary map).
  void CreateSectionLabels(int width, int height);

  // --- the static layer -------------------------------------------------------------------------------
  // Renders the static layer into StaticMap (when MapChanged or there is none) and copies it into
  // bmpBuffer; into the given picture instead when one is handed in (rendered once, not cleared).
  void DrawTrackMap(QImage* target = nullptr);
  // The static layer on paper at an origin and in a rectangle of the page (printer pixels): the page
  // stays white, outlines are curves as wide on paper as the track is on screen (the two heights of
  // the map font give the ratio), a white track is black, no temperatures and no summary.
  void DrawMapOnCanvas(QPainter& canvas, int x, int y, int width, int height);

  // --- the live map ----------------------------------------------------------------------------------
  // One refresh at the wall-clock time now: the static layer, the estimate and the cars of the pit
  // lane and of the track, the post-pit projections and the caption. False when nothing was drawn.
  bool RefreshMap(TDateTime now);
  // Draws the cars of one order from the back; how many were drawn.
  int DrawCars(const TArrayOfScoreboard& order);
  // Draws one car; true when its label was drawn.
  bool DrawCar(TCompetitorInfo& car);
  // How the car looks now (colour rules and glyph choice); nothing for a car that is not drawn.
  std::optional<TCarGlyph> CarGlyph(TCompetitorInfo& car, int glyphSize);
  // The car's screen point before side-by-side fanning; none without an outline to place it on.
  std::optional<QPoint> CarPoint(const TCompetitorInfo& car) const;
  void DrawPostPitCar(QString carNumber, int32_t postPitTime, int32_t range, TColor color);
  void DrawPostPitRange(double startDistance, double length, TColor color);
  TEstimateOptions EstimateOptions() const;

  // The "IN PIT:" banner of the window.
  static QString CarsInPitText();
  // The flag picture (under the data folder) for a track status.
  static QString FlagPictureFile(const QString& trackStatus);
  // The caption of the live map: track name and length, or "(Track Map)".
  static QString TrackCaption();
  // A custom label's text colour: its font's, made readable on the map's background.
  TColor CustomLabelColour(const TMapFont& font) const;

  // The glyph routines (centre, two sizes, edge and fill, Flash, Outline, BlinkOutline).
  void DrawCarCircle(QPainter& canvas, QPoint centre, int r1, int r2, const TCarGlyph& glyph);
  void DrawCarDiamond(QPainter& canvas, QPoint centre, int w, int h, const TCarGlyph& glyph);
  void DrawCarSquare(QPainter& canvas, QPoint centre, int w, int h, const TCarGlyph& glyph);

  bool FirstHalfSecond() const;

 private:
  // Static layer steps (static_map.cpp).
  void CopyStaticLayer();
  void RenderStaticLayer(TMapDrawContext& context);
  void DrawDisplayType(TMapDrawContext& context);
  void DrawPitLane(TMapDrawContext& context);
  void DrawBaseTrack(TMapDrawContext& context);
  void DrawBaseTrackLabels(TMapDrawContext& context);
  void DrawTimeLine(TMapDrawContext& context, TTimeLine& line);
  // Nothing for a line that lies off the outline. Sets the map font on the canvas.
  std::optional<TTimeLinePlace> TimeLinePlace(TMapDrawContext& context, const TTimeLine& line);
  // Where the line's track temperature is written, in the canvas' font, when the screen shows it: at
  // the place kept with the line, first taken at the line's lifted end.
  std::optional<QRect> TrackTemperatureBox(TMapDrawContext& context, TTimeLine& line, const QString& text,
                                           QPoint lifted);
  void DrawControlLine(TMapDrawContext& context);
  void DrawCustomLabels(TMapDrawContext& context);
  void PlaceTrapLabels(TMapDrawContext& context);
  bool ChooseCompareLaps();
  // The caption of "Compare 2 Laps" (docked windows show "Compare Map", but not on paper).
  QString CompareCaption(bool print) const;
  // Analysis maps (comparison_map_drawing.cpp, summary_map.cpp).
  void DrawBestLapMap(TMapDrawContext& context);
  void DrawBestSplitsMap(TMapDrawContext& context);
  void DrawBestRollingLapMap(TMapDrawContext& context);
  void DrawComparisonMap(TMapDrawContext& context, TComparisonMap map);
  void DrawSummaryMap(TMapDrawContext& context);
  void DrawAnalysisData(TMapDrawContext& context, const QList<TLapTimes>& laps, const TLapTimes& difference);
  // Runs an analysis map; a failure sets its error caption.
  void DrawAnalysis(TMapDrawContext& context, const char* errorCaption,
                    void (TMapDisplay::*map)(TMapDrawContext&));
  // The band of a stretch of the outline in a colour (the point list every SmoothFactor metres).
  void DrawStretch(TMapDrawContext& context, int64_t start, int64_t end, TColor colour);
  // The pen width of an outline band: the track width on screen, the scaled width on paper.
  int BandWidth(const TMapDrawContext& context) const;
  // The window's label control of a labelled item (created when missing, placed at the anchor or at
  // the section's stored place) as the section colouring and the summary use it.
  TMapLabel& LabelControl(TMapDrawContext& context, qsizetype k, int32_t section, QPoint anchor,
                          TColor colour);
  // Section colouring (section_colouring.cpp).
  void DrawSectionColours(TMapDrawContext& context, const TLapTimes& lap1, const TLapTimes& lap2,
                          const TLapTimes& diff);
  // Cars (car_drawing.cpp).
  bool PassesGates(const TCompetitorInfo& car) const;
  void ApplyFastSixColours(const TCompetitorInfo& car, TCarGlyph& glyph) const;
  void ChooseShape(const TCompetitorInfo& car, TCarGlyph& glyph, bool flash, bool slow) const;
  void DrawSecondPostPitCar();
  void DrawGlyph(QPainter& canvas, QPoint at, const TCarGlyph& glyph);
  QPoint SideBySidePoint(const TCompetitorInfo& car, QPoint point);
  // Pixel width of that many "X" in the car font.
  int CarWidth(int characters) const;
  // Post-pit projection (post_pit_projection.cpp).
  void DrawPostPitPolyline(const QList<QPoint>& points, TColor color);
  void DrawEdgeRing(QPainter& canvas, const QPolygonF& polygon, const TCarGlyph& glyph);

  QPainter* car_canvas_ = nullptr;  // the painter on bmpBuffer while a refresh draws the cars
};

// Draws the context's points as an anti-aliased band of the given width in its band colour.
void DrawMapPolyline(TMapDrawContext& context, int width, const TMapSettings& settings);

// The colour of a section where a lap lost time, by the loss's rank (1 to 3 their own, then one).
TColor DeltaRankColour(int32_t rank);

// The section bands' colour of the comparison of two laps (Diff = Lap1 - Lap2 by section, ranked).
TColor SectionBandColour(int32_t section, const TLapTimes& lap1, const TLapTimes& lap2, const TLapTimes& diff,
                         TColor trackColor);

}  // namespace tarvik
