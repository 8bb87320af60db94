#pragma once
// A track definition whose control lines are none of its timing lines: the lines go back to their
// defaults, so that laps are counted at a line the cars cross.
#include <QStringList>

namespace tarvik {

// The control line that is no timing line of TrackData becomes "SF" (also the start line), the pit
// control line that is none becomes "SFP", as the warnings say. A line that is its default already
// stays: the pit lane's lines often come after the definition. Gives the warning of each change, in
// that order; none when nothing changed.
QStringList DefaultMissingControlLines();

}  // namespace tarvik
