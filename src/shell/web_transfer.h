#pragma once
// Downloads over HTTPS with libcurl, for the update check, the update package and the entry lists.
// Only https addresses are followed (redirects included), the server's certificate and name are
// checked against the system's authorities or the file of [Application] CAFile, and only a complete
// answer with a 2xx status counts: a file is replaced by a download only then. These calls block:
// run them off the main thread (WorkerThread).
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace tarvik {

struct WebOptions {
  // A file of authorities to check servers against instead of the system's; empty for the system's.
  QString caFile;
  long timeoutSeconds = 30;
  // Set from another thread to end a transfer under way.
  const std::atomic<bool>* cancel = nullptr;
  // Bytes received so far and the announced length (0 when unknown), called on the transfer's thread.
  std::function<void(int64_t received, int64_t total)> progress;
};

struct WebResult {
  bool ok = false;    // a complete answer with a 2xx status
  long status = 0;    // the HTTP status, 0 when no answer came
  QString error;      // why not ok
  int64_t bytes = 0;  // bytes received
};

// [Application] CAFile of the settings file.
QString WebCertificateFile();

// GET of an https address, the body written to `out`.
WebResult HttpsGet(const QString& url, QIODevice& out, const WebOptions& options);
// The same into memory (answers of a few kilobytes).
WebResult HttpsGetText(const QString& url, QByteArray& body, const WebOptions& options);

struct DownloadResult {
  QString file;          // folder + name when a complete download is there; empty otherwise
  QString error;         // why the request failed
  QStringList problems;  // files that could not be moved, as the messages to show
  int64_t bytes = 0;
};

// Downloads url as folder + name: into name with ".tmp" in place of its extension first; a complete
// 2xx answer then replaces name, whose former file becomes name with ".bak" in place of its
// extension. A failed request leaves name and name.bak as they were and removes the ".tmp" file.
DownloadResult DownloadReplacing(const QString& url, const QString& folder, const QString& name,
                                 const WebOptions& options);

// One job at a time on a thread of its own. Destroying it (or starting the next job) asks the job
// under way to end through the cancel flag it was given and waits for it.
class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread();
  void Start(std::function<void(const std::atomic<bool>& cancel)> job);
  // Waits for the job under way.
  void Join();

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
};

}  // namespace tarvik
