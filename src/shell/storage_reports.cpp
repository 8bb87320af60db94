/*
 * Words storage events for the operator. ReportStorageEvents drains the pending events and passes
 * each text from StorageEventText to the program log, while StorageCaptionNote independently turns
 * the outages it is given into a caption suffix.
 */
#include "shell/storage_reports.h"

#include <QFileInfo>
#include <QStringList>

#include "common/program_log.h"

namespace tarvik {

QString StorageEventText(const StorageEvent& event, const QString& items) {
  const QString file = "Writing " + event.fileName;
  switch (event.kind) {
    case StorageEvent::Kind::Failed:
      return file + " failed (" + event.reason + "): its " + items +
             " wait and are written as soon as it can be written again";
    case StorageEvent::Kind::Resumed:
      return file + " again: every one of its " + items + " that waited is written";
    case StorageEvent::Kind::QueueFull:
      return file + " failed for too long (" + event.reason + "): its waiting " + items +
             " reached their limit, the " + items + " after them are lost";
    case StorageEvent::Kind::Lost:
      return file + " failed (" + event.reason + "): " + QString::number(event.count) + " of its " + items +
             " are lost";
  }
  // Reached only by a kind that has no case above.
  return {};
}

QString StorageCaptionNote(const QList<std::optional<StorageEvent>>& outages) {
  QStringList files;
  // Entries without an outage are skipped. One for /data/a.db with the reason "disk full" gives "
  // [NOT SAVED: a.db (disk full)]".
  for (const std::optional<StorageEvent>& outage : outages)
    if (outage) files.append(QFileInfo(outage->fileName).fileName() + " (" + outage->reason + ")");
  return files.isEmpty() ? QString() : " [NOT SAVED: " + files.join(", ") + "]";
}

void ReportStorageEvents(StorageHealth& health, const QString& items) {
  if (!health.HasEvents()) return;
  for (const StorageEvent& event : health.TakeEvents()) {
    // A problem and its recovery share this source text, so both are reported under the same name.
    const QString source = "Writing " + event.fileName;
    if (event.kind == StorageEvent::Kind::Resumed)
      ReportRecovery(source, StorageEventText(event, items));
    else
      ReportProblem(source, StorageEventText(event, items));
  }
}

}  // namespace tarvik
