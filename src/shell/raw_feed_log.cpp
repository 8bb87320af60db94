/*
 * Writes feed text through the file's descriptor and keeps in memory what the disk refuses. Write,
 * WriteLine and WriteMeta all lead to WriteLocked, which writes directly while nothing waits and
 * otherwise queues behind the waiting bytes, so the order holds. NewSession, Open and
 * FollowSession decide which file is open and set RawLogFileName. mutex_ guards the file, the
 * queue and the session codes; it is not recursive, and the methods ending in Locked expect it to
 * be held, except OpenSessionLocked, which takes it itself.
 */
#include "shell/raw_feed_log.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/file_names.h"
#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/write_faults.h"

namespace tarvik {

RawFeedLog TheRawFeedLog;
QString RawLogFileName;

namespace {

QByteArray Latin1Line(const QString& text) { return (text + QStringLiteral("\r\n")).toLatin1(); }

// Writes as much of `text` as the file takes; errno says why it stopped short.
qsizetype WriteSome(int fd, QByteArrayView text) {
  qsizetype done = 0;
  while (done < text.size()) {
    if (const int fault = InjectedWriteFault()) {
      errno = fault;
      break;
    }
    // The system may take fewer bytes than asked: if 60 of 100 are written, the next round offers
    // the remaining 40. An interrupted call wrote nothing and is simply repeated.
    const ssize_t n = ::write(fd, text.data() + done, size_t(text.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Counts at least one, so a remainder cut off before its line end still counts: "ab" gives 1, and
// two complete lines give 2.
int64_t LineCount(QByteArrayView bytes) { return std::max<int64_t>(1, bytes.count('\n')); }

// The fields shared by the session comment lines: E (C) (A:P) : T V @D.
QString SessionLineTail(const TSessionInfo& session, const RawLogWriter& writer) {
  return session.EventName + " (" + session.SessionCode + ") (" + writer.address + ":" + writer.port +
         ") : " + writer.title + " " + writer.version + " @" + RawLogStamp();
}

// Appends the whole of `from` to `to` and removes `from`; false when `from` cannot be read or `to`
// cannot take it (`from` is then kept).
bool AppendFileTo(const QString& from, const QString& to) {
  QFile source(from);
  QFile target(to);
  if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::Append)) return false;
  const QByteArray bytes = source.readAll();
  if (target.write(bytes) != bytes.size()) return false;
  source.close();
  return source.remove();
}

}  // namespace

// With event "Sprint", track "Oval", run "R1" and code "7" the name is "Sprint(Oval)-R1_(7)_" plus
// the day and ".log". While the code is empty or "new" the series takes the place of "(7)".
// Without an event name the program's title is used.
QString RawLogName(const TSessionInfo& session, const QString& appTitle, QDate date) {
  const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
  if (session.EventName.isEmpty()) return appTitle + "_" + day + ".log";
  const QString stem = session.EventName + "(" + session.TrackName + ")-" + session.RunName;
  if (session.SessionCode.isEmpty() || session.SessionCode == QLatin1String("new"))
    return stem + "_" + session.Series + "_" + day + ".log";
  return stem + "_(" + session.SessionCode + ")_" + day + ".log";
}

QByteArray RawLogMetaLine(const QString& sessionCode, const QString& text) {
  // In Latin-1 each separator is the single byte A6; UTF-8 would make it two.
  return Latin1Line(QStringLiteral("$V\u00A6N\u00A61\u00A6") + sessionCode +
                    QStringLiteral("\u00A60\u00A60\u00A6") + text);
}

QString RawLogStamp() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return locale.toString(now.date(), QLocale::ShortFormat) + " " +
         locale.toString(now.time(), QLocale::LongFormat);
}

QString RawLogFolder() {
  // Only LogPath gets a slash added here; DataFolder and kLogFolderName are joined as they are and
  // must bring their own.
  return LogPath.isEmpty() ? DataFolder + kLogFolderName : IncludeTrailingSlash(LogPath);
}

bool RawFeedLog::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_.isOpen();
}

QString RawFeedLog::FileName() const {
  std::lock_guard lock(mutex_);
  return file_.fileName();
}

QString RawFeedLog::SessionCode() const {
  std::lock_guard lock(mutex_);
  return session_code_;
}

void RawFeedLog::FollowLiveSessionCode(const QString& code) {
  std::lock_guard lock(mutex_);
  live_code_ = code;
}

// True means that this text and everything queued before it are in the file. With no log open the
// text is dropped, not queued.
bool RawFeedLog::WriteLocked(QByteArrayView text) {
  if (!file_.isOpen()) return false;
  if (!waiting_.isEmpty()) {
    Queue(text);
    return WriteWaitingLocked();
  }
  const qsizetype written = WriteSome(file_.handle(), text);
  if (written == text.size()) return true;
  health_.Failed(file_.fileName(), StorageFailureReason(errno));
  // Queues only the part not yet written; queuing the whole text would repeat its beginning in the
  // log.
  Queue(text.sliced(written));
  return false;
}

void RawFeedLog::Queue(QByteArrayView text) {
  // A text that does not fit is refused whole instead of being cut. given_up_ counts the refusals,
  // and QueueFull is reported for the first of them only, until the count is reset.
  if (waiting_.size() + text.size() > kMaxWaitingBytes) {
    if (given_up_++ == 0) health_.QueueFull();
    return;
  }
  waiting_.append(text);
  has_waiting_.store(true, std::memory_order_release);
}

// Needs an open file, which its callers make sure of. What was written leaves the front of the
// queue, so a later try goes on at the first missing byte.
bool RawFeedLog::WriteWaitingLocked() {
  const qsizetype written = WriteSome(file_.handle(), waiting_);
  // Saved at once, because the calls that follow may change errno.
  const int refusal = errno;
  waiting_.remove(0, written);
  if (!waiting_.isEmpty()) {
    health_.Failed(file_.fileName(), StorageFailureReason(refusal));
    return false;
  }
  waiting_.squeeze();
  has_waiting_.store(false, std::memory_order_release);
  // Reports the texts given up while the disk refused and starts the count again, before writing
  // is reported as resumed.
  health_.Lost(std::exchange(given_up_, 0));
  health_.Resumed();
  return true;
}

void RawFeedLog::RetryWaiting() {
  // Reads the flag without the lock, so a call with nothing waiting does not hold up the writing
  // thread. The state is tested again under the lock, since the queue may have been written or the
  // log closed in between.
  if (!has_waiting_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(mutex_);
  if (file_.isOpen() && !waiting_.isEmpty()) WriteWaitingLocked();
}

void RawFeedLog::CloseLocked() {
  if (file_.isOpen() && !waiting_.isEmpty() && !WriteWaitingLocked()) {
    health_.Lost(LineCount(waiting_) + std::exchange(given_up_, 0));
    health_.Closed();
  }
  // Emptied so that bytes of this log cannot end up in the next file opened.
  waiting_.clear();
  has_waiting_.store(false, std::memory_order_release);
  given_up_ = 0;
  file_.close();
}

bool RawFeedLog::Write(QByteArrayView text) {
  std::lock_guard lock(mutex_);
  return WriteLocked(text);
}

bool RawFeedLog::WriteLine(const QString& text) { return Write(Latin1Line(text)); }

bool RawFeedLog::WriteMeta(const QString& text) {
  std::lock_guard lock(mutex_);
  // Uses WriteLocked because Write would lock mutex_ a second time and hang. One lock also keeps
  // the choice of code and the writing together.
  return WriteLocked(RawLogMetaLine(session_code_.isEmpty() ? live_code_ : session_code_, text));
}

void RawFeedLog::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool RawFeedLog::OpenLocked(const QString& fileName, QIODevice::OpenMode mode) {
  CloseLocked();
  return OpenFileLocked(fileName, mode);
}

bool RawFeedLog::OpenFileLocked(const QString& fileName, QIODevice::OpenMode mode) {
  file_.setFileName(fileName);
  // Creates missing folders on the way. A failure here shows up when the file is opened.
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  // Written through its descriptor: nothing is buffered in the file object.
  return file_.open(mode | QIODevice::Unbuffered);
}

void RawFeedLog::NewSession(const TSessionInfo& session, const RawLogWriter& writer) {
  if (session.SessionCode == QLatin1String("new")) return;
  if (!OpenSessionLocked(session, writer))
    ShowMessage("Could not open logifle. Please check write permissions for file " + RawLogFileName);
}

void RawFeedLog::FollowSession(const TSessionInfo& session, const RawLogWriter& writer) {
  std::lock_guard lock(mutex_);
  if (!session_log_ || !file_.isOpen() || session.EventName.isEmpty() || session.SessionCode != session_code_)
    return;
  const QString current = file_.fileName();
  const QString name = QFileInfo(current).absolutePath() + '/' +
                       ValidFileName(RawLogName(session, writer.title, QDate::currentDate()));
  if (name == current) return;
  // Closes the file directly, not through CloseLocked, which would empty the queue; the waiting
  // bytes are to go on into the renamed log.
  file_.close();
  // QFile::rename does not replace an existing file, so when the name is taken the text is
  // appended to that file instead. If the move fails, logging goes on under the old name.
  const bool moved = QFileInfo::exists(name) ? AppendFileTo(current, name) : QFile::rename(current, name);
  RawLogFileName = moved ? name : current;
  if (OpenFileLocked(RawLogFileName, QIODevice::Append) && !waiting_.isEmpty()) WriteWaitingLocked();
}

bool RawFeedLog::Open(const QString& fileName, const QString& sessionCode, const QString& firstLine) {
  std::lock_guard lock(mutex_);
  // Marks the log as not belonging to NewSession, so FollowSession leaves its name alone.
  session_log_ = false;
  session_code_ = sessionCode;
  RawLogFileName = fileName;
  const QIODevice::OpenMode mode = QFileInfo::exists(fileName) ? QIODevice::Append : QIODevice::WriteOnly;
  if (!OpenLocked(fileName, mode)) return false;
  // The result is not needed: if the disk refuses the line it waits in the queue, and the log
  // still counts as open.
  WriteLocked(Latin1Line(firstLine));
  return true;
}

bool RawFeedLog::OpenSessionLocked(const TSessionInfo& session, const RawLogWriter& writer) {
  std::lock_guard lock(mutex_);
  // Closes first, so the last try for the old log's waiting bytes still goes to the old file.
  CloseLocked();
  session_log_ = true;
  session_code_ = session.SessionCode;
  // Feed text names the file: ValidFileName keeps it one name inside the log folder.
  const QString name = ValidFileName(RawLogName(session, writer.title, QDate::currentDate()));
  const QString folder = RawLogFolder();
  const QString tail = SessionLineTail(session, writer);
  RawLogFileName = folder + name;

  if (QFileInfo::exists(RawLogFileName)) {
    if (OpenLocked(RawLogFileName, QIODevice::Append)) return true;
    if (OpenLocked(RawLogFileName, QIODevice::WriteOnly | QIODevice::Truncate))
      WriteLocked(Latin1Line("*** New Session (append failed) - " + tail));
    return true;
  }
  // A new log counts as usable only when its first line could be written too. A file that opens on
  // a full disk therefore also leads to the second attempt.
  if (OpenLocked(RawLogFileName, QIODevice::WriteOnly) &&
      WriteLocked(Latin1Line("*** New Session - " + tail)))
    return true;
  WriteLocked(Latin1Line("*** CloseFile in NewSession (2nd attempt)- " + tail));
  CloseLocked();
  // Changes the global LogPath, so RawLogFolder gives this folder for later sessions as well.
  LogPath = DataFolder + kLogFolderName;
  RawLogFileName = LogPath + name;
  // Append keeps the contents if the fallback folder already has a log of this name.
  if (OpenLocked(RawLogFileName, QIODevice::WriteOnly | QIODevice::Append) &&
      WriteLocked(Latin1Line("*** New Session (2nd attempt) - " + tail)))
    return true;
  // Leaves no half-opened log behind: IsOpen is false afterwards, and lines still waiting are
  // reported lost.
  CloseLocked();
  return false;
}

}  // namespace tarvik
