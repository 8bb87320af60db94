#pragma once
// What the session database and the raw feed log report about writes the disk refused, in the words
// the operator reads: one announcement per change (refused, written again, limit reached, lost) and,
// while writes wait, a note in the main window's caption naming the file and the reason.
#include <QString>
#include <optional>

#include "platform/storage_health.h"

namespace tarvik {

// What waits in the file: "rows" (session database) or "lines" (raw feed log).
QString StorageEventText(const StorageEvent& event, const QString& items);

// " [NOT SAVED: file (reason), ...]" for the outages under way, empty when there is none.
QString StorageCaptionNote(const QList<std::optional<StorageEvent>>& outages);

// Reports every change that `health` noted since the last call through the program log: a refusal, a
// full queue or lost items as a problem of "Writing <file>", written rows again as its recovery. Each is
// thus logged and announced once.
void ReportStorageEvents(StorageHealth& health, const QString& items);

}  // namespace tarvik
