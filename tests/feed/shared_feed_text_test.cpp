#include "feed/shared_feed_text.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvik {
namespace {

bool SameCopy(const QString& a, const QString& b) { return a.constData() == b.constData(); }

TEST(SharedFeedTextTest, EqualShortTextsShareOneCopyAndReadAsLatin1) {
  const QString first = SharedFeedText("SFP");
  const QString again = SharedFeedText(QByteArray("SFP"));
  EXPECT_EQ(first, QStringLiteral("SFP"));
  EXPECT_TRUE(SameCopy(first, again));
  EXPECT_FALSE(SameCopy(first, SharedFeedText("SF")));
  EXPECT_EQ(SharedFeedText("Caf\xE9"), QString::fromLatin1("Caf\xE9"));
  EXPECT_TRUE(SharedFeedText("").isEmpty());
}

TEST(SharedFeedTextTest, LongTextsAreMadeAfresh) {
  const QByteArray longText(33, 'x');
  const QString first = SharedFeedText(longText);
  EXPECT_EQ(first, QString(33, u'x'));
  EXPECT_FALSE(SameCopy(first, SharedFeedText(longText)));
}

// A feed that sends ever new texts (a broken or hostile source) must not grow the pool without end:
// once full, texts already in it are still shared and new ones are made afresh.
TEST(SharedFeedTextTest, AFullPoolStillSharesWhatItHoldsAndMakesNewTextsAfresh) {
  std::thread([] {
    const QString kept = SharedFeedText("car 0");
    for (int i = 1; i < 10000; ++i) SharedFeedText(QByteArray("car ") + QByteArray::number(i));
    EXPECT_TRUE(SameCopy(kept, SharedFeedText("car 0")));
    const QString late = SharedFeedText("car 9999");
    EXPECT_EQ(late, QStringLiteral("car 9999"));
    EXPECT_FALSE(SameCopy(late, SharedFeedText("car 9999")));
  }).join();
}

}  // namespace
}  // namespace tarvik
