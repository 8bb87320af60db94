// File > Restore Session of a file that holds another session than the one shown (another session code
// or event) shows that session alone: its cars, their laps, its clock and flag periods, in the model, the
// results grid and a time card. Nothing of the session shown before stays, whether that was a live race
// or the restore of another file in a fresh program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "announcement_texts.h"
#include "artifacts.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "grids/session_results_grid.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "reports/time_card_form.h"
#include "shell/input_buffer.h"
#include "shell/program_window_fixture.h"
#include "wait_for.h"

namespace tarvik::test {
namespace {

// What the windows must show of a session, taken while it was live.
struct ShownSession {
  QString code;
  QMap<QString, int32_t> laps;  // per car number
  double elapsed = 0;           // seconds
  int32_t flagPeriods = 0;
  int32_t lastPeriodStart = 0;  // time units
};

class RestoreAnotherSessionTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    // A run of the program starts with a decoder of its own.
    FeedDecoder.reset();
    Start();
    // The sessions' own layout templates leave the windows as they are.
    Item("mnuAutoTemplate")->trigger();
    // A practice of six cars runs to its end, then a race of the same field and two more cars begins
    // on the same server: the race clears the practice and goes on in a file of its own.
    FeedThrough(Session(SessionKind::Practice, 6, 5), 1.0);
    practiceFile_ = SessionDatabaseFileName();
    practice_ = Shown();
    ASSERT_EQ(practice_.laps.size(), 6);
    FeedThrough(Session(SessionKind::Race, 8, 12), 0.75);
    raceFile_ = SessionDatabaseFileName();
    race_ = Shown();
    ASSERT_NE(raceFile_, practiceFile_);
    ASSERT_EQ(race_.laps.size(), 8);
    ASSERT_GT(race_.elapsed, practice_.elapsed);
  }

  static FeedSimSession Session(SessionKind kind, int cars, int laps) {
    FeedSimOptions options;
    options.seed = 31;
    options.cars = cars;
    options.laps = laps;
    options.session = kind;
    options.yellowFlags = 1;
    return FeedSimulator(options).Generate();
  }
  // The first `share` of the session's lines through the main window's input path, in drains of 50.
  void FeedThrough(const FeedSimSession& session, double share) {
    const qsizetype end = qsizetype(session.events.size() * share);
    for (qsizetype i = 0; i < end; ++i) {
      AppendInput(session.events[i].line);
      if (i % 50 == 49) form_->ProcessInputTimer();
    }
    for (int tick = 0; tick < 100 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  }
  static ShownSession Shown() {
    ShownSession shown;
    shown.code = LiveSessionInfo.SessionCode;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) shown.laps[car.Number] = car.Laps;
    shown.elapsed = LiveSessionInfo.ElapsedTime;
    shown.flagPeriods = int32_t(FlagPeriods.size());
    shown.lastPeriodStart = FlagPeriods.isEmpty() ? 0 : FlagPeriods.last().StartElapsed;
    return shown;
  }
  void RestoreByMenu(const QString& file) {
    dialogs_.QueueFileName(file);
    Item("mnuRestoreSession")->trigger();
    ASSERT_TRUE(WaitFor([this] { return !form_->RestoreRunning(); }));
    ASSERT_TRUE(form_->UpdateDisplays());
    QApplication::processEvents();
  }

  // The windows show the practice and nothing of the race.
  void ExpectThePracticeAlone() {
    SCOPED_TRACE("the practice restored");
    EXPECT_EQ(LiveSessionInfo.SessionCode, practice_.code);
    QMap<QString, int32_t> laps;
    int64_t lapCount = 0;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      EXPECT_FALSE(laps.contains(car.Number)) << "car " << car.Number.toStdString() << " twice";
      laps[car.Number] = car.Laps;
      lapCount += car.Laps;
      // The lap list holds the practice's laps, not the race's later ones.
      EXPECT_LE(car.LapTimes.size(), car.Laps + 2) << "car " << car.Number.toStdString();
    }
    EXPECT_EQ(laps, practice_.laps);
    const QStringList restored = AnnouncementTexts(*form_).filter("Session restored from " + practiceFile_);
    ASSERT_FALSE(restored.isEmpty()) << AnnouncementTexts(*form_).join(" | ").toStdString();
    EXPECT_TRUE(restored.first().contains(": 6 cars, " + QString::number(lapCount) + " laps"))
        << restored.first().toStdString();
    // The clock and the flag periods are the practice's.
    EXPECT_LE(LiveSessionInfo.ElapsedTime, practice_.elapsed + 1);
    const TSessionInfo& s = LiveSessionInfo;
    EXPECT_LE(s.GreenTime + s.YellowTime + s.RedTime, practice_.elapsed + 1);
    EXPECT_LE(FlagPeriods.size(), practice_.flagPeriods);
    for (const TFlagInfo& period : std::as_const(FlagPeriods))
      EXPECT_LE(period.StartElapsed, practice_.lastPeriodStart);

    // The results grid lists each car of the practice once.
    const StringGrid& grid = *form_->sgdSessionResults;
    const int nr = grid.Cells().FindColumn("Nr");
    ASSERT_GE(nr, 0);
    QStringList listed;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      // The cell shows the car's maker letter before its number.
      const QString number = grid.Cell(nr, row).trimmed().remove(QRegularExpression("^[^0-9]+"));
      if (!number.isEmpty()) listed.append(number);
    }
    std::sort(listed.begin(), listed.end());
    QStringList expected = practice_.laps.keys();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed.join(u' ').toStdString(), expected.join(u' ').toStdString());

    // The car's time card lists the practice's laps only, also one opened before the restore.
    if (TimeCardWindows.isEmpty()) OpenTimeCard();
    ASSERT_EQ(TimeCardWindows.size(), 1);
    const MemTable& card = *TimeCardWindows.first()->ShownTable();
    int lastLap = 0;
    for (int record = 1; record <= card.RecordCount(); ++record)
      lastLap = std::max(lastLap, card.Value(card.RowOfRecord(record), "Lap").toInt());
    EXPECT_GT(lastLap, 0);
    EXPECT_LE(lastLap, practice_.laps.first());
  }
  // The time card of the practice's first car (a car of the race too).
  void OpenTimeCard() {
    dialogs_.QueueInput(practice_.laps.firstKey());
    Item("mnuTimeCard")->trigger();
  }

  QString practiceFile_;
  QString raceFile_;
  ShownSession practice_;
  ShownSession race_;
};

TEST_F(RestoreAnotherSessionTest, APracticeRestoredDuringALiveRaceTakesTheRacesPlace) {
  OpenTimeCard();
  RestoreByMenu(practiceFile_);
  ExpectThePracticeAlone();
  EXPECT_FALSE(SaveArtifact(form_->grab().toImage(), "practice_restored_over_race").isEmpty());
}

TEST_F(RestoreAnotherSessionTest, ARaceThenAPracticeRestoredInAFreshProgramShowThePracticeAlone) {
  ExitSavingSettings();
  ResetModelGlobals();
  dialogs_.QueueAnswer(NoAnswerButton);  // "Restore it now?"
  Start();
  QApplication::processEvents();
  RestoreByMenu(raceFile_);
  ASSERT_EQ(Competitors.size(), 8);
  RestoreByMenu(practiceFile_);
  ExpectThePracticeAlone();
}

// The shown session's own file is merged into what is shown: a car the file does not hold stays.
TEST_F(RestoreAnotherSessionTest, TheSessionsOwnFileIsMergedIntoTheSessionShown) {
  ASSERT_GE(FindOrAddCompetitor("999", -1, true, -1, -1, false), 0);
  RestoreByMenu(raceFile_);
  EXPECT_GE(FindCompetitor("999"), 0);
  EXPECT_EQ(Competitors.size(), 9);
  EXPECT_EQ(LiveSessionInfo.SessionCode, race_.code);
}

}  // namespace
}  // namespace tarvik::test
