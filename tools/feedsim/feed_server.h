#pragma once
// The synthetic timing server on the network: listens on 127.0.0.1 only and sends each client the
// session from its start, paced by the speed factor. With looping, a client that got the whole
// session gets the next pass of it (a new run); without, the server reports when it is done.
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "feed_simulator.h"

namespace tarvik {

// Builds the session of the pass-th run (0 for the first).
using FeedSessionSource = std::function<FeedSimSession(int pass)>;

class FeedStream;

class FeedServer : public QObject {
  Q_OBJECT

 public:
  FeedServer(FeedSessionSource source, double speed, bool loop, QObject* parent = nullptr);
  ~FeedServer() override;

  // Port 0 picks a free port. False, with the reason in `error`, when the port cannot be opened.
  bool Listen(quint16 port, QString* error);
  quint16 Port() const { return server_.serverPort(); }

 signals:
  // A client received the whole session and no other client is still receiving (never when looping).
  void Finished();

 private:
  void Accept();
  void StreamEnded(FeedStream* stream, bool completed);
  std::shared_ptr<const FeedSimSession> SessionOfPass(int pass);

  FeedSessionSource source_;
  double speed_;
  bool loop_;
  QTcpServer server_;
  std::map<int, std::shared_ptr<const FeedSimSession>> sessions_;
  std::set<FeedStream*> streams_;
  bool served_ = false;
};

}  // namespace tarvik
