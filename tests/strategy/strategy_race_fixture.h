#pragma once
// The strategy windows' race: the main window with its program forms over a simulated race with pit
// stops, driver changes and a yellow, fed through its input path; the reports that follow the team cars
// can be given every car, and each window leaves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>

#include "artifacts.h"
#include "common/application_title.h"
#include "fed_race_window_test.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "wait_for.h"

namespace tarvik {

class StrategyWindowsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 29;
    options.cars = 8;
    options.laps = 16;
    options.pitEvery = 4;
    options.yellowFlags = 1;
    options.driverChangeEvery = 2;
    StartRace(options, QSize(1100, 700));
  }
  // Every car of the race in the team list, so the reports that follow the team cars read them all.
  void AllCarsInTheTeam() {
    QStringList numbers;
    for (const TCompetitorInfo& car : Competitors) numbers.append(car.Number);
    TeamCars = numbers.join(u',');
    form_->setTeamCar(nullptr);
    form_->UpdateDisplays();  // the view copy of the session, as a display tick takes it
  }
  QString Shot(QWidget& window, const char* name) {
    if (window.isWindow()) window.resize(1000, 560);
    QApplication::processEvents();
    return test::SaveArtifact(window.grab().toImage(), QString::fromLatin1(name));
  }
  void ExpectPrintedReport(QAction* print, const QString& title, const QStringList& rowTexts) {
    const QString printed = Printed(print);
    EXPECT_EQ(printed.count(QString::fromUtf8(kApplicationTitle) + " - "), 2) << printed.toStdString();
    EXPECT_TRUE(printed.contains(title)) << printed.toStdString();
    for (const QString& text : rowTexts) EXPECT_TRUE(printed.contains(text)) << text.toStdString();
  }
  // The simulator's pit stops of a car.
  int SimulatedStops(const QString& number) const {
    for (const FeedSimStanding& standing : race_.standings)
      if (QString::fromLatin1(standing.number) == number) return standing.pitStops;
    return -1;
  }
};

}  // namespace tarvik
