#pragma once
// A file layer under SQLite that gathers the frames a commit appends to a write-ahead log into a few
// large writes: SQLite writes each frame's header and page apart, two system calls per page, which cost
// more than the rest of a small commit. The gathered bytes reach the file before the commit makes them
// visible to other connections (the log index's barrier), before any read, sync or size change of the
// log, and whenever 64 KB have gathered, so every reader and every crash sees what it would have
// without the layer.

namespace tarvik {

// The name of the layer for sqlite3_open_v2, registered at the first call over SQLite's default one.
const char* GatheredLogWritesVfs();

// The system's error number of this thread's latest write of a log that failed; 0 once one succeeds.
// SQLite does not keep it for a failed commit.
int LastLogWriteError();

}  // namespace tarvik
