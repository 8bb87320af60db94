#pragma once
// SIGTERM (a stop asked by the system or a service manager) and SIGINT (Ctrl+C in the terminal) turn
// into a Qt signal in the main thread, so the program closes as when its user closes it: the session
// closed, its snapshot written, the files closed. The handler only writes the signal's number to a
// pipe that the main thread watches; nothing else runs inside the handler.
#include <QObject>

class QSocketNotifier;

namespace tarvik {

class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  // Catches SIGTERM and SIGINT until destroyed; one instance at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives both signals back their previous handling.
  ~TerminationSignals() override;

  // "SIGTERM", "SIGINT", or the number.
  static QString SignalName(int signal);

 signals:
  void Received(int signal);

 private:
  void ReadSignal();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarvik
