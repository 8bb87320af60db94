/*
 * Creates, colours and restyles a chart's series, and carries out the clicks and menu edits that
 * change their look. ContinueCarSeries picks one of three style routines, appends series until the
 * one at SeriesCount exists, then restyles that one for the car. Series are reused by position, so
 * a property the routine does not set keeps the value an earlier use gave it. Per-car settings
 * live in Competitors, where a negative value means unset and a fallback applies. The highlight is
 * remembered as a series title, and the per-car edits work out their car from that text.
 */
#include "graphs/series_styling.h"

#include <QHash>
#include <algorithm>
#include <limits>

#include "common/colour_distance.h"
#include "graphs/graph_analysis.h"
#include "graphs/refresh_context.h"
#include "model/car_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// Zero counts as set, so a car can hold a width or size of 0; any negative number means "use the
// default".
bool IsSet(int32_t value) { return value >= 0; }
// Read as a signed number, a colour with its top bit set is negative and counts as unset, while
// black (0) is a real choice.
bool IsSet(TColor colour) { return static_cast<int32_t>(colour) >= 0; }

// Titles of a driver's or virtual car's series ("12-Smith", "12-2.5") are drawn twice as wide; the
// lap-down lines ("12-Lap") are not.
bool IsWideTitle(const QString& title) {
  return title.contains(u'-') && !title.contains(QStringLiteral("-Lap"));
}

bool UsesCarNumberImage(const GraphAnalysis& graph, const TCompetitorInfo& car) {
  return graph.Options.Checked(QStringLiteral("mnuUseCarNumberImages")) && !car.CarNumberImage.isNull();
}

// Must run after the pointer style is set, since an image replaces that style with the rectangle.
// Without an image the old one is cleared, because a reused series may still hold another car's.
void ApplyCarNumberImage(const GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries& series) {
  if (!UsesCarNumberImage(graph, car)) {
    series.PointerImage = QImage();
    return;
  }
  series.PointerStyle = static_cast<int>(TPointerStyle::Rectangle);
  series.PointerImage = car.CarNumberImage;
}

// A series reused for a car may have been a weather overlay's: every car series is on the left axis.
void TakeOverForCar(ChartSeries& series) { series.OnRightAxis = false; }

// The reference points into the chart's list: appending another series may move the elements and
// leave it dangling.
ChartSeries& Created(GraphAnalysis& graph, ChartSeriesStyle style) {
  ChartSeries series;
  series.Style = style;
  series.Transparent = graph.LineWidth <= 0;
  graph.Chart.Series.append(series);
  return graph.Chart.Series.last();
}

// The car a series title names: its text up to the first "-", trimmed; -1 when no such car.
int32_t SlotOfSeriesTitle(const QString& title) {
  return FindCompetitor(title.section(u'-', 0, 0).trimmed());
}

int32_t CarLineWidth(const GraphAnalysis& graph, int32_t slot) {
  if (slot >= 0 && IsSet(Competitors.at(slot).GraphWidth)) return Competitors.at(slot).GraphWidth;
  return graph.LineWidth;
}

int32_t CarPointSize(const GraphAnalysis& graph, int32_t slot) {
  if (slot >= 0 && IsSet(Competitors.at(slot).GraphSize)) return Competitors.at(slot).GraphSize;
  return graph.PointSize;
}

// Undoes a highlight by working the widths out again from the title: with a car width of 3,
// "12-Smith" gets 6 and "12-Lap" gets 3. A pen of 1 or less is left as it is.
void ResetSeriesLook(const GraphAnalysis& graph, ChartSeries& series) {
  const int32_t slot = SlotOfSeriesTitle(series.Title);
  if (series.PenWidth > 1) {
    series.PenWidth = CarLineWidth(graph, slot) * (IsWideTitle(series.Title) ? 2 : 1);
  }
  if (series.Style == ChartSeriesStyle::Line) series.PointSize = CarPointSize(graph, slot);
}

// The car of the highlighted series' title: up to its first blank, and before its "-" when it has one.
QString HighlightedCar(const GraphAnalysis& graph) {
  // "12-Smith" and "12 Smith" both give "12"; with nothing highlighted the result is empty.
  QString number = graph.HighlightedSeries.section(u' ', 0, 0);
  if (number.contains(u'-')) number = number.section(u'-', 0, 0);
  return number;
}

// Cancelling gives back the current value, so none means one thing to the caller: the text was not
// an integer.
std::optional<int32_t> AskCarInteger(const QString& number, const QString& what, const QString& prompt,
                                     int32_t current) {
  const std::optional<QString> answer = AppDialogs().InputQuery(
      QStringLiteral("Set Car #") + number + u' ' + what, prompt, QString::number(current));
  if (!answer) return current;
  return TryStrToInt(answer->trimmed());
}

}  // namespace

int PointerStyleForIndex(int n) {
  static constexpr TPointerStyle kStyles[] = {
      TPointerStyle::Circle,       TPointerStyle::Triangle,      TPointerStyle::DownTriangle,
      TPointerStyle::LeftTriangle, TPointerStyle::RightTriangle, TPointerStyle::Diamond,
      TPointerStyle::Rectangle,    TPointerStyle::Hexagon,       TPointerStyle::Donut,
  };
  // C++ keeps the sign of a remainder, hence the second step: -1 % 9 is -1, plus 9 is 8, the
  // donut. Index 10 gives 1, the triangle.
  return static_cast<int>(kStyles[((n % 9) + 9) % 9]);
}

TColor CarSeriesColor(const TCompetitorInfo& car) {
  if (IsSet(car.GraphColor)) return car.GraphColor;
  if (car.CarColor != DefaultCarColor || CarPalette.isEmpty()) return car.CarColor;
  const qsizetype count = CarPalette.size();
  // The same double remainder keeps the index inside the palette: with 10 colours an id of -3
  // gives 7.
  return CarPalette.at(((car.TransponderID % count) + count) % count);
}

void StyleLineSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series) {
  // The pen width is set at creation alone, so a highlighted line stays thick when a refresh
  // restyles it. Colour, point size and pointer are set again on each call.
  if (!series) {
    series = &Created(graph, ChartSeriesStyle::Line);
    series->PenWidth = IsSet(car.GraphWidth) ? car.GraphWidth : graph.LineWidth;
  }
  TakeOverForCar(*series);
  series->PointsVisible = true;
  series->Color = CarSeriesColor(car);
  series->PointSize = IsSet(car.GraphSize) ? car.GraphSize : graph.PointSize;
  // The position the series was created at, so that a car keeps its pointer from one refresh to the next.
  const int created = static_cast<int>(series - graph.Chart.Series.constData()) + 1;
  series->PointerStyle = IsSet(car.GraphShape) ? car.GraphShape : PointerStyleForIndex(created);
  ApplyCarNumberImage(graph, car, *series);
}

void StyleBarSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series) {
  if (!series) {
    series = &Created(graph, ChartSeriesStyle::Bars);
    series->PenWidth = graph.LineWidth;
  }
  TakeOverForCar(*series);
  series->Color = CarSeriesColor(car);
  // A car's own width is applied on each restyle; without one the series keeps the width it has.
  if (IsSet(car.GraphWidth)) series->PenWidth = car.GraphWidth;
}

void StylePointSeries(GraphAnalysis& graph, const TCompetitorInfo& car, ChartSeries* series) {
  if (!series) {
    // Taken before the append, so it is the new series' own index: the first one gets 0, the
    // circle.
    const int position = static_cast<int>(graph.Chart.Series.size());
    series = &Created(graph, ChartSeriesStyle::Points);
    series->PointerStyle = PointerStyleForIndex(position);
    series->PointsVisible = true;
    series->PointSize = graph.PointSize;
    series->PenWidth = graph.LineWidth;
  }
  TakeOverForCar(*series);
  series->Color = CarSeriesColor(car);
  // Unlike the line routine, a reused series keeps its size, width and shape where the car sets
  // none.
  if (IsSet(car.GraphSize)) series->PointSize = car.GraphSize;
  if (IsSet(car.GraphWidth)) series->PenWidth = car.GraphWidth;
  if (IsSet(car.GraphShape)) series->PointerStyle = car.GraphShape;
  ApplyCarNumberImage(graph, car, *series);
}

ChartSeries& StartCarSeries(RefreshContext& context, const TCompetitorInfo& car, ChartSeriesStyle style,
                            const QString& title) {
  ChartSeries& series = ContinueCarSeries(context, car, style, title);
  series.Points.clear();
  return series;
}

// Does not advance SeriesCount: the builder does so once the series is filled, and until then a
// second call returns the same series. The style of a series already in that place is not checked,
// so those of another kind must be removed beforehand.
ChartSeries& ContinueCarSeries(RefreshContext& context, const TCompetitorInfo& car, ChartSeriesStyle style,
                               const QString& title) {
  GraphAnalysis& graph = *context.Window;
  const auto factory = style == ChartSeriesStyle::Line     ? StyleLineSeries
                       : style == ChartSeriesStyle::Points ? StylePointSeries
                                                           : StyleBarSeries;
  while (graph.Chart.Series.size() < context.SeriesCount + 1) factory(graph, car, nullptr);
  // Looked up after the loop, because the appends may have moved the list's elements.
  ChartSeries& series = graph.Chart.Series[context.SeriesCount];
  factory(graph, car, &series);
  series.Car = car.Number;
  series.Name = series.Title = title;
  series.LineVisible = true;
  return series;
}

void KeepSeriesOfStyle(ChartModel& chart, ChartSeriesStyle style) {
  chart.Series.removeIf([style](const ChartSeries& series) { return series.Style != style; });
}

void TrimSeries(GraphAnalysis& graph) { graph.Chart.KeepSeries(graph.CarList.size()); }

// Works through the series in chart order, so an earlier car has first claim on a colour and later
// ones give way.
void KeepSeriesColoursApart(GraphAnalysis& graph) {
  QList<TColor> taken;
  const auto nearest = [&taken](TColor colour) {
    // With nothing taken yet the distance is infinite, so the first car keeps its colour.
    double distance = std::numeric_limits<double>::infinity();
    for (const TColor other : taken) distance = std::min(distance, ColourDistance(colour, other));
    return distance;
  };
  // The lines of no car keep their colours; the cars keep clear of them.
  for (const ChartSeries& series : graph.Chart.Series) {
    if (series.Car.isEmpty() && series.Color) taken.append(*series.Color);
  }
  QHash<QString, TColor> carColours;
  for (ChartSeries& series : graph.Chart.Series) {
    if (series.Car.isEmpty() || !series.Color) continue;
    // A car's later series copy the colour settled for its first and are not compared with the
    // others.
    if (const auto known = carColours.constFind(series.Car); known != carColours.cend()) {
      series.Color = *known;
      continue;
    }
    const int32_t slot = FindCompetitor(series.Car);
    const bool chosen = slot >= 0 && IsSet(Competitors.at(slot).GraphColor);
    if (!chosen && nearest(*series.Color) < kDistinctColourDistance) {
      // Starting from the car's own distance means a change can only improve matters. If its own
      // is 5 and the palette offers 4, 20 and 20, the first 20 wins; with an empty palette the
      // colour stays.
      double farthest = nearest(*series.Color);
      for (const TColor candidate : CarPalette) {
        const double distance = nearest(candidate);
        if (distance > farthest) {
          farthest = distance;
          series.Color = candidate;
        }
      }
    }
    carColours.insert(series.Car, *series.Color);
    // A colour the user chose is recorded too, so that later cars keep clear of it.
    taken.append(*series.Color);
  }
}

bool SetLineWidth(GraphAnalysis& graph, bool ask) {
  // Without a question, or when it is cancelled, the current width is parsed back and applied
  // again to the series.
  QString text = QString::number(graph.LineWidth);
  if (ask) {
    text = AppDialogs()
               .InputQuery(QStringLiteral("Set Graph Line Width"), QStringLiteral("Graph Line Width"), text)
               .value_or(text);
  }
  const std::optional<int32_t> width = TryStrToInt(text.trimmed());
  if (!width) {
    AppDialogs().ShowMessage(
        MessageKind::Error, {},
        QStringLiteral("Invalid integer:") + text + QStringLiteral(". Please try again."));
    return false;
  }
  graph.LineWidth = *width;
  for (ChartSeries& series : graph.Chart.Series) {
    series.Transparent = graph.LineWidth <= 0;
    // A width of 0 or less makes the series transparent and leaves their pens alone. Otherwise a
    // width of 3 gives "12-Smith" 6 and "12" 3, whatever width the car itself has set.
    if (graph.LineWidth > 0 && series.PenWidth >= 1) {
      series.PenWidth = graph.LineWidth * (IsWideTitle(series.Title) ? 2 : 1);
    }
  }
  return true;
}

void SetPointSize(GraphAnalysis& graph, bool ask) {
  if (ask) {
    const QString current = QString::number(graph.PointSize);
    const QString answer =
        AppDialogs()
            .InputQuery(QStringLiteral("Graph Point Size"), QStringLiteral("Graph Point Size"), current)
            .value_or(current);
    // Text that is not an integer ends the edit without a message, and the old size stays.
    const std::optional<int32_t> size = TryStrToInt(answer.trimmed());
    if (!size) return;
    graph.PointSize = *size;
  }
  for (ChartSeries& series : graph.Chart.Series) {
    if (series.Style != ChartSeriesStyle::Line) return;
    series.PointSize = graph.PointSize;
  }
}

void HighlightSeries(GraphAnalysis& graph, int index, bool shift, const std::optional<ChartPoint>& clicked) {
  if (index < 0 || index >= graph.Chart.Series.size()) return;
  // Without Shift the other series lose their highlight first; with Shift they keep it, so several
  // can be thick at once.
  if (!shift) {
    for (ChartSeries& series : graph.Chart.Series) ResetSeriesLook(graph, series);
  }
  ChartSeries& series = graph.Chart.Series[index];
  // The highlight is recognised by its pen width alone: with a line width of 2, a pen of 8 counts
  // as highlighted.
  const bool highlighted = series.PenWidth == 4 * graph.LineWidth;
  if (shift && highlighted) {
    series.PenWidth = graph.LineWidth;
    if (series.Style == ChartSeriesStyle::Line)
      series.PointSize = CarPointSize(graph, SlotOfSeriesTitle(series.Title));
    graph.HighlightedSeries.clear();
    graph.Hint.clear();
    graph.ShowHint = false;
    return;
  }
  series.PenWidth = 4 * graph.LineWidth;
  if (series.Style == ChartSeriesStyle::Line) series.PointSize = 2 * graph.PointSize;
  graph.HighlightedSeries = series.Title;
  graph.Hint = u'#' + series.Title;
  if (clicked) {
    graph.Hint +=
        QStringLiteral(" (") + FloatToStrLocale(clicked->X) + u',' + FloatToStrLocale(clicked->Y) + u')';
  }
  graph.ShowHint = true;
}

bool EditCarGraphStyle(GraphAnalysis& graph, CarGraphStyle what) {
  const QString number = HighlightedCar(graph);
  const int32_t slot = FindCompetitor(number);
  if (slot < 0) return false;
  TCompetitorInfo& car = Competitors[slot];
  if (what == CarGraphStyle::Color) {
    // A car without a colour of its own opens the picker at black.
    const std::optional<QColor> chosen = AppDialogs().ChooseColor(
        QStringLiteral("Color"), ColorToQColor(IsSet(car.GraphColor) ? car.GraphColor : 0));
    if (!chosen) return false;
    car.GraphColor = QColorToColor(*chosen);
  } else {
    struct Question {
      const char* what;
      const char* prompt;
      int32_t TCompetitorInfo::*field;
    };
    // The rows must follow the order of CarGraphStyle after Color, as the index is the enum value
    // less one: Shape is 2 and picks row 1.
    static const Question kQuestions[] = {
        {"line width.", "Enter Line Width. Enter -1 to use default.", &TCompetitorInfo::GraphWidth},
        {"Point Shape.", "Enter Point Shape. Enter -1 to use default.", &TCompetitorInfo::GraphShape},
        {"Point Size.", "Enter Point Size. Enter -1 to use default.", &TCompetitorInfo::GraphSize},
    };
    const Question& question = kQuestions[static_cast<int>(what) - 1];
    const std::optional<int32_t> value =
        AskCarInteger(number, QString::fromLatin1(question.what), QString::fromLatin1(question.prompt),
                      car.*question.field);
    if (!value) return false;
    car.*question.field = *value;
  }
  SaveCarColors(car);
  return true;
}

void AddVirtualCar(GraphAnalysis& graph) {
  QString car;
  if (!graph.HighlightedSeries.isEmpty()) {
    car = graph.HighlightedSeries.section(u' ', 0, 0);
    // "12-Smith" is cut to "12", but "12-Lap" is not a wide title, keeps its "-" and is turned
    // away below.
    if (IsWideTitle(graph.HighlightedSeries)) car = car.section(u'-', 0, 0);
  } else {
    car = AppDialogs()
              .InputQuery(QStringLiteral("Virtual Car Offset, Select Car"),
                          QStringLiteral("Enter # of Car to Offset."), {})
              .value_or(QString());
  }
  if (car.isEmpty() || car.contains(u'-')) return;
  const QString answer =
      AppDialogs()
          .InputQuery(QStringLiteral("Virtual Car Offset to #") + car,
                      QStringLiteral("Offset in seconds (0 or blank to clear), L=lap down:"),
                      QStringLiteral("0"))
          .value_or(QStringLiteral("0"));
  QString entry;
  if (answer == QLatin1String("L")) {
    entry = car + u'L';
  } else if (answer.trimmed().isEmpty() || answer == QLatin1String("0")) {
    // The letter after the number keeps other cars' entries: "1G" is no prefix of "12G2.5".
    graph.VirtualCars.removeIf([&car](const QString& virtualCar) {
      return virtualCar.startsWith(car + u'G') || virtualCar.startsWith(car + u'L');
    });
  } else if (TryStrToFloatLocale(answer.trimmed())) {
    // Car 12 with an offset of 2.5 becomes "12G2.5", and with L "12L". Other text leaves the entry
    // empty and nothing is added.
    entry = car + u'G' + answer.trimmed();
  }
  if (!entry.isEmpty() && !graph.VirtualCars.contains(entry)) graph.VirtualCars.append(entry);
  graph.VirtualCars.sort();
  TrimSeries(graph);
}

}  // namespace tarvik
