#pragma once
// The replay of a stored feed log: a timer-driven state machine on the main thread. Each step reads
// lines of the log into InputBuffer (and to the relay clients), has them decoded through the input
// dispatcher exactly as the live feed is, and paces itself by the replay speed (replay_pacing.h).
// A step never waits and never runs a nested event loop: it returns and asks for the next step after
// a delay (0 for "at once"), so the user interface answers between steps; a step also returns after
// kReplaySliceMs of work, however fast the replay runs. Stop points (replay_stop_points.h) are tested
// after every decoded line while any is armed, so a replay pauses on the very line that reaches one.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "shell/replay_stop_points.h"

namespace tarvik {

class TKastrow;

struct ReplayHooks {
  // The pacing clock: milliseconds of a monotonic wall clock.
  std::function<int64_t()> NowMs;
  // The lines read, each with its CR LF, for the relay clients: those of a drain together, as they go
  // to be decoded.
  std::function<void(const QByteArray&)> RelayLines = [](const QByteArray&) {};
  // Decodes what InputBuffer holds (the input dispatcher's ProcessInput).
  std::function<void()> Decode = [] {};
  // Run the next step after this many milliseconds.
  std::function<void(int32_t)> ScheduleStep = [](int32_t) {};
  // A stop point reached, the end of the log.
  std::function<void(const QString&)> ShowMessage = [](const QString&) {};
  // Playing, paused, closed: the menus follow.
  std::function<void()> RunStateChanged = [] {};
  // The position moved (the progress bar and the "Replay" menu's caption).
  std::function<void()> Progress = [] {};
};

// A step returns to the event loop after this much work.
inline constexpr int64_t kReplaySliceMs = 50;
// The log is read in blocks of this size.
inline constexpr qint64 kReplayReadBytes = 64 * 1024;
// Lines decoded together (one database transaction) while no stop point is armed: as many as a live
// drain holds.
inline constexpr int32_t kReplayLinesPerDrain = 50;

class ReplayPlayer {
 public:
  ReplayPlayer();

  ReplayHooks Hooks;
  ReplayStopPoints Stops;
  // The heartbeat tag the slow speeds pause on ("$H", or "$X" when only the series heartbeat is on).
  QByteArray HeartbeatTag = "$H";

  // Opens a log (closing the one open); false with the reason when it cannot be read.
  bool Open(const QString& fileName, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return file_.isOpen(); }
  bool Playing() const { return playing_; }
  QString FileName() const { return file_.fileName(); }
  int64_t Position() const;
  int64_t Size() const;

  double Speed() const { return speed_; }
  // A speed of 0 or less is 1.
  void SetSpeed(double speed);

  // Starts or continues a run from the next line with a new pacing clock; the first Play of a file
  // starts the time "Replay took: " reports.
  void Play();
  void Pause();
  // One step of a run (see above).
  void Step();

  // Arms the stop point `stopText` names and reads forward to a stop point with the decoder's skip
  // switch on, so only the session clock and flag move; the lines on the way are never applied. The
  // log stays after the line that stopped it. Returns the messages to show.
  QStringList JumpTo(TKastrow& decoder, const QString& stopText);

 private:
  // The next line of the log without its line end, whatever line end the file has; the view holds
  // until the next call.
  bool NextLine(QByteArrayView& line);
  // Moves what is left of the block to its front and reads the next block after it, into the same
  // buffer; false when nothing more could be read.
  bool ReadBlock();
  bool AtEnd() const;
  // Decodes the lines read so far; false when the run paused meanwhile.
  bool DecodeRead();
  void Finish();
  QString RunTimeText(int64_t startMs) const;

  QFile file_;
  // The log is read a block at a time; the lines are taken from the block, whose buffer is reused.
  QByteArray read_;
  qsizetype taken_ = 0;
  double speed_ = 1;
  bool playing_ = false;
  int64_t clock_ = 0;
  bool clock_after_sleep_ = false;
  int64_t started_ = -1;  // the first Play of the open file; -1 none yet
  // The lines read and not decoded yet: they go into InputBuffer together, one lock and one copy
  // into the kept feed per drain.
  QByteArray unread_;
  int32_t unread_lines_ = 0;
};

}  // namespace tarvik
