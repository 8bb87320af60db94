#pragma once
// The office program's processes as the link starts and ends them. An office is started apart from
// this program, its standard streams on the null device: it may outlive the program, and whatever
// reads the program's output (a terminal, a test runner) must not wait for the office as well. An
// office started for a pipe is found again by the argument that tells it to accept on that pipe.
#include <QList>
#include <QString>

#include "platform/office/office_link.h"

namespace tarvik {

// The argument that tells an office to accept links on `pipeName`.
QString OfficeAcceptArgument(const QString& pipeName);
// Starts the office of `options`, accepting on its pipe; its process id. Throws SpreadsheetError.
qint64 StartOfficeProcess(const OfficeLinkOptions& options);
// The running processes of this user that were started to accept on `pipeName` (the office's launcher
// and the office itself).
QList<qint64> OfficeProcesses(const QString& pipeName);
// Waits up to `timeoutMs` until every process of `pids` has ended; whether they all have.
bool AllEndWithin(const QList<qint64>& pids, int timeoutMs);
// Kills every process started to accept on `pipeName`, and waits until they have ended.
void KillOfficeProcesses(const QString& pipeName);

}  // namespace tarvik
