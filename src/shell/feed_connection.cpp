#include "shell/feed_connection.h"

#include <QDebug>

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"

namespace tarvik {

namespace {

const QString kServerCaption = QStringLiteral("Timing and Scoring Server");

// Asks until the answer passes the check (`problem` gives why it does not, or nothing); a cancelled
// prompt keeps the value shown first.
QString AskServerValue(const QString& prompt, const QString& value,
                       const std::function<QString(const QString&)>& problem) {
  QString shown = value;
  for (;;) {
    const std::optional<QString> answer = AppDialogs().InputQuery(kServerCaption, prompt, shown);
    if (!answer) return value;
    const QString why = problem(*answer);
    if (why.isEmpty()) return answer->trimmed();
    ShowError(why);
    shown = *answer;
  }
}

QString AddressProblem(const QString& address) {
  return ValidServerAddress(address) ? QString() : "\"" + address + "\" is not an IP address or a host name.";
}

QString PortProblem(const QString& port) {
  return ServerPort(port) ? QString()
                          : "\"" + port + "\" is not a port number. Please enter a number from 1 to 65535.";
}

}  // namespace

TFeedConnection::TFeedConnection(QString readFrom, QString writeTo, InputThreadSettings base)
    : read_from_(std::move(readFrom)), write_to_(std::move(writeTo)), base_(std::move(base)) {}

TFeedConnection::~TFeedConnection() { StopInput(); }

void TFeedConnection::CreateInputThread() {
  if (thread_) return;
  InputThreadSettings settings = ReadInputThreadSettings(IniFile(read_from_));
  settings.cycleMs = base_.cycleMs;
  settings.title = base_.title;
  settings.version = base_.version;
  thread_ = std::make_unique<TInputThread>(settings);
  Hooks.ThreadCreated(*thread_);
  Hooks.ToggleRelayServer();
}

void TFeedConnection::ConnectToTimingScoring(bool connect, bool fromMenu) {
  CreateInputThread();
  if (!connect) {
    const bool wasConnected = thread_->SocketConnected();
    StopInput();
    // Lines of a connection the user ended are not decoded; lines buffered while offline stay.
    if (wasConnected) ClearInput();
    return;
  }
  if (thread_->SocketConnected()) return;
  if (fromMenu || thread_->SocketAddr().isEmpty() || thread_->SocketPort().isEmpty()) {
    const QString addr = AskServerValue(QStringLiteral("Please enter the Timing and Scoring IP Address."),
                                        thread_->SocketAddr(), AddressProblem);
    thread_->SetSocketServer(addr, thread_->SocketPort());
    const QString port = AskServerValue(QStringLiteral("Please enter the Timing and Scoring Port Number"),
                                        thread_->SocketPort(), PortProblem);
    thread_->SetSocketServer(addr, port);
  }
  IniFile ini(write_to_);
  thread_->SaveConnectionSettings(ini);
  ini.UpdateFile();
  Hooks.ToggleRelayServer();
  if (!thread_->isRunning()) thread_->Start();
}

bool TFeedConnection::FeedSocketClosed() const { return !thread_ || thread_->SocketClosed(); }

bool TFeedConnection::StopInput() {
  if (!thread_) return true;
  if (!thread_->Stop(kInputThreadStopMs)) {
    qWarning("The feed input thread did not end in time; it is left running until the program ends.");
    (void)thread_.release();
    return false;
  }
  thread_.reset();
  return true;
}

}  // namespace tarvik
