#pragma once
// Keeps the caches of frozen lap lists (record_list.h) while a reader on another thread may read them:
// as long as a hold lives, DropUnreadFrozenListCaches and DropFrozenListCaches drop nothing, so a cache
// that reader found stays valid while it reads it. The model's thread takes the hold before it hands
// the reader lists that the model shares (the snapshot written at a session close); the caches it
// kept are dropped by the next drop after the last hold ends.
namespace tarvik {

class FrozenCacheHold {
 public:
  FrozenCacheHold();
  ~FrozenCacheHold();
  FrozenCacheHold(const FrozenCacheHold&) = delete;
  FrozenCacheHold& operator=(const FrozenCacheHold&) = delete;
};

}  // namespace tarvik
