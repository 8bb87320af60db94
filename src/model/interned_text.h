#pragma once
// A text field of the race records that takes one of few distinct values (section and line names, car
// numbers, status and flag letters). A long race keeps millions of such fields: as a QString each one
// costs 24 bytes, as a pointer 8; this one is a 4-byte number of an immutable QString in a
// process-wide pool that holds one copy of every distinct value and is never emptied.
//
// Copying, reading and comparing a field take no lock: a pooled text never changes and never moves,
// so a record written by the decoder thread can be copied and read on any other. Making a field from
// a text looks the text up in the pool under a lock.
//
// The field reads like a QString: it converts to const QString&, compares with texts, and keeps a null
// text apart from an empty one as QString does (a writer may store a null text as NULL).
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <atomic>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace tarvik {

class TInternedText {
 public:
  TInternedText() = default;
  TInternedText(const QString& text) : number_(Intern(text)) {}  // NOLINT: reads as a QString
  TInternedText(QLatin1StringView text);                         // NOLINT
  TInternedText(const char* utf8);                               // NOLINT

  operator const QString&() const { return text(); }  // NOLINT
  const QString& text() const { return Pooled(number_); }

  bool isNull() const { return number_ == kNull; }
  bool isEmpty() const { return number_ <= kEmpty; }
  qsizetype size() const { return text().size(); }
  bool startsWith(QChar c) const { return text().startsWith(c); }
  void clear() { number_ = kNull; }

  // Equal texts have one number in the pool, so comparing two fields compares two numbers.
  friend bool operator==(const TInternedText& a, const TInternedText& b) {
    return a.number_ == b.number_ || (a.isEmpty() && b.isEmpty());
  }
  friend bool operator==(const TInternedText& a, const QString& b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, QStringView b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, QLatin1StringView b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, const char* utf8) { return a.text() == utf8; }
  friend std::strong_ordering operator<=>(const TInternedText& a, const TInternedText& b) {
    return a.text().compare(b.text()) <=> 0;
  }

 private:
  // The pool keeps its texts in blocks that are never moved: block k holds 1 << (kFirstBlockBits + k)
  // texts, so the place of a pooled text names its block and its place in it by arithmetic alone.
  static constexpr int kFirstBlockBits = 6;
  static constexpr int kBlockCount = 32 - kFirstBlockBits;
  struct BlockPlace {
    int block;
    uint32_t start;  // the place of the block's first text
  };
  static BlockPlace BlockOf(uint32_t place) {
    const int block = std::bit_width((place >> kFirstBlockBits) + 1) - 1;
    return {block, ((uint32_t{1} << block) - 1) << kFirstBlockBits};
  }

  static constexpr uint32_t kNull = 0;
  static constexpr uint32_t kEmpty = 1;
  static constexpr uint32_t kFirstPooled = 2;

  static uint32_t Intern(const QString& text);
  static const QString& Pooled(uint32_t number) {
    if (number < kFirstPooled) return Fixed(number);
    const uint32_t place = number - kFirstPooled;
    const BlockPlace in = BlockOf(place);
    return blocks_[in.block].load(std::memory_order_acquire)[place - in.start];
  }
  static const QString& Fixed(uint32_t number);

  friend class TextPool;
  static std::atomic<const QString*> blocks_[kBlockCount];

  uint32_t number_ = kNull;
};

// A field that holds a text: a QString, or a pooled text that reads as one.
template <typename T>
concept TextField = std::same_as<T, QString> || std::same_as<T, TInternedText>;

}  // namespace tarvik
