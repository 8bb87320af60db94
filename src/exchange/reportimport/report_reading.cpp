/*
 * Turns report text into checked values. A text that does not convert gives nullopt instead of an
 * exception, and the caller decides what becomes of the line. ReportValues remembers its first
 * failure and then ignores further reads. Times depend on LiveSessionInfo, so its time factor and
 * start time must be in place before lines are converted.
 */
#include "exchange/reportimport/report_reading.h"

#include <cmath>
#include <limits>

#include "common/rounding.h"
#include "common/text_tokens.h"
#include "feed/feed_limits.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

QString TrimReportText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) <= u' ') ++begin;
  while (end > begin && text.at(end - 1) <= u' ') --end;
  return text.mid(begin, end - begin);
}

QString ReportFields::Next(const QString& delimiter) { return TrimReportText(NextToken(delimiter, rest_)); }

// Goes through NextToken like Next, so both agree on where a quoted field ends.
void ReportFields::Skip(int count) {
  for (int i = 0; i < count; ++i) NextToken(QStringLiteral(","), rest_);
}

std::optional<int64_t> ReportTime(const QString& text) {
  const std::optional<double> seconds = TryStrToFloatLocale(text);
  if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
  // A factor below 1 counts as 1. With factor 10, "12.345" becomes 123450 units, and the 32-bit
  // limit is reached at about 214748 seconds.
  const double units = *seconds * 1000.0 * std::max(1, LiveSessionInfo.TimeFactor);
  if (std::fabs(units) > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return Round(units);
}

std::optional<int64_t> ReportWholeNumber(const QString& text) { return TryStrToInt64(text); }

std::optional<int32_t> ReportInteger(const QString& text) { return TryStrToInt(text); }

std::optional<double> ReportRealNumber(const QString& text) {
  const std::optional<double> value = TryStrToFloatLocale(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void ReportValues::Laps(int column, int32_t& field) {
  if (failed_) return;
  const std::optional<int64_t> value = ReportWholeNumber(Text(column));
  // Checked before the cast, so a number too large for 32 bits is refused rather than cut down to
  // a plausible lap.
  if (!value || !IsImportableLap(*value)) return Fail(column);
  field = static_cast<int32_t>(*value);
}

void ReportValues::Time(int column, int64_t& field) {
  if (failed_) return;
  const std::optional<int64_t> value = ReportTime(Text(column));
  if (!value) return Fail(column);
  field = *value;
}

void ReportValues::Real(int column, double& field) {
  if (failed_) return;
  const std::optional<double> value = ReportRealNumber(Text(column));
  if (!value) return Fail(column);
  field = *value;
}

void ReportValues::Text(int column, QString& field) {
  if (!failed_) field = Text(column);
}

int64_t ElapsedOfTimeOfDay(int64_t timeOfDay) {
  // With a start of 36000000, a time of day of 36090000 gives 90000.
  return LiveSessionInfo.StartTime > 0 ? timeOfDay - LiveSessionInfo.StartTime : timeOfDay;
}

QString ReportFlag(const QString& text) {
  if (text == QLatin1String("PostSession")) return QStringLiteral("C");
  if (text == QLatin1String("Checker")) return QStringLiteral("K");
  return text;
}

QString ReportCarStatus(const QString& text) {
  return text == QLatin1String("Running") ? QStringLiteral("Active") : text;
}

bool IsImportableLap(int64_t lap) { return lap >= 0 && lap <= kMaxLapNumber; }

}  // namespace tarvik
