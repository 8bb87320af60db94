/*
 * Runs a stored feed log as a chain of short steps: Play schedules Step, and each Step gathers
 * lines in unread_, drains them through DecodeRead and either schedules the next Step, ends the
 * run with Finish, or stops because a pause came in. JumpTo goes another way and hands line after
 * line to a decoder itself. Both take their lines from NextLine and so share one place in the log,
 * and both test the stop points against LiveSessionInfo.
 */
#include "shell/replay_player.h"

#include <QTime>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/locale_time_text.h"
#include "common/time_format.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "shell/input_buffer.h"
#include "shell/replay_pacing.h"

namespace tarvik {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// NowMs is the one hook declared without a default, so it is set here; the others start as empty
// functions and may be called unset.
ReplayPlayer::ReplayPlayer() { Hooks.NowMs = SteadyMs; }

bool ReplayPlayer::Open(const QString& fileName, QString* error) {
  // The old log is closed first, so a failed open leaves no log open at all.
  Close();
  file_.setFileName(fileName);
  if (!file_.open(QIODevice::ReadOnly)) {
    if (error) *error = file_.errorString();
    return false;
  }
  started_ = -1;
  return true;
}

void ReplayPlayer::Close() {
  playing_ = false;
  unread_lines_ = 0;
  unread_.clear();
  read_ = QByteArray();
  taken_ = 0;
  if (file_.isOpen()) file_.close();
}

// The file's own position is already past the whole block read, so the bytes not yet taken are
// subtracted: with one block of 65536 read and 1000 bytes taken, 65536 - 64536 gives 1000.
int64_t ReplayPlayer::Position() const { return file_.isOpen() ? file_.pos() - (read_.size() - taken_) : 0; }
int64_t ReplayPlayer::Size() const { return file_.isOpen() ? file_.size() : 0; }

void ReplayPlayer::SetSpeed(double speed) { speed_ = speed <= 0 ? 1 : speed; }

void ReplayPlayer::Play() {
  if (!IsOpen() || playing_) return;
  playing_ = true;
  // The pacing clock restarts so that the time spent paused is not counted as part of a
  // heartbeat's stretch; started_ is kept when a run continues.
  clock_ = Hooks.NowMs();
  clock_after_sleep_ = false;
  if (started_ < 0) started_ = clock_;
  Hooks.RunStateChanged();
  Hooks.ScheduleStep(0);
}

void ReplayPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  Hooks.RunStateChanged();
}

bool ReplayPlayer::AtEnd() const { return taken_ >= read_.size() && file_.atEnd(); }

bool ReplayPlayer::NextLine(QByteArrayView& line) {
  qsizetype end = read_.indexOf('\n', taken_);
  while (end < 0 && !file_.atEnd()) {
    // The unread rest holds no line feed, so the search resumes behind it once ReadBlock has moved
    // it to the front: with 100 bytes held and 90 taken, it goes on at offset 10.
    const qsizetype searched = read_.size() - taken_;
    if (!ReadBlock()) break;
    end = read_.indexOf('\n', searched);
  }
  if (taken_ >= read_.size()) return false;
  // At the end of the file a last line without a line feed is still returned, as all that is left.
  const qsizetype next = end < 0 ? read_.size() : end + 1;
  qsizetype stop = next;
  while (stop > taken_ && (read_.at(stop - 1) == '\n' || read_.at(stop - 1) == '\r')) --stop;
  line = QByteArrayView(read_.constData() + taken_, stop - taken_);
  taken_ = next;
  return true;
}

bool ReplayPlayer::ReadBlock() {
  const qsizetype left = read_.size() - taken_;
  // The two ranges can overlap, which memmove allows and memcpy does not.
  if (left > 0 && taken_ > 0) memmove(read_.data(), read_.constData() + taken_, size_t(left));
  taken_ = 0;
  read_.resize(left + kReplayReadBytes);
  const qint64 got = file_.read(read_.data() + left, kReplayReadBytes);
  // A failed read returns -1, counted as 0 bytes here, so the buffer shrinks back to the unread
  // rest.
  read_.resize(left + std::max<qint64>(got, 0));
  return got > 0;
}

bool ReplayPlayer::DecodeRead() {
  if (unread_lines_ == 0) return playing_;
  unread_lines_ = 0;
  Hooks.RelayLines(unread_);
  AppendInput(unread_);
  unread_.resize(0);  // its room is kept for the next drain
  Hooks.Decode();
  bool paused = false;
  // One line can reach several stop points; each call disarms the one it returns, so the loop ends
  // after reporting them all, while the run is paused once.
  while (const std::optional<QString> reached = TakeReachedStopPoint(Stops, LiveSessionInfo)) {
    const QString runTime = RunTimeText(clock_);
    if (!paused) Pause();
    paused = true;
    Hooks.ShowMessage(*reached + QStringLiteral(". ") + runTime + u'.');
  }
  return playing_;
}

void ReplayPlayer::Step() {
  if (!playing_ || !IsOpen()) return;
  const int64_t sliceStart = Hooks.NowMs();
  // The restart was put off until the sleep was over, so that the sleep does not count into the
  // next stretch.
  if (clock_after_sleep_) {
    clock_ = sliceStart;
    clock_after_sleep_ = false;
  }
  QByteArrayView line;
  // The clock and the input waiting are taken once per drain, and again at a heartbeat (the slow
  // speeds pause on it): at top speed a line costs less than a look at the clock.
  int64_t now = sliceStart;
  qsizetype buffered = 0;
  for (;;) {
    if (!NextLine(line)) {
      // If the last lines reach a stop point, the run pauses with the log still open; the next
      // Play then finds no line and finishes.
      if (DecodeRead()) Finish();
      return;
    }
    const bool heartbeat = line.contains(HeartbeatTag);
    if (unread_lines_ == 0 || heartbeat) {
      now = Hooks.NowMs();
      buffered = InputLength();
    }
    unread_.append(line).append("\r\n");
    ++unread_lines_;
    const qsizetype waiting = buffered + unread_.size();
    PaceStep pace = PaceAfterLine(speed_, now - clock_, heartbeat, waiting);
    // `now` is refreshed only at the start of a drain or at a heartbeat, so the slice is checked
    // about once per drain, not per line.
    const bool sliceOver = now - sliceStart > kReplaySliceMs;
    // An armed stop point forces a drain after each line; otherwise lines decoded together could
    // carry the session past it unnoticed.
    if (pace.action != PaceAction::NextLine || sliceOver || Stops.Armed() ||
        unread_lines_ >= kReplayLinesPerDrain) {
      // After a pause no step is scheduled; Play starts the chain again.
      if (!DecodeRead()) return;
      // The time spent decoding counts into the stretch, as if each line had been decoded as read.
      if (pace.action != PaceAction::NextLine)
        pace = PaceAfterLine(speed_, Hooks.NowMs() - clock_, heartbeat, waiting);
    }
    if (pace.action == PaceAction::Sleep) {
      clock_after_sleep_ = true;
      Hooks.Progress();
      Hooks.ScheduleStep(pace.sleepMs);
      return;
    }
    if (pace.resetClock) clock_ = Hooks.NowMs();
    if (pace.action == PaceAction::Yield || sliceOver) {
      Hooks.Progress();
      Hooks.ScheduleStep(0);
      return;
    }
  }
}

void ReplayPlayer::Finish() {
  const int64_t took = Hooks.NowMs() - started_;
  // Closing comes before the hook, so that its receiver already finds the player closed and not
  // playing.
  Close();
  Hooks.RunStateChanged();
  Hooks.ShowMessage(QStringLiteral("Replay took: ") + FormatSeconds(double(took) / 1000.0, true, 0));
}

QString ReplayPlayer::RunTimeText(int64_t startMs) const {
  // The run time is added to midnight as a time of day: 65500 ms gives one minute, 5 seconds and
  // 500 thousandths, and 24 hours wrap round to zero.
  return QTime(0, 0)
      .addMSecs(int(Hooks.NowMs() - startMs))
      .toString(WithDecimalSeparator(QStringLiteral("h:mm:ss.zzz")));
}

QStringList ReplayPlayer::JumpTo(TKastrow& decoder, const QString& stopText) {
  // A point the session has already passed must not count as reached at once.
  switch (ReadStopPoint(stopText, Stops)) {
    case StopPointKind::TimeOfDay:
      LiveSessionInfo.TODTime = 0;
      break;
    case StopPointKind::Elapsed:
      LiveSessionInfo.ElapsedTime = 0;
      break;
    case StopPointKind::Flag:
      // No flag stop that ReadStopPoint accepts starts with U, so none matches until the log
      // brings a new status.
      LiveSessionInfo.TrackStatus = QStringLiteral("U");
      break;
    // A lap stop matches on equality, so laps already gone by cannot trigger it and need no reset.
    case StopPointKind::Lap:
      break;
  }
  QStringList messages;
  const int64_t start = Hooks.NowMs();
  SuppressMessages = true;
  QByteArrayView line;
  QByteArray text;
  while (NextLine(line)) {
    text.resize(0);  // its room is kept for the next line
    text.append(line).append("\r\n");
    AppendInput(text);
    int32_t result = pmNoMessage;
    {
      std::lock_guard lock(InputLock);
      TakeArrivedInput();
      result = decoder.ProcessMessage(InputBuffer);
    }
    // Stop points are tested only after a message the decoder reports as handled.
    if (result != pmHandled) continue;
    // The first stop point reached ends the jump; others stay armed.
    if (const std::optional<QString> reached = TakeReachedStopPoint(Stops, LiveSessionInfo)) {
      messages << *reached + QStringLiteral(". ") + RunTimeText(start) + u'.';
      break;
    }
  }
  SuppressMessages = false;
  if (AtEnd()) messages << QStringLiteral("Jump To Point not found. ") + RunTimeText(start) + u'.';
  Hooks.Progress();
  return messages;
}

}  // namespace tarvik
