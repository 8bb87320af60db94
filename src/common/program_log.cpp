/*
 * Appends time-stamped lines to a rotating file and passes problems on to an announcement hook.
 * The functions that touch the shared ProgramLog lock its mutex, and the helpers ending in Locked
 * rely on the caller holding it. Lines go through WriteLocked, which keeps them in memory while no
 * file is open; OpenProgramLog then writes them out. ReportProblem and ReportRecovery share one
 * state per source, which decides whether a text is announced or only counted.
 */
#include "common/program_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

namespace tarvik {

ProgramLogHooks TheProgramLogHooks;

namespace {

// Lines reported before the log is opened are kept up to this many.
constexpr qsizetype kMaxPendingLines = 1000;

struct SourceState {
  QString text;     // the problem last reported
  int repeats = 0;  // how often it was reported again since
};

// The mutex guards every other field here and is not recursive, so code holding it must not call a
// function that locks it again.
struct ProgramLog {
  std::mutex mutex;
  QFile file;
  ProgramLogLimits limits;
  QStringList pending;
  QHash<QString, SourceState> sources;
};

// Built on first use, which C++ makes thread-safe, so lines can be logged before any set-up call.
ProgramLog& Log() {
  static ProgramLog log;
  return log;
}

QString Stamped(const QString& source, const QString& text) {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + u' ' + source +
         QStringLiteral(": ") + text;
}

QString Rotated(const QString& fileName, int n) { return fileName + u'.' + QString::number(n); }

// Moves "tarvik.log" to ".1", ".1" to ".2" ... and drops the oldest, then starts a new file.
void RotateLocked(ProgramLog& log) {
  const QString name = log.file.fileName();
  log.file.close();
  QFile::remove(Rotated(name, log.limits.keptFiles - 1));
  // Works from the oldest down because QFile::rename does not overwrite: with keptFiles 4, ".3" is
  // removed, ".2" becomes ".3", ".1" becomes ".2" and the current file becomes ".1".
  for (int n = log.limits.keptFiles - 2; n >= 1; --n) QFile::rename(Rotated(name, n), Rotated(name, n + 1));
  if (log.limits.keptFiles > 1)
    QFile::rename(name, Rotated(name, 1));
  else
    QFile::remove(name);
  log.file.setFileName(name);
  (void)log.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void WriteLocked(ProgramLog& log, const QString& line) {
  if (!log.file.isOpen()) {
    // Once the list is full, new lines are dropped and the earliest ones stay.
    if (log.pending.size() < kMaxPendingLines) log.pending.append(line);
    return;
  }
  const QByteArray bytes = line.toUtf8() + '\n';
  // An empty file is never rotated, so a single line longer than maxBytes is still written, to a
  // file of its own. With maxBytes 100, a file of 90 bytes is rotated before a 20-byte line.
  if (log.file.size() > 0 && log.file.size() + bytes.size() > log.limits.maxBytes) RotateLocked(log);
  log.file.write(bytes);
  log.file.flush();
}

void Announce(const QString& text) {
  const QString shown =
      text + QStringLiteral(" (") + QTime::currentTime().toString(QStringLiteral("h:mm:ss")) + u')';
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    TheProgramLogHooks.Announce(shown);
    return;
  }
  // The hook runs later, from the main thread's event loop, so the lambda carries its own copy of
  // the text.
  QMetaObject::invokeMethod(
      app, [shown] { TheProgramLogHooks.Announce(shown); }, Qt::QueuedConnection);
}

// Writes how often the source's last problem came again, when it did.
void WriteRepeatsLocked(ProgramLog& log, const QString& source, SourceState& state) {
  if (state.repeats == 0) return;
  WriteLocked(
      log,
      Stamped(source, QStringLiteral("the problem above was reported %1 more times").arg(state.repeats)));
  state.repeats = 0;
}

QtMessageHandler previous_handler = nullptr;
bool handler_installed = false;

void ProgramLogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Debug messages stay out of the log but still reach the previous handler or stderr.
  if (type != QtDebugMsg) {
    const char* kind = type == QtInfoMsg ? "info" : type == QtWarningMsg ? "warning" : "error";
    ProgramLog& log = Log();
    std::lock_guard lock(log.mutex);
    WriteLocked(log, Stamped(QLatin1String(kind), message));
  }
  if (previous_handler != nullptr)
    previous_handler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

bool OpenProgramLog(const QString& folder, const ProgramLogLimits& limits) {
  ProgramLog& log = Log();
  std::lock_guard lock(log.mutex);
  const QString fileName = QDir(folder).absoluteFilePath(QLatin1String(kProgramLogName));
  // Opening the same file again keeps it open with the limits it already has; the new ones are not
  // taken over.
  if (log.file.isOpen() && log.file.fileName() == fileName) return true;
  log.file.close();
  log.limits = limits;
  log.limits.keptFiles = std::max(log.limits.keptFiles, 1);
  log.file.setFileName(fileName);
  if (!QDir().mkpath(folder) || !log.file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    std::fprintf(stderr, "The program log %s cannot be written: %s\n", qPrintable(fileName),
                 qPrintable(log.file.errorString()));
    return false;
  }
  // Taken out of the log before the loop, since WriteLocked appends to log.pending whenever no
  // file is open and must not alter the list being walked.
  const QStringList pending = std::exchange(log.pending, {});
  for (const QString& line : pending) WriteLocked(log, line);
  return true;
}

void CloseProgramLog() {
  ProgramLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.file.close();
  log.sources.clear();
}

QString ProgramLogFileName() {
  ProgramLog& log = Log();
  std::lock_guard lock(log.mutex);
  return log.file.isOpen() ? log.file.fileName() : QString();
}

void ReportProblem(const QString& source, const QString& text) {
  {
    ProgramLog& log = Log();
    std::lock_guard lock(log.mutex);
    SourceState& state = log.sources[source];
    // Reports A, A, A, B from one source log A, then "reported 2 more times", then B; only the
    // first A and B are announced.
    if (state.text == text) {
      ++state.repeats;
      return;
    }
    WriteRepeatsLocked(log, source, state);
    state.text = text;
    WriteLocked(log, Stamped(source, text));
  }
  // Made after the lock is released, because the hook may run right here and may log something
  // itself, which would lock the mutex twice.
  Announce(text);
}

void ReportRecovery(const QString& source, const QString& text) {
  bool outstanding = false;
  {
    ProgramLog& log = Log();
    std::lock_guard lock(log.mutex);
    const auto found = log.sources.find(source);
    outstanding = found != log.sources.end();
    if (outstanding) {
      WriteRepeatsLocked(log, source, *found);
      log.sources.erase(found);
    }
    // Without a text the source is still forgotten and its repeat count written; only the recovery
    // line and the announcement are left out.
    if (text.isEmpty()) return;
    WriteLocked(log, Stamped(source, text));
  }
  if (outstanding) Announce(text);
}

void LogEvent(const QString& source, const QString& text) {
  ProgramLog& log = Log();
  std::lock_guard lock(log.mutex);
  WriteLocked(log, Stamped(source, text));
}

QString CurrentErrorText() {
  try {
    // Rethrows the exception in flight to find its type; with none being handled, this ends the
    // program through std::terminate.
    throw;
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void RouteQtMessagesToProgramLog() {
  // A second installation would return this handler as the previous one, and it would then call
  // itself without end.
  if (handler_installed) return;
  handler_installed = true;
  previous_handler = qInstallMessageHandler(ProgramLogMessageHandler);
}

void ResetProgramLog() {
  ProgramLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.file.close();
  // Unlike CloseProgramLog, this also discards lines still waiting for a file.
  log.pending.clear();
  log.sources.clear();
}

}  // namespace tarvik
