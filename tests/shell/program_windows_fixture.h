#pragma once
// The main window with the program's other forms, over a temporary data folder, answering every
// question from a script: the start of the tests that open pop-ups and start the program again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "graphs/graph_analysis_form.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "reports/time_card_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"

namespace tarvik::test {

class ProgramWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareGlobals();
    Start();
  }
  // A clean model, an empty input buffer, the scripted dialogs and no automatic connection.
  void PrepareGlobals() {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
  }
  void TearDown() override {
    Stop();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }

  // Where the program keeps its files; a test may move it between starts.
  virtual StartupEnvironment Environment() const { return TestStartupEnvironment(dir_); }
  void Start() {
    form_ = std::make_unique<TfrmMain>(Environment());
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(Geometry);
    form_->show();
    if (Forms.frmAlert) Forms.frmAlert->hide();
  }
  void Stop() {
    DestroyProgramForms();
    form_.reset();
    TimeCardWindows.clear();
    GraphWindows.clear();
  }
  // Saves the settings as the program does when it closes, and starts again on them.
  void Restart() {
    form_->saveProgramSettings(nullptr);
    Stop();
    Start();
  }

  QRect Geometry{0, 0, 1000, 620};
  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

}  // namespace tarvik::test
