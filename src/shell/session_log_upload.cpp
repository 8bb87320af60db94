/*
 * Packs a session's log into a zip archive and sends it with libcurl over FTP with TLS or over
 * SFTP. The caller reads the configuration and makes the archive, then hands both to
 * SessionLogUploader::Start, whose worker thread sends, tries once more after some failures and
 * announces the outcome. The atomic cancel_ is shared between the uploader and its worker:
 * libcurl's progress callback polls it, which is how the destructor can end a transfer early.
 */
#include "shell/session_log_upload.h"

#include <curl/curl.h>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "common/install_location.h"
#include "common/zip_entries.h"
#include "platform/ini_file.h"
#include "shell/web_transfer.h"

namespace tarvik {

QString UploadConfigurationFile() {
  const QString beside = ChangeFileExt(AppFileName, "") + "_logging.config";
  if (QFileInfo::exists(beside)) return beside;
  const QString inData = DataFolder + "logging.config";
  return QFileInfo::exists(inData) ? inData : QString();
}

UploadConfiguration ReadUploadConfiguration(const QString& fileName, QString* problem,
                                            const QString& section) {
  const IniFile ini(fileName);
  UploadConfiguration config;
  config.HostName = ini.ReadString(section, "HostName", {}).trimmed();
  config.UserName = ini.ReadString(section, "UserName", {});
  config.Passive = ini.ReadBool(section, "Passive", true);
  config.HostDirName = ini.ReadString(section, "HostDirName", {});
  config.CaFile = WebCertificateFile();
  const QString password = ini.ReadString(section, "Password", {});
  // One group or other bit, read or write, is enough to withhold the password: mode 0640 has
  // ReadGroup set and fails, 0600 has none and passes. An empty password skips the test, so no
  // problem is reported for it.
  const QFileDevice::Permissions others =
      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  if (password.isEmpty() || !(QFile::permissions(fileName) & others)) {
    config.Password = password;
  } else if (problem != nullptr) {
    *problem = fileName + " can be read by others: its password is not used (make the file 0600)";
  }
  return config;
}

namespace {

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Called by libcurl during the transfer; a nonzero result makes curl_easy_perform stop with an
// error, which SendUploadFile returns as Failed. A null `cancel` means the transfer cannot be
// cancelled.
int CancelTransfer(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancel != nullptr && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
  // To libcurl 0 means the end of the file, so a read error has to be told apart as an abort, or a
  // cut-off upload could pass for a finished one.
  return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

}  // namespace

QString ZipSessionLog(const QString& logFile, const QString& csvFileName) {
  const QString archiveName = ChangeFileExt(logFile, ".zip");
  QFile::remove(archiveName);
  int error = 0;
  std::unique_ptr<zip_t, ZipArchiveCloser> archive(
      zip_open(QFile::encodeName(archiveName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive || !AddFileToZip(archive.get(), logFile, QFileInfo(logFile).fileName())) return {};
  const QString csv = QFileInfo(logFile).absolutePath() + "/" + csvFileName;
  // A missing CSV is simply left out, but one that exists and cannot be added fails the whole
  // archive.
  if (!csvFileName.isEmpty() && QFileInfo(csv).isFile() && !AddFileToZip(archive.get(), csv, csvFileName))
    return {};
  // libzip writes the archive only here, so disk errors show up now. On success zip_close has
  // freed the handle and the pointer must let go of it, or it would be freed twice; on failure the
  // handle is still owned and the deleter disposes of it.
  if (zip_close(archive.get()) != 0) return {};
  (void)archive.release();
  return archiveName;
}

QString UploadUrl(const UploadConfiguration& config, const QString& fileName) {
  QString host = config.HostName;
  // Slashes are trimmed so that exactly one stands at each joint: host "box/", folder "/logs" and
  // file "a.zip" give "box/logs/a.zip" after the scheme.
  if (!host.contains(QLatin1String("://"))) host = "ftp://" + host;
  while (host.endsWith('/')) host.chop(1);
  QString folder = config.HostDirName;
  while (folder.startsWith('/')) folder.remove(0, 1);
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return host + "/" + folder + QFileInfo(fileName).fileName();
}

UploadResult SendUploadFile(const UploadConfiguration& config, const QString& localFile, QString* error,
                            const std::atomic<bool>* cancel) {
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = file.errorString();
    return UploadResult::Failed;
  }
  // Declared after `file`, so the handle that reads from it is destroyed first.
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return UploadResult::Failed;
  const QByteArray url = UploadUrl(config, localFile).toUtf8();
  const QByteArray user = config.UserName.toUtf8();
  const QByteArray password = config.Password.toUtf8();
  const QByteArray knownHosts = QFile::encodeName(QDir::homePath() + "/.ssh/known_hosts");
  const QByteArray caFile = QFile::encodeName(config.CaFile);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFromFile);
  curl_easy_setopt(c, CURLOPT_READDATA, &file);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
  // Plain FTP would send the password in the clear: TLS is required, with the certificate checked.
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  // Used for SFTP only: a host whose key is not in this file is refused, as no callback is set to
  // accept it.
  curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, config.Passive ? 1L : 0L);
  // Setting a port address switches libcurl to active mode; "-" picks the machine's default
  // address.
  if (!config.Passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
  if (!user.isEmpty()) curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  if (!password.isEmpty()) curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  // Progress is off by default in libcurl, and CancelTransfer would then not be called.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CancelTransfer);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK) return UploadResult::Sent;
  if (error != nullptr) *error = QString::fromUtf8(curl_easy_strerror(result));
  // Start does not repeat a NotConnected result, so a refused login or certificate is tried only
  // once.
  const bool noConnection = result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
                            result == CURLE_OPERATION_TIMEDOUT || result == CURLE_LOGIN_DENIED ||
                            result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_USE_SSL_FAILED;
  return noConnection ? UploadResult::NotConnected : UploadResult::Failed;
}

QString UploadAnnouncement(const UploadConfiguration& config, const QString& archive, UploadResult first,
                           UploadResult second, const QString& stamp) {
  // Field 3 onward is the path: "ftp:", an empty field and the host come before it.
  const QString remote = UploadUrl(config, archive).section('/', 3);
  if (first == UploadResult::NotConnected)
    return "File " + archive + " NOT Sent. Could not connect to server: " + config.HostName;
  if (first == UploadResult::Sent)
    return "File " + archive + " Sent to " + config.HostName + ":" + remote + " @ " + stamp;
  if (second == UploadResult::Sent)
    return "File " + archive + " Sent to " + config.HostName + "/" + remote + " on 2nd attempt." + " @ " +
           stamp;
  return "File " + archive + " NOT Sent.";
}

// The flag is set before the join, or the wait would last as long as the transfer. The worker
// still calls `announce` after a cancel, so whatever that uses must outlive the uploader.
SessionLogUploader::~SessionLogUploader() {
  cancel_ = true;
  Join();
}

void SessionLogUploader::Join() {
  if (worker_.joinable()) worker_.join();
}

void SessionLogUploader::Start(const UploadConfiguration& config, const QString& archive,
                               std::function<void(const QString&)> announce) {
  // Waits for the previous upload, blocking the caller meanwhile: assigning to a thread that is
  // still joinable would end the program. Only then can cancel_ be reset without the old worker
  // seeing it.
  Join();
  cancel_ = false;
  worker_ = std::thread([this, config, archive, announce = std::move(announce)] {
    const UploadResult first = SendUploadFile(config, archive, nullptr, &cancel_);
    // A second attempt not made counts as Failed, so a cancelled upload is announced as not sent.
    const UploadResult second = first == UploadResult::Failed && !cancel_
                                    ? SendUploadFile(config, archive, nullptr, &cancel_)
                                    : UploadResult::Failed;
    announce(UploadAnnouncement(config, archive, first, second,
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss"))));
  });
}

}  // namespace tarvik
