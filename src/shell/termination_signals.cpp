/*
 * Carries signals from a handler into Qt's event loop through a socket pair. The constructor makes
 * the pair and its notifier before it installs the handlers, so a byte written by WriteSignal
 * always has a reader; ReadSignal then emits Received. The pair is file-wide because a plain
 * signal handler gets no object.
 */
#include "shell/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace tarvik {

namespace {

// The pipe's two ends: the handler writes to [0], the main thread reads [1].
int signal_pipe[2] = {-1, -1};
struct sigaction previous_term {};
struct sigaction previous_int {};

void WriteSignal(int signal) {
  const unsigned char number = static_cast<unsigned char>(signal);
  // Only async-signal-safe calls here; a full pipe loses nothing that matters, one byte is enough.
  (void)!::write(signal_pipe[0], &number, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // When another instance holds the pair, or none can be made, notifier_ stays null and the
  // destructor leaves everything alone.
  if (signal_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadSignal);
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  // Restarts many interrupted system calls instead of failing them with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &previous_term);
  sigaction(SIGINT, &action, &previous_int);
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ == nullptr) return;
  // Handlers go back before the ends are closed, so WriteSignal is no longer installed when its
  // descriptor goes.
  sigaction(SIGTERM, &previous_term, nullptr);
  sigaction(SIGINT, &previous_int, nullptr);
  delete notifier_;
  for (int& end : signal_pipe) {
    ::close(end);
    // Lets a later instance make a new pair.
    end = -1;
  }
}

QString TerminationSignals::SignalName(int signal) {
  if (signal == SIGTERM) return QStringLiteral("SIGTERM");
  if (signal == SIGINT) return QStringLiteral("SIGINT");
  return QString::number(signal);
}

void TerminationSignals::ReadSignal() {
  unsigned char number = 0;
  if (::read(signal_pipe[1], &number, 1) == 1) emit Received(number);
}

}  // namespace tarvik
