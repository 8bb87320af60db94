#pragma once
// The raw feed log: one text file per session holding every received feed line exactly as it came
// (Latin-1, CR LF), with connection meta lines ("$V¦N¦1¦" + session code + "¦0¦0¦" + text) and comment
// lines ("*** ...") in between; between sessions an intersession log named after the program.
//
// The input thread writes received lines and meta lines, the main thread opens, rotates and closes
// the log and writes the session lines; one lock around every operation keeps the two from
// interleaving. Every write catches its own failure: the feed never stops because of the log. Bytes
// the disk refuses (full, or the file made read-only) wait, in order, and go out with the next write
// or RetryWaiting until they are written; when the log closes first they are reported lost. Health()
// reports each change once.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "model/session_records.h"
#include "platform/storage_health.h"

namespace tarvik {

// Who writes the log: the feed server's address and port, the program's title and version.
struct RawLogWriter {
  QString address;
  QString port;
  QString title;
  QString version;
};

// The log's bare file name (before ValidFileName) for the session, on the given day.
QString RawLogName(const TSessionInfo& session, const QString& appTitle, QDate date);
// "$V¦N¦1¦" + session code + "¦0¦0¦" + text + CR LF, in Latin-1.
QByteArray RawLogMetaLine(const QString& sessionCode, const QString& text);
// The folder of the raw logs, ending in "/": LogPath, else the data folder's "Logfiles" folder.
QString RawLogFolder();
// The current date and time in the system's short date and long time format.
QString RawLogStamp();

class RawFeedLog {
 public:
  bool IsOpen() const;
  QString FileName() const;
  // The code of the session the log was opened for.
  QString SessionCode() const;
  // The live session's code, handed over by the main thread after each drain. A log opened for a
  // session writes that session's code in its meta lines; a log opened before any code came (the
  // connection's) writes the live session's, so that a connection ended and made again in the middle
  // of a session is logged with that session's code.
  void FollowLiveSessionCode(const QString& code);

  // At most this many bytes wait for the disk; lines beyond them are given up.
  static constexpr qsizetype kMaxWaitingBytes = qsizetype(1) << 30;

  // Writes text as it is, straight to the file; false when no log is open or the text waits.
  bool Write(QByteArrayView text);
  // Writes text (Latin-1) with CR LF.
  bool WriteLine(const QString& text);
  // A connection meta line with the log's session code.
  bool WriteMeta(const QString& text);
  void Close();
  // Tries the waiting bytes again (cheap when none wait).
  void RetryWaiting();
  StorageHealth& Health() { return health_; }

  // Closes the open log and opens the one of this session: appended to when it exists, else created
  // with a "*** New Session - " line; when the log folder cannot be written the log goes to the data
  // folder's "Logfiles" folder, which becomes LogPath. Does nothing while the session code is "new".
  // Sets RawLogFileName. Main thread only (it reads the live session and LogPath).
  void NewSession(const TSessionInfo& session, const RawLogWriter& writer);
  // The session's log follows its session's names: a session begun before its run information came
  // (a heartbeat brought the new code first) has its log named with the run before it; once the names
  // are known the log takes the name they give, going on in a log of that name when one exists (an
  // earlier run of the session today). Only the log opened for this session code by NewSession moves;
  // bytes waiting for the disk go on into the log under its new name. Sets RawLogFileName. Main thread
  // only.
  void FollowSession(const TSessionInfo& session, const RawLogWriter& writer);
  // Closes the open log and opens `fileName` (appended to when it exists, else created), then writes
  // `firstLine` with CR LF; meta lines carry `sessionCode`. Sets RawLogFileName. False when the file
  // could not be opened.
  bool Open(const QString& fileName, const QString& sessionCode, const QString& firstLine);

 private:
  // The dialog about a log that cannot be opened is shown after the lock is released, so the input
  // thread never waits on a question to the user.
  bool OpenSessionLocked(const TSessionInfo& session, const RawLogWriter& writer);
  bool OpenLocked(const QString& fileName, QIODevice::OpenMode mode);
  // Opens `fileName` without closing first: bytes still waiting go on into it.
  bool OpenFileLocked(const QString& fileName, QIODevice::OpenMode mode);
  bool WriteLocked(QByteArrayView text);
  // Writes the waiting bytes; true once none wait.
  bool WriteWaitingLocked();
  void Queue(QByteArrayView text);
  // Closes the file after a last try of the waiting bytes.
  void CloseLocked();

  mutable std::mutex mutex_;
  QFile file_;
  QString session_code_;
  bool session_log_ = false;  // the open log was opened by NewSession for session_code_
  QString live_code_;         // the live session's code as last handed over
  QByteArray waiting_;
  std::atomic<bool> has_waiting_{false};
  int64_t given_up_ = 0;  // lines past the bound while the disk refused them
  StorageHealth health_;
};

// The program's one raw feed log, and the full name of the log now open or last opened.
extern RawFeedLog TheRawFeedLog;
extern QString RawLogFileName;

}  // namespace tarvik
