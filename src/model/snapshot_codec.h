#pragma once
// The byte encoding of the session snapshot stream, for any record of packed_fields.h.
//
// A stream is a sequence of blocks; each block is a 4-byte header (stream version 2, flags 0x09,
// type version 1 as UInt16: the bytes 02 09 01 00) and the encoding of one value. All integers are
// little-endian.
// - Record: its packed bytes from start to end, each managed field replaced by its own encoding in
//   place: raw scalars and unused runs at their packed width, then a text, an array or an embedded
//   record where the layout has one. So a record's bytes never hold an address.
// - Text: Int32 count of UTF-16 code units, then the code units (2 bytes each). Empty: the count 0.
// - Dynamic array: Int64 element count, then each element by its kind (raw elements: count x width
//   bytes). Empty: the count 0.
// - Object reference (the car-number picture): 8 zero bytes; read back as "no picture".
// - A list of value pairs (TSessionInfo.ValuePairs) has no encoding: it is written empty, and a
//   stream that holds entries there is refused.
//
// The reader trusts nothing: a stream can come from another machine. Every read is checked against
// the bytes left, and every count, before anything is allocated for it, against the smallest encoding
// its elements can have in the bytes left once the elements still to come of every list around it
// have their smallest encodings set aside. So the counts of all lists together can never make the
// reader allocate more than a small multiple of the stream's size.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/packed_fields.h"
#include "model/repeated_encodings.h"

namespace tarvik {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian, as is memory here");

// The header every block of this program carries.
inline constexpr uint8_t kSnapshotStreamVersion = 2;
inline constexpr uint8_t kSnapshotFlags = 0x09;  // bit 0 always; bit 3: 8-bit texts carry a code page
inline constexpr uint16_t kSnapshotTypeVersion = 1;
inline constexpr qsizetype kSnapshotHeaderSize = 4;

// A stream that cannot be read (truncated, foreign header, impossible count); the text says where.
class SnapshotFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fields copied as raw bytes: integers, floating point, Boolean, character. Unused runs
// (UnusedBytesRun) are written and read as bytes too, but hold them only when they are not zero.
template <typename T>
concept RawField = std::is_arithmetic_v<T> || std::same_as<T, QChar>;

template <typename T>
struct IsValuePairList : std::false_type {};
template <>
struct IsValuePairList<QList<TValuePair>> : std::true_type {};

// The lists of records that copies of a record share: held once in memory, encoded once per stream.
template <typename T>
concept IsSharedList = requires(const T& list) {
  { list.constData() } -> std::convertible_to<const void*>;
} && !RawField<typename T::value_type>;

inline constexpr qsizetype kTextCountSize = 4;
inline constexpr qsizetype kArrayCountSize = 8;
inline constexpr qsizetype kObjectReferenceSize = 8;

// The width of a value in the packed layout (texts, arrays and references 8 bytes, records in full).
struct PackedWidthVisit {
  qsizetype width = 0;
  template <typename T>
  void operator()(const T& field) {
    if constexpr (RawField<T>)
      width += sizeof(T);
    else if constexpr (UnusedBytesRun<T>)
      width += T::kSize;
    else if constexpr (PackedRecord<T>)
      PackedFields(field, *this);
    else
      width += 8;  // text, dynamic array, object reference
  }
};

template <PackedRecord T>
qsizetype PackedWidth() {
  PackedWidthVisit visit;
  visit(T{});
  return visit.width;
}

// The smallest encoding a value of its type can have: what bounds a count read from a stream.
struct MinimumSizeVisit {
  qsizetype size = 0;
  template <typename T>
  void operator()(const T& field) {
    if constexpr (RawField<T>)
      size += sizeof(T);
    else if constexpr (UnusedBytesRun<T>)
      size += T::kSize;
    else if constexpr (PackedRecord<T>)
      PackedFields(field, *this);
    else if constexpr (TextField<T>)
      size += kTextCountSize;
    else if constexpr (std::same_as<T, QImage>)
      size += kObjectReferenceSize;
    else
      size += kArrayCountSize;
  }
};

template <typename T>
qsizetype MinimumEncodedSize() {
  static const qsizetype size = [] {
    MinimumSizeVisit visit;
    visit(T{});
    return visit.size;
  }();
  return size;
}

// A list of records as the model holds it: its storage and length. Copies of a record share its lists
// until one is written (a car's sorted laps share each lap's sections and crossings with its laps), so
// two lists with the same storage and length hold the same records and encode to the same bytes.
using SharedListKey = std::pair<const void*, qsizetype>;

template <typename List>
SharedListKey SharedListOf(const List& list) {
  return {list.constData(), list.size()};
}
// A lap's frozen list is known by its compact form, which its copies share.
template <typename T>
SharedListKey SharedListOf(const TRecordList<T>& list) {
  return {list.Identity(), list.size()};
}

// Visits each record of a list. A lap's frozen list is decoded for the walk alone, without filling its
// cache: the snapshot is built on several threads, and each list is walked once.
template <typename List, typename Visit>
void EachRecord(const List& list, Visit&& visit) {
  if constexpr (requires { list.IsFrozen(); }) {
    list.Read([&](const auto& records) {
      for (const auto& record : records) visit(record);
    });
  } else {
    for (const auto& record : list) visit(record);
  }
}

// The exact size of a value's encoding. A list of records shared by several records is sized once.
struct EncodedSizeVisit {
  qsizetype size = 0;
  QHash<SharedListKey, qsizetype> sharedLists;

  template <typename T>
  void operator()(const T& field) {
    if constexpr (RawField<T>) {
      size += sizeof(T);
    } else if constexpr (UnusedBytesRun<T>) {
      size += T::kSize;
    } else if constexpr (PackedRecord<T>) {
      PackedFields(field, *this);
    } else if constexpr (TextField<T>) {
      size += kTextCountSize + 2 * field.size();
    } else if constexpr (std::same_as<T, QImage>) {
      size += kObjectReferenceSize;
    } else if constexpr (IsValuePairList<T>::value) {
      size += kArrayCountSize;
    } else {
      size += kArrayCountSize;
      using Element = typename T::value_type;
      if constexpr (RawField<Element>)
        size += field.size() * qsizetype(sizeof(Element));
      else if constexpr (IsSharedList<T>)
        SharedListSize(field);
      else
        for (const Element& element : field) (*this)(element);
    }
  }

 private:
  template <typename List>
  void SharedListSize(const List& list) {
    if (list.isEmpty()) return;
    const SharedListKey key = SharedListOf(list);
    const auto known = sharedLists.constFind(key);
    if (known != sharedLists.constEnd()) {
      size += *known;
      return;
    }
    const qsizetype before = size;
    EachRecord(list, *this);
    sharedLists.insert(key, size - before);
  }
};

// Writes encodings into memory that EncodedSizeVisit has sized. A list of records shared by several
// records is encoded once and its bytes copied for the others.
class SnapshotEncoder {
 public:
  explicit SnapshotEncoder(char* out) : out_(out) {}
  char* Position() const { return out_; }

  void Header() {
    const uint8_t header[kSnapshotHeaderSize] = {kSnapshotStreamVersion, kSnapshotFlags,
                                                 uint8_t(kSnapshotTypeVersion & 0xFF),
                                                 uint8_t(kSnapshotTypeVersion >> 8)};
    Put(header, sizeof header);
  }

  template <typename T>
  void operator()(const T& field) {
    if constexpr (RawField<T>) {
      Put(&field, sizeof(T));
    } else if constexpr (UnusedBytesRun<T>) {
      field.CopyTo(reinterpret_cast<uint8_t*>(out_));
      out_ += T::kSize;
    } else if constexpr (PackedRecord<T>) {
      PackedFields(field, *this);
    } else if constexpr (TextField<T>) {
      const QString& text = field;
      if (text.size() > std::numeric_limits<int32_t>::max())
        throw SnapshotFormatError("a text is too long for the stream");
      const int32_t count = int32_t(text.size());
      Put(&count, sizeof count);
      Put(text.constData(), 2 * size_t(count));
    } else if constexpr (std::same_as<T, QImage>) {
      std::memset(out_, 0, kObjectReferenceSize);
      out_ += kObjectReferenceSize;
    } else if constexpr (IsValuePairList<T>::value) {
      const int64_t none = 0;
      Put(&none, sizeof none);
    } else {
      const int64_t count = field.size();
      Put(&count, sizeof count);
      using Element = typename T::value_type;
      if constexpr (RawField<Element>)
        Put(field.constData(), size_t(count) * sizeof(Element));
      else if constexpr (IsSharedList<T>)
        SharedList(field);
      else
        for (const Element& element : field) (*this)(element);
    }
  }

 private:
  template <typename List>
  void SharedList(const List& list) {
    if (list.isEmpty()) return;
    const auto written = written_.constFind(SharedListOf(list));
    if (written != written_.constEnd()) {
      Put(written->first, size_t(written->second));
      return;
    }
    const char* start = out_;
    EachRecord(list, *this);
    written_.insert(SharedListOf(list), {start, out_ - start});
  }

  // Where each list of records was written, and its length.
  QHash<SharedListKey, std::pair<const char*, qsizetype>> written_;
  void Put(const void* data, size_t size) {
    if (size == 0) return;  // an empty text or list may have no storage at all
    std::memcpy(out_, data, size);
    out_ += size;
  }
  char* out_;
};

// Whether the bytes begin with a block header of this program. The code-page flag is not looked at: no
// field of these records is an 8-bit text.
inline bool IsSnapshotBlockHeader(QByteArrayView bytes) {
  if (bytes.size() < kSnapshotHeaderSize) return false;
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data());
  return h[0] == kSnapshotStreamVersion && (h[1] & ~0x08) == (kSnapshotFlags & ~0x08) &&
         (h[2] | h[3] << 8) == kSnapshotTypeVersion;
}

// The values the decoder reads once and copies where their bytes repeat: laps, and the section and
// crossing lists that copies of a lap share.
template <typename T>
concept IsRepeatedEncoding =
    std::same_as<T, TLapTimes> || std::same_as<T, TRecordList<TSectionTimes>> || std::same_as<T, TRecordList<TCrossingInfo>>;

// Reads encodings, checking every step against the bytes left. The bytes and every value read stay
// where they are while the decoder lives: a lap or a lap's list that comes again is copied from the
// first one read.
class SnapshotDecoder {
 public:
  explicit SnapshotDecoder(QByteArrayView bytes)
      : begin_(bytes.data()), at_(begin_), end_(at_ + bytes.size()), repeats_(bytes.size()) {}

  qsizetype Offset() const { return at_ - begin_; }
  qsizetype Left() const { return end_ - at_; }

  // Reads a block header; false (nothing consumed) when it is not the header of this program.
  bool Header() {
    if (!IsSnapshotBlockHeader(QByteArrayView(at_, Left()))) return false;
    at_ += kSnapshotHeaderSize;
    return true;
  }

  // The bytes not read yet; they stay where they are while the decoder lives.
  QByteArrayView Rest() const { return QByteArrayView(at_, Left()); }
  // Steps over bytes another decoder has read from Rest().
  void Advance(qsizetype size) { Skip(size); }

  template <typename T>
  void operator()(T& field) {
    if constexpr (IsRepeatedEncoding<T>) {
      if (const auto [known, size] = repeats_.Find<T>(at_, Free()); known != nullptr) {
        field = *known;
        at_ += size;
        return;
      }
      const char* start = at_;
      Decode(field);
      repeats_.Remember(start, at_ - start, field);
    } else {
      Decode(field);
    }
  }

 private:
  template <typename T>
  void Decode(T& field) {
    if constexpr (std::same_as<T, bool>) {
      uint8_t byte = 0;
      Take(&byte, 1);
      field = byte != 0;
    } else if constexpr (RawField<T>) {
      Take(&field, sizeof(T));
    } else if constexpr (UnusedBytesRun<T>) {
      if (T::kSize > Left()) Truncated(T::kSize);
      field.Assign(reinterpret_cast<const uint8_t*>(at_));
      at_ += T::kSize;
    } else if constexpr (PackedRecord<T>) {
      PackedFields(field, *this);
    } else if constexpr (TextField<T>) {
      int32_t count = 0;
      Take(&count, sizeof count);
      if (count < 0 || count > Free() / 2) Refuse(QStringLiteral("a text of %1 characters").arg(count));
      if constexpr (std::same_as<T, TInternedText>)
        field = Interned(count);
      else
        field = QString(reinterpret_cast<const QChar*>(at_), count);
      at_ += 2 * qsizetype(count);
    } else if constexpr (std::same_as<T, QImage>) {
      Skip(kObjectReferenceSize);
      field = QImage();
    } else if constexpr (IsValuePairList<T>::value) {
      if (Count(1) != 0) Refuse(QStringLiteral("a list of value pairs (they have no encoding)"));
      field.clear();
    } else {
      using Element = typename T::value_type;
      const qsizetype elementSize = MinimumEncodedSize<Element>();
      const qsizetype count = Count(elementSize);
      field.resize(count);
      if constexpr (RawField<Element>) {
        Take(field.data(), size_t(count) * sizeof(Element));
      } else {
        // While an element is read, the ones after it keep their smallest encodings set aside.
        const qsizetype setAsideBefore = setAside_;
        setAside_ += count * elementSize;
        for (Element& element : field) {
          setAside_ -= elementSize;
          (*this)(element);
        }
        setAside_ = setAsideBefore;
      }
    }
  }

  // The bytes left that no element still to come of an enclosing list needs.
  qsizetype Free() const { return std::max<qsizetype>(0, Left() - setAside_); }
  // An array count whose elements, each at least `elementSize` bytes, fit in the free bytes.
  qsizetype Count(qsizetype elementSize) {
    int64_t count = 0;
    Take(&count, sizeof count);
    if (count < 0 || count > Free() / elementSize) Refuse(QStringLiteral("a list of %1 entries").arg(count));
    return qsizetype(count);
  }
  void Take(void* data, size_t size) {
    if (qsizetype(size) > Left()) Truncated(size);
    if (size == 0) return;  // an empty text or list may have no storage at all
    std::memcpy(data, at_, size);
    at_ += size;
  }
  void Skip(qsizetype size) {
    if (size > Left()) Truncated(size);
    at_ += size;
  }
  // The pooled text of the `count` code units at the read position. A stream repeats few texts (names,
  // statuses, car numbers) millions of times: each is looked up in the pool once per stream.
  TInternedText Interned(int32_t count) {
    const QByteArrayView bytes(at_, 2 * qsizetype(count));
    const auto known = interned_.constFind(bytes);
    if (known != interned_.constEnd()) return *known;
    const TInternedText text(QString(reinterpret_cast<const QChar*>(at_), count));
    interned_.insert(bytes, text);
    return text;
  }
  [[noreturn]] void Truncated(size_t size) const {
    throw SnapshotFormatError(QStringLiteral("the stream ends early: %1 bytes needed at offset %2, %3 left")
                                  .arg(size)
                                  .arg(Offset())
                                  .arg(Left())
                                  .toStdString());
  }
  [[noreturn]] void Refuse(const QString& what) const {
    throw SnapshotFormatError(
        (what +
         QStringLiteral(" before offset %1 cannot be read from the %2 bytes left").arg(Offset()).arg(Left()))
            .toStdString());
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  // The smallest encodings of the elements still to come of the lists being read.
  qsizetype setAside_ = 0;
  RepeatedEncodings<TLapTimes, TRecordList<TSectionTimes>, TRecordList<TCrossingInfo>> repeats_;
  // The texts pooled so far, by their bytes in the stream.
  QHash<QByteArrayView, TInternedText> interned_;
};

}  // namespace tarvik
