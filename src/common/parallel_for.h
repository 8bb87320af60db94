#pragma once
// Work over many independent items spread over the machine's cores: the calling thread and up to
// seven helpers each take the next item not yet taken until none is left. For large one-off jobs (a
// long race's session snapshot): the helpers are started and joined at every call.
#include <QtGlobal>
#include <functional>

namespace tarvik {

// The threads ParallelFor uses: the machine's cores, at most 8.
int ParallelThreads();

// Calls work(i) for every i in [0, count), on up to `threads` threads (0: ParallelThreads()); returns
// once every call returned. The first exception any call raised is raised again here, after the
// others ended.
void ParallelFor(qsizetype count, const std::function<void(qsizetype)>& work, int threads = 0);

}  // namespace tarvik
