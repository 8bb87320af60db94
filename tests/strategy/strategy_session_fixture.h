#pragma once
// A live model of a few cars and an open session database in a temporary folder, for the strategy
// reports that read the Stints rows of the session.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/stints.h"
#include "platform/dialogs.h"

namespace tarvik::test {

class StrategySessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    folders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.RunType = QStringLiteral("R");
    ViewSessionInfo = LiveSessionInfo;
  }
  void TearDown() override {
    CloseSessionDatabase();
    TheSessionDatabaseFolders = folders_;
    InstallDialogs(nullptr);
    ResetModelGlobals();
  }

  // A car of the live table with `laps` laps and the stints given.
  TCompetitorInfo& AddCar(const QString& number, int laps, const QList<TStint>& stints = {}) {
    TCompetitorInfo car;
    car.Number = number;
    car.CarNo = number;
    car.Laps = laps;
    car.CurrentLap = laps + 1;
    car.LapTimes.resize(laps + 1);
    car.Stints = stints;
    Competitors.append(car);
    return Competitors.last();
  }
  // A stint of `driver` over laps and elapsed seconds; an end of 0 runs.
  static TStint Stint(const QString& driver, int startLap, int endLap, double startS, double endS) {
    TStint stint;
    stint.DriverName = driver;
    stint.StartLap = startLap;
    stint.EndLap = endLap;
    stint.StartTime = int32_t(startS * 1000);
    stint.EndTime = int32_t(endS * 1000);
    return stint;
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  SessionDatabaseFolders folders_;
};

}  // namespace tarvik::test
