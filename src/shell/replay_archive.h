#pragma once
// Zipped replay logs. Only the log itself is taken out of the archive: the first "*.log" entry, or
// else the first "*.txt", under its own file name into a folder the caller made fresh for it (a
// temporary folder), so nothing beside the archive or elsewhere is written or replaced. Entries whose
// names would leave the folder (absolute, "..", "\", ":") and links are never taken.
#include <QString>

namespace tarvik {

struct ReplayArchiveEntry {
  QString fileName;  // the extracted log; empty when the archive holds none
  // The archive or the entry could not be read or written, or every log in it was refused (each
  // named with the reason).
  QString error;
};

ReplayArchiveEntry ExtractReplayLog(const QString& archivePath, const QString& folder);

}  // namespace tarvik
