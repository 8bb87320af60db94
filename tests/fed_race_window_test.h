#pragma once
// The main window with its program forms over a temporary folder (the shared program window fixture)
// and a simulated race fed through its input path in drains of 50 lines: the start of the tests of
// windows that follow a race as the main window refreshes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <algorithm>
#include <functional>

#include "common/widgets/grid_printing.h"
#include "feed_simulator.h"
#include "grids/display_refresh_cycle.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "shell/program_window_fixture.h"
#include "wait_for.h"

namespace tarvik::test {

class FedRaceWindowTest : public ProgramWindowTest {
 protected:
  // The main window at the given size over a new race session, and the race generated; nothing fed yet.
  void StartRace(const FeedSimOptions& options, const QSize& size) {
    size_ = size;
    ProgramWindowTest::SetUp();
    Start();
    // Unchecked, the new session's layout template leaves the windows a test opens as they are.
    form_->Item("mnuAutoTemplate")->trigger();
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
    race_ = FeedSimulator(options).Generate();
  }
  // Feeds the race's lines up to (not including) event `end`, in drains of 50 lines.
  void FeedUpTo(qsizetype end) {
    for (; fed_ < end && fed_ < race_.events.size(); ++fed_) {
      AppendInput(race_.events[fed_].line);
      if (fed_ % 50 == 49) form_->ProcessInputTimer();
    }
    form_->ProcessInputTimer();
  }
  void FeedAll() { FeedUpTo(race_.events.size()); }
  // Feeds the race until every car has completed `laps` laps: each car's place then is the one it took
  // at the end of that lap, the same for every car.
  void FeedUntilEveryCarHas(int laps) {
    FeedUntil([laps] {
      return !Competitors.isEmpty() &&
             std::all_of(Competitors.cbegin(), Competitors.cend(),
                         [laps](const TCompetitorInfo& car) { return car.Laps == laps; });
    });
  }
  // Feeds the race, a drain after each completed-lap message, until `done` holds after one.
  void FeedUntil(const std::function<bool()>& done) {
    for (; fed_ < race_.events.size(); ++fed_) {
      AppendInput(race_.events[fed_].line);
      if (!race_.events[fed_].line.startsWith("$C")) continue;
      form_->ProcessInputTimer();
      if (done()) {
        ++fed_;
        return;
      }
    }
  }
  // Exit with Save Settings and a new start, at which the program offers the race, not finished, back
  // and the engineer takes it, or declines and takes it with File > Restore Session.
  void RestartTakingTheRaceBack(bool byMenu = false) {
    const QString file = SessionDatabaseFileName();
    ExitSavingSettings();
    ResetModelGlobals();  // a new program starts from nothing but its files
    dialogs_.QueueAnswer(byMenu ? NoAnswerButton : YesButton);  // "Restore it now?"
    Start();
    QApplication::processEvents();  // the offer comes once the window is up
    if (byMenu) {
      dialogs_.QueueFileName(file);
      form_->Item("mnuRestoreSession")->trigger();
    }
    ASSERT_TRUE(WaitFor([this] { return !form_->RestoreRunning(); }));
    ASSERT_FALSE(Competitors.isEmpty()) << dialogs_.Texts().join(" | ").toStdString();
  }
  // One tick of the main window's display timer, as the timer runs it: the graphs follow the drains
  // only then.
  void DisplayTick() { form_->DisplayCycle->triggerUpdateDisplays(); }
  // The text of what the Print command printed, the print dialog confirmed.
  QString Printed(QAction* print) {
    const QString pdf = dir_.filePath("print.pdf");
    QFile::remove(pdf);
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    dialogs_.QueuePrint(true);
    print->trigger();
    return PdfText(pdf);
  }

  FeedSimSession race_;
  qsizetype fed_ = 0;
};

}  // namespace tarvik::test
