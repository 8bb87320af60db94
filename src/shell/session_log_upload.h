#pragma once
// The upload of a closed session's raw log: the log is zipped beside itself and sent to the server of
// the upload configuration, over FTPS (TLS required, the server's certificate checked against the
// system's authorities) or, for an "sftp://" host, SFTP with the host key checked against the user's
// known hosts. With no server set (the default) nothing is sent. The password is used only from a
// configuration file that no one but its owner can read, and it is never logged or shown.
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace tarvik {

// [FTP] of the upload configuration.
struct UploadConfiguration {
  QString HostName;  // empty: no upload
  QString UserName;
  QString Password;
  bool Passive = true;
  QString HostDirName;
  // Authorities the server is checked against instead of the system's ([Application] CAFile).
  QString CaFile;
};

// The upload configuration file: AppFileName's "_logging.config", else "logging.config" in the data
// folder; empty when neither exists.
QString UploadConfigurationFile();

// Reads [FTP] (the session logs' server), or another section of the same form ([Support], the support
// server). A configuration whose file others can read or write gives no password and says why in
// `problem`.
UploadConfiguration ReadUploadConfiguration(const QString& fileName, QString* problem,
                                            const QString& section = QStringLiteral("FTP"));

// Zips `logFile` (maximum compression, by its bare name) into the log's name with ".zip" in the same
// folder, made afresh, with the file of the bare name `csvFileName` from that folder when one is
// given and exists; the archive's name, empty on failure.
QString ZipSessionLog(const QString& logFile, const QString& csvFileName = QString());

// The address a file is sent to: the host (with "ftp://" when it names no scheme), the folder and the
// file's bare name.
QString UploadUrl(const UploadConfiguration& config, const QString& fileName);

enum class UploadResult { Sent, NotConnected, Failed };

// Sends `localFile` to UploadUrl; the reason of a failure in `error` (no password in it). Setting
// `cancel` ends a transfer under way.
UploadResult SendUploadFile(const UploadConfiguration& config, const QString& localFile, QString* error,
                            const std::atomic<bool>* cancel = nullptr);

// The announcement texts of an upload, one per outcome: sent at the first or second attempt, not
// sent, or no connection.
QString UploadAnnouncement(const UploadConfiguration& config, const QString& archive, UploadResult first,
                           UploadResult second, const QString& stamp);

// Sends archives off the main thread, one at a time: the first attempt, and a second one when the
// first failed after connecting. `announce` gets the outcome's text on the worker thread. Destroying
// the uploader cancels a transfer under way and waits for the worker.
class SessionLogUploader {
 public:
  ~SessionLogUploader();
  void Start(const UploadConfiguration& config, const QString& archive,
             std::function<void(const QString&)> announce);

 private:
  void Join();
  std::thread worker_;
  std::atomic<bool> cancel_{false};
};

}  // namespace tarvik
