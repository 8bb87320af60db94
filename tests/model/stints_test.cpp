/*
 * Checks that a car's stints agree in the two places they are kept: the car's Stints list and the
 * Stints table of the session database. StartStint, UpdateStint, CompleteStint and
 * ApplyDriverChange take a stint from running to completed and carry the change into its row.
 * UpdateStintStats works out lap statistics from the car's LapTimes, and SaveStints writes the
 * stints of the cars in Competitors to the table. The stint code also depends on the global
 * LiveSessionInfo, so its session code, time factor and start are set before a stint is started.
 */
#include "model/stints.h"

#include "model/model_globals.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

// Gives each test one car, number 7 on lap 1 of session R1; a test then changes the car or
// LiveSessionInfo before the call it checks.
class StintsTest : public SessionDbTest {
 protected:
  void SetUp() override {
    SessionDbTest::SetUp();
    LiveSessionInfo.SessionCode = "R1";
    LiveSessionInfo.TimeFactor = 1;
    // Counted in days, so one hour is 1/24; the expected StartTOD and EndTOD values build on this
    // number.
    LiveSessionInfo.StartDateTime = 45000.5;
    car_.Number = "7";
    car_.Driver = "Ann Lee";
    car_.Status = "Active";
    car_.Rank = 3;
    car_.CurrentLap = 1;
  }
  // The condition is pasted into the SQL as it stands, so text values need their own quotes; the
  // default 1 is true for each row and counts the whole table.
  int64_t Rows(const QString& where = "1") { return Count("SELECT COUNT(*) FROM Stints WHERE " + where); }

  TCompetitorInfo car_;
};

// StartStint returns the index of the stint it opened, or -1 when it opened none. At lap 0 the
// first call opens stint 0; the second finds a stint already in the list and adds nothing.
TEST_F(StintsTest, LapZeroStartsOnlyTheFirstStintAtTheSessionStart) {
  EXPECT_EQ(StartStint(car_, 0, 0, -1, -1), 0);
  ASSERT_EQ(car_.Stints.size(), 1);
  EXPECT_DOUBLE_EQ(car_.Stints[0].StartTOD, 45000.5);
  EXPECT_EQ(car_.Stints[0].StartRank, 3);
  EXPECT_EQ(car_.Stints[0].DriverName, "Ann Lee");
  EXPECT_EQ(StartStint(car_, 5000, 0, -1, -1), -1);
  EXPECT_EQ(car_.Stints.size(), 1);
  EXPECT_EQ(Rows("Status = 'RUNNING' AND SessionCode = 'R1' AND EndLap IS NULL"), 1);
}

// A car has at most one running stint, so the second start first closes the open one at the new
// stint's time and lap: 500000 ms and lap 6.
TEST_F(StintsTest, StartingWhileRunningCompletesThePreviousStintFirst) {
  StartStint(car_, 1000, 1, -1, -1);
  car_.CurrentLap = 6;
  StartStint(car_, 500000, 6, -1, -1);
  ASSERT_EQ(car_.Stints.size(), 2);
  EXPECT_EQ(car_.Stints[0].EndTime, 500000);
  EXPECT_EQ(car_.Stints[0].EndLap, 6);
  // An EndTime of zero or less marks a stint that is still running.
  EXPECT_LE(car_.Stints[1].EndTime, 0);
  EXPECT_EQ(Rows("Status = 'RUNNING'"), 1);
  EXPECT_EQ(Rows("Status = 'COMPLETED' AND EndLap = 6 AND EndTime = 500000 AND StartLap = 1"), 1);
  EXPECT_EQ(Rows("Status NOT IN ('RUNNING', 'COMPLETED')"), 0);
}

// The end at 80000 lies before the start at 90000, so it cannot close the stint: the start lap
// drops from 4 to 2 and the stint, like its row, stays running.
TEST_F(StintsTest, CompletingBeforeTheStartOnlyLowersTheStartLap) {
  StartStint(car_, 90000, 4, -1, -1);
  CompleteStint(car_, 80000, 2, -1, -1, -1);
  EXPECT_EQ(car_.Stints[0].StartLap, 2);
  EXPECT_LE(car_.Stints[0].EndTime, 0);
  EXPECT_EQ(Rows("Status = 'RUNNING'"), 1);
}

// Stint times scale with TimeFactor while SessionLength is in plain seconds. With factor 10 the
// end at 37,000,000 is cut to 36,000,000, and the time of day is still one hour after the start
// because the factor is divided out again.
TEST_F(StintsTest, TimedSessionCutsTheEndToTheSessionLength) {
  LiveSessionInfo.SessionLength = 3600;
  for (int factor : {1, 10}) {
    LiveSessionInfo.TimeFactor = factor;
    // A fresh copy for each factor, so that index 0 is the stint started in this pass.
    TCompetitorInfo car = car_;
    StartStint(car, 1000, 1, -1, -1);
    CompleteStint(car, 3700 * 1000 * factor, 30, -1, -1, -1);
    EXPECT_EQ(car.Stints[0].EndTime, 3600 * 1000 * factor);
    EXPECT_NEAR(car.Stints[0].EndTOD, 45000.5 + 1.0 / 24, 1e-9);
  }
}

// A name with a slash fills an empty driver name but does not overwrite a known one, whereas a
// single name replaces the combined one.
TEST_F(StintsTest, DriverNameWithSlashNeverReplacesAKnownDriver) {
  StartStint(car_, 1000, 1, -1, -1);
  UpdateStint(car_, "Ann Lee / Bo Ek", -1, -1, -1, -1, -1);
  EXPECT_EQ(car_.Stints[0].DriverName, "Ann Lee");
  car_.Stints[0].DriverName.clear();
  UpdateStint(car_, "Ann Lee / Bo Ek", -1, -1, -1, -1, -1);
  EXPECT_EQ(car_.Stints[0].DriverName, "Ann Lee / Bo Ek");
  UpdateStint(car_, "Bo Ek", -1, -1, -1, -1, -1);
  EXPECT_EQ(car_.Stints[0].DriverName, "Bo Ek");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Stints WHERE DriverName = 'Bo Ek'"), 1);
}

TEST_F(StintsTest, AfterTheChequeredFlagNoRunningRowIsAdded) {
  car_.TrackStatus = "K";
  UpdateStint(car_, QString(), -1, -1, -1, -1, -1);  // starts a stint in the model
  EXPECT_EQ(car_.Stints.size(), 1);
  // Emptied so that a row counted at the end could only come from the second update, which still
  // finds the stint in the model.
  StintsTable.EmptyTable();
  UpdateStint(car_, QString(), -1, -1, -1, -1, -1);
  EXPECT_EQ(Rows(), 0);
}

// Start and end laps are both counted, so the first stint covers laps 1 to 4. The running one has
// no end and goes up to the car's Laps, here laps 5 and 6.
TEST_F(StintsTest, StatisticsCoverTheStintsLapsAndARunningStintUpToTheCarsLaps) {
  // Lap times in ms; lap 3 is a pit lap, lap 4 under yellow.
  struct Lap {
    int64_t time;
    const char* track;
    const char* status;
  };
  const Lap laps[] = {{0, "U", ""},      {60000, "G", "T"}, {62000, "G", "T"}, {90000, "G", "P"},
                      {80000, "Y", "T"}, {61000, "G", "T"}, {59000, "G", "T"}};
  for (const Lap& lap : laps) {
    TLapTimes record;
    record.LapTime = lap.time;
    record.TrackStatus = lap.track;
    record.LapStatus = lap.status;
    car_.LapTimes.append(record);
  }
  car_.Stints = {TStint(), TStint(), TStint()};
  car_.Stints[0].StartLap = 1;
  car_.Stints[0].EndLap = 4;
  // A positive EndTime is enough to mark the stint as completed, so its EndLap is used as the
  // limit.
  car_.Stints[0].EndTime = 1;
  // A completed stint that starts and ends on the same lap counts no laps, so the average of 77
  // set below must survive.
  car_.Stints[1].StartLap = 5;
  car_.Stints[1].EndLap = 5;
  car_.Stints[1].EndTime = 1;
  car_.Stints[1].AverageLap = 77;
  car_.Stints[2].StartLap = 5;
  car_.Laps = 6;
  UpdateStintStats(car_);
  const TStint& first = car_.Stints[0];
  // The pit lap 3 still counts as a green lap; it is missing from the green average alone, (60 +
  // 62) / 2 = 61.
  EXPECT_EQ(first.GreenLaps, 3);
  EXPECT_EQ(first.OtherLaps, 1);
  EXPECT_EQ(first.FastestLap, 1);
  EXPECT_DOUBLE_EQ(first.FastestLapTime, 60.0);
  EXPECT_DOUBLE_EQ(first.AverageLap, (60 + 62 + 90 + 80) / 4.0);
  EXPECT_DOUBLE_EQ(first.AverageGreenLap, 61.0);  // the pit lap is left out of the green average
  EXPECT_DOUBLE_EQ(first.AverageOtherLap, 80.0);
  EXPECT_EQ(car_.Stints[1].GreenLaps + car_.Stints[1].OtherLaps, 0);
  EXPECT_DOUBLE_EQ(car_.Stints[1].AverageLap, 77);
  // The largest 32-bit number of milliseconds, in seconds: it stands for no fastest lap yet.
  EXPECT_DOUBLE_EQ(car_.Stints[1].FastestLapTime, 2147483.647);
  EXPECT_EQ(car_.Stints[2].FastestLap, 6);
  EXPECT_EQ(car_.Stints[2].GreenLaps, 1);  // lap 5 follows a yellow lap
  EXPECT_EQ(car_.Stints[2].OtherLaps, 1);
}

// The sums of each stint are kept between crossings and only new laps are added; a lap written after
// it was counted must give what counting every lap again gives.
TEST_F(StintsTest, AnEarlierLapWrittenLaterGivesTheStatisticsOfCountingEveryLap) {
  for (int64_t time : {0, 60000, 61000, 62000, 63000, 64000}) {
    TLapTimes record;
    record.LapTime = time;
    record.TrackStatus = "G";
    car_.LapTimes.append(record);
  }
  // Lap 3 ends the first stint and starts the second, so a change to it must reach the statistics
  // of both.
  car_.Stints = {TStint(), TStint()};
  car_.Stints[0].StartLap = 1;
  car_.Stints[0].EndLap = 3;
  car_.Stints[0].EndTime = 1;
  car_.Stints[1].StartLap = 3;
  // The first update counts the running stint up to lap 4; raising Laps to 5 afterwards leaves one
  // new lap to add to the kept sums.
  car_.Laps = 4;
  UpdateStintStats(car_);
  car_.Laps = 5;
  const auto expectCountedAgain = [this](const char* step) {
    UpdateStintStats(car_);
    TCompetitorInfo fresh = car_;
    // Without the kept sums the copy has to count from the start lap again, which gives the values
    // to compare with. The car itself is updated first, with its sums in place.
    fresh.StintLapScans.clear();
    UpdateStintStats(fresh);
    for (qsizetype i = 0; i < car_.Stints.size(); ++i) {
      const TStint& kept = car_.Stints.at(i);
      const TStint& counted = fresh.Stints.at(i);
      EXPECT_EQ(kept.GreenLaps, counted.GreenLaps) << step << " stint " << i;
      EXPECT_EQ(kept.OtherLaps, counted.OtherLaps) << step << " stint " << i;
      EXPECT_EQ(kept.FastestLap, counted.FastestLap) << step << " stint " << i;
      EXPECT_DOUBLE_EQ(kept.AverageLap, counted.AverageLap) << step << " stint " << i;
      EXPECT_DOUBLE_EQ(kept.AverageGreenLap, counted.AverageGreenLap) << step << " stint " << i;
    }
  };
  expectCountedAgain("a new lap");
  EXPECT_EQ(car_.Stints[1].GreenLaps, 3);
  car_.LapTimes[3].LapTime = 58000;
  expectCountedAgain("the lap ending the first stint made faster");
  EXPECT_EQ(car_.Stints[0].FastestLap, 3);
  EXPECT_EQ(car_.Stints[1].FastestLap, 3);
  // Lap 3 is now yellow and lap 4 follows a yellow lap, so of laps 3 to 5 just lap 5 stays green.
  car_.LapTimes[3].TrackStatus = "Y";
  expectCountedAgain("a yellow lap, which also takes the next lap out of the green laps");
  EXPECT_EQ(car_.Stints[1].GreenLaps, 1);
}

// The old stint ends at LastLineTOD and the current lap, and the new driver's stint starts on that
// same lap.
TEST_F(StintsTest, DriverChangeEndsTheStintAndStartsOneForTheNewDriver) {
  car_.Telemetry.LastLineTOD = 100000;
  StartStint(car_, 1000, 1, -1, -1);
  car_.CurrentLap = 9;
  car_.Driver = "Bo Ek";
  ApplyDriverChange(car_);
  ASSERT_EQ(car_.Stints.size(), 2);
  EXPECT_EQ(car_.Stints[0].EndTime, 100000);
  EXPECT_EQ(car_.Stints[0].EndLap, 9);
  EXPECT_EQ(car_.Stints[1].DriverName, "Bo Ek");
  EXPECT_EQ(car_.Stints[1].StartLap, 9);
  EXPECT_EQ(Rows("DriverName = 'Bo Ek' AND Status = 'RUNNING' AND StartLap = 9"), 1);
}

// The driver message of a change at a stop comes while the car stands in the pits or just after it
// left them: either way the spells are one stint each and the stint that ended at the pit entry keeps
// its end.
TEST_F(StintsTest, DriverChangeAtAStopLeavesOneStintPerDriverSpell) {
  for (const bool afterPitExit : {false, true}) {
    SCOPED_TRACE(afterPitExit ? "after the pit exit" : "in the pits");
    // Rows and list are both cleared, so the second pass starts from the same state as the first.
    SessionDatabase.Execute("DELETE FROM Stints");
    car_.Stints.clear();
    car_.Driver = "Ann Lee";
    car_.CurrentLap = 1;
    car_.Telemetry.LastLineTOD = 97000;
    StartStint(car_, 1000, 1, -1, -1);
    car_.CurrentLap = 5;
    CompleteStint(car_, 90000, 5, -1, -1, -1);  // the pit entry
    // After the pit exit a stint is already running under the old driver's name. The driver change
    // must rename it and keep its start at 95000; in the pits none is running, so one is opened at
    // LastLineTOD, 97000.
    if (afterPitExit) StartStint(car_, 95000, 5, -1, -1);
    car_.Driver = "Bo Ek";
    ApplyDriverChange(car_);
    ASSERT_EQ(car_.Stints.size(), 2);
    EXPECT_EQ(car_.Stints[0].DriverName, "Ann Lee");
    EXPECT_EQ(car_.Stints[0].EndTime, 90000);
    EXPECT_EQ(car_.Stints[0].EndLap, 5);
    EXPECT_EQ(car_.Stints[1].DriverName, "Bo Ek");
    EXPECT_EQ(car_.Stints[1].StartLap, 5);
    EXPECT_EQ(car_.Stints[1].StartTime, afterPitExit ? 95000 : 97000);
    EXPECT_LE(car_.Stints[1].EndTime, 0);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Rows("DriverName = 'Ann Lee' AND Status = 'COMPLETED' AND EndTime = 90000"), 1);
    EXPECT_EQ(Rows("DriverName = 'Bo Ek' AND Status = 'RUNNING' AND StartLap = 5"), 1);
  }
}

// The row must be looked up with the cut number 1234. A search for 12345 would miss it, and the
// first stint's row would not become completed.
TEST_F(StintsTest, TextsAreStoredCutToTheirColumnsAndTheCutRowIsFoundAgain) {
  car_.Number = "12345";
  car_.Driver = QString(60, u'x');
  StartStint(car_, 1000, 1, -1, -1);
  car_.CurrentLap = 6;
  StartStint(car_, 500000, 6, -1, -1);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Rows("Number = '1234' AND length(DriverName) = 50"), 2);
  EXPECT_EQ(Rows("Status = 'COMPLETED' AND StartLap = 1 AND EndLap = 6"), 1);
}

TEST_F(StintsTest, SaveStintsLeavesOneRowPerCarAndStartLapAndKeepsOtherSessions) {
  StartStint(car_, 1000, 1, -1, -1);
  car_.CurrentLap = 6;
  StartStint(car_, 5000, 6, -1, -1);
  Competitors.append(car_);
  // The same car is saved under a second session code, so its rows differ from those of R1 by the
  // code alone.
  LiveSessionInfo.SessionCode = "Q1";  // an earlier session in the same file
  SaveStints(false);
  LiveSessionInfo.SessionCode = "R1";
  // With true the session's rows are emptied before they are written, with false they are not;
  // either way R1 ends with two rows and Q1 is untouched.
  SaveStints(true);
  SaveStints(false);
  EXPECT_EQ(Rows("SessionCode = 'R1'"), 2);
  EXPECT_EQ(Rows("SessionCode = 'R1' AND StartLap = 1 AND Status = 'COMPLETED'"), 1);
  EXPECT_EQ(Rows("SessionCode = 'Q1'"), 2);
}

// Emptying and rewriting must succeed or be undone as a whole, and the error must reach the
// caller.
TEST_F(StintsTest, ARewriteThatFailsPartWayLeavesTheRowsAsTheyWere) {
  StartStint(car_, 1000, 1, -1, -1);
  car_.CurrentLap = 6;
  StartStint(car_, 5000, 6, -1, -1);
  Competitors.append(car_);
  SaveStints(true);
  ASSERT_EQ(Rows("Number = '7' AND DriverName = 'Ann Lee'"), 2);

  // The first car's rows are rewritten, then the second car's first row cannot be written.
  Competitors[0].Stints[1].DriverName = "Bo Ek";
  TCompetitorInfo other = car_;
  other.Number = "9";
  // Appended behind car 7, so the refusal comes after car 7's rows have been rewritten and there
  // is something to undo.
  Competitors.append(other);
  SessionDatabase.Execute(
      "CREATE TRIGGER refuse_car_9 BEFORE INSERT ON Stints WHEN NEW.Number = '9' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_ANY_THROW(SaveStints(true));
  EXPECT_EQ(Rows(), 2) << "the emptied rows are back";
  EXPECT_EQ(Rows("Number = '7' AND DriverName = 'Ann Lee'"), 2) << "the first car's rewrite is undone";

  SessionDatabase.Execute("DROP TRIGGER refuse_car_9");
  // The same save now goes through, which shows that the failed one left the database ready for
  // writing.
  SaveStints(true);
  EXPECT_EQ(Rows("Number = '7' AND DriverName = 'Bo Ek' AND StartLap = 6"), 1);
  EXPECT_EQ(Rows("Number = '9'"), 2);
}

TEST_F(StintsTest, WithoutTheTableOnlyTheModelChanges) {
  CloseSessionDatabase();
  EXPECT_EQ(StartStint(car_, 1000, 1, -1, -1), 0);
  CompleteStint(car_, 2000, 2, -1, -1, -1);
  EXPECT_EQ(car_.Stints[0].EndTime, 2000);
  // There is nothing to compare here: the call must return without throwing.
  SaveStints(true);
}

}  // namespace
}  // namespace tarvik
