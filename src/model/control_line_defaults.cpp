/*
 * Repairs the global TrackData in place and returns the warnings. The control line is settled
 * first, because the pit control line is then compared with it and may fall back to it.
 */
#include "model/control_line_defaults.h"

#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

bool IsTimingLine(const QString& name) { return FindTimeLine(name) >= 0; }

}  // namespace

ControlLineDefaults DefaultMissingControlLines() {
  ControlLineDefaults result;
  if (TrackData.ControlLine != QLatin1String("SF") && !IsTimingLine(TrackData.ControlLine)) {
    result.warnings << "Warning: SF Track line (" + TrackData.ControlLine +
                           ") not found, changing to default SF. Please check SF settings.";
    TrackData.ControlLine = QStringLiteral("SF");
    // Replaced even when the old start line was itself a timing line.
    TrackData.StartLine = TrackData.ControlLine;
    result.changed = true;
  }
  const QString pitDefault = QStringLiteral("SFP");
  // The equality test keeps an earlier fallback: without an "SFP" line the first call stores "SF"
  // here, and a second call leaves it with changed still false.
  if (IsTimingLine(TrackData.PitControlLine) || TrackData.PitControlLine == TrackData.ControlLine)
    return result;
  if (TrackData.PitControlLine != pitDefault) {
    result.warnings << "Warning: SF Pit line (" + TrackData.PitControlLine +
                           ") not found, changing to default SFP. Please check SFP settings.";
  }
  // A track without a pit lane line of its own counts the pit lane's laps at the control line.
  TrackData.PitControlLine = IsTimingLine(pitDefault) ? pitDefault : TrackData.ControlLine;
  result.changed = true;
  return result;
}

}  // namespace tarvik
