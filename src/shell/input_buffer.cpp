#include "shell/input_buffer.h"

#include <algorithm>
#include <cstring>

namespace tarvik {

QByteArray InputBuffer;
std::mutex InputLock;

namespace {

// The newest kInputTailBytes of every text appended to InputBuffer, in a ring allocated once: a
// buffer that grew and shrank with the feed would have its memory handed out afresh all the time.
class FeedTail {
 public:
  void Append(QByteArrayView text) {
    if (ring_.isEmpty()) ring_.resize(kInputTailBytes);
    if (text.size() > kInputTailBytes) text = text.last(kInputTailBytes);
    qsizetype at = (start_ + size_) % kInputTailBytes;
    for (qsizetype left = text.size(); left > 0;) {
      const qsizetype piece = std::min(left, kInputTailBytes - at);
      memcpy(ring_.data() + at, text.data() + (text.size() - left), size_t(piece));
      left -= piece;
      at = (at + piece) % kInputTailBytes;
    }
    const qsizetype over = size_ + text.size() - kInputTailBytes;
    if (over > 0) {
      start_ = (start_ + over) % kInputTailBytes;
      cut_ = true;
    }
    size_ = std::min(size_ + text.size(), kInputTailBytes);
  }
  qsizetype Size() const { return size_; }
  char At(qsizetype i) const { return ring_.at((start_ + i) % kInputTailBytes); }
  // Bytes from..to of the tail, in one piece.
  QByteArray Copy(qsizetype from, qsizetype to) const {
    if (to <= from) return {};
    QByteArray bytes(to - from, Qt::Uninitialized);
    const qsizetype at = (start_ + from) % kInputTailBytes;
    const qsizetype first = std::min(to - from, kInputTailBytes - at);
    memcpy(bytes.data(), ring_.constData() + at, size_t(first));
    memcpy(bytes.data() + first, ring_.constData(), size_t(bytes.size() - first));
    return bytes;
  }
  // True when a line of the tail starts at `at`: the first byte is one only while nothing was cut.
  bool LineStart(qsizetype at) const { return at == 0 ? !cut_ : At(at - 1) == '\n'; }
  // The start of the line `at` is in: just after the last line end before it, or 0.
  qsizetype LineStartAtOrBefore(qsizetype at) const {
    while (at > 0 && At(at - 1) != '\n') --at;
    return at;
  }
  // The start of the first whole line from `at` on (`at` itself when a line starts there).
  qsizetype LineStartFrom(qsizetype at) const {
    while (at < size_ && !LineStart(at)) ++at;
    return at;
  }
  void Clear() { *this = FeedTail(); }

 private:
  QByteArray ring_;
  qsizetype start_ = 0;
  qsizetype size_ = 0;
  bool cut_ = false;  // older bytes were overwritten: the first one may be inside a line
};

FeedTail Tail;

// What arrived since the buffer last took it, under a lock of its own: the input thread appends here
// and never waits for a message being decoded under InputLock.
QByteArray Arrived;
std::mutex ArrivedLock;

}  // namespace

void AppendInput(QByteArrayView text) {
  std::lock_guard lock(ArrivedLock);
  Arrived.append(text);
}

void TakeArrivedInput() {
  std::lock_guard lock(ArrivedLock);
  if (Arrived.isEmpty()) return;
  InputBuffer.append(Arrived);
  Tail.Append(Arrived);
  Arrived.resize(0);  // its room is kept for what comes next
}

QByteArray WaitingInput() {
  std::lock_guard lock(InputLock);
  TakeArrivedInput();
  return InputBuffer;
}

void ClearInput() {
  std::lock_guard lock(InputLock);
  TakeArrivedInput();  // the kept feed holds every line appended, decoded or not
  InputBuffer.clear();
}

qsizetype InputLength() {
  std::lock_guard lock(InputLock);
  std::lock_guard arrived(ArrivedLock);
  return InputBuffer.size() + Arrived.size();
}

QByteArray DecodedTail() {
  std::lock_guard lock(InputLock);
  TakeArrivedInput();
  // The buffer is what is left of the tail's end once the decoder took its messages off the front.
  const qsizetype taken = Tail.Size() - InputBuffer.size();
  if (taken <= 0) return {};
  const qsizetype end = Tail.LineStartAtOrBefore(taken);
  qsizetype start = end;
  for (int lines = 0; lines < kDecodedTailLines && start > 0; ++lines)
    start = Tail.LineStartAtOrBefore(start - 1);
  return Tail.Copy(Tail.LineStartFrom(start), end);
}

bool RequeueAfter(QByteArrayView tail) {
  if (tail.isEmpty() || !tail.endsWith('\n')) return false;
  std::lock_guard lock(InputLock);
  TakeArrivedInput();
  const QByteArray kept = Tail.Copy(0, Tail.Size());
  // The latest place: a feed that comes round again (a looped replay) holds the lines more than once.
  for (qsizetype at = kept.lastIndexOf(tail); at >= 0; at = at > 0 ? kept.lastIndexOf(tail, at - 1) : -1) {
    if (!Tail.LineStart(at)) continue;
    InputBuffer = kept.sliced(at + tail.size());
    return true;
  }
  return false;
}

void ResetInputTail() {
  std::lock_guard lock(InputLock);
  TakeArrivedInput();
  Tail.Clear();
}

}  // namespace tarvik
