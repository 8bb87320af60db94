#pragma once
// Scoreboard tests start from the model's start-up state; a race from the feed simulator is decoded
// into the live model and a fresh session database in the test's folder, and cars can be added by
// hand for the worked examples.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/view_refresh.h"

namespace tarvik {

class ScoreboardTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TheSessionDatabaseFolders;
    data_folder_ = DataFolder;
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    DataFolder = dir_.path() + u'/';
  }
  void TearDown() override {
    CloseSessionDatabase();
    ResetModelGlobals();
    TheSessionDatabaseFolders = folders_;
    DataFolder = data_folder_;
  }

  FeedSimSession DecodeRace(FeedSimOptions options) {
    TheSessionDatabaseFolders.DataFolder = DataFolder;
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = DataFolder;
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    EXPECT_TRUE(SessionDatabase.IsOpen());
    const FeedSimSession session = FeedSimulator(options).Generate();
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
    QByteArray buffer;
    for (const FeedSimEvent& event : session.events) {
      buffer += event.line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    EXPECT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
    PointViewAtSources();
    return session;
  }

  // A car added by hand, ranked and active.
  TCompetitorInfo& AddCar(const QString& number, int rank) {
    const int32_t slot = FindOrAddCompetitor(number, -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.Rank = rank;
    car.Status = QStringLiteral("Active");
    car.LastName = QStringLiteral("Driver") + number;
    PointViewAtSources();
    return car;
  }

  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
  QString data_folder_;
};

}  // namespace tarvik
