#pragma once
// The settings dialog's tests start the program window, open the dialog through its menu and drive its
// pages; a decoded feedsim race gives them cars, laps and a track.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "artifacts.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"
#include "shell/program_window_fixture.h"

namespace tarvik {

class SettingsDialogTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    size_ = {1000, 620};
    ProgramWindowTest::SetUp();
    Start();
  }
  TfrmSetup& Setup() const { return *Forms.frmSetup; }
  static FeedSimOptions SmallRace() {
    FeedSimOptions options;
    options.seed = 5;
    options.cars = 12;
    options.laps = 6;
    options.pitEvery = 3;
    return options;
  }
  // Decodes the race into the model and a new session database (named for the session once the feed
  // defines the track).
  void FeedRace(const FeedSimOptions& options = SmallRace(), const QString& file = "data/race.abs") {
    OpenSessionDatabase(dir_.filePath(file), true);
    const FeedSimSession race = FeedSimulator(options).Generate();
    for (qsizetype i = 0; i < race.events.size(); ++i) {
      AppendInput(race.events[i].line);
      if (i % 100 == 99) form_->ProcessInputTimer();
    }
    form_->ProcessInputTimer();
  }
  void Shot(const QString& name) {
    Setup().resize(900, 600);
    QApplication::processEvents();
    test::SaveArtifact(Setup().grab().toImage(), name);
  }
  // Types into an edit and leaves it.
  static void Leave(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
  }
};

}  // namespace tarvik
