#pragma once
// TInputThread: the thread that owns the TCP connection to the timing server. Each received line is
// written unchanged to the raw feed log, appended to InputBuffer and offered to the relay through the
// LineReceived signal, as soon as it arrives; a one-second cycle reconnects a closed connection,
// closes one that stayed silent longer than the idle timeout and resets an attempt that hangs.
//
// The thread never waits for the main thread: relay receivers get the lines queued, and everything
// the main thread sets (server, pause) is read through locks or atomics. Pausing (replay, restore) is
// a flag checked before each line; while paused, received lines stay in the socket in order and are
// taken when the pause ends.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ini_file.h"
#include "shell/raw_feed_log.h"

class QTcpSocket;

namespace tarvik {

struct InputThreadSettings {
  QString primaryAddr;
  QString primaryPort;
  QString localAddr = QStringLiteral("0.0.0.0");
  int32_t idleTimeout = 10;  // cycles
  int32_t cycleMs = 1000;
  QString title;  // program title and version for the log's meta lines
  QString version;
};

// [Primary] Addr, Port (default: the local feed simulator's 127.0.0.1:50005) and LocalAddr, and
// [Application] Idletimeout.
InputThreadSettings ReadInputThreadSettings(const IniFile& ini);

// What the feed connection is doing, for the displays.
enum class FeedLinkState {
  Idle,        // the thread has not started, or has ended
  Connecting,  // the first attempt is under way
  Connected,
  Failed,  // the last attempt failed; the next one follows
  Lost,    // a connection ended; the next attempt follows
};
struct FeedLinkStatus {
  FeedLinkState state = FeedLinkState::Idle;
  // Why the last attempt failed or the connection ended ("connection refused", "closed by the
  // server", "no data for 11 s"...); empty otherwise.
  QString reason;
};

// The port of a timing server: a number from 1 to 65535 (blanks around it allowed).
std::optional<quint16> ServerPort(const QString& text);
// An address the socket can try: an IP address or a host name (letters, digits, "-" and ".").
bool ValidServerAddress(const QString& text);

// A line without line end longer than this is taken as it is, so a feed without line ends cannot
// grow the socket's buffer without bound.
constexpr qsizetype kMaxFeedLineBytes = 1 << 20;

// How long closing the program or the connection waits for the input thread to end.
constexpr int kInputThreadStopMs = 5000;

class TInputThread final : public QThread {
  Q_OBJECT

 public:
  explicit TInputThread(const InputThreadSettings& settings, RawFeedLog& log = TheRawFeedLog);
  // Stops the thread (see Stop).
  ~TInputThread() override;

  // Main thread. Closes an open log with a "*** Close Session from Thread.Execute - " line, opens the
  // session's log (NewSession), then starts the thread, which connects at once.
  void Start();
  // Ends the loop and waits up to timeoutMs for it (negative: as long as it takes); the thread closes
  // and frees its socket itself before it ends. False when the thread is still running after the
  // time-out: it then still owns its socket, and nothing it uses may be freed. Safe when not running.
  bool Stop(int timeoutMs = -1);

  // Closes the open log and opens the current session's one (main thread only).
  void NewSession();
  // The current session's log takes the name its session's names give now (main thread only).
  void FollowSession();

  // The pause flag. Pausing waits until a line being taken is fully logged and buffered, so no line
  // of the feed lands after it returns. Never call it while holding InputLock.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // The socket's server: where the next connection goes. Setting it takes effect at the next connect.
  QString SocketAddr() const;
  QString SocketPort() const;
  void SetSocketServer(const QString& addr, const QString& port);
  // Asks the thread to drop its connection and connect to the socket's server again; the thread does it
  // on its own socket at its next cycle.
  void RequestReconnect() { reconnect_requested_ = true; }

  QString PrimaryAddr() const;
  QString PrimaryPort() const;
  QString SecondaryAddr() const;
  QString SecondaryPort() const;
  QString LocalAddr() const;
  void SetLocalAddr(const QString& addr);
  int32_t IdleTimeout() const { return idle_timeout_; }

  // Keeps the two most recent servers: a socket server other than the primary one makes the primary
  // the secondary and itself the primary; then writes [Primary] and [Secondary] Addr and Port.
  void SaveConnectionSettings(IniFile& ini);

  // Set when the socket reports connected or a line arrives, cleared when it reports closed.
  bool Connected() const { return connected_; }
  bool SocketConnected() const;
  // True while no connection exists or is being made.
  bool SocketClosed() const;
  int32_t IdleCount() const { return idle_count_; }
  // Lines taken from the socket since the thread was created.
  int64_t LinesReceived() const { return lines_received_; }
  FeedLinkStatus LinkStatus() const;
  // Connection attempts made since the thread was created.
  int64_t ConnectAttempts() const { return connect_attempts_; }

 signals:
  // The received lines with their CR LF, those taken from the socket in one go together, emitted from
  // the input thread: connect receivers in the main thread (queued), never with a blocking connection.
  void LinesArrived(const QByteArray& lines);

 protected:
  void run() override;

 private:
  // All of these run in the input thread.
  void Cycle();
  void Reconnect();
  void DataAvailable();
  // Takes the next whole line from the socket and adds it to `received`; false when there is none.
  bool TakeNextLine(QByteArray& received);
  void TakeLine(const QByteArray& line);
  void SocketChangeState(QTcpSocket* socket, int state);
  void SocketError(QTcpSocket* socket, int error);
  // The connection failed (never made) or was lost (it had been made), for `reason`: the status says so,
  // and the problem is announced and logged once.
  void ConnectionEnded(const QString& reason);
  void SetLink(FeedLinkState state, const QString& reason);
  void DropSocket();
  QString ServerText() const;
  RawLogWriter Writer() const;

  RawFeedLog& log_;
  const int32_t cycle_ms_;
  const int32_t idle_timeout_;
  const QString title_;
  const QString version_;

  mutable std::mutex servers_mutex_;
  QString primary_addr_, primary_port_, secondary_addr_, secondary_port_;
  QString socket_addr_, socket_port_, local_addr_;

  std::atomic<bool> paused_{false};
  std::atomic<bool> reconnect_requested_{false};
  std::atomic<bool> connected_{false};
  std::atomic<int> socket_state_{0};
  std::atomic<int32_t> idle_count_{0};
  std::atomic<int64_t> lines_received_{0};
  std::atomic<int64_t> connect_attempts_{0};
  mutable std::mutex link_mutex_;
  FeedLinkStatus link_;
  // Held by the input thread while it logs and buffers one line, so a pause can wait for that line.
  std::mutex line_mutex_;

  // Lives in the input thread: the target of calls queued from the main thread.
  std::unique_ptr<QObject> events_;
  QTcpSocket* socket_ = nullptr;
  // Set by a connection attempt until the socket connects: an attempt that failed gets the next cycle
  // as its wait, so a dead server is tried every other cycle (about every two seconds).
  bool attempt_waiting_ = false;
  // The socket in use has been connected: its end is a lost connection, not a failed attempt.
  bool socket_was_connected_ = false;
  // Set once an attempt has failed, until a connection is made: further attempts of the series are not
  // written to the raw log, which keeps feed lines, not retries every two seconds.
  bool retrying_quietly_ = false;
  // A connection problem was reported and the feed has not come back since.
  bool problem_reported_ = false;
};

}  // namespace tarvik
