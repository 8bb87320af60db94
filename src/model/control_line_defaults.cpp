#include "model/control_line_defaults.h"

#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

QStringList DefaultMissingControlLines() {
  QStringList warnings;
  if (TrackData.ControlLine != QLatin1String("SF") && FindTimeLine(TrackData.ControlLine) < 0) {
    warnings << "Warning: SF Track line (" + TrackData.ControlLine +
                    ") not found, changing to default SF. Please check SF settings.";
    TrackData.ControlLine = QStringLiteral("SF");
    TrackData.StartLine = TrackData.ControlLine;
  }
  if (TrackData.PitControlLine != QLatin1String("SFP") && FindTimeLine(TrackData.PitControlLine) < 0) {
    warnings << "Warning: SF Pit line (" + TrackData.PitControlLine +
                    ") not found, changing to default SFP. Please check SFP settings.";
    TrackData.PitControlLine = QStringLiteral("SFP");
  }
  return warnings;
}

}  // namespace tarvik
