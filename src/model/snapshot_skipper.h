#pragma once
// Finds where encoded values of a snapshot stream end without decoding them: it reads only the counts
// of texts and lists and steps over everything else, allocating nothing. The competitor table is
// walked this way first, so that its cars can then be decoded side by side, each from its own bytes.
//
// Every count is checked against the bytes left, as the decoder checks it, so a crafted count cannot
// make the walk run long; a value the bytes cannot hold makes the walk fail, and the caller leaves the
// stream to the decoder, which says why.
#include <QByteArrayView>
#include <QImage>
#include <cstdint>
#include <cstring>

#include "model/snapshot_codec.h"

namespace tarvik {

class SnapshotSkipper {
 public:
  explicit SnapshotSkipper(QByteArrayView bytes) : begin_(bytes.data()), at_(begin_), end_(at_ + bytes.size()) {}

  bool Ok() const { return ok_; }
  qsizetype Offset() const { return at_ - begin_; }

  // Steps over a block header of this program.
  void Header() {
    if (ok_ && IsSnapshotBlockHeader(QByteArrayView(at_, end_ - at_))) {
      at_ += kSnapshotHeaderSize;
    } else {
      ok_ = false;
    }
  }

  // The element count of a list of `T` at the read position, stepped over.
  template <typename T>
  qsizetype Count() {
    int64_t count = 0;
    Read(count);
    if (count < 0 || count > (end_ - at_) / MinimumEncodedSize<T>()) ok_ = false;
    return ok_ ? qsizetype(count) : 0;
  }

  // Steps over one value of type T.
  template <typename T>
  void Skip() {
    static const T shape{};
    (*this)(shape);
  }

  // Steps over a value of the type of `shape` (its contents are not looked at).
  template <typename T>
  void operator()(const T& shape) {
    if (!ok_) return;
    if constexpr (RawField<T>) {
      Step(sizeof(T));
    } else if constexpr (UnusedBytesRun<T>) {
      Step(T::kSize);
    } else if constexpr (PackedRecord<T>) {
      PackedFields(shape, *this);
    } else if constexpr (TextField<T>) {
      int32_t count = 0;
      Read(count);
      if (count < 0) ok_ = false;
      Step(2 * qsizetype(count));
    } else if constexpr (std::same_as<T, QImage>) {
      Step(kObjectReferenceSize);
    } else if constexpr (IsValuePairList<T>::value) {
      if (Count<TValuePair>() != 0) ok_ = false;
    } else {
      using Element = typename T::value_type;
      const qsizetype count = Count<Element>();
      if constexpr (RawField<Element>) {
        Step(count * qsizetype(sizeof(Element)));
      } else {
        for (qsizetype i = 0; i < count && ok_; ++i) Skip<Element>();
      }
    }
  }

 private:
  template <typename Number>
  void Read(Number& number) {
    if (!ok_ || end_ - at_ < qsizetype(sizeof number)) {
      ok_ = false;
      return;
    }
    std::memcpy(&number, at_, sizeof number);
    at_ += sizeof number;
  }
  void Step(qsizetype size) {
    if (!ok_ || size > end_ - at_) {
      ok_ = false;
      return;
    }
    at_ += size;
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

}  // namespace tarvik
