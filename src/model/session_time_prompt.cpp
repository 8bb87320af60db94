/*
 * Shows a time as clock text and scales the typed answer back by the same factor.
 */
#include "model/session_time_prompt.h"

#include <algorithm>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"

namespace tarvik {

std::optional<int32_t> AskSessionTime(const QString& caption, const QString& prompt, int32_t value) {
  // At least 1, as it divides: at 10, 615000 becomes 61.5 seconds.
  const int32_t factor = std::max(LiveSessionInfo.TimeFactor, 1);
  const std::optional<QString> answer =
      AppDialogs().InputQuery(caption, prompt, FormatSeconds(value / 1000.0 / factor, true, 3));
  if (!answer) return std::nullopt;
  return ParseTimeText(*answer) * factor;
}

}  // namespace tarvik
