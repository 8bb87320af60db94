#pragma once
// SQLite's own page cache, with one cost taken out of every commit. When a commit ends, SQLite drops the
// cached pages beyond the end of the file; its cache looks for them in every bucket of its hash table
// whenever a page number above the file's end was ever in use since the last such drop. An index page
// split in the middle of an index swaps the new pages' numbers through the lock page's number (far
// beyond any session file's end), so with a large cache nearly every commit of the feed walked the
// whole cache (about one tenth of a live race's decode). This layer keeps the highest page number in
// use, not counting that passing swap, and passes the drop on only when a page lies beyond the end.

namespace tarvik {

// Makes the layer SQLite's page cache; true when it is. Only possible before SQLite's first use in the
// process: later calls change nothing and return whether the first one succeeded.
bool InstallCommitPageCache();

}  // namespace tarvik
