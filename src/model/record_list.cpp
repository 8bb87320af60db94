/*
 * Turns a list's live records into one shared heap block of coded bytes and back, and keeps a
 * process-wide registry of the frozen forms whose records are currently decoded. A first read of a
 * frozen list decodes it and registers the cache; the drop functions later unregister it and free
 * it. One mutex guards the registry, and a living FrozenCacheHold makes both drop functions return
 * without effect.
 */
#include "model/record_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "model/competitor_records.h"
#include "model/frozen_cache_hold.h"
#include "model/record_list_codec.h"

namespace tarvik {
namespace {

// A frozen list whose cache a read filled. The entry holds a reference on the frozen form until the
// cache is dropped.
struct CachedList {
  TFrozenRecords* Frozen;
  // Remembers the record type, which the untyped Cache pointer has lost.
  void (*DropCache)(TFrozenRecords& frozen);
  int64_t Bytes;
  int UnreadDrops = 0;  // calls of DropUnreadFrozenListCaches since a read last used the cache
};

struct CacheRegistry {
  std::mutex Lock;
  std::vector<CachedList> Lists;
  int64_t Bytes = 0;
  int Holds = 0;  // FrozenCacheHold objects alive: nothing is dropped meanwhile
};

CacheRegistry& Registry() {
  static CacheRegistry registry;
  return registry;
}

template <typename T>
void DropCacheOf(TFrozenRecords& frozen) {
  delete static_cast<TFrozenCache<T>*>(frozen.Cache.exchange(nullptr, std::memory_order_acq_rel));
}

// A read since the last call restarts the count, so a cache read once survives eight calls (counts
// 1 to 8) and goes at the ninth.
bool ReadLately(CachedList& list) {
  auto* use = static_cast<TFrozenCacheUse*>(list.Frozen->Cache.load(std::memory_order_acquire));
  if (use->Read.exchange(false, std::memory_order_relaxed)) list.UnreadDrops = 0;
  return ++list.UnreadDrops <= kUnreadDropsKept;
}

// Drops the caches of the lists from `from` on, under the registry's lock.
void DropFrom(CacheRegistry& registry, std::vector<CachedList>::iterator from) {
  for (auto list = from; list != registry.Lists.end(); ++list) {
    registry.Bytes -= list->Bytes;
    // The cache must go before the reference: this entry may hold the last one, and a form is
    // freed only without a cache.
    list->DropCache(*list->Frozen);
    ReleaseFrozenRecords(list->Frozen);
  }
  registry.Lists.erase(from, registry.Lists.end());
}

}  // namespace

void ReleaseFrozenRecords(TFrozenRecords* frozen) {
  if (frozen->Ref.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  Q_ASSERT(frozen->Cache.load(std::memory_order_relaxed) == nullptr);
  // The block was allocated raw, with the coded bytes behind the header, so it is destroyed and
  // freed in two steps.
  frozen->~TFrozenRecords();
  ::operator delete(frozen);
}

FrozenCacheHold::FrozenCacheHold() {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  ++registry.Holds;
}

FrozenCacheHold::~FrozenCacheHold() {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  --registry.Holds;
}

void DropUnreadFrozenListCaches() {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  // Returning here also leaves the unread counts as they are during a hold.
  if (registry.Holds > 0) return;
  DropFrom(registry, std::partition(registry.Lists.begin(), registry.Lists.end(), ReadLately));
}

void DropFrozenListCaches() {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  if (registry.Holds > 0) return;
  DropFrom(registry, registry.Lists.begin());
}

int64_t FrozenListCacheBytes() {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  return registry.Bytes;
}

// References into the live records dangle once this returns true.
template <typename T>
bool TRecordList<T>::Freeze() const {
  if (d_ == 0 || IsFrozen()) return false;
  Live* live = LiveOf(d_);
  // An empty list that only holds storage becomes the null word, which counts as a change.
  if (live->Records.isEmpty()) {
    delete live;
    d_ = 0;
    return true;
  }
  // A list too long for the compact form's counts stays live.
  if (live->Records.size() > std::numeric_limits<uint16_t>::max()) return false;
  thread_local std::vector<uint8_t> bytes;
  EncodeRecordList(live->Records, bytes);
  if (bytes.size() > std::numeric_limits<uint16_t>::max()) return false;
  auto* frozen = new (::operator new(sizeof(TFrozenRecords) + bytes.size())) TFrozenRecords;
  frozen->Count = uint16_t(live->Records.size());
  frozen->Size = uint16_t(bytes.size());
  if (!bytes.empty()) std::memcpy(frozen->Bytes(), bytes.data(), bytes.size());
  delete live;
  // Alignment leaves the pointer's lowest bit zero, which makes room for the tag.
  d_ = reinterpret_cast<uintptr_t>(frozen) | kFrozenTag;
  return true;
}

template <typename T>
const QList<T>& TRecordList<T>::Cached(TFrozenRecords& frozen) {
  CacheRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  // Another thread may have filled the cache between the caller's check and this lock.
  if (void* cache = frozen.Cache.load(std::memory_order_acquire)) return CacheRead(cache);
  auto* cache = new TFrozenCache<T>;
  Decode(frozen, cache->Records);
  frozen.Ref.fetch_add(1, std::memory_order_relaxed);
  const int64_t bytes = int64_t(sizeof(TFrozenCache<T>)) + cache->Records.capacity() * int64_t(sizeof(T));
  registry.Lists.push_back({&frozen, &DropCacheOf<T>, bytes});
  registry.Bytes += bytes;
  // Stored last, with release order, so a reader that sees the pointer without the lock also sees
  // the decoded records.
  frozen.Cache.store(cache, std::memory_order_release);
  return cache->Records;
}

template <typename T>
void TRecordList<T>::Decode(const TFrozenRecords& frozen, QList<T>& records, qsizetype count) {
  DecodeRecordList(frozen.Bytes(), frozen.Size, records, count);
}

// The members defined here exist only for these two record types.
template class TRecordList<TSectionTimes>;
template class TRecordList<TCrossingInfo>;

}  // namespace tarvik
