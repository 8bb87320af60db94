/*
 * Keeps a second copy of the program off the same data folder through a QLockFile held by the
 * guard. CheckSingleInstance picks from the command line how long Acquire keeps trying.
 */
#include "common/single_instance.h"

#include <QThread>

#include "common/install_location.h"

namespace tarvik {

// The lock is built from file_name_, so that member has to stay declared before lock_.
SingleInstanceGuard::SingleInstanceGuard(const QString& dataFolder, const QString& lockName)
    : file_name_(IncludeTrailingSlash(dataFolder) + lockName), lock_(file_name_) {
  // A lock is stale only when the copy that took it has died, never by its age.
  lock_.setStaleLockTime(0);
}

bool SingleInstanceGuard::Acquire(int waits, std::chrono::milliseconds step) {
  if (lock_.isLocked()) return true;
  for (int attempt = 0;; ++attempt) {
    if (lock_.tryLock(0)) return true;
    // Only a lock held elsewhere is worth waiting for; other errors, such as a folder without
    // write permission, fail at once. With waits 30 there are up to 31 tries and 30 sleeps.
    if (lock_.error() != QLockFile::LockFailedError || attempt >= waits) return false;
    QThread::msleep(static_cast<unsigned long>(step.count()));
  }
}

bool SingleInstanceGuard::Held() const { return lock_.isLocked(); }

QString SingleInstanceGuard::FileName() const { return file_name_; }

bool CheckSingleInstance(SingleInstanceGuard& guard, int waits, std::chrono::milliseconds step) {
  const bool handOver = HasCmdLineParam("UPDATING") || HasCmdLineParam("INSTALLING");
  return guard.Acquire(handOver ? waits : 0, step);
}

QString OtherCopyRunningMessage(const QString& title) {
  return "Please close any other copies of " + title + " and then restart the software.";
}

}  // namespace tarvik
