#include "graphs/chart_view.h"

#include <QCategoryAxis>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMap>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/fixed_format.h"
#include "common/locale_time_text.h"
#include "common/print_margins.h"
#include "common/widgets/grid_printing.h"
#include "graphs/chart_pointers.h"

namespace tarvik {

namespace {

constexpr int kMostTicks = 12;
constexpr double kWallWidth = 4;

// Clock times of day fractions go on the date-time axis as the local midnight of a fixed day plus the
// fraction, so that its labels read the clock time in any time zone.
double DayStartMilliseconds() {
  static const double start =
      static_cast<double>(QDateTime(QDate(2000, 1, 3), QTime(0, 0)).toMSecsSinceEpoch());
  return start;
}

QColor Colour(TColor colour) { return ColorToQColor(colour); }

// A label step of at least `increment` that gives no more than `most` labels over the range.
double LabelStep(double span, double increment, int most) {
  if (increment <= 0) return 0;
  const double steps = std::ceil(span / increment / most);
  return increment * std::max(1.0, steps);
}

// About this many labels on a value axis without an increment of its own.
constexpr double kValueLabels = 5;

// A step of 1, 2, 2.5 or 5 times a power of ten that gives about kValueLabels labels over the span, and
// no more than `most`, so that the labels are round numbers.
double RoundStep(double span, int most) {
  const double rough = span / std::clamp(most - 1.0, 1.0, kValueLabels);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// The decimals that write every multiple of the step exactly (a few at most).
int StepDecimals(double step) {
  constexpr int kMostDecimals = 6;
  for (int decimals = 0; decimals < kMostDecimals; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return decimals;
  }
  return kMostDecimals;
}

// Labels at round values over [low, high], at least the axis' increment apart when it has one and no
// more than `most`, each with the decimals its step needs: short labels that the axis shows whole.
void ScaleValueAxis(QValueAxis& shown, const ChartAxis& axis, double low, double high,
                    int most = kMostTicks) {
  const double span = std::max(high - low, 1e-9);
  const double step = axis.Increment > 0 ? LabelStep(span, axis.Increment, most) : RoundStep(span, most);
  shown.setTickType(QValueAxis::TicksDynamic);
  shown.setTickAnchor(std::ceil(low / step) * step);
  shown.setTickInterval(step);
  shown.setLabelFormat(QStringLiteral("%.") + QString::number(StepDecimals(step)) + u'f');
  shown.setRange(low, low + span);
}

// How many labels as wide as `widest`, turned by `angle` degrees, stand side by side along `length`
// without Qt cutting them short (it gives each label an equal share of the axis, less a padding).
int FittingLabels(qreal length, const QFont& font, const QString& widest, int angle) {
  if (length <= 0) return kMostTicks;
  constexpr qreal kLabelPadding = 12;
  const QFontMetricsF metrics(font);
  const qreal turned = qDegreesToRadians(qreal(std::abs(angle)));
  const qreal across =
      metrics.horizontalAdvance(widest) * std::cos(turned) + metrics.height() * std::sin(turned);
  return std::clamp(static_cast<int>(length / (across + kLabelPadding)), 2, kMostTicks);
}

// The wider of two label texts.
QString Wider(const QString& one, const QString& other, const QFont& font) {
  const QFontMetricsF metrics(font);
  return metrics.horizontalAdvance(one) >= metrics.horizontalAdvance(other) ? one : other;
}

// The labels the points of the chart carry within [low, high], one per x, in x order.
QList<std::pair<double, QString>> PointLabels(const ChartModel& chart, double low, double high) {
  QMap<double, QString> labels;
  for (const ChartSeries& series : chart.Series) {
    for (const ChartPoint& point : series.Points) {
      if (point.X >= low && point.X <= high && !point.Label.isEmpty() && !labels.contains(point.X))
        labels.insert(point.X, point.Label);
    }
  }
  QList<std::pair<double, QString>> list;
  for (auto it = labels.cbegin(); it != labels.cend(); ++it) list.append({it.key(), it.value()});
  return list;
}

// A title longer than its axis (which Qt would cut short) broken between words into lines that each
// fit; a title that fits stays as it is.
QString TitleInLines(const QString& title, const QFont& font, qreal length) {
  const QFontMetricsF metrics(font);
  if (length <= 0 || metrics.horizontalAdvance(title) <= length) return title;
  QStringList lines;
  for (const QString& word : title.split(u' ', Qt::SkipEmptyParts)) {
    if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + u' ' + word) <= length) {
      lines.last() += u' ' + word;
    } else {
      lines.append(word);
    }
  }
  for (QString& line : lines) line = line.toHtmlEscaped();
  return lines.join(QStringLiteral("<br>"));
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QChartView(new QChart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::NoRubberBand);
  QChart* chart = this->chart();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->legend()->setBackgroundVisible(false);
  // Axis labels write their numbers as every other number shown: with the program's decimal separator.
  chart->setLocale(NumberLocale());
  chart->setLocalizeNumbers(true);
  left_ = new QValueAxis(this);
  right_ = new QValueAxis(this);
  bottom_values_ = new QValueAxis(this);
  bottom_times_ = new QDateTimeAxis(this);
  bottom_labels_ = new QCategoryAxis(this);
  bottom_labels_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  chart->addAxis(left_, Qt::AlignLeft);
  chart->addAxis(right_, Qt::AlignRight);
  right_->setVisible(false);
  chart->addAxis(bottom_values_, Qt::AlignBottom);
  bottom_ = bottom_values_;
  connect(chart, &QChart::plotAreaChanged, this, [this] {
    FitAxisTitles();
    // The chart is laying itself out: the labels are fitted to the new length once it is done.
    if (this->chart()->plotArea().width() != scaled_length_)
      QMetaObject::invokeMethod(this, &ChartView::RefitBottomAxis, Qt::QueuedConnection);
  });
}

void ChartView::FitAxisTitles() {
  // Qt keeps a little of the axis' length for itself.
  constexpr qreal kUsable = 0.9;
  const QRectF plot = chart()->plotArea();
  left_->setTitleText(TitleInLines(model_.LeftAxis.Title, left_->titleFont(), plot.height() * kUsable));
  right_->setTitleText(TitleInLines(model_.RightAxis.Title, right_->titleFont(), plot.height() * kUsable));
  bottom_->setTitleText(TitleInLines(model_.BottomAxis.Title, bottom_->titleFont(), plot.width() * kUsable));
}

double ChartView::AxisX(double x) const {
  return model_.BottomAxis.DateTime ? DayStartMilliseconds() + x * kMillisecondsPerDay : x;
}

double ChartView::ModelX(double axisX) const {
  return model_.BottomAxis.DateTime ? (axisX - DayStartMilliseconds()) / kMillisecondsPerDay : axisX;
}

void ChartView::Show(const ChartModel& chart) {
  ChartModel before = std::exchange(model_, chart);
  ShowTitlesAndColours();
  ShowAxes();
  const QList<bool> sameLooks = ShowSeriesLooks(before);
  // Qt Charts strokes a line's whole outline whenever its points or the plot area change. New legend
  // entries move the plot area at the next layout, which would stroke every line a second time: then
  // the layout is settled first, so each line is stroked once. A refresh that kept every series and
  // its look leaves the layout to Qt's own time, as it does not change the legend.
  if (before.Series.size() != model_.Series.size() || sameLooks.contains(false)) {
    this->chart()->layout()->activate();
    // The labels fitted to the plot's length as laid out, before anything is painted.
    if (RefitBottomAxis()) this->chart()->layout()->activate();
  }
  for (int i = 0; i < model_.Series.size(); ++i)
    ShowPoints(i, i < before.Series.size() ? std::move(before.Series[i].Points) : QList<ChartPoint>{},
               sameLooks.at(i));
  ConnectLegend();
  viewport()->update();
}

void ChartView::ShowTitlesAndColours() {
  QChart* chart = this->chart();
  QStringList lines = model_.Title.split(u'\n');
  if (!model_.SubTitle.isEmpty()) lines.append(model_.SubTitle);
  for (QString& line : lines) line = line.toHtmlEscaped();
  chart->setTitle(lines.join(QStringLiteral("<br>")));
  // The chart's own text colour where it is readable on the chart, else the nearest one that is.
  const QColor text = Colour(ReadableFontColor(model_.Look.Color, model_.Look.TextColor));
  const QColor lines_ = Colour(model_.Look.LineColor);
  chart->setTitleBrush(text);
  chart->legend()->setLabelColor(text);
  for (QAbstractAxis* axis :
       {static_cast<QAbstractAxis*>(left_), static_cast<QAbstractAxis*>(right_),
        static_cast<QAbstractAxis*>(bottom_values_), static_cast<QAbstractAxis*>(bottom_times_),
        static_cast<QAbstractAxis*>(bottom_labels_)}) {
    axis->setLabelsColor(text);
    axis->setTitleBrush(text);
    axis->setLinePenColor(lines_);
    axis->setGridLineColor(lines_.lighter(250));
  }
}

void ChartView::ShowAxes() {
  QChart* chart = this->chart();
  const ChartAxis& bottom = model_.BottomAxis;
  QAbstractAxis* wanted = bottom.DateTime      ? static_cast<QAbstractAxis*>(bottom_times_)
                          : bottom.PointLabels ? static_cast<QAbstractAxis*>(bottom_labels_)
                                               : bottom_values_;
  if (wanted != bottom_) {
    for (QXYSeries* series : series_) series->detachAxis(bottom_);
    chart->removeAxis(bottom_);
    chart->addAxis(wanted, Qt::AlignBottom);
    for (QXYSeries* series : series_) series->attachAxis(wanted);
    bottom_ = wanted;
  }
  ScaleBottomAxis();
  const ChartAxis& leftAxis = model_.LeftAxis;
  const auto [yLow, yHigh] = model_.ShownRange(ChartDimension::Y);
  left_->setReverse(leftAxis.Inverted);
  ScaleValueAxis(*left_, leftAxis, yLow, yHigh);
  right_->setVisible(model_.UsesRightAxis());
  FitAxisTitles();
  if (!model_.UsesRightAxis()) return;
  const auto [rightLow, rightHigh] = model_.ShownRange(ChartDimension::RightY);
  ScaleValueAxis(*right_, model_.RightAxis, rightLow, rightHigh);
}

bool ChartView::RefitBottomAxis() {
  if (chart()->plotArea().width() == scaled_length_) return false;
  ScaleBottomAxis();
  return true;
}

void ChartView::ScaleBottomAxis() {
  const ChartAxis& bottom = model_.BottomAxis;
  const auto [xLow, xHigh] = model_.ShownRange(ChartDimension::X);
  const double span = std::max(xHigh - xLow, 1e-9);
  const qreal length = chart()->plotArea().width();
  scaled_length_ = length;
  const QFont font = bottom_->labelsFont();
  bottom_->setLabelsAngle(-bottom.LabelAngle);
  if (bottom.DateTime) {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(AxisX(xLow)));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(AxisX(xLow + span)));
    const int most = FittingLabels(
        length, font, Wider(from.toString(bottom.DateTimeFormat), to.toString(bottom.DateTimeFormat), font),
        bottom.LabelAngle);
    const double step = LabelStep(span, bottom.Increment, most);
    bottom_times_->setFormat(WithDecimalSeparator(bottom.DateTimeFormat));
    bottom_times_->setTickCount(step > 0 ? std::clamp(static_cast<int>(span / step) + 1, 2, most)
                                         : std::min(5, most));
    bottom_times_->setRange(from, to);
  } else if (bottom.PointLabels) {
    ShowPointLabels(xLow, xLow + span, length);
  } else {
    const QString widest = Wider(QString::number(xLow, 'f', 2), QString::number(xHigh, 'f', 2), font);
    ScaleValueAxis(*bottom_values_, bottom, xLow, xHigh,
                   FittingLabels(length, font, widest, bottom.LabelAngle));
  }
}

void ChartView::ShowPointLabels(double low, double high, qreal length) {
  QList<std::pair<double, QString>> labels = PointLabels(model_, low, high);
  QString widest;
  for (const auto& [x, label] : labels) widest = Wider(widest, label, bottom_labels_->labelsFont());
  const int most = FittingLabels(length, bottom_labels_->labelsFont(), widest, model_.BottomAxis.LabelAngle);
  // Too many to show: those at whole numbers (a lap's first line) first, then every so many of them,
  // so that those shown stand whole side by side.
  if (labels.size() > most) {
    QList<std::pair<double, QString>> whole;
    for (const auto& label : labels) {
      if (label.first == std::floor(label.first)) whole.append(label);
    }
    if (whole.size() >= 2) labels = whole;
  }
  const qsizetype every = std::max<qsizetype>(1, (labels.size() + most - 1) / most);
  for (const QString& shown : bottom_labels_->categoriesLabels()) bottom_labels_->remove(shown);
  bottom_labels_->setStartValue(low - 1);  // below the first label, which may stand at the axis' start
  for (qsizetype i = 0; i < labels.size(); i += every) {
    // An axis holds each label once.
    if (!bottom_labels_->categoriesLabels().contains(labels.at(i).second))
      bottom_labels_->append(labels.at(i).second, labels.at(i).first);
  }
  bottom_labels_->setRange(low, high);
}

QXYSeries* ChartView::SeriesFor(int index) {
  while (series_.size() <= index) {
    auto* series = new QLineSeries;
    series->setPointsVisible(false);
    chart()->addSeries(series);
    automatic_colours_.append(series->color());
    series->attachAxis(left_);
    series->attachAxis(bottom_);
    on_right_.append(false);
    series_.append(series);
  }
  return series_.at(index);
}

QList<bool> ChartView::ShowSeriesLooks(const ChartModel& before) {
  const qsizetype count = model_.Series.size();
  if (series_.size() > count) {
    pointer_picture_.Invalidate();
    line_picture_.Invalidate();
  }
  if (lines_.size() > count) lines_.resize(count);
  while (series_.size() > count) {
    QXYSeries* last = series_.takeLast();
    automatic_colours_.removeLast();
    on_right_.removeLast();
    chart()->removeSeries(last);
    delete last;
  }
  QList<bool> sameLooks;
  for (int i = 0; i < count; ++i) {
    const ChartSeries& model = model_.Series.at(i);
    const bool shown = i < series_.size() && i < before.Series.size();
    const bool sameLook = shown && SameLook(before.Series.at(i), model);
    sameLooks.append(sameLook);
    QXYSeries* series = SeriesFor(i);
    if (!sameLook) {
      pointer_picture_.Invalidate();
      line_picture_.Invalidate();
      if (on_right_.at(i) != model.OnRightAxis) {
        series->detachAxis(on_right_.at(i) ? right_ : left_);
        series->attachAxis(model.OnRightAxis ? right_ : left_);
        on_right_[i] = model.OnRightAxis;
      }
      QColor colour = SeriesColour(i);
      if (model.Transparent) colour.setAlpha(0);
      QPen pen(colour, std::max(model.PenWidth, 1));
      if (!model.LineVisible || model.Style != ChartSeriesStyle::Line) pen.setStyle(Qt::NoPen);
      series->setPen(pen);
      series->setBrush(colour);
      series->setName(model.Title);
    }
  }
  return sameLooks;
}

void ChartView::ShowPoints(int index, QList<ChartPoint> before, bool sameLook) {
  const QList<ChartPoint>& points = model_.Series.at(index).Points;
  const PointsChange change = sameLook ? ComparePoints(before, points) : PointsChange::Replaced;
  if (change == PointsChange::Same) {
    model_.Series[index].Points = std::move(before);
    return;
  }
  qsizetype kept = 0;
  const qsizetype prepended = change == PointsChange::Prepended ? points.size() - before.size() : 0;
  if (change == PointsChange::Appended) {
    kept = before.size();
  } else if (change == PointsChange::Replaced && sameLook) {
    kept = std::mismatch(before.begin(), before.end(), points.begin(), points.end()).first - before.begin();
  }
  // Bars share the plot's width between all the points.
  if (!sameLook || model_.Series.at(index).Style == ChartSeriesStyle::Bars) {
    pointer_picture_.Invalidate();
  } else if (change == PointsChange::Prepended) {
    HeldRange& held = HeldPointers(index);
    held = {held.From + prepended, held.To + prepended};
  } else if (change == PointsChange::Replaced) {
    KeepPointersBefore(index, kept);
  }
  ShowLine(index, kept, prepended);
  KeepOwnPoints(index, std::move(before), kept, prepended);
}

void ChartView::KeepOwnPoints(int index, QList<ChartPoint> before, qsizetype kept, qsizetype prepended) {
  QList<ChartPoint>& points = model_.Series[index].Points;
  if (prepended > 0) {
    // QList keeps room before its first element for prepends: each costs no move of the rest.
    for (qsizetype i = prepended - 1; i >= 0; --i) before.prepend(points.at(i));
  } else {
    before.resize(kept);
    before.append(points.constBegin() + kept, points.constEnd());
  }
  points = std::move(before);
}

void ChartView::ShowLine(int index, qsizetype kept, qsizetype prepended) {
  if (lines_.size() <= index) lines_.resize(index + 1);
  const QList<ChartPoint>& points = model_.Series.at(index).Points;
  HeldRange& held = HeldSegments(index);
  if (prepended > 0) {
    // The segments that end at the line's second point or later stayed.
    const qsizetype moved = lines_[index].UpdatePrepended(points, prepended);
    if (held.From == held.To) return;
    if (held.From < 2) {
      line_picture_.Invalidate();
    } else {
      held = {held.From + moved, held.To + moved};
    }
    return;
  }
  if (held.To > lines_[index].Update(points, kept)) line_picture_.Invalidate();
}

ChartView::HeldRange& ChartView::HeldPointers(int index) {
  if (held_pointers_.size() <= index) held_pointers_.resize(index + 1);
  return held_pointers_[index];
}

void ChartView::KeepPointersBefore(int index, qsizetype kept) {
  const HeldRange& held = HeldPointers(index);
  if (held.From > 0 || held.To > kept) pointer_picture_.Invalidate();
}

QColor ChartView::SeriesColour(int index) const {
  const std::optional<TColor>& own = model_.Series.at(index).Color;
  return own ? Colour(*own) : automatic_colours_.at(index);
}

QPointF ChartView::AxisPoint(const ChartPoint& point) const { return {AxisX(point.X), point.Y}; }

void ChartView::UpdateSeries(const ChartModel& chart, int series, int fromPoint) {
  if (series < 0 || series >= series_.size() || series >= model_.Series.size() ||
      series >= chart.Series.size())
    return;
  const QList<ChartPoint>& points = chart.Series.at(series).Points;
  QList<ChartPoint>& kept = model_.Series[series].Points;
  const int keep = std::clamp(fromPoint, 0, static_cast<int>(std::min(kept.size(), points.size())));
  if (keep == kept.size() && keep == points.size()) return;
  KeepPointersBefore(series, keep);
  kept.resize(keep);
  kept.append(points.mid(keep));
  ShowLine(series, keep);
}

void ChartView::ScaleAxes() {
  ShowAxes();
  viewport()->update();
}

void ChartView::ConnectLegend() {
  for (QLegendMarker* marker : chart()->legend()->markers()) {
    marker->setBrush(marker->series()->property("color").value<QColor>());
    disconnect(marker, &QLegendMarker::clicked, this, nullptr);
    const int index = static_cast<int>(series_.indexOf(static_cast<QXYSeries*>(marker->series())));
    connect(marker, &QLegendMarker::clicked, this,
            [this, index] { emit LegendClicked(index, pressed_, QGuiApplication::keyboardModifiers()); });
  }
}

QXYSeries* ChartView::SeriesAt(int index) const {
  return index >= 0 && index < series_.size() ? series_.at(index) : nullptr;
}

QList<QPointF> ChartView::LineAt(int index) const {
  QList<QPointF> line;
  if (index < 0 || index >= lines_.size()) return line;
  for (const QPointF& point : lines_.at(index).Points()) line.append(QPointF(AxisX(point.x()), point.y()));
  return line;
}

void ChartView::SetBackdrop(const QList<AxisSpan>& bands, std::optional<double> marker) {
  bands_ = bands;
  marker_ = marker;
  viewport()->update();
}

void ChartView::SetHint(const QString& hint, bool show) { setToolTip(show ? hint : QString()); }

void ChartView::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, Colour(model_.Look.Color));
  const QRectF plot = chart()->plotArea();
  if (model_.Look.BackWallVisible) painter->fillRect(plot, Colour(model_.Look.BackWallColor));
  const QColor wall = Colour(model_.Look.WallColor);
  painter->fillRect(QRectF(plot.left() - kWallWidth, plot.top(), kWallWidth, plot.height()), wall);
  painter->fillRect(QRectF(plot.left() - kWallWidth, plot.bottom(), plot.width() + kWallWidth, kWallWidth),
                    wall);
  if (series_.isEmpty()) return;
  const auto position = [this](double x) {
    return chart()->mapToPosition(QPointF(AxisX(x), 0), series_.first()).x();
  };
  painter->save();
  painter->setClipRect(plot);
  for (const AxisSpan& band : bands_) {
    const double from = position(band.From);
    painter->fillRect(QRectF(from, plot.top(), position(band.To) - from, plot.height()), Qt::yellow);
  }
  if (marker_) {
    painter->setPen(Qt::white);
    painter->setBrush(Qt::black);
    painter->drawRect(QRectF(position(*marker_) - 2, plot.top(), 4, plot.height()));
  }
  painter->restore();
}

void ChartView::drawForeground(QPainter* painter, const QRectF&) {
  const QPaintEngine* engine = painter->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) {
    // Printed lines and pointers are drawn at the printer's resolution, never from the screen's pictures.
    painter->save();
    painter->setClipRect(LineClip());
    for (int i = 0; i < lines_.size() && i < series_.size(); ++i)
      PaintLine(*painter, i, 0, lines_.at(i).Points().size());
    painter->setClipRect(chart()->plotArea());
    for (int i = 0; i < model_.Series.size() && i < series_.size(); ++i)
      PaintPointers(*painter, i, 0, model_.Series.at(i).Points.size());
    painter->restore();
    return;
  }
  const QRectF scene = sceneRect();
  const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  PaintLineLayer(*painter, scene, pixelRatio);
  PaintPointerLayer(*painter, scene, pixelRatio);
}

QRectF ChartView::LineClip() const {
  const QRectF plot = chart()->plotArea();
  const auto fraction = [](qreal value) { return value - int(value); };
  const qreal left = fraction(plot.left());
  const qreal top = fraction(plot.top());
  return plot.adjusted(-left, -top, std::max(left, fraction(plot.width() + 0.5)),
                       std::max(top, fraction(plot.height() + 0.5)));
}

std::optional<QPen> ChartView::LinePen(int index) const {
  const QPen pen = series_.at(index)->pen();
  if (pen.style() == Qt::NoPen || pen.color().alpha() == 0) return std::nullopt;
  return pen;
}

QTransform ChartView::SceneMapping(int index) const {
  QXYSeries* series = series_.at(index);
  const QPointF origin = chart()->mapToPosition(AxisPoint({.X = 0, .Y = 0}), series);
  const QPointF unit = chart()->mapToPosition(AxisPoint({.X = 1, .Y = 1}), series) - origin;
  return QTransform(unit.x(), 0, 0, unit.y(), origin.x(), origin.y());
}

void ChartView::PaintLine(QPainter& painter, int index, qsizetype from, qsizetype to) {
  from = std::max<qsizetype>(from, 1);
  if (from >= to) return;
  const std::optional<QPen> pen = LinePen(index);
  if (!pen) return;
  painter.setPen(*pen);
  const QTransform mapping = SceneMapping(index);
  const QList<QPointF>& points = lines_.at(index).Points();
  QPointF start = mapping.map(points.at(from - 1));
  for (qsizetype i = from; i < to; ++i) {
    const QPointF end = mapping.map(points.at(i));
    painter.drawLine(start, end);
    start = end;
  }
}

ChartView::HeldRange& ChartView::HeldSegments(int index) {
  if (held_segments_.size() <= index) held_segments_.resize(index + 1);
  return held_segments_[index];
}

void ChartView::PaintLineLayer(QPainter& onto, const QRectF& scene, qreal pixelRatio) {
  const qsizetype count = std::min(lines_.size(), series_.size());
  bool drawn = false;
  for (int i = 0; i < count && !drawn; ++i) drawn = LinePen(i) && lines_.at(i).Points().size() > 1;
  if (!drawn) {
    // No line to draw: no picture to fill and lay over the plot at each repaint.
    line_picture_.Drop();
    held_segments_.clear();
    return;
  }
  const QRectF clip = LineClip();
  // A picture holding a segment it should not (a line that lost points) is painted whole.
  const auto settled = [this](int i) {
    const qsizetype size = lines_.at(i).Points().size();
    return size - kLooseSegments > kLooseSegments ? HeldRange{kLooseSegments, size - kLooseSegments}
                                                  : HeldRange{};
  };
  for (int i = 0; i < count; ++i) {
    const HeldRange held = HeldSegments(i);
    const HeldRange target = settled(i);
    if (held.From != held.To && (held.From < target.From || held.To > target.To)) line_picture_.Invalidate();
  }
  if (line_picture_.Fit(PlotPictureKey(), scene, pixelRatio)) held_segments_.clear();
  QPainter painter;
  for (int i = 0; i < count; ++i) {
    HeldRange& held = HeldSegments(i);
    const HeldRange target = settled(i);
    if (held.From == held.To) held = {target.From, target.From};
    if (held.From == target.From && held.To == target.To) continue;
    if (!painter.isActive()) line_picture_.Open(painter, scene, clip, renderHints());
    PaintLine(painter, i, target.From, held.From);
    PaintLine(painter, i, held.To, target.To);
    held = target;
  }
  if (painter.isActive()) painter.end();
  line_picture_.DrawOver(onto, scene, clip);
  onto.save();
  onto.setClipRect(clip);
  for (int i = 0; i < count; ++i) {
    const HeldRange& held = HeldSegments(i);
    const qsizetype size = lines_.at(i).Points().size();
    if (held.From == held.To) {
      PaintLine(onto, i, 0, size);
    } else {
      PaintLine(onto, i, 0, held.From);
      PaintLine(onto, i, held.To, size);
    }
  }
  onto.restore();
}

std::optional<int> ChartView::SeriesUnder(const QPointF& at) const {
  if (!LineClip().contains(at)) return std::nullopt;
  for (int index = static_cast<int>(std::min(lines_.size(), series_.size())) - 1; index >= 0; --index) {
    // Clicks reach a line within its pen's width times the square root of two, its corners' reach.
    const double width = series_.at(index)->pen().width() * 1.42;
    const QTransform mapping = SceneMapping(index);
    const QList<QPointF>& points = lines_.at(index).Points();
    for (qsizetype i = 1; i < points.size(); ++i) {
      if (OnStroke(at, mapping.map(points.at(i - 1)), mapping.map(points.at(i)), width)) return index;
    }
  }
  return std::nullopt;
}

bool ChartView::DrawsPointers() const {
  return std::any_of(model_.Series.begin(), model_.Series.end(), [](const ChartSeries& series) {
    return !series.Transparent && (series.PointsVisible || series.Style == ChartSeriesStyle::Bars);
  });
}

QList<double> ChartView::PlotPictureKey() const {
  const QRectF plot = chart()->plotArea();
  const QRectF scene = sceneRect();
  QList<double> key{plot.left(),
                    plot.top(),
                    plot.width(),
                    plot.height(),
                    scene.width(),
                    scene.height(),
                    left_->min(),
                    left_->max(),
                    right_->min(),
                    right_->max(),
                    double(right_->isVisible())};
  if (bottom_ == bottom_times_) {
    key << double(bottom_times_->min().toMSecsSinceEpoch())
        << double(bottom_times_->max().toMSecsSinceEpoch());
  } else {
    const auto* values = static_cast<const QValueAxis*>(bottom_);
    key << values->min() << values->max();
  }
  return key;
}

void ChartView::PaintPointerLayer(QPainter& onto, const QRectF& scene, qreal pixelRatio) {
  if (!DrawsPointers()) {
    // Lines alone: no picture to fill and lay over the plot at each repaint.
    pointer_picture_.Drop();
    held_pointers_.clear();
    return;
  }
  const QRectF plot = chart()->plotArea();
  if (pointer_picture_.Fit(PlotPictureKey(), scene, pixelRatio)) held_pointers_.clear();
  QPainter painter;
  for (int i = 0; i < model_.Series.size() && i < series_.size(); ++i) {
    const ChartSeries& series = model_.Series.at(i);
    // Bars are laid out over the plot's width together: the picture holds them all.
    const qsizetype shown = series.Points.size();
    const qsizetype target =
        series.Style == ChartSeriesStyle::Bars ? shown : std::max<qsizetype>(shown - kLoosePointers, 0);
    HeldRange& held = HeldPointers(i);
    if (held.From == held.To) held = {};
    if (held.From == 0 && held.To >= target) continue;
    if (!painter.isActive()) pointer_picture_.Open(painter, scene, plot, renderHints());
    PaintPointers(painter, i, 0, held.From);
    PaintPointers(painter, i, std::max(held.To, held.From), target);
    held = {0, std::max(held.To, target)};
  }
  if (painter.isActive()) painter.end();
  pointer_picture_.DrawOver(onto, scene, plot);
  onto.save();
  onto.setClipRect(plot);
  for (int i = 0; i < model_.Series.size() && i < series_.size(); ++i)
    PaintPointers(onto, i, HeldPointers(i).To, model_.Series.at(i).Points.size());
  onto.restore();
}

void ChartView::PaintPointers(QPainter& painter, int index, qsizetype from, qsizetype to) {
  if (from >= to) return;
  const ChartSeries& model = model_.Series.at(index);
  if (model.Transparent) return;
  QXYSeries* series = series_.at(index);
  const QColor own = SeriesColour(index);
  const QRectF plot = chart()->plotArea();
  if (model.Style == ChartSeriesStyle::Bars) {
    const double half = std::max(2.0, plot.width() / std::max<qsizetype>(model.Points.size(), 1) / 3);
    for (qsizetype i = from; i < to; ++i) {
      const ChartPoint& point = model.Points.at(i);
      const QPointF top = chart()->mapToPosition(AxisPoint(point), series);
      const QPointF base = chart()->mapToPosition(QPointF(AxisX(point.X), 0), series);
      painter.fillRect(
          QRectF(QPointF(top.x() - half, top.y()), QPointF(top.x() + half, base.y())).normalized(),
          Colour(ShownPointColor(point.Color, QColorToColor(own))));
    }
    return;
  }
  for (qsizetype i = from; i < to; ++i) PaintPointer(painter, index, model.Points.at(i));
}

void ChartView::PaintPointer(QPainter& painter, int index, const ChartPoint& point) {
  const ChartSeries& model = model_.Series.at(index);
  if (model.Transparent || !model.PointsVisible || model.Style == ChartSeriesStyle::Bars) return;
  const QPointF centre = chart()->mapToPosition(AxisPoint(point), series_.at(index));
  const QRectF plot = chart()->plotArea();
  if (!plot.adjusted(-model.PointSize, -model.PointSize, model.PointSize, model.PointSize).contains(centre))
    return;
  const QColor colour = Colour(ShownPointColor(point.Color, QColorToColor(SeriesColour(index))));
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Printing draws each pointer at the printer's resolution.
  if (painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster) {
    tarvik::PaintPointer(painter, centre, model.PointerStyle, model.PointSize, colour, model.PointerImage);
    return;
  }
  const PointerPicture& sprite = PointerSprite(model, colour, ratio);
  painter.drawImage(QPointF(std::round(centre.x() - sprite.Half) + sprite.Offset.x(),
                            std::round(centre.y() - sprite.Half) + sprite.Offset.y()),
                    sprite.Image);
}

const ChartView::PointerPicture& ChartView::PointerSprite(const ChartSeries& series, const QColor& colour,
                                                          qreal pixelRatio) {
  const PointerLook look{series.PointerStyle, series.PointSize, colour.rgba(), series.PointerImage.cacheKey(),
                         pixelRatio};
  if (last_sprite_ && last_sprite_->first == look) return last_sprite_->second;
  const auto found = pointer_sprites_.constFind(look);
  if (found != pointer_sprites_.constEnd()) {
    last_sprite_.emplace(look, *found);
    return last_sprite_->second;
  }
  constexpr qsizetype kMostSprites = 512;  // the colours of cars and markers of a few charts
  if (pointer_sprites_.size() >= kMostSprites) pointer_sprites_.clear();
  // Room for the pointer, its outline and a picture pointer's width.
  const int half = std::max(series.PointSize, 2) * 2 + 2 +
                   (series.PointerImage.isNull() ? 0
                                                 : series.PointerImage.width() * 4 * series.PointSize /
                                                       std::max(series.PointerImage.height(), 1));
  QImage sprite(QSize(2 * half, 2 * half) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  sprite.setDevicePixelRatio(pixelRatio);
  sprite.fill(Qt::transparent);
  QPainter painter(&sprite);
  painter.setRenderHints(renderHints());
  tarvik::PaintPointer(painter, QPointF(half, half), series.PointerStyle, series.PointSize, colour,
                       series.PointerImage);
  painter.end();
  const PointerPicture picture = CroppedSprite(sprite, half);
  pointer_sprites_.insert(look, picture);
  last_sprite_.emplace(look, picture);
  return last_sprite_->second;
}

// Most of a pointer's square is transparent, which a copy of the square would blend for nothing: the
// picture keeps the square's painted part, cut at whole pixels so that it lands where the square would.
ChartView::PointerPicture ChartView::CroppedSprite(const QImage& sprite, int half) {
  const qreal ratio = sprite.devicePixelRatio();
  const int step = static_cast<int>(ratio);
  if (step != ratio) return {sprite, {}, half};
  int left = sprite.width();
  int top = sprite.height();
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < sprite.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(sprite.constScanLine(y));
    for (int x = 0; x < sprite.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {QImage(), {}, half};
  left = left / step * step;
  top = top / step * step;
  const QRect painted(left, top, (right - left) / step * step + step, (bottom - top) / step * step + step);
  QImage cropped = sprite.copy(painted);
  cropped.setDevicePixelRatio(ratio);
  return {cropped, QPoint(left / step, top / step), half};
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button();
  const QPointF at = event->position();
  const QRectF plot = chart()->plotArea();
  if (event->button() == Qt::LeftButton) {
    if (at.x() < plot.left() && at.y() >= plot.top() && at.y() <= plot.bottom()) {
      emit LeftAxisClicked();
    } else if (at.y() > plot.bottom() && at.x() >= plot.left() && at.x() <= plot.right()) {
      emit BottomAxisClicked();
    } else if (at.y() < plot.top() && at.x() >= plot.left() && at.x() <= plot.right()) {
      emit TitleClicked();
    } else {
      emit ChartClicked();
    }
    PressSeries(at);
  }
  QChartView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  // A line's click comes at the release, with the point pressed, as Qt Charts gives a series' click.
  if (event->button() == Qt::LeftButton && pressed_series_) {
    const auto [index, point] = *std::exchange(pressed_series_, std::nullopt);
    emit SeriesClicked(index, point, QGuiApplication::keyboardModifiers());
  }
  QChartView::mouseReleaseEvent(event);
}

void ChartView::PressSeries(const QPointF& at) {
  pressed_series_.reset();
  if (const std::optional<int> index = SeriesUnder(at)) {
    const QPointF value = chart()->mapToValue(at, series_.at(*index));
    pressed_series_.emplace(*index, ChartPoint{.X = ModelX(value.x()), .Y = value.y()});
  }
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press on the line too, as Qt Charts takes it.
  if (event->button() == Qt::LeftButton) PressSeries(event->position());
  emit ChartDoubleClicked();
  QChartView::mouseDoubleClickEvent(event);
}

void ChartView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ShiftModifier)) {
    QChartView::wheelEvent(event);
    return;
  }
  const QRectF plot = chart()->plotArea();
  // Shift turns a vertical wheel into a horizontal one on some platforms.
  const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  emit LeftAxisWheel(event->position().y() - plot.top(), plot.height(), delta);
  event->accept();
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  // The chart laid out at its new size at once, its labels fitted to it: a picture taken of a view
  // never shown (which takes its size only then) shows them as the screen would.
  chart()->layout()->activate();
  if (RefitBottomAxis()) chart()->layout()->activate();
}

QImage ChartView::Picture() { return grab().toImage(); }

void ChartView::Print(QPrinter& printer, const QMarginsF& chartMargins) {
  QPainter painter;
  if (!BeginPrinting(painter, printer)) return;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double dpiX = printer.logicalDpiX();
  const double dpiY = printer.logicalDpiY();
  const QRectF inside =
      QRectF(0, 0, page.width(), page.height())
          .adjusted(LeftMargin * dpiX, TopMargin * dpiY, -RightMargin * dpiX, -BottomMargin * dpiY);
  const QRectF target = inside.adjusted(
      inside.width() * chartMargins.left() / 100, inside.height() * chartMargins.top() / 100,
      -inside.width() * chartMargins.right() / 100, -inside.height() * chartMargins.bottom() / 100);
  render(&painter, target, viewport()->rect(), Qt::KeepAspectRatio);
}

}  // namespace tarvik
