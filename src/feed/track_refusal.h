#pragma once
// A track message the track model does not take (a length or distance no track has): refused, counted
// in the decoder's error count and named in its status text, the program log and the announcements.
#include <QString>
#include <cstdint>

namespace tarvik {

void RefuseTrackMessage(int32_t& errorCount, const QString& problem);

}  // namespace tarvik
