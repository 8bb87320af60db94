#include "shell/session_transfer.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "common/fixed_format.h"
#include "common/stream_compression.h"
#include "shell/input_buffer.h"
#include "shell/relay_server.h"

namespace tarvik {

namespace {

QString Stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss")); }

bool AllDigits(const QByteArray& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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

}  // namespace

SessionTransferReceiver::State SessionTransferReceiver::Feed(QByteArrayView bytes) {
  while (!bytes.isEmpty() && state_ == State::AwaitingSize) {
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype take = end < 0 ? bytes.size() : end + 1;
    line_.append(bytes.first(take));
    bytes = bytes.sliced(take);
    if (end >= 0) {
      TakeLine(line_);
      line_.clear();
    } else if (line_.size() > kMaxTransferLineBytes) {
      Fail(QStringLiteral("a line of more than %1 bytes before the size").arg(kMaxTransferLineBytes));
    }
  }
  if (state_ == State::Receiving) {
    data_.append(bytes.first(std::min<qint64>(bytes.size(), size_ - data_.size())));
    if (data_.size() == size_) state_ = State::Complete;
  }
  return state_;
}

void SessionTransferReceiver::TakeLine(const QByteArray& line) {
  if (line.startsWith(kSnapshotEndsAfter)) {
    const auto end =
        QByteArray::fromBase64Encoding(line.sliced(qsizetype(sizeof kSnapshotEndsAfter) - 1).trimmed(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    end_ = end ? *end : QByteArray();
    return;
  }
  if (!line.contains("SIZE:")) return;  // the banner and relayed feed lines
  const QByteArray number = QByteArray(line).replace("SIZE:", "").trimmed();
  if (!AllDigits(number))
    return Fail(QStringLiteral("the size \"%1\" is not a number").arg(QString::fromLatin1(number)));
  bool ok = false;
  const qint64 size = number.toLongLong(&ok);
  if (!ok || size > max_size_)
    return Fail(QStringLiteral("the size %1 is above the limit of %2 bytes")
                    .arg(QString::fromLatin1(number))
                    .arg(max_size_));
  if (size <= 0) return Fail(QStringLiteral("the size is 0"));
  size_ = size;
  data_.reserve(size_);
  state_ = State::Receiving;
}

void SessionTransferReceiver::Fail(const QString& error) {
  state_ = State::Failed;
  error_ = error;
  data_.clear();
}

bool DecodeTransferredSnapshot(QByteArrayView compressed, SessionSnapshot& snapshot, QString* error) {
  QByteArray stream;
  try {
    stream = DecompressBytes(compressed, SnapshotInflationLimit(compressed.size()));
  } catch (const DecompressionError& e) {
    // The reason without the routine's name, which says nothing to the operator.
    const QString reason = QString::fromUtf8(e.what()).remove(QStringLiteral("DecompressStream: "));
    if (error) *error = QStringLiteral("the snapshot does not inflate (%1)").arg(reason);
    return false;
  }
  QString reason;
  if (!ReadSessionSnapshot(stream, snapshot, &reason)) {
    if (error) *error = QStringLiteral("the snapshot is damaged (%1)").arg(reason);
    return false;
  }
  return true;
}

// What the worker made of the received bytes.
struct TSessionTransferClient::Decoded {
  uint64_t transfer = 0;
  bool ok = false;
  QString error;
  SessionSnapshot snapshot;
};

TSessionTransferClient::TSessionTransferClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)), timeout_(new QTimer(this)) {
  timeout_->setSingleShot(true);
  connect(timeout_, &QTimer::timeout, this, &TSessionTransferClient::TimedOut);
  connect(socket_, &QTcpSocket::connected, this, &TSessionTransferClient::OnConnected);
  connect(socket_, &QTcpSocket::readyRead, this, &TSessionTransferClient::DataAvailable);
  connect(socket_, &QTcpSocket::stateChanged, this,
          [this](QAbstractSocket::SocketState state) { StateChanged(state); });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
    if (active_) Hooks.Show(QStringLiteral("Get Session - Error"));
    Interrupted(socket_->errorString());
  });
  connect(socket_, &QTcpSocket::disconnected, this,
          [this] { Interrupted(QStringLiteral("the server closed the connection")); });
}

// The window that owns the hooks is going away: no hook is called any more.
TSessionTransferClient::~TSessionTransferClient() {
  socket_->disconnect(this);
  timeout_->stop();
  CloseSocket();
  JoinWorker();
}

void TSessionTransferClient::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

bool TSessionTransferClient::Request(const QString& address, quint16 port) {
  if (active_) return false;
  receiver_ = SessionTransferReceiver();
  peer_ = address + u':' + QString::number(port);
  active_ = true;
  ++transfer_;
  clock_.start();
  // The time-out runs from here to the size line, and from the size line to the last byte.
  timeout_->start(TimeoutMs);
  socket_->connectToHost(address, port);
  return true;
}

bool TSessionTransferClient::Active() const { return active_; }

bool TSessionTransferClient::Connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void TSessionTransferClient::OnConnected() {
  Hooks.Announce(QStringLiteral("Get Session Requested from server ") + peer_ + QStringLiteral(" @ ") +
                 Stamp());
  socket_->write("$GETSESSION COMPRESSED\r\n");
  clock_.start();
}

QString TSessionTransferClient::Figures() const {
  return FormatFixed(Received() / 1000.0, 9, 3) + u'/' + FormatFixed(Size() / 1000.0, 9, 3) +
         QStringLiteral(" KB (") + FormatFixed(Seconds(), 6, 3) + QStringLiteral(" s)");
}

void TSessionTransferClient::DataAvailable() {
  if (!active_ || receiver_.state() == SessionTransferReceiver::State::Complete) return;
  const bool sized = receiver_.Size() > 0;
  switch (receiver_.Feed(socket_->readAll())) {
    case SessionTransferReceiver::State::Failed:
      return Fail(receiver_.Error());
    case SessionTransferReceiver::State::Complete:
      return Complete();
    case SessionTransferReceiver::State::Receiving:
      if (!sized) {
        timeout_->start(TimeoutMs);
        Hooks.Show(QStringLiteral("Get Session - Size:") + QString::number(receiver_.Size()));
      }
      return;
    case SessionTransferReceiver::State::AwaitingSize:
      return;
  }
}

void TSessionTransferClient::TimedOut() {
  if (receiver_.Size() <= 0) return Fail(QStringLiteral("no answer within %1 s").arg(TimeoutMs / 1000.0));
  Fail(QStringLiteral("the snapshot did not arrive within %1 s of its size (%2 of %3 bytes)")
           .arg(TimeoutMs / 1000.0)
           .arg(receiver_.Received())
           .arg(receiver_.Size()));
}

void TSessionTransferClient::StateChanged(int state) {
  if (active_ && receiver_.state() != SessionTransferReceiver::State::Complete)
    Hooks.Show(QStringLiteral("Get Session - ") + StateText(QAbstractSocket::SocketState(state)));
}

void TSessionTransferClient::Interrupted(const QString& why) {
  if (!active_ || receiver_.state() == SessionTransferReceiver::State::Complete) return;
  // The last bytes and the close can come in one read: take what is left before judging.
  if (socket_->bytesAvailable() > 0) DataAvailable();
  if (!active_ || receiver_.state() == SessionTransferReceiver::State::Complete) return;
  // Before the size line nothing of the session has come: there is no count to give.
  if (receiver_.Size() < 0) return Fail(why + QStringLiteral("; no session data came"));
  Fail(QStringLiteral("%1 after %2 of %3 bytes").arg(why).arg(receiver_.Received()).arg(receiver_.Size()));
}

void TSessionTransferClient::CloseSocket() {
  socket_->blockSignals(true);
  socket_->abort();
  socket_->blockSignals(false);
}

// All bytes are in: the socket closes, and a worker inflates and decodes them, so a large or hostile
// snapshot never holds the main thread.
void TSessionTransferClient::Complete() {
  timeout_->stop();
  CloseSocket();
  Hooks.Show(QStringLiteral("Get Session - Received: ") + Figures());
  Hooks.Announce(QStringLiteral("Session Received from: ") + peer_ + QStringLiteral(" - ") + Figures() +
                 QStringLiteral(" @ ") + Stamp());
  if (!KeepFolder.isEmpty()) {
    QSaveFile file(QDir(KeepFolder).filePath(QStringLiteral("instream.bin")));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(receiver_.Data());
      file.commit();
    }
  }
  JoinWorker();
  worker_ = std::thread([this, data = receiver_.Data(), transfer = transfer_] {
    auto decoded = std::make_shared<Decoded>();
    decoded->transfer = transfer;
    decoded->ok = DecodeTransferredSnapshot(data, decoded->snapshot, &decoded->error);
    QMetaObject::invokeMethod(
        this, [this, decoded] { Inflated(decoded); }, Qt::QueuedConnection);
  });
}

void TSessionTransferClient::Inflated(const std::shared_ptr<Decoded>& decoded) {
  JoinWorker();
  if (!active_ || decoded->transfer != transfer_) return;  // aborted meanwhile
  if (!decoded->ok) return Fail(decoded->error);
  const QString question = QStringLiteral("Replace the live session with the session of ") + peer_ +
                           QStringLiteral(" (") + decoded->snapshot.Session.SessionCode +
                           QStringLiteral(", ") + QString::number(decoded->snapshot.Competitors.size()) +
                           QStringLiteral(" cars)?");
  const bool replace = Hooks.ConfirmReplace(question);
  if (!active_ || decoded->transfer != transfer_) return;  // aborted while the question was open
  if (!replace) {
    Hooks.Show(QStringLiteral("Get Session - Declined"));
    Hooks.Announce(QStringLiteral("Get Session Declined: ") + peer_ + QStringLiteral(" @ ") + Stamp());
    return End();
  }
  Load(std::move(decoded->snapshot), receiver_.SnapshotEnd());
}

void TSessionTransferClient::Load(SessionSnapshot&& snapshot, const QByteArray& end) {
  QString error;
  bool applied = false;
  bool caughtUp = false;
  Hooks.WhileDecodingPaused([&] {
    applied = ApplySessionSnapshot(std::move(snapshot), &error);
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
  const QString figures = Figures();
  End();
  Hooks.Show(QStringLiteral("Get Session - Aborted: ") + figures);
  Hooks.Announce(QStringLiteral("Get Session Aborted @ ") + Stamp());
}

void TSessionTransferClient::Fail(QString reason) {
  if (!active_) return;
  End();
  const QString text = QStringLiteral("Get Session - Refused: ") + reason;
  Hooks.Show(text);
  Hooks.Announce(text + QStringLiteral(" (") + peer_ + QStringLiteral(") @ ") + Stamp());
}

void TSessionTransferClient::End() {
  timeout_->stop();
  active_ = false;
  ++transfer_;
  CloseSocket();
  receiver_ = SessionTransferReceiver();
}

}  // namespace tarvik
