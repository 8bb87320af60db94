#pragma once
// Shows a ChartModel with Qt Charts: titles, the axes (laps and values, or clock times, and a right value
// axis while a series is on it), one line series per model series with its legend entry, and over them
// the pointers in each point's own colour and shape (Qt Charts draws one marker colour per series).
// Behind the series it paints the chart's walls and any bands and marker it is given. A series without
// a colour of its own takes the chart's automatic one. The view draws the lines itself, with each Qt
// series' pen: Qt Charts strokes a line's whole outline for its clicks whenever a point is added and
// draws every segment at every repaint, which grows with the race. A line is drawn less the points
// inside a flat run (a point with both neighbours at its height): the line drawn is the same, and a lap
// chart's car holding its place lap after lap costs no segments. The settled segments of the lines and
// the pointers are kept in pictures of their own, painted whole only when the axes, the plot area or a
// series' look changed, or a point a picture holds changed, so that a repaint after a lap draws only
// the new points' segments and pointers; a series' last few segments and pointers are painted over the
// pictures at each repaint instead, so that a refresh that draws a series' last laps again leaves the
// pictures be. Show leaves an unchanged series alone. A click is tested against the lines' points, the
// series drawn last first. Clicks on a series, a legend entry, an axis or the title and Shift with the
// wheel come out as signals; the view changes no model itself.
#include <QChartView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPen>
#include <QTransform>
#include <optional>
#include <utility>

#include "graphs/chart_decorations.h"
#include "graphs/chart_model.h"
#include "graphs/plot_picture.h"
#include "graphs/series_line.h"

class QAbstractAxis;
class QCategoryAxis;
class QDateTimeAxis;
class QPrinter;
class QValueAxis;
class QXYSeries;

namespace tarvik {

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // Shows the chart; series are reused by position.
  void Show(const ChartModel& chart);
  // Brings one series shown up to date with the chart's from its point `fromPoint` on; the other
  // series, the titles and the axes stay as they are.
  void UpdateSeries(const ChartModel& chart, int series, int fromPoint);
  // The axes' ranges and labels after UpdateSeries changed the points.
  void ScaleAxes();
  const ChartModel& Shown() const { return model_; }
  // Painted behind the series: yellow bands between bottom-axis positions and a marker at one.
  void SetBackdrop(const QList<AxisSpan>& bands, std::optional<double> marker);
  void SetHint(const QString& hint, bool show);

  // The chart as a picture at its size on screen.
  QImage Picture();
  // Prints the chart on one page of the printer, within the program's print margins (inches, turned
  // into pixels with the printer's horizontal and vertical resolution) and then the chart's own margins
  // (percent of what is left: left, top, right, bottom).
  void Print(QPrinter& printer, const QMarginsF& chartMargins);

  // The Qt series of a model series (its pen, colour, legend entry and axes), for tests; none beyond the
  // series shown. It holds no points: the view draws the line.
  QXYSeries* SeriesAt(int index) const;
  // The line drawn for a model series, as the axes hold its points (the model's less those inside a flat
  // run), for tests; empty beyond the series shown.
  QList<QPointF> LineAt(int index) const;

 signals:
  void SeriesClicked(int index, const ChartPoint& point, Qt::KeyboardModifiers modifiers);
  void LegendClicked(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void LeftAxisClicked();
  void BottomAxisClicked();
  void TitleClicked();
  void ChartClicked();
  void ChartDoubleClicked();
  // Shift and the wheel: the cursor's distance below the left axis' top end and the axis' length.
  void LeftAxisWheel(double fromTop, double length, int delta);

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void resizeEvent(QResizeEvent* event) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ShowTitlesAndColours();
  void ShowAxes();
  // The bottom axis' range and labels, as many as its length shows whole.
  void ScaleBottomAxis();
  // Scales the bottom axis again when the plot's length is not the one its labels were fitted to;
  // true when it did.
  bool RefitBottomAxis();
  // The labels of the points on the bottom axis at their x, every so many where they would not fit.
  void ShowPointLabels(double low, double high, qreal length);
  // Each axis title on as many lines as it needs to be shown whole along its axis.
  void FitAxisTitles();
  // Adds and removes Qt series to match the model and gives each its pen, colour and legend name;
  // returns, series by series, whether its look is the one shown before.
  QList<bool> ShowSeriesLooks(const ChartModel& before);
  // The series brought to the model's points as they changed since the points `before` it showed.
  void ShowPoints(int index, QList<ChartPoint> before, bool sameLook);
  // The view keeps points of its own, not shared with the chart it was shown, made from those it showed
  // before and the chart's new ones: a chart builder that continues its series from their first points
  // then edits them in place, instead of copying them all away from the view's share at each refresh.
  void KeepOwnPoints(int index, QList<ChartPoint> before, qsizetype kept, qsizetype prepended);
  // Brings a series' line to its model points, of which the first `kept` stayed, or which are the
  // former after `prepended` new ones; the line picture is painted whole unless the segments it holds
  // stayed.
  void ShowLine(int index, qsizetype kept, qsizetype prepended = 0);
  // The part of a series a picture holds: its points whose pointers, or its line points at which the
  // segments end, by index.
  struct HeldRange {
    qsizetype From = 0;
    qsizetype To = 0;
  };
  HeldRange& HeldPointers(int index);
  // A series whose first `kept` points stayed: the picture is painted whole unless it holds no other.
  void KeepPointersBefore(int index, qsizetype kept);
  QXYSeries* SeriesFor(int index);
  QColor SeriesColour(int index) const;
  QPointF AxisPoint(const ChartPoint& point) const;
  // A bottom-axis position (a lap, or a fraction of a day) as the Qt axis holds it.
  double AxisX(double x) const;
  double ModelX(double axisX) const;
  // The rectangle the lines are clipped to: the plot, widened to the whole pixels its edges lie in so
  // that a line along an edge shows, but never beyond the plot by a whole pixel.
  QRectF LineClip() const;
  // The Qt series' pen where its line shows, else none.
  std::optional<QPen> LinePen(int index) const;
  // From a series' model coordinates to the scene's.
  QTransform SceneMapping(int index) const;
  // The segments of a series' line that end at its points `from` to `to` (not included).
  void PaintLine(QPainter& painter, int index, qsizetype from, qsizetype to);
  HeldRange& HeldSegments(int index);
  void PaintLineLayer(QPainter& onto, const QRectF& scene, qreal pixelRatio);
  // The series whose line lies under a point of the scene, the series drawn last first.
  std::optional<int> SeriesUnder(const QPointF& at) const;
  // A left press at a point of the scene: the series under it, which the release reports as clicked.
  void PressSeries(const QPointF& at);
  void PaintPointers(QPainter& painter, int index, qsizetype from, qsizetype to);
  void PaintPointer(QPainter& painter, int index, const ChartPoint& point);
  // A pointer drawn once into a picture of its own, which each point of that look then copies: a
  // chart of many points draws all its pointers again after every change of its axes.
  struct PointerPicture {
    QImage Image;
    QPoint Offset;  // of the picture's top left from the square the pointer was drawn in
    int Half = 0;   // half the square's side
  };
  const PointerPicture& PointerSprite(const ChartSeries& series, const QColor& colour, qreal pixelRatio);
  static PointerPicture CroppedSprite(const QImage& sprite, int half);
  // Whether any series shows pointers or bars, which the pointer picture holds.
  bool DrawsPointers() const;
  // What the line and pointer pictures depend on besides the points: the plot area and the axes' ranges.
  QList<double> PlotPictureKey() const;
  void PaintPointerLayer(QPainter& onto, const QRectF& scene, qreal pixelRatio);
  void ConnectLegend();

  ChartModel model_;
  QList<AxisSpan> bands_;
  std::optional<double> marker_;
  QList<QXYSeries*> series_;
  QList<QColor> automatic_colours_;  // the colour the chart gave each series when it was added
  QValueAxis* left_ = nullptr;
  QValueAxis* right_ = nullptr;
  QList<bool> on_right_;  // the vertical axis each Qt series is attached to
  QValueAxis* bottom_values_ = nullptr;
  QDateTimeAxis* bottom_times_ = nullptr;
  QCategoryAxis* bottom_labels_ = nullptr;  // the points' own labels (a lap and a timing line)
  qreal scaled_length_ = -1;                // the plot's length the bottom axis' labels were fitted to
  QAbstractAxis* bottom_ = nullptr;
  Qt::MouseButton pressed_ = Qt::NoButton;
  // The series and the point a left press hit, which its release reports as a click.
  std::optional<std::pair<int, ChartPoint>> pressed_series_;
  QList<SeriesLine> lines_;  // by series
  PlotPicture line_picture_;
  QList<HeldRange> held_segments_;  // by series
  // Each series' first and last few segments, painted at each repaint and not kept in the picture: a
  // series grows at one end or the other (a chart listing the newest lap first).
  static constexpr qsizetype kLooseSegments = 8;
  PlotPicture pointer_picture_;
  QList<HeldRange> held_pointers_;  // by series
  // Each series' last points whose pointers are painted at each repaint, not kept in the picture.
  static constexpr qsizetype kLoosePointers = 8;
  // What a pointer's picture depends on.
  struct PointerLook {
    int Style = 0;
    int Size = 0;
    QRgb Colour = 0;
    qint64 Image = 0;  // the picture pointer's cache key
    qreal PixelRatio = 1;
    bool operator==(const PointerLook&) const = default;
    friend size_t qHash(const PointerLook& look, size_t seed = 0) {
      return qHashMulti(seed, look.Style, look.Size, look.Colour, look.Image, look.PixelRatio);
    }
  };
  QHash<PointerLook, PointerPicture> pointer_sprites_;
  // The sprite last asked for: the points of a series mostly share one look.
  std::optional<std::pair<PointerLook, PointerPicture>> last_sprite_;
};

}  // namespace tarvik
