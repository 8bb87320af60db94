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
    Track(std::min({from, size, laps_.size()}));
    MakeRoom(size);
    laps_.resize(size);
    for (qsizetype i = from; i < size; ++i) laps_[i] = source.laps_.at(i);
  } else if (laps_.isSharedWith(source.laps_)) {
    laps_.detach();
  }
  state_ = sourceState;
  source.copyTakenAt_ = sourceState;
  sourceFirstWritten = kNoneWritten;
  TakeKeptLaps(source);
}

void TLapList::FreezeCompletedLaps() const {
  qsizetype& pending = firstWritten_[static_cast<size_t>(TLapReader::Freezer)];
  const qsizetype end = laps_.size() - kLiveLaps;
  if (pending >= end) return;
  qsizetype firstFrozen = kNoneWritten;
  for (qsizetype lap = pending; lap < end; ++lap) {
    const TLapTimes& record = laps_.at(lap);
    const bool sections = record.Sections.Freeze();
    if (record.Crossings.Freeze() || sections) firstFrozen = std::min(firstFrozen, lap);
  }
  pending = end;
  if (firstFrozen == kNoneWritten) return;
  qsizetype& copyFrom = firstWritten_[static_cast<size_t>(TLapReader::CopyOfList)];
  copyFrom = std::min(copyFrom, firstFrozen);
  state_ = kUnknownState;
}

// A whole kept list gives its memory back (a cleared QList would keep its storage); the few laps kept
// one by one keep theirs for the next sort's.
void TLapList::KeepAsOfNow() {
  keepBelow_ = laps_.size();
  keptList_ = TLapTimesArray();
  keptLaps_.clear();
}

void TLapList::StopKeeping() {
  keepBelow_ = 0;
  keptList_ = TLapTimesArray();
  keptLaps_ = QList<KeptLap>();
}

const TLapTimes& TLapList::Kept(qsizetype lap) const {
  for (const KeptLap& kept : keptLaps_) {
    if (kept.Lap == lap) return kept.Record;
  }
  return lap < keptList_.size() ? keptList_.at(lap) : laps_.at(lap);
}

void TLapList::KeepLap(qsizetype lap) {
  if (lap < 0 || !keptList_.isEmpty()) return;
  for (const KeptLap& kept : std::as_const(keptLaps_)) {
    if (kept.Lap == lap) return;
  }
  if (keptLaps_.size() < kMostKeptLaps)
    keptLaps_.append({lap, laps_.at(lap)});
  else
    KeepAll();
}

// The whole list is copied aside, so that the list keeps its own storage (a write to a shared list
// would move it instead); a lap kept before stays as it was kept, older than the list. Writes to many
// laps are rare (a change of the track's sections, a pass count cleared, a list replaced).
void TLapList::KeepAll() {
  if (!keptList_.isEmpty()) return;
  keptList_ = laps_;
  keptList_.detach();
}

void TLapList::TakeKeptLaps(const TLapList& other) {
  keepBelow_ = other.keepBelow_;
  keptList_ = other.keptList_;
  keptLaps_ = other.keptLaps_;
}

}  // namespace tarvik
