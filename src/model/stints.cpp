#include "model/stints.h"

#include <algorithm>

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/struck_laps.h"

namespace tarvik {

namespace {

double TimeFactorOf() { return LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1.0; }

double ToSeconds(double timeUnits) { return timeUnits / TimeFactorOf() / 1000.0; }

// The date-time of an elapsed time of the session; the current date and time when the session has no
// time factor to convert with.
TDateTime StintTimeOfDay(int64_t elapsed) {
  const TSessionInfo& s = LiveSessionInfo;
  if (s.TimeFactor == 0) return Now();
  const double days = double(elapsed) / 1000.0 / s.TimeFactor / kSecondsPerDay;
  if (s.StartDateTime > 0) return s.StartDateTime + days;
  return double(s.StartTime) / 1000.0 / s.TimeFactor / kSecondsPerDay + days;
}

int32_t LastIndexOr(const TCompetitorInfo& car, int32_t index) {
  return index < 0 ? int32_t(car.Stints.size()) - 1 : index;
}

bool Running(const TStint& stint) { return stint.EndTime <= 0; }

bool TableReady() { return SessionRowsWanted(StintsTable); }

const QString& StintsName() {
  static const QString name = QStringLiteral("Stints");
  return name;
}

// What a Stints row takes of its car and session, copied when the row is handed to the database's
// writing thread.
struct StintRowCar {
  explicit StintRowCar(const TCompetitorInfo& car)
      : SessionCode(LiveSessionInfo.SessionCode),
        Number(car.Number),
        Class(car.Class),
        TransponderID(car.TransponderID),
        CurrentLap(car.CurrentLap),
        TrackStatus(car.TrackStatus),
        Active(car.Status == u"Active") {}
  QString SessionCode;
  QString Number;
  QString Class;
  int32_t TransponderID;
  int32_t CurrentLap;
  QString TrackStatus;
  bool Active;
};

// The id of the car's first Stints row (in row order) whose `moreKeys` equal `moreValues`, or nothing.
std::optional<int64_t> FindStintRow(const StintRowCar& car, const QStringList& moreKeys,
                                    const QVariantList& moreValues) {
  return FirstRowId(SessionDatabase, StintsName(), QStringList{"SessionCode", "Number"} + moreKeys,
                    QVariantList{car.SessionCode, car.Number} + moreValues);
}

// Writes the columns over the Stints row `rowId`, or appends a row with them when there is none.
void WriteStintRow(std::optional<int64_t> rowId, const RowValues& row) {
  if (rowId)
    UpdateRow(SessionDatabase, StintsName(), *rowId, row.Columns, row.Values);
  else
    InsertRow(SessionDatabase, StintsName(), row.Columns, row.Values);
}

void SetStartColumns(RowValues& row, const StintRowCar& car, const TStint& stint, int32_t transponder) {
  row.Set("SessionCode", car.SessionCode);
  row.Set("Number", car.Number);
  row.Set("Class", car.Class);
  row.Set("TransponderID", transponder);
  row.Set("DriverName", stint.DriverName);
  row.Set("StartTime", stint.StartTime);
  row.Set("StartLap", stint.StartLap);
  row.Set("StartTOD", stint.StartTOD);
  row.Set("StartRank", stint.StartRank);
}

void SetEndColumns(RowValues& row, const TStint& stint) {
  row.Set("EndTime", stint.EndTime);
  row.Set("EndLap", stint.EndLap);
  row.Set("EndTOD", stint.EndTOD);
  row.Set("EndRank", stint.EndRank);
  row.Set("Status", QString::fromLatin1(kStintCompleted));
}

void ClearEndColumns(RowValues& row) {
  for (const char* column : {"EndTime", "EndLap", "EndTOD", "EndRank"}) row.Set(column, QVariant());
  row.Set("Status", QString::fromLatin1(kStintRunning));
}

// A flag's first letter is 'G' (read in place: this runs for every new lap of a stint at each crossing).
bool IsGreen(const QString& trackStatus) { return !trackStatus.isEmpty() && trackStatus.front() == u'G'; }

// Adds laps from..to of the car (each read with the lap before it) to stats; a lap the user struck is
// never the stint's fastest.
void AddLaps(const TCompetitorInfo& car, qsizetype from, qsizetype to, TStintLapStats& stats) {
  for (qsizetype j = from; j <= to; ++j) {
    const TLapTimes& lap = car.LapTimes.at(j);
    const TLapTimes& previous = car.LapTimes.at(j - 1);
    stats.sum += lap.LapTime;
    const bool green = lap.LapTime > 0 && IsGreen(lap.TrackStatus) &&
                       (previous.TrackStatus == u"U" || IsGreen(previous.TrackStatus));
    if (green) {
      ++stats.greenLaps;
      if (lap.LapStatus != u"P" && previous.LapStatus != u"P") {
        stats.greenSum += lap.LapTime;
        ++stats.greenCount;
      }
    } else if (lap.LapTime > 0) {
      ++stats.otherLaps;
      stats.otherSum += lap.LapTime;
    }
    if (lap.LapTime > 0 && lap.LapTime < stats.fastest && !IsStruckLap(lap)) {
      stats.fastest = lap.LapTime;
      stats.fastestLap = int32_t(j);
    }
  }
}

// Drops the kept stint sums that read a lap written since (a lap is read with the one after it too).
void ForgetScansOfWrittenLaps(TCompetitorInfo& car) {
  const qsizetype firstWritten = car.LapTimes.TakeFirstWritten(TLapReader::StintStats);
  if (firstWritten == TLapList::kNoneWritten) return;
  for (TStintLapScan& scan : car.StintLapScans)
    if (scan.Through >= firstWritten) scan.From = -1;
}

// The stats of laps fromLap..toLap. The sums of all but the last of these laps are kept in scan and
// only new laps are added to them; the last lap is always read, as it may still be written.
TStintLapStats StatsOver(const TCompetitorInfo& car, TStintLapScan& scan, int32_t fromLap, int32_t toLap) {
  const qsizetype first = std::max(fromLap, 1);
  const qsizetype last = std::min<qsizetype>(toLap, car.LapTimes.size() - 1);
  if (scan.From != fromLap || scan.Through >= last || scan.Through < first - 1) {
    scan = TStintLapScan{fromLap, first - 1, TStintLapStats()};
  }
  AddLaps(car, scan.Through + 1, last - 1, scan.Stats);
  scan.Through = std::max(scan.Through, last - 1);
  TStintLapStats stats = scan.Stats;
  if (last >= first) AddLaps(car, last, last, stats);
  return stats;
}

void StoreStats(TStint& stint, const TStintLapStats& stats) {
  stint.GreenLaps = stats.greenLaps;
  stint.OtherLaps = stats.otherLaps;
  stint.FastestLap = stats.fastestLap;
  if (stats.greenLaps + stats.otherLaps > 0)
    stint.AverageLap = ToSeconds(double(stats.sum) / (stats.greenLaps + stats.otherLaps));
  stint.AverageGreenLap = stats.greenCount > 0 ? ToSeconds(double(stats.greenSum) / stats.greenCount) : 0;
  stint.AverageOtherLap = stats.otherLaps > 0 ? ToSeconds(double(stats.otherSum) / stats.otherLaps) : 0;
  stint.FastestLapTime = ToSeconds(double(stats.fastest));
}

void WriteStartedRow(const StintRowCar& car, const TStint& stint) {
  if (stint.StartLap > 0) {
    if (const std::optional<int64_t> running = FindStintRow(car, {"EndLap"}, {QVariant()})) {
      RowValues ended;
      ended.Set("EndLap", car.CurrentLap);
      ended.Set("EndTime", stint.StartTime);
      ended.Set("EndTOD", stint.StartTOD);
      ended.Set("EndRank", stint.StartRank);
      ended.Set("Status", QString::fromLatin1(kStintCompleted));
      ended.Set("Class", car.Class);
      WriteStintRow(running, ended);
    }
  }
  if (FindStintRow(car, {"StartLap"}, {stint.StartLap})) return;
  RowValues row;
  SetStartColumns(row, car, stint, car.TransponderID);
  row.Set("Status", QString::fromLatin1(kStintRunning));
  WriteStintRow(std::nullopt, row);
}

void WriteUpdatedRow(const StintRowCar& car, const TStint& stint, int32_t keyLap) {
  const int32_t transponder = stint.TransponderID > 0 ? stint.TransponderID : car.TransponderID;
  RowValues row;
  if (const std::optional<int64_t> running =
          FindStintRow(car, {"StartLap", "EndLap"}, {keyLap, QVariant()})) {
    SetStartColumns(row, car, stint, transponder);
    row.Set("Status", QString::fromLatin1(kStintRunning));
    WriteStintRow(running, row);
    return;
  }
  if (car.TrackStatus == u"K") return;  // after the chequered flag no row is reopened or added
  const std::optional<int64_t> found = FindStintRow(car, {"StartLap"}, {keyLap});
  SetStartColumns(row, car, stint, found ? transponder : car.TransponderID);
  // A row is only reopened for a stint that is running in the model as well.
  if (Running(stint)) {
    ClearEndColumns(row);
  } else {
    SetEndColumns(row, stint);
  }
  WriteStintRow(found, row);
}

// Whether the completed stint is written over `rowId`, the car's first row of the stint's start lap (a
// row that already has an end).
bool CompletesRowOfStartLap(const StintRowCar& car, const TStint& stint, int64_t rowId) {
  if (car.Active) return true;
  const QVariant rowEndLap =
      SessionDatabase.QueryValue(QStringLiteral("SELECT EndLap FROM Stints WHERE rowid=?1"), {qint64(rowId)});
  return !rowEndLap.isNull() && rowEndLap.toLongLong() < stint.EndLap;
}

void WriteCompletedRow(const StintRowCar& car, const TStint& stint) {
  std::optional<int64_t> found = FindStintRow(car, {"StartLap", "EndLap"}, {stint.StartLap, QVariant()});
  if (!found) {
    found = FindStintRow(car, {"StartLap"}, {stint.StartLap});
    if (found && !CompletesRowOfStartLap(car, stint, *found)) found.reset();
  }
  RowValues row;
  if (found) {
    row.Set("Class", car.Class);
    SetEndColumns(row, stint);
    WriteStintRow(found, row);
    return;
  }
  if (FindStintRow(car, {"StartTime", "EndTime"}, {stint.StartTime, stint.EndTime})) return;
  SetStartColumns(row, car, stint, car.TransponderID);
  SetEndColumns(row, stint);
  WriteStintRow(std::nullopt, row);
}

// Hands the car's stint row to the database's writing thread, with copies of what it is written from.
template <typename Writer, typename... Extra>
void DeferStintRow(Writer writer, const TCompetitorInfo& car, const TStint& stint, Extra... extra) {
  SessionDatabase.Defer([writer, row = StintRowCar(car), stint, extra...] { writer(row, stint, extra...); });
}

}  // namespace

int32_t StintLapsDriven(const TStint& stint, int32_t currentLap) {
  const int32_t first = std::max(stint.StartLap, 1);
  const int32_t last = stint.EndLap > 0 ? stint.EndLap : currentLap - 1;
  return std::max(last - first + 1, 0);
}

int32_t DefaultElapsedTime(const TCompetitorInfo& car) {
  return car.Telemetry.LastLineTOD - LiveSessionInfo.StartTime - LiveSessionInfo.ElapsedOffset;
}

int32_t StartStint(TCompetitorInfo& car, int32_t elapsedTime, int32_t lap, TDateTime tod, int32_t rank) {
  if (car.StintStartTime < 0 || elapsedTime > 0) car.StintStartTime = elapsedTime;
  if (lap == 0) {
    if (!car.Stints.isEmpty()) return -1;
    if (tod < 0) tod = LiveSessionInfo.StartDateTime;
  }
  if (!car.Stints.isEmpty() && Running(car.Stints.last()))
    CompleteStint(car, elapsedTime, lap, tod, rank, -1);

  TStint stint;
  stint.SessionCode = LiveSessionInfo.SessionCode;
  stint.Number = car.Number;
  stint.TransponderID = car.TransponderID;
  stint.StartTime = elapsedTime >= 0 ? elapsedTime : DefaultElapsedTime(car);
  stint.DriverName = car.Driver;
  stint.StartRank = rank >= 1 ? rank : car.Rank;
  stint.StartTOD = tod >= 0 ? tod : StintTimeOfDay(stint.StartTime);
  stint.TireType = car.TireType;
  stint.StartLap = lap >= 0 ? lap : car.CurrentLap;
  car.Stints.append(stint);
  UpdateStintStats(car);
  if (TableReady()) DeferStintRow(WriteStartedRow, car, car.Stints.last());
  return int32_t(car.Stints.size()) - 1;
}

void UpdateStint(TCompetitorInfo& car, const QString& driverName, int32_t stintIndex, int32_t startTime,
                 int32_t startLap, int32_t startRank, TDateTime startTOD) {
  if (car.Stints.isEmpty()) {
    StartStint(car, 0, 1, -1, -1);
    startTime = 0;
    if (startTOD < 0) startTOD = LiveSessionInfo.StartDateTime;
  } else if (startTime < 0) {
    startTime = DefaultElapsedTime(car);
  }
  const int32_t index = LastIndexOr(car, stintIndex);
  if (index < 0 || index >= car.Stints.size()) return;
  TStint& stint = car.Stints[index];
  const QString name = driverName.isEmpty() ? car.Driver : driverName;
  if (!name.contains(u'/') || stint.DriverName.isEmpty()) stint.DriverName = name;
  if (stint.StartTime < 0) stint.StartTime = startTime;
  const int32_t keyLap = stint.StartLap;
  if (startLap >= 0) stint.StartLap = startLap;
  if (startRank > 0) stint.StartRank = startRank;
  if (startTOD > 0) stint.StartTOD = startTOD;
  stint.TireType = car.TireType;
  UpdateStintStats(car);
  if (TableReady()) DeferStintRow(WriteUpdatedRow, car, car.Stints[index], keyLap);
}

void CompleteStint(TCompetitorInfo& car, int32_t endTime, int32_t endLap, TDateTime endTOD, int32_t endRank,
                   int32_t stintIndex) {
  const TSessionInfo& s = LiveSessionInfo;
  if (endTime < 0) endTime = DefaultElapsedTime(car);
  if (s.SessionLength > 0 && ToSeconds(endTime) > s.SessionLength) {
    endTime = int32_t(Round(s.SessionLength * TimeFactorOf() * 1000.0));
    endTOD = s.StartDateTime + s.SessionLength / kSecondsPerDay;
  }
  if (endLap < 0) endLap = car.CurrentLap;
  if (endTOD < 0) endTOD = StintTimeOfDay(endTime);
  if (endRank < 1) endRank = car.Rank;
  if (car.Stints.isEmpty()) car.Stints.append(TStint());
  const int32_t index = LastIndexOr(car, stintIndex);
  if (index < 0 || index >= car.Stints.size()) return;
  TStint& stint = car.Stints[index];
  if (endLap < stint.StartLap) stint.StartLap = endLap;
  if (endTime < stint.StartTime) return;

  stint.EndLap = endLap;
  stint.EndTime = endTime;
  stint.EndTOD = endTOD;
  stint.EndRank = endRank;
  if (endLap <= car.CurrentLap) {
    stint.TireType = car.TireType;
  } else if (stint.TireType.isEmpty()) {
    for (int32_t lap : {endLap, endLap - 1}) {
      if (lap < 0 || lap >= car.LapTimes.size()) continue;
      stint.TireType = car.LapTimes[lap].TireType;
      if (!stint.TireType.isEmpty()) break;
    }
  }
  UpdateStintStats(car);
  if (TableReady()) DeferStintRow(WriteCompletedRow, car, car.Stints[index]);
}

void UpdateStintStats(TCompetitorInfo& car) {
  ForgetScansOfWrittenLaps(car);
  car.StintLapScans.resize(car.Stints.size());
  for (qsizetype i = 0; i < car.Stints.size(); ++i) {
    TStint& stint = car.Stints[i];
    if (stint.EndLap > stint.StartLap) {
      StoreStats(stint, StatsOver(car, car.StintLapScans[i], stint.StartLap, stint.EndLap));
    } else {
      const double keptAverage = stint.AverageLap;
      StoreStats(stint, TStintLapStats());
      stint.AverageLap = keptAverage;
    }
  }
  if (!car.Stints.isEmpty() && car.Stints.last().EndLap == 0) {
    TStint& last = car.Stints.last();
    StoreStats(last, StatsOver(car, car.StintLapScans.last(), last.StartLap, car.Laps));
  }
}

void ApplyDriverChange(TCompetitorInfo& car) {
  // A stint not yet into its first lap (the car has just left the pits, or the race has not started)
  // is the new driver's: one stint per driver spell, none of no laps for the driver who handed over.
  if (!car.Stints.isEmpty() && Running(car.Stints.last()) && car.Stints.last().StartLap >= car.CurrentLap) {
    car.Stints.last().DriverName = car.Driver;
    UpdateStint(car, car.Driver, -1, -1, -1, -1, -1);
    return;
  }
  // Otherwise the running stint ends now and the new driver's starts; a stint that has already ended
  // (at the pit entry) keeps its end.
  StartStint(car, -1, -1, -1, -1);
}

void SaveStints(bool emptyFirst) {
  if (!StintsTable.IsOpen()) {
    if (!SessionDatabase.IsOpen()) return;
    StintsTable.Open(SessionDatabase, StintsName());
  }
  SessionDatabase.Begin();
  try {
    if (emptyFirst)
      SessionDatabase.Execute(QStringLiteral("DELETE FROM Stints WHERE SessionCode IS ?1"),
                              {LiveSessionInfo.SessionCode});
    for (const TCompetitorInfo& competitor : Competitors) {
      const StintRowCar car(competitor);
      for (const TStint& stint : competitor.Stints) {
        RowValues row;
        SetStartColumns(row, car, stint, car.TransponderID);
        if (Running(stint))
          row.Set("Status", QString::fromLatin1(kStintRunning));
        else
          SetEndColumns(row, stint);
        WriteStintRow(FindStintRow(car, {"StartLap"}, {stint.StartLap}), row);
      }
    }
  } catch (...) {
    // All or nothing: a rewrite that fails part-way leaves the rows as they were.
    SessionDatabase.Rollback();
    throw;
  }
  SessionDatabase.Commit();
}

}  // namespace tarvik
