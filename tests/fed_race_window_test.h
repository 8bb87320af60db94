#pragma once
// The main window with its program forms over a temporary folder, answering every question from a
// script, and a simulated race fed through its input path in drains of 50 lines: the start of the
// tests of windows that follow a race as the main window refreshes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "common/install_location.h"
#include "common/widgets/grid_printing.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"

namespace tarvik::test {

class FedRaceWindowTest : public testing::Test {
 protected:
  // The main window at the given size and the race generated; nothing fed yet.
  void StartRace(const FeedSimOptions& options, const QRect& geometry) {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    form_ = std::make_unique<TfrmMain>(TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(geometry);
    form_->show();
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
    race_ = FeedSimulator(options).Generate();
  }
  void TearDown() override {
    DestroyProgramForms();
    form_.reset();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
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

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  FeedSimSession race_;
  qsizetype fed_ = 0;
};

}  // namespace tarvik::test
