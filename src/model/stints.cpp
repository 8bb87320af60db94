#include "model/stints.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/session_database.h"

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

QVariantList CarKey(const TCompetitorInfo& car) { return {LiveSessionInfo.SessionCode, car.Number}; }

bool LocateStintRow(const TCompetitorInfo& car, const QStringList& moreKeys, const QVariantList& moreValues) {
  return StintsTable.Locate(QStringList{"SessionCode", "Number"} + moreKeys, CarKey(car) + moreValues);
}

void SetStartColumns(const TCompetitorInfo& car, const TStint& stint, int32_t transponder) {
  StintsTable.SetField("SessionCode", LiveSessionInfo.SessionCode);
  StintsTable.SetField("Number", car.Number);
  StintsTable.SetField("Class", car.Class);
  StintsTable.SetField("TransponderID", transponder);
  StintsTable.SetField("DriverName", stint.DriverName);
  StintsTable.SetField("StartTime", stint.StartTime);
  StintsTable.SetField("StartLap", stint.StartLap);
  StintsTable.SetField("StartTOD", stint.StartTOD);
  StintsTable.SetField("StartRank", stint.StartRank);
}

void SetEndColumns(const TStint& stint) {
  StintsTable.SetField("EndTime", stint.EndTime);
  StintsTable.SetField("EndLap", stint.EndLap);
  StintsTable.SetField("EndTOD", stint.EndTOD);
  StintsTable.SetField("EndRank", stint.EndRank);
  StintsTable.SetField("Status", QString::fromLatin1(kStintCompleted));
}

void ClearEndColumns() {
  for (const char* column : {"EndTime", "EndLap", "EndTOD", "EndRank"})
    StintsTable.SetField(column, QVariant());
  StintsTable.SetField("Status", QString::fromLatin1(kStintRunning));
}

// A flag's first letter is 'G' (read in place: this runs for every new lap of a stint at each crossing).
bool IsGreen(const QString& trackStatus) { return !trackStatus.isEmpty() && trackStatus.front() == u'G'; }

// Adds laps from..to of the car (each read with the lap before it) to stats.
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
    if (lap.LapTime > 0 && lap.LapTime < stats.fastest) {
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

void WriteStartedRow(const TCompetitorInfo& car, const TStint& stint) {
  if (stint.StartLap > 0 && LocateStintRow(car, {"EndLap"}, {QVariant()})) {
    StintsTable.Edit();
    StintsTable.SetField("EndLap", car.CurrentLap);
    StintsTable.SetField("EndTime", stint.StartTime);
    StintsTable.SetField("EndTOD", stint.StartTOD);
    StintsTable.SetField("EndRank", stint.StartRank);
    StintsTable.SetField("Status", QString::fromLatin1(kStintCompleted));
    StintsTable.SetField("Class", car.Class);
    StintsTable.Post();
  }
  if (LocateStintRow(car, {"StartLap"}, {stint.StartLap})) return;
  StintsTable.Append();
  SetStartColumns(car, stint, car.TransponderID);
  StintsTable.SetField("Status", QString::fromLatin1(kStintRunning));
  StintsTable.Post();
}

void WriteUpdatedRow(const TCompetitorInfo& car, const TStint& stint, int32_t keyLap) {
  const int32_t transponder = stint.TransponderID > 0 ? stint.TransponderID : car.TransponderID;
  if (LocateStintRow(car, {"StartLap", "EndLap"}, {keyLap, QVariant()})) {
    StintsTable.Edit();
    SetStartColumns(car, stint, transponder);
    StintsTable.SetField("Status", QString::fromLatin1(kStintRunning));
    StintsTable.Post();
    return;
  }
  if (car.TrackStatus == u"K") return;  // after the chequered flag no row is reopened or added
  const bool found = LocateStintRow(car, {"StartLap"}, {keyLap});
  if (found) {
    StintsTable.Edit();
  } else {
    StintsTable.Append();
  }
  SetStartColumns(car, stint, found ? transponder : car.TransponderID);
  // A row is only reopened for a stint that is running in the model as well.
  if (Running(stint)) {
    ClearEndColumns();
  } else {
    SetEndColumns(stint);
  }
  StintsTable.Post();
}

void WriteCompletedRow(const TCompetitorInfo& car, const TStint& stint) {
  bool found = LocateStintRow(car, {"StartLap", "EndLap"}, {stint.StartLap, QVariant()});
  if (!found && LocateStintRow(car, {"StartLap"}, {stint.StartLap})) {
    const QVariant rowEndLap = StintsTable.Field("EndLap");
    found = car.Status == u"Active" || (!rowEndLap.isNull() && rowEndLap.toLongLong() < stint.EndLap);
  }
  if (found) {
    StintsTable.Edit();
    StintsTable.SetField("Class", car.Class);
    SetEndColumns(stint);
    StintsTable.Post();
    return;
  }
  if (LocateStintRow(car, {"StartTime", "EndTime"}, {stint.StartTime, stint.EndTime})) return;
  StintsTable.Append();
  SetStartColumns(car, stint, car.TransponderID);
  SetEndColumns(stint);
  StintsTable.Post();
}

}  // namespace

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
  if (TableReady()) WriteStartedRow(car, car.Stints.last());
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
  if (TableReady()) WriteUpdatedRow(car, car.Stints[index], keyLap);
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
  if (TableReady()) WriteCompletedRow(car, car.Stints[index]);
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
  CompleteStint(car, -1, -1, -1, -1, -1);
  StartStint(car, -1, -1, -1, -1);
}

void SaveStints(bool emptyFirst) {
  if (!StintsTable.IsOpen()) {
    if (!SessionDatabase.IsOpen()) return;
    StintsTable.Open(SessionDatabase, QStringLiteral("Stints"));
  }
  SessionDatabase.Begin();
  try {
    if (emptyFirst) {
      SessionDatabase.Execute(QStringLiteral("DELETE FROM Stints WHERE SessionCode IS ?1"),
                              {LiveSessionInfo.SessionCode});
      StintsTable.First();
    }
    for (const TCompetitorInfo& car : Competitors) {
      for (const TStint& stint : car.Stints) {
        if (LocateStintRow(car, {"StartLap"}, {stint.StartLap}))
          StintsTable.Edit();
        else
          StintsTable.Append();
        SetStartColumns(car, stint, car.TransponderID);
        if (Running(stint))
          StintsTable.SetField("Status", QString::fromLatin1(kStintRunning));
        else
          SetEndColumns(stint);
        StintsTable.Post();
      }
    }
  } catch (...) {
    SessionDatabase.Commit();
    throw;
  }
  SessionDatabase.Commit();
}

}  // namespace tarvik
