#include "shell/relay_server.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <optional>

#include "model/session_snapshot.h"

namespace tarvik {

namespace {

constexpr int kListenBacklog = 15;

QString Now(const char* format) { return QDateTime::currentDateTime().toString(QString::fromLatin1(format)); }

QString Seconds(const QElapsedTimer& clock) { return QString::number(clock.elapsed() / 1000.0, 'f', 3); }

QString PeerText(const QTcpSocket& socket) {
  QHostAddress peer = socket.peerAddress();
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

std::optional<QHostAddress> ParseAddress(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return QHostAddress::LocalHost;
  QHostAddress address;
  if (!address.setAddress(trimmed)) return std::nullopt;
  return address;
}

}  // namespace

TRelayServer::TRelayServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  server_->setListenBacklogSize(kListenBacklog);
  connect(server_, &QTcpServer::newConnection, this, &TRelayServer::Accept);
}

TRelayServer::~TRelayServer() {
  JoinCompression();
  for (const Client& client : clients_) client.socket->disconnect(this);
}

void TRelayServer::JoinCompression() {
  if (compression_.joinable()) compression_.join();
}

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
  return true;
}

void TRelayServer::Close() {
  server_->close();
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

int32_t TRelayServer::SendingCount() const {
  return int32_t(std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.tag > 0; }));
}

bool TRelayServer::PeerAllowed(const QHostAddress& peer) const {
  if (allowed_.isEmpty()) return true;
  return std::any_of(allowed_.begin(), allowed_.end(), [&](const QHostAddress& allowed) {
    return allowed.isEqual(peer, QHostAddress::TolerantConversion);
  });
}

void TRelayServer::Accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    const QString peer = PeerText(*socket);
    if (!PeerAllowed(socket->peerAddress()) || clients_.size() >= settings_.maxClients) {
      Hooks.Announce(QStringLiteral("Relay Server refused ") + peer + QStringLiteral(" @ ") +
                     Now("yyyy-MM-dd H:mm:ss"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    clients_.append({socket, peer});
    clients_.last().taking.start();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequests(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { BytesWritten(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Dropped(socket); });
    Hooks.ClientsChanged(ClientCount(), true);
    socket->write(QByteArray(kRelayBanner) + "\r\n");
  }
}

TRelayServer::Client* TRelayServer::Find(QTcpSocket* socket) {
  for (Client& client : clients_)
    if (client.socket == socket) return &client;
  return nullptr;
}

int32_t TRelayServer::FreeSlot() const {
  int32_t slot = 1;
  while (std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) { return c.tag == slot; }))
    ++slot;
  return slot;
}

void TRelayServer::RelayLine(const QByteArray& line) {
  QList<Client> stalled;
  for (Client& client : clients_) {
    if (client.stage != Stage::Fed || client.socket->state() != QAbstractSocket::ConnectedState) continue;
    if (Reading(client))
      client.socket->write(line);
    else
      stalled.append(client);
  }
  for (const Client& client : stalled) DropStalled(client);
}

bool TRelayServer::Reading(Client& client) {
  QTcpSocket& socket = *client.socket;
  const qint64 waiting = socket.bytesToWrite();
  if (waiting <= settings_.maxBacklogBytes) return true;
  // The bytes still waiting may be the program's own backlog: the socket gets them now, as far as it
  // takes them, and only what it refuses counts against the client.
  socket.flush();
  const qint64 left = socket.bytesToWrite();
  if (left < waiting) client.taking.restart();
  if (left <= settings_.maxBacklogBytes) return true;
  return left <= 4 * settings_.maxBacklogBytes && client.taking.elapsed() < settings_.stallMs;
}

void TRelayServer::DropStalled(const Client& client) {
  Hooks.Announce(QStringLiteral("Relay Server dropped ") + client.peer + QStringLiteral(" (not reading) @ ") +
                 Now("yyyy-MM-dd H:mm:ss"));
  client.socket->abort();
}

void TRelayServer::ReadRequests(QTcpSocket* socket) {
  while (Client* client = Find(socket)) {
    if (!socket->canReadLine()) {
      // A client without line ends must not fill memory: what it sent is dropped.
      if (socket->bytesAvailable() > kMaxRelayRequestBytes) socket->readAll();
      return;
    }
    const QByteArray line = socket->readLine();
    if (client->stage != Stage::Fed || !line.contains("$GETSESSION")) continue;
    StartTransfer(*client);
  }
}

void TRelayServer::StartTransfer(Client& client) {
  Hooks.Announce(QStringLiteral("Session requested by: ") + client.peer +
                 QStringLiteral(" Creating Snapshot ") + Now("yyyy-MM-dd H:mm:ss"));
  client.tag = FreeSlot();
  client.stage = Stage::Waiting;
  client.started.start();
  if (!snapshot_.isEmpty() && snapshot_age_.isValid() && snapshot_age_.elapsed() < kSnapshotReuseMs) {
    SendSnapshot(client);
    return;
  }
  if (compressing_) return;  // it is sent when the compression under way ends
  QElapsedTimer clock;
  clock.start();
  QByteArray raw = Hooks.TakeSnapshot();
  QByteArray end = Hooks.SnapshotEnd();
  const QString peer = client.peer;
  if (raw.isEmpty()) {
    SnapshotReady({}, {});
    return;
  }
  Hooks.Announce(QStringLiteral("Session Save: ") + peer + QStringLiteral(" Session Saved (") +
                 QString::number(raw.size()) + QStringLiteral(" bytes @ ") + Now("H:mm:ss") +
                 QStringLiteral(" (") + Seconds(clock) + u')');
  compressing_ = true;
  JoinCompression();
  compression_ = std::thread([this, raw = std::move(raw), end = std::move(end)] {
    QByteArray compressed;
    try {
      compressed = CompressSnapshotStream(raw);
    } catch (const std::exception&) {
      compressed.clear();
    }
    QMetaObject::invokeMethod(
        this, [this, compressed, end] { SnapshotReady(compressed, end); }, Qt::QueuedConnection);
  });
}

void TRelayServer::SnapshotReady(QByteArray compressed, QByteArray end) {
  JoinCompression();
  compressing_ = false;
  snapshot_ = compressed;
  snapshot_end_ = end;
  snapshot_age_.start();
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
  client.stage = Stage::Sending;
  if (!snapshot_end_.isEmpty())
    client.socket->write(QByteArray(kSnapshotEndsAfter) + snapshot_end_.toBase64() + "\r\n");
  client.socket->write(QByteArrayLiteral("SIZE:") + QByteArray::number(snapshot_.size()) + "\r\n");
  client.socket->write(snapshot_);
  Hooks.Announce(QStringLiteral("Session requested by: ") + client.peer + QStringLiteral(" Sending ") +
                 QString::number(snapshot_.size()) + QStringLiteral(" bytes @ ") + Now("H:mm:ss"));
}

void TRelayServer::BytesWritten(QTcpSocket* socket) {
  Client* client = Find(socket);
  if (client) client->taking.restart();
  // The snapshot is all handed to the network once nothing of it waits in the socket.
  if (!client || client->stage != Stage::Sending || socket->bytesToWrite() > 0) return;
  client->stage = Stage::Sent;
  socket->write("TRANSFER COMPLETE.\r\n");
  Hooks.Announce(QStringLiteral("Session Sent to: ") + client->peer + QStringLiteral(" (") +
                 QString::number(snapshot_.size()) + QStringLiteral(" bytes in ") + Seconds(client->started) +
                 QStringLiteral(" s) @ ") + Now("H:mm:ss"));
  socket->disconnectFromHost();
}

void TRelayServer::Dropped(QTcpSocket* socket) {
  const auto it =
      std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.socket == socket; });
  if (it == clients_.end()) return;
  clients_.erase(it);
  socket->deleteLater();
  Hooks.ClientsChanged(ClientCount(), false);
}

}  // namespace tarvik
