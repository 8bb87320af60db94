// The invalid-lap message "$I": a lap already reported does not count. Its SessionLog row is marked
// "Invalidated"; the lap in memory keeps its status (the delete-lap message marks that one).
#include "feed/feed_fields.h"
#include "feed/feed_session_code.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

void TKastrow::ProcessInvalidLap(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(1);
  const QByteArray action = fields.Next();
  fields.Skip(1);
  const QByteArray session = fields.Next();
  const QString number = fields.NextText();
  const QByteArray transponder = fields.Next();
  const QByteArray elapsed = fields.Next();
  if (action != "N" || !SessionRowsWanted(SessionLogTable)) return;
  QVariantList key;
  try {
    key = {RowSessionCode(session), number, qint64{ParseNumber(elapsed, true)},
           ParseNumber(transponder, true)};
  } catch (const FeedNumberError&) {
    ++ErrorCount;
    return;
  }
  // The row is keyed as the completed-lap message wrote it, session code included; the first such row
  // is marked.
  SessionDatabase.Defer(
      [key] {
        SessionDatabase.Execute(
            QStringLiteral(
                "UPDATE SessionLog SET Status='Invalidated' WHERE rowid=(SELECT rowid FROM "
                "SessionLog WHERE SessionCode=? AND Number=? AND ElapsedTime=? AND TransponderID=? "
                "ORDER BY rowid LIMIT 1)"),
            key);
      },
      [this] { ++ErrorCount; });
}

}  // namespace tarvik
