// Phase 1 of a restore from the session database: each car of the session from its "Competitors" row,
// its standing from its "Session" row (and the section times of its best lap), and its stints.
#include <algorithm>

#include "common/driver_names.h"
#include "model/class_registry.h"
#include "model/competitor_registry.h"
#include "model/lap_speed.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/restore_rows.h"
#include "model/session_restore_steps.h"
#include "model/session_rows.h"

namespace tarvik {

namespace {

// The "Competitors" columns, in the order they are read.
enum CompetitorColumn {
  kcNumber,
  kcTransponderID,
  kcFirstName,
  kcLastName,
  kcShortName,
  kcStartPosition,
  kcClassNr,
  kcClass,
  kcHomeTown,
  kcNation,
  kcSponsor,
  kcChassis,
  kcEngine,
  kcTires,
  kcPoints,
  kcPrevBestTime,
  kcFullName,
  kcTeamName,
  kcQualifyingPosition
};
constexpr SelectedColumn kCompetitorColumns[] = {{"Number"},
                                                 {"TransponderID", true},
                                                 {"FirstName"},
                                                 {"LastName"},
                                                 {"ShortName"},
                                                 {"StartPosition"},
                                                 {"ClassNr"},
                                                 {"Class"},
                                                 {"HomeTown"},
                                                 {"Nation"},
                                                 {"Sponsor"},
                                                 {"Chassis"},
                                                 {"Engine"},
                                                 {"Tires"},
                                                 {"Points"},
                                                 {"PrevBestTime"},
                                                 {"FullName"},
                                                 {"TeamName"},
                                                 {"QualifyingPosition"}};
// Guards only the count: an enumerator is the position of its column in the list, so a name added,
// removed or moved in one list must change the same way in the other.
static_assert(std::size(kCompetitorColumns) == kcQualifyingPosition + 1);

// The "Session" (standing) columns.
enum StandingColumn {
  ksRank,
  ksLaps,
  ksElapsedTime,
  ksTrackStatus,
  ksTOD,
  ksLapTime,
  ksFastTime,
  ksFastLap,
  ksOverallRank,
  ksOverallBestTime,
  ksStatus,
  ksPitStops,
  ksLastPitLap,
  ksStartPosition,
  ksLapsLed,
  ksGreenFlagStops,
  ksPushToPass,
  ksTireType,
  ksLapsBLeader,
  ksTimeBLeader,
  ksLapsBPrec,
  ksTimeBPrec,
  ksQRank,
  ksWUTime,  // then L1Time to L4Time
  // WUTime and the four lap times take positions 23 to 27, so QTime is 28. The gap has no
  // enumerators of its own; ReadStanding reaches it by adding 0 to 4 to ksWUTime.
  ksQTime = ksWUTime + 5,
  ksQLaps,
  ksQStatus
};
constexpr SelectedColumn kStandingColumns[] = {
    {"Rank"},        {"Laps"},          {"ElapsedTime"}, {"TrackStatus"},     {"TOD"},        {"LapTime"},
    {"FastTime"},    {"FastLap"},       {"OverallRank"}, {"OverallBestTime"}, {"Status"},     {"PitStops"},
    {"LastPitLap"},  {"StartPosition"}, {"LapsLed"},     {"GreenFlagStops"},  {"PushToPass"}, {"TireType"},
    {"LapsBLeader"}, {"TimeBLeader"},   {"LapsBPrec"},   {"TimeBPrec"},       {"QRank"},      {"WUTime"},
    {"L1Time"},      {"L2Time"},        {"L3Time"},      {"L4Time"},          {"QTime"},      {"QLaps"},
    {"QStatus"}};
static_assert(std::size(kStandingColumns) == ksQStatus + 1);

// The "Stints" columns.
enum StintColumn {
  ktSessionCode,
  ktNumber,
  ktTransponderID,
  ktDriverName,
  ktStartLap,
  ktEndLap,
  ktStartTime,
  ktEndTime,
  ktStartTOD,
  ktEndTOD,
  ktStartRank,
  ktEndRank
};
constexpr SelectedColumn kStintColumns[] = {{"SessionCode"},  {"Number"},          {"TransponderID"},
                                            {"DriverName"},   {"StartLap"},        {"EndLap"},
                                            {"StartTime"},    {"EndTime"},         {"StartTOD", true},
                                            {"EndTOD", true}, {"StartRank", true}, {"EndRank", true}};
static_assert(std::size(kStintColumns) == ktEndRank + 1);

// At least 1, so that it can be used as a divisor when the session has no factor set.
int32_t TimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

// "FirstName LastName": the first name keeps the blank after it; one word is a last name.
void SplitFullName(const QString& fullName, TCompetitorInfo& car) {
  // For "A B C" this is 2: the last name is cut from index 1, the blank itself, and trimmed to "B
  // C", and the first name is "A ". For "A" it is 0: the last name is "A" and the first name is
  // empty.
  const qsizetype blank = fullName.indexOf(u' ') + 1;  // 1-based; 0 when there is none
  car.LastName = fullName.mid(std::max<qsizetype>(blank, 1) - 1, 80).trimmed();
  car.FirstName = fullName.left(blank);
}

// Settles which entry of ClassLeaders the car belongs to and gives that entry the row's class
// name. A plausible number is kept, even when the registry already has another name there; a
// number out of range is replaced by a lookup of the name.
void NameClass(TCompetitorInfo& car) {
  if (car.ClassNr < 0 || car.ClassNr > kMaxPlausibleIndex) {
    car.ClassNr = FindOrAddClass(car.Class, true);
  } else if (ClassLeaders.size() <= car.ClassNr) {
    // Makes the number a valid index before the write below: number 5 in a registry of 3 entries
    // lengthens it to 6.
    LengthenClassRegistry(car.ClassNr + 1);
  }
  // The lookup by name can be the source of the number, so a negative one must not reach the
  // index.
  if (car.ClassNr >= 0) ClassLeaders[car.ClassNr].ClassName = car.Class;
}

void ReadEntry(const Statement& row, TCompetitorInfo& car) {
  ReadColumn(row, kcFirstName, car.FirstName);
  ReadColumn(row, kcLastName, car.LastName);
  // The short name stands in as the last name only when both name columns gave nothing.
  if ((car.FirstName + car.LastName).isEmpty()) ReadColumn(row, kcShortName, car.LastName);
  ReadColumn(row, kcStartPosition, car.StartPosition);
  // Both ends start from the grid position, and ReadLap later widens them with the rank of each
  // lap: a start from 7 with ranks 4 and 9 ends as best 4 and worst 9. There, 0 counts as not set.
  car.BestPosition = car.WorstPosition = static_cast<int32_t>(car.StartPosition);
  ReadColumn(row, kcClassNr, car.ClassNr);
  // NameClass works on both values, so the class number has to be read before the name.
  if (ReadColumn(row, kcClass, car.Class)) NameClass(car);
  ReadColumn(row, kcHomeTown, car.HomeTown);
  ReadColumn(row, kcNation, car.Nation);
  ReadColumn(row, kcSponsor, car.Sponsor);
  ReadColumn(row, kcChassis, car.Chassis);
  ReadColumn(row, kcEngine, car.Engine);
  // Trimming removes the joining blank when the engine or the chassis is empty.
  car.Make = (car.Engine + u' ' + car.Chassis).trimmed();
  ReadColumn(row, kcTires, car.Tires);
  ReadColumn(row, kcPoints, car.Points);
  ReadColumn(row, kcPrevBestTime, car.PrevBestTime);
  // A first value, which needs PrevBestTime: ReadStanding reads the standing's own OverallBestTime
  // into the same field, and UpdateOverallBest lowers it after the laps if PrevBestTime or the
  // fastest lap is shorter.
  car.OverallBestTime = OverallBestTimeOf(car);
  QString fullName;
  // The split sets both names outright, a short name taken above included, which is why the two
  // name columns are read a second time after it.
  if (ReadColumn(row, kcFullName, fullName)) SplitFullName(fullName, car);
  // The name columns win over the full name.
  ReadColumn(row, kcFirstName, car.FirstName);
  ReadColumn(row, kcLastName, car.LastName);
  ReadColumn(row, kcTeamName, car.TeamName);
  ReadColumn(row, kcQualifyingPosition, car.QRank);
}

// Codes run from 100 to 112 and index the table after 100 is taken off: 100 gives "Qualifying",
// 105 "Bumped", 112 "No Attempt". Codes outside, such as 99 or 113, give "UNKNOWN". A new text
// goes at the end, or the codes after it shift.
QString QualifyingStatusText(int64_t code) {
  static const char* const kTexts[] = {"Qualifying",
                                       "Qualified - Pole Day",
                                       "Qualified - 2nd Day",
                                       "Qualified - 3rd Day",
                                       "Qualified - Bump Day",
                                       "Bumped",
                                       "Failed To Qualify - Pole Day",
                                       "Failed To Qualify - 2nd Day",
                                       "Failed To Qualify - 3rd Day",
                                       "Failed To Qualify - Bump Day",
                                       "Withdrawn",
                                       "Waived Off",
                                       "No Attempt"};
  const int64_t index = code - 100;
  if (index < 0 || index >= int64_t(std::size(kTexts))) return QStringLiteral("UNKNOWN");
  return QString::fromLatin1(kTexts[index]);
}

// The car's place in the running order, its laps, times and qualifying values.
void ReadStanding(RestoreState& state, const Statement& row, int32_t slot) {
  TCompetitorInfo& car = Competitors[slot];
  int32_t laps = car.Laps;
  ReadColumn(row, ksLaps, laps);
  // An implausible lap count is dropped in favour of the one the car already has, before it goes
  // into the running order.
  if (laps < 0 || laps > kMaxPlausibleIndex) laps = car.Laps;
  const int64_t rank = row.ColumnInt64(ksRank);
  // The rank is used directly as an index, so the order is grown to rank + 1 entries first. With a
  // rank out of range the car gets no place here, but the rest of its row is still read.
  if (rank >= 0 && rank <= kMaxPlausibleIndex) {
    GrowOrder(LiveRunningOrder, rank + 1);
    LiveRunningOrder[rank] = {slot, laps};
    car.Rank = static_cast<int32_t>(rank);
  }
  // Must be set before the best lap is restored below: RestoreLaps compares the lap with car.Laps
  // to decide whether a lap without section or crossing rows is skipped.
  car.Laps = laps;
  ReadColumn(row, ksElapsedTime, car.ElapsedTime);
  ReadColumn(row, ksTrackStatus, car.TrackStatus);
  ReadColumn(row, ksTOD, car.TOD);
  ReadColumn(row, ksLapTime, car.LapTime);
  car.LastSpeed = LapSpeed(car.LapTime);
  ReadColumn(row, ksFastTime, car.FastTime);
  car.BestSpeed = LapSpeed(car.FastTime);
  ReadColumn(row, ksFastLap, car.FastLap);
  if (car.FastLap >= 1 && car.FastLap <= kMaxPlausibleIndex) {
    // Only the sections and crossings of this one lap are read here, without moving the progress
    // display; the lap's own row comes with RestoreCarLaps. The lap's section rows are read again
    // by RestoreCarSections, and RecordPitStop drops the repeated stops.
    RestoreLapSections(state, slot, car.FastLap);
    car.FastLapData = car.LapTimes.at(car.FastLap);
  }
  ReadColumn(row, ksOverallRank, car.OverallRank);
  ReadColumn(row, ksOverallBestTime, car.OverallBestTime);
  ReadColumn(row, ksStatus, car.Status);
  ReadColumn(row, ksPitStops, car.PitStops);
  ReadColumn(row, ksLastPitLap, car.LastPitLap);
  ReadColumn(row, ksStartPosition, car.StartPosition);
  ReadColumn(row, ksLapsLed, car.LapsLed);
  ReadColumn(row, ksGreenFlagStops, car.GreenFlagStops);
  ReadColumn(row, ksPushToPass, car.PushToPass);
  ReadColumn(row, ksTireType, car.TireType);
  // Laps down are a race's; the texts are those the car's last completed lap gave it.
  const bool race = LiveSessionInfo.RunType == QLatin1String("R");
  ReadGapText(row, ksLapsBLeader, ksTimeBLeader, true, race, car.TimeBLeader);
  ReadGapText(row, ksLapsBPrec, ksTimeBPrec, false, race, car.TimeBPrec);
  // Room for the loop below: index 0 takes WUTime, and 1 to 4 take L1Time to L4Time.
  car.QLapTimes.resize(5);
  ReadColumn(row, ksQRank, car.QRank);
  for (int i = 0; i < 5; ++i) ReadColumn(row, ksWUTime + i, car.QLapTimes[i].LapTime);
  ReadColumn(row, ksQTime, car.QTime);
  ReadColumn(row, ksQLaps, car.QLaps);
  // A null code leaves the status as it is instead of giving it a text.
  if (!row.IsNull(ksQStatus)) car.QStatus = QualifyingStatusText(row.ColumnInt64(ksQStatus));
  if (car.Laps >= 2) {
    // Elapsed times count 1000 times the factor per second: with factor 10, 1234567 is 123.4567
    // seconds. The session clock ends as the largest value among cars with at least two laps,
    // whatever order the cars come in, and the flag is taken from the same car so that the two
    // belong together.
    const double seconds = double(car.ElapsedTime) / 1000 / TimeFactor();
    if (seconds > LiveSessionInfo.ElapsedTime) {
      LiveSessionInfo.ElapsedTime = seconds;
      LiveSessionInfo.TrackStatus = car.TrackStatus;
    }
  }
}

void RestoreStanding(RestoreState& state, int32_t slot) {
  const TCompetitorInfo& car = Competitors[slot];
  Statement row =
      state.Source.Prepare(SelectSql(state.Source, QStringLiteral("Session"), kStandingColumns,
                                     CarRowsCondition(car) + QStringLiteral(" ORDER BY IDX LIMIT 1")));
  BindCarRows(row, state, car);
  // A row with a null rank is not used at all: the car then keeps what its entry row gave it.
  if (row.Step() && !row.IsNull(ksRank)) ReadStanding(state, row, slot);
}

void ReadStint(const Statement& row, TStint& stint) {
  ReadColumn(row, ktSessionCode, stint.SessionCode);
  ReadColumn(row, ktNumber, stint.Number);
  ReadColumn(row, ktTransponderID, stint.TransponderID);
  ReadColumn(row, ktDriverName, stint.DriverName);
  ReadColumn(row, ktStartLap, stint.StartLap);
  ReadColumn(row, ktEndLap, stint.EndLap);
  ReadColumn(row, ktStartTime, stint.StartTime);
  ReadColumn(row, ktEndTime, stint.EndTime);
  ReadColumn(row, ktStartTOD, stint.StartTOD);
  ReadColumn(row, ktEndTOD, stint.EndTOD);
  ReadColumn(row, ktStartRank, stint.StartRank);
  ReadColumn(row, ktEndRank, stint.EndRank);
  // A stint whose end is missing or not after its start lasts 0, never a negative time: 5000 to
  // 65000 gives 60000, and 5000 to 0 gives 0.
  stint.Duration = stint.StartTime < stint.EndTime ? stint.EndTime - stint.StartTime : 0;
}

// The car's stints of this session, in the order of their start.
void RestoreStints(const RestoreState& state, TCompetitorInfo& car) {
  // Selected by number alone, without the transponder. The sort matters beyond display: the last
  // stint in the list decides the car's driver below.
  Statement row = state.Source.Prepare(
      SelectSql(state.Source, QStringLiteral("Stints"), kStintColumns,
                QStringLiteral("WHERE SessionCode = ?1 AND Number = ?2 ORDER BY StartTime, EndTime, IDX")));
  row.BindText(1, state.SessionCode);
  row.BindText(2, car.CarNo);
  for (qsizetype i = 0; row.Step(); ++i) {
    // Rows fill the list from its start, so stints already held are overwritten and the list grows
    // only past its end.
    if (car.Stints.size() <= i) car.Stints.resize(i + 1);
    ReadStint(row, car.Stints[i]);
  }
  // A driver change reaches the car's stints, not its entry row: the last stint's driver is in the car.
  const QString driver = car.Stints.isEmpty() ? QString() : car.Stints.last().DriverName.trimmed();
  if (driver.isEmpty()) return;
  // When the names already agree, the split into first and last name that came from the entry row
  // is kept.
  if (driver != (car.FirstName + u' ' + car.LastName).trimmed()) {
    car.FirstName = DriverFirstName(driver);
    car.LastName = DriverLastName(driver);
  }
  car.Driver = driver;
}

// The slot of the row's car: by number and transponder, or by number alone when the row has no
// transponder. -1 for a row without a usable car number.
int32_t SlotOfRow(const Statement& row) {
  QString number;
  if (!ReadColumn(row, kcNumber, number)) return -1;
  // -1 stands for no transponder here, and CarRowsCondition and BindCarRows treat a negative one
  // the same way.
  const int32_t transponder = row.IsNull(kcTransponderID) ? -1 : int32_t(row.ColumnInt64(kcTransponderID));
  return FindOrAddCompetitor(number, -1, true, transponder, -1, false);
}

}  // namespace

// Must run before the first RestoreNextCompetitor, which steps the query left open in the state.
// The count uses the same condition as the query, so the percentage is measured against the rows
// that will be read.
void BeginCompetitors(RestoreState& state) {
  const QString condition = QStringLiteral("WHERE SessionCode = ?1");
  state.CompetitorCount =
      state.Source
          .QueryValue(QStringLiteral("SELECT COUNT(*) FROM Competitors ") + condition, {state.SessionCode})
          .toLongLong();
  state.CompetitorsRead = 0;
  state.CompetitorRows =
      state.Source.Prepare(SelectSql(state.Source, QStringLiteral("Competitors"), kCompetitorColumns,
                                     condition + QStringLiteral(" ORDER BY Number, IDX")));
  state.CompetitorRows.BindText(1, state.SessionCode);
  state.CurrentSlot = 0;
}

// Handles one row per call and returns true while there may be more, so the caller repeats it
// until false, which means the rows are used up or the restore was aborted.
bool RestoreNextCompetitor(RestoreState& state) {
  Statement& row = state.CompetitorRows;
  if (AbortRestore || !row.Step()) {
    row = Statement();
    return false;
  }
  const int64_t count = state.CompetitorCount;
  // Counts the rows before this one, skipped rows included: with 4 rows the display goes 0, 25,
  // 50, 75. A count of 0 would divide by zero.
  state.Percent = count > 0 ? double(state.CompetitorsRead++) / double(count) * 100 : 0;
  ShowRestoreProgress(state, 1);
  const int32_t slot = SlotOfRow(row);
  // Skips this row only; false would end the whole phase.
  if (slot < 0) return true;
  state.CurrentSlot = slot;
  // The order decides which source wins: the standing's start position and qualifying rank are
  // read after the entry's, and the last stint's driver replaces the entry's names.
  ReadEntry(row, Competitors[slot]);
  RestoreStanding(state, slot);
  RestoreStints(state, Competitors[slot]);
  return true;
}

// Used together with BindCarRows: both test for a transponder of 0 or more, so ?3 is in the text
// exactly when a value is bound to it. Text appended by a caller must not bring parameters that
// clash with these.
QString CarRowsCondition(const TCompetitorInfo& car) {
  return car.TransponderID >= 0
             ? QStringLiteral("WHERE SessionCode = ?1 AND Number = ?2 AND TransponderID = ?3")
             : QStringLiteral("WHERE SessionCode = ?1 AND Number = ?2");
}

void BindCarRows(Statement& statement, const RestoreState& state, const TCompetitorInfo& car) {
  statement.BindText(1, state.SessionCode);
  statement.BindText(2, car.Number);
  if (car.TransponderID >= 0) statement.BindInt64(3, car.TransponderID);
}

}  // namespace tarvik
