#include "platform/kept_file_locks.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <cstdarg>

namespace tarvik {
namespace {

using FcntlCall = int (*)(int, int, ...);
FcntlCall systemFcntl = nullptr;

// The bytes SQLite locks in a "-shm": the eight locks of the log from byte 120 and the byte after them
// that tells whether any process uses the index. A database file's own lock bytes lie at 1 GB.
constexpr off_t kFirstLogIndexLock = 120;
constexpr off_t kLogIndexLockEnd = 129;
// The reader's bytes of a database file: 510 bytes from 1 GB + 2.
constexpr off_t kSharedLockFirst = 0x40000002;
constexpr off_t kSharedLockBytes = 510;

bool IsLogIndexLock(const struct flock& lock) {
  return lock.l_whence == SEEK_SET && lock.l_start >= kFirstLogIndexLock && lock.l_len > 0 &&
         lock.l_start + lock.l_len <= kLogIndexLockEnd;
}

int OpenFileDescriptionCommand(int command) {
  switch (command) {
    case F_SETLK:
      return F_OFD_SETLK;
    case F_SETLKW:
      return F_OFD_SETLKW;
    case F_GETLK:
      return F_OFD_GETLK;
    default:
      return 0;
  }
}

// SQLite's fcntl: its "-shm" locks go to the open file description, everything else as asked.
int KeepingFcntl(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  // As the C library's own fcntl reads it: one pointer-sized argument, or none.
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  const int kept = OpenFileDescriptionCommand(command);
  if (kept != 0) {
    auto* lock = static_cast<struct flock*>(argument);
    if (IsLogIndexLock(*lock)) {
      lock->l_pid = 0;  // the open-file-description commands require it
      return systemFcntl(descriptor, kept, lock);
    }
  }
  return systemFcntl(descriptor, command, argument);
}

}  // namespace

void KeepLogIndexLocks() {
  static const bool kept = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (vfs == nullptr || vfs->iVersion < 3 || vfs->xSetSystemCall == nullptr) return false;
    systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    return systemFcntl != nullptr &&
           vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&KeepingFcntl)) ==
               SQLITE_OK;
  }();
  Q_UNUSED(kept);
}

std::unique_ptr<SharedFileLock> SharedFileLock::Take(const QString& fileName) {
  const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kSharedLockFirst;
  lock.l_len = kSharedLockBytes;
  if (::fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<SharedFileLock>(new SharedFileLock(descriptor));
}

// Closing the one descriptor of the description releases its lock.
SharedFileLock::~SharedFileLock() { ::close(descriptor_); }

}  // namespace tarvik
