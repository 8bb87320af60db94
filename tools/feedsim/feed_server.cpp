/*
 * Serves a simulated session over local TCP, giving each client its own FeedStream with its own
 * clock and position. A stream is driven by its timer and by the socket's bytesWritten signal,
 * both of which call SendDue; End reports back to the server once and schedules the stream's
 * deletion. Streams on the same pass share one generated session through the server's small cache.
 */
#include "feed_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "feed_pacing.h"

namespace tarvik {

namespace {

constexpr qint64 kHighWater = 4 << 20;      // bytes queued on a socket before sending waits
constexpr qsizetype kBatchBytes = 1 << 16;  // bytes written per turn of the event loop
// A longer wait is split: a line due in 1200 ms is reached by timers of 500, 500 and 200 ms.
constexpr double kLongestWaitMs = 500;

}  // namespace

// One client's copy of the session: sends what is due, then waits for the next line's time or for
// the socket to drain.
class FeedStream : public QObject {
 public:
  using SessionOfPass = std::function<std::shared_ptr<const FeedSimSession>(int)>;
  using Ended = std::function<void(FeedStream*, bool completed)>;

  FeedStream(QTcpSocket* socket, SessionOfPass sessions, double speed, bool loop, Ended ended,
             QObject* parent)
      : QObject(parent),
        socket_(socket),
        sessions_(std::move(sessions)),
        speed_(speed),
        loop_(loop),
        ended_(std::move(ended)) {
    // The stream owns the socket from here on, so deleting the stream closes the connection.
    socket_->setParent(this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { SendDue(); });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { SendDue(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { End(completed_); });
    session_ = sessions_(0);
    clock_.start();
    // The first send waits for the event loop, by which time Accept has put the stream into the
    // server's set.
    timer_.start(0);
  }

  // Forgets the server: used when the server goes away first.
  void Detach() { ended_ = nullptr; }

 private:
  void SendDue() {
    // Late timer or socket signals can still arrive after the end or while the socket is closing;
    // they must not send more.
    if (ended_ == nullptr || completed_ || socket_->bytesToWrite() > kHighWater) return;
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    QByteArray batch;
    while (index_ < session_->events.size() && batch.size() < kBatchBytes) {
      const FeedSimEvent& event = session_->events[index_];
      if (DueMs(*session_, event, speed_) > now) break;
      batch.append(event.line);
      ++index_;
    }
    if (!batch.isEmpty()) socket_->write(batch);
    if (index_ == session_->events.size()) {
      if (!loop_) {
        // The socket closes once everything queued is written; the stream ends with it.
        completed_ = true;
        // With nothing left to write the socket may disconnect within this call and run End
        // through its signal. completed_ is therefore set beforehand, and the second End finds no
        // callback and returns.
        socket_->disconnectFromHost();
        if (socket_->state() == QAbstractSocket::UnconnectedState) End(true);
        return;
      }
      session_ = sessions_(++pass_);
      index_ = 0;
      clock_.restart();
    }
    if (socket_->bytesToWrite() > kHighWater) return;  // bytesWritten resumes
    const double wait = DueMs(*session_, session_->events[index_], speed_) - now;
    timer_.start(static_cast<int>(std::clamp(wait, 0.0, kLongestWaitMs)));
  }

  void End(bool completed) {
    if (ended_ == nullptr) return;
    timer_.stop();
    // The callback is moved out and cleared before it is called, so a nested End does nothing.
    // Deletion is deferred because this can run inside a signal of the stream's own socket.
    Ended ended = std::move(ended_);
    ended_ = nullptr;
    ended(this, completed);
    deleteLater();
  }

  QTcpSocket* socket_;
  SessionOfPass sessions_;
  double speed_;
  bool loop_;
  Ended ended_;
  std::shared_ptr<const FeedSimSession> session_;
  qsizetype index_ = 0;
  int pass_ = 0;
  bool completed_ = false;
  QElapsedTimer clock_;
  QTimer timer_;
};

FeedServer::FeedServer(FeedSessionSource source, double speed, bool loop, QObject* parent)
    : QObject(parent), source_(std::move(source)), speed_(speed), loop_(loop) {
  connect(&server_, &QTcpServer::newConnection, this, &FeedServer::Accept);
}

FeedServer::~FeedServer() {
  for (FeedStream* stream : streams_) {
    // Detaching first keeps a stream from calling StreamEnded, which would erase from the set
    // while this loop walks it.
    stream->Detach();
    delete stream;
  }
}

bool FeedServer::Listen(quint16 port, QString* error) {
  if (server_.listen(QHostAddress::LocalHost, port)) return true;
  if (error != nullptr) *error = server_.errorString();
  return false;
}

// At most two passes stay cached. A stream still sending a dropped pass keeps it alive through its
// shared pointer.
std::shared_ptr<const FeedSimSession> FeedServer::SessionOfPass(int pass) {
  auto found = sessions_.find(pass);
  if (found != sessions_.end()) return found->second;
  // Keep only the newest passes: clients that loop move forward together.
  while (sessions_.size() > 1) sessions_.erase(sessions_.begin());
  auto session = std::make_shared<const FeedSimSession>(source_(pass));
  sessions_[pass] = session;
  return session;
}

void FeedServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    streams_.insert(new FeedStream(
        socket, [this](int pass) { return SessionOfPass(pass); }, speed_, loop_,
        [this](FeedStream* stream, bool completed) { StreamEnded(stream, completed); }, this));
  }
}

void FeedServer::StreamEnded(FeedStream* stream, bool completed) {
  streams_.erase(stream);
  // One complete delivery is remembered, so Finished follows when the last stream ends even if
  // that one broke off. Clients that all leave early do not finish the server.
  served_ = served_ || completed;
  if (served_ && streams_.empty() && !loop_) emit Finished();
}

}  // namespace tarvik
