/*
 * Only the flag's first character decides the status, so an empty text returns before front()
 * could read it.
 */
#include "model/session_flag_status.h"

namespace tarvik {

void SetSessionStatusForFlag(TSessionInfo& session, const QString& flag) {
  if (flag.isEmpty()) return;
  if (QStringLiteral("RGKWY").contains(flag.front()))
    session.SessionStatus = QStringLiteral("In Progress");
  else if (flag.front() == u'C')
    session.SessionStatus = QStringLiteral("FINISHED");
}

}  // namespace tarvik
