#include "feed/feed_fields.h"

#include <gtest/gtest.h>

#include "common/text_tokens.h"
#include "feed/kastrow.h"

namespace tarvik {
namespace {

// The fields of a message as the token reader takes them from a copy of it, one by one.
QList<QByteArray> TokensOf(QByteArray message, int count) {
  QList<QByteArray> tokens;
  for (int i = 0; i < count; ++i) tokens.append(NextTokenAnsi(FeedFieldSeparator(), message));
  return tokens;
}

// The reader finds fields in place; what it returns must still be what the token reader takes, down
// to an empty field (a text) and a field past the end (a null text), which a writer stores apart.
TEST(FeedFields, ReadsTheFieldsTheTokenReaderTakes) {
  const QByteArray bar = FeedFieldSeparator();
  const QByteArray messages[] = {
      QByteArray(),
      QByteArray(""),
      "$A" + bar + "12" + bar + bar + "x",
      "$A" + bar + "12" + bar,
      "$B" + bar + "\"Smith" + bar + "Jones\"" + bar + "7",
      "$B" + bar + "\"unterminated",
      "$B" + bar + "\"unterminated\"",
      "$B" + bar + "\"",
      "\"\"" + bar + "\"a\"\"" + bar,
      bar + bar,
  };
  constexpr int kFields = 6;
  for (const QByteArray& message : messages) {
    FeedFields fields(message);
    const QList<QByteArray> expected = TokensOf(message, kFields);
    for (int i = 0; i < kFields; ++i) {
      const QByteArray field = fields.Next();
      EXPECT_EQ(field, expected[i]) << message.toHex().constData() << " field " << i;
      EXPECT_EQ(field.isNull(), expected[i].isNull()) << message.toHex().constData() << " field " << i;
    }
    EXPECT_TRUE(fields.AtEnd());
  }
}

TEST(FeedFields, SkipsAndParsesFieldsInPlace) {
  const QByteArray bar = FeedFieldSeparator();
  FeedFields fields("$S" + bar + "R" + bar + "1F" + bar + "zz" + bar + "Name");
  fields.Skip(2);
  EXPECT_FALSE(fields.AtEnd());
  EXPECT_EQ(fields.NextHex(), 0x1F);
  EXPECT_EQ(fields.TryNextHex(), std::nullopt);
  EXPECT_EQ(fields.NextText(), QStringLiteral("Name"));
  EXPECT_TRUE(fields.AtEnd());
  EXPECT_TRUE(fields.NextText().isNull());
  EXPECT_THROW(fields.NextHex(), FeedNumberError);
}

}  // namespace
}  // namespace tarvik
