/*
 * Shows the about box and carries out an update in three steps that hand on their results through
 * shared members. A check sets updateversion, updatedate and updateurl; a download reads updateurl
 * and puts the package and its .sig file in downloadpath; an installation finds both again from
 * that folder and the name derived from updateurl. Transfers run on worker_, which posts progress
 * and results to the main thread as queued calls, so widgets change there only. busy_ bars a
 * second transfer meanwhile, and state_ holds what the one-second timer writes into the connection
 * label.
 */
#include "shell/quenby_updater.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "common/application_title.h"
#include "common/file_names.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/update_package.h"

namespace tarvik {

namespace {

constexpr char kDeveloper[] = "Halvex";

QLabel* NewLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Builds its IniFile on each call instead of keeping one, so no value is held here between a check
// and an installation. Surrounding blanks are trimmed, so an entry made of blanks counts as empty.
QString SettingText(const QString& section, const QString& key) {
  return IniFile(SettingsFileToRead()).ReadString(section, key, {}).trimmed();
}

// Labels draw their text with WindowText and buttons with ButtonText; setting both lets one helper
// serve the two kinds. The other palette roles stay as the widget had them.
void SetTextColour(QWidget& widget, Qt::GlobalColor colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget.setPalette(palette);
}

}  // namespace

TQuenbyUpdater::TQuenbyUpdater(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("QuenbyUpdater");
  setWindowTitle("About and Update");
  auto* grid = new QGridLayout(this);
  const QStringList captions = {"Application", "Title", "Executable", "Version", "Developer", "Copyright"};
  // Runs parallel to captions: entry n receives the value label of row n. The loop is bounded by
  // captions alone, so both lists need the same length and order. It holds addresses of the
  // members because the labels do not exist yet.
  QLabel** values[] = {&labApplicationName,    &labApplicationTItle, &labApplicationExe,
                       &labApplicationVersion, &labDeveloper,        &labCopyright};
  for (int row = 0; row < captions.size(); ++row) {
    grid->addWidget(NewLabel(this, captions[row]), row, 0);
    *values[row] = NewLabel(this, "N/A");
    grid->addWidget(*values[row], row, 1);
  }
  labConnectionState = new QLabel("Connection", this);
  labConnectionState->setObjectName("labConnectionState");
  labConnectionState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Six captions fill rows 0 to 5, so this label takes row 6 across both columns, the log row 7
  // and the buttons row 8.
  grid->addWidget(labConnectionState, int(captions.size()), 0, 1, 2);
  mmoUpdate = new QPlainTextEdit(this);
  mmoUpdate->setObjectName("mmoUpdate");
  mmoUpdate->setReadOnly(true);
  grid->addWidget(mmoUpdate, int(captions.size()) + 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  btnCheckUpdate = new QPushButton("Check Update", this);
  btnDownloadUpdate = new QPushButton("Download", this);
  btnInstallUpdate = new QPushButton("Install Update", this);
  // Both start disabled: Download needs the address a check brings, Install Update needs the two
  // files a download brings.
  btnDownloadUpdate->setEnabled(false);
  btnInstallUpdate->setEnabled(false);
  for (QPushButton* button : {btnCheckUpdate, btnDownloadUpdate, btnInstallUpdate})
    buttons->addWidget(button);
  grid->addLayout(buttons, int(captions.size()) + 2, 0, 1, 2);
  connect(btnCheckUpdate, &QPushButton::clicked, this, [this] { CheckUpdate(btnCheckUpdate); });
  connect(btnDownloadUpdate, &QPushButton::clicked, this, [this] { DownloadUpdate(btnDownloadUpdate); });
  connect(btnInstallUpdate, &QPushButton::clicked, this, [this] { btnInstallUpdateClick(btnInstallUpdate); });
  tmrUpdate = new QTimer(this);
  tmrUpdate->setInterval(1000);
  connect(tmrUpdate, &QTimer::timeout, this, [this] { tmrUpdateTimer(); });
  resize(560, 420);

  // Has to be set before Query is built, which captures the file name, and before FormCreate,
  // which shows it.
  ProgramPath = QCoreApplication::applicationFilePath();
  StartProgram = [](const QString& program, const QStringList& arguments) {
    // A detached process outlives this one, which is about to end. It starts with the program's
    // own folder as its working folder.
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
  };
  Terminate = [] { QCoreApplication::exit(0); };
  const QString programName = QFileInfo(ProgramPath).fileName();
  // Captures copies of the program name and certificate file and no pointer to the window, so a
  // copy of Query does not depend on this object's lifetime.
  Query = [programName, caFile = WebCertificateFile()](const QString& server,
                                                       const QString& version) -> std::optional<UpdateOffer> {
    QByteArray answer;
    WebOptions options;
    options.caFile = caFile;
    if (!HttpsGetText(UpdateCheckUrl(server, programName, version), answer, options).ok) return std::nullopt;
    const UpdateInformation info = ParseUpdateInformation(answer);
    // A failed transfer and an answer without a version both come back as nullopt, so the caller
    // cannot tell them apart. An invalid date is let through here and becomes an empty text.
    if (info.version == QLatin1String("N/A")) return std::nullopt;
    return UpdateOffer{info.version, info.date.toString("MM/dd/yyyy"), info.url};
  };
  // Comes last because it uses the labels, the timer and ProgramPath set up above.
  FormCreate();
}

TQuenbyUpdater::~TQuenbyUpdater() = default;

void TQuenbyUpdater::FormCreate() {
  labApplicationName->setText("Tarvik");
  labApplicationTItle->setText(kApplicationTitle);
  labApplicationExe->setText(QFileInfo(ProgramPath).fileName());
  currentversion = ProgramVersion().trimmed();
  labApplicationVersion->setText(currentversion);
  labDeveloper->setText(kDeveloper);
  labCopyright->setText(QString("Copyright ") + kDeveloper);
  setWindowTitle("About: " + labApplicationName->text() + " version " + currentversion);
  tmrUpdate->stop();
  // Shown here only; nothing of the computer goes to the update server.
  Log("Your IP Addresses:");
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) Log(address.toString());
  }
}

void TQuenbyUpdater::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TQuenbyUpdater::FormShow() {
  // ProgramPath is a public member and may have been changed since construction, so the name is
  // taken again at each showing.
  labApplicationExe->setText(QFileInfo(ProgramPath).fileName());
  raise();
  if (!tmrUpdate->isActive()) tmrUpdate->start();
}

void TQuenbyUpdater::mouseDoubleClickEvent(QMouseEvent*) {
  const QString caption = windowTitle();
  setWindowTitle("Form Pixels Per Inch: " + QString::number(logicalDpiY()));
  QTimer::singleShot(1000, this, [this, caption] { setWindowTitle(caption); });
}

void TQuenbyUpdater::Log(const QString& line) { mmoUpdate->appendPlainText(line); }

// Going busy turns all three buttons off, but going ready turns only Check Update on again. The
// result handlers therefore call SetBusy(false) first and then enable the button their result
// allows; the other order would work only by chance.
void TQuenbyUpdater::SetBusy(bool busy) {
  busy_ = busy;
  state_ = busy ? QStringLiteral("WaitingHeader") : QStringLiteral("Ready");
  btnCheckUpdate->setEnabled(!busy);
  if (busy) {
    btnDownloadUpdate->setEnabled(false);
    btnInstallUpdate->setEnabled(false);
  }
  // Updates the label at once instead of up to a second later.
  tmrUpdateTimer();
}

void TQuenbyUpdater::tmrUpdateTimer() {
  // While the body comes in the label shows the progress instead.
  if (state_ != QLatin1String("BodyReceived")) labConnectionState->setText(state_.leftJustified(19));
}

// Runs on the main thread through a queued call. Setting state_ to "BodyReceived" keeps the timer
// from overwriting the figures until SetBusy changes the state again.
void TQuenbyUpdater::ShowProgress(int64_t received, int64_t total) {
  bytesin = received;
  if (total > 0) bytestotal = total;
  state_ = QStringLiteral("BodyReceived");
  QString text = "Downloading Update:" + QString::number(bytesin);
  // Without a known total only the byte count is shown, which also avoids dividing by zero. The
  // factor 100.0 makes the sum floating point: 524288 of 2097152 bytes gives 25 percent, where
  // whole numbers would lose the decimals.
  if (bytestotal > 0) {
    text += "/" + QString::number(bytestotal) + " (" + FormatDecimals(100.0 * bytesin / bytestotal, 2) + "%)";
  }
  labConnectionState->setText(text);
}

QString TQuenbyUpdater::DownloadFolder() const {
  QString folder = downloadpath;
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return IncludeTrailingSlash(folder);
}

// Uses the last part of the address's path without its query: "/files/pack.zip?x=1" gives
// "pack.zip", which then goes through FileNameFromText. Download and installation both call this,
// so they agree on the file as long as updateurl stays the same; a new check, which may change it,
// disables Install Update first.
QString TQuenbyUpdater::PackageName() const { return FileNameFromText(QUrl(updateurl).fileName()); }

void TQuenbyUpdater::CheckUpdate(QObject*) {
  // The button is disabled during a transfer, but the method is public and can be called without
  // it.
  if (busy_) return;
  const QString server = SettingText("Application", "UpdateServer");
  if (server.isEmpty()) {
    Log("No update server is set ([Application] UpdateServer of the settings).");
    emit Finished();
    return;
  }
  checkurl = UpdateCheckUrl(server, QFileInfo(ProgramPath).fileName(), currentversion);
  downloadpath = DownloadFolder();
  // Only the part before the question mark is logged.
  Log("Connecting to server: " + checkurl.section('?', 0, 0));
  SetBusy(true);
  WebOptions options;
  options.caFile = WebCertificateFile();
  // The address and options are copied into the task, so the worker does not read members the main
  // thread may change. The lambda is mutable because the cancel flag is known only once the task
  // runs.
  worker_.Start([this, request = checkurl, options](const std::atomic<bool>& cancel) mutable {
    options.cancel = &cancel;
    QByteArray answer;
    const WebResult result = HttpsGetText(request, answer, options);
    // Qt delivers the call in the window's thread and drops it if the window has been destroyed by
    // then.
    QMetaObject::invokeMethod(
        this, [this, answer, result, request] { ShowCheckResult(answer, result, request); },
        Qt::QueuedConnection);
  });
}

// Leaves early on a failed transfer, an answer without a version or an invalid date. In these
// cases updateurl keeps its earlier value, but Download stays disabled because SetBusy(true)
// turned it off.
void TQuenbyUpdater::ShowCheckResult(const QByteArray& answer, const WebResult& result,
                                     const QString& request) {
  SetBusy(false);
  if (!result.ok) {
    Log("Could not reach update server: " + request + " (" + result.error + ")");
    emit Finished();
    return;
  }
  const UpdateInformation info = ParseUpdateInformation(answer);
  updateversion = info.version;
  if (updateversion == QLatin1String("N/A")) {
    Log(QString::fromUtf8(answer));
    Log("Connection to Server failed. Update Information not available. Please try again later.");
    emit Finished();
    return;
  }
  Log("Version=" + updateversion);
  if (!info.date.isValid()) {
    Log("*** The update date \"" + info.dateText + "\" is not a date of the form mm/dd/yyyy.");
    emit Finished();
    return;
  }
  updatedate = info.date;
  Log("Updated " + updatedate.toString("MM/dd/yyyy"));
  Log("URL:" + (info.url.isEmpty() ? QStringLiteral("N/A") : info.url));
  updateurl = info.url;
  // Depends on the address alone, so an offer that is not newer can be downloaded too.
  btnDownloadUpdate->setEnabled(!updateurl.isEmpty());
  // Compared as numbers: 5.10 is newer than 5.9.
  if (NeedUpdate()) {
    SetTextColour(*btnDownloadUpdate, Qt::darkGreen);
    if (isVisible()) btnDownloadUpdate->setFocus();
    labApplicationVersion->setText("Current: " + currentversion +
                                   ". New version available: " + updateversion + ".");
    SetTextColour(*labApplicationVersion, Qt::red);
  } else {
    // Sets the colours back, since an earlier check may have left them green and red.
    SetTextColour(*btnDownloadUpdate, Qt::black);
    labApplicationVersion->setText("Current: " + currentversion + " is up to date (" + updateversion + ").");
    SetTextColour(*labApplicationVersion, Qt::black);
  }
  emit Finished();
}

bool TQuenbyUpdater::NeedUpdate() const { return IsNewerVersion(updateversion, currentversion); }

void TQuenbyUpdater::DownloadUpdate(QObject*) {
  if (busy_ || updateurl.isEmpty()) return;
  const QString name = PackageName();
  downloadpath = DownloadFolder();
  Log("Downloading " + updateurl + " to " + downloadpath + name);
  bytesin = 0;
  SetBusy(true);
  WebOptions options;
  options.caFile = WebCertificateFile();
  // Ten minutes; the check keeps the default of WebOptions.
  options.timeoutSeconds = 600;
  worker_.Start([this, url = updateurl, folder = downloadpath, name,
                 options](const std::atomic<bool>& cancel) mutable {
    options.cancel = &cancel;
    // Called while the transfer runs on the worker, so it only posts the numbers. These calls are
    // queued before the final result and arrive before it, so no late progress replaces the
    // "Ready" state.
    options.progress = [this](int64_t received, int64_t total) {
      QMetaObject::invokeMethod(
          this, [this, received, total] { ShowProgress(received, total); }, Qt::QueuedConnection);
    };
    const DownloadResult package = DownloadReplacing(url, folder, name, options);
    // Without progress calls the small signature file does not overwrite the package's figures in
    // the label.
    options.progress = nullptr;
    // The signature is fetched only once the package has arrived. Otherwise an empty result stands
    // in for it, and ShowDownloadResult reports just the package's error.
    const DownloadResult signature = package.file.isEmpty()
                                         ? DownloadResult{}
                                         : DownloadReplacing(url + ".sig", folder, name + ".sig", options);
    QMetaObject::invokeMethod(
        this, [this, package, signature] { ShowDownloadResult(package, signature); }, Qt::QueuedConnection);
  });
}

void TQuenbyUpdater::ShowDownloadResult(const DownloadResult& package, const DownloadResult& signature) {
  SetBusy(false);
  for (const QString& problem : package.problems + signature.problems) ShowMessage(problem);
  if (!package.error.isEmpty()) Log("*** Could not download " + updateurl + ": " + package.error);
  if (!package.file.isEmpty() && signature.file.isEmpty())
    Log("*** Could not download the signature " + updateurl + ".sig: " + signature.error);
  const QString name = PackageName();
  Log("Update " + name + " downloaded, " + QString::number(package.bytes) + " bytes to " + downloadpath);
  // Both files are needed, because the install request names the package and its signature.
  const bool ready = !package.file.isEmpty() && !signature.file.isEmpty();
  btnInstallUpdate->setEnabled(ready);
  if (ready) {
    Log("Update downloaded and ready to install.");
    Log("Please click Install Update to complete the installation.");
    btnInstallUpdate->setFocus();
  }
  emit Finished();
}

// Runs on the main thread from start to end, unlike the two transfers, so the window does not
// respond until InstallUpdate returns.
void TQuenbyUpdater::btnInstallUpdateClick(QObject*) {
  const QString package = downloadpath + PackageName();
  // Qt replaces the XXXXXX with random characters and deletes the folder with its contents when
  // this object goes out of scope. The default Terminate only asks the event loop to end, so this
  // function still returns and the folder is removed.
  QTemporaryDir extract(downloadpath + ".update-XXXXXX");
  InstallRequest request;
  request.programPath = ProgramPath;
  request.currentVersion = currentversion;
  request.package = package;
  request.signatureFile = package + ".sig";
  request.publicKey = SettingText("Updater", "PublicKey");
  request.extractFolder = extract.path();
  request.startProgram = StartProgram;
  const InstallResult result = InstallUpdate(request);
  for (const QString& line : result.log) Log(line);
  if (!result.message.isEmpty()) ShowMessage(result.message);
  emit Finished();
  // The program ends only when the new one was started; otherwise the window stays open with the
  // log. Terminate is tested first because calling an empty std::function throws. Finished goes
  // out before it, so listeners still hear of the outcome.
  if (result.started && Terminate) Terminate();
}

}  // namespace tarvik
