#include "feed/session_start_time.h"

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {

namespace {

// The session's row keeps the start time, so that a restored session times its crossings as the live
// one did.
void WriteStartTimeRow() {
  if (!SessionRowsWanted(SessionInfoTable)) return;
  SessionDatabase.Defer(
      [code = LiveSessionInfo.SessionCode, start = qint64(LiveSessionInfo.StartTime)] {
        UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {QStringLiteral("SessionCode")}, {code},
                  {QStringLiteral("StartTime")}, {start});
      },
      [] {});
}

}  // namespace

bool SessionStartTimeKnown() { return LiveSessionInfo.StartTimeKnown || LiveSessionInfo.StartTime > 0; }

void LearnSessionStartTime(int64_t startTime) {
  LiveSessionInfo.StartTime = static_cast<int32_t>(startTime);
  LiveSessionInfo.StartTimeKnown = true;
  WriteStartTimeRow();
}

}  // namespace tarvik
