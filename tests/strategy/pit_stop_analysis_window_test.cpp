// The pit stop analysis window (Shift+F2) keeps the engineer's choices at once: an option or a column
// choice made from its menu is there after a restart even when "Save Settings" is answered no at
// exit; and "Load Layout" lays the columns out as "Save layout" left them in the data folder's layout
// file.
#include <QFile>
#include <QHeaderView>

#include "strategy/pit_stop_analysis_form.h"
#include "strategy/pit_stop_table.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

class PitStopAnalysisWindowTest : public StrategyWindowsTest {
 protected:
  TfrmPitStopAnalysis& Open() {
    if (!Forms.frmPitStopAnalysis || !Forms.frmPitStopAnalysis->isVisible())
      form_->Item("mnuPitStopAnalysis")->trigger();
    return *Forms.frmPitStopAnalysis;
  }
};

TEST_F(PitStopAnalysisWindowTest, MenuChoicesAreKeptWithoutSaveSettingsAtExit) {
  FeedAll();
  TfrmPitStopAnalysis& window = Open();
  struct Choice {
    const char* item;
    bool before;
  };
  // An option, and a column choice that the settings keep at once.
  const Choice choices[] = {{"mnuShowAllCars", false}, {"mnuEngine", true}, {"mnuShowPrePitLaptimes", true}};
  for (const Choice& c : choices) {
    QAction* item = window.findChild<QAction*>(c.item);
    ASSERT_NE(item, nullptr) << c.item;
    ASSERT_EQ(item->isChecked(), c.before) << c.item;
    item->trigger();
  }
  ExitWithoutSavingSettings();
  Start();
  ASSERT_NE(Forms.frmPitStopAnalysis, nullptr) << "open when the program ended";
  for (const Choice& c : choices)
    EXPECT_EQ(Forms.frmPitStopAnalysis->findChild<QAction*>(c.item)->isChecked(), !c.before) << c.item;
}

TEST_F(PitStopAnalysisWindowTest, LoadLayoutLaysTheColumnsOutAsSaveLayoutLeftThem) {
  FeedAll();
  AllCarsInTheTeam();
  TfrmPitStopAnalysis& window = Open();
  QTableView& grid = *window.dbgResults;
  ASSERT_GT(grid.model()->columnCount(), 5);
  const int driver = window.PitStopTable()->FieldIndex("Driver");
  const int lap = window.PitStopTable()->FieldIndex("Lap");
  ASSERT_GE(driver, 0);
  ASSERT_GE(lap, 0);
  const int driverWidth = grid.columnWidth(driver);

  // The driver column widened and the lap column hidden, then the layout saved and the columns reset.
  grid.setColumnWidth(driver, driverWidth + 60);
  grid.setColumnHidden(lap, true);
  QFile::remove(PitStopLayoutFile());
  window.mnuSavelayout->trigger();
  ASSERT_TRUE(QFile::exists(PitStopLayoutFile()));
  window.mnuResetColumns->trigger();
  ASSERT_EQ(grid.columnWidth(driver), driverWidth);
  ASSERT_FALSE(grid.isColumnHidden(lap));

  window.mnuLoadLayout->trigger();
  EXPECT_EQ(grid.columnWidth(driver), driverWidth + 60);
  EXPECT_TRUE(grid.isColumnHidden(lap));
  EXPECT_GT(grid.model()->rowCount(), 0) << "the options applied: the table built again";
  Shot(window, "frmPitStopAnalysis_layout_loaded");
}

}  // namespace
}  // namespace tarvik
