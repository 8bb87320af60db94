#pragma once
// The session's status text as the flag the heartbeat gives sets it.
#include <QString>

#include "model/session_records.h"

namespace tarvik {

// "In Progress" under a racing flag (R, G, K, W or Y), "FINISHED" once the session is cold (C); any
// other flag leaves the status text as it is.
void SetSessionStatusForFlag(TSessionInfo& session, const QString& flag);

}  // namespace tarvik
