/*
 * Moves feed lines from a TCP socket into the raw log, the input buffer and the LinesArrived
 * signal. Start() opens the log and launches run(), whose timer calls Cycle() to count silence,
 * give up on stuck sockets and call Reconnect(), while socket signals lead to DataAvailable(),
 * SocketChangeState() and SocketError(). Ends found by the timer, a socket error or an unusable
 * setting meet in ConnectionEnded(). The socket and retry flags belong to the input thread; server
 * names and link status cross threads under a mutex each, and a third mutex lets a pause wait for
 * the line in progress.
 */
#include "shell/input_thread.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include "common/program_log.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"
#include "shell/input_buffer.h"
#include "shell/program_settings.h"

namespace tarvik {

namespace {

// The source of the connection's problems in the announcements and the program log.
const QString kFeedConnectionSource = QStringLiteral("Feed connection");

QString SocketErrorReason(const QTcpSocket& socket, int error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return QStringLiteral("connection refused");
    case QAbstractSocket::RemoteHostClosedError:
      return QStringLiteral("closed by the server");
    case QAbstractSocket::HostNotFoundError:
      return QStringLiteral("host not found");
    case QAbstractSocket::SocketTimeoutError:
      return QStringLiteral("timed out");
    default:
      // "Network unreachable", "Host unreachable", "Connection timed out"...
      return socket.errorString().toLower();
  }
}

// Converting to double first keeps fractions and avoids an integer overflow: 3 cycles of 500 ms
// give 1.5.
QString Seconds(int32_t cycles, int32_t cycleMs) {
  return FloatToStrLocale(double(cycles) * cycleMs / 1000.0);
}

}  // namespace

std::optional<quint16> ServerPort(const QString& text) {
  bool ok = false;
  // Text that is no unsigned number clears ok, and the range test drops the rest: " 50005 " gives
  // 50005, while "0", "70000" and an empty text give nullopt.
  const uint port = text.trimmed().toUInt(&ok);
  if (!ok || port < 1 || port > 65535) return std::nullopt;
  return quint16(port);
}

bool ValidServerAddress(const QString& text) {
  const QString address = text.trimmed();
  if (address.isEmpty()) return false;
  // Numeric addresses, IPv6 included, are accepted here. Other text must look like a host name:
  // "timing-1" passes, "-timing" and "a..b" do not.
  if (!QHostAddress(address).isNull()) return true;
  static const QRegularExpression hostName(
      QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                     "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
  return address.size() <= 253 && hostName.match(address).hasMatch();
}

InputThreadSettings ReadInputThreadSettings(const IniFile& ini) {
  InputThreadSettings settings;
  settings.primaryAddr = ini.ReadString("Primary", "Addr", kDefaultServerAddress);
  settings.primaryPort = ini.ReadString("Primary", "Port", kDefaultServerPort);
  settings.localAddr = ini.ReadString("Primary", "LocalAddr", "0.0.0.0");
  settings.idleTimeout = ini.ReadInteger("Application", "Idletimeout", 10);
  return settings;
}

TInputThread::TInputThread(const InputThreadSettings& settings, RawFeedLog& log)
    : log_(log),
      cycle_ms_(std::max(settings.cycleMs, 1)),
      idle_timeout_(settings.idleTimeout),
      title_(settings.title),
      version_(settings.version),
      primary_addr_(settings.primaryAddr),
      primary_port_(settings.primaryPort),
      socket_addr_(settings.primaryAddr),
      socket_port_(settings.primaryPort),
      local_addr_(settings.localAddr),
      events_(std::make_unique<QObject>()) {
  // Handlers bound to events_ run in the input thread because of this move; the QThread object
  // itself stays with the thread that created it.
  events_->moveToThread(this);
}

// Waits without a limit, because the members the thread uses are destroyed right after this body.
TInputThread::~TInputThread() { Stop(); }

void TInputThread::Start() {
  if (isRunning()) return;
  if (log_.IsOpen()) {
    const TSessionInfo& session = LiveSessionInfo;
    log_.WriteLine("*** Close Session from Thread.Execute - " + session.EventName + " (" +
                   session.SessionCode + ") (" + ServerText() + ") : " + title_ + " " + version_ + " @" +
                   RawLogStamp());
    log_.Close();
  }
  NewSession();
  start();
}

bool TInputThread::Stop(int timeoutMs) {
  if (!isRunning()) return true;
  // Both calls are needed: quit() ends the event loop, while the interruption flag breaks the line
  // loop in DataAvailable(), which a busy server could otherwise keep going.
  requestInterruption();
  quit();
  return wait(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs));
}

void TInputThread::NewSession() { log_.NewSession(LiveSessionInfo, Writer()); }

void TInputThread::FollowSession() { log_.FollowSession(LiveSessionInfo, Writer()); }

void TInputThread::SetPaused(bool paused) {
  // The flag must be set before the mutex is taken: a line in progress holds the mutex to its end,
  // and the next one then sees the flag. In the other order one more line could slip in between.
  paused_ = paused;
  if (paused) {
    std::lock_guard wait_for_line(line_mutex_);
    return;
  }
  // Lines that arrived during the pause wait in the socket; take them now rather than at the next one.
  QMetaObject::invokeMethod(
      events_.get(), [this] { DataAvailable(); }, Qt::QueuedConnection);
}

QString TInputThread::SocketAddr() const {
  std::lock_guard lock(servers_mutex_);
  return socket_addr_;
}

QString TInputThread::SocketPort() const {
  std::lock_guard lock(servers_mutex_);
  return socket_port_;
}

void TInputThread::SetSocketServer(const QString& addr, const QString& port) {
  std::lock_guard lock(servers_mutex_);
  socket_addr_ = addr;
  socket_port_ = port;
}

QString TInputThread::PrimaryAddr() const {
  std::lock_guard lock(servers_mutex_);
  return primary_addr_;
}

QString TInputThread::PrimaryPort() const {
  std::lock_guard lock(servers_mutex_);
  return primary_port_;
}

QString TInputThread::SecondaryAddr() const {
  std::lock_guard lock(servers_mutex_);
  return secondary_addr_;
}

QString TInputThread::SecondaryPort() const {
  std::lock_guard lock(servers_mutex_);
  return secondary_port_;
}

QString TInputThread::LocalAddr() const {
  std::lock_guard lock(servers_mutex_);
  return local_addr_;
}

void TInputThread::SetLocalAddr(const QString& addr) {
  std::lock_guard lock(servers_mutex_);
  local_addr_ = addr;
}

void TInputThread::SaveConnectionSettings(IniFile& ini) {
  ServerAddress primary, secondary;
  {
    std::lock_guard lock(servers_mutex_);
    // A difference in address or port moves the pair as a whole. With A as primary and B on the
    // socket, B becomes primary and A secondary; saving again without a change leaves both as they
    // are.
    if (socket_addr_ != primary_addr_ || socket_port_ != primary_port_) {
      secondary_addr_ = primary_addr_;
      secondary_port_ = primary_port_;
      primary_addr_ = socket_addr_;
      primary_port_ = socket_port_;
    }
    primary = {primary_addr_, primary_port_};
    secondary = {secondary_addr_, secondary_port_};
  }
  // Runs after the lock is released, so the input thread does not wait for the settings to be
  // written. The qualifier picks the free function over this method.
  tarvik::SaveConnectionSettings(ini, primary, secondary);
}

bool TInputThread::SocketConnected() const { return socket_state_ == QAbstractSocket::ConnectedState; }

bool TInputThread::SocketClosed() const { return socket_state_ == QAbstractSocket::UnconnectedState; }

QString TInputThread::ServerText() const {
  std::lock_guard lock(servers_mutex_);
  return socket_addr_ + ":" + socket_port_;
}

RawLogWriter TInputThread::Writer() const {
  std::lock_guard lock(servers_mutex_);
  return {socket_addr_, socket_port_, title_, version_};
}

void TInputThread::run() {
  QTimer cycle;
  cycle.setInterval(cycle_ms_);
  connect(&cycle, &QTimer::timeout, events_.get(), [this] { Cycle(); });
  idle_count_ = 0;
  // When started paused, the first Cycle() after the pause finds no socket and connects then.
  if (!paused_) Reconnect();
  cycle.start();
  exec();
  cycle.stop();
  DropSocket();
  SetLink(FeedLinkState::Idle, {});
}

void TInputThread::Cycle() {
  // Paused cycles do not count as silence, so a long pause does not drop the connection, and a
  // reconnect request stays pending until the pause ends.
  if (isInterruptionRequested() || paused_) return;
  if (reconnect_requested_.exchange(false)) return Reconnect();
  ++idle_count_;
  if (socket_ != nullptr && socket_->state() == QAbstractSocket::ConnectedState) {
    // With a timeout of 10 and one-second cycles, the eleventh cycle without a line ends the
    // connection, with the reason "no data for 11 s". abort() raises no error signal, so the end
    // is reported explicitly.
    if (idle_count_ > idle_timeout_) {
      ConnectionEnded(QStringLiteral("no data for %1 s").arg(Seconds(idle_count_, cycle_ms_)));
      socket_->abort();
    }
    return;
  }
  if (socket_ == nullptr || socket_->state() == QAbstractSocket::UnconnectedState) {
    // A failed attempt leaves the flag set: the next cycle clears it and the one after reconnects.
    // A lost connection had it cleared on connecting, so the next cycle reconnects without that
    // extra wait.
    if (attempt_waiting_) {
      attempt_waiting_ = false;
    } else {
      Reconnect();
    }
  }
  // An attempt still under way gets twice the idle timeout, counted from Reconnect(): with 10
  // cycles it is reset at the 21st.
  if (socket_ != nullptr && socket_->state() != QAbstractSocket::UnconnectedState &&
      idle_count_ > 2 * idle_timeout_) {
    // Must be read before ConnectionEnded(), which sets the flag for a failed attempt; otherwise
    // the first reset of a series would miss its log line too.
    const bool quiet = retrying_quietly_;
    ConnectionEnded(QStringLiteral("timed out after %1 s").arg(Seconds(idle_count_, cycle_ms_)));
    socket_->abort();
    if (!quiet)
      log_.WriteMeta("Reset Input Connection (idle) (" + ServerText() + ") : " + title_ + " " + version_ +
                     " " + RawLogStamp());
  }
}

void TInputThread::DropSocket() {
  if (socket_ == nullptr) return;
  DataAvailable();  // complete lines still buffered in the old socket are not lost
  // With the signals cut, abort() no longer reaches the handlers, so the closed state is passed on
  // by hand below, while socket_ still points to this socket.
  socket_->disconnect(events_.get());
  if (socket_->state() != QAbstractSocket::UnconnectedState) {
    socket_->abort();
    SocketChangeState(socket_, QAbstractSocket::UnconnectedState);
  }
  delete socket_;
  socket_ = nullptr;
  socket_state_ = QAbstractSocket::UnconnectedState;
}

void TInputThread::Reconnect() {
  idle_count_ = 0;
  QString addr, port, local;
  {
    std::lock_guard lock(servers_mutex_);
    // A server put on the socket directly (by the settings dialog) becomes the primary one.
    if (socket_addr_ != primary_addr_ && socket_addr_ != secondary_addr_) primary_addr_ = socket_addr_;
    if (socket_port_ != primary_port_ && socket_port_ != secondary_port_) primary_port_ = socket_port_;
    addr = socket_addr_;
    port = socket_port_;
    local = local_addr_;
  }
  // Must run outside the lock above, since logging the close calls ServerText(), which takes the
  // same non-recursive mutex. It must also come before the reset of socket_was_connected_, which
  // decides whether "Closed" is logged.
  DropSocket();
  socket_was_connected_ = false;
  attempt_waiting_ = true;
  // Retries keep showing Failed or Lost with its reason; Connecting appears just when coming from
  // Idle.
  if (LinkStatus().state == FeedLinkState::Idle) SetLink(FeedLinkState::Connecting, {});
  const std::optional<quint16> portNumber = ServerPort(port);
  // No socket is created for unusable settings. Cycle() treats the null socket like a closed one
  // and returns here every other cycle, so a corrected setting is picked up without a restart.
  if (!portNumber || !ValidServerAddress(addr)) {
    ConnectionEnded(!portNumber ? "the port \"" + port + "\" is not a number from 1 to 65535"
                                : "the address \"" + addr + "\" is not valid");
    return;
  }
  ++connect_attempts_;
  socket_ = new QTcpSocket;
  QTcpSocket* socket = socket_;
  connect(socket, &QTcpSocket::readyRead, events_.get(), [this] { DataAvailable(); });
  connect(socket, &QAbstractSocket::stateChanged, events_.get(),
          [this, socket](QAbstractSocket::SocketState state) { SocketChangeState(socket, state); });
  connect(socket, &QAbstractSocket::errorOccurred, events_.get(),
          [this, socket](QAbstractSocket::SocketError error) { SocketError(socket, error); });
  // Binding has to precede connectToHost(); port 0 lets the system choose the local port.
  if (!local.isEmpty() && local != QLatin1String("0.0.0.0")) socket->bind(QHostAddress(local), 0);
  // The attempt is logged before it starts: a loopback server can accept before connectToHost returns.
  if (!retrying_quietly_)
    log_.WriteMeta("Start Log (" + addr + ":" + port + ") : " + title_ + " " + version_ + " " +
                   RawLogStamp());
  socket->connectToHost(addr.trimmed(), *portNumber);
}

void TInputThread::SocketChangeState(QTcpSocket* socket, int state) {
  if (socket == socket_) socket_state_ = state;
  if (state == QAbstractSocket::ConnectedState) {
    connected_ = true;
    if (socket != socket_) return;
    attempt_waiting_ = false;
    socket_was_connected_ = true;
    retrying_quietly_ = false;
    SetLink(FeedLinkState::Connected, {});
    log_.WriteMeta("Connected (" + ServerText() + ") : " + title_ + " " + version_ + " " + RawLogStamp());
  } else if (state == QAbstractSocket::UnconnectedState) {
    // Remaining lines are taken before connected_ is cleared, because TakeLine() sets it to true
    // and would leave a closed connection shown as connected.
    if (socket == socket_) DataAvailable();
    connected_ = false;
    // An attempt that never connected is no connection closing: the raw log keeps to feed lines.
    if (socket == socket_ && socket_was_connected_)
      log_.WriteMeta("Closed (" + ServerText() + ") : " + title_ + " " + version_ + " " + RawLogStamp());
  }
}

void TInputThread::SocketError(QTcpSocket* socket, int error) {
  if (socket == socket_) ConnectionEnded(SocketErrorReason(*socket, error));
}

void TInputThread::ConnectionEnded(const QString& reason) {
  problem_reported_ = true;
  // A lost connection leaves retrying_quietly_ false, so the first attempt after it still gets a
  // "Start Log" line. A failed attempt sets the flag and silences the following ones.
  if (socket_was_connected_) {
    SetLink(FeedLinkState::Lost, reason);
    ReportProblem(kFeedConnectionSource,
                  "Connection to the timing server " + ServerText() + " lost: " + reason);
    return;
  }
  SetLink(FeedLinkState::Failed, reason);
  ReportProblem(kFeedConnectionSource, "Cannot connect to the timing server " + ServerText() + ": " + reason);
  retrying_quietly_ = true;
}

void TInputThread::SetLink(FeedLinkState state, const QString& reason) {
  std::lock_guard lock(link_mutex_);
  link_ = {state, reason};
}

FeedLinkStatus TInputThread::LinkStatus() const {
  std::lock_guard lock(link_mutex_);
  return link_;
}

void TInputThread::DataAvailable() {
  // The call queued at the end of a pause can arrive when there is no socket.
  if (socket_ == nullptr) return;
  // The lines taken in one go reach the main thread together: one event for a batch, not one a line,
  // so that a fast feed does not flood the main thread's event queue.
  QByteArray received;
  // Drains the socket completely, because readyRead is not repeated for data that is already
  // waiting. The signal goes out after the loop, when the line mutex is free.
  while (TakeNextLine(received)) {
  }
  if (!received.isEmpty()) emit LinesArrived(received);
}

bool TInputThread::TakeNextLine(QByteArray& received) {
  // The pause flag is checked under the line lock, so once SetPaused(true) returns no line follows.
  std::lock_guard one_line(line_mutex_);
  // A thread told to end takes no more lines, however many the server keeps sending.
  if (paused_ || isInterruptionRequested()) return false;
  QByteArray line;
  // A partial line stays in the socket until its line end arrives, unless 1,048,576 bytes are
  // waiting; then a piece of that size is taken as a line.
  if (socket_->canReadLine())
    line = socket_->readLine();
  else if (socket_->bytesAvailable() >= kMaxFeedLineBytes)
    line = socket_->read(kMaxFeedLineBytes);
  else
    return false;
  TakeLine(line);
  received += line;
  return true;
}

void TInputThread::TakeLine(const QByteArray& line) {
  idle_count_ = 0;
  connected_ = true;
  // Only lines mean the feed is back: a server that accepts and closes again is no recovery.
  if (problem_reported_) {
    problem_reported_ = false;
    ReportRecovery(kFeedConnectionSource,
                   "Receiving the feed from the timing server " + ServerText() + " again");
  }
  log_.Write(line);
  AppendInput(line);
  // Counted last, so whoever sees the new count knows the line was already passed to the log and
  // the buffer.
  ++lines_received_;
}

}  // namespace tarvik
