#pragma once
// One running copy per data folder. Each copy holds a lock file in its data folder for its whole run,
// so two copies never share one session database, raw log or settings file. A copy started by the
// updater ("UPDATING" or "INSTALLING" on the command line) waits for the copy it replaces to end;
// any other copy does not wait. A copy that cannot take the lock must not start. A lock left by a
// copy that died is taken over.
#include <QLockFile>
#include <QString>
#include <chrono>

namespace tarvik {

class SingleInstanceGuard {
 public:
  // The lock file is dataFolder + lockName.
  explicit SingleInstanceGuard(const QString& dataFolder,
                               const QString& lockName = QStringLiteral("tarvik.lock"));

  // Takes the lock; while another copy holds it, tries again every step, up to waits more times.
  bool Acquire(int waits, std::chrono::milliseconds step);
  bool Held() const;
  QString FileName() const;

 private:
  QString file_name_;
  QLockFile lock_;
};

// Takes the data folder's lock: with "UPDATING" or "INSTALLING" on the command line it waits up to
// waits x step for the other copy to end, else it tries once. False when another copy still runs.
bool CheckSingleInstance(SingleInstanceGuard& guard, int waits = 30,
                         std::chrono::milliseconds step = std::chrono::seconds(1));

// The message for a copy that must not start: "Please close any other copies of " + title + ...
QString OtherCopyRunningMessage(const QString& title);

}  // namespace tarvik
