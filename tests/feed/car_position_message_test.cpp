// The car position and new leader messages: a projected position for known cars, and a leader change
// that the completed laps already tell.
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

// The car number is field 5 and the position field 6, counting "$Y" as field 1; last fills field
// 9.
QByteArray Position(const QByteArray& number, const QByteArray& position, const QByteArray& last = "0") {
  return FeedLine({"$Y", "N", "0", "R2", number, position, "0", "0", last});
}

class CarPositionMessage : public FeedTest {};

TEST_F(CarPositionMessage, OnlyKnownCarsTakeAPositionAndOnlyWhenEveryNumberReads) {
  TCompetitorInfo& car = AddCar("7");
  EXPECT_EQ(FeedOne(Position("7", "C")), pmHandled);
  // Positions are hexadecimal: "C" reads as 12, the value every rejected message below must leave
  // in place.
  EXPECT_EQ(car.YPosition, 12);
  // In the first and third cases the position 3 is itself valid, yet a bad field 9 still keeps it
  // from being stored.
  struct Case {
    QByteArray message;
    const char* why;
  } cases[] = {
      {Position("7", "3", ""), "field 9 empty"},
      {Position("7", "zz"), "position no number"},
      {Position("7", "3", "1FFFFFFFF"), "nine digits"},
      {FeedLine({"$Y", "N", "0", "R2", "7"}), "fields missing"},
      {Position("8", "3"), "unknown car"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FeedOne(c.message), pmHandled) << c.why;
    EXPECT_EQ(car.YPosition, 12) << c.why;
  }
  EXPECT_EQ(Competitors.size(), 1) << "never adds a car";

  // Decoded during a replay jump too.
  SuppressMessages = true;
  EXPECT_EQ(FeedOne(Position("7", "2")), pmHandled);
  EXPECT_EQ(car.YPosition, 2);
}

TEST_F(CarPositionMessage, ANewLeaderChangesNothing) {
  AddCar("7");
  // Place 0 is an empty entry with slot -1; car 7, slot 0, holds place 1.
  LiveRunningOrder = {TScoreboard{-1, 0}, TScoreboard{0, 5}};
  const TCompetitorInfo before = Competitors.at(0);
  // A complete message, one with every field empty and one with a malformed number and an unclosed
  // quote must all give the same result, without counting an error.
  const QByteArray messages[] = {FeedLine({"$N", "N", "0", "R2", "7", "12", "5", "927C0", "1"}),
                                 "$N\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\r\n", "$N\xA6zz\xA6\"an open quote\r\n"};
  for (const QByteArray& message : messages) {
    EXPECT_EQ(FeedOne(message), pmHandled);
    EXPECT_EQ(DecoderResultText, QStringLiteral(">")) << "nothing to show, nothing unknown";
  }
  EXPECT_EQ(Competitors.size(), 1);
  EXPECT_EQ(Competitors.at(0).Rank, before.Rank);
  EXPECT_EQ(LiveRunningOrder.size(), 2);
  EXPECT_EQ(LiveRunningOrder.at(1).Slot, 0);
  EXPECT_EQ(decoder_.ErrorCount, 0);
}

}  // namespace
}  // namespace tarvik
