#pragma once
// The update check at start. The question to the update server runs on a worker thread and its
// answer comes back to the main thread only if it arrives within the time-out; with no update server
// set the check does not run at all. Start-up never waits for it.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

struct UpdateOffer {
  QString version{};  // four numbers joined by dots
  QString date{};     // as the server gives it
  QString url{};      // the new program or package
};

// Asks the server what it offers; runs on the worker thread; nothing when it cannot tell.
using UpdateQuery = std::function<std::optional<UpdateOffer>(const QString& server, const QString& version)>;

// True when offered is higher than current, both read as four dotted numbers (a missing part counts 0)
// compared part by part from the first; false when equal, lower or when a part is not a number.
bool IsNewerVersion(const QString& offered, const QString& current);

// "New Version Available. Updated " D " V" N " vs Current Version V" C "."
QString NewVersionText(const UpdateOffer& offer, const QString& currentVersion);

// Runs query on a worker thread and, when it answers in time with a newer version, calls onNewer on
// receiver's thread (not at all once receiver is gone). False when no check was started: no server
// or no query.
bool StartUpdateCheck(const QString& server, const QString& currentVersion, const UpdateQuery& query,
                      std::chrono::milliseconds timeout, QObject* receiver,
                      std::function<void(const UpdateOffer&)> onNewer);

}  // namespace tarvik
