#include "model_memory.h"

#include <malloc.h>

#ifdef TARVIK_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <string>

#include "model/model_globals.h"
#include "model/packed_fields.h"

namespace tarvik::bench {
namespace {

template <typename T>
constexpr bool kIsList = false;
template <typename T>
constexpr bool kIsList<QList<T>> = true;

// What a list of T is called in the breakdown.
template <typename T>
QString ListName() {
  if constexpr (std::is_same_v<T, TLapTimes>) return QStringLiteral("lap records");
  if constexpr (std::is_same_v<T, TSectionTimes>) return QStringLiteral("section lists");
  if constexpr (std::is_same_v<T, TCrossingInfo>) return QStringLiteral("crossing lists");
  if constexpr (std::is_same_v<T, TLapInfo> || std::is_same_v<T, QList<TLapInfo>>)
    return QStringLiteral("lap chart");
  if constexpr (std::is_same_v<T, TCompetitorInfo>) return QStringLiteral("car records");
  return QStringLiteral("other lists");
}

// Walks records field by field and adds each heap block it reaches once, under the name of what the
// block holds.
class Walker {
 public:
  QMap<QString, MemoryShare> Shares;

  template <typename Field>
  void operator()(const Field& field) {
    if constexpr (std::is_same_v<Field, QString>) {
      Add(QStringLiteral("texts"), Block(field));
    } else if constexpr (std::is_same_v<Field, TLapList>) {
      (*this)(field.List());
      Add(QStringLiteral("kept lap copies"), Block(field.KeptList()), field.KeptList());
      Add(QStringLiteral("kept lap copies"), Block(field.KeptLaps()));
      for (const TLapList::KeptLap& kept : field.KeptLaps()) (*this)(kept.Record);
    } else if constexpr (std::is_same_v<Field, TSortedLapList>) {
      Add(QStringLiteral("sorted lap order"), Block(field.Places()));
      Add(QStringLiteral("sorted lap order"), Block(field.Times()));
      Add(QStringLiteral("sorted lap copies"), Block(field.Held()), field.Held());
      AddHash(QStringLiteral("sorted lap copies"), field.Retimed());
    } else if constexpr (requires { field.IsFrozen(); }) {
      // A lap's section or crossing list: its compact form, or its records' holder and the records.
      using Element = typename Field::value_type;
      Add(ListName<Element>(), Block(field.HeapBlock()));
      if (!field.IsFrozen()) (*this)(field.List());
    } else if constexpr (kIsList<Field>) {
      using Element = typename Field::value_type;
      Add(ListName<Element>(), Block(field), field);
    } else if constexpr (UnusedBytesRun<Field>) {
      // A run longer than a pointer is held on the heap when it is not all zero.
      std::array<uint8_t, Field::kSize> bytes{};
      field.CopyTo(bytes.data());
      if (Field::kSize > int(sizeof(void*)) &&
          std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }))
        Add(QStringLiteral("unused runs held"), Field::kSize);
    } else if constexpr (PackedRecord<Field>) {
      PackedFields(field, *this);
    }
  }

 private:
  // The heap block of an implicitly shared container; 0 when it has none or was counted already.
  int64_t Block(const QString& text) { return Block(const_cast<QString&>(text).data_ptr().d_ptr()); }
  // A QList is its data pointer and nothing else, but does not hand it out.
  template <typename T>
  int64_t Block(const QList<T>& list) {
    using Pointer = QArrayDataPointer<T>;
    static_assert(sizeof(QList<T>) == sizeof(Pointer));
    return Block(const_cast<Pointer&>(reinterpret_cast<const Pointer&>(list)).d_ptr());
  }
  int64_t Block(const void* block) {
    if (block == nullptr || seen_.contains(block)) return 0;
    seen_.insert(block);
    return int64_t(malloc_usable_size(const_cast<void*>(block)));
  }

  void Add(const QString& name, int64_t bytes) {
    if (bytes == 0) return;
    MemoryShare& share = Shares[name];
    share.Record = name;
    share.Bytes += bytes;
    ++share.Blocks;
  }

  // A list's block, then what its elements reach; the elements of a list seen already were walked.
  template <typename T>
  void Add(const QString& name, int64_t bytes, const QList<T>& list) {
    if (bytes == 0) return;
    Add(name, bytes);
    for (const T& element : list) (*this)(element);
  }

  // A hash's records and what they reach; its own blocks are counted as their records' size.
  template <typename Key, typename T>
  void AddHash(const QString& name, const QHash<Key, T>& hash) {
    if (hash.isEmpty()) return;
    Add(name, int64_t(hash.capacity() * (sizeof(Key) + sizeof(T))));
    for (const T& element : hash) (*this)(element);
  }

  QSet<const void*> seen_;
};

}  // namespace

QList<MemoryShare> ModelMemoryByRecord() {
  Walker walker;
  walker(Competitors);
  if (ViewCompetitors != nullptr) walker(*ViewCompetitors);
  walker(LapPositions);
  walker(LapDetails);
  walker(LeaderLaps);
  walker(ClassLeaders);
  for (const TTimeLineCrossings& line : LineCrossings.Lines)
    walker.Shares[QStringLiteral("line crossing lists")].Bytes +=
        int64_t(line.Crossings.capacity() * sizeof(TLineCrossingEntry));
  walker.Shares[QStringLiteral("line crossing lists")].Record = QStringLiteral("line crossing lists");
  if (const int64_t cached = FrozenListCacheBytes(); cached > 0)
    walker.Shares[QStringLiteral("frozen list caches")] = {QStringLiteral("frozen list caches"), cached, 1};
  QList<MemoryShare> shares = walker.Shares.values();
  std::sort(shares.begin(), shares.end(),
            [](const MemoryShare& a, const MemoryShare& b) { return a.Bytes > b.Bytes; });
  return shares;
}

int64_t HeapBytesInUse() {
#ifdef TARVIK_JEMALLOC
  uint64_t epoch = 1;
  size_t size = sizeof(epoch);
  mallctl("epoch", &epoch, &size, &epoch, size);
  size_t allocated = 0;
  size = sizeof(allocated);
  mallctl("stats.allocated", &allocated, &size, nullptr, 0);
  return int64_t(allocated);
#else
  const struct mallinfo2 info = mallinfo2();
  return int64_t(info.uordblks + info.hblkhd);
#endif
}

void ReturnFreePages() {
#ifdef TARVIK_JEMALLOC
  const std::string purge = "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
  mallctl(purge.c_str(), nullptr, nullptr, nullptr, 0);
#else
  malloc_trim(0);
#endif
}

void ResetPeakResident() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

double ResidentMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(int(strlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

}  // namespace tarvik::bench
