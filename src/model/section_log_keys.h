#pragma once
// What the session file's SectionLog holds, as far as this process wrote it: a filter of fixed size over
// the section times (the key a row is found by) of the rows written through the section log's writers
// since the table was seen empty on the connection. An upsert of a section time the filter never saw
// appends its row without looking it up first; any other is looked up as before. A row the file got some
// other way (another statement on the connection, another connection to the file) leaves the filter
// unused until the next connection.
#include "model/session_row_writers.h"

namespace tarvik {

// True when the file surely holds no SectionLog row of `row`'s section time; false whenever that is
// not sure.
bool SectionLogSurelyLacks(Database& db, const SectionLogRow& row);

// Held around a write of the section log's writers (an append, or a rewrite that keeps the key): the
// filter takes the row's section time, and the change is not taken for a row written some other way.
class SectionLogKeyWrite {
 public:
  SectionLogKeyWrite(Database& db, const SectionLogRow& row);
  ~SectionLogKeyWrite();
  SectionLogKeyWrite(const SectionLogKeyWrite&) = delete;
  SectionLogKeyWrite& operator=(const SectionLogKeyWrite&) = delete;
};

}  // namespace tarvik
