// The Results-Detail report: the final classification, one car per line. It sets the car's results,
// takes its last-lap values from the lap list the Sections report filled and writes its Session row.
#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_reading.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

// Columns 6, 1, 7, 10, 11, 14 and 15 in this order, up to the first value that does not convert.
int ReadResultValues(ReportValues values, TCompetitorInfo& car) {
  // The target fields belong to the car itself, so values converted before a failing column stay
  // set. The result is that column's number, or 0 when every value converted.
  values.Whole(6, car.StartPosition);
  values.Whole(1, car.Rank);
  values.Laps(7, car.Laps);
  values.Whole(10, car.FastLap);
  values.Time(11, car.FastTime);
  // Copied only while no column has failed, so a fast time that did not convert, or was not
  // reached, leaves the previous best alone.
  if (values.FailedColumn() == 0) car.PrevBestTime = car.FastTime;
  values.Whole(14, car.PitStops);
  values.Whole(15, car.LastPitLap);
  return values.FailedColumn();
}

// Lap numbers index LapTimes directly, so lap 40 needs a list of at least 41 entries. A fast lap
// or last lap outside the list leaves the matching fields as they were; the two are checked
// separately, so one can be taken without the other.
void TakeLastLap(TCompetitorInfo& car) {
  if (car.FastLap >= 0 && car.FastLap < car.LapTimes.size()) car.FastLapData = car.LapTimes.at(car.FastLap);
  if (car.Laps < 0 || car.Laps >= car.LapTimes.size()) return;
  const TLapTimes& last = car.LapTimes.at(car.Laps);
  car.LapTime = last.LapTime;
  car.ElapsedTime = last.ElapsedTime;
  car.LapStatus = last.LapStatus;
  car.TrackStatus = last.TrackStatus;
}

// The car's Session row, found by session code and number; the time of day only when the session's
// start is known.
void WriteSessionRow(const TCompetitorInfo& car, const QString& number) {
  // Names and values are matched by position: a column added, removed or moved here needs the same
  // change in the values list below.
  QStringList columns{"SessionCode",
                      "Number",
                      "Rank",
                      "Class",
                      "Laps",
                      "ElapsedTime",
                      "TOD",
                      "LapTime",
                      "LapStatus",
                      "FastTime",
                      "FastLap",
                      "OverallRank",
                      "OverallBestTime",
                      "Status",
                      "PitStops",
                      "LastPitLap",
                      "StartPosition",
                      "LapsLed",
                      "GreenFlagStops",
                      "PushToPass",
                      "TimeStamp"};
  // With a start of 36000000 and an elapsed time of 5400000 the row gets 41400000; without a start
  // it gets a null instead of a misleading sum.
  const QVariant timeOfDay = LiveSessionInfo.StartTime > 0
                                 ? QVariant(qint64(car.ElapsedTime + LiveSessionInfo.StartTime))
                                 : QVariant();
  const QVariantList values{LiveSessionInfo.SessionCode,
                            number,
                            car.Rank,
                            car.Class,
                            car.Laps,
                            qint64(car.ElapsedTime),
                            timeOfDay,
                            qint64(car.LapTime),
                            car.LapStatus,
                            qint64(car.FastTime),
                            car.FastLap,
                            car.OverallRank,
                            qint64(car.OverallBestTime),
                            car.Status,
                            qint64(car.PitStops),
                            qint64(car.LastPitLap),
                            qint64(car.StartPosition),
                            qint64(car.LapsLed),
                            car.GreenFlagStops,
                            car.PushToPass,
                            Now()};
  // The key names and key values are also paired by order, and both keys appear again among the
  // columns written.
  UpsertRow(SessionDatabase, QStringLiteral("Session"),
            {QStringLiteral("SessionCode"), QStringLiteral("Number")}, {LiveSessionInfo.SessionCode, number},
            columns, values);
}

}  // namespace

// Handles one line from text to database row. The order matters: the result values supply the lap
// numbers that TakeLastLap looks up, and the row is written last so that it holds the finished
// car.
void TReportImporter::ReadResultsLine(const QString& line) {
  const QString trimmed = TrimReportText(line);
  if (trimmed.isEmpty()) return;
  ReportFields fields(trimmed);
  QStringList column;
  // The list counts from 0 and the report's columns from 1, so column 17, the status, is at index
  // 16.
  for (int c = 1; c <= 17; ++c) column.append(fields.Next());
  const QString number = column.at(1);
  const int32_t slot = FindOrAddCompetitor(number, -1, true);
  if (slot < 0) return LogLine(QStringLiteral("no car number; the result was not read"));
  // Counted before the values are converted, so a line with an unreadable value still counts as
  // stored.
  ++linesStored_;
  TCompetitorInfo& car = Competitors[slot];
  car.FirstName = column.at(3);
  car.LastName = column.at(2);
  car.Make = column.at(4);
  // A bad value is logged but does not end the line: the lap lookup, gaps, status and row still
  // follow. The 1 is the column number of the list's first entry, so a failure in column 7 logs
  // the text at index 6.
  if (const int bad = ReadResultValues(ReportValues(column, 1), car)) {
    LogValuesNotRead(bad, column.at(bad - 1), number);
  }
  TakeLastLap(car);
  car.TimeBLeader = column.at(7);
  car.TimeBPrec = column.at(8);
  car.Status = ReportCarStatus(column.at(16));
  if (SessionTable.IsOpen()) WriteSessionRow(car, number);
}

}  // namespace tarvik
