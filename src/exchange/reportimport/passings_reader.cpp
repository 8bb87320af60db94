// The Passings-Detail report: every passing of a car over a timing line, filed as a line crossing in
// the car's lap list (Lap is the laps completed, so the passing belongs to lap Lap + 1), with pit laps
// marked and one LineCrossingLog row per passing. The first passing also gives the session its start
// time of day: the report holds both the time of day and the elapsed time of every passing. A passing at
// a timing line the track does not have, while no Sections report has defined the track, is kept and
// read again once one has.
#include <utility>

#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_reading.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_registry.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;

struct Passing {
  QString number;
  QString firstName;
  QString lastName;
  QString timeline;
  QString timeOfDay;
  QString elapsed;
  QString pit;
  QString lap;
  QString flag;
};

Passing ReadPassing(const QString& line) {
  ReportFields fields(line);
  Passing p;
  p.number = fields.Next();
  p.firstName = fields.Next();
  p.lastName = fields.Next();
  p.timeline = fields.Next();
  p.timeOfDay = fields.Next();
  p.elapsed = fields.Next();
  p.pit = fields.Next();
  p.lap = fields.Next();
  fields.Skip(1);
  p.flag = ReportFlag(fields.Next());
  return p;
}

// The session starts at the time of day of a passing less its elapsed time (a day earlier when the
// session began before midnight); learnt once, while the start is not known.
void LearnStartTime(int64_t timeOfDay, int64_t elapsed) {
  if (LiveSessionInfo.StartTime != -1 || elapsed < 0) return;
  const int64_t day = kMillisecondsPerDay * std::max(1, LiveSessionInfo.TimeFactor);
  LiveSessionInfo.StartTime = static_cast<int32_t>(((timeOfDay - elapsed) % day + day) % day);
}

void MarkPitPassing(TCompetitorInfo& car, int32_t lap) {
  car.LastPitLap = std::max<int64_t>(car.LastPitLap, lap);
  TLapTimes& record = car.LapTimes[lap];
  if (record.LapStatus != QLatin1String("P")) ++car.PitStops;
  record.LapStatus = QStringLiteral("P");
}

QString CrossingStatusOf(const QString& timeline) {
  const bool pit = timeline == PitInLine || timeline == PitOutLine || timeline == TrackData.PitControlLine;
  return pit ? QStringLiteral("P") : QStringLiteral("T");
}

}  // namespace

void TReportImporter::ReadPassingsLine(const QString& line) {
  const QString trimmed = TrimReportText(line);
  if (trimmed.isEmpty()) return;
  const Passing p = ReadPassing(trimmed);
  const int32_t slot = FindOrAddCompetitor(p.number, -1, true);
  if (slot < 0) return LogLine(QStringLiteral("no car number; the passing was not read"));
  const std::optional<int64_t> lapsDone = ReportWholeNumber(p.lap);
  if (!lapsDone)
    return LogLine(QStringLiteral("Lap \"%1\" is not a whole number; the passing was not read").arg(p.lap));
  const int64_t lap = *lapsDone + 1;
  if (!IsImportableLap(lap))
    return LogLine(QStringLiteral("Lap \"%1\" is out of range; the passing was not read").arg(p.lap));
  const int32_t timeline = FindOrAddTimeLine(p.timeline, false);
  if (timeline < 0 && !TrackDefinitionExtracted && !p.timeline.isEmpty()) {
    // The Sections report that defines the line is still to come; the session's start, which that
    // report needs for its elapsed times, is learnt now.
    const std::optional<int64_t> elapsed = ReportTime(p.elapsed);
    const std::optional<int64_t> timeOfDay = ReportTime(p.timeOfDay);
    if (elapsed && timeOfDay) LearnStartTime(*timeOfDay, *elapsed);
    passingsAwaitingTrack_.append({line_, line});
    return;
  }
  if (timeline < 0)
    return LogLine(
        QStringLiteral("the track has no timing line \"%1\"; the passing was not read").arg(p.timeline));
  ++linesStored_;

  TCompetitorInfo& car = Competitors[slot];
  if (car.LapTimes.size() < lap + 1) car.LapTimes.resize(lap + 1);
  TLapTimes& record = car.LapTimes[lap];
  if (record.Crossings.size() < timeline + 1) record.Crossings.resize(timeline + 1);
  if (p.pit == QLatin1String("True")) MarkPitPassing(car, static_cast<int32_t>(lap));
  if (p.timeline == TrackData.ControlLine) record.LapStatus = QStringLiteral("T");

  TCrossingInfo& crossing = record.Crossings[timeline];
  const std::optional<int64_t> elapsed = ReportTime(p.elapsed);
  const std::optional<int64_t> timeOfDay = elapsed ? ReportTime(p.timeOfDay) : std::nullopt;
  if (elapsed) crossing.ElapsedTime = *elapsed;
  if (timeOfDay) {
    crossing.TOD = *timeOfDay;
    crossing.Lap = static_cast<int32_t>(lap);
    crossing.TrackStatus = p.flag;
    crossing.Number = p.number;
    LearnStartTime(*timeOfDay, *elapsed);
  } else {
    LogLine(QStringLiteral("time \"%1\" is not a number; the crossing was filled in part")
                .arg(elapsed ? p.timeOfDay : p.elapsed));
  }
  if (!LineCrossingLogTable.IsOpen()) return;
  LineCrossingLogRow row;
  row.SessionCode = LiveSessionInfo.SessionCode;
  row.Number = p.number;
  row.Driver = p.firstName + u' ' + p.lastName;
  row.TimeLine = p.timeline;
  row.Source = QStringLiteral("A");
  row.ElapsedTime = crossing.ElapsedTime;
  row.TOD = crossing.TOD;
  row.TrackStatus = p.flag;
  row.CrossingStatus = CrossingStatusOf(p.timeline);
  row.Lap = static_cast<int32_t>(lap);
  row.TimeStamp = Now();
  try {
    AppendLineCrossingLogRow(SessionDatabase, row);
  } catch (const DatabaseError& error) {
    LogLine(QStringLiteral("the passing's row was not stored: ") + error.Message());
  }
}

int TReportImporter::ReadPassingsAwaitingTrack() {
  const int before = linesStored_;
  Log(QStringLiteral("The passings kept for the track's timing lines, read now that the track has them:"));
  for (const auto& [number, text] : std::exchange(passingsAwaitingTrack_, {})) {
    line_ = number;
    ReadPassingsLine(text);
  }
  line_ = 0;
  return linesStored_ - before;
}

}  // namespace tarvik
