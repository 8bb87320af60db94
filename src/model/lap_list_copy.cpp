#include <atomic>

#include "model/competitor_records.h"

namespace tarvik {

uint64_t TLapList::State() const {
  static std::atomic<uint64_t> lastStamp{kUnknownState};
  if (state_ == kUnknownState) state_ = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  return state_;
}

void TLapList::CopyFrom(const TLapList& source) {
  if (&source == this) return;
  const uint64_t sourceState = source.State();
  qsizetype& sourceFirstWritten = source.firstWritten_[static_cast<size_t>(TLapReader::CopyOfList)];
  const qsizetype size = source.size();
  qsizetype from = 0;
  if (state_ == sourceState) {
    from = size;
  } else if (state_ != kUnknownState && source.copyTakenAt_ == state_) {
    from = std::min(sourceFirstWritten, size);
  }
  if (from < size || laps_.size() != size) {
    Written(std::min({from, size, laps_.size()}));
    MakeRoom(size);
    laps_.resize(size);
    for (qsizetype i = from; i < size; ++i) laps_[i] = source.laps_.at(i);
  } else if (laps_.isSharedWith(source.laps_)) {
    laps_.detach();
  }
  state_ = sourceState;
  source.copyTakenAt_ = sourceState;
  sourceFirstWritten = kNoneWritten;
}

}  // namespace tarvik
