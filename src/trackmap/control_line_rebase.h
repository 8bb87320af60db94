#pragma once
// Re-basing the outline on a new control line: map files measure lap distances from wherever their
// points start, the timing model from the control line (and, in the pit lane, from the pit control
// line). When the control line changes the outline is turned so that its first point lies on the new
// line and every lap distance counts from it; the sections are rebuilt.
#include <QString>
#include <functional>

namespace tarvik {

// Called when the outline changed, so that every map window fits its view and redraws.
extern std::function<void()> RefitMapWindows;

void SetTrackControlLines(const QString& controlLine, const QString& pitControlLine);

}  // namespace tarvik
