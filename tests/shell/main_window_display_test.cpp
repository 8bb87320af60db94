// The main window showing a live session: a simulated race decoded line by line as the input
// dispatcher does, then one display refresh fills the results grid and the caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "artifacts.h"
#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "grids/display_refresh_cycle.h"
#include "grids/session_results_grid.h"
#include "main_window_fixture.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/replay_remote_form.h"
#include "test_startup_environment.h"

namespace tarvik {
namespace {

using MainWindowDisplayTest = test::MainWindowTest;

TEST_F(MainWindowDisplayTest, ADecodedRaceFillsTheResultsGridInRunningOrder) {
  EXPECT_EQ(SideFileDataFolder, DataFolder);
  EXPECT_EQ(CarNumbersFolder, dir_.filePath("bin/CarNumbers/"));
  EXPECT_EQ(TheSessionDatabaseFolders.DataFolder, DataFolder);
  EXPECT_EQ(TheSessionDatabaseFolders.AppFileName, AppFileName);
  EXPECT_FALSE(form_->tmrStatus->isActive());
  form_->FormActivate(form_.get());
  EXPECT_TRUE(form_->tmrStatus->isActive());
  EXPECT_TRUE(form_->tmrDisplay->isActive());

  const FeedSimSession race = DecodeRace(10, 6);
  // The run message that names the session type is not decoded here; a race picks the race columns.
  LiveSessionInfo.RunType = "R";
  form_->SetDefaultResultsColumns(qApp);
  form_->SessionResultsColumnSizes(form_.get());
  ASSERT_TRUE(form_->UpdateDisplays());

  const SessionResultsGrid& grid = *form_->sgdSessionResults;
  const int position = Column("P"), number = Column("Nr"), laps = Column("Laps"), status = Column("Status");
  ASSERT_TRUE(position >= 0 && number >= 0 && laps >= 0 && status >= 0);
  EXPECT_EQ(grid.ColCount(), 12);
  ASSERT_EQ(grid.RowCount(), race.standings.size() + 1);
  for (const FeedSimStanding& standing : race.standings) {
    const int row = standing.position;
    EXPECT_EQ(grid.Cell(position, row), QString::number(standing.position)) << "row " << row;
    // Every car took the chequered flag: its number carries the flag mark "K" that the cell drawing
    // turns into a colour.
    EXPECT_EQ(grid.Cell(number, row), "K" + QString::fromLatin1(standing.number)) << "row " << row;
    EXPECT_EQ(grid.Cell(laps, row), QString::number(standing.laps)) << "row " << row;
    EXPECT_EQ(grid.Cell(status, row), "Active") << "row " << row;
  }
  EXPECT_TRUE(
      form_->windowTitle().startsWith(QString(kApplicationTitle) + " (V" + ProgramVersion() + ") - "));
  EXPECT_TRUE(form_->txtCarsInPit->text().startsWith("IN PIT: "))
      << form_->txtCarsInPit->text().toStdString();

  EXPECT_FALSE(test::SaveArtifact(form_->grab().toImage(), "main_window_results").isEmpty());
}

// A qualifying session with the series' messages and telemetry, as the timing server sends it, drained
// by the main window's processing tick: the series' texts reach the announcement list and the
// qualifying standings the qualifying order.
TEST_F(MainWindowDisplayTest, AQualifyingSessionReachesTheAnnouncementsAndTheQualifyingOrder) {
  FeedSimOptions options;
  options.seed = 3;
  options.cars = 6;
  options.laps = 4;
  options.session = SessionKind::Qualifying;
  options.telemetryMs = 1000;
  ClearInput();
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) AppendInput(event.line);
  for (int tick = 0; tick < 1000 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  EXPECT_LE(InputLength(), 5);
  EXPECT_EQ(FeedDecoder->ErrorCount, 0);

  QStringList announcements;
  for (int row = 0; row < form_->lstAnnouncements->count(); ++row)
    announcements << form_->lstAnnouncements->item(row)->text();
  EXPECT_FALSE(
      announcements.filter(QRegularExpression("^\\[\\d+:\\d\\d:\\d\\d\\] - PITS ARE OPEN$")).isEmpty())
      << announcements.join(" | ").toStdString();
  EXPECT_FALSE(announcements.filter("FLAG -> K flag at ElapsedTime: ").isEmpty())
      << announcements.join(" | ").toStdString();

  ASSERT_EQ(Competitors.size(), 6);
  QList<int64_t> bestLaps;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) bestLaps.append(car.FastTime);
  std::sort(bestLaps.begin(), bestLaps.end());
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& car = Competitors.at(slot);
    EXPECT_EQ(car.QRank, bestLaps.indexOf(car.FastTime) + 1) << car.Number.toStdString();
    EXPECT_EQ(FastLapOrder.at(car.QRank).Slot, slot);
    EXPECT_GT(car.Telemetry.TelemetryTime, 0);
  }
  ClearInput();
}

// Every car that has a position is in the qualifying results exactly once, at every display refresh,
// whatever positions the feed sends: a recorded feed whose positions repeat and skip (two cars on 3 and
// on 5, none on 2 and 4 at its end), and the simulator's qualifying. The rows follow the positions.
TEST_F(MainWindowDisplayTest, EveryCarIsInTheQualifyingResultsOnceWhateverPositionsTheFeedSends) {
  QFile recorded(TARVIK_TEST_DATA "/feed/qualifying_repeated_positions.feed");
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  QList<QByteArray> repeated;
  for (const QByteArray& line : recorded.readAll().split('\n'))
    if (!line.isEmpty()) repeated.append(line + '\n');
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 12;
  options.laps = 5;
  options.session = SessionKind::Qualifying;
  QList<QByteArray> simulated;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) simulated.append(event.line);
  const struct {
    const char* name;
    QList<QByteArray> lines;
  } kFeeds[] = {{"repeated and skipped positions", repeated}, {"simulated qualifying", simulated}};

  for (const auto& [name, lines] : kFeeds) {
    SCOPED_TRACE(name);
    form_->Item("mnuNew")->trigger();  // File > New > Session
    ClearInput();
    int refreshes = 0;
    for (const QByteArray& line : lines) {
      AppendInput(line);
      form_->ProcessInputTimer();
      if (!line.startsWith("$C") && !line.startsWith("$Q")) continue;
      ASSERT_TRUE(form_->UpdateDisplays());
      const SessionResultsGrid& grid = *form_->sgdSessionResults;
      QStringList placed;
      for (const TCompetitorInfo& car : std::as_const(Competitors))
        if (car.Rank > 0) placed.append(car.Number);
      QStringList shown;
      int previous = 0;
      for (int row = 1; row < grid.RowCount(); ++row) {
        const QString number = grid.Cell(Column("Nr"), row);
        if (number.isEmpty()) continue;
        ASSERT_EQ(row, shown.size() + 1) << "no blank row above a car: " << number.toStdString();
        shown.append(number.right(placed.contains(number) ? number.size() : number.size() - 1));
        const int position = QString(grid.Cell(Column("P"), row)).remove(QRegularExpression("[*-]")).toInt();
        EXPECT_GE(position, previous) << "row " << row;
        previous = position;
      }
      std::sort(placed.begin(), placed.end());
      std::sort(shown.begin(), shown.end());
      ASSERT_EQ(shown, placed) << "after refresh " << refreshes << ": " << line.left(40).toStdString();
      ++refreshes;
    }
    EXPECT_GT(refreshes, 50);
    EXPECT_GE(Competitors.size(), 8);
  }
  EXPECT_FALSE(test::SaveArtifact(form_->grab().toImage(), "qualifying_results").isEmpty());
}

TEST_F(MainWindowDisplayTest, AFailingStepNamesItselfInTheCaptionAndTheOthersStillRun) {
  DecodeRace(4, 3);
  ASSERT_NE(form_->Dispatcher(), nullptr);
  DisplayRefreshSteps& steps = form_->DisplayCycle->Steps;
  const DisplayRefreshSteps installed = steps;
  for (const char* failing :
       {"UpdateSessionInfo", "UpdateScoreboard", "RefreshLiveSections", "DisplayTimeCard"}) {
    SCOPED_TRACE(failing);
    steps = installed;
    form_->Dispatcher()->ChangedCars = {"12"};  // each tick's time card step empties it
    QStringList ran;
    const auto step = [&](const char* name, std::function<void()> real) {
      return [&ran, name, failing, real] {
        ran.append(name);
        if (QLatin1String(name) == QLatin1String(failing)) throw std::runtime_error("step failed");
        real();
      };
    };
    steps.UpdateSessionInfo = step("UpdateSessionInfo", installed.UpdateSessionInfo);
    steps.UpdateScoreboard = step("UpdateScoreboard", installed.UpdateScoreboard);
    steps.RefreshLiveSections = step("RefreshLiveSections", installed.RefreshLiveSections);
    steps.DisplayTimeCard = step("DisplayTimeCard", installed.DisplayTimeCard);
    form_->sgdSessionResults->SetRowCount(5);
    form_->sgdSessionResults->Cells().ClearRow(1);

    ASSERT_TRUE(form_->UpdateDisplays());
    EXPECT_EQ(form_->windowTitle(), QString("Error in ") + failing);
    EXPECT_EQ(ran, QStringList(
                       {"UpdateSessionInfo", "UpdateScoreboard", "RefreshLiveSections", "DisplayTimeCard"}));
    // The results grid was filled unless its own step failed before it ran.
    EXPECT_EQ(form_->sgdSessionResults->Cell(Column("P"), 1).isEmpty(),
              QLatin1String(failing) == "UpdateScoreboard");
  }
  steps = installed;
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_FALSE(form_->windowTitle().startsWith("Error in ")) << "the next refresh builds the caption again";
}

TEST_F(MainWindowDisplayTest, MenuChecksDriveTheGridOptions) {
  DecodeRace(4, 3);
  form_->Item("mnuSortByQRankPlus")->setChecked(true);
  form_->QRankLap = -1;  // no qualifying lap: the sort switches itself off
  form_->Item("mnuGridborders")->setChecked(false);
  form_->Item("mnuLTR_P1BestLap")->setChecked(true);
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_FALSE(form_->Item("mnuSortByQRankPlus")->isChecked());
  EXPECT_EQ(form_->sgdSessionResults->GridLineWidth(), 0);
  EXPECT_EQ(form_->sgdSessionResults->Results.LapTimeRemainingMode, 4);
  EXPECT_FALSE(form_->Item("mnuLTR_AverageLap")->isChecked());

  // The next refresh shows the running order.
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(form_->sgdSessionResults->Scoreboard.SortMode, ResultsSortMode::RunningOrder);
  EXPECT_EQ(form_->sgdSessionResults->Cell(Column("P"), 1), "1");
}

TEST_F(MainWindowDisplayTest, WithTheFeedDownAndNoReplayBothBannersShowTheAlarm) {
  TfrmReplayRemote remote;  // exists and is hidden: no replay is being steered
  Forms.frmReplayRemote = &remote;
  ASSERT_TRUE(form_->UpdateDisplays());
  Forms.frmReplayRemote = nullptr;
  EXPECT_EQ(form_->txtCarsInPit->text(), "NOT CONNECTED");
  EXPECT_EQ(form_->txtAnnouncements->text(), "NOT CONNECTED");

  // Without the replay remote the alarm is over at the next refresh.
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(form_->txtAnnouncements->text(), "");
}

// Race control's messages reach the main window through the processing tick: announcements go to the
// announcement list (weather reports do not), the pit lane state follows, and a feed clock days ahead
// of the computer's warns once, after the drain, however many heartbeats carry it.
TEST_F(MainWindowDisplayTest, RaceControlReachesTheAnnouncementsAndTheClockWarningComesOnce) {
  const auto line = [](std::initializer_list<QByteArray> fields) {
    QByteArray text;
    for (const QByteArray& field : fields) text += (text.isEmpty() ? "" : "\xA6") + field;
    return text + "\r\n";
  };
  const QByteArray aheadOfTheClock = line({"$H", "N", "1", "R2", "G", "7F000000", "3E8", "0"});
  AppendInput(
      line({"$A", "N", "1", "R2", "1", "", "", "6553F100", "PITS ARE CLOSED"}) +
      line({"$A", "N", "2", "R2", "2", "", "", "6553F100", "TEMP:72.5,95.1,14:05:30,45,29.92,5 NNW,50,74"}) +
      aheadOfTheClock + aheadOfTheClock + aheadOfTheClock);
  const int before = form_->lstAnnouncements->count();
  form_->ProcessInputTimer();
  EXPECT_EQ(InputLength(), 0);
  ASSERT_EQ(form_->lstAnnouncements->count(), before + 1);
  EXPECT_TRUE(form_->lstAnnouncements->item(0)->text().endsWith("-> PITS ARE CLOSED"));
  EXPECT_EQ(LiveSessionInfo.TrackState, u'C');
  EXPECT_DOUBLE_EQ(LiveSessionInfo.AmbientTemp, 72.5);
  const auto warnings = [this] {
    const QStringList texts = dialogs_.Texts();
    return std::count_if(texts.begin(), texts.end(),
                         [](const QString& t) { return t.startsWith("System Clock ("); });
  };
  EXPECT_EQ(warnings(), 1);

  AppendInput(aheadOfTheClock + aheadOfTheClock);
  form_->ProcessInputTimer();
  EXPECT_EQ(warnings(), 1) << "the clocks still disagree: no second warning";
}

}  // namespace
}  // namespace tarvik
