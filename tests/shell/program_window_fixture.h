#pragma once
// The main window with every form the program creates, over a temporary data folder, answering every
// question from a script: the start of the tests that drive the main window's commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/widgets/alert_form.h"
#include "graphs/graph_analysis_form.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "reports/time_card_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"

namespace tarvik::test {

class ProgramWindowTest : public testing::Test {
 protected:
  void SetUp() override {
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
  // Starts the window on a settings file that `settings` has written to first.
  void Start(const std::function<void(IniFile&)>& settings = {}) {
    if (settings) {
      QDir().mkpath(dir_.filePath("data"));
      IniFile ini(dir_.filePath("data/tarvik.ini"));
      settings(ini);
      ASSERT_TRUE(ini.UpdateFile());
    }
    form_ = std::make_unique<TfrmMain>(Environment());
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(QRect(QPoint(0, 0), size_));
    form_->show();
    if (Forms.frmAlert) Forms.frmAlert->hide();
  }
  void Stop() {
    DestroyProgramForms();
    form_.reset();
    TimeCardWindows.clear();
    GraphWindows.clear();
  }
  // The program's own end: the close question and "Save Settings" answered yes, the event loop left as
  // the program leaves it (every window still open is closed), the forms freed.
  void ExitSavingSettings() { Exit(YesButton); }
  // The same, "Save Settings" answered no: what the windows saved themselves is all that is kept.
  void ExitWithoutSavingSettings() { Exit(NoAnswerButton); }
  void Exit(DialogButton saveSettings) {
    // "Close Tarvik?", or over a docked window's tab "... or Close Application (All)?"
    const QWidget* page = form_->pgMaster->currentWidget();
    dialogs_.QueueAnswer(page == nullptr || page == form_->tabDefault ? YesButton : AllButton);
    dialogs_.QueueAnswer(saveSettings);  // "Save Settings"
    QObject::connect(form_.get(), &TfrmMain::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    QApplication::exec();
    Stop();
  }
  // Where the program keeps its files; a test may move it between starts.
  virtual StartupEnvironment Environment() const { return TestStartupEnvironment(dir_); }
  QAction* Item(const char* name) const { return form_->Item(name); }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  // The main window's size at every start.
  QSize size_{1280, 800};
};

}  // namespace tarvik::test
