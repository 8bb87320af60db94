// The main window's uploads on request: "Package and Send configuration and log files" packs the
// settings, layouts and, when the user agrees, the raw feed logs and sends them to the support server
// of the upload configuration; "Upload Logfile" sends the current raw log as the session close does.
// Packing and sending run on the network worker.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"
#include "shell/session_log_upload.h"
#include "shell/support_package.h"
#include "shell/web_transfer.h"

namespace tarvik {

namespace {

// Fewer logs than this go in without a second question.
constexpr int kLogsWithoutQuestion = 10;

// Maps the dialog's buttons to an age range: OK is the last seven days, Ignore only today, All the
// whole list. Cancel, or another answer, falls to the default and gives LogChoice::None.
LogChoice AskLogChoice(int count) {
  const DialogButton answer =
      AppDialogs().Ask(MessageKind::Confirmation, {},
                       "There are " + QString::number(count) +
                           " log files. Include all, last 7 days (OK) or just today (Ignore old)?",
                       OkButton | CancelButton | IgnoreButton | AllButton, OkButton);
  switch (answer) {
    case OkButton:
      return LogChoice::LastWeek;
    case IgnoreButton:
      return LogChoice::Today;
    case AllButton:
      return LogChoice::All;
    default:
      return LogChoice::None;
  }
}

// The wording shared by the outcomes in SupportPackageSent where the archive exists but was not
// sent.
QString PleaseSendText(const QString& archive) {
  return "Please Send file:" + archive + " to your support contact by e-mail.";
}

}  // namespace

// The package command is created here, but mnuUploadLogfile is only looked up and used without a
// null test, so the menu holding it must be built before this runs.
void TfrmMain::BuildUploadCommands(QMenu* help) {
  QAction* package = AddItem(help, "mnuPackageAndSendFiles", "Package and Send configuration and log files");
  connect(package, &QAction::triggered, this, [this, package] { PackageAndSendFiles(package); });
  QAction* upload = Item("mnuUploadLogfile");
  upload->setShortcut(QKeySequence("Ctrl+U"));
  connect(upload, &QAction::triggered, this, [this, upload] { mnuUploadLogfileClick(upload); });
}

void TfrmMain::PackageAndSendFiles(QObject*) {
  AddAnnouncement(lstAnnouncements, "Packaging configuration and log files.");
  // Taken once, so the archive's name and the age limits for the logs refer to the same moment
  // even if the user leaves a question open for a while.
  const QDateTime now = QDateTime::currentDateTime();
  const QString archive = SupportArchiveName(DataFolder, environment_.programPath, now);
  QStringList logs;
  // Answering No leaves the list empty; the archive is still built, from the settings and layouts
  // alone.
  if (ConfirmYesNo("Include Log files?")) {
    logs = LogFilesIn(LogPath);
    if (logs.size() >= kLogsWithoutQuestion) logs = ChooseLogFiles(logs, AskLogChoice(int(logs.size())), now);
  }
  // A problem with the configuration is announced but does not stop the work: the archive is still
  // built, and a config without a host name just skips the sending.
  QString problem;
  const QString configFile = UploadConfigurationFile();
  const UploadConfiguration config =
      configFile.isEmpty() ? UploadConfiguration{} : ReadUploadConfiguration(configFile, &problem, "Support");
  if (!problem.isEmpty()) AddAnnouncement(lstAnnouncements, problem);
  const QString appData = qEnvironmentVariable("APPDATA");
  if (!network_worker_) network_worker_ = std::make_unique<WorkerThread>();
  // Everything the task needs is captured by value, DataFolder included, because it runs on the
  // worker after this method has returned.
  network_worker_->Start(
      [this, archive, appData, folder = DataFolder, logs, config](const std::atomic<bool>& cancel) {
        const QString error = BuildSupportArchive(archive, appData, folder, logs);
        // These starting values stand when nothing is sent: no host leaves NotConnected and
        // Failed, and a first attempt that succeeds leaves second at Failed.
        UploadResult first = UploadResult::NotConnected;
        UploadResult second = UploadResult::Failed;
        if (error.isEmpty() && !config.HostName.isEmpty()) {
          first = SendUploadFile(config, archive, nullptr, &cancel);
          // Only a transfer that failed gets a second attempt. A server that could not be reached
          // is not tried again, and a cancel also prevents the retry.
          if (first == UploadResult::Failed && !cancel)
            second = SendUploadFile(config, archive, nullptr, &cancel);
        }
        // The result is queued back to the window's thread, since SupportPackageSent shows dialogs
        // and changes the announcement list, which Qt allows only there.
        QMetaObject::invokeMethod(
            this,
            [this, archive, error, config, first, second] {
              SupportPackageSent(archive, error, config, first, second);
            },
            Qt::QueuedConnection);
      });
}

void TfrmMain::SupportPackageSent(const QString& archive, const QString& error,
                                  const UploadConfiguration& config, UploadResult first,
                                  UploadResult second) {
  if (!error.isEmpty()) {
    AddAnnouncement(lstAnnouncements, error);
    // Emitted on this early way out as well as at the end, so a listener hears of the end whether
    // or not the archive was built.
    emit NetworkTaskDone();
    return;
  }
  AddAnnouncement(lstAnnouncements, archive + " archive created.");
  const QString remote = UploadUrl(config, archive).section('/', 3);
  // Tested before the NotConnected case, because with no host the first result is still
  // NotConnected and the user would be told of a failed connection.
  if (config.HostName.isEmpty()) {
    AddAnnouncement(lstAnnouncements, "File " + archive +
                                          " NOT Sent. No support server is set ([Support] of " +
                                          "the upload configuration).");
    ShowMessage(PleaseSendText(archive));
  } else if (first == UploadResult::NotConnected) {
    AddAnnouncement(lstAnnouncements,
                    "File " + archive + " NOT Sent. Could not connect to server: " + config.HostName);
    ShowMessage(PleaseSendText(archive));
  } else if (first == UploadResult::Sent || second == UploadResult::Sent) {
    AddAnnouncement(lstAnnouncements, first == UploadResult::Sent
                                          ? "File " + archive + " Sent to " + config.HostName + ":" + remote
                                          : "File " + archive + " Sent to " + config.HostName + "/" + remote +
                                                " on 2nd attempt.");
    // Deleting is offered only after a successful send; in the other cases the user still needs
    // the archive to mail it.
    if (ConfirmYesNo("File sent. Thank you.\r\nDelete archive?")) QFile::remove(archive);
  } else {
    AddAnnouncement(lstAnnouncements, "File " + archive + " NOT Sent to " + config.HostName + "/" + remote);
    ShowMessage(PleaseSendText(archive));
  }
  emit NetworkTaskDone();
}

void TfrmMain::mnuUploadLogfileClick(QObject*) { UploadSessionLog(RawLogFileName, false); }

}  // namespace tarvik
