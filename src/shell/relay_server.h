#pragma once
// The relay server: passes the live feed on to other copies of the program and serves them the whole
// session. Each accepted client is greeted with "Tarvik Relay Server", then gets every feed line as it
// arrives; a client line containing "$GETSESSION" is answered with "SIZE:" and the byte count, the
// compressed session snapshot, "TRANSFER COMPLETE.", and the connection is closed. From its request on
// a client gets no more feed lines.
//
// The server listens on one chosen address (by default the loopback only), accepts only the peers of
// its allow-list when one is set, and serves a limited number of clients. Clients that never read hold
// their places for as long as their own system takes the feed (at a race's pace, for hours). So when
// every place is taken, a newcomer takes the place of the follower that has read nothing for the
// longest, once that is more than a few seconds, wherever either comes from; failing that, a newcomer
// from a machine that holds fewer connections than another by two or more takes the place of one of
// that machine's followers. What a follower reads is known for a peer on this machine (its socket's
// receive queue); of a peer elsewhere only what its system takes can be told. A snapshot is taken at
// most once per kSnapshotReuseMs: requests within that time share it, and each receiver learns from the
// line before "SIZE:" which feed lines the snapshot ends with. Taking it (an in-memory copy of the
// model) runs on the main thread; the slow compression runs on a worker thread, so decoding goes on.
//
// Everything here runs on the main thread except that compression; the window acts through the hooks.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace tarvik {

inline constexpr char kRelayBanner[] = "Tarvik Relay Server";
// Sent before the "SIZE:" line: the last feed lines the snapshot holds, base64 encoded, so that the
// receiving copy decodes on top of it exactly the lines that followed them. A receiver that does not
// know the line drops it, as it drops every line before "SIZE:".
inline constexpr char kSnapshotEndsAfter[] = "SNAPSHOT ENDS AFTER:";
// A line a client sends before its request when it wants the server's session file with the session:
// the server then sends, before the "SIZE:" line, a line kSessionFileSize with a byte count, and right
// after the snapshot's bytes that many bytes: the image of its session file as it stood when the
// snapshot was taken, zlib-compressed. A server that does not know the line reads it and ignores it, as
// every line without "$GETSESSION", and a client that does not send it gets the answer without the file.
inline constexpr char kSessionFileWanted[] = "$SESSIONFILE WANTED";
inline constexpr char kSessionFileSize[] = "SESSION FILE SIZE:";
inline constexpr int64_t kSnapshotReuseMs = 5000;
// A client line without line end longer than this is dropped (a client sends only short requests).
inline constexpr qint64 kMaxRelayRequestBytes = 4096;

struct RelayServerSettings {
  QString address = QStringLiteral("127.0.0.1");
  QString port = QStringLiteral("9000");
  // Peer addresses allowed to connect; empty: any peer.
  QStringList allowedPeers;
  int32_t maxClients = 8;
  // A client that has taken no byte for stallMs while bytes wait for it (it stopped reading, or never
  // read) is dropped, so that it holds no slot and makes the program hold no feed for it. Bytes wait
  // in the program and in the system's send queue until the peer acknowledges them. A client that lets
  // more than four times maxBacklogBytes wait in the program is dropped at once; what the program
  // itself has not handed to the system yet (it fell behind) is handed over before that is judged.
  qint64 maxBacklogBytes = qint64(16) * 1024 * 1024;
  int32_t stallMs = 10000;
  // When every place is taken, a follower that has read nothing for longer than this (while bytes wait
  // unread for it) gives its place to a newcomer.
  int32_t idlePlaceMs = 3000;
};

struct RelayServerHooks {
  // A line of the announcement list.
  std::function<void(const QString&)> Announce = [](const QString&) {};
  // The number of connected clients changed (the menu item's caption shows it).
  // joined: a client came (else one left or all were closed).
  std::function<void(int32_t clients, bool joined)> ClientsChanged = [](int32_t, bool) {};
  // The uncompressed session snapshot of the live model; empty when it could not be taken.
  std::function<QByteArray()> TakeSnapshot = [] { return QByteArray(); };
  // The last feed lines the model holds (the input buffer's DecodedTail), taken with the snapshot.
  std::function<QByteArray()> SnapshotEnd = [] { return QByteArray(); };
  // The image of the session file as it stands with the snapshot just taken, ready later (on another
  // thread); empty when there is none.
  std::function<std::shared_future<QByteArray>()> TakeSessionFile = [] {
    std::promise<QByteArray> none;
    none.set_value({});
    return none.get_future().share();
  };
};

class TRelayServer : public QObject {
  Q_OBJECT

 public:
  explicit TRelayServer(QObject* parent = nullptr);
  // Waits for a compression still running.
  ~TRelayServer() override;

  RelayServerHooks Hooks;

  // Listens on the settings' address and port; false (with the reason in `error`) when the address or
  // port is not valid or listening failed. Listening again first closes.
  bool Listen(const RelayServerSettings& settings, QString* error = nullptr);
  // Stops listening and closes every client.
  void Close();
  bool Listening() const;
  quint16 ServerPort() const;
  int32_t ClientCount() const { return int32_t(clients_.size()); }
  // Clients being sent a snapshot (tag above 0).
  int32_t SendingCount() const;

  // Whole feed lines (CR LF included) to every client that has not asked for the session.
  void RelayLines(const QByteArray& lines);

 private:
  enum class Stage { Fed, Waiting, Sending, Sent };
  struct Client {
    QTcpSocket* socket = nullptr;
    // The peer's address as the announcements name it; connections from one machine share it.
    QString peer{};
    Stage stage = Stage::Fed;
    // -1 while fed; the slot number (1 or more) from its request on.
    int32_t tag = -1;
    // It asked for the session file with the session.
    bool wantsFile = false;
    QElapsedTimer started{};
    // The bytes handed to its socket, and of them those its peer had taken at the last look.
    qint64 handed = 0;
    qint64 taken = 0;
    // Since its peer last took bytes, or had none waiting for it.
    QElapsedTimer taking{};
    // The bytes its peer's program read, as far as this machine can tell (see above), and since when it
    // has read none while some wait unread for it.
    qint64 read = 0;
    QElapsedTimer reading{};
  };

  void Accept();
  bool PeerAllowed(const QHostAddress& peer) const;
  // Makes a place for a newcomer from `peer` when every place is taken (see above); false when none
  // can be made.
  bool MakeRoomFor(const QString& peer);
  // The follower that has read nothing for the longest, over idlePlaceMs; null when none has.
  const Client* LongestIdleFollower();
  // A follower of the machine that holds the most connections, when it holds two or more more than
  // `peer`'s: the one that has gone longest without taking a byte. Null when there is none.
  const Client* CrowdedMachinesFollower(const QString& peer) const;
  int32_t ConnectionsFrom(const QString& peer) const;
  // Notes what the client's peer read since the last look.
  static void NoteReading(Client& client);
  void ReadRequests(QTcpSocket* socket);
  void StartTransfer(Client& client);
  // Waits for the session file's image on the compressing thread; false when it did not come in time
  // or the server goes.
  bool WaitForFile(const std::shared_future<QByteArray>& file) const;
  void SnapshotReady(QByteArray compressed, QByteArray end, QByteArray file);
  void SendSnapshot(Client& client);
  void BytesWritten(QTcpSocket* socket);
  void Dropped(QTcpSocket* socket);
  void Send(Client& client, const QByteArray& bytes);
  // True when more waits in the program for the client than it may hold (see RelayServerSettings).
  bool Overfull(Client& client);
  // True when the client has taken no byte for the stall time while bytes wait for it.
  bool Stalled(Client& client);
  // Drops every client that stopped taking its bytes.
  void DropStalledClients();
  void DropStalled(const Client& client);
  Client* Find(QTcpSocket* socket);
  int32_t FreeSlot() const;
  void JoinCompression();

  QTcpServer* server_;
  QTimer* stall_check_;
  RelayServerSettings settings_;
  QList<QHostAddress> allowed_;
  QList<Client> clients_;
  QByteArray snapshot_;
  QByteArray snapshot_end_;
  // The session file's image taken with the snapshot, compressed; empty when none was asked for.
  QByteArray session_file_;
  QElapsedTimer snapshot_age_;
  std::thread compression_;
  bool compressing_ = false;
  // Set when the server goes: a compression waiting for the session file stops waiting.
  std::atomic<bool> closing_ = false;
};

}  // namespace tarvik
