/*
 * Counts, from logged line crossings, how often cars pass and are passed in their laps and
 * sections, and writes the crossings held in memory to that log. Passes are found by a query on
 * LineCrossingLog and not by comparing laps in memory, so the log must hold the other cars'
 * crossings before anything is counted; SaveLineCrossings can fill it. RecalculatePasses clears
 * the counts and feeds each car's successive crossings to UpdatePasses, which looks up the cars
 * that got ahead and has CountPass add them to the laps in Competitors.
 */
#include "model/passes.h"

#include "common/fixed_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/session_database.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// A negative index means the line was not found; testing it first keeps it from being used as an
// index.
bool CountableLine(int32_t index) { return index >= 0 && !TrackData.TimeLines[index].HasTrackTimeLine; }

// The lap may come straight from the log, so a number outside the car's list gives null and the
// caller skips that side of the pass.
TLapTimes* LapAt(TCompetitorInfo& car, int64_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() ? &car.LapTimes[lap] : nullptr;
}

// Grows the lap's sections to the track's count on first use, so any index of SectionList is valid
// here. The reference holds only until the list is next resized.
TSectionTimes& SectionAt(TLapTimes& lap, int32_t section) {
  if (lap.Sections.size() < TrackData.SectionList.size()) lap.Sections.resize(TrackData.SectionList.size());
  return lap.Sections[section];
}

// Adds one pass to both cars' laps, and to their sections that end at endLine. Either lap may be
// absent; the other is still counted.
void CountPass(TCompetitorInfo& passing, int64_t passingLap, TCompetitorInfo& passed, int64_t passedLap,
               const QString& endLine) {
  TLapTimes* passingRecord = LapAt(passing, passingLap);
  TLapTimes* passedRecord = LapAt(passed, passedLap);
  if (passingRecord != nullptr) ++passingRecord->Passes;
  if (passedRecord != nullptr) ++passedRecord->Passed;
  for (int32_t s = 0; s < TrackData.SectionList.size(); ++s) {
    if (TrackData.SectionList[s].End != endLine) continue;
    if (passingRecord != nullptr) ++SectionAt(*passingRecord, s).Passed;
    if (passedRecord != nullptr) ++SectionAt(*passedRecord, s).Passes;
  }
}

// Needed before a recount, because CountPass only adds.
void ClearPassCounts() {
  for (TCompetitorInfo& car : Competitors) {
    for (TLapTimes& lap : car.LapTimes) {
      lap.Passes = 0;
      lap.Passed = 0;
      for (TSectionTimes& section : lap.Sections) {
        section.Passes = 0;
        section.Passed = 0;
      }
    }
  }
}

// A stored lap number wins. If it is 0, the last entry is the lap in progress and takes
// CurrentLap, while earlier ones take their index: with 5 entries and CurrentLap 12, j=4 gives 12
// and j=2 gives 2.
int32_t LapColumn(const TCompetitorInfo& car, int32_t j) {
  const int32_t lap = car.LapTimes[j].Lap;
  if (lap != 0) return lap;
  return j == car.LapTimes.size() - 1 ? car.CurrentLap : j;
}

// Updates the row with the same session, car, line and elapsed time, or inserts one, so saving
// twice adds no second row. IS also matches NULL keys, and LIMIT 1 confines the update to one row.
void SaveCrossing(const TCompetitorInfo& car, int32_t j, const TCrossingInfo& crossing) {
  const TLapTimes& lap = car.LapTimes[j];
  Statement update = SessionDatabase.Prepare(QStringLiteral(
      "UPDATE LineCrossingLog SET TransponderID=?5, TOD=?6, TrackStatus=?7, CrossingStatus=?8, Driver=?9, "
      "Lap=?10, LeaderLap=?11, GapOnTrack=?12, PriorCar=?13 WHERE rowid=(SELECT rowid FROM LineCrossingLog "
      "WHERE SessionCode IS ?1 AND Number IS ?2 AND TimeLine IS ?3 AND ElapsedTime = ?4 ORDER BY rowid LIMIT "
      "1)"));
  Statement insert = SessionDatabase.Prepare(
      QStringLiteral("INSERT INTO LineCrossingLog (SessionCode, Number, TimeLine, ElapsedTime, "
                     "TransponderID, TOD, TrackStatus, "
                     "CrossingStatus, Driver, Lap, LeaderLap, GapOnTrack, PriorCar) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
  // Both statements number their parameters alike, so one loop binds them. The key texts are cut
  // to the same length for the lookup as for the insert, which lets a later save find the row
  // again.
  for (Statement* statement : {&update, &insert}) {
    Statement& s = *statement;
    s.BindText(1, LiveSessionInfo.SessionCode);
    s.BindText(2, QStringView(car.Number).left(4));
    s.BindText(3, QStringView(crossing.TimeLine.text()).left(6));
    s.BindInt64(4, crossing.ElapsedTime);
    s.BindInt64(5, car.TransponderID);
    s.BindInt64(6, crossing.TOD);
    s.BindText(7, QStringView(crossing.TrackStatus.text()).left(1));
    s.BindText(8, QStringView(crossing.CrossingStatus.text()).left(1));
    s.BindText(9, QStringView(lap.Driver.text()).left(50));
    s.BindInt64(10, LapColumn(car, j));
    s.BindInt64(11, lap.LeaderLap);
    s.BindInt64(12, crossing.GapOnTrack);
    s.BindText(13, QStringView(crossing.PriorCar.text()).left(4));
  }
  // Changes() has to be read right after the update, before another statement alters it.
  update.Execute();
  if (SessionDatabase.Changes() == 0) insert.Execute();
}

}  // namespace

// Finds the cars that passed this one between two successive crossings. A negative passedLap means
// the car's current lap. Nothing is counted without a start time and line, with a line that is
// unknown or has a track time line, or with the database closed.
void UpdatePasses(TCompetitorInfo& car, int32_t startElapsed, const QString& startLine, int32_t endElapsed,
                  const QString& endLine, int32_t passedLap) {
  if (!CountableLine(FindTimeLine(endLine)) || startElapsed <= 0 || startLine.isEmpty()) return;
  if (!CountableLine(FindTimeLine(startLine)) || !SessionDatabase.IsOpen()) return;
  // A car has passed if it crossed the start line after this car and the end line before it. With
  // this car at 1000 and 5000, one crossing at 1200 and 4800 counts. Strict comparisons leave out
  // ties and this car's own two crossings; DISTINCT merges repeated matches from the join.
  Statement query = SessionDatabase.Prepare(QStringLiteral(
      "SELECT DISTINCT L1.Number, L1.Lap, L1.ElapsedTime, L1.TrackStatus FROM LineCrossingLog L1 "
      "INNER JOIN LineCrossingLog L2 ON L2.Number = L1.Number AND L2.SessionCode IS L1.SessionCode "
      "AND L2.TimeLine = ?1 AND L2.ElapsedTime < ?2 AND L2.ElapsedTime > ?3 "
      "WHERE L1.SessionCode IS ?4 AND L1.TimeLine = ?5 AND L1.ElapsedTime < ?2 AND L1.ElapsedTime > ?3"));
  query.BindText(1, startLine);
  query.BindInt64(2, endElapsed);
  query.BindInt64(3, startElapsed);
  query.BindText(4, LiveSessionInfo.SessionCode);
  query.BindText(5, endLine);
  const int64_t lapOfPassed = passedLap >= 0 ? passedLap : car.CurrentLap;
  while (query.Step()) {
    // The status is that of the other car's crossing at the end line, the L1 row.
    if (query.ColumnText(3) == u"Y") continue;
    const int32_t slot = FindCompetitor(query.ColumnText(0));
    if (slot < 0) continue;
    CountPass(Competitors[slot], query.ColumnInt64(1), car, lapOfPassed, endLine);
  }
}

// Returns the number of crossing pairs handed to UpdatePasses, not the number of passes found.
int32_t RecalculatePasses() {
  ClearPassCounts();
  int32_t calls = 0;
  const qsizetype cars = Competitors.size();
  for (qsizetype i = 0; i < cars; ++i) {
    TCompetitorInfo& car = Competitors[i];
    // Starts empty for each car but carries over from lap to lap, so the last crossing of one lap
    // pairs with the first of the next.
    const TCrossingInfo* previous = nullptr;
    TCrossingInfo previousCopy;
    for (int32_t j = 1; j < car.LapTimes.size(); ++j) {
      TheModelHooks.SetMainCaption(QStringLiteral("Calculating Passes: #%1 (%2/%3) Lap %4")
                                       .arg(car.Number)
                                       .arg(i + 1)
                                       .arg(cars)
                                       .arg(j));
      // Keeps the crossings steady while UpdatePasses changes laps in Competitors; the copy is
      // cheap because QList shares its data.
      const QList<TCrossingInfo> crossings = car.LapTimes[j].Crossings;
      for (const TCrossingInfo& crossing : crossings) {
        // Such a crossing is not remembered either: times 100, 0, 300 give the pair 100 to 300.
        if (crossing.ElapsedTime < 1) continue;
        const QString& status = crossing.TrackStatus;
        // Lap j - 1 always exists because the loop starts at lap 1. A crossing rejected here still
        // becomes the start of the next pair.
        if (previous != nullptr && previous->ElapsedTime >= 1 && car.LapTimes[j - 1].TrackStatus != u"K" &&
            status != u"U" && status != u"C" && status != u"R") {
          UpdatePasses(car, int32_t(previous->ElapsedTime), previous->TimeLine, int32_t(crossing.ElapsedTime),
                       crossing.TimeLine, j);
          ++calls;
        }
        // A pointer into crossings would dangle once the lap's list goes out of scope.
        previousCopy = crossing;
        previous = &previousCopy;
      }
    }
  }
  return calls;
}

// Saves crossings that have a line name and a positive elapsed time, lap 0 included; does nothing
// when the database is closed.
void SaveLineCrossings() {
  if (!SessionDatabase.IsOpen()) return;
  if (!LineCrossingLogTable.IsOpen())
    LineCrossingLogTable.Open(SessionDatabase, QStringLiteral("LineCrossingLog"));
  const qsizetype cars = Competitors.size();
  // One transaction spans all cars, which spares SQLite a commit per crossing.
  SessionDatabase.Begin();
  try {
    for (qsizetype i = 0; i < cars; ++i) {
      const TCompetitorInfo& car = Competitors[i];
      TheModelHooks.SetMainCaption(QStringLiteral("Saving Line Crossings for Car #%1 (%2%)")
                                       .arg(car.Number)
                                       .arg(FormatDecimals(double(i) / double(cars) * 100.0, 1)));
      for (int32_t j = 0; j < car.LapTimes.size(); ++j)
        for (const TCrossingInfo& crossing : car.LapTimes[j].Crossings)
          if (!crossing.TimeLine.isEmpty() && crossing.ElapsedTime > 0) SaveCrossing(car, j, crossing);
    }
  } catch (...) {
    // Keeps the rows saved before the failure and closes the transaction before the exception goes
    // on to the caller.
    SessionDatabase.Commit();
    throw;
  }
  SessionDatabase.Commit();
}

}  // namespace tarvik
