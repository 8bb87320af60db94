#pragma once
// A lap time as the user types it into a prompt or an edit: "m:ss.nnn" or plain seconds.
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

// The time in time units of the live session; nothing when the text does not read.
std::optional<int32_t> TypedLapTime(const QString& text);

}  // namespace tarvik
