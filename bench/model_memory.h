#pragma once
// What the live model holds, record by record: the heap blocks of its lists and texts and the records
// in them, each block counted once however many lists share it, so that the bytes a race costs per
// car-lap show where they go.
#include <QList>
#include <QString>
#include <cstdint>

namespace tarvik::bench {

struct MemoryShare {
  QString Record;  // what holds the bytes: "lap records", "section lists" ...
  int64_t Bytes = 0;
  int64_t Blocks = 0;  // heap blocks
};

// The model's heap blocks by record, largest first.
QList<MemoryShare> ModelMemoryByRecord();

// The bytes the heap allocator has handed out and not taken back.
int64_t HeapBytesInUse();

// Hands the heap's free pages back to the system, so that the resident set holds only what is in use.
void ReturnFreePages();
// The resident set's high-water mark is set back to the current resident set.
void ResetPeakResident();
// A field of the process's status in megabytes: "VmRSS:" (resident now) or "VmHWM:" (its peak).
double ResidentMegabytes(const char* field);

}  // namespace tarvik::bench
