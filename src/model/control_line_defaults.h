#pragma once
// A track definition whose control lines are none of its timing lines: the lines go back to their
// defaults, so that laps are counted at a line the cars cross.
#include <QStringList>

namespace tarvik {

struct ControlLineDefaults {
  QStringList warnings;  // one per line named in the settings that the track lacks, in order
  bool changed = false;  // a control line changed, with or without a warning
};

// The control line that is no timing line of TrackData becomes "SF" (also the start line), the pit
// control line that is none becomes "SFP", as the warnings say, or the control line when the track has
// no "SFP" line either. A control line that is "SF" already stays. A pit control line that is "SFP"
// already and that the track lacks becomes the control line without a warning: nothing the user set
// is wrong, the track simply has no pit lane line of its own.
ControlLineDefaults DefaultMissingControlLines();

}  // namespace tarvik
