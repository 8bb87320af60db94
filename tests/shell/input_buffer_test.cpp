// The feed kept after decoding: a copy that sends its session names the lines its model ends with,
// and a copy that receives it finds them in its own feed and decodes what followed on top.
#include "shell/input_buffer.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

QByteArray Line(int n) { return "$H\xa6" + QByteArray::number(n) + "\r\n"; }

QByteArray Lines(int from, int to) {
  QByteArray text;
  for (int n = from; n <= to; ++n) text += Line(n);
  return text;
}

// A copy that received `received` and whose decoder took the first `decoded` bytes off its buffer.
void Feed(const QByteArray& received, qsizetype decoded) {
  ResetInputTail();
  ClearInput();
  AppendInput(received);
  std::lock_guard lock(InputLock);
  TakeArrivedInput();
  InputBuffer.remove(0, decoded);
}

class InputTailTest : public testing::Test {
 protected:
  void TearDown() override { Feed({}, 0); }
};

TEST_F(InputTailTest, TheReceiverDecodesExactlyTheLinesAfterTheSendersLastOnes) {
  // The sender decoded lines 1 to 6 of 10.
  Feed(Lines(1, 10), Lines(1, 6).size());
  const QByteArray tail = DecodedTail();
  EXPECT_EQ(tail, Lines(3, 6));

  struct Case {
    const char* name;
    QByteArray received;
    qsizetype decoded;
  };
  const QByteArray banner = "Tarvik Relay Server\r\n";
  const Case cases[] = {
      {"ahead of the sender: lines it decoded already come again", banner + Lines(1, 12),
       (banner + Lines(1, 9)).size()},
      {"behind the sender: lines still waiting that the snapshot holds go", banner + Lines(1, 12),
       (banner + Lines(1, 2)).size()},
      {"everything decoded", banner + Lines(1, 12), (banner + Lines(1, 12)).size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(c.received, c.decoded);
    ASSERT_TRUE(RequeueAfter(tail));
    EXPECT_EQ(InputBuffer, Lines(7, 12));
  }
}

TEST_F(InputTailTest, LinesThatAreNotKeptOrNotWholeAreNotFound) {
  Feed(Lines(1, 10), 0);
  EXPECT_EQ(DecodedTail(), QByteArray()) << "nothing decoded yet";
  // The end of a line only ("0" CR LF, the end of line 10) is no whole line.
  const QByteArray notWhole = "0\r\n";
  for (const QByteArray& tail : {Lines(20, 21), notWhole, QByteArray()}) {
    EXPECT_FALSE(RequeueAfter(tail)) << tail.toStdString();
    EXPECT_EQ(InputBuffer, Lines(1, 10));
  }
  // A feed that comes round again: the latest place counts.
  Feed(Lines(1, 5) + Lines(1, 5) + Lines(6, 7), 0);
  ASSERT_TRUE(RequeueAfter(Lines(4, 5)));
  EXPECT_EQ(InputBuffer, Lines(6, 7));
}

TEST_F(InputTailTest, TheKeptFeedStaysBoundedAndKeepsItsNewestLines) {
  Feed({}, 0);
  const QByteArray chunk = Lines(1, 1000);
  qsizetype appended = 0;
  for (int i = 0; appended <= 3 * kInputTailBytes; ++i) {
    AppendInput(i == 0 ? "$first\r\n" + chunk : chunk);
    appended += chunk.size();
    ClearInput();
  }
  AppendInput("$last\r\n");
  ClearInput();
  EXPECT_FALSE(RequeueAfter("$first\r\n"));
  EXPECT_TRUE(RequeueAfter(Line(1000) + "$last\r\n"));
  EXPECT_TRUE(InputBuffer.isEmpty());
}

}  // namespace
}  // namespace tarvik
