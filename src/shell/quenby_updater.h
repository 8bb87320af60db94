#pragma once
// The about box and updater: the program's name, version and folder, and three steps a button each:
// ask the update server what it offers (Check Update), fetch it into the download folder (Download)
// and put it in place of the running program (Install Update), which then restarts. The transfers
// run on a worker thread; the window shows their progress and lists every step. The server is
// [Application] UpdateServer (an https folder, none by default); the query sends the running version
// only. A package is installed only when its signature checks against [Updater] PublicKey.
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "shell/update_check.h"
#include "shell/web_transfer.h"

namespace tarvik {

class TQuenbyUpdater : public QWidget {
  Q_OBJECT

 public:
  explicit TQuenbyUpdater(QWidget* parent = nullptr);
  ~TQuenbyUpdater() override;

  void FormCreate();
  void FormShow();
  // The three buttons. Each transfer ends on the main thread with the window updated.
  void CheckUpdate(QObject* sender);
  void DownloadUpdate(QObject* sender);
  void btnInstallUpdateClick(QObject* sender);
  // After a check: whether the offered version is newer than the running one.
  bool NeedUpdate() const;
  // Whether a check or a download is under way.
  bool Busy() const { return busy_; }

  // The question the start-up check sends, for the update server of the settings.
  UpdateQuery Query;

  QString currentversion;
  QString checkurl;
  QString updateversion = QStringLiteral("N/A");
  QDate updatedate;
  QString updateurl;
  // Where downloads go, ending in "/"; the user's download folder when empty.
  QString downloadpath;
  int64_t bytesin = 0;
  int64_t bytestotal = 0;

  // The running program, which an installation replaces.
  QString ProgramPath;
  // Starts the installed program; ends this one once it runs.
  std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
  std::function<void()> Terminate;

  QLabel *labApplicationName, *labApplicationTItle, *labApplicationExe, *labApplicationVersion, *labDeveloper,
      *labCopyright, *labConnectionState;
  QPlainTextEdit* mmoUpdate;
  QPushButton *btnCheckUpdate, *btnDownloadUpdate, *btnInstallUpdate;
  QTimer* tmrUpdate;

 signals:
  // A check, download or installation has finished (its outcome is in the log and the labels).
  void Finished();

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Log(const QString& line);
  void tmrUpdateTimer();
  void ShowProgress(int64_t received, int64_t total);
  void ShowCheckResult(const QByteArray& answer, const WebResult& result, const QString& request);
  void ShowDownloadResult(const DownloadResult& result, const DownloadResult& signature);
  QString DownloadFolder() const;
  QString PackageName() const;
  void SetBusy(bool busy);

  WorkerThread worker_;
  bool busy_ = false;
  QString state_ = QStringLiteral("Ready");
};

}  // namespace tarvik
