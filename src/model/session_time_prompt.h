#pragma once
// A time the user types into a prompt, in the live session's time units.
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

// Asks with the prompt, showing the value as a clock text; the answer ("h:mm:ss.fff", "m:ss", plain
// seconds) in time units (an answer that does not read gives 0), or nothing when cancelled.
std::optional<int32_t> AskSessionTime(const QString& caption, const QString& prompt, int32_t value);

}  // namespace tarvik
