#pragma once
// What the session database and the raw feed log report about writes the disk refused, in the words
// the operator reads: one announcement per change (refused, written again, limit reached, lost) and,
// while writes wait, a note in the main window's caption naming the file and the reason.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/storage_health.h"

namespace tarvik {

// What waits in the file: "rows" (session database) or "lines" (raw feed log).
QString StorageEventText(const StorageEvent& event, const QString& items);

// " [NOT SAVED: file (reason), ...]" for the outages under way, empty when there is none.
QString StorageCaptionNote(const QList<std::optional<StorageEvent>>& outages);

// The announcements of every change that `health` reported since the last call.
QStringList TakeStorageAnnouncements(StorageHealth& health, const QString& items);

}  // namespace tarvik
