#include <QElapsedTimer>

#include "common/locale_time_text.h"
#include "common/time_format.h"
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

QByteArray Message(const QByteArray& type, const QByteArray& time, const QByteArray& category,
                   const QByteArray& text) {
  return FeedLine({"$M", type, "1", "R2", time, "0", category, text});
}

class SeriesMessage : public FeedTest {
 protected:
  QString Timed(TDateTime time, const QString& text) { return TimeToStr(time) + " - " + text; }
};

TEST_F(SeriesMessage, TheFormsOfTheMessage) {
  LiveSessionInfo.TODText = QStringLiteral("14:05:30");
  const TDateTime time = UnixTimeToDateTime(1700000000);
  struct Case {
    QByteArray version, type, time, category, text;
    int32_t result;
    QString shown;
  } cases[] = {
      {"1.4", "N", "0", "", "PITS ARE CLOSED FOR REFUELING", pmMessageText,
       "[14:05:30] - PITS ARE CLOSED FOR REFUELING"},
      {"1.4", " U ", "0", "", "pits are open now", pmMessageText, "[14:05:30] - pits are open now"},
      {"1.4", "N", "6553F100", "P", "Car 7 to the pits", pmMessageText, Timed(time, "Car 7 to the pits")},
      {"1.5.3", "U", "1700000000", "I", "Pits are open", pmMessageText, Timed(time, "Pits are open")},
      {"1.5.3", "N", "", "T", "", pmMessageText, Timed(-1, "T")},         // no time: midnight
      {"1.4", "R", "zz", "P", "Note", pmMessageText, Timed(-1, "Note")},  // not a number: midnight
      {"1.4", "R", "0", "X", "Kept quiet", pmHandled, Timed(UnixTimeToDateTime(0), "Kept quiet")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    decoder_.SeriesVersion = c.version;
    LiveSessionInfo.TrackState = u'U';
    EXPECT_EQ(FeedOne(Message(c.type, c.time, c.category, c.text)), c.result);
    EXPECT_EQ(DecoderResultText, c.shown);
  }
  // Only the bracketed form opens and closes the pits.
  LiveSessionInfo.TrackState = u'U';
  FeedOne(Message("N", "0", "", "PITS ARE CLOSED"));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'C');
  FeedOne(Message("N", "0", "", "the pits are open"));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'O');
  FeedOne(Message("U", "0", "I", "PITS ARE CLOSED"));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'O');
}

TEST_F(SeriesMessage, ManufacturerPointsAreKeptAsNamedValues) {
  EXPECT_EQ(FeedOne(Message("N", "0", "P", "Manufacturer Points: Alpha 120, Beta 95")), pmHandled);
  EXPECT_EQ(DecoderResultText, QStringLiteral(">"));
  FeedOne(Message("U", "0", "", "Manufacturer Points: Beta 101,\"Gamma Works\" 7"));
  const QList<TValuePair>& pairs = LiveSessionInfo.ValuePairs;
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs[0].Name, QStringLiteral("Alpha"));
  EXPECT_EQ(pairs[0].Value.toString(), QStringLiteral("120"));
  EXPECT_EQ(pairs[1].Name, QStringLiteral("Beta"));
  EXPECT_EQ(pairs[1].Value.toString(), QStringLiteral("101"));
  EXPECT_EQ(pairs[2].Name, QStringLiteral("Gamma Works"));

  // A trailing comma ends the table; another letter case is no points table.
  FeedOne(Message("N", "0", "", "Manufacturer Points: Alpha 121,  "));
  EXPECT_EQ(pairs[0].Value.toString(), QStringLiteral("121"));
  EXPECT_EQ(FeedOne(Message("N", "0", "", "manufacturer points: Delta 3")), pmMessageText);
  EXPECT_EQ(pairs.size(), 3);

  // A table of endless names is cut at a bound; known names still update.
  QByteArray huge = "Manufacturer Points:";
  for (int i = 0; i < 1000; ++i) huge += " M" + QByteArray::number(i) + " 1,";
  FeedOne(Message("N", "0", "", huge + " Alpha 5"));
  EXPECT_EQ(pairs.size(), 256);
  EXPECT_EQ(pairs[0].Value.toString(), QStringLiteral("5"));
  EXPECT_GT(decoder_.ErrorCount, 0);
}

// Lines up to a megabyte are accepted: a table that long is read in one pass, where copying the rest
// of it for every pair took seconds and held up every message behind it.
TEST_F(SeriesMessage, AMegabyteOfManufacturerPointsDoesNotStallTheFeed) {
  QByteArray table = "Manufacturer Points:";
  for (int i = 0; table.size() < 1000000; ++i)
    table += " M" + QByteArray::number(i % 300) + " " + QByteArray::number(i) + ",";
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(FeedOne(Message("N", "0", "", table)), pmHandled);
  EXPECT_LT(clock.elapsed(), 1500);
  const QList<TValuePair>& pairs = LiveSessionInfo.ValuePairs;
  ASSERT_EQ(pairs.size(), 256);
  EXPECT_EQ(pairs[0].Name, QStringLiteral("M0"));
  EXPECT_EQ(pairs[0].Value.toString().toInt() % 300, 0);
}

}  // namespace
}  // namespace tarvik
