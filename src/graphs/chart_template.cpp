/*
 * Turns a chart into JSON text and back, and saves or loads that text as a file. Writing goes
 * through one function per part of the chart, each with a reading counterpart that uses the same
 * keys, so a field has to be changed on both sides. Reading passes a single Reader through all
 * parts; it keeps the first error while the calls after it go on with default values. The error is
 * looked at before the chart is handed out, so a caller gets either a complete chart or a reason
 * for the refusal.
 */
#include "graphs/chart_template.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Compared exactly when a template is read, so a changed text would refuse the templates already
// saved.
const QString kFormat = QStringLiteral("Tarvik chart template");
// Reading accepts this number alone; raising it refuses older files unless ReadChartTemplate
// learns to take them.
constexpr int kVersion = 1;

// Indexed by the value of ChartSeriesStyle in both directions, so the order must follow that
// enumeration and a new style needs a name here.
const char* const kStyleNames[] = {"line", "points", "bars"};

QJsonObject AxisObject(const ChartAxis& axis) {
  return {{"title", axis.Title},
          {"autoMinimum", axis.AutoMinimum},
          {"autoMaximum", axis.AutoMaximum},
          {"minimum", axis.Minimum},
          {"maximum", axis.Maximum},
          {"dateTime", axis.DateTime},
          {"dateTimeFormat", axis.DateTimeFormat},
          {"labelAngle", axis.LabelAngle},
          {"increment", axis.Increment},
          {"inverted", axis.Inverted}};
}

// JSON numbers are doubles, which hold each colour value up to 0xFFFFFFFF exactly.
QJsonObject LookObject(const ChartLook& look) {
  return {{"color", double(look.Color)},
          {"backWallColor", double(look.BackWallColor)},
          {"backWallVisible", look.BackWallVisible},
          {"wallColor", double(look.WallColor)},
          {"lineColor", double(look.LineColor)},
          {"textColor", double(look.TextColor)}};
}

// A point becomes a list of five fields without keys, so their order is part of the format: x, y,
// label, colour, row. A series colour or a row that is not set is written as null, not left out,
// since ReadSeries and ReadPoint expect it to be present.
QJsonObject SeriesObject(const ChartSeries& series) {
  QJsonArray points;
  for (const ChartPoint& point : series.Points) {
    points.append(QJsonArray{point.X, point.Y, point.Label, double(point.Color),
                             point.Row ? QJsonValue(*point.Row) : QJsonValue()});
  }
  return {{"name", series.Name},
          {"title", series.Title},
          {"style", QLatin1String(kStyleNames[static_cast<int>(series.Style)])},
          {"color", series.Color ? QJsonValue(double(*series.Color)) : QJsonValue()},
          {"penWidth", series.PenWidth},
          {"lineVisible", series.LineVisible},
          {"transparent", series.Transparent},
          {"pointsVisible", series.PointsVisible},
          {"pointerStyle", series.PointerStyle},
          {"pointSize", series.PointSize},
          {"xDateTime", series.XDateTime},
          {"rightAxis", series.OnRightAxis},
          {"points", points}};
}

// Reads fields and remembers the first one that is missing, of the wrong type or out of range.
class Reader {
 public:
  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  void Fail(const QString& what) {
    // Later errors are often a result of the first, such as the missing fields of an object that
    // was not there, so they do not replace it.
    if (error_.isEmpty()) error_ = what;
  }

  QString Text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key gives an undefined value, which is not a string and fails here too. The length
    // is counted in UTF-16 units.
    if (!value.isString() || value.toString().size() > kMaxTemplateText) {
      Fail(QStringLiteral("\"%1\" is not a text of at most %2 characters").arg(key).arg(kMaxTemplateText));
      return {};
    }
    return value.toString();
  }
  bool Bool(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool()) Fail(QStringLiteral("\"%1\" is not true or false").arg(key));
    return value.toBool();
  }
  double Number(const QJsonValue& value, const QString& key, double low, double high) {
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || number < low || number > high) {
      Fail(QStringLiteral("\"%1\" is not a number from %2 to %3").arg(key).arg(low).arg(high));
      return 0;
    }
    return number;
  }
  double Number(const QJsonObject& object, const char* key, double low, double high) {
    return Number(object.value(QLatin1String(key)), QLatin1String(key), low, high);
  }
  int Integer(const QJsonObject& object, const char* key, int low, int high) {
    // The range is tested before the fraction is cut off: with limits of -360 and 360, 45.9
    // becomes 45, while 360.5 is refused. The limits must fit an int, or the cast would be
    // undefined.
    return static_cast<int>(std::trunc(Number(object, key, low, high)));
  }
  TColor Color(const QJsonValue& value, const QString& key) {
    return static_cast<TColor>(Number(value, key, 0, 0xFFFFFFFFu));
  }
  QJsonObject Object(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // After a failure an empty object is returned, so the caller can go on reading without a test
    // of its own.
    if (!value.isObject()) Fail(QStringLiteral("\"%1\" is not an object").arg(key));
    return value.toObject();
  }
  QJsonArray Array(const QJsonObject& object, const char* key, qsizetype limit) {
    const QJsonValue value = object.value(QLatin1String(key));
    // The limit is tested before an entry is read, so an overlong list costs no work per entry.
    if (!value.isArray() || value.toArray().size() > limit) {
      Fail(QStringLiteral("\"%1\" is not a list of at most %2 entries").arg(key).arg(limit));
      return {};
    }
    return value.toArray();
  }

 private:
  QString error_;
};

// Lies below 2 to the power of 53, about 9e15, so whole numbers up to this limit are exact in a
// double.
constexpr double kCoordinateLimit = 1e15;

ChartAxis ReadAxis(Reader& reader, const QJsonObject& object) {
  ChartAxis axis;
  axis.Title = reader.Text(object, "title");
  axis.AutoMinimum = reader.Bool(object, "autoMinimum");
  axis.AutoMaximum = reader.Bool(object, "autoMaximum");
  axis.Minimum = reader.Number(object, "minimum", -kCoordinateLimit, kCoordinateLimit);
  axis.Maximum = reader.Number(object, "maximum", -kCoordinateLimit, kCoordinateLimit);
  axis.DateTime = reader.Bool(object, "dateTime");
  axis.DateTimeFormat = reader.Text(object, "dateTimeFormat");
  axis.LabelAngle = reader.Integer(object, "labelAngle", -360, 360);
  // Unlike the bounds, the increment may not be negative; 0 is accepted.
  axis.Increment = reader.Number(object, "increment", 0, kCoordinateLimit);
  axis.Inverted = reader.Bool(object, "inverted");
  return axis;
}

ChartLook ReadLook(Reader& reader, const QJsonObject& object) {
  ChartLook look;
  // Color takes the value itself, as a point's colour has no key; the name passed along serves the
  // error text.
  look.Color = reader.Color(object.value(QLatin1String("color")), QStringLiteral("color"));
  look.BackWallColor =
      reader.Color(object.value(QLatin1String("backWallColor")), QStringLiteral("backWallColor"));
  look.BackWallVisible = reader.Bool(object, "backWallVisible");
  look.WallColor = reader.Color(object.value(QLatin1String("wallColor")), QStringLiteral("wallColor"));
  look.LineColor = reader.Color(object.value(QLatin1String("lineColor")), QStringLiteral("lineColor"));
  look.TextColor = reader.Color(object.value(QLatin1String("textColor")), QStringLiteral("textColor"));
  return look;
}

ChartPoint ReadPoint(Reader& reader, const QJsonValue& value) {
  const QJsonArray fields = value.toArray();
  // The shape is tested first, so the fixed positions below exist. A value that is not a list
  // gives an empty one, whose size is not 5.
  if (!value.isArray() || fields.size() != 5 || !fields.at(2).isString() ||
      fields.at(2).toString().size() > kMaxTemplateText) {
    reader.Fail(QStringLiteral("a point is not [x, y, label, colour, row]"));
    return {};
  }
  ChartPoint point;
  point.X = reader.Number(fields.at(0), QStringLiteral("x"), -kCoordinateLimit, kCoordinateLimit);
  point.Y = reader.Number(fields.at(1), QStringLiteral("y"), -kCoordinateLimit, kCoordinateLimit);
  point.Label = fields.at(2).toString();
  point.Color = reader.Color(fields.at(3), QStringLiteral("point colour"));
  // Null leaves the row unset, which differs from row 0. The limits of 1e9 fit an int, and a
  // fraction is cut off.
  if (!fields.at(4).isNull())
    point.Row = static_cast<int>(reader.Number(fields.at(4), QStringLiteral("row"), -1e9, 1e9));
  return point;
}

ChartSeries ReadSeries(Reader& reader, const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  if (!value.isObject()) reader.Fail(QStringLiteral("a series is not an object"));
  ChartSeries series;
  series.Name = reader.Text(object, "name");
  series.Title = reader.Text(object, "title");
  const QString style = reader.Text(object, "style");
  const auto* found = std::find_if(std::begin(kStyleNames), std::end(kStyleNames),
                                   [&style](const char* name) { return style == QLatin1String(name); });
  // An unknown name fails the whole template; the style then falls back to index 0 so that the
  // cast below still has a valid value. For "points" the distance from the start is 1.
  if (found == std::end(kStyleNames)) reader.Fail(QStringLiteral("unknown series style \"%1\"").arg(style));
  series.Style =
      static_cast<ChartSeriesStyle>(found == std::end(kStyleNames) ? 0 : found - std::begin(kStyleNames));
  const QJsonValue color = object.value(QLatin1String("color"));
  // Null means a series without a colour of its own. A missing key is undefined, not null, so it
  // reaches Color and fails.
  if (!color.isNull()) series.Color = reader.Color(color, QStringLiteral("color"));
  series.PenWidth = reader.Integer(object, "penWidth", -1000, 1000);
  series.LineVisible = reader.Bool(object, "lineVisible");
  series.Transparent = reader.Bool(object, "transparent");
  series.PointsVisible = reader.Bool(object, "pointsVisible");
  series.PointerStyle = reader.Integer(object, "pointerStyle", -1000, 1000);
  series.PointSize = reader.Integer(object, "pointSize", -1000, 1000);
  series.XDateTime = reader.Bool(object, "xDateTime");
  // Read without the Reader, so a template that lacks this key still loads, with the series on the
  // left axis.
  series.OnRightAxis = object.value(QLatin1String("rightAxis")).toBool(false);
  for (const QJsonValue& point : reader.Array(object, "points", kMaxTemplatePoints)) {
    series.Points.append(ReadPoint(reader, point));
    // Ends at the first error, as the template is refused anyway and the list can be long.
    if (!reader.Ok()) break;
  }
  return series;
}

}  // namespace

// Keys written here at the top level are looked up by the same names in ReadChartTemplate; the
// series keep their order in the list.
QByteArray ChartTemplateText(const ChartModel& chart) {
  QJsonArray series;
  for (const ChartSeries& one : chart.Series) series.append(SeriesObject(one));
  const QJsonObject root{{"format", kFormat},
                         {"version", kVersion},
                         {"title", chart.Title},
                         {"subTitle", chart.SubTitle},
                         {"look", LookObject(chart.Look)},
                         {"bottomAxis", AxisObject(chart.BottomAxis)},
                         {"leftAxis", AxisObject(chart.LeftAxis)},
                         {"rightAxis", AxisObject(chart.RightAxis)},
                         {"series", series}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ChartModel> ReadChartTemplate(const QByteArray& text, QString* error) {
  // The error pointer may be null for a caller that needs no reason.
  const auto refuse = [error](const QString& why) -> std::optional<ChartModel> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Tested before parsing, which would build the whole document in memory.
  if (text.size() > kMaxTemplateBytes) return refuse(QStringLiteral("the template is larger than 32 MB"));
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
  // Text that cannot be parsed gives an empty document, which is not an object, so this one test
  // covers it as well as a list at the top level.
  if (!document.isObject()) return refuse(QStringLiteral("not a chart template: ") + parse.errorString());
  const QJsonObject root = document.object();
  // The format comes before the version, so that JSON of another kind is not reported as an
  // unknown version.
  if (root.value(QLatin1String("format")).toString() != kFormat)
    return refuse(QStringLiteral("not a chart template"));
  // A missing version or one that is not a number reads as 0 and is refused.
  if (root.value(QLatin1String("version")).toInt() != kVersion) {
    return refuse(QStringLiteral("chart template version %1 is not known")
                      .arg(root.value(QLatin1String("version")).toInt()));
  }
  Reader reader;
  ChartModel chart;
  chart.Title = reader.Text(root, "title");
  chart.SubTitle = reader.Text(root, "subTitle");
  chart.Look = ReadLook(reader, reader.Object(root, "look"));
  chart.BottomAxis = ReadAxis(reader, reader.Object(root, "bottomAxis"));
  chart.LeftAxis = ReadAxis(reader, reader.Object(root, "leftAxis"));
  // Templates written before the right axis have none.
  if (root.contains(QLatin1String("rightAxis")))
    chart.RightAxis = ReadAxis(reader, reader.Object(root, "rightAxis"));
  for (const QJsonValue& series : reader.Array(root, "series", kMaxTemplateSeries)) {
    chart.Series.append(ReadSeries(reader, series));
    if (!reader.Ok()) break;
  }
  // Covers the fields read since the Reader was made; the partly filled chart is dropped here.
  if (!reader.Ok()) return refuse(reader.Error());
  return chart;
}

QString WithTemplateExtension(const QString& fileName) {
  // "laps" becomes "laps.tee", while "laps.json" and "laps.v2" stay as they are, since the text
  // after the last dot counts as an extension.
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".tee") : fileName;
}

std::optional<QString> SaveChartTemplate(const ChartModel& chart, const QString& fileName) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
  // leaves an earlier template as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write(ChartTemplateText(chart));
  // Also fails if the write before it did, which is why the result of the write is not tested
  // there.
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

std::optional<QString> LoadChartTemplate(const QString& fileName, ChartModel& chart) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  if (file.size() > kMaxTemplateBytes) return QStringLiteral("the template is larger than 32 MB");
  QString error;
  // Reads one byte more than the limit, so a file that has grown since its size was taken is still
  // refused by ReadChartTemplate instead of being cut short.
  std::optional<ChartModel> read = ReadChartTemplate(file.read(kMaxTemplateBytes + 1), &error);
  if (!read) return error;
  // The caller's chart is replaced here and nowhere earlier, so a failed load leaves it unchanged.
  chart = std::move(*read);
  return std::nullopt;
}

}  // namespace tarvik
