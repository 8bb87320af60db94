// The run information message "$R": the identity of the session the feed reports (run id, session
// code, event and run names, run type, start time). It keeps them in the live session record and
// writes the session's SessionInfo row. A new run id under an unchanged session code makes the code
// "new", so that the input dispatcher sees a new session.
#include <QLatin1String>

#include "common/time_format.h"
#include "feed/feed_fields.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {
namespace {

struct RunInformation {
  int32_t RunID = 0;
  QString SessionCode;
  QString EventName;
  QString EventShortName;
  QString RunName;
  QString RunType;
  QByteArray StartTime;
};

// The run name that a run type of two characters or more stands for.
QString RunNameOfType(const QString& runType) {
  switch (runType.at(0).unicode()) {
    case 'I':
      return QStringLiteral("Vantor Qualifying");
    case 'P':
      return QStringLiteral("Practice");
    case 'Q':
      return QStringLiteral("Qualifying");
    case 'R':
      return QStringLiteral("Race");
    default:
      return QStringLiteral("Test");
  }
}

QString SeriesOfLetter(QChar letter) {
  switch (letter.unicode()) {
    case 'F':
      return QStringLiteral("Morvel2000");
    case 'I':
      return QStringLiteral("VANTOR");
    case 'L':
      return QStringLiteral("Vantor Lights");
    case 'P':
      return QStringLiteral("Vantor Pro 2000");
    default:
      return QString(letter);
  }
}

// A code "X.S" names the series S and run 1; "XN.S" the series S and run N (a hexadecimal digit, 1 when
// it is none). Any other code leaves both alone.
void ApplySessionCode(const QString& code) {
  const bool shortForm = code.size() == 3 && code[1] == u'.';
  const bool longForm = code.size() == 4 && code[2] == u'.';
  if (!shortForm && !longForm) return;
  LiveSessionInfo.Series = SeriesOfLetter(code.back());
  LiveSessionInfo.RunNr = 1;
  if (longForm) {
    try {
      LiveSessionInfo.RunNr = TKastrow::ParseNumber(code.mid(1, 1).toLatin1(), true);
    } catch (const FeedNumberError&) {
    }
  }
}

// The session code the message stands for: "new" for a new run id under the same code, the series
// and the previous run name when the message has no code.
QString EffectiveSessionCode(const QString& code, int32_t oldRunID) {
  if (oldRunID != 0 && oldRunID != LiveSessionInfo.RunID) {
    if (code.isEmpty()) LiveSessionInfo.Series = QStringLiteral("Series");
    if (LiveSessionInfo.SessionCode == code) return QStringLiteral("new");
    return code;
  }
  if (code.isEmpty() && LiveSessionInfo.Series != QLatin1String("Series"))
    return LiveSessionInfo.Series + u'_' + LiveSessionInfo.RunName;
  return code;
}

void WriteSessionInfoRow(const QString& sessionCode, const RunInformation& run) {
  const TDateTime start = UnixTimeToDateTime(TKastrow::ParseNumber(run.StartTime, true));
  UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {QStringLiteral("SessionCode")}, {sessionCode},
            {QStringLiteral("EventName"), QStringLiteral("EventShortName"), QStringLiteral("RunName"),
             QStringLiteral("RunType"), QStringLiteral("StartDateTime")},
            {run.EventName, run.EventShortName, run.RunName, run.RunType, start});
}

}  // namespace

void TKastrow::ProcessRunInformation(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(2);
  const QByteArray runId = fields.Next();
  RunInformation run;
  run.SessionCode = fields.NextText();
  run.EventName = fields.NextText();
  run.EventShortName = fields.NextText();
  run.RunName = fields.NextText().trimmed();
  run.RunType = fields.NextText();
  run.StartTime = fields.Next();
  if (!fields.AtEnd()) {  // the long layout: field 8 is not used
    run.RunType = QString::fromLatin1(run.StartTime);
    run.StartTime = fields.Next();
  }
  if (run.EventShortName.isEmpty()) run.EventShortName = QStringLiteral("X");
  if (run.RunType.size() >= 2) run.RunName = RunNameOfType(run.RunType);
  ApplySessionCode(run.SessionCode);

  const int32_t oldRunID = LiveSessionInfo.RunID;
  LiveSessionInfo.RunID = ParseNumber(runId, true);  // a bad run id fails the message from here on
  const QString sessionCode = EffectiveSessionCode(run.SessionCode, oldRunID);
  if (!sessionCode.isEmpty() && sessionCode != LiveSessionInfo.SessionCode)
    LiveSessionInfo.SessionCode = sessionCode;
  LiveSessionInfo.EventName = run.EventName;
  LiveSessionInfo.EventShortName = run.EventShortName;
  if (!IsOn(swOverrideSession)) {
    LiveSessionInfo.RunName = run.RunName;
    LiveSessionInfo.RunType = run.RunType;
    LiveSessionInfo.SessionTitle = u' ' + run.RunName;
    if (LiveSessionInfo.RunNr > 0)
      LiveSessionInfo.SessionTitle += u' ' + QString::number(LiveSessionInfo.RunNr);
  }
  if (LiveSessionInfo.StartTime < 0) LiveSessionInfo.StartTime = 0;

  if (!SessionRowsWanted(SessionInfoTable)) return;
  try {
    WriteSessionInfoRow(sessionCode, run);
  } catch (const FeedNumberError&) {  // a start time that is no number: no row
  } catch (const DatabaseError&) {
    ++ErrorCount;
  }
}

}  // namespace tarvik
