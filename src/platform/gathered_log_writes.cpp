#include "platform/gathered_log_writes.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/write_faults.h"

namespace tarvik {
namespace {

// The default layer writes less than 128 KB per call: gathered bytes go out before they pass 64 KB.
constexpr size_t kMostGathered = size_t{64} << 10;
constexpr int kFrameHeaderBytes = 24;

// A write-ahead log opened through the layer: the default layer's file sits right behind it.
struct LogFile {
  sqlite3_file base;
  sqlite3_file* real;
  std::vector<char>* gathered;
  sqlite3_int64 gatheredAt;
  bool commitFrameNext;  // the page that ends a commit is the next write
};

sqlite3_vfs* DefaultVfs() {
  static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return vfs;
}

LogFile& Log(sqlite3_file* file) { return *reinterpret_cast<LogFile*>(file); }

// A fault the tests inject fails the write as the default layer would (it reads errno for the reason).
int InjectedFault() {
  const int fault = InjectedWriteFault();
  if (fault == 0) return SQLITE_OK;
  errno = fault;
  return fault == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

thread_local int lastRefusal = 0;

int Flush(LogFile& log) {
  if (log.gathered->empty()) return SQLITE_OK;
  int rc = InjectedFault();
  if (rc == SQLITE_OK)
    rc =
        log.real->pMethods->xWrite(log.real, log.gathered->data(), int(log.gathered->size()), log.gatheredAt);
  lastRefusal = rc == SQLITE_OK ? 0 : errno;
  log.gathered->clear();
  return rc;
}

int Close(sqlite3_file* file) {
  LogFile& log = Log(file);
  const int flushed = Flush(log);
  delete log.gathered;
  const int rc = log.real->pMethods->xClose(log.real);
  return flushed != SQLITE_OK ? flushed : rc;
}

int Read(sqlite3_file* file, void* data, int bytes, sqlite3_int64 offset) {
  LogFile& log = Log(file);
  if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
  return log.real->pMethods->xRead(log.real, data, bytes, offset);
}

// A frame's header holds the database's size in pages only when the frame ends a commit.
bool EndsCommit(const void* frameHeader) {
  uint32_t pages = 0;
  std::memcpy(&pages, static_cast<const char*>(frameHeader) + 4, sizeof pages);
  return pages != 0;
}

int Write(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
  LogFile& log = Log(file);
  const bool contiguous = offset == log.gatheredAt + sqlite3_int64(log.gathered->size());
  if (!contiguous) {
    if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
    log.gatheredAt = offset;
  }
  const bool endsCommit = log.commitFrameNext && bytes != kFrameHeaderBytes;
  log.commitFrameNext = bytes == kFrameHeaderBytes && EndsCommit(data);
  log.gathered->insert(log.gathered->end(), static_cast<const char*>(data),
                       static_cast<const char*>(data) + bytes);
  // The commit's last page is written before the commit is published to other connections.
  if (endsCommit || log.gathered->size() >= kMostGathered) return Flush(log);
  return SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  LogFile& log = Log(file);
  if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
  return log.real->pMethods->xTruncate(log.real, size);
}

int Sync(sqlite3_file* file, int flags) {
  LogFile& log = Log(file);
  if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
  return log.real->pMethods->xSync(log.real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  LogFile& log = Log(file);
  if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
  return log.real->pMethods->xFileSize(log.real, size);
}

int Lock(sqlite3_file* file, int level) { return Log(file).real->pMethods->xLock(Log(file).real, level); }
int Unlock(sqlite3_file* file, int level) { return Log(file).real->pMethods->xUnlock(Log(file).real, level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Log(file).real->pMethods->xCheckReservedLock(Log(file).real, out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  LogFile& log = Log(file);
  if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
  return log.real->pMethods->xFileControl(log.real, op, arg);
}

int SectorSize(sqlite3_file* file) { return Log(file).real->pMethods->xSectorSize(Log(file).real); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Log(file).real->pMethods->xDeviceCharacteristics(Log(file).real);
}

const sqlite3_io_methods kLogMethods = {
    1,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    // Version 1 of the methods: the shared-memory and memory-map calls are absent.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Files other than logs are the default layer's own, in the (larger) space SQLite allocated.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_vfs* base = DefaultVfs();
  if ((flags & SQLITE_OPEN_WAL) == 0) return base->xOpen(base, name, file, flags, outFlags);
  LogFile& log = Log(file);
  log.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(LogFile));
  log.real->pMethods = nullptr;
  file->pMethods = nullptr;
  int rc = base->xOpen(base, name, log.real, flags, outFlags);
  log.gathered = rc == SQLITE_OK ? new (std::nothrow) std::vector<char>() : nullptr;
  if (rc == SQLITE_OK && log.gathered == nullptr) rc = SQLITE_NOMEM;
  if (rc != SQLITE_OK) {
    if (log.real->pMethods != nullptr) log.real->pMethods->xClose(log.real);
    return rc;
  }
  log.gatheredAt = 0;
  log.commitFrameNext = false;
  file->pMethods = &kLogMethods;
  return SQLITE_OK;
}

}  // namespace

int LastLogWriteError() { return lastRefusal; }

const char* GatheredLogWritesVfs() {
  static const char* const name = [] {
    static sqlite3_vfs vfs = *DefaultVfs();
    vfs.pNext = nullptr;
    vfs.zName = "tarvik-gathered-log";
    vfs.szOsFile = int(sizeof(LogFile)) + DefaultVfs()->szOsFile;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 0);
    return vfs.zName;
  }();
  return name;
}

}  // namespace tarvik
