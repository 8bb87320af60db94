#pragma once
// The main window over a temporary data folder, answering every question from a script, and a
// simulated race decoded into its live model: the start of the main window's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "artifacts.h"
#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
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
    form_->resize(1400, 700);
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }

  // Generates a race and decodes its first `share` of lines (all by default) into the live model and a
  // fresh session database, one message per decoder call.
  FeedSimSession DecodeRace(int cars, int laps, double share = 1.0, uint64_t seed = 11) {
    FeedSimOptions options;
    options.seed = seed;
    options.cars = cars;
    options.laps = laps;
    return DecodeRace(options, share);
  }
  FeedSimSession DecodeRace(const FeedSimOptions& options, double share = 1.0) {
    const FeedSimSession session = FeedSimulator(options).Generate();
    OpenSessionDatabase("session.abs", true);
    EXPECT_TRUE(SessionDatabase.IsOpen());
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath("data/kastrow.ini"));
    if (FeedDecoder) decoder.OnLapCompleted = FeedDecoder->OnLapCompleted;
    QByteArray buffer;
    const qsizetype lines = qsizetype(session.events.size() * share);
    for (qsizetype i = 0; i < lines; ++i) {
      buffer += session.events[i].line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    EXPECT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
    return session;
  }

  int Column(const QString& header) const { return form_->sgdSessionResults->Cells().FindColumn(header); }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

}  // namespace tarvik::test
