// The main window's entry list commands: "Save Entry List" writes the session's cars into entry list
// files, "Get Entry List" fetches the lists from the web site into the data folder (on the network
// worker) and then reads them into every car.
#include <QDateTime>
#include <QFileInfo>

#include "model/entry_list.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/entry_list_export.h"
#include "shell/main_form.h"
#include "shell/web_transfer.h"

namespace tarvik {

// Both commands start from menu items, and their handlers ignore the sender they are given. Saving
// runs wholly in the calling thread: it asks for a file name, writes the files and names the
// failed ones in one message. Getting hands the downloads to the network worker, which reaches the
// window only through queued calls. The last of these reads the lists into the cars and emits
// NetworkTaskDone.
void TfrmMain::BuildEntryListCommands(QMenu* file, QMenu* save) {
  QAction* saveList = AddItem(save, "mnuSaveEntryList", "Save Entry List");
  connect(saveList, &QAction::triggered, this, [this, saveList] { SaveEntryList(saveList); });
  QAction* getList = AddItem(file, "mnuGetEntryList", "Get Entry List");
  connect(getList, &QAction::triggered, this, [this, getList] { GetEntryList(getList); });
}

void TfrmMain::SaveEntryList(QObject*) {
  SaveDialog.title = "Open Entry List";
  SaveDialog.filter = "EntryList|*.txt|All Files|*.*";
  SaveDialog.fileName.clear();
  SaveDialog.initialDir = DataFolder;
  SaveDialog.defaultExt = ".txt";
  const QString fileName = WithDefaultExtension(AppDialogs().SaveFileName(SaveDialog), SaveDialog.defaultExt);
  if (fileName.isEmpty()) return;
  const QStringList failed = SaveEntryListFiles(fileName, QDateTime::currentDateTime());
  if (!failed.isEmpty()) ShowError("The entry list could not be written to " + failed.join(", ") + ".");
}

void TfrmMain::GetEntryList(QObject*) {
  const QString host = IniFile(SettingsFile()).ReadString("Application", "WebSite", {}).trimmed();
  if (host.isEmpty()) {
    lstAnnouncements->insertItem(0, "No web site is set ([Application] WebSite): no entry list to get.");
    // No worker starts on this path, so the signal is sent here for anyone waiting for the task to
    // end.
    emit NetworkTaskDone();
    return;
  }
  const QList<EntryListDownload> downloads = EntryListDownloads("https://" + host + "/Logfiles/VantorCar/");
  // Runs on the worker thread, where widgets must not be touched: the text is copied into a call
  // queued to the window. Inserting at row 0 keeps the newest line on top.
  const auto announce = [this](const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { lstAnnouncements->insertItem(0, text); }, Qt::QueuedConnection);
  };
  WebOptions options;
  options.caFile = WebCertificateFile();
  if (!network_worker_) network_worker_ = std::make_unique<WorkerThread>();
  network_worker_->Start(
      [this, downloads, folder = DataFolder, options, announce](const std::atomic<bool>& cancel) mutable {
        options.cancel = &cancel;
        for (const EntryListDownload& download : downloads) {
          // A cancel seen between two files skips both the remaining downloads and the load below.
          if (cancel) return;
          announce("Downloading " + download.url + " to " + folder + download.fileName);
          const DownloadResult result = DownloadReplacing(download.url, folder, download.fileName, options);
          if (!result.file.isEmpty()) {
            announce("Downloaded " + download.url + ", saved as " + result.file);
          } else if (!result.error.isEmpty()) {
            announce(download.url + " not found.");
          }
          for (const QString& problem : result.problems) announce(problem);
        }
        // Queued behind the announcements, so it runs after them and changes the cars on the
        // window's thread. Failed downloads do not prevent it.
        QMetaObject::invokeMethod(
            this, [this] { LoadEntryLists(); }, Qt::QueuedConnection);
      });
}

void TfrmMain::LoadEntryLists() {
  for (TCompetitorInfo& car : Competitors) LoadEntryList(car);
  emit NetworkTaskDone();
}

}  // namespace tarvik
