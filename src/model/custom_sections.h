#pragma once
// Custom sections ("C" in their type) from the track definition file beside the track map: added to the
// track's section list, then the sections are rebuilt.
namespace tarvik {

// Reads [Track] Sections and [Sections] Section_0 .. Section_n, n no more than the file can hold (a
// larger one is refused with a message); each custom section that the track lacks is appended (its
// lines, alias and length from the file and the timelines), one the track has and whose type contains
// "L" becomes "C". Then BuildSections(true), unless the track is custom defined and already has its
// timelines.
void LoadCustomSections();

}  // namespace tarvik
