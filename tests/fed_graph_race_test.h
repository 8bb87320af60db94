#pragma once
// A race of eight cars fed through the main window to three quarters of its messages, for the graph
// window's tests: its menu items are triggered as the user chooses them.
#include <QAction>
#include <QApplication>
#include <QStringList>

#include "fed_race_window_test.h"
#include "graphs/graph_analysis_form.h"

namespace tarvik::test {

class FedGraphRaceTest : public FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 7;
    options.cars = 8;
    options.laps = 12;
    options.pitEvery = 4;
    StartRace(options, QSize(1280, 800));
    FeedUpTo(race_.events.size() * 3 / 4);
    DisplayTick();
  }
  // The graph window's menu item, enabled, chosen.
  static void Click(TfrmGraphAnalysis& graph, const char* item) {
    QAction* action = graph.Item(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    QApplication::processEvents();
  }
  // "Custom Car List", answered with the cars.
  void ChooseCars(TfrmGraphAnalysis& graph, const QStringList& cars) {
    dialogs_.QueueInput(cars.join(u','));
    Click(graph, "mnuCustomCarList");
  }
};

}  // namespace tarvik::test
