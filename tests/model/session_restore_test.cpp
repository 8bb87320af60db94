// Restoring a session from its session database: a whole decoded race brought back field by field,
// two sessions sharing one file, and the row rules of the three phases on small hand-made sessions.
#include "model/session_restore.h"

#include <QElapsedTimer>
#include <QMap>

#include "decoded_race.h"
#include "model/model_hooks.h"
#include "model/session_file_write.h"
#include "model/session_restore_steps.h"
#include "model/session_row_writers.h"
#include "model/session_snapshot.h"
#include "race_session_fixture.h"
#include "restored_session_lines.h"
#include "session_db_fixture.h"
#include "session_file_tables.h"

namespace tarvik {
namespace {

// These tests decode a simulated race into the session file, remember the live model, wipe it and
// restore from that same file. RememberLiveSession has to run before StartAfresh, because the
// reset clears the state that the restored model is compared with.
class SessionRestoreTest : public SessionDbTest {
 protected:
  void DecodeRace(const FeedSimOptions& options, const QByteArray& sessionCode = {}) {
    DecodeFeedsimRace(Folder() + "tarvik.ini", options, sessionCode);
  }

  // A model that knows nothing, on the same database file; the decoder's settings give its time factor
  // (the database does not hold it).
  void StartAfresh(int32_t timeFactor) {
    // The name is taken while the file is still open, since the reopening below needs it after the
    // close and the reset.
    const QString file = SessionDatabaseFileName();
    CloseSessionDatabase();
    ResetModelGlobals();
    // Set after the reset, so the reset cannot overwrite it, and before any restore, which needs
    // it to turn stored time units into seconds.
    LiveSessionInfo.TimeFactor = timeFactor;
    // The fixture passes true here to get an empty file; false keeps the rows the decoding has
    // just written, without which there would be nothing to restore.
    OpenSessionDatabase(file, false);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }
};

TEST_F(SessionRestoreTest, ARaceComesBackFromItsDatabaseFieldByField) {
  DecodeRace(FeedsimRace(33, 200));
  const RestoredSession expected = RememberLiveSession();
  // Guards the comparison: had the decoding produced no cars, an empty model would match an empty
  // restore and the test would prove nothing.
  ASSERT_EQ(expected.cars.size(), 33);
  StartAfresh(expected.timeFactor);

  QStringList texts;
  int hidden = 0;
  QElapsedTimer timer;
  timer.start();
  // The first callback collects the progress texts and the second counts how often the display is
  // told to go away. A start of 0 asks for no particular session, so the latest in the file is
  // taken.
  const RestoreResult result =
      RestoreSessionFromDatabase({[&](const QString& text) { texts.append(text); }, [&] { ++hidden; }}, 0);
  // The time is printed but not checked, so a slow machine cannot fail the test.
  std::printf("restore of 33 cars x 200 laps: %lld ms\n", static_cast<long long>(timer.elapsed()));
  ASSERT_TRUE(result.Completed) << result.Error.toStdString();
  EXPECT_FALSE(result.Aborted);
  ExpectRestored(expected);
  EXPECT_EQ(hidden, 1);
  ASSERT_FALSE(texts.isEmpty());
  // Just the beginning is compared, because the load time that follows differs from run to run.
  EXPECT_TRUE(texts.last().startsWith("Loaded Session \r\nsession\r\n Load Time: "))
      << texts.last().toStdString();
}

// A session made live at once from a snapshot (a pull, a loaded ".bin") is written into its own file as
// the live decoding wrote the file of the copy that decoded it: every table holds the same rows by key.
TEST_F(SessionRestoreTest, ALoadedRaceFillsItsFileAsTheLiveDecodingDid) {
  DecodeRace(test::RaceWithPitStops(6, 12));
  const QString live = SessionDatabaseFileName();
  QByteArray stream;
  // The snapshot is made from the live model, so it has to be taken before the close and the reset
  // below.
  ASSERT_TRUE(SaveSessionSnapshot(stream));
  CloseSessionDatabase();
  ResetModelGlobals();
  // Answers yes to whatever question the loading puts, so that it goes ahead without a user.
  TheModelHooks.Confirm = [](const QString&) { return true; };
  QString error;
  ASSERT_TRUE(LoadSessionSnapshot(stream, &error)) << error.toStdString();
  const QString loaded = SessionDatabaseFileName();
  // If the load had gone back to the live file, the comparison at the end would hold a file
  // against itself and pass whatever was written.
  ASSERT_NE(QFileInfo(loaded).absoluteFilePath(), QFileInfo(live).absoluteFilePath());
  // The file must be written to its end before it is compared; rows still on their way would show
  // up as differences.
  EXPECT_FALSE(SessionFileWriteRunning());
  test::ExpectSameSessionFile(loaded, live);
}

TEST_F(SessionRestoreTest, TwoSessionsWithLongCodesInOneFileComeBackApart) {
  // Codes that agree in their first characters, as series and run names give them.
  const QByteArray codes[] = {"IndyCar_Practice 1", "IndyCar_Practice 2"};
  // One remembered model per run. The runs differ in number of cars (4 and 5), in start and in
  // code, so a mix-up of their rows shows in the comparison.
  RestoredSession expected[2];
  for (int run = 0; run < 2; ++run) {
    ResetModelGlobals();
    DatabasePath = Folder() + "db/";
    FeedSimOptions options = FeedsimRace(4 + run, 5, 5 + run);
    // The shift gives the second run a later start. The restores below depend on it: a start of 0
    // finds run 1 as the latest, and run 0 is then chosen by its own start.
    options.startTime += run * 7200;
    DecodeRace(options, codes[run]);
    expected[run] = RememberLiveSession();
    // The whole code has to survive the decoding. The two differ in their last character alone, so
    // a shortened code would merge the sessions.
    ASSERT_EQ(expected[run].sessionCode, QString::fromLatin1(codes[run]));
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 2);

  StartAfresh(expected[1].timeFactor);
  ASSERT_TRUE(RestoreSessionFromDatabase({}, 0).Completed);
  ExpectRestored(expected[1]);
  StartAfresh(expected[0].timeFactor);
  ASSERT_TRUE(RestoreSessionFromDatabase({}, expected[0].start).Completed);
  ExpectRestored(expected[0]);
}

// Small sessions written row by row.
class RestoreRowsTest : public SessionDbTest {
 protected:
  // The base class must run first, as it opens the database these rows go into. The session starts
  // at 45000.5, counted in days, so the .5 is noon. Section "L2" is the one whose times count as
  // pit stops in the tests below.
  void SetUp() override {
    SessionDbTest::SetUp();
    AddSession(kCode, 45000.5);
    for (const auto& [name, start, end] :
         {std::tuple("S1", "SF", "T1"), std::tuple("S2", "T1", "SF"), std::tuple("L2", "PI", "PO")})
      Insert("SectionInfo", {"SessionCode", "Name", "Length", "Start", "End"},
             {kCode, name, 63360, start, end});
  }
  static void Insert(const QString& table, const QStringList& columns, const QVariantList& values) {
    InsertRow(SessionDatabase, table, columns, values);
  }
  // The event name is built from the code, so a test can tell from EventName which session's row
  // was read.
  static void AddSession(const QString& code, TDateTime start) {
    Insert("SessionInfo",
           {"SessionCode", "EventName", "RunName", "RunType", "StartDateTime", "TrackName", "TrackLength"},
           {code, "Event " + code, "Race", "R", start, "Eastvale", 1.5});
  }
  // The transponder is a QVariant so that a test can pass a null one. A negative rank writes the
  // Competitors row without a standing, which leaves the test free to insert its own Session row.
  static void AddCar(const QString& number, const QVariant& transponder, int rank, int laps) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID", "LastName"},
           {kCode, number, transponder, "D" + number});
    if (rank >= 0)
      Insert("Session", {"SessionCode", "Number", "TransponderID", "Rank", "Laps"},
             {kCode, number, transponder, rank, laps});
  }
  // The elapsed time assumes that the laps so far were as long as this one: lap 12 at 60000 gives
  // 720000.
  static void AddLap(const QString& number, int transponder, int lap, int lapTime,
                     const QString& status = "T") {
    Insert("SessionLog",
           {"SessionCode", "Number", "TransponderID", "Laps", "LapTime", "ElapsedTime", "LapStatus"},
           {kCode, number, transponder, lap, lapTime, lap * lapTime, status});
  }
  // The elapsed time is made from the lap and the section time, not summed over the race: 30000 in
  // lap 1 gives 31000, but 25000 in lap 2 gives 27000. Do not rely on it rising from lap to lap.
  static void AddSectionTime(const QString& number, int transponder, int lap, const QString& section,
                             int time) {
    Insert("SectionLog",
           {"SessionCode", "Number", "TransponderID", "Lap", "Section", "SectionTime", "ElapsedTime"},
           {kCode, number, transponder, lap, section, time, lap * 1000 + time});
  }
  // Restores the latest session and fails the test on an error text. It leaves Completed and
  // Aborted to the caller, so tests that expect an error or choose a session by its start call
  // RestoreSessionFromDatabase directly.
  static RestoreResult Restore(const RestoreProgress& progress = {}) {
    const RestoreResult result = RestoreSessionFromDatabase(progress, 0);
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    return result;
  }
  // A missing car is reported as a failure and answered with an empty one, so the caller's checks
  // go on without a null pointer. The reference is to the car in the model, not a copy, so fetch
  // it again after another restore.
  static const TCompetitorInfo& Car(const char* number) {
    const TCompetitorInfo* car = CarNumbered(Competitors, number);
    EXPECT_NE(car, nullptr) << number;
    static const TCompetitorInfo none;
    return car != nullptr ? *car : none;
  }

  static inline const QString kCode = QStringLiteral("RACE-2024-FINAL");
};

TEST_F(RestoreRowsTest, ACarRowWithoutTransponderIsFoundByItsNumber) {
  AddCar("7", 700, 1, 0);
  AddCar("12", QVariant(), 2, 0);
  Restore();
  ASSERT_EQ(Competitors.size(), 2);
  EXPECT_EQ(Car("7").LastName, "D7");
  EXPECT_EQ(Car("7").TransponderID, 700);
  EXPECT_EQ(Car("12").LastName, "D12");
  // The leading comma comes from an empty entry at index 0: the order is indexed by rank, and
  // ranks start at 1.
  EXPECT_EQ(OrderNumbers(LiveRunningOrder, Competitors).join(',').toStdString(), ",7,12");
}

TEST_F(RestoreRowsTest, NamesComeFromTheFullNameUnlessTheirOwnColumnsHoldThem) {
  // A full name is split after its space, which stays with the first name: "Ann Smith" gives "Ann
  // " and "Smith". Without a space the whole is the last name. An empty QVariant is stored as NULL
  // and so counts as not given.
  const struct {
    const char* number;
    QVariant fullName, firstName, lastName;
    const char* expectedFirst;
    const char* expectedLast;
  } cases[] = {{"1", "Ann Smith", {}, {}, "Ann ", "Smith"},
               {"2", "Prost", {}, {}, "", "Prost"},
               {"3", "Ann Smith", "Anna", "Smythe", "Anna", "Smythe"}};
  // The three cars share transponder 1, so the number has to tell them apart.
  for (const auto& c : cases)
    Insert("Competitors", {"SessionCode", "Number", "TransponderID", "FullName", "FirstName", "LastName"},
           {kCode, c.number, 1, c.fullName, c.firstName, c.lastName});
  Restore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Car(c.number).FirstName, c.expectedFirst);
    EXPECT_EQ(Car(c.number).LastName, c.expectedLast);
  }
}

TEST_F(RestoreRowsTest, TheStandingGivesGapsQualifyingStatusAndTheSessionClock) {
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  // Laps behind go before time behind, so car 1 shows "3 L". With three digits 12345 becomes
  // "12.345". The codes 99 and 113 lie outside the known ones and give "UNKNOWN".
  const struct {
    const char* number;
    int lapsBehind, timeBehind, qStatus;
    const char* gap;
    const char* status;
  } cases[] = {{"1", 3, 0, 105, "3 L", "Bumped"},
               {"2", 0, 12345, 99, "12.345", "UNKNOWN"},
               {"3", 0, 500, 113, "0.500", "UNKNOWN"},
               {"4", 0, 0, 100, "", "Qualifying"}};  // the leader: the feed's "0", no gap
  for (const auto& c : cases) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID"}, {kCode, c.number, 1});
    // The car number doubles as the rank. WUTime and L4Time are the two qualifying times given;
    // the ones between are left out on purpose.
    Insert(
        "Session",
        {"SessionCode", "Number", "TransponderID", "Rank", "Laps", "LapsBLeader", "TimeBLeader", "QStatus",
         "ElapsedTime", "TrackStatus", "WUTime", "L4Time"},
        {kCode, c.number, 1, c.number, 10, c.lapsBehind, c.timeBehind, c.qStatus, 600000, "Y", 90000, 88000});
  }
  Restore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Car(c.number).TimeBLeader, c.gap);
    EXPECT_EQ(Car(c.number).QStatus, c.status);
    // The list has its full five entries even with gaps: the warm-up time goes to index 0 and lap
    // 4 to index 4, so an index names the same lap for each car.
    ASSERT_EQ(Car(c.number).QLapTimes.size(), 5);
    EXPECT_EQ(Car(c.number).QLapTimes[0].LapTime, 90000);
    EXPECT_EQ(Car(c.number).QLapTimes[4].LapTime, 88000);
  }
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 600);
  EXPECT_EQ(LiveSessionInfo.TrackStatus, "Y");
}

// A race's length, its flag periods with their totals, the flag in force and the session clock come
// back from the session row and the FlagTimes rows; the leader's lap and the laps to go from the cars.
// A series heartbeat's row holds its start in time units, without a Duration.
TEST_F(RestoreRowsTest, TheSessionRowAndFlagTimesGiveTheRaceLengthFlagTotalsAndClock) {
  LiveSessionInfo.TimeFactor = 1;
  SessionDatabase.Execute("UPDATE SessionInfo SET TotalLaps = 20, SessionLength = 0");
  AddCar("7", 1, 1, 12);
  AddCar("9", 1, 2, 11);
  for (int lap = 1; lap <= 12; ++lap) AddLap("7", 1, lap, 60000);
  // Each period's row with the date and time its flag began (the session began at 45000.5).
  const QStringList columns{"SessionCode", "TrackStatus", "ElapsedTime", "TOD",          "Duration",
                            "GreenTime",   "GreenLaps",   "YellowTime",  "YellowLaps",   "RedTime",
                            "NumYellows",  "LeadChanges", "Leader",      "AverageSpeed", "LeaderLap"};
  // Turns seconds into a fraction of a day on top of the session's start, as dates are counted in
  // days: 300 s adds 300 / 86400.
  const auto at = [](double seconds) { return 45000.5 + seconds / 86400; };
  // Each row carries the totals as they stood when its flag began. The yellow row at 300 s has
  // 300000 of green behind it, and the green row at 540 s adds 240000 of yellow but not its own
  // 201 s.
  Insert("FlagTimes", columns, {kCode, "G", 0.0, at(0), 300.0, 0, 0, 0, 0, 0, 0, 0, "7", 0.0, 1});
  Insert("FlagTimes", columns, {kCode, "Y", 300.0, at(300), 240.0, 300000, 5, 0, 0, 0, 1, 1, "7", 101.5, 6});
  Insert("FlagTimes", columns,
         {kCode, "G", 540.0, at(540), 201.0, 300000, 5, 240000, 4, 0, 1, 2, "7", 102.5, 9});
  // Another session's red flag, later than the rest. If the rows were not filtered by session
  // code, it would become the flag in force.
  Insert("FlagTimes", columns, {"OTHER", "R", 9000.0, at(9000), 1.0, 1, 1, 1, 1, 1, 1, 1, "9", 1.0, 1});
  Restore();
  ASSERT_EQ(FlagPeriods.size(), 3);
  EXPECT_EQ(FlagPeriods[1].TrackStatus, "Y");
  // A row with a Duration holds its start in seconds, and the restore turns it into time units:
  // 300 s becomes 300000.
  EXPECT_EQ(FlagPeriods[1].StartElapsed, 300000);
  EXPECT_EQ(FlagPeriods[2].StartElapsed, 540000);
  EXPECT_EQ(FlagPeriods[2].LeaderLap, 9);
  const TSessionInfo& s = LiveSessionInfo;
  EXPECT_EQ(s.TrackStatus, "G");
  EXPECT_EQ(s.PreviousTrackStatus, "Y");
  EXPECT_EQ(s.SessionStatus, "In Progress");
  EXPECT_DOUBLE_EQ(s.FlagStartTime, 540);
  EXPECT_DOUBLE_EQ(s.GreenTime, 300);
  EXPECT_DOUBLE_EQ(s.YellowTime, 240);
  EXPECT_EQ(s.GreenLaps, 5);
  EXPECT_EQ(s.YellowLaps, 4);
  EXPECT_EQ(s.LeadChanges, 2);
  EXPECT_DOUBLE_EQ(s.AverageSpeed, 102.5);
  // The last writing of the last row (540 + 201 s) is later than the leader's last lap (720 s).
  EXPECT_DOUBLE_EQ(s.ElapsedTime, 741);
  EXPECT_EQ(s.ElapsedText, "12:21");
  EXPECT_EQ(s.TotalLaps, 20);
  // Counted from the leader's 12 laps, not from the last flag row's 9: the leader is on lap 13,
  // and 20 - 12 leaves 8 to go.
  EXPECT_EQ(s.LeaderLap, 13);
  EXPECT_EQ(s.LapsToGo, 8);

  // A series heartbeat's period: its start in time units, the seconds since the period before in place
  // of a time of day.
  Insert("FlagTimes",
         {"SessionCode", "TrackStatus", "ElapsedTime", "TOD", "GreenTime", "YellowTime", "RedTime"},
         {kCode, "R", 800000, 260.0, 500000, 240000, 0});
  // This second restore runs on the filled model. Four periods, not seven, show that the list is
  // rebuilt and not added to.
  Restore();
  ASSERT_EQ(FlagPeriods.size(), 4);
  EXPECT_EQ(FlagPeriods[3].StartElapsed, 800000);
  EXPECT_EQ(LiveSessionInfo.TrackStatus, "R");
  EXPECT_DOUBLE_EQ(LiveSessionInfo.FlagStartTime, 800);
  EXPECT_DOUBLE_EQ(LiveSessionInfo.GreenTime, 500);
  // The clock stays at 741 s although this flag began at 800 s.
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 741);
}

// The best and the worst position run from the start position over the ranks of the laps.
TEST_F(RestoreRowsTest, BestAndWorstPositionsSpanTheStartAndTheRanksOfTheLaps) {
  // The cars share the lap ranks 2, 5 and 4, so the start position decides: 3 lies inside and
  // gives 2 to 5, 6 pushes the worst to 6, and 1 pulls the best to 1.
  const struct {
    const char* number;
    int start;
    int best, worst;
  } cases[] = {{"4", 3, 2, 5}, {"6", 6, 2, 6}, {"8", 1, 1, 5}};
  for (const auto& c : cases) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID", "StartPosition"},
           {kCode, c.number, 1, c.start});
    // The standing's rank is the car number. For car 8 it lies beyond the expected worst of 5,
    // which shows that this rank does not count.
    Insert("Session", {"SessionCode", "Number", "TransponderID", "Rank", "Laps"},
           {kCode, c.number, 1, QString(c.number).toInt(), 3});
    for (const auto& [lap, rank] : {std::pair(1, 2), std::pair(2, 5), std::pair(3, 4)}) {
      AddLap(c.number, 1, lap, 70000);
      SessionDatabase.Execute("UPDATE SessionLog SET Rank = ?1 WHERE Number = ?2 AND Laps = ?3",
                              {rank, c.number, lap});
    }
  }
  Restore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Car(c.number).BestPosition, c.best);
    EXPECT_EQ(Car(c.number).WorstPosition, c.worst);
  }
}

TEST_F(RestoreRowsTest, ACarWithoutRankKeepsItsStandingButGetsItsStintsOfThisSessionOnly) {
  // The car is already in the model with a standing of its own. The Session row below has other
  // values but no Rank, so it must not overwrite them.
  TCompetitorInfo& car = Competitors.emplace_back();
  car.Number = car.CarNo = "9";
  car.TransponderID = 9;
  car.Laps = 4;
  car.Status = "Active";
  AddCar("9", 9, -1, 0);
  Insert("Session", {"SessionCode", "Number", "TransponderID", "Laps", "Status"},
         {kCode, "9", 9, 20, "Retired"});
  // The stints are written out of order and come back sorted by start: 100 to 400 lasts 300. The
  // one from 500 to 400 ends before it starts and gets 0, not -100.
  for (const auto& [code, start, end] :
       {std::tuple(kCode, 500, 400), std::tuple(kCode, 100, 400), std::tuple(QString("OTHER"), 0, 50)})
    Insert("Stints", {"SessionCode", "Number", "DriverName", "StartTime", "EndTime"},
           {code, "9", "Ann", start, end});
  Restore();
  EXPECT_EQ(Car("9").Laps, 4);
  EXPECT_EQ(Car("9").Status, "Active");
  ASSERT_EQ(Car("9").Stints.size(), 2);
  EXPECT_EQ(Car("9").Stints[0].Duration, 300);
  EXPECT_EQ(Car("9").Stints[1].StartTime, 500);
  EXPECT_EQ(Car("9").Stints[1].Duration, 0);
}

// A lap race control deleted comes back invalidated, as the live lap is; a row only an invalid-lap
// message marked keeps its lap's status, as the live lap does.
TEST_F(RestoreRowsTest, TheBestLapsPitStopIsRecordedOnceAndLapsKeepPushToPassAndDeletion) {
  AddCar("5", 55, -1, 0);
  Insert("Session", {"SessionCode", "Number", "TransponderID", "Rank", "Laps", "FastLap", "FastTime"},
         {kCode, "5", 55, 1, 3, 2, 60000});
  for (int lap = 1; lap <= 3; ++lap) AddLap("5", 55, lap, 60000 + lap);
  SessionDatabase.Execute("UPDATE SessionLog SET PushToPass = Laps * 10");
  // Status is a column apart from LapStatus, which AddLap filled with "T". 'Invalidated' on lap 3
  // leaves that "T" alone, while 'DELETED' on lap 1 turns it into "Invalidated".
  SessionDatabase.Execute("UPDATE SessionLog SET Status = 'Invalidated' WHERE Laps = 3");
  SessionDatabase.Execute("UPDATE SessionLog SET Status = 'DELETED' WHERE Laps = 1");
  // A time in "L2" makes a pit stop, one in "S1" does not. Lap 2 is also the best lap, so its stop
  // could be met twice; two stops in total show that it is recorded once.
  AddSectionTime("5", 55, 1, "L2", 30000);
  AddSectionTime("5", 55, 2, "L2", 25000);
  AddSectionTime("5", 55, 2, "S1", 20000);
  Restore();
  const TCompetitorInfo& car = Car("5");
  ASSERT_EQ(car.PitStopTimes.size(), 2);
  // Both stops are in section "L2", yet the values are 1 and 2, in step with their laps.
  EXPECT_EQ(car.PitStopTimes[0].SectionIndex, 1);
  EXPECT_EQ(car.PitStopTimes[1].SectionIndex, 2);
  EXPECT_EQ(car.PitStops, 2);
  EXPECT_EQ(car.LastPitLap, 2);
  // Three laps give four entries, because the list is indexed by lap number and entry 0 belongs to
  // no lap.
  ASSERT_EQ(car.LapTimes.size(), 4);
  EXPECT_EQ(car.LapTimes[3].PushToPass, 30);
  EXPECT_EQ(car.LapTimes[3].LapStatus, "T");
  EXPECT_EQ(car.LapTimes[2].LapStatus, "T");
  EXPECT_EQ(car.LapTimes[1].LapStatus, "Invalidated");
  EXPECT_EQ(car.FastLapData.Lap, 2);
  ASSERT_GE(SessionBestLap.Sections.size(), 1);
}

TEST_F(RestoreRowsTest, TheFirstTeamCarComesFirstAndAnAbortStillEndsConsistently) {
  // By rank and by order of writing car 7 comes first, so car 12 can be in front only through
  // TeamCars.
  for (const char* number : {"7", "12", "30"}) {
    AddCar(number, 1, QString(number).toInt(), 2);
    for (int lap = 1; lap <= 2; ++lap) AddLap(number, 1, lap, 70000);
  }
  TeamCars = " 12 , 7";
  QStringList texts;
  const RestoreResult result = Restore({[&](const QString& text) {
                                          texts.append(text);
                                          // The phase's text at 0 percent does not contain "Phase
                                          // 2", so the flag is set once progress has been made. By
                                          // then the first car, 12, has its laps and 7 has none.
                                          if (text.contains("Phase 2")) AbortRestore = true;
                                        },
                                        {}});
  EXPECT_TRUE(result.Completed);
  EXPECT_TRUE(result.Aborted);
  EXPECT_EQ(Competitors.at(TeamCarSlot).Number, "12");
  EXPECT_EQ(TeamCar.Number, "12");
  EXPECT_EQ(Car("12").LapTimes.size(), 3);  // restored whole before the abort
  EXPECT_EQ(Car("7").LapTimes.size(), 0);   // the abort came before its laps
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.last().startsWith("Loaded Session ")) << texts.last().toStdString();
}

TEST_F(RestoreRowsTest, ANewFirstTeamCarIsAdded) {
  AddCar("7", 1, 1, 0);
  // No row in the file names car 99; the restore has to add it to the model by itself.
  TeamCars = "99";
  Restore();
  EXPECT_EQ(Competitors.size(), 2);
  EXPECT_EQ(Competitors.at(TeamCarSlot).Number, "99");
}

TEST_F(RestoreRowsTest, TheLatestOrTheChosenSessionIsRestored) {
  AddSession("EARLIER", 45000.25);
  AddSession("LATER", 45001.75);
  Restore();
  EXPECT_EQ(LiveSessionInfo.SessionCode, "LATER");
  // The start is passed directly because Restore always asks for the latest. 45000.5 is the start
  // that SetUp gave kCode.
  EXPECT_EQ(RestoreSessionFromDatabase({}, 45000.5).Completed, true);
  EXPECT_EQ(LiveSessionInfo.SessionCode, kCode);
  EXPECT_EQ(LiveSessionInfo.EventName, "Event " + kCode);
  // No session starts at 45009, so the restore falls back to the latest one.
  RestoreSessionFromDatabase({}, 45009);
  EXPECT_EQ(LiveSessionInfo.SessionCode, "LATER");
}

TEST_F(RestoreRowsTest, ADatabaseErrorEndsTheRestoreWithItsReason) {
  // AddCar does not touch SessionLog, so the rows below can still be written and the error first
  // arises in the restore.
  SessionDatabase.Execute("DROP TABLE SessionLog");
  AddCar("7", 1, 1, 2);
  const RestoreResult result = RestoreSessionFromDatabase({}, 0);
  EXPECT_FALSE(result.Completed);
  EXPECT_TRUE(result.Error.contains("SessionLog")) << result.Error.toStdString();
  // The rows are all read before the model changes: a file that cannot be read leaves it as it was.
  EXPECT_TRUE(Competitors.isEmpty());
}

TEST(RestoreProgressText, EachPhaseHasItsText) {
  // At 0 percent there is no estimate yet, so phases 1 to 3 have a shorter text. The 5 and 65
  // passed below are seconds, shown as "5" and "1:05". Spaces and line breaks differ between the
  // texts and are compared exactly.
  const struct {
    int phase;
    double percent;
    const char* text;
  } cases[] = {
      {1, 0, "Loading Session \r\nmy race\r\n0.00%"},
      {1, 12.5, "Loading Session\r\nmy race\r\n12.50%\r\nPhase 1: Elapsed: 5\r\n Estimated: 1:05"},
      {2, 0, "Loading Session \r\nmy race\r\n0.00%"},
      {2, 100,
       "Loading Session\r\nmy race\r\n100.00%\r\nPhase 2 - Restore LapTimes\r\nElapsed: 5\r\n Estimated: "
       "1:05"},
      {3, 0, "Restoring Session my race 0.00%"},
      {3, 50,
       "Restoring Session\r\nmy race 50.00% \r\nPhase 3 - section times \r\nElapsed: 5\r\n Estimated: 1:05"},
      {4, 100, "Loaded Session \r\nmy race\r\n Load Time: 5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RestoreProgressText(c.phase, "my race", c.percent, 5, 65).toStdString(), c.text) << c.phase;
  // Each line break becomes " - ", while spaces beside it stay, hence the double spaces in the
  // result.
  EXPECT_EQ(ProgressTextForStatusBar("Loaded Session \r\nmy race\r\n Load Time: 5"),
            "Loaded Session  - my race -  Load Time: 5");
}

}  // namespace
}  // namespace tarvik
