#pragma once
// Hints to the operating system about how the program uses large blocks of memory.
#include <QtGlobal>

namespace tarvik {

// Asks for large pages behind a large buffer about to be filled (the session snapshot, an inflated
// stream): tens of megabytes written once then fault in a few hundred times instead of ten
// thousand. Only the whole large pages inside the buffer are concerned; where the system has no such
// hint, nothing happens.
void AdviseLargePages(void* data, qsizetype size);

// Makes the pages of a buffer about to be filled present now, as a first write to each would, without
// changing what they hold: the cost of a large buffer's first touch (the system clears every page)
// can then be shared among threads, each making its own part present. Where the system has no such
// request, nothing happens and the pages come on first touch as usual.
void PrefaultPages(void* data, qsizetype size);

}  // namespace tarvik
