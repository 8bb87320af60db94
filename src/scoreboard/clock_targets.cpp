/*
 * Turns typed countdown targets, durations and stage counts into the values a clock works with.
 */
#include "scoreboard/clock_targets.h"

#include <QRegularExpression>

#include "common/locale_time_text.h"
#include "common/time_format.h"

namespace tarvik {

bool SetCountdownTarget(const QString& answer, ClockTargets& targets) {
  if (answer.contains(u'A') || answer.contains(u'P') || answer.contains(u'M')) {
    const std::optional<TDateTime> target = TryStrToDateTime(answer);
    if (!target) return false;
    // An offset of -1 goes with a time-of-day target; an elapsed target has TargetTime 0 instead.
    targets.TargetOffset = -1;
    targets.TargetTime = *target;
    return true;
  }
  targets.TargetTime = 0;
  targets.TargetOffset = ParseTimeText(answer);
  return true;
}

std::optional<TDateTime> ReadClockDuration(const QString& answer) {
  if (!answer.contains(QRegularExpression(QStringLiteral("\\d")))) return std::nullopt;
  // Milliseconds become days by being written out and read back as a time: 90 minutes give 0.0625.
  return TryStrToDateTime(FormatSeconds(ParseTimeText(answer) / 1000.0, false, 3));
}

std::optional<int> ReadStageCount(const QString& answer) {
  bool ok = false;
  const int count = answer.trimmed().toInt(&ok);
  if (!ok || count < 0 || count > kMaxClockStages) return std::nullopt;
  return count;
}

}  // namespace tarvik
