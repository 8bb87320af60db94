#pragma once
// A lap's list of section times or of line crossings (TLapTimes::Sections and Crossings): a list of
// records that reads and writes like a QList of them, and that a completed lap holds frozen.
//
// A long race keeps tens of thousands of laps whose lists nobody writes again; as records they would
// take most of the model's memory. Freeze() puts such a list in a compact byte form (about a tenth of
// the records' size, see record_list_codec.h). A read of a frozen list decodes it into a cache that
// stays while reads keep using it: DropUnreadFrozenListCaches(), which the program calls between two
// drains of the feed when no reference into a list is held, frees the caches no read used during its
// last few calls (a car's best lap, read at its every message, stays decoded). A write thaws the list
// back into records.
//
// Copies of a list are values: a frozen form is shared by the copies (it never changes), live
// records are shared by the copies as a QList shares them until one is written.
#include <QList>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

namespace tarvik {

// A count of records that takes a whole list.
inline constexpr qsizetype kAllRecords = std::numeric_limits<qsizetype>::max();

// The compact form of a frozen list, shared by its copies; its bytes follow it in memory.
struct TFrozenRecords {
  std::atomic<int32_t> Ref{1};
  uint16_t Count = 0;  // records
  uint16_t Size = 0;   // bytes of the compact form
  // The decoded records (a TFrozenCache) while reads use them, else null.
  std::atomic<void*> Cache{nullptr};

  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Drops a reference on a frozen form; the last one frees it. A cache holds a reference of its own, so
// the form has no cache left by then.
void ReleaseFrozenRecords(TFrozenRecords* frozen);

// The decoded records of a frozen list, and whether a read used them since the last
// DropUnreadFrozenListCaches().
struct TFrozenCacheUse {
  std::atomic<bool> Read{true};
};
template <typename T>
struct TFrozenCache : TFrozenCacheUse {
  QList<T> Records;
};

// Frees the caches of the frozen lists that no read used during the last kUnreadDropsKept calls: a car
// is read at its own messages, which a drain may not hold. Only the thread that changes the model
// calls it, between drains; a reference into a list read before does not outlive the call.
inline constexpr int kUnreadDropsKept = 8;
void DropUnreadFrozenListCaches();
// Frees every cache (the model is cleared).
void DropFrozenListCaches();
// The bytes the caches hold now (the memory benchmark counts them).
int64_t FrozenListCacheBytes();

template <typename T>
class TRecordList {
 public:
  using value_type = T;
  using const_iterator = typename QList<T>::const_iterator;
  using iterator = typename QList<T>::iterator;

  TRecordList() = default;
  TRecordList(const QList<T>& records) { Assign(QList<T>(records)); }  // NOLINT: reads as a QList
  TRecordList(QList<T>&& records) { Assign(std::move(records)); }      // NOLINT
  TRecordList(std::initializer_list<T> records) { Assign(QList<T>(records)); }
  TRecordList(const TRecordList& other) : d_(other.Shared()) {}
  TRecordList(TRecordList&& other) noexcept : d_(std::exchange(other.d_, 0)) {}
  TRecordList& operator=(const TRecordList& other) {
    if (this != &other) Reset(other.Shared());
    return *this;
  }
  TRecordList& operator=(TRecordList&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.d_, 0));
    return *this;
  }
  TRecordList& operator=(const QList<T>& records) {
    Assign(QList<T>(records));
    return *this;
  }
  TRecordList& operator=(QList<T>&& records) {
    Assign(std::move(records));
    return *this;
  }
  TRecordList& operator=(std::initializer_list<T> records) {
    Assign(QList<T>(records));
    return *this;
  }
  ~TRecordList() { Release(d_); }

  // Reads. A frozen list is decoded into its cache at its first read after its cache was dropped.
  const QList<T>& List() const;
  operator const QList<T>&() const { return List(); }  // NOLINT: reads as a QList
  qsizetype size() const;
  qsizetype count() const { return size(); }
  qsizetype length() const { return size(); }
  bool isEmpty() const { return size() == 0; }
  bool empty() const { return isEmpty(); }
  const T& at(qsizetype i) const { return List().at(i); }
  const T& operator[](qsizetype i) const { return List().at(i); }
  T value(qsizetype i) const { return List().value(i); }
  T value(qsizetype i, const T& fallback) const { return List().value(i, fallback); }
  const T& first() const { return List().first(); }
  const T& last() const { return List().last(); }
  const T& constFirst() const { return List().constFirst(); }
  const T& constLast() const { return List().constLast(); }
  const T* constData() const { return List().constData(); }
  const T* data() const { return List().constData(); }
  QList<T> mid(qsizetype from, qsizetype length = -1) const { return List().mid(from, length); }
  const_iterator begin() const { return List().begin(); }
  const_iterator end() const { return List().end(); }
  const_iterator cbegin() const { return List().cbegin(); }
  const_iterator cend() const { return List().cend(); }
  const_iterator constBegin() const { return List().constBegin(); }
  const_iterator constEnd() const { return List().constEnd(); }
  friend bool operator==(const TRecordList& a, const TRecordList& b) { return a.List() == b.List(); }
  friend bool operator==(const TRecordList& a, const QList<T>& b) { return a.List() == b; }

  // Calls read(records) with the records, without filling the cache of a frozen list: for readers on
  // other threads (the snapshot build) and for walks that read each list once.
  template <typename Reader>
  void Read(Reader&& read) const;
  // The record at `i` (below size()), read without filling the cache of a frozen list, which decodes
  // only its records up to `i`: for walks that read one record of each of many laps once.
  T ReadAt(qsizetype i) const;

  // What the list holds: its records' storage while live, its compact form while frozen. Copies of a
  // list have the same identity until one is written.
  const void* Identity() const;
  bool IsFrozen() const { return (d_ & kFrozenTag) != 0; }
  // The heap block the list holds: its compact form while frozen, else its records' holder (null
  // when empty). The memory benchmark counts it.
  const void* HeapBlock() const { return reinterpret_cast<const void*>(d_ & ~kFrozenTag); }

  // Writes: the list is thawed first, and holds records of its own.
  QList<T>& Edit();
  T& operator[](qsizetype i) { return Edit()[i]; }
  T& first() { return Edit().first(); }
  T& last() { return Edit().last(); }
  T* data() { return Edit().data(); }
  iterator begin() { return Edit().begin(); }
  iterator end() { return Edit().end(); }
  void resize(qsizetype size) { Edit().resize(size); }
  void reserve(qsizetype size) { Edit().reserve(size); }
  void append(const T& record) { Edit().append(record); }
  void push_back(const T& record) { Edit().append(record); }
  T& emplace_back() { return Edit().emplace_back(); }
  void insert(qsizetype i, const T& record) { Edit().insert(i, record); }
  void remove(qsizetype i, qsizetype n = 1) { Edit().remove(i, n); }
  void removeAt(qsizetype i) { Edit().removeAt(i); }
  void removeLast() { Edit().removeLast(); }
  void detach() { Edit().detach(); }
  void clear() { Reset(0); }
  void swap(TRecordList& other) noexcept { std::swap(d_, other.d_); }

  // Puts the records in their compact form (a list that is frozen stays as it is); true when that
  // changed how the list holds them. It changes how, not what: copies sharing the lap may see it.
  bool Freeze() const;

 private:
  // The records of a live list, held on the heap so that the list itself is one word.
  struct Live {
    QList<T> Records;
  };
  static constexpr uintptr_t kFrozenTag = 1;
  static TFrozenRecords* FrozenOf(uintptr_t d) { return reinterpret_cast<TFrozenRecords*>(d & ~kFrozenTag); }
  static Live* LiveOf(uintptr_t d) { return reinterpret_cast<Live*>(d); }

  // A word holding the same records as this list: a frozen form shared, live records copied.
  uintptr_t Shared() const;
  void Assign(QList<T>&& records);
  void Reset(uintptr_t d) {
    Release(std::exchange(d_, d));
  }
  static void Release(uintptr_t d);
  // The records of a frozen form's cache, marked read.
  static const QList<T>& CacheRead(void* cache) {
    auto* held = static_cast<TFrozenCache<T>*>(cache);
    held->Read.store(true, std::memory_order_relaxed);
    return held->Records;
  }
  // Decodes a frozen form's records into its cache (once, also when threads read it at once).
  static const QList<T>& Cached(TFrozenRecords& frozen);
  static void Decode(const TFrozenRecords& frozen, QList<T>& records, qsizetype count = kAllRecords);

  // 0: empty; a Live*; or a TFrozenRecords* with kFrozenTag set. Freezing a list changes it through
  // const access (see Freeze), hence mutable.
  mutable uintptr_t d_ = 0;
};

template <typename T>
const QList<T>& TRecordList<T>::List() const {
  if (d_ == 0) {
    static const QList<T> none;
    return none;
  }
  if (!IsFrozen()) return LiveOf(d_)->Records;
  TFrozenRecords& frozen = *FrozenOf(d_);
  if (void* cache = frozen.Cache.load(std::memory_order_acquire)) return CacheRead(cache);
  return Cached(frozen);
}

template <typename T>
qsizetype TRecordList<T>::size() const {
  if (d_ == 0) return 0;
  return IsFrozen() ? FrozenOf(d_)->Count : LiveOf(d_)->Records.size();
}

template <typename T>
template <typename Reader>
void TRecordList<T>::Read(Reader&& read) const {
  if (!IsFrozen()) {
    read(List());
    return;
  }
  TFrozenRecords& frozen = *FrozenOf(d_);
  if (void* cache = frozen.Cache.load(std::memory_order_acquire)) {
    read(static_cast<const TFrozenCache<T>*>(cache)->Records);
    return;
  }
  QList<T> records;
  Decode(frozen, records);
  read(std::as_const(records));
}

template <typename T>
T TRecordList<T>::ReadAt(qsizetype i) const {
  if (!IsFrozen()) return List().at(i);
  TFrozenRecords& frozen = *FrozenOf(d_);
  if (void* cache = frozen.Cache.load(std::memory_order_acquire))
    return static_cast<const TFrozenCache<T>*>(cache)->Records.at(i);
  QList<T> records;
  Decode(frozen, records, i + 1);
  return records.at(i);
}

template <typename T>
const void* TRecordList<T>::Identity() const {
  if (IsFrozen()) return FrozenOf(d_);
  return d_ == 0 ? nullptr : LiveOf(d_)->Records.constData();
}

template <typename T>
uintptr_t TRecordList<T>::Shared() const {
  if (d_ == 0) return 0;
  if (IsFrozen()) {
    FrozenOf(d_)->Ref.fetch_add(1, std::memory_order_relaxed);
    return d_;
  }
  return reinterpret_cast<uintptr_t>(new Live{LiveOf(d_)->Records});
}

template <typename T>
void TRecordList<T>::Assign(QList<T>&& records) {
  Reset(records.isEmpty() && records.capacity() == 0 ? 0
                                                      : reinterpret_cast<uintptr_t>(new Live{std::move(records)}));
}

template <typename T>
void TRecordList<T>::Release(uintptr_t d) {
  if (d == 0) return;
  if ((d & kFrozenTag) == 0) {
    delete LiveOf(d);
    return;
  }
  ReleaseFrozenRecords(FrozenOf(d));
}

template <typename T>
QList<T>& TRecordList<T>::Edit() {
  if (d_ == 0) {
    d_ = reinterpret_cast<uintptr_t>(new Live{});
  } else if (IsFrozen()) {
    auto* live = new Live{};
    TFrozenRecords& frozen = *FrozenOf(d_);
    if (void* cache = frozen.Cache.load(std::memory_order_acquire))
      live->Records = static_cast<const TFrozenCache<T>*>(cache)->Records;
    else
      Decode(frozen, live->Records);
    Reset(reinterpret_cast<uintptr_t>(live));
  }
  return LiveOf(d_)->Records;
}

}  // namespace tarvik
