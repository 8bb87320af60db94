/*
 * Fetches https addresses with libcurl into a device, into memory or into a file that replaces an
 * older one. HttpsGet does the request; HttpsGetText and DownloadReplacing only choose where the
 * body goes and what follows. During a transfer libcurl calls WriteBody and Progress on the
 * calling thread, both working on one Transfer on HttpsGet's stack. WorkerThread supplies the
 * thread for such blocking calls and the cancel flag that Progress can poll through WebOptions.
 */
#include "shell/web_transfer.h"

#include <curl/curl.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "common/install_location.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Transfer {
  QIODevice* out;
  const WebOptions* options;
  bool writeFailed = false;
};

// Returning a count other than the one received makes libcurl end the transfer with a write error.
// writeFailed lets HttpsGet report the device's own reason instead of libcurl's general one.
size_t WriteBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const qint64 length = qint64(size * count);
  if (transfer->out->write(data, length) != length) {
    transfer->writeFailed = true;
    return 0;
  }
  return size_t(length);
}

// A nonzero return aborts the transfer. libcurl also calls this while no data moves, so a cancel
// is noticed during a stall.
int Progress(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<const Transfer*>(context);
  const WebOptions& options = *transfer->options;
  if (options.cancel != nullptr && options.cancel->load()) return 1;
  if (options.progress && received > 0) options.progress(int64_t(received), int64_t(total));
  return 0;
}

const char kNotReplaced[] = "Please rename or delete the file and try to download the update again.";

}  // namespace

QString WebCertificateFile() {
  return IniFile(SettingsFileToRead())
      .ReadString(QStringLiteral("Application"), QStringLiteral("CAFile"), {});
}

WebResult HttpsGet(const QString& url, QIODevice& out, const WebOptions& options) {
  WebResult result;
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) {
    result.error = QStringLiteral("No transfer could be started.");
    return result;
  }
  Transfer transfer{&out, &options};
  const QByteArray address = url.toUtf8();
  const QByteArray caFile = QFile::encodeName(options.caFile);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  // The connection gets at most 30 seconds of the whole time: a limit of 600 gives 30, one of 10
  // gives 10. CURLOPT_TIMEOUT covers the body too, so a large download needs a limit to match its
  // size.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(options.timeoutSeconds, 30L));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Tarvik");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // libcurl leaves out the progress callback unless this is 0, and cancelling depends on that
  // callback.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(c);
  // Status and bytes are read before the code is judged, so a broken transfer also reports how far
  // it came.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  curl_off_t bytes = 0;
  curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  result.bytes = int64_t(bytes);
  if (code != CURLE_OK) {
    result.error = transfer.writeFailed ? out.errorString() : QString::fromUtf8(curl_easy_strerror(code));
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("The server answered %1.").arg(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

WebResult HttpsGetText(const QString& url, QByteArray& body, const WebOptions& options) {
  QBuffer buffer(&body);
  buffer.open(QIODevice::WriteOnly);
  return HttpsGet(url, buffer, options);
}

DownloadResult DownloadReplacing(const QString& url, const QString& folder, const QString& name,
                                 const WebOptions& options) {
  DownloadResult result;
  const QString target = IncludeTrailingSlash(folder) + name;
  const QString partial = ChangeFileExt(target, ".tmp");
  const QString backup = ChangeFileExt(target, ".bak");
  if (QFileInfo::exists(partial) && !QFile::remove(partial)) {
    result.problems.append(
        QStringLiteral("Could not download file. Please restart the software and try again."));
    return result;
  }
  QFile out(partial);
  // NewOnly makes the open fail if a file of that name has appeared since the removal above.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    result.error = out.errorString();
    return result;
  }
  const WebResult got = HttpsGet(url, out, options);
  result.bytes = got.bytes;
  // Closed before any rename, since Windows does not rename a file that is open here.
  out.close();
  if (!got.ok) {
    result.error = got.error;
    QFile::remove(partial);
    return result;
  }
  if (QFileInfo::exists(target)) {
    // QFile::rename does not overwrite, so each name must be free first: the old backup goes, then
    // the target moves to it, then the download takes the target's name.
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
      result.problems.append("Could not delete previous update file " + backup + ".\r\n" + kNotReplaced);
      return result;
    }
    if (!QFile::rename(target, backup)) {
      result.problems.append("Could not rename " + target + ".\r\n" + kNotReplaced);
      return result;
    }
  }
  if (!QFile::rename(partial, target)) {
    result.problems.append("Could not rename " + partial + ".\r\nPlease try to download the update again.");
    return result;
  }
  result.file = target;
  return result;
}

WorkerThread::~WorkerThread() {
  cancel_ = true;
  Join();
}

void WorkerThread::Join() {
  // Joining a thread that never started or was already joined would throw.
  if (thread_.joinable()) thread_.join();
}

// The order matters: the flag may be cleared only after the old job has ended, or that job could
// miss the request and run on. A job must not call this itself, as a thread cannot join itself.
void WorkerThread::Start(std::function<void(const std::atomic<bool>& cancel)> job) {
  cancel_ = true;
  Join();
  cancel_ = false;
  thread_ = std::thread([this, job = std::move(job)] { job(cancel_); });
}

}  // namespace tarvik
