#pragma once
// "Get Session": pulls the whole session from another copy's relay server. The client connects, sends
// "$GETSESSION COMPRESSED" (after the line that asks for the server's session file too), drops the lines
// that come before the "SIZE:" line (the banner, relayed feed lines) but the one that names the feed
// lines the snapshot ends with, reads exactly the announced number of bytes (the compressed session
// snapshot), then the session file when the server sends it, and closes. The bytes are inflated and
// decoded into a snapshot apart from the live model; only a snapshot that decoded whole, and only when
// the user agrees to replace the live session with the peer's, is made live. The feed lines that
// followed the snapshot's last ones are then decoded on top of it, so the pulled session is the peer's
// as it stands now.
//
// Everything from the connection to the decoded snapshot runs on a thread of its own (ReceiveSession):
// the main thread only shows the progress and makes the snapshot live, so that however much a peer
// sends, the display and the live decoding go on. Live decoding pauses only while the snapshot is made
// live.
//
// The bytes come from another machine: the announced size and the inflated size are capped (the
// latter also against the compressed size), memory is taken as the bytes come rather than as the size
// claims, a size that is not a number is refused, and a peer that does not send its size within the
// time-out after the request, or its snapshot within the time-out after the size, is dropped. Every end
// is reported in the banner and the announcements.
#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <thread>

#include "model/session_snapshot.h"

namespace tarvik {

// The largest compressed snapshot a peer may announce.
inline constexpr qint64 kMaxTransferBytes = qint64(256) * 1024 * 1024;
// A line before the size line longer than this ends the transfer (a relayed feed line is far shorter).
inline constexpr qint64 kMaxTransferLineBytes = qint64(1) << 20;
inline constexpr int kTransferTimeoutMs = 30000;

// The byte stream of one transfer as the client receives it: lines until "SIZE:", then exactly the
// announced number of bytes; when a line before "SIZE:" announced the session file, then exactly the
// file's announced number of bytes.
class SessionTransferReceiver {
 public:
  enum class State { AwaitingSize, Receiving, ReceivingFile, Complete, Failed };

  explicit SessionTransferReceiver(qint64 maxSize = kMaxTransferBytes) : max_size_(maxSize) {}

  // Takes the bytes that arrived; returns the state after them. Bytes after the snapshot (or the file)
  // are dropped.
  State Feed(QByteArrayView bytes);
  // Every byte of the snapshot arrived (the file may still come).
  bool SnapshotIn() const { return size_ > 0 && data_.size() == size_; }
  // The session file as it came (compressed); empty when none came.
  const QByteArray& File() const { return file_; }

  State state() const { return state_; }
  // Why the transfer failed.
  const QString& Error() const { return error_; }
  // -1 until the size line arrived.
  qint64 Size() const { return size_; }
  qint64 Received() const { return data_.size(); }
  const QByteArray& Data() const { return data_; }
  // The feed lines the snapshot ends with, as the sender named them; empty when it did not.
  const QByteArray& SnapshotEnd() const { return end_; }

 private:
  // Takes the bytes of a line-by-line state up to the end of a line; false when no whole line came.
  bool TakeLineBytes(QByteArrayView& bytes);
  void TakeLine(const QByteArray& line);
  // The byte count of a size line after its tag; nothing (the transfer failed) when it is no count.
  std::optional<qint64> SizeOf(const QByteArray& number);
  // Moves the bytes that belong to `target` (up to `size` in all) off the front of `bytes`.
  static bool TakeBytes(QByteArrayView& bytes, QByteArray& target, qint64 size);
  void Fail(const QString& error);

  qint64 max_size_;
  qint64 file_size_ = 0;
  QByteArray file_;
  State state_ = State::AwaitingSize;
  QString error_;
  qint64 size_ = -1;
  QByteArray line_;
  QByteArray data_;
  QByteArray end_;
};

// Inflates a received snapshot (at most SnapshotInflationLimit of its size) and decodes it; false with
// the reason.
bool DecodeTransferredSnapshot(QByteArrayView compressed, SessionSnapshot& snapshot, QString* error);

// Inflates a received session file (as a snapshot) and copies its rows (CleanSessionFileImage), when it
// is the file of `session` (the received snapshot's): the copy's image, or empty with the reason the
// file is not used.
QByteArray DecodeTransferredSessionFile(QByteArrayView compressed, const TSessionInfo& session,
                                        QString* problem);

// One transfer as the receiving thread runs it.
struct SessionReceipt {
  QString address;
  quint16 port = 0;
  // Where the received bytes are kept as "instream.bin"; empty: not kept.
  QString keepFolder;
  int timeoutMs = kTransferTimeoutMs;

  // Read by the main thread while the transfer runs.
  std::atomic<qint64> received{0};
  std::atomic<qint64> size{-1};
  // Set by the main thread: the receiving thread ends at its next look, reporting nothing more.
  std::atomic<bool> cancelled{false};
  // Set by the receiving thread as it ends.
  std::atomic<bool> finished{false};
};

// What the receiving thread reports on the way; each is called on that thread.
struct SessionReceiptEvents {
  // The connection's state, as the banner names it ("Connecting", "Connected", "Closed", "Error").
  std::function<void(const QString& state)> StateChanged = [](const QString&) {};
  // The request was sent.
  std::function<void()> Requested = [] {};
  // The size line arrived.
  std::function<void(qint64 size)> Sized = [](qint64) {};
  // Every announced byte arrived; inflating and decoding follow.
  std::function<void()> Received = [] {};
};

struct SessionReceiptResult {
  bool ok = false;
  QString error;  // why the transfer failed; empty when it was cancelled
  SessionSnapshot snapshot;
  QByteArray snapshotEnd;  // the feed lines the snapshot ends with, as the sender named them
  // The sender's session file as it stood with the snapshot, checked; empty when none came or it is not
  // used, and then why not (empty when none came).
  QByteArray sessionFile;
  QString sessionFileProblem;
};

// Connects, requests, receives, keeps and decodes one session, blocking the calling thread until it
// has the snapshot, fails or is cancelled.
SessionReceiptResult ReceiveSession(SessionReceipt& receipt, const SessionReceiptEvents& events);

struct SessionTransferHooks {
  // The banner text (state and progress).
  std::function<void(const QString&)> Show = [](const QString&) {};
  // A line of the announcement list.
  std::function<void(const QString&)> Announce = [](const QString&) {};
  // Asked before the live session is replaced; the text names the peer. No by default.
  std::function<bool(const QString& question)> ConfirmReplace = [](const QString&) { return false; };
  // Runs `load` (which replaces the live model) with the live decoding held still.
  std::function<void(const std::function<void()>& load)> WhileDecodingPaused =
      [](const std::function<void()>& load) { load(); };
  // The snapshot is live (team cars and windows follow it).
  std::function<void()> Loaded = [] {};
};

class TSessionTransferClient : public QObject {
  Q_OBJECT

 public:
  explicit TSessionTransferClient(QObject* parent = nullptr);
  // Stops the receiving threads and waits for them.
  ~TSessionTransferClient() override;

  SessionTransferHooks Hooks;
  // Where the received bytes are kept as "instream.bin"; empty: not kept.
  QString KeepFolder;
  int TimeoutMs = kTransferTimeoutMs;

  // Connects and requests the session. False when a transfer runs already.
  bool Request(const QString& address, quint16 port);
  // True from the request until the transfer ended.
  bool Active() const { return active_; }
  QString Peer() const { return peer_; }
  qint64 Received() const { return receipt_ ? receipt_->received.load() : 0; }
  qint64 Size() const { return receipt_ ? receipt_->size.load() : -1; }
  double Seconds() const { return clock_.isValid() ? clock_.elapsed() / 1000.0 : 0.0; }
  // The user stops the transfer: "Get Session - Aborted: ..." in the banner.
  void Abort();
  // The progress figures: received/size KB and seconds, as the banner texts show them.
  QString Figures() const;

 private:
  // Runs `report` on the main thread while transfer `transfer` still runs.
  void Post(uint64_t transfer, std::function<void()> report);
  void Requested();
  void Sized(qint64 size);
  void AllReceived();
  void Done(const std::shared_ptr<SessionReceiptResult>& result);
  void Load(SessionReceiptResult& result);
  void Fail(QString reason);
  // Ends the transfer; a receiving thread still running stops, and what it reports later is dropped.
  void End();
  // Joins the receiving threads that have ended.
  void JoinFinished();

  struct Worker {
    std::shared_ptr<SessionReceipt> receipt;
    std::thread thread;
  };

  std::shared_ptr<SessionReceipt> receipt_;
  std::list<Worker> workers_;
  QElapsedTimer clock_;
  QString peer_;
  bool active_ = false;
  // Counts the transfers, so a report finds out whether its transfer still runs.
  uint64_t transfer_ = 0;
};

}  // namespace tarvik
