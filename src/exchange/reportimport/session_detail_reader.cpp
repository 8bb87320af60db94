// The Session-Detail report: each line repeats the session's identity and gives one car with its
// driver, team, equipment, licence and final result values. Nothing is written to the database here;
// Apply saves the competitors.
#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_reading.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// The letter must stand between slashes, as in "A/H/B". The H form is tested first and wins if
// both occur; equipment with neither form is returned whole as the engine.
QString EngineOf(const QString& equipment) {
  if (equipment.contains(QLatin1String("/H/"))) return QStringLiteral("Haruda");
  if (equipment.contains(QLatin1String("/C/"))) return QStringLiteral("Corvane");
  return equipment;
}

// Columns 11 to 28, in this order, up to the first value that does not convert.
int ReadResultValues(ReportValues values, TCompetitorInfo& car) {
  // Columns 14, 19 and 20 are passed over. The numbers are the report's own, since the caller
  // states that its list starts at column 11.
  values.Whole(11, car.StartPosition);
  values.Whole(12, car.Rank);
  values.Laps(13, car.Laps);
  values.Time(15, car.FastTime);
  values.Real(16, car.BestSpeed);
  values.Whole(17, car.FastLap);
  values.Time(18, car.PrevBestTime);
  values.Text(21, car.TimeBLeader);
  values.Text(22, car.TimeBPrec);
  values.Time(23, car.ElapsedTime);
  values.Whole(24, car.PitStops);
  values.Text(25, car.Status);
  // The status is stored as raw text first and then replaced by its converted form.
  car.Status = ReportCarStatus(car.Status);
  values.Whole(26, car.EntrantPTS);
  values.Whole(27, car.UnshownPTS);
  values.Whole(28, car.ChassisPTS);
  return values.FailedColumn();
}

}  // namespace

// Reads all fields before storing any, then sets the session's names, then the car.
void TReportImporter::ReadSessionDetailLine(const QString& line) {
  const QString trimmed = TrimReportText(line);
  if (trimmed.isEmpty()) return;
  ReportFields fields(trimmed);
  const QString event = fields.Next();
  const QString track = fields.Next();
  const QString run = fields.Next();
  fields.Skip(1);
  const QString runType = fields.Next();
  const QString number = fields.Next(QStringLiteral(",\""));
  const QString lastName = fields.Next();
  const QString firstName = fields.Next(QStringLiteral("\","));
  const QString team = fields.Next();
  const QString equipment = fields.Next();
  const QString license = fields.Next();
  QStringList results;
  // Last and first name together count as one column, which makes the licence column 10 and the
  // first result column 11.
  for (int column = 11; column <= 28; ++column) results.append(fields.Next());

  // Set ahead of the car lookup, so a line without a car number still names the session. The run
  // type doubles as the session code.
  LiveSessionInfo.EventName = event;
  TrackData.TrackName = event;
  LiveSessionInfo.TrackName = track;
  LiveSessionInfo.RunName = run;
  LiveSessionInfo.RunType = runType;
  LiveSessionInfo.SessionCode = runType;

  const int32_t slot = FindOrAddCompetitor(number, -1, true);
  if (slot < 0) {
    LogLine(QStringLiteral("no car number; only the session's names were read"));
    return;
  }
  ++linesStored_;
  TCompetitorInfo& car = Competitors[slot];
  car.LastName = lastName;
  car.FirstName = firstName;
  // Trimming removes the joining blank when either name is empty.
  car.Driver = TrimReportText(firstName + u' ' + lastName);
  car.TeamName = team;
  car.Engine = EngineOf(equipment);
  car.Rookie = license == QLatin1String("Rookie");
  if (const int bad = ReadResultValues(ReportValues(results, 11), car)) {
    // The list starts at column 11, so a failure in column 15 logs the entry at index 4.
    LogValuesNotRead(bad, results.value(bad - 11), number);
  }
}

}  // namespace tarvik
