#pragma once
// The program's own log and the one road for problems the user must not miss.
//
// The program log is "tarvik.log" in the log folder: one line per event, with the date and time, what it
// concerns and what happened. It is rotated when it reaches its size limit: "tarvik.log" becomes
// "tarvik.log.1" and so on, and the oldest is dropped. Lines reported before the log is opened are kept
// and written when it opens.
//
// A problem (a failed step, a file that could not be read, a lost connection) is written to the log
// with its reason and shown in the announcement list once: while the same source keeps reporting the
// same text the repeats are only counted, so an error that recurs at every tick neither floods the
// announcements nor the log. A new text from the source, or the source's recovery, is reported again.
// Everything here may be called from any thread; announcements are always made in the main thread.
#include <QString>
#include <functional>

namespace tarvik {

struct ProgramLogHooks {
  // Adds a line on top of the announcement list (the main window installs it).
  std::function<void(const QString& text)> Announce = [](const QString&) {};
};
extern ProgramLogHooks TheProgramLogHooks;

// The log's file name in its folder.
inline constexpr char kProgramLogName[] = "tarvik.log";

struct ProgramLogLimits {
  qint64 maxBytes = 1 << 20;  // a file is rotated before it grows past this
  int keptFiles = 4;          // "tarvik.log" and up to keptFiles - 1 older ones
};

// Opens the log in `folder` (made when missing), appending to the file there; the log open before is
// closed. False, with the reason logged to stderr, when the file cannot be opened: lines are then kept
// until a later open succeeds.
bool OpenProgramLog(const QString& folder, const ProgramLogLimits& limits = {});
// Closes the log at the program's end; the problems reported so far are forgotten.
void CloseProgramLog();
// The full name of the open log; empty when none is open.
QString ProgramLogFileName();

// A problem of `source`: `text` says what was wrong and what was done about it.
void ReportProblem(const QString& source, const QString& text);
// The problem of `source` is over. A non-empty text is logged, and announced when the source had a
// problem reported; the next problem of the source is reported again even when its text is the same
// as before.
void ReportRecovery(const QString& source, const QString& text = {});
// A line for the log only (connection attempts, start and end of the program).
void LogEvent(const QString& source, const QString& text);

// The text of the exception being handled (call it inside a catch block): its what(), else "unknown
// error".
QString CurrentErrorText();

// Warnings and errors that Qt and the program write with qWarning() and qCritical() (and the default
// answers of an unattended run, written with qInfo()) go to the program log as well as to stderr.
void RouteQtMessagesToProgramLog();

// Forgets what was reported and closes the log (tests).
void ResetProgramLog();

}  // namespace tarvik
