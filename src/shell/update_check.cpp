#include "shell/update_check.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <memory>

namespace tarvik {
namespace {

// The first four dotted parts as numbers, a missing or empty part as 0; none when a part is no number.
std::optional<QList<int>> VersionParts(const QString& version) {
  const QStringList texts = version.split('.');
  QList<int> parts;
  for (int i = 0; i < 4; ++i) {
    const QString text = i < texts.size() ? texts[i].trimmed() : QString();
    bool ok = text.isEmpty();
    const int part = ok ? 0 : text.toInt(&ok);
    if (!ok || part < 0) return std::nullopt;
    parts.append(part);
  }
  return parts;
}

}  // namespace

bool IsNewerVersion(const QString& offered, const QString& current) {
  const auto a = VersionParts(offered);
  const auto b = VersionParts(current);
  return a && b && *a > *b;
}

QString NewVersionText(const UpdateOffer& offer, const QString& currentVersion) {
  return "New Version Available. Updated " + offer.date + " V" + offer.version + " vs Current Version V" +
         currentVersion + ".";
}

bool StartUpdateCheck(const QString& server, const QString& currentVersion, const UpdateQuery& query,
                      std::chrono::milliseconds timeout, QObject* receiver,
                      std::function<void(const UpdateOffer&)> onNewer) {
  if (server.trimmed().isEmpty() || !query) return false;
  const QDeadlineTimer deadline(timeout);
  QPointer<QObject> target(receiver);
  // The worker deletes itself when done; a late answer is dropped, never waited for.
  QThread* worker = QThread::create([=] {
    const std::optional<UpdateOffer> offer = query(server, currentVersion);
    if (!offer || deadline.hasExpired() || !IsNewerVersion(offer->version, currentVersion)) return;
    // Handed to the main thread, where the receiver is checked for being still there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [=] {
          if (target) onNewer(*offer);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
  return true;
}

}  // namespace tarvik
