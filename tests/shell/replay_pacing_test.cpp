// The replay's pacing table and the player's timing on an injected clock.
#include "shell/replay_pacing.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "shell/input_buffer.h"
#include "shell/replay_player.h"

namespace tarvik {
namespace {

struct PaceCase {
  const char* name;
  double speed;
  int64_t msSinceClock;
  bool heartbeat;
  qsizetype buffer;
  PaceStep expected;
};

TEST(ReplayPacing, TheTableBySpeed) {
  const PaceStep next{};
  const PaceStep yieldAndReset{PaceAction::Yield, 0, true};
  const PaceCase cases[] = {
      {"fastest within 5 s: next line", 99, 5000, true, 0, next},
      {"fastest after 5 s: a turn, clock reset", 99, 5001, false, 0, yieldAndReset},
      {"50 within 5 s", 50, 4000, false, 0, next},
      {"45 within 1 s", 45, 1000, false, 0, next},
      {"45 after 1 s", 45, 1001, false, 0, yieldAndReset},
      {"30: a turn after every line, clock kept", 30, 0, false, 0, {PaceAction::Yield, 0, false}},
      {"exactly 20: a heartbeat makes no pause", 20, 0, true, 0, next},
      {"exactly 20: a full buffer does", 20, 0, false, 32001, {PaceAction::Sleep, 50, true}},
      {"10: a heartbeat closes a 100 ms stretch", 10, 0, true, 0, {PaceAction::Sleep, 100, true}},
      {"10: decoding time is part of the stretch", 10, 30, true, 0, {PaceAction::Sleep, 90, true}},
      {"10: no heartbeat, no pause", 10, 30, false, 0, next},
      {"10: a stretch already over: no rounds", 10, 995, true, 0, {PaceAction::NextLine, 0, true}},
      {"0.5: up to 200 rounds", 0.5, 0, true, 0, {PaceAction::Sleep, 2000, true}},
  };
  for (const PaceCase& c : cases)
    EXPECT_EQ(PaceAfterLine(c.speed, c.msSinceClock, c.heartbeat, c.buffer), c.expected) << c.name;
}

class ReplayPlayerPacing : public testing::Test {
 protected:
  void SetUp() override {
    ClearInput();
    ASSERT_TRUE(dir_.isValid());
    player_.Hooks.NowMs = [this] { return now_; };
    player_.Hooks.Decode = [this] {
      decoded_ += InputLength();
      ClearInput();
      now_ += decode_ms_;
    };
    player_.Hooks.ScheduleStep = [this](int32_t delay) { delays_.append(delay); };
  }
  void TearDown() override { ClearInput(); }

  // A session of `seconds` heartbeats, one a second, each followed by three other lines.
  void OpenSession(int seconds) {
    QByteArray log;
    for (int s = 0; s < seconds; ++s) log += "$H\xa6" + QByteArray::number(s) + "\r\n$L\r\n$S\r\n$C\r\n";
    QFile file(dir_.filePath(QStringLiteral("paced.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(log);
    file.close();
    ASSERT_TRUE(player_.Open(file.fileName()));
    log_bytes_ = log.size();
  }

  // Runs the player, letting each requested delay pass on the clock; the wall time the run took.
  int64_t Run() {
    const int64_t start = now_;
    player_.Play();
    while (player_.Playing()) {
      const qsizetype before = delays_.size();
      player_.Step();
      if (delays_.size() > before) now_ += delays_.last();
    }
    return now_ - start;
  }

  QTemporaryDir dir_;
  ReplayPlayer player_;
  int64_t now_ = 10000;
  int64_t decode_ms_ = 0;
  int64_t decoded_ = 0;
  qsizetype log_bytes_ = 0;
  QList<int32_t> delays_;
};

TEST_F(ReplayPlayerPacing, At10xEachSessionSecondTakesATenthOfASecond) {
  OpenSession(60);
  player_.SetSpeed(10);
  EXPECT_EQ(Run(), 60 * 100);
  EXPECT_EQ(decoded_, log_bytes_);
  EXPECT_EQ(delays_.count(100), 60);
}

TEST_F(ReplayPlayerPacing, At10xTheDecodingTimeIsPartOfEachStretch) {
  OpenSession(20);
  player_.SetSpeed(10);
  decode_ms_ = 30;
  // Each stretch: 30 ms decoding, then Trunc((1000 - 30) / 10 / 10) = 9 rounds of 10 ms.
  EXPECT_EQ(Run(), 20 * (30 + 90) + 30);  // and the last second's lines, decoded at the end
  EXPECT_EQ(delays_.count(90), 20);
}

TEST_F(ReplayPlayerPacing, AtTopSpeedTheDisplayGetsATurnEverySlice) {
  OpenSession(600);
  player_.SetSpeed(kFastestReplaySpeed);
  decode_ms_ = 10;  // every drain of 50 lines costs 10 ms
  const int64_t took = Run();
  EXPECT_EQ(decoded_, log_bytes_);
  EXPECT_GE(took, 2400 / kReplayLinesPerDrain * decode_ms_);
  // Never more than one slice (and the drains that end it) without a turn, and never a wait.
  EXPECT_GE(delays_.size(), took / (kReplaySliceMs + 2 * decode_ms_));
  EXPECT_EQ(delays_.count(0), delays_.size());
}

TEST_F(ReplayPlayerPacing, PauseStopsAfterTheCurrentStepAndPlayGoesOnFromTheNextLine) {
  OpenSession(10);
  player_.SetSpeed(10);
  player_.Play();
  player_.Step();  // up to the first heartbeat's pause
  player_.Pause();
  const int64_t before = decoded_;
  player_.Step();  // the timer that was due: nothing more is read
  EXPECT_EQ(decoded_, before);
  Run();
  EXPECT_EQ(decoded_, log_bytes_);
}

TEST_F(ReplayPlayerPacing, CloseDuringAHeartbeatPauseReadsNoFurtherLine) {
  OpenSession(10);
  player_.SetSpeed(10);
  player_.Play();
  player_.Step();
  const int64_t position = player_.Position();
  player_.Close();
  player_.Step();
  EXPECT_FALSE(player_.IsOpen());
  EXPECT_LE(decoded_, position);
}

TEST_F(ReplayPlayerPacing, EveryLineGoesToTheDecoderAndTheRelayOnceWithCrLfAcrossReadBlocks) {
  // Lines of many lengths with either line end, some across the read blocks' edges, and a last line
  // without one.
  QByteArray log;
  QByteArray expected;
  for (int i = 0; log.size() < 3 * kReplayReadBytes; ++i) {
    const QByteArray line = "$L\xa6" + QByteArray(i % 97, char('a' + i % 26));
    log += line + (i % 3 == 0 ? "\n" : "\r\n");
    expected += line + "\r\n";
  }
  log += "$C\xa6last";
  expected += "$C\xa6last\r\n";
  QFile file(dir_.filePath(QStringLiteral("ends.log")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(log);
  file.close();
  QByteArray relayed;
  QByteArray decoded;
  player_.Hooks.RelayLines = [&relayed](const QByteArray& lines) { relayed += lines; };
  player_.Hooks.Decode = [&decoded] {
    decoded += WaitingInput();
    ClearInput();
  };
  ASSERT_TRUE(player_.Open(file.fileName()));
  player_.SetSpeed(kFastestReplaySpeed);
  Run();
  EXPECT_EQ(relayed, expected);
  EXPECT_EQ(decoded, expected);
}

}  // namespace
}  // namespace tarvik
