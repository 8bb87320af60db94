#include "platform/date_time.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "common/rounding.h"

namespace tarvik {
namespace {

const QDate kEpoch(1899, 12, 30);
std::atomic<TDateTime> pinnedNow{0};

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMillisecondsPerDay;
}

TDateTime ToTDateTime(const QDateTime& value) {
  const QDateTime local = value.toLocalTime();
  const QTime t = local.time();
  return static_cast<double>(kEpoch.daysTo(local.date())) +
         EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime FromTDateTime(TDateTime value) {
  // Before the epoch the fraction still counts forward from midnight (the format's own rule).
  const double days = std::trunc(value);
  const double fraction = std::fabs(value - days);
  const qint64 ms = Round(fraction * kMillisecondsPerDay);
  return QDateTime(kEpoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

void PinNow(TDateTime value) { pinnedNow.store(value, std::memory_order_relaxed); }

TDateTime Now() {
  if (const TDateTime pinned = pinnedNow.load(std::memory_order_relaxed); pinned != 0) return pinned;
  // The feed path stamps every crossing with Now(), and asking the time zone is costly, so each
  // thread keeps the local offset for a minute (a daylight-saving change shows within that minute).
  constexpr qint64 kOffsetLifetimeMs = 60000;
  constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
  thread_local qint64 offsetMs = 0;
  thread_local qint64 offsetValidUntilMs = std::numeric_limits<qint64>::min();
  const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
  if (utcMs >= offsetValidUntilMs || utcMs < offsetValidUntilMs - kOffsetLifetimeMs) {
    offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
    offsetValidUntilMs = utcMs + kOffsetLifetimeMs;
  }
  return kUnixEpochDays + double(utcMs + offsetMs) / kMillisecondsPerDay;
}

}  // namespace tarvik
