#include "feed/session_start_time.h"

#include <algorithm>
#include <utility>

#include "feed/completed_lap_steps.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

// The session's row keeps the start time and its date, so that a restored session times its crossings
// as the live one did and its clocks read the session's date and time.
void WriteStartTimeRow() {
  if (!SessionRowsWanted(SessionInfoTable)) return;
  const TSessionInfo& s = LiveSessionInfo;
  QStringList columns = {QStringLiteral("StartTime"), QStringLiteral("StartDateTime")};
  QVariantList values = {qint64(s.StartTime), s.StartDateTime};
  // Files of earlier versions have no StartDate column.
  if (SessionDatabase.HasColumn(QStringLiteral("SessionInfo"), QStringLiteral("StartDate"))) {
    columns.append(QStringLiteral("StartDate"));
    values.append(qint64(s.StartDate));
  }
  SessionDatabase.Defer(
      [code = s.SessionCode, columns, values] {
        UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {QStringLiteral("SessionCode")}, {code},
                  columns, values);
      },
      [] {});
}

// A crossing taken while the start time was unknown got its elapsed time as its time of day.
bool DatedWithoutStart(const TCrossingInfo& crossing) {
  return crossing.ElapsedTime > 0 && crossing.TOD == crossing.ElapsedTime;
}

// The crossings taken before the start time was known get the time of day and date they would have had
// with it: in the laps, the lines' latest crossings, the cars' last control line and the LineCrossingLog
// rows. Only the session's first crossings can be such, so the walk is short.
void DateCrossingsTakenWithoutStart() {
  const int64_t offset = int64_t{LiveSessionInfo.StartTime} + LiveSessionInfo.ElapsedOffset;
  if (offset == 0) return;
  const double days = double(offset) / (kMillisecondsPerDay * FeedTimeFactor());
  for (TCompetitorInfo& car : Competitors) {
    if (car.ElapsedTime > 0 && car.TOD == car.ElapsedTime) car.TOD += offset;
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      const TRecordList<TCrossingInfo>& crossings = std::as_const(car.LapTimes).at(lap).Crossings;
      if (std::none_of(crossings.begin(), crossings.end(), DatedWithoutStart)) continue;
      for (TCrossingInfo& crossing : car.LapTimes[lap].Crossings.Edit()) {
        if (!DatedWithoutStart(crossing)) continue;
        crossing.TOD += offset;
        crossing.CrossingDateTime += days;
      }
    }
  }
  for (TTimeLineCrossings& line : LineCrossings.Lines) {
    if (line.LastElapsed > 0 && line.LastTOD == line.LastElapsed) line.LastTOD += offset;
  }
  if (!SessionRowsWanted(LineCrossingLogTable)) return;
  SessionDatabase.Defer(
      [code = LiveSessionInfo.SessionCode, offset] {
        SessionDatabase.Execute(QStringLiteral("UPDATE LineCrossingLog SET TOD = ElapsedTime + ?1 WHERE "
                                               "SessionCode = ?2 AND ElapsedTime > 0 AND TOD = ElapsedTime"),
                                {qint64(offset), code});
      },
      [] {});
}

}  // namespace

bool SessionStartTimeKnown() { return LiveSessionInfo.StartTimeKnown || LiveSessionInfo.StartTime > 0; }

void LearnSessionStartTime(int64_t startTime) {
  TSessionInfo& s = LiveSessionInfo;
  s.StartTime = static_cast<int32_t>(startTime);
  s.StartTimeKnown = true;
  // The start's date and time, once a heartbeat told the session's date.
  if (s.StartDate > 0)
    s.StartDateTime = s.StartDate + double(startTime) / (kMillisecondsPerDay * FeedTimeFactor());
  WriteStartTimeRow();
  DateCrossingsTakenWithoutStart();
}

}  // namespace tarvik
