#pragma once
// The main window with its program forms over a temporary folder (the shared program window fixture)
// and a simulated race fed through its input path in drains of 50 lines: the start of the tests of
// windows that follow a race as the main window refreshes them.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>

#include "common/widgets/grid_printing.h"
#include "feed_simulator.h"
#include "grids/display_refresh_cycle.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "shell/program_window_fixture.h"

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
