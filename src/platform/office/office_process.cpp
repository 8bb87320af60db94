#include "platform/office/office_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace tarvik {

QString OfficeAcceptArgument(const QString& pipeName) {
  return "--accept=pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext";
}

qint64 StartOfficeProcess(const OfficeLinkOptions& options) {
  QStringList arguments{OfficeAcceptArgument(options.pipeName), "--norestore", "--nologo", "--nodefault",
                        "--nolockcheck"};
  if (!options.profileFolder.isEmpty())
    arguments << "-env:UserInstallation=" + QUrl::fromLocalFile(options.profileFolder).toString();
  if (options.hidden)
    arguments << "--headless"
              << "--invisible";
  QProcess office;
  office.setProgram(options.program);
  office.setArguments(arguments);
  office.setStandardInputFile(QProcess::nullDevice());
  office.setStandardOutputFile(QProcess::nullDevice());
  office.setStandardErrorFile(QProcess::nullDevice());
  qint64 started = 0;
  if (!office.startDetached(&started)) throw SpreadsheetError("The office program could not be started.");
  return started;
}

QList<qint64> OfficeProcesses(const QString& pipeName) {
  const QByteArray accept = OfficeAcceptArgument(pipeName).toLocal8Bit();
  const uint user = ::getuid();
  QList<qint64> found;
  for (const QFileInfo& entry :
       QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const qint64 pid = entry.fileName().toLongLong(&numeric);
    if (!numeric || entry.ownerId() != user) continue;
    QFile commandLine(entry.filePath() + QStringLiteral("/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly)) continue;  // ended meanwhile
    // An ended process that is not yet reaped has an empty command line.
    if (commandLine.readAll().split('\0').contains(accept)) found << pid;
  }
  return found;
}

bool AllEndWithin(const QList<qint64>& pids, int timeoutMs) {
  // A process descriptor turns readable when its process ends, whoever its parent is.
  std::vector<pollfd> running;
  for (const qint64 pid : pids) {
    const int descriptor = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (descriptor >= 0) running.push_back({descriptor, POLLIN, 0});
  }
  QElapsedTimer waited;
  waited.start();
  while (!running.empty()) {
    const int left = int(std::max<qint64>(0, timeoutMs - waited.elapsed()));
    if (::poll(running.data(), running.size(), left) < 0 && errno != EINTR) break;
    const auto ended =
        std::partition(running.begin(), running.end(), [](const pollfd& p) { return p.revents == 0; });
    std::for_each(ended, running.end(), [](const pollfd& p) { ::close(p.fd); });
    running.erase(ended, running.end());
    if (left == 0) break;
  }
  std::for_each(running.begin(), running.end(), [](const pollfd& p) { ::close(p.fd); });
  return running.empty();
}

void KillOfficeProcesses(const QString& pipeName) {
  // The launcher starts the office again when it ends asking for a restart (as on a profile's first
  // start), so the processes are looked for again until none is left.
  for (int round = 0; round < 3; ++round) {
    const QList<qint64> office = OfficeProcesses(pipeName);
    if (office.isEmpty()) return;
    for (const qint64 pid : office) ::kill(pid_t(pid), SIGKILL);
    AllEndWithin(office, 10000);
  }
}

}  // namespace tarvik
