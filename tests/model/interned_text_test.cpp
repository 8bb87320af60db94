/*
 * Checks that TInternedText keeps one pooled copy of each distinct text while behaving like a
 * QString. The tests build equal texts in different ways and compare the addresses of their
 * characters, not just the characters. They also cover the difference between null and empty,
 * comparisons with other text types on both sides, and several threads filling the pool at once.
 */
#include "model/interned_text.h"

#include <gtest/gtest.h>

#include <QList>
#include <thread>
#include <vector>

namespace tarvik {
namespace {

// Compares addresses, not contents. Equal texts in separate buffers give false, so true means that
// both refer to the same stored characters.
bool SameCopy(const QString& a, const QString& b) { return a.constData() == b.constData(); }

TEST(InternedTextTest, EqualTextsShareOnePooledCopyWhateverTheyWereMadeFrom) {
  const TInternedText fromString = QStringLiteral("S1");
  const TInternedText fromLatin1 = QLatin1StringView("S1");
  const TInternedText fromLiteral = "S1";
  // Put together at run time, so it starts in a buffer of its own and can share the address of the
  // others only by way of the pool.
  const TInternedText fromBuiltText = QString(u'S') + QString::number(1);
  for (const TInternedText& text : {fromLatin1, fromLiteral, fromBuiltText}) {
    EXPECT_TRUE(SameCopy(fromString, text));
    EXPECT_EQ(text, fromString);
  }
  EXPECT_FALSE(SameCopy(fromString, TInternedText("S2")));
  // The object is no larger than a 32-bit number, so the characters cannot live in it. A further
  // data member would break this.
  EXPECT_EQ(sizeof(TInternedText), sizeof(uint32_t));
}

TEST(InternedTextTest, KeepsTheNullTextApartFromTheEmptyOneAsQStringDoes) {
  const TInternedText null;
  const TInternedText fromNull = QString();
  const TInternedText empty = QString(QLatin1StringView(""));
  EXPECT_TRUE(null.isNull() && null.isEmpty() && fromNull.isNull());
  EXPECT_TRUE(null.text().isNull());
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.text().isNull());
  EXPECT_EQ(null, empty);  // equal, as a null and an empty QString are
  EXPECT_EQ(empty, "");
  TInternedText cleared = "P";
  // clear() goes back to the null text, not merely to an empty one.
  cleared.clear();
  EXPECT_TRUE(cleared.isNull());
}

TEST(InternedTextTest, ComparesWithEveryKindOfTextOnEitherSide) {
  const TInternedText pit = "P";
  EXPECT_TRUE(pit == "P" && "P" == pit);
  EXPECT_TRUE(pit == QStringLiteral("P") && QStringLiteral("P") == pit);
  EXPECT_TRUE(pit == u"P" && pit == QLatin1StringView("P"));
  EXPECT_TRUE(pit != "T" && pit != QStringLiteral("PT") && pit != TInternedText());
  EXPECT_LT(TInternedText("A10"), TInternedText("B"));
  EXPECT_TRUE(pit.startsWith(u'P'));
  EXPECT_EQ(pit.size(), 1);
  // Binds as a plain QString reference, so code that takes const QString& accepts an interned text
  // without an explicit conversion.
  const QString& asQString = pit;
  EXPECT_EQ(asQString, QStringLiteral("P"));
}

// The decoder thread makes texts that other threads make and read at the same time: every thread
// must end up with the same pooled copy of each text.
TEST(InternedTextTest, ThreadsMakingTheSameTextsAtOnceShareOneCopy) {
  constexpr int kThreads = 4;
  constexpr int kTexts = 500;
  // The outer list gets its full size before any thread starts. Each thread then appends only to
  // its own inner list, and the outer one never has to grow while they run.
  QList<QList<TInternedText>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kTexts; ++i) made[t].append(QStringLiteral("thread text %1").arg(i));
    });
  // Joining first means that no thread is still appending when the lists are read below.
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kTexts; ++i) {
    // The characters are checked for the first thread only; the others must share its address,
    // which makes their text equal too.
    EXPECT_EQ(made[0][i], QStringLiteral("thread text %1").arg(i));
    for (int t = 1; t < kThreads; ++t) EXPECT_TRUE(SameCopy(made[0][i], made[t][i])) << i;
  }
}

}  // namespace
}  // namespace tarvik
