// The weather message "$W": the weather station's readings and the track temperatures measured at
// timing lines. It keeps them in the session record and the track's timelines, averages the line
// readings into the session's track temperature and appends a row to the weather log and the
// weather table.
#include <QLatin1String>
#include <cmath>

#include "feed/completed_lap_steps.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_registry.h"
#include "model/weather_log.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

// A field's hexadecimal value, or nothing when it is empty or no number.
std::optional<int32_t> OptionalHex(const QByteArray& field) {
  return field.isEmpty() ? std::nullopt : FeedFields(field).TryNextHex();
}

void SetWhenRead(double& value, const QByteArray& field, double divisor = 1) {
  if (const std::optional<int32_t> read = OptionalHex(field)) value = *read / divisor;
}

// The compass point of a direction in 256ths of a turn clockwise from north.
QString CompassPoint(int32_t direction) {
  static const char* const kPoints[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  return QLatin1String(kPoints[direction / 16]);
}

double DegreesInSessionUnit(double celsius) {
  return LiveSessionInfo.Metric ? celsius : celsius * 9 / 5 + 32;
}

// A timing line for a reading: known lines, and new ones while the track has room for them.
int32_t ReadingLine(const QString& name) {
  const int32_t line = FindTimeLine(name);
  if (line >= 0 || TrackData.TimeLines.size() >= kMaxTimeLines) return line;
  return FindOrAddTimeLine(name, true);
}

void WriteWeatherRow() {
  const TSessionInfo& s = LiveSessionInfo;
  const TDateTime tod = s.TOD > 0 ? s.TOD : s.TODTime / 1000.0 / FeedTimeFactor() / kSecondsPerDay;
  InsertRow(WeatherDatabase, QStringLiteral("Weather"),
            {QStringLiteral("TrackStatus"), QStringLiteral("TOD"), QStringLiteral("ElapsedTime"),
             QStringLiteral("TrackTemp"), QStringLiteral("AmbientTemp"), QStringLiteral("Pressure"),
             QStringLiteral("Humidity"), QStringLiteral("WindSpeed"), QStringLiteral("WindDirection"),
             QStringLiteral("DewPoint"), QStringLiteral("HeatIndex")},
            {s.TrackStatus, tod, s.ElapsedTime, s.TrackTemp, s.AmbientTemp, s.Pressure, s.Humidity,
             s.WindSpeed, s.WindDirection, s.DewPoint, s.HeatIndex});
}

}  // namespace

void TKastrow::ProcessWeather(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(4);
  QByteArray f[12];
  for (int i = 5; i <= 11; ++i) f[i] = TrimFeedText(fields.Next());
  TSessionInfo& s = LiveSessionInfo;

  SetWhenRead(s.AmbientTemp, f[6]);
  SetWhenRead(s.Humidity, f[7], 100);
  SetWhenRead(s.Pressure, f[8], 100);
  SetWhenRead(s.WindSpeed, f[9]);
  if (!f[10].isEmpty()) {
    const int32_t direction = ParseNumber(f[10], true);  // no number: the message fails here
    if (direction >= 0 && direction <= 255) s.WindDirection = CompassPoint(direction);
  }
  const std::optional<int32_t> readingTime = OptionalHex(f[5]);
  const TDateTime today = std::floor(Now());

  for (TTimeLine& line : TrackData.TimeLines) line.TrackTemp = line.TrackTempTime = 0;
  // The announced count only bounds the reading: a message ends where its pairs end, and the average
  // is taken over the readings found, not over a count the message may not keep.
  int32_t announced = 0;
  try {
    announced = ParseNumber(f[11], false);
  } catch (const FeedNumberError&) {
  }
  double sum = 0;
  int32_t found = 0;
  for (int32_t pair = 0; pair < announced && !fields.AtEnd(); ++pair) {
    const QString name = QString::fromLatin1(TrimFeedText(fields.Next()));
    const QByteArray value = TrimFeedText(fields.Next());
    if (name.isEmpty()) continue;
    const int32_t index = ReadingLine(name);
    if (index < 0) {
      ++ErrorCount;  // a new line on a track that already has as many as any track can
      continue;
    }
    TTimeLine& line = TrackData.TimeLines[index];
    line.TrackTemp = ParseNumber(value, true) / 100.0;  // no number: the message fails here
    if (readingTime)
      line.TrackTempTime = today + *readingTime / 1000.0 / FeedTimeFactor() / kSecondsPerDay;
    else
      DecoderResultText = QStringLiteral("Error processing Timestamp");
    sum += line.TrackTemp;
    ++found;
  }
  if (found > 0) s.TrackTemp = DegreesInSessionUnit(sum / found);
  SetWhenRead(s.HeatIndex, TrimFeedText(fields.Next()));
  SetWhenRead(s.DewPoint, TrimFeedText(fields.Next()));

  AppendWeatherLog(s, false);
  if (WeatherTable.IsOpen()) WriteWeatherRow();
}

}  // namespace tarvik
