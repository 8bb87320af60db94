#include "model/repeated_encodings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace tarvik {
namespace {

using Repeats = RepeatedEncodings<QString>;
constexpr qsizetype kKey = Repeats::kKeySize;

// An encoding of `size` bytes: the same first kKeySize bytes for every tail letter, then the tail.
QByteArray Encoding(qsizetype size, char tail) { return QByteArray(kKey, 'k') + QByteArray(size - kKey, tail); }

TEST(RepeatedEncodings, AValueIsFoundOnlyWhereItsWholeEncodingComesAgainInTheFreeBytes) {
  const QByteArray first = Encoding(100, 'a');
  const struct {
    const char* name;
    QByteArray bytes;
    qsizetype free;
    bool found;
  } cases[] = {
      {"the same bytes", first, 100, true},
      {"the same bytes and more after them", first + "next", 104, true},
      {"the same key, another tail", Encoding(100, 'b'), 100, false},
      {"cut short", first.left(99), 99, false},
      {"the bytes there, but needed by later entries", first, 99, false},
      {"shorter than a key", first.left(kKey - 1), kKey - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Repeats repeats(1 << 20);
    const QString value = QStringLiteral("first");
    repeats.Remember(first.constData(), first.size(), value);
    const auto [known, size] = repeats.Find<QString>(c.bytes.constData(), c.free);
    ASSERT_EQ(known != nullptr, c.found);
    if (!c.found) continue;
    EXPECT_EQ(known, &value);
    EXPECT_EQ(size, first.size());
  }
}

// Values that begin alike are told apart by their whole encodings: the one kept last is found.
TEST(RepeatedEncodings, AValueKeptLaterWithTheSameFirstBytesReplacesTheEarlierOne) {
  const QByteArray earlier = Encoding(100, 'a');
  const QByteArray later = Encoding(100, 'b');
  const QString earlierValue = QStringLiteral("earlier");
  const QString laterValue = QStringLiteral("later");
  Repeats repeats(1 << 20);
  repeats.Remember(earlier.constData(), earlier.size(), earlierValue);
  repeats.Remember(later.constData(), later.size(), laterValue);
  EXPECT_EQ(repeats.Find<QString>(later.constData(), later.size()).first, &laterValue);
  EXPECT_EQ(repeats.Find<QString>(earlier.constData(), earlier.size()).first, nullptr);
}

TEST(RepeatedEncodings, EncodingsShorterThanAKeyAreNotKept) {
  const QByteArray shortOne(kKey - 1, 'k');
  Repeats repeats(1 << 20);
  const QString value = QStringLiteral("short");
  repeats.Remember(shortOne.constData(), shortOne.size(), value);
  const QByteArray next = shortOne + "xy";
  EXPECT_EQ(repeats.Find<QString>(next.constData(), next.size()).first, nullptr);
}

// A crafted stream of many values that begin like a long earlier one but end otherwise would make
// every look-up compare the long one again: comparisons that fail stop once they have read as many
// bytes as the stream holds.
TEST(RepeatedEncodings, FailedComparisonsReadNoMoreThanTheStreamsSize) {
  const QByteArray longOne = Encoding(1000, 'a');
  const QByteArray almost = Encoding(1000, 'a').chopped(1) + 'b';
  Repeats repeats(2500);
  const QString value = QStringLiteral("long");
  repeats.Remember(longOne.constData(), longOne.size(), value);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(repeats.Find<QString>(almost.constData(), almost.size()).first, nullptr);
  EXPECT_EQ(repeats.Find<QString>(longOne.constData(), longOne.size()).first, nullptr)
      << "the budget of 2500 bytes is spent after three failed comparisons of 1000";
}

}  // namespace
}  // namespace tarvik
