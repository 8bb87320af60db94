#pragma once
// SQLite's locks on a database file and on its "-shm" (the write-ahead log's index) are the process's
// POSIX record locks: closing any descriptor of one of these files anywhere in the process (a file
// dialog reading a file's first bytes to find its type, a backup copying it) drops every lock the
// process holds on it. A program that opens the file next (a viewer, a backup, another copy) then takes
// itself for the file's only user: it resets the "-shm" under the writing connection, whose next commit
// dies of SIGBUS, or at its close folds the log into the file and deletes it while the writer goes on
// writing to it. Two things keep the locks whatever else in the process opens and closes the files:
// - SQLite's locks on a "-shm" are open-file-description locks (F_OFD_SETLK), owned by SQLite's one
//   descriptor of that file in the process: closing another descriptor leaves them. Other processes
//   see them and meet them as they meet SQLite's usual locks.
// - A connection that writes a database in WAL mode holds a lock of the same kind on the database
//   file's shared-lock bytes (the reader's lock of SQLite's file format) through a descriptor of its
//   own, from its opening until just before its closing: no other connection can take the exclusive
//   lock that deleting or resetting the log needs while it writes.
#include <QString>
#include <memory>

namespace tarvik {

// Makes SQLite take its "-shm" locks as open-file-description locks. Once per process, before the
// first connection opens (Database does it).
void KeepLogIndexLocks();

// The shared lock a writing connection holds on its database file; released when destroyed.
class SharedFileLock {
 public:
  // Null when the file cannot be opened or locked (the connection then goes on with SQLite's locks).
  static std::unique_ptr<SharedFileLock> Take(const QString& fileName);
  ~SharedFileLock();
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;

 private:
  explicit SharedFileLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace tarvik
