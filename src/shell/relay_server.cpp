/*
 * Passes live feed lines to connected TCP clients and, on request, sends a client the whole
 * compressed session. Accept admits a client as Fed, and RelayLines writes to it until
 * ReadRequests sees a request and StartTransfer makes it Waiting. A worker thread compresses the
 * snapshot and queues SnapshotReady back to the main thread; SendSnapshot and BytesWritten then
 * take the client through Sending to Sent. Stalled and idle clients are judged by the bytes handed
 * to their sockets less those still waiting. Dropped erases a client from clients_, so a pointer
 * into that list must not be used after it.
 */
#include "shell/relay_server.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "common/fixed_format.h"
#include "model/session_snapshot.h"
#include "shell/peer_receive_queue.h"
#include "shell/socket_send_queue.h"

namespace tarvik {

namespace {

constexpr int kListenBacklog = 15;
// How long a compression waits for the session file's image (the writing thread may be held up by the
// storage); without it, the session goes out without its file.
constexpr int kSessionFileWaitMs = 30000;

QString Now(const char* format) { return QDateTime::currentDateTime().toString(QString::fromLatin1(format)); }

QString Seconds(const QElapsedTimer& clock) { return FormatDecimals(clock.elapsed() / 1000.0, 3); }

// The bytes handed to the socket that its peer has not acknowledged yet: in the socket's own buffer and
// in the system's send queue.
qint64 Unacknowledged(const QTcpSocket& socket) {
  return socket.bytesToWrite() + SocketSendQueueBytes(socket.socketDescriptor());
}

// An IPv4 address mapped into IPv6 is written in its plain IPv4 form. ConnectionsFrom compares
// these texts, so one address needs one spelling.
QString PeerText(const QTcpSocket& socket) {
  QHostAddress peer = socket.peerAddress();
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

// Reads literal addresses only: setAddress looks up no host names, which is why localhost is
// answered by hand.
std::optional<QHostAddress> ParseAddress(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return QHostAddress::LocalHost;
  QHostAddress address;
  if (!address.setAddress(trimmed)) return std::nullopt;
  return address;
}

}  // namespace

TRelayServer::TRelayServer(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), stall_check_(new QTimer(this)) {
  server_->setListenBacklogSize(kListenBacklog);
  connect(server_, &QTcpServer::newConnection, this, &TRelayServer::Accept);
  connect(stall_check_, &QTimer::timeout, this, &TRelayServer::DropStalledClients);
}

TRelayServer::~TRelayServer() {
  // Set before the join: WaitForFile sees it within 100 ms, where the join could otherwise last
  // the full wait for the file.
  closing_ = true;
  JoinCompression();
  for (const Client& client : clients_) client.socket->disconnect(this);
}

void TRelayServer::JoinCompression() {
  // Assigning to or destroying a std::thread that is still joinable ends the program, so each run
  // is joined before the next one starts.
  if (compression_.joinable()) compression_.join();
}

// Closing comes first, so a failed call leaves the server closed even if it was listening before.
// The old settings stay until the new ones have all been parsed.
bool TRelayServer::Listen(const RelayServerSettings& settings, QString* error) {
  Close();
  const auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  const std::optional<QHostAddress> address = ParseAddress(settings.address);
  if (!address) return fail(QStringLiteral("Not an address: ") + settings.address);
  bool portOk = false;
  const uint port = settings.port.trimmed().toUInt(&portOk);
  // The range is checked before the cast to quint16, which would turn 70000 into 4464. Port 0
  // passes and lets the system choose; ServerPort then tells which.
  if (!portOk || port > 65535) return fail(QStringLiteral("Not a port: ") + settings.port);
  QList<QHostAddress> allowed;
  for (const QString& peer : settings.allowedPeers) {
    if (peer.trimmed().isEmpty()) continue;
    const std::optional<QHostAddress> parsed = ParseAddress(peer);
    if (!parsed) return fail(QStringLiteral("Not a peer address: ") + peer);
    allowed.append(*parsed);
  }
  settings_ = settings;
  allowed_ = allowed;
  if (!server_->listen(*address, quint16(port))) return fail(server_->errorString());
  // A client is judged a few times within the stall time.
  stall_check_->start(std::clamp(settings_.stallMs / 4, 50, 1000));
  return true;
}

void TRelayServer::Close() {
  stall_check_->stop();
  server_->close();
  // The list is emptied before any socket is touched, and the signals are cut before abort, which
  // would otherwise call Dropped for each client. The hook thus hears of the closing once, with 0.
  const QList<Client> clients = clients_;
  clients_.clear();
  for (const Client& client : clients) {
    client.socket->disconnect(this);
    client.socket->abort();
    client.socket->deleteLater();
  }
  if (!clients.isEmpty()) Hooks.ClientsChanged(0, false);
}

bool TRelayServer::Listening() const { return server_->isListening(); }

quint16 TRelayServer::ServerPort() const { return server_->serverPort(); }

// The tag is set at the request, so a client still waiting for the compression counts as well.
int32_t TRelayServer::SendingCount() const {
  return int32_t(std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.tag > 0; }));
}

bool TRelayServer::PeerAllowed(const QHostAddress& peer) const {
  if (allowed_.isEmpty()) return true;
  return std::any_of(allowed_.begin(), allowed_.end(), [&](const QHostAddress& allowed) {
    // The tolerant comparison lets an IPv4 entry match the same address when it arrives mapped
    // into IPv6.
    return allowed.isEqual(peer, QHostAddress::TolerantConversion);
  });
}

void TRelayServer::Accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    const QString peer = PeerText(*socket);
    // The allow-list is asked first, so a peer that is not on it never costs a follower its place.
    if (!PeerAllowed(socket->peerAddress()) ||
        (clients_.size() >= settings_.maxClients && !MakeRoomFor(peer))) {
      Hooks.Announce(QStringLiteral("Relay Server refused ") + peer + QStringLiteral(" @ ") +
                     Now("yyyy-MM-dd H:mm:ss"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Client& client = clients_.emplace_back();
    client.socket = socket;
    client.peer = peer;
    client.taking.start();
    client.reading.start();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequests(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { BytesWritten(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Dropped(socket); });
    Hooks.ClientsChanged(ClientCount(), true);
    Send(clients_.last(), QByteArray(kRelayBanner) + "\r\n");
  }
}

int32_t TRelayServer::ConnectionsFrom(const QString& peer) const {
  return int32_t(
      std::count_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.peer == peer; }));
}

bool TRelayServer::MakeRoomFor(const QString& peer) {
  const Client* idle = LongestIdleFollower();
  const Client* victim = idle != nullptr ? idle : CrowdedMachinesFollower(peer);
  if (victim == nullptr) return false;
  Hooks.Announce(
      QStringLiteral("Relay Server dropped ") + victim->peer +
      (idle != nullptr ? QStringLiteral(" (reading nothing, room for ") : QStringLiteral(" (room for ")) +
      peer + QStringLiteral(") @ ") + Now("yyyy-MM-dd H:mm:ss"));
  // The socket is kept apart because victim points into clients_ and Dropped erases that entry.
  // With the signals cut, abort does not call Dropped itself; the direct call frees the place
  // before this returns.
  QTcpSocket* socket = victim->socket;
  socket->disconnect(this);
  socket->abort();
  Dropped(socket);
  return true;
}

const TRelayServer::Client* TRelayServer::LongestIdleFollower() {
  const Client* idle = nullptr;
  for (Client& client : clients_) {
    // The timer's last look may be up to a second old, so the reading clock is brought up to date
    // before it is compared.
    NoteReading(client);
    // A client being sent the session keeps its place.
    if (client.stage == Stage::Fed && client.reading.elapsed() > settings_.idlePlaceMs &&
        (idle == nullptr || client.reading.elapsed() > idle->reading.elapsed()))
      idle = &client;
  }
  return idle;
}

const TRelayServer::Client* TRelayServer::CrowdedMachinesFollower(const QString& peer) const {
  // The machine that holds the most connections gives one up, as long as it still holds no fewer than
  // the newcomer's machine then: places never pass back and forth between two machines.
  const int32_t newcomers = ConnectionsFrom(peer);
  const Client* crowded = nullptr;
  int32_t most = 0;
  for (const Client& client : clients_) {
    const int32_t count = ConnectionsFrom(client.peer);
    if (client.peer != peer && count > most) {
      crowded = &client;
      most = count;
    }
  }
  // With 5 connections against 3 the machine gives one up and both hold 4. With 4 against 3
  // nothing happens, as the two would only swap counts.
  if (crowded == nullptr || most < newcomers + 2) return nullptr;
  // Of its followers, the one that has gone longest without taking a byte; the earliest of equals.
  const Client* victim = nullptr;
  for (const Client& client : clients_)
    if (client.peer == crowded->peer && client.stage == Stage::Fed &&
        (victim == nullptr || client.taking.elapsed() > victim->taking.elapsed()))
      victim = &client;
  return victim;
}

void TRelayServer::NoteReading(Client& client) {
  const QTcpSocket& socket = *client.socket;
  // What waits unread at the peer's end counts too, where this machine can see it.
  const qint64 unread = Unacknowledged(socket) + PeerUnreadBytes(socket.socketDescriptor()).value_or(0);
  // With 1000 bytes handed over, 200 unacknowledged and 300 unread at the peer, 500 have been
  // read. The clock restarts only when this figure grows or nothing is left to read, so a peer
  // without data never counts as idle.
  const qint64 read = client.handed - unread;
  if (unread <= 0 || read > client.read) {
    client.read = read;
    client.reading.restart();
  }
}

// Signal handlers carry the socket and look the client up here, since entries of clients_ move
// when others are added or erased. Null means the client is already gone.
TRelayServer::Client* TRelayServer::Find(QTcpSocket* socket) {
  for (Client& client : clients_)
    if (client.socket == socket) return &client;
  return nullptr;
}

// The lowest number not in use: with 1 and 3 taken it gives 2. Fed clients have tag -1 and take
// none.
int32_t TRelayServer::FreeSlot() const {
  int32_t slot = 1;
  while (std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) { return c.tag == slot; }))
    ++slot;
  return slot;
}

void TRelayServer::RelayLines(const QByteArray& lines) {
  // Dropping a client erases it from clients_, so the overfull ones are copied here and dropped
  // after the loop.
  QList<Client> overfull;
  for (Client& client : clients_) {
    if (client.stage != Stage::Fed || client.socket->state() != QAbstractSocket::ConnectedState) continue;
    if (Overfull(client))
      overfull.append(client);
    else
      Send(client, lines);
  }
  for (const Client& client : overfull) DropStalled(client);
}

void TRelayServer::Send(Client& client, const QByteArray& bytes) {
  // A failed write returns -1, which must not lower the count that Stalled and NoteReading
  // subtract from.
  client.handed += std::max<qint64>(0, client.socket->write(bytes));
}

bool TRelayServer::Overfull(Client& client) {
  QTcpSocket& socket = *client.socket;
  if (socket.bytesToWrite() <= settings_.maxBacklogBytes) return false;
  // The bytes still waiting may be the program's own backlog: the socket gets them now, as far as the
  // system takes them, and only what it refuses counts against the client.
  socket.flush();
  // With the default of 16 MiB, a client with 20 MiB waiting is flushed at each call but stays; it
  // goes once more than 64 MiB remain after the flush.
  return socket.bytesToWrite() > 4 * settings_.maxBacklogBytes;
}

bool TRelayServer::Stalled(Client& client) {
  const qint64 waiting = Unacknowledged(*client.socket);
  // Progress is what counts, not the amount waiting: a long snapshot may take minutes as long as
  // some bytes are acknowledged within each stallMs. A client with nothing waiting has its clock
  // restarted.
  const qint64 taken = client.handed - waiting;
  if (waiting <= 0 || taken > client.taken) {
    client.taken = taken;
    client.taking.restart();
  }
  return client.taking.elapsed() >= settings_.stallMs;
}

void TRelayServer::DropStalledClients() {
  QList<Client> stalled;
  for (Client& client : clients_) {
    NoteReading(client);
    if (Stalled(client)) stalled.append(client);
  }
  for (const Client& client : stalled) DropStalled(client);
}

void TRelayServer::DropStalled(const Client& client) {
  Hooks.Announce(QStringLiteral("Relay Server dropped ") + client.peer + QStringLiteral(" (not reading) @ ") +
                 Now("yyyy-MM-dd H:mm:ss"));
  // The abort emits disconnected at once, and Dropped then erases the entry; callers therefore
  // pass a copy, not a reference into clients_.
  client.socket->abort();
}

void TRelayServer::ReadRequests(QTcpSocket* socket) {
  // The client is looked up again for each line, because handling the one before may have removed
  // it.
  while (Client* client = Find(socket)) {
    if (!socket->canReadLine()) {
      // A client without line ends must not fill memory: what it sent is dropped.
      if (socket->bytesAvailable() > kMaxRelayRequestBytes) socket->readAll();
      return;
    }
    const QByteArray line = socket->readLine();
    // Once a request is accepted, later lines are still read, to empty the buffer, but have no
    // effect.
    if (client->stage != Stage::Fed) continue;
    if (line.contains(kSessionFileWanted)) client->wantsFile = true;
    if (line.contains("$GETSESSION")) StartTransfer(*client);
  }
}

void TRelayServer::StartTransfer(Client& client) {
  Hooks.Announce(QStringLiteral("Session requested by: ") + client.peer +
                 QStringLiteral(" Creating Snapshot ") + Now("yyyy-MM-dd H:mm:ss"));
  client.tag = FreeSlot();
  client.stage = Stage::Waiting;
  client.started.start();
  // The age counts from the end of the compression. A client that wants the file can share the
  // snapshot only if an image was stored with it.
  if (!snapshot_.isEmpty() && snapshot_age_.isValid() && snapshot_age_.elapsed() < kSnapshotReuseMs &&
      (!client.wantsFile || !session_file_.isEmpty())) {
    SendSnapshot(client);
    return;
  }
  if (compressing_) return;  // it is sent when the compression under way ends
  QElapsedTimer clock;
  clock.start();
  // Both are taken back to back on the main thread, so that the end lines belong to this very
  // snapshot.
  QByteArray raw = Hooks.TakeSnapshot();
  QByteArray end = Hooks.SnapshotEnd();
  const QString peer = client.peer;
  if (raw.isEmpty()) {
    // An empty result fails every waiting client and may erase this one, so client is not used
    // afterwards.
    SnapshotReady({}, {}, {});
    return;
  }
  // The session file at the same moment, when the client asked for it: every row written up to here.
  std::shared_future<QByteArray> file =
      client.wantsFile ? Hooks.TakeSessionFile() : std::shared_future<QByteArray>();
  Hooks.Announce(QStringLiteral("Session Save: ") + peer + QStringLiteral(" Session Saved (") +
                 QString::number(raw.size()) + QStringLiteral(" bytes @ ") + Now("H:mm:ss") +
                 QStringLiteral(" (") + Seconds(clock) + u')');
  compressing_ = true;
  JoinCompression();
  compression_ = std::thread([this, raw = std::move(raw), end = std::move(end), file = std::move(file)] {
    QByteArray compressed, compressedFile;
    try {
      compressed = CompressSnapshotStream(raw);
      if (file.valid() && WaitForFile(file)) compressedFile = CompressSnapshotStream(file.get());
    } catch (const std::exception&) {
      // An empty result stands for failure in SnapshotReady. An exception leaving the thread
      // function would end the program.
      compressed.clear();
    }
    QMetaObject::invokeMethod(
        this, [this, compressed, end, compressedFile] { SnapshotReady(compressed, end, compressedFile); },
        Qt::QueuedConnection);
  });
}

// Waits in rounds of 100 ms, at most 300 of them, so that closing_ is noticed in between.
bool TRelayServer::WaitForFile(const std::shared_future<QByteArray>& file) const {
  for (int waited = 0; waited < kSessionFileWaitMs && !closing_; waited += 100)
    if (file.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return true;
  return false;
}

void TRelayServer::SnapshotReady(QByteArray compressed, QByteArray end, QByteArray file) {
  JoinCompression();
  compressing_ = false;
  snapshot_ = compressed;
  snapshot_end_ = end;
  session_file_ = file;
  snapshot_age_.start();
  // Hanging up can erase entries of clients_, so the sockets are gathered first and each client is
  // looked up again.
  QList<QTcpSocket*> waiting;
  for (const Client& client : clients_)
    if (client.stage == Stage::Waiting) waiting.append(client.socket);
  for (QTcpSocket* socket : waiting) {
    Client* client = Find(socket);
    if (!client) continue;
    if (snapshot_.isEmpty()) {
      Hooks.Announce(QStringLiteral("Session Save: ") + client->peer + QStringLiteral(" Snapshot failed @ ") +
                     Now("H:mm:ss"));
      socket->disconnectFromHost();
      continue;
    }
    Hooks.Announce(QStringLiteral("Session Save: ") + client->peer + QStringLiteral(" Session Compressed ") +
                   Now("H:mm:ss") + QStringLiteral(" (") + Seconds(client->started) + u')');
    SendSnapshot(*client);
  }
}

void TRelayServer::SendSnapshot(Client& client) {
  // The stage is set before the writes, as BytesWritten completes the transfer only for a client
  // in Sending, once the socket's buffer is empty.
  client.stage = Stage::Sending;
  if (!snapshot_end_.isEmpty())
    Send(client, QByteArray(kSnapshotEndsAfter) + snapshot_end_.toBase64() + "\r\n");
  const bool withFile = client.wantsFile && !session_file_.isEmpty();
  if (withFile)
    Send(client, QByteArray(kSessionFileSize) + QByteArray::number(session_file_.size()) + "\r\n");
  Send(client, QByteArrayLiteral("SIZE:") + QByteArray::number(snapshot_.size()) + "\r\n");
  Send(client, snapshot_);
  if (withFile) Send(client, session_file_);
  Hooks.Announce(QStringLiteral("Session requested by: ") + client.peer + QStringLiteral(" Sending ") +
                 QString::number(snapshot_.size()) + QStringLiteral(" bytes @ ") + Now("H:mm:ss"));
}

void TRelayServer::BytesWritten(QTcpSocket* socket) {
  Client* client = Find(socket);
  // The snapshot is all handed to the network once nothing of it waits in the socket.
  if (!client || client->stage != Stage::Sending || socket->bytesToWrite() > 0) return;
  // The stage changes before the closing line is written; otherwise the signal for that line would
  // send it again.
  client->stage = Stage::Sent;
  Send(*client, "TRANSFER COMPLETE.\r\n");
  Hooks.Announce(QStringLiteral("Session Sent to: ") + client->peer + QStringLiteral(" (") +
                 QString::number(snapshot_.size()) + QStringLiteral(" bytes in ") + Seconds(client->started) +
                 QStringLiteral(" s) @ ") + Now("H:mm:ss"));
  // Unlike abort, this lets the bytes still in the socket go out before the connection closes.
  socket->disconnectFromHost();
}

void TRelayServer::Dropped(QTcpSocket* socket) {
  const auto it =
      std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.socket == socket; });
  // A client already taken off the list is passed over, so the hook hears of each departure once.
  if (it == clients_.end()) return;
  clients_.erase(it);
  socket->deleteLater();
  Hooks.ClientsChanged(ClientCount(), false);
}

}  // namespace tarvik
