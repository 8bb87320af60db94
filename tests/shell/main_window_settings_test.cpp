// The main window's settings through restarts: the printer's orientation comes back, a restored
// "Sort by QRank+" follows the lap kept with it, and "Save Settings" reports each step in the caption.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

#include "common/widgets/grid_printing.h"
#include "key_press.h"
#include "platform/ini_file.h"
#include "program_window_fixture.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

class MainWindowSettingsTest : public test::ProgramWindowTest {
 protected:
  void TearDown() override {
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    test::ProgramWindowTest::TearDown();
  }
  QString Settings() const { return dir_.filePath("data/tarvik.ini"); }
};

// Landscape chosen in the print dialog is kept by "Save Settings" and given to the printer at the next
// start.
TEST_F(MainWindowSettingsTest, ThePrintOrientationComesBackAfterARestart) {
  Start();
  ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
  ExitSavingSettings();
  EXPECT_EQ(IniFile(Settings()).ReadInteger("Application", "PrintOrientation", -1), 1);
  ProgramPrinter().setPageOrientation(QPageLayout::Portrait);  // the printer as a new program finds it
  Start();
  EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

// "Sort by QRank+" checked in the saved layout sorts only with a lap to sort by, which its caption names.
TEST_F(MainWindowSettingsTest, ARestoredSortByQRankPlusFollowsItsLap) {
  const struct {
    int lap;
    bool checked;
    const char* caption;
  } kCases[] = {{4, true, "Sort By QRank_4"}, {-1, false, "Sort By QRank+"}};
  for (const auto& c : kCases) {
    Start([&c](IniFile& ini) {
      ini.WriteBool("frmMain", "mnuSortByQRankPlus", true);
      ini.WriteInteger("QRank", "Lap", c.lap);
    });
    const QAction* item = Item("mnuSortByQRankPlus");
    EXPECT_EQ(item->isChecked(), c.checked) << c.lap;
    EXPECT_EQ(item->text(), c.caption) << c.lap;
    EXPECT_EQ(form_->QRankLap, c.lap);
    Stop();
  }
}

// Each step of the save appends what it saves to the caption and then shows what it saved, with the
// seconds since the save began and since the caption before.
TEST_F(MainWindowSettingsTest, SaveSettingsReportsEachStepInTheCaption) {
  Start();
  test::PressKeys(*form_, QKeySequence("Shift+F4"));  // the best lap map
  QStringList captions;
  QObject::connect(form_.get(), &QWidget::windowTitleChanged, [&captions](const QString& caption) {
    captions << QString(caption).replace(QRegularExpression("\\d+\\.\\d{3}"), "T");
  });
  Item("mnuSaveSettings")->trigger();
  ASSERT_FALSE(captions.isEmpty());
  QStringList expected = {"Saved Input Settings: T."};
  const auto step = [&expected](const QString& name, const QString& end) {
    expected << expected.last() + " Saving " + name + " Settings."
             << "Saved " + name + " Settings: T (T)" + end;
  };
  step("Car Color", ".");
  // The windows of the program that exist, each saved in its own step.
  const std::pair<const char*, bool> windows[] = {{"Primary Map", true},
                                                  {"BestLap Map", !form_->BestLapMap.isNull()},
                                                  {"BestSplits Map", !form_->BestSplitsMap.isNull()},
                                                  {"BestRollingLap Map", !form_->BestRollingLapMap.isNull()},
                                                  {"Graph Analysis", true},
                                                  {"Pit Stop Analysis", Forms.frmPitStopAnalysis != nullptr},
                                                  {"Scoreboard", true},
                                                  {"LapChart", true},
                                                  {"RunningOrder", true}};
  ASSERT_TRUE(form_->BestLapMap);
  for (size_t i = 0; i < std::size(windows); ++i)
    if (windows[i].second) step(windows[i].first, i < 6 ? "." : "");
  expected << "Saved Form Settings: T (T)";
  for (const char* name : {"Application Configuration", "TimingWindows", "Maps"}) step(name, "");
  expected << expected.last() + " Saving Graphs Settings."
           << "Saved Settings: T (T)";
  EXPECT_EQ(captions.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

}  // namespace
}  // namespace tarvik
