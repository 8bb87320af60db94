/*
 * Receives a session from a peer and makes it live. A byte-driven state machine collects lines,
 * then the counted snapshot bytes, then an optional session file; helpers inflate and decode both.
 * The client runs each transfer on a worker thread, which shares a receipt of atomics with the
 * main thread and sends reports there through queued calls. A transfer number stamped on each
 * report drops those of a transfer that has ended. On success the user is asked first, then the
 * model is replaced and the later feed requeued while decoding is paused.
 */
#include "shell/session_transfer.h"

#include <QDateTime>
#include <algorithm>

#include "common/fixed_format.h"
#include "common/stream_compression.h"
#include "model/session_file_image.h"
#include "shell/input_buffer.h"
#include "shell/relay_server.h"

namespace tarvik {

namespace {

QString Stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss")); }

// Stricter than toLongLong, which also accepts a sign and surrounding blanks; empty text fails
// too.
bool AllDigits(const QByteArray& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Input may be cut anywhere: each state takes its share off the front of `bytes` and the loop
// hands the rest to the next state, so one call can pass through several. It returns when a state
// needs more input or the transfer is over.
SessionTransferReceiver::State SessionTransferReceiver::Feed(QByteArrayView bytes) {
  for (;;) {
    switch (state_) {
      case State::AwaitingSize:
        if (!TakeLineBytes(bytes)) return state_;
        TakeLine(line_);
        line_.clear();
        break;
      case State::Receiving:
        if (!TakeBytes(bytes, data_, size_)) return state_;
        state_ = file_size_ > 0 ? State::ReceivingFile : State::Complete;
        break;
      case State::ReceivingFile:
        if (!TakeBytes(bytes, file_, file_size_)) return state_;
        state_ = State::Complete;
        break;
      case State::Complete:
      case State::Failed:
        return state_;
    }
  }
}

// `line_` keeps an unfinished line between calls. With "ab" and then "c\nd", the first call
// returns false, the second completes "abc\n" and leaves "d" in `bytes`.
bool SessionTransferReceiver::TakeLineBytes(QByteArrayView& bytes) {
  const qsizetype end = bytes.indexOf('\n');
  const qsizetype take = end < 0 ? bytes.size() : end + 1;
  line_.append(bytes.first(take));
  bytes = bytes.sliced(take);
  if (end < 0 && line_.size() > kMaxTransferLineBytes)
    Fail(QStringLiteral("a line of more than %1 bytes before the size").arg(kMaxTransferLineBytes));
  return end >= 0;
}

bool SessionTransferReceiver::TakeBytes(QByteArrayView& bytes, QByteArray& target, qint64 size) {
  // Never takes more than is still due: with size 10, 7 bytes held and 5 arriving, 3 are taken and
  // 2 stay for the next state.
  const qsizetype take = std::min<qint64>(bytes.size(), size - target.size());
  target.append(bytes.first(take));
  bytes = bytes.sliced(take);
  return target.size() == size;
}

std::optional<qint64> SessionTransferReceiver::SizeOf(const QByteArray& number) {
  if (!AllDigits(number)) {
    Fail(QStringLiteral("the size \"%1\" is not a number").arg(QString::fromLatin1(number)));
    return std::nullopt;
  }
  bool ok = false;
  const qint64 size = number.toLongLong(&ok);
  // A number too long for 64 bits clears `ok` and is reported as above the limit as well.
  if (!ok || size > max_size_) {
    Fail(QStringLiteral("the size %1 is above the limit of %2 bytes")
             .arg(QString::fromLatin1(number))
             .arg(max_size_));
    return std::nullopt;
  }
  if (size <= 0) {
    Fail(QStringLiteral("the size is 0"));
    return std::nullopt;
  }
  return size;
}

// The two prefixed lines are tested before the looser search for "SIZE:" and leave the state
// unchanged, so they count only when they come ahead of the size line.
void SessionTransferReceiver::TakeLine(const QByteArray& line) {
  if (line.startsWith(kSnapshotEndsAfter)) {
    const auto end =
        QByteArray::fromBase64Encoding(line.sliced(qsizetype(sizeof kSnapshotEndsAfter) - 1).trimmed(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    // Undecodable base64 does not fail the transfer; it leaves the end empty, as if the sender had
    // not named it.
    end_ = end ? *end : QByteArray();
    return;
  }
  if (line.startsWith(kSessionFileSize)) {
    if (const std::optional<qint64> size =
            SizeOf(line.sliced(qsizetype(sizeof kSessionFileSize) - 1).trimmed()))
      file_size_ = *size;
    return;
  }
  // The tag may stand anywhere in the line, but what remains without it must be digits: "SIZE:
  // 1200\r\n" gives 1200, while "xSIZE:12" leaves "x12" and fails the transfer.
  if (!line.contains("SIZE:")) return;  // the banner and relayed feed lines
  // Memory is taken as the bytes come, not as the size claims.
  if (const std::optional<qint64> size = SizeOf(QByteArray(line).replace("SIZE:", "").trimmed())) {
    size_ = *size;
    state_ = State::Receiving;
  }
}

void SessionTransferReceiver::Fail(const QString& error) {
  state_ = State::Failed;
  error_ = error;
  data_.clear();
  file_.clear();
}

namespace {

// `compressed` inflated as far as a snapshot of its size may inflate; nothing, with the reason, when
// it does not inflate.
std::optional<QByteArray> Inflate(QByteArrayView compressed, const char* what, QString* error) {
  try {
    return DecompressBytes(compressed, SnapshotInflationLimit(compressed.size()));
  } catch (const DecompressionError& e) {
    // The reason without the routine's name, which says nothing to the operator.
    const QString reason = QString::fromUtf8(e.what()).remove(QStringLiteral("DecompressStream: "));
    if (error) *error = QStringLiteral("the %1 does not inflate (%2)").arg(QLatin1String(what), reason);
    return std::nullopt;
  }
}

}  // namespace

bool DecodeTransferredSnapshot(QByteArrayView compressed, SessionSnapshot& snapshot, QString* error) {
  const std::optional<QByteArray> stream = Inflate(compressed, "snapshot", error);
  if (!stream) return false;
  QString reason;
  if (!ReadSessionSnapshot(*stream, snapshot, &reason)) {
    if (error) *error = QStringLiteral("the snapshot is damaged (%1)").arg(reason);
    return false;
  }
  return true;
}

// An empty return costs only the file: the snapshot is still loaded, and Load() announces the
// problem.
QByteArray DecodeTransferredSessionFile(QByteArrayView compressed, const TSessionInfo& session,
                                        QString* problem) {
  const std::optional<QByteArray> image = Inflate(compressed, "session file", problem);
  if (!image) return {};
  QString reason;
  const QByteArray copy = CleanSessionFileImage(*image, session, &reason);
  if (copy.isEmpty() && problem)
    *problem = QStringLiteral("the session file sent is not used (%1)").arg(reason);
  return copy;
}

TSessionTransferClient::TSessionTransferClient(QObject* parent) : QObject(parent) {}

// The window that owns the hooks is going away: no hook is called any more.
TSessionTransferClient::~TSessionTransferClient() {
  // All workers are told to stop before the first join, so they wind down together. The joins must
  // finish before the object goes, since the threads post to it.
  for (Worker& worker : workers_) worker.receipt->cancelled = true;
  for (Worker& worker : workers_) worker.thread.join();
}

void TSessionTransferClient::JoinFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    // A cancelled worker may still be busy; it stays in the list for a later call, so the main
    // thread does not wait for it here.
    if (!it->receipt->finished) {
      ++it;
      continue;
    }
    it->thread.join();
    it = workers_.erase(it);
  }
}

bool TSessionTransferClient::Request(const QString& address, quint16 port) {
  if (active_) return false;
  JoinFinished();
  peer_ = address + u':' + QString::number(port);
  active_ = true;
  const uint64_t transfer = ++transfer_;
  clock_.start();
  // The worker holds its own reference, so the receipt outlives End(). The plain fields are set
  // before the thread starts and need no lock.
  receipt_ = std::make_shared<SessionReceipt>();
  receipt_->address = address;
  receipt_->port = port;
  receipt_->keepFolder = KeepFolder;
  receipt_->timeoutMs = TimeoutMs;
  SessionReceiptEvents events;
  events.StateChanged = [this, transfer](const QString& state) {
    Post(transfer, [this, state] { Hooks.Show(QStringLiteral("Get Session - ") + state); });
  };
  events.Requested = [this, transfer] { Post(transfer, [this] { Requested(); }); };
  events.Sized = [this, transfer](qint64 size) { Post(transfer, [this, size] { Sized(size); }); };
  events.Received = [this, transfer] { Post(transfer, [this] { AllReceived(); }); };
  workers_.push_back({receipt_, std::thread([this, transfer, receipt = receipt_, events] {
                        auto result =
                            std::make_shared<SessionReceiptResult>(ReceiveSession(*receipt, events));
                        if (!receipt->cancelled) Post(transfer, [this, result] { Done(result); });
                      })});
  return true;
}

void TSessionTransferClient::Post(uint64_t transfer, std::function<void()> report) {
  QMetaObject::invokeMethod(
      this,
      [this, transfer, report = std::move(report)] {
        // Checked when the report runs, not when it is posted. The first transfer is number 1, its
        // End() makes the counter 2 and the next request 3, so a late report carrying 1 is
        // dropped.
        if (active_ && transfer == transfer_) report();
      },
      Qt::QueuedConnection);
}

void TSessionTransferClient::Requested() {
  Hooks.Announce(QStringLiteral("Get Session Requested from server ") + peer_ + QStringLiteral(" @ ") +
                 Stamp());
  // Restarted so that the seconds shown count from the request, without the time taken to connect.
  clock_.start();
}

void TSessionTransferClient::Sized(qint64 size) {
  Hooks.Show(QStringLiteral("Get Session - Size:") + QString::number(size));
}

void TSessionTransferClient::AllReceived() {
  Hooks.Show(QStringLiteral("Get Session - Received: ") + Figures());
  Hooks.Announce(QStringLiteral("Session Received from: ") + peer_ + QStringLiteral(" - ") + Figures() +
                 QStringLiteral(" @ ") + Stamp());
}

// A KB is 1000 bytes here: 1234567 bytes read 1234.567. Needs the receipt, so call it before
// End(); afterwards the received count is 0 and the size -1.
QString TSessionTransferClient::Figures() const {
  return FormatFixed(Received() / 1000.0, 9, 3) + u'/' + FormatFixed(Size() / 1000.0, 9, 3) +
         QStringLiteral(" KB (") + FormatFixed(Seconds(), 6, 3) + QStringLiteral(" s)");
}

void TSessionTransferClient::Done(const std::shared_ptr<SessionReceiptResult>& result) {
  JoinFinished();
  if (!result->ok) return Fail(result->error);
  const QString question = QStringLiteral("Replace the live session with the session of ") + peer_ +
                           QStringLiteral(" (") + result->snapshot.Session.SessionCode +
                           QStringLiteral(", ") + QString::number(result->snapshot.Competitors.size()) +
                           QStringLiteral(" cars)?");
  // Events may run while the question is open. `active_` alone would not do, since an abort
  // followed by a new request sets it again.
  const uint64_t transfer = transfer_;
  const bool replace = Hooks.ConfirmReplace(question);
  if (!active_ || transfer != transfer_) return;  // aborted while the question was open
  if (!replace) {
    Hooks.Show(QStringLiteral("Get Session - Declined"));
    Hooks.Announce(QStringLiteral("Get Session Declined: ") + peer_ + QStringLiteral(" @ ") + Stamp());
    return End();
  }
  Load(*result);
}

void TSessionTransferClient::Load(SessionReceiptResult& result) {
  if (!result.sessionFileProblem.isEmpty())
    Hooks.Announce(QStringLiteral("Get Session: ") + result.sessionFileProblem +
                   QStringLiteral("; the session file is written from the session @ ") + Stamp());
  const QByteArray& end = result.snapshotEnd;
  QString error;
  bool applied = false;
  bool caughtUp = false;
  // Both steps share one pause, so no live line is decoded between the replacement and the
  // requeued feed.
  Hooks.WhileDecodingPaused([&] {
    applied = ApplySessionSnapshot(std::move(result.snapshot), &error, {}, result.sessionFile);
    // The feed that came after the snapshot's last lines goes on top of it.
    caughtUp = RequeueAfter(end);
  });
  if (!applied) Hooks.Announce(QStringLiteral("Get Session: ") + error + QStringLiteral(" @ ") + Stamp());
  if (!caughtUp)
    Hooks.Announce(QStringLiteral("Get Session: ") +
                   (end.isEmpty() ? QStringLiteral("the server does not say where its session ends")
                                  : QStringLiteral("the session's last feed lines never came here")) +
                   QStringLiteral("; only the feed still waiting here is added @ ") + Stamp());
  Hooks.Loaded();
  Hooks.Show(QStringLiteral("Get Session - Processed: ") + Figures());
  Hooks.Announce(QStringLiteral("Session Processed: ") + Figures() + QStringLiteral(" @ ") + Stamp());
  End();
}

void TSessionTransferClient::Abort() {
  if (!active_) return;
  // Taken first because End() drops the receipt the figures are read from.
  const QString figures = Figures();
  End();
  Hooks.Show(QStringLiteral("Get Session - Aborted: ") + figures);
  Hooks.Announce(QStringLiteral("Get Session Aborted @ ") + Stamp());
}

void TSessionTransferClient::Fail(QString reason) {
  if (!active_) return;
  // Ended before the hooks run, so they see the client inactive; `peer_` survives for the text.
  End();
  const QString text = QStringLiteral("Get Session - Refused: ") + reason;
  Hooks.Show(text);
  Hooks.Announce(text + QStringLiteral(" (") + peer_ + QStringLiteral(") @ ") + Stamp());
}

// Does not wait for the worker: it sees `cancelled` through its own reference and is joined later.
// Raising the number also invalidates reports already queued.
void TSessionTransferClient::End() {
  active_ = false;
  ++transfer_;
  if (receipt_) receipt_->cancelled = true;
  receipt_.reset();
}

}  // namespace tarvik
