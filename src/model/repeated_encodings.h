#pragma once
// The values a snapshot stream repeats, found by their bytes before they are decoded again. A car's
// sorted laps are copies of its laps (half of a long race's stream), its reference laps often are too,
// and copies of a lap share its section and crossing lists: each is decoded once, and where its bytes
// come again the decoded value is copied (its lists shared, as in the live model) instead.
//
// The values are kept by address: the decoder fills every list after sizing it and never resizes it
// again, so a value decoded stays where it is until the whole stream is read.
//
// A stream can come from another machine, so looking costs at most a bounded number of bytes: a value
// is looked up by its first kKeySize bytes, then its whole encoding is compared, and once comparisons
// that did not match have read as many bytes as the stream holds, no more are tried.
#include <QByteArrayView>
#include <QHash>
#include <cstring>
#include <tuple>
#include <utility>

namespace tarvik {

template <typename... Value>
class RepeatedEncodings {
 public:
  // Encodings shorter than this are decoded each time: they cost less than the look-up.
  static constexpr qsizetype kKeySize = 64;

  explicit RepeatedEncodings(qsizetype streamSize) : compareBudget_(streamSize) {}

  // An earlier value whose encoding is the bytes at `at` (with `free` bytes there that it may take),
  // and the size of that encoding; nothing when none is known.
  template <typename T>
  std::pair<const T*, qsizetype> Find(const char* at, qsizetype free) {
    if (free < kKeySize || compareBudget_ <= 0) return {nullptr, 0};
    const auto found = Table<T>().constFind(QByteArrayView(at, kKeySize));
    if (found == Table<T>().constEnd() || found->size > free) return {nullptr, 0};
    if (std::memcmp(at + kKeySize, found->at + kKeySize, size_t(found->size - kKeySize)) != 0) {
      compareBudget_ -= found->size;
      return {nullptr, 0};
    }
    return {found->value, found->size};
  }

  // Keeps where `value` is, decoded from the `size` bytes at `at`; both stay where they are while this
  // lives.
  template <typename T>
  void Remember(const char* at, qsizetype size, const T& value) {
    if (size >= kKeySize) Table<T>().insert(QByteArrayView(at, kKeySize), Known<T>{at, size, &value});
  }

 private:
  template <typename T>
  struct Known {
    // The whole encoding. A later value with the same first bytes replaces the value but not the key,
    // which may be an earlier encoding's bytes.
    const char* at;
    qsizetype size;
    const T* value;
  };
  template <typename T>
  QHash<QByteArrayView, Known<T>>& Table() {
    return std::get<QHash<QByteArrayView, Known<T>>>(tables_);
  }

  std::tuple<QHash<QByteArrayView, Known<Value>>...> tables_;
  // The bytes that comparisons which did not match may still read.
  qsizetype compareBudget_;
};

}  // namespace tarvik
