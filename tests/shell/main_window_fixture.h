#pragma once
// A main window started offline ("-offline") in a temporary folder, shown offscreen, with scripted
// dialogs; torn down with the session database and the model globals.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "test_startup_environment.h"

namespace tarvik::test {

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    form_ = std::make_unique<TfrmMain>(TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

}  // namespace tarvik::test
