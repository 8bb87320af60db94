// One "Get Session" transfer on the receiving thread: connection, request, the answer's bytes, the copy
// kept as "instream.bin", inflation and decoding.
#include <QAbstractSocket>
#include <QDir>
#include <QSaveFile>
#include <QTcpSocket>

#include "shell/relay_server.h"
#include "shell/session_transfer.h"

namespace tarvik {

namespace {

// How long the thread waits for the socket between two looks at the cancel flag.
constexpr int kLookMs = 50;
// The most read off the socket at once, and held in its buffer.
constexpr qint64 kReadChunk = qint64(1) << 20;

const char* StateText(QAbstractSocket::SocketState state) {
  switch (state) {
    case QAbstractSocket::UnconnectedState:
      return "Closed";
    case QAbstractSocket::HostLookupState:
      return "Opened";
    case QAbstractSocket::ConnectingState:
      return "Connecting";
    case QAbstractSocket::ConnectedState:
      return "Connected";
    case QAbstractSocket::BoundState:
      return "Bound";
    case QAbstractSocket::ListeningState:
      return "Listening";
    case QAbstractSocket::ClosingState:
      return "Closed";
  }
  return "Invalid State";
}

class Receipt {
 public:
  Receipt(SessionReceipt& receipt, const SessionReceiptEvents& events) : receipt_(receipt), events_(events) {
    socket_.setReadBufferSize(kReadChunk);
    QObject::connect(&socket_, &QTcpSocket::stateChanged,
                     [this](QAbstractSocket::SocketState state) { events_.StateChanged(StateText(state)); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred,
                     [this] { events_.StateChanged(QStringLiteral("Error")); });
  }

  SessionReceiptResult Run() {
    clock_.start();
    socket_.connectToHost(receipt_.address, receipt_.port);
    if (!Connect()) return Ended();
    socket_.write(QByteArray(kSessionFileWanted) + "\r\n$GETSESSION COMPRESSED\r\n");
    events_.Requested();
    if (!ReceiveAll()) return Ended();
    Close();
    Keep();
    events_.Received();
    if (!Cancelled())
      result_.ok = DecodeTransferredSnapshot(receiver_.Data(), result_.snapshot, &result_.error);
    result_.snapshotEnd = receiver_.SnapshotEnd();
    if (result_.ok && !Cancelled()) TakeSessionFile();
    return Ended();
  }

 private:
  bool Cancelled() const { return receipt_.cancelled.load(); }

  bool Fail(const QString& error) {
    result_.error = error;
    return false;
  }

  // The time-out runs from the request to the size line, and from the size line to the last byte.
  bool TimedOut() {
    if (clock_.elapsed() < receipt_.timeoutMs) return false;
    const double seconds = receipt_.timeoutMs / 1000.0;
    if (receiver_.Size() <= 0)
      Fail(QStringLiteral("no answer within %1 s").arg(seconds));
    else
      Fail(QStringLiteral("the snapshot did not arrive within %1 s of its size (%2 of %3 bytes)")
               .arg(seconds)
               .arg(receiver_.Received())
               .arg(receiver_.Size()));
    return true;
  }

  bool Connect() {
    while (socket_.state() != QAbstractSocket::ConnectedState) {
      if (Cancelled() || TimedOut()) return false;
      if (socket_.state() == QAbstractSocket::UnconnectedState) return Interrupted(socket_.errorString());
      socket_.waitForConnected(kLookMs);
    }
    return true;
  }

  // An error or a close of the connection, once what arrived with it is taken.
  bool Interrupted(const QString& why) {
    // Before the size line nothing of the session has come: there is no count to give.
    if (receiver_.Size() < 0) return Fail(why + QStringLiteral("; no session data came"));
    return Fail(
        QStringLiteral("%1 after %2 of %3 bytes").arg(why).arg(receiver_.Received()).arg(receiver_.Size()));
  }

  bool ReceiveAll() {
    for (;;) {
      if (Cancelled() || TimedOut()) return false;
      if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(kLookMs)) {
        if (socket_.state() == QAbstractSocket::ConnectedState) continue;
        // The session is in: a server that sends no session file may close now, and a file cut off is
        // not used.
        if (socket_.bytesAvailable() == 0 && receiver_.SnapshotIn()) return true;
        if (socket_.bytesAvailable() == 0) return Interrupted(ClosedWhy());
      }
      if (Take(socket_.read(kReadChunk))) return true;
      if (receiver_.state() == SessionTransferReceiver::State::Failed) return Fail(receiver_.Error());
    }
  }

  QString ClosedWhy() const {
    return socket_.error() == QAbstractSocket::UnknownSocketError
               ? QStringLiteral("the server closed the connection")
               : socket_.errorString();
  }

  // True once every announced byte is in.
  bool Take(const QByteArray& bytes) {
    const bool sized = receiver_.Size() > 0;
    const SessionTransferReceiver::State state = receiver_.Feed(bytes);
    receipt_.received = receiver_.Received();
    if (!sized && receiver_.Size() > 0) {
      receipt_.size = receiver_.Size();
      clock_.start();
      events_.Sized(receiver_.Size());
    }
    return state == SessionTransferReceiver::State::Complete;
  }

  void TakeSessionFile() {
    if (receiver_.state() == SessionTransferReceiver::State::ReceivingFile)
      result_.sessionFileProblem = QStringLiteral("the session file came only in part");
    else if (!receiver_.File().isEmpty())
      result_.sessionFile = DecodeTransferredSessionFile(receiver_.File(), result_.snapshot.Session,
                                                         &result_.sessionFileProblem);
  }

  void Keep() const {
    if (receipt_.keepFolder.isEmpty()) return;
    QSaveFile file(QDir(receipt_.keepFolder).filePath(QStringLiteral("instream.bin")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(receiver_.Data());
    file.commit();
  }

  void Close() {
    socket_.blockSignals(true);
    socket_.abort();
  }

  SessionReceiptResult Ended() {
    Close();
    if (Cancelled()) result_ = {};
    return std::move(result_);
  }

  SessionReceipt& receipt_;
  const SessionReceiptEvents& events_;
  QTcpSocket socket_;
  SessionTransferReceiver receiver_;
  QElapsedTimer clock_;
  SessionReceiptResult result_;
};

}  // namespace

SessionReceiptResult ReceiveSession(SessionReceipt& receipt, const SessionReceiptEvents& events) {
  SessionReceiptResult result = Receipt(receipt, events).Run();
  receipt.finished = true;
  return result;
}

}  // namespace tarvik
