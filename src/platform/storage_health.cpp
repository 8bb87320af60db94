#include "platform/storage_health.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvik {

void StorageHealth::Report(StorageEvent event) {
  events_.push_back(std::move(event));
  has_events_.store(true, std::memory_order_release);
}

void StorageHealth::Failed(const QString& fileName, const QString& reason) {
  const std::lock_guard lock(mutex_);
  if (outage_) return;
  file_name_ = fileName;
  outage_ = StorageEvent{StorageEvent::Kind::Failed, fileName, reason, 0};
  Report(*outage_);
}

void StorageHealth::Resumed() {
  const std::lock_guard lock(mutex_);
  if (!outage_) return;
  outage_.reset();
  queue_full_ = false;
  Report({StorageEvent::Kind::Resumed, file_name_, {}, 0});
}

void StorageHealth::QueueFull() {
  const std::lock_guard lock(mutex_);
  if (queue_full_) return;
  queue_full_ = true;
  Report({StorageEvent::Kind::QueueFull, file_name_, outage_ ? outage_->reason : QString(), 0});
}

void StorageHealth::Lost(int64_t count) {
  if (count <= 0) return;
  const std::lock_guard lock(mutex_);
  Report({StorageEvent::Kind::Lost, file_name_, outage_ ? outage_->reason : QString(), count});
}

void StorageHealth::Closed() {
  const std::lock_guard lock(mutex_);
  outage_.reset();
  queue_full_ = false;
}

std::vector<StorageEvent> StorageHealth::TakeEvents() {
  const std::lock_guard lock(mutex_);
  has_events_.store(false, std::memory_order_release);
  return std::exchange(events_, {});
}

std::optional<StorageEvent> StorageHealth::Outage() const {
  const std::lock_guard lock(mutex_);
  return outage_;
}

QString StorageFailureReason(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return QStringLiteral("disk full");
    case EROFS:
    case EACCES:
    case EPERM:
      return QStringLiteral("read-only");
    default:
      return QString::fromLocal8Bit(std::strerror(systemError));
  }
}

}  // namespace tarvik
