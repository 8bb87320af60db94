#pragma once
// Connecting to the timing server and disconnecting from it ("Connect T&&S"): the command creates the
// input thread, asks for the server when the user chose the item (or none is known), keeps the two
// most recent servers in the settings file and starts the thread; disconnecting stops the thread,
// empties the input buffer when the feed was connected, and frees the thread.
#include <QString>
#include <functional>
#include <memory>

#include "shell/input_thread.h"

namespace tarvik {

struct FeedConnectionHooks {
  // Starts or stops the relay server by its own menu item.
  std::function<void()> ToggleRelayServer = [] {};
  // A new input thread exists (for example to connect its LineReceived to the relay server).
  std::function<void(TInputThread&)> ThreadCreated = [](TInputThread&) {};
};

class TFeedConnection {
 public:
  // readFrom: the settings file where a new thread reads [Primary] (the file start-up reads, by the
  // settings file rule); writeTo: where [Primary] and [Secondary] are written. base: what the settings
  // file does not hold (program title and version, the cycle length).
  TFeedConnection(QString readFrom, QString writeTo, InputThreadSettings base);
  ~TFeedConnection();

  FeedConnectionHooks Hooks;

  TInputThread* InputThread() const { return thread_.get(); }
  // Creates the thread, not yet started, with the settings file's server, when there is none.
  void CreateInputThread();

  // connect: the check mark of the connect item; fromMenu: the user chose the item.
  void ConnectToTimingScoring(bool connect, bool fromMenu);
  // True when there is no thread, or its socket is closed (neither connecting nor connected).
  bool FeedSocketClosed() const;
  // Stops the thread and frees it once it has ended (shutdown and disconnect). A thread that does not
  // end within kInputThreadStopMs is let go unfreed, so nothing it still uses is freed under it;
  // false then.
  bool StopInput();

 private:
  QString read_from_;
  QString write_to_;
  InputThreadSettings base_;
  std::unique_ptr<TInputThread> thread_;
};

}  // namespace tarvik
