// Restoring a session from its session database: a whole decoded race brought back field by field,
// two sessions sharing one file, and the row rules of the three phases on small hand-made sessions.
#include "model/session_restore.h"

#include <QElapsedTimer>
#include <QMap>

#include "decoded_race.h"
#include "model/session_restore_steps.h"
#include "model/session_row_writers.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

QString FieldText(const QString& value) { return value; }
QString FieldText(double value) { return QString::number(value, 'g', 15); }
template <typename T>
requires std::is_integral_v<T> QString FieldText(T value) { return QString::number(value); }

template <typename... Field>
QString FieldLine(const Field&... fields) {
  QStringList parts;
  (parts.append(FieldText(fields)), ...);
  return parts.join(u'|');
}

// An order as the car numbers in it, position by position.
QStringList OrderNumbers(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars) {
  QStringList numbers;
  for (const TScoreboard& entry : order)
    numbers.append(entry.Slot >= 0 && entry.Slot < cars.size() ? cars.at(entry.Slot).Number : QString());
  return numbers;
}

const TCompetitorInfo* CarNumbered(const ArrayOfCompetitors& cars, const QString& number) {
  const auto car =
      std::find_if(cars.cbegin(), cars.cend(), [&](const TCompetitorInfo& c) { return c.Number == number; });
  return car == cars.cend() ? nullptr : &*car;
}

QString LapLine(const TLapTimes& l) {
  return FieldLine(l.Lap, l.Driver, l.Rank, l.LapTime, l.ElapsedTime, l.TOD, l.LapStatus, l.TrackStatus,
                   l.GapOnTrack, l.PriorCar, l.LeaderLap, l.PushToPass, l.TireType, l.TrackTemp, l.AmbTemp,
                   l.Humidity, l.Pressure, l.WindSpeed, l.WindDirection, l.WindChill, l.RainToday,
                   l.RainYesterday);
}

// What the session database keeps of a car, as sorted lines of text (the database orders nothing
// the way the model does), leaving out what the decoder keeps in the model and does not log:
// - the pseudo section "STOPTIME" (the pit stop time message's stationary times, not logged);
// - a section's Status: its log row holds the car status text ("Active"), the model its letter ("T");
// - a section's time of day and car ahead: the model keeps those of the crossing that opened it, the
//   log row those of the message that closed it;
// - the elapsed time of first-lap sections, logged empty before the session's start time is known;
// - the crossings of the lap in progress after the last completed lap (the restore reads laps 0 to
//   Laps);
// - stints that never had a car number, and stint durations, which only the restore computes.
QStringList TimingLines(const TCompetitorInfo& car) {
  QStringList laps, sections, crossings, stints, stops;
  for (const TLapTimes& lap : car.LapTimes) {
    if (lap.Lap > 0) laps.append(LapLine(lap));
    for (const TSectionTimes& s : lap.Sections)
      if (s.SectionTime > 0 && s.Name != "STOPTIME")
        sections.append(FieldLine(s.SectionIndex, s.Name, s.SectionTime,
                                  s.SectionIndex > 1 ? s.ElapsedTime : 0, s.TrackStatus, s.GapOnTrack));
    for (const TCrossingInfo& c : lap.Crossings)
      if (!c.TimeLine.isEmpty() && c.ElapsedTime > 0 && c.Lap <= car.Laps)
        crossings.append(FieldLine(c.Lap, c.Number, c.TimeLine, c.ElapsedTime, c.TOD, c.TrackStatus,
                                   c.CrossingStatus, c.GapOnTrack, c.OT_Event, c.OT_Remain));
  }
  for (const TStint& t : car.Stints)
    if (!t.Number.isEmpty())
      stints.append(FieldLine(t.SessionCode, t.Number, t.TransponderID, t.DriverName, t.StartLap, t.EndLap,
                              t.StartTime, t.EndTime, t.StartTOD, t.EndTOD, t.StartRank, t.EndRank));
  for (const TSectionTimes& p : car.PitStopTimes)
    stops.append(
        FieldLine(p.SectionIndex, p.Name, p.SectionTime, p.ElapsedTime, p.TrackStatus, p.GapOnTrack, p.TOD));
  sections.sort();
  crossings.sort();
  crossings.removeDuplicates();  // the live model keeps the start crossing in lap 0's list too
  QStringList lines;
  for (const auto& [kind, list] :
       {std::pair("lap ", &laps), std::pair("section ", &sections), std::pair("crossing ", &crossings),
        std::pair("stint ", &stints), std::pair("pit stop ", &stops)})
    for (const QString& line : *list) lines.append(kind + line);
  return lines;
}

void ExpectSameLines(const QStringList& actual, const QStringList& expected) {
  for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "line " << i << ": " << actual[i].toStdString()
                    << "\n expected: " << expected[i].toStdString();
      return;
    }
  EXPECT_EQ(actual.size(), expected.size());
}

// The best section times of a reference lap as lines, named by the current track, as TimingLines
// takes sections (the whole-lap section "LAP" among them); entries of no lap are the one-hour
// placeholders of sections without a time.
QStringList SectionTimeLines(const TLapTimes& lap) {
  QStringList lines;
  for (qsizetype k = 0; k < lap.Sections.size() && k < TrackData.SectionList.size(); ++k) {
    const TSectionTimes& s = lap.Sections[k];
    const QString& name = TrackData.SectionList[k].Name;
    if (s.SectionTime > 0 && s.SectionIndex > 0 && name != "STOPTIME")
      lines.append(FieldLine(name, s.SectionIndex, s.SectionTime, s.SectionIndex > 1 ? s.ElapsedTime : 0));
  }
  return lines;
}

// The standing and best laps, with the ideal lap by its sections' times (the live path names each
// best section after the car, the restore after the section). The fastest lap without tow is left
// out: the live path computes it only under the tow filter, the restore from every lap.
QString BestLine(const TCompetitorInfo& car) {
  return FieldLine(car.Laps, car.Rank, car.FastLap, car.FastTime, car.SecondFastLap, car.SecondFastTime,
                   car.OverallBestTime, car.PitStops, car.LastPitLap, car.Status, LapLine(car.FastLapData),
                   SectionTimeLines(car.OptimalLap).join(u','));
}

class SessionRestoreTest : public SessionDbTest {
 protected:
  void DecodeRace(const FeedSimOptions& options, const QByteArray& sessionCode = {}) {
    DecodeFeedsimRace(Folder() + "tarvik.ini", options, sessionCode);
  }

  // What the restore must bring back of the live session.
  struct Expected {
    QMap<QString, QStringList> lines;  // per car number: its timing lines and its best line
    ArrayOfCompetitors cars;
    QStringList runningOrder;
    QStringList sessionBest;
    QString sessionCode;
    TDateTime start = 0;
    int32_t timeFactor = 1;
  };
  static Expected Remember() {
    QMap<QString, QStringList> lines;
    for (const TCompetitorInfo& car : Competitors) lines[car.Number] = TimingLines(car) << BestLine(car);
    return {lines,
            Competitors,
            OrderNumbers(LiveRunningOrder, Competitors),
            SectionTimeLines(SessionBestLap),
            LiveSessionInfo.SessionCode,
            LiveSessionInfo.StartDateTime,
            LiveSessionInfo.TimeFactor};
  }

  // A model that knows nothing, on the same database file; the decoder's settings give its time factor
  // (the database does not hold it).
  void StartAfresh(int32_t timeFactor) {
    const QString file = SessionDatabaseFileName();
    CloseSessionDatabase();
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = timeFactor;
    OpenSessionDatabase(file, false);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }

  static void ExpectRestored(const Expected& expected) {
    EXPECT_EQ(LiveSessionInfo.SessionCode, expected.sessionCode);
    ASSERT_EQ(Competitors.size(), expected.cars.size());
    for (const TCompetitorInfo& before : expected.cars) {
      SCOPED_TRACE("car " + before.Number.toStdString());
      const TCompetitorInfo* after = CarNumbered(Competitors, before.Number);
      ASSERT_NE(after, nullptr);
      ExpectSameLines(TimingLines(*after) << BestLine(*after), expected.lines.value(before.Number));
    }
    EXPECT_EQ(OrderNumbers(LiveRunningOrder, Competitors).join(',').toStdString(),
              expected.runningOrder.join(',').toStdString());
    ExpectSameLines(SectionTimeLines(SessionBestLap), expected.sessionBest);
  }
};

TEST_F(SessionRestoreTest, ARaceComesBackFromItsDatabaseFieldByField) {
  DecodeRace(FeedsimRace(33, 200));
  const Expected expected = Remember();
  ASSERT_EQ(expected.cars.size(), 33);
  StartAfresh(expected.timeFactor);

  QStringList texts;
  int hidden = 0;
  QElapsedTimer timer;
  timer.start();
  const RestoreResult result =
      RestoreSessionFromDatabase({[&](const QString& text) { texts.append(text); }, [&] { ++hidden; }}, 0);
  std::printf("restore of 33 cars x 200 laps: %lld ms\n", static_cast<long long>(timer.elapsed()));
  ASSERT_TRUE(result.Completed) << result.Error.toStdString();
  EXPECT_FALSE(result.Aborted);
  ExpectRestored(expected);
  EXPECT_EQ(hidden, 1);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.last().startsWith("Loaded Session \r\nsession\r\n Load Time: "))
      << texts.last().toStdString();
}

TEST_F(SessionRestoreTest, TwoSessionsWithLongCodesInOneFileComeBackApart) {
  // Codes that agree in their first characters, as series and run names give them.
  const QByteArray codes[] = {"IndyCar_Practice 1", "IndyCar_Practice 2"};
  Expected expected[2];
  for (int run = 0; run < 2; ++run) {
    ResetModelGlobals();
    DatabasePath = Folder() + "db/";
    FeedSimOptions options = FeedsimRace(4 + run, 5, 5 + run);
    options.startTime += run * 7200;
    DecodeRace(options, codes[run]);
    expected[run] = Remember();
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
  static void AddSession(const QString& code, TDateTime start) {
    Insert("SessionInfo",
           {"SessionCode", "EventName", "RunName", "RunType", "StartDateTime", "TrackName", "TrackLength"},
           {code, "Event " + code, "Race", "R", start, "Eastvale", 1.5});
  }
  static void AddCar(const QString& number, const QVariant& transponder, int rank, int laps) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID", "LastName"},
           {kCode, number, transponder, "D" + number});
    if (rank >= 0)
      Insert("Session", {"SessionCode", "Number", "TransponderID", "Rank", "Laps"},
             {kCode, number, transponder, rank, laps});
  }
  static void AddLap(const QString& number, int transponder, int lap, int lapTime,
                     const QString& status = "T") {
    Insert("SessionLog",
           {"SessionCode", "Number", "TransponderID", "Laps", "LapTime", "ElapsedTime", "LapStatus"},
           {kCode, number, transponder, lap, lapTime, lap * lapTime, status});
  }
  static void AddSectionTime(const QString& number, int transponder, int lap, const QString& section,
                             int time) {
    Insert("SectionLog",
           {"SessionCode", "Number", "TransponderID", "Lap", "Section", "SectionTime", "ElapsedTime"},
           {kCode, number, transponder, lap, section, time, lap * 1000 + time});
  }
  static RestoreResult Restore(const RestoreProgress& progress = {}) {
    const RestoreResult result = RestoreSessionFromDatabase(progress, 0);
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    return result;
  }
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
  EXPECT_EQ(OrderNumbers(LiveRunningOrder, Competitors).join(',').toStdString(), ",7,12");
}

TEST_F(RestoreRowsTest, NamesComeFromTheFullNameUnlessTheirOwnColumnsHoldThem) {
  const struct {
    const char* number;
    QVariant fullName, firstName, lastName;
    const char* expectedFirst;
    const char* expectedLast;
  } cases[] = {{"1", "Ann Smith", {}, {}, "Ann ", "Smith"},
               {"2", "Prost", {}, {}, "", "Prost"},
               {"3", "Ann Smith", "Anna", "Smythe", "Anna", "Smythe"}};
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
  const struct {
    const char* number;
    int lapsBehind, timeBehind, qStatus;
    const char* gap;
    const char* status;
  } cases[] = {{"1", 3, 0, 105, "3 L", "Bumped"},
               {"2", 0, 12345, 99, "12.345", "UNKNOWN"},
               {"3", 0, 500, 113, "0.500", "UNKNOWN"}};
  for (const auto& c : cases) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID"}, {kCode, c.number, 1});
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
    ASSERT_EQ(Car(c.number).QLapTimes.size(), 5);
    EXPECT_EQ(Car(c.number).QLapTimes[0].LapTime, 90000);
    EXPECT_EQ(Car(c.number).QLapTimes[4].LapTime, 88000);
  }
  EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedTime, 600);
  EXPECT_EQ(LiveSessionInfo.TrackStatus, "Y");
}

// The best and the worst position run from the start position over the ranks of the laps.
TEST_F(RestoreRowsTest, BestAndWorstPositionsSpanTheStartAndTheRanksOfTheLaps) {
  const struct {
    const char* number;
    int start;
    int best, worst;
  } cases[] = {{"4", 3, 2, 5}, {"6", 6, 2, 6}, {"8", 1, 1, 5}};
  for (const auto& c : cases) {
    Insert("Competitors", {"SessionCode", "Number", "TransponderID", "StartPosition"},
           {kCode, c.number, 1, c.start});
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
  TCompetitorInfo& car = Competitors.emplace_back();
  car.Number = car.CarNo = "9";
  car.TransponderID = 9;
  car.Laps = 4;
  car.Status = "Active";
  AddCar("9", 9, -1, 0);
  Insert("Session", {"SessionCode", "Number", "TransponderID", "Laps", "Status"},
         {kCode, "9", 9, 20, "Retired"});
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
  SessionDatabase.Execute("UPDATE SessionLog SET Status = 'Invalidated' WHERE Laps = 3");
  SessionDatabase.Execute("UPDATE SessionLog SET Status = 'DELETED' WHERE Laps = 1");
  AddSectionTime("5", 55, 1, "L2", 30000);
  AddSectionTime("5", 55, 2, "L2", 25000);
  AddSectionTime("5", 55, 2, "S1", 20000);
  Restore();
  const TCompetitorInfo& car = Car("5");
  ASSERT_EQ(car.PitStopTimes.size(), 2);
  EXPECT_EQ(car.PitStopTimes[0].SectionIndex, 1);
  EXPECT_EQ(car.PitStopTimes[1].SectionIndex, 2);
  EXPECT_EQ(car.PitStops, 2);
  EXPECT_EQ(car.LastPitLap, 2);
  ASSERT_EQ(car.LapTimes.size(), 4);
  EXPECT_EQ(car.LapTimes[3].PushToPass, 30);
  EXPECT_EQ(car.LapTimes[3].LapStatus, "T");
  EXPECT_EQ(car.LapTimes[2].LapStatus, "T");
  EXPECT_EQ(car.LapTimes[1].LapStatus, "Invalidated");
  EXPECT_EQ(car.FastLapData.Lap, 2);
  ASSERT_GE(SessionBestLap.Sections.size(), 1);
}

TEST_F(RestoreRowsTest, TheFirstTeamCarComesFirstAndAnAbortStillEndsConsistently) {
  for (const char* number : {"7", "12", "30"}) {
    AddCar(number, 1, QString(number).toInt(), 2);
    for (int lap = 1; lap <= 2; ++lap) AddLap(number, 1, lap, 70000);
  }
  TeamCars = " 12 , 7";
  QStringList texts;
  const RestoreResult result = Restore({[&](const QString& text) {
                                          texts.append(text);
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
  EXPECT_EQ(RestoreSessionFromDatabase({}, 45000.5).Completed, true);
  EXPECT_EQ(LiveSessionInfo.SessionCode, kCode);
  EXPECT_EQ(LiveSessionInfo.EventName, "Event " + kCode);
  RestoreSessionFromDatabase({}, 45009);
  EXPECT_EQ(LiveSessionInfo.SessionCode, "LATER");
}

TEST_F(RestoreRowsTest, ADatabaseErrorEndsTheRestoreWithItsReason) {
  SessionDatabase.Execute("DROP TABLE SessionLog");
  AddCar("7", 1, 1, 2);
  const RestoreResult result = RestoreSessionFromDatabase({}, 0);
  EXPECT_FALSE(result.Completed);
  EXPECT_TRUE(result.Error.contains("SessionLog")) << result.Error.toStdString();
  EXPECT_EQ(Car("7").LastName, "D7");  // what was read before the error stays
}

TEST(RestoreProgressText, EachPhaseHasItsText) {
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
  EXPECT_EQ(ProgressTextForStatusBar("Loaded Session \r\nmy race\r\n Load Time: 5"),
            "Loaded Session  - my race -  Load Time: 5");
}

}  // namespace
}  // namespace tarvik
