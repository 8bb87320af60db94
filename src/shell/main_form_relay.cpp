// The main window's relay server switch and the "Get Session" command: the protocol lives in
// TRelayServer and TSessionTransferClient; here they get the window's settings, prompts, banner and
// announcement list, and the live decoding pauses while a pulled session is made live.
#include "common/install_location.h"
#include "grids/display_refresh.h"
#include "model/model_globals.h"
#include "model/session_file_image.h"
#include "model/session_snapshot.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/processing_timer.h"

namespace tarvik {

namespace {

// Recognises just these two spellings and resolves nothing: "LOCALHOST" matches, while another
// name for the same machine does not.
bool IsLoopbackName(const QString& address) {
  return address.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || address == u"127.0.0.1";
}

}  // namespace

// Creates both network objects and connects them to the window through their hooks. The hooks
// capture the window, which is also the parent that deletes the two objects.
void TfrmMain::CreateRelayComponents() {
  RelayServer = new TRelayServer(this);
  RelayServer->setObjectName("RelayServer");
  RelayServerHooks& relay = RelayServer->Hooks;
  relay.Announce = [this](const QString& text) { AddAnnouncement(lstAnnouncements, text); };
  relay.ClientsChanged = [this](int32_t clients, bool joined) {
    const QString& port = Settings.RelayServer.port;
    // With port 5000 and two clients, the caption reads "Relay Server (5000) - 2" after a client
    // joined and "Relay Server (Port 5000) - 2" otherwise.
    Item("mnuRelayServer")
        ->setText((joined ? "Relay Server (" + port : "Relay Server (Port " + port) + ") - " +
                  QString::number(clients));
  };
  relay.TakeSnapshot = [] {
    QByteArray stream;
    // A snapshot that could not be saved is handed over as an empty array, never as a partial
    // stream.
    return SaveSessionSnapshot(stream) ? stream : QByteArray();
  };
  relay.SnapshotEnd = DecodedTail;
  relay.TakeSessionFile = TakeSessionFileImage;

  ClientSocket = new TSessionTransferClient(this);
  ClientSocket->setObjectName("ClientSocket");
  SessionTransferHooks& transfer = ClientSocket->Hooks;
  transfer.Show = [this](const QString& text) { txtAnnouncements->setText(text); };
  transfer.Announce = [this](const QString& text) { AddAnnouncement(lstAnnouncements, text); };
  transfer.WhileDecodingPaused = [this](const std::function<void()>& load) {
    // Lives until the hook returns, so the whole load runs within the pause, and the pause ends
    // even if the load throws.
    ProcessingPause pause(*tmrProcessInput);
    load();
  };
  // No is the default button, and every answer other than Yes counts as a refusal to replace the
  // session.
  transfer.ConfirmReplace = [](const QString& question) {
    return AppDialogs().Ask(MessageKind::Confirmation, "Get Session", question, YesButton | NoAnswerButton,
                            NoAnswerButton) == YesButton;
  };
  transfer.Loaded = [this] {
    FollowRunTypeColumns();
    FollowTeamCar();
    UpdateTrackDefinition(false);
    RefreshLapPopups();
    RefreshBestLapPopups();
    RefreshBestSplitPopups();
  };
}

// Reads the settings afresh on each call, so an address or port just entered applies to the next
// Listen.
RelayServerSettings TfrmMain::CurrentRelaySettings() const {
  return {Settings.RelayServer.addr, Settings.RelayServer.port, Settings.RelayAllowedPeers,
          Settings.RelayMaxClients};
}

// Brings the relay in line with the menu item's check mark. Only a call with the item itself as
// sender asks for address and port; other callers start the relay with the stored values.
void TfrmMain::toggleRelayServer(QObject* sender) {
  QAction* item = Item("mnuRelayServer");
  // Resets check mark, server and caption together, so that a refused or failed start does not
  // leave the item looking switched on.
  const auto switchOff = [&] {
    item->setChecked(false);
    RelayServer->Close();
    item->setText("Relay Server");
  };
  if (!item->isChecked()) {
    // The feed connection's call while the relay is off and closed keeps the caption with its port.
    if (sender != nullptr || RelayServer->Listening()) switchOff();
    return;
  }
  if (sender == item) {
    // Closed before the prompts, because a relay still listening would make the later check return
    // early and the new address and port would not be used.
    RelayServer->Close();
    item->setText("Relay Server");
    ProgramSettings& s = Settings;
    s.RelayServer.addr =
        InputBox("Relay Server IP Address", "Set Relay Server Listen Address (0.0.0.0 for all IP's)",
                 s.RelayServer.addr);
    s.RelayServer.port = InputBox("Relay Server Port", "Set Relay Server Listen Port", s.RelayServer.port);
    item->setText("Relay Server (" + s.RelayServer.port + ")");
  }
  // A relay on the port of this copy's own feed server on this machine would feed itself.
  const TInputThread* thread = feed_connection_ ? feed_connection_->InputThread() : nullptr;
  // Ports are compared as text. With relay port 5000, a feed from localhost:5000 is refused, while
  // a feed from another host on port 5000 is accepted. The test also applies to calls that did not
  // prompt.
  if (thread && thread->SocketPort() == Settings.RelayServer.port && IsLoopbackName(thread->SocketAddr())) {
    switchOff();
    ShowMessage(
        "RelayServer (" + Settings.RelayServer.port + ") and T&&S Connection (" + thread->SocketAddr() + ":" +
        thread->SocketPort() + ") cannot be the same.\r\n" +
        "RelayServer disabled. Please select a different RelayServer Port and/or change the T&&S Server IP");
    return;
  }
  // A call from elsewhere leaves a running relay and its clients undisturbed.
  if (RelayServer->Listening()) return;
  QString error;
  if (!RelayServer->Listen(CurrentRelaySettings(), &error)) {
    switchOff();
    // The reason goes to the announcement list rather than a dialog, so a start that the user did
    // not ask for is not held up by a prompt.
    AddAnnouncement(lstAnnouncements, "Relay Server: " + error);
  }
}

void TfrmMain::mnuGetSessionClick(QObject*) {
  // Only one transfer runs at a time: while one is active, the command offers to stop it instead
  // of asking for a new server.
  if (ClientSocket->Active()) {
    const DialogButton answer = AppDialogs().Ask(
        MessageKind::Confirmation, "Get Session",
        "Get Session in progress. Downloading current session from server: " + ClientSocket->Peer() +
            "\r\nOK to continue download, ABORT to stop download.",
        OkButton | AbortButton, OkButton);
    if (answer != OkButton) ClientSocket->Abort();
    return;
  }
  const std::optional<QString> address =
      AppDialogs().InputQuery("Get Session", "Session Server IP Address", Settings.ClientSocket.addr);
  if (!address) return;
  // Stored before the port is asked for, so cancelling the second prompt still keeps the new
  // address as the next suggestion.
  Settings.ClientSocket.addr = address->trimmed();
  const std::optional<QString> port =
      AppDialogs().InputQuery("Get Session", "Session Server Port", Settings.ClientSocket.port);
  if (!port) return;
  Settings.ClientSocket.port = port->trimmed();
  bool ok = false;
  const uint number = Settings.ClientSocket.port.toUInt(&ok);
  // Rejects text that is no number, zero, and values such as 70000. The upper limit also
  // guarantees that the cast to quint16 below loses nothing. The rejected text stays in the
  // settings and is suggested again next time.
  if (!ok || number == 0 || number > 65535) {
    ShowMessage("Get Session: \"" + Settings.ClientSocket.port + "\" is not a port.");
    return;
  }
  // Set before the request starts, so the transfer has its folder from the beginning.
  ClientSocket->KeepFolder = DataFolder;
  ClientSocket->Request(Settings.ClientSocket.addr, quint16(number));
}

// A null client counts as no transfer, which lets callers ask without checking the pointer
// themselves.
bool TfrmMain::SessionTransferOpen() const { return ClientSocket && ClientSocket->Active(); }

void TfrmMain::ShowSessionTransferProgress() {
  // Until the client reports a positive size there is no total to measure against, so the banner
  // keeps its text.
  if (!SessionTransferOpen() || ClientSocket->Size() <= 0) return;
  txtAnnouncements->setText(
      GetSessionProgressText(ClientSocket->Received(), ClientSocket->Size(), ClientSocket->Seconds()));
}

}  // namespace tarvik
