// The main window's option items through its menus: every click acts at once through the one option
// handler, which copies the check marks into the option globals and applies the layout switches.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>

#include "common/widgets/dock_site.h"
#include "common/widgets/dockable_form.h"
#include "feed/kastrow.h"
#include "grids/session_status_grid.h"
#include "main_window_fixture.h"
#include "model/class_registry.h"
#include "shell/class_menu_names.h"

namespace tarvik::test {
namespace {

// The helpers drive the menu the way a user would: a test changes an option by triggering its
// action, then reads the globals or widgets that the handler has to bring into line.
class OptionItemsTest : public MainWindowTest {
 protected:
  QAction* Item(const char* name) const { return form_->Item(name); }
  // trigger() flips a checkable action before it emits its signal, so the handler sees the new
  // check mark.
  void Click(const char* name) const { Item(name)->trigger(); }
};

TEST_F(OptionItemsTest, AClickSetsItsOptionAtOnceAndASecondClickTakesItBack) {
  // Each pair holds a menu item and a lambda that reads its option again at every call, so the
  // value is the one after the latest click. The last pair is inverted: a checked item means
  // useSorvikXTimes is false, and without a decoder the lambda gives false.
  const std::pair<const char*, std::function<bool()>> options[] = {
      {"mnuTowFilter", [] { return TowFilter; }},
      {"mnuShowMinutes", [] { return ShowMinutes; }},
      {"mnuMetric", [] { return LiveSessionInfo.Metric; }},
      {"mnuHideInactive", [] { return HideInactive; }},
      {"mnuCombineQ", [] { return LiveSessionInfo.CombineQ; }},
      {"mnuUseIndividualMaxLaps", [] { return UseIndividualMaxLaps; }},
      {"mnuSectionRankByPercent", [] { return SectionRankByPercent; }},
      {"mnuUseAlternateSectionNames", [] { return UseAlternateSectionNames; }},
      {"mnuDeltaPercentage", [] { return DeltaPercentage; }},
      {"mnuIgnoreXElapsedTIme", [] { return FeedDecoder && !FeedDecoder->useSorvikXTimes; }},
  };
  for (const auto& [name, value] : options) {
    const bool before = Item(name)->isChecked();
    // The starting state is read from the item rather than assumed, so options that start on and
    // options that start off go through the same two clicks.
    EXPECT_EQ(value(), before) << name << " at start";
    Click(name);
    EXPECT_EQ(value(), !before) << name;
    Click(name);
    EXPECT_EQ(value(), before) << name;
  }
}

TEST_F(OptionItemsTest, MinutesAndFullNamesAreOnAtAFirstStart) {
  EXPECT_TRUE(Item("mnuShowMinutes")->isChecked());
  EXPECT_TRUE(ShowMinutes);
  EXPECT_TRUE(Item("mnuFullName")->isChecked());
}

TEST_F(OptionItemsTest, TheRaceTypesClearTheRaceLengthExceptTimedRace) {
  // The number is what must be left of a race length of 120 after the click.
  const std::pair<const char*, int32_t> cases[] = {
      {"mnuTimedRace", 120}, {"mnuDistanceRace", 0}, {"mnuTimeDistanceRace", 0}};
  for (const auto& [item, laps] : cases) {
    // Both lengths are set again for each case, because an earlier case may have cleared them and
    // a 0 left over would let the next one pass without doing anything.
    LiveSessionInfo.TotalLaps = 120;
    form_->LastTotalLaps = 120;
    Click(item);
    EXPECT_TRUE(Item(item)->isChecked()) << item;
    EXPECT_EQ(LiveSessionInfo.TotalLaps, laps) << item;
    EXPECT_EQ(form_->LastTotalLaps, laps) << item;
  }
}

TEST_F(OptionItemsTest, HideDeltasAndOnlyDeltasExcludeEachOther) {
  ASSERT_TRUE(Item("mnuHideDeltas")->isChecked());
  Click("mnuOnlyDeltas");
  EXPECT_TRUE(Item("mnuOnlyDeltas")->isChecked());
  EXPECT_FALSE(Item("mnuHideDeltas")->isChecked());
  Click("mnuHideDeltas");
  EXPECT_TRUE(Item("mnuHideDeltas")->isChecked());
  EXPECT_FALSE(Item("mnuOnlyDeltas")->isChecked());
}

TEST_F(OptionItemsTest, DockingLockedSetsItsCaptionAndTheDockSites) {
  TDockableForm window(form_.get(), "frmProbe", "Probe");
  // Gives true only when both page controls accept the probe window, and false as soon as one
  // refuses it.
  const auto sitesAccept = [&] {
    return TDockSite::Of(form_->pgMaster)->DockOver(window) && TDockSite::Of(form_->pgMain)->DockOver(window);
  };
  ASSERT_TRUE(Item("mnuDisableDocking")->isChecked());
  EXPECT_FALSE(sitesAccept());
  Click("mnuDisableDocking");
  EXPECT_EQ(Item("mnuDisableDocking")->text(), "Docking Unlocked");
  EXPECT_TRUE(sitesAccept());
  Click("mnuDisableDocking");
  EXPECT_EQ(Item("mnuDisableDocking")->text(), "Docking Locked");
  EXPECT_FALSE(sitesAccept());
}

TEST_F(OptionItemsTest, TheTeamCarIsTheFirstOfTheListAndAMissingOneKeepsTheLastKnown) {
  DecodeRace(6, 3);
  TeamCars = "12, 7";
  // Shading rows has nothing to do with the team car; the click only runs the shared option
  // handler, which reads TeamCars again.
  Click("mnuShadeRows");
  // "12, 7" is tidied to "12,7"; car 12 is not in the race, so nothing is taken from it.
  EXPECT_EQ(TeamCarSlot, -1);
  // The car in slot 2 now leads the list, so its slot and its details are both taken.
  TeamCars = Competitors[2].Number + ",12";
  Click("mnuShadeRows");
  EXPECT_EQ(TeamCarSlot, 2);
  EXPECT_EQ(TeamCar.Number, Competitors[2].Number);
  // With the order turned round, car 12 leads again. The second car is in the race but is not used
  // in its place: the slot falls back to -1.
  TeamCars = "12," + Competitors[2].Number;
  Click("mnuShadeRows");
  EXPECT_EQ(TeamCarSlot, -1);
  EXPECT_EQ(TeamCar.Number, Competitors[2].Number) << "the last known team car stays";
}

TEST_F(OptionItemsTest, TheClassChoiceIsSavedOnlyWhenThereIsOneToMake) {
  const QString file = DataFolder + "ClassMenus.ini";
  FindOrAddClass("GTP", true);
  form_->FillClassesSubMenu(form_->ppmSessionResults);
  // Any option click gives the handler the chance to save the class checks, so this one shows that
  // it holds back with a single class.
  Click("mnuShadeRows");
  EXPECT_FALSE(QFile::exists(file)) << "one class: nothing to choose";

  FindOrAddClass("GTD", true);
  form_->FillClassesSubMenu(form_->ppmSessionResults);
  QAction* gtd = form_->findChild<QAction*>(ClassItemName("GTD"));
  ASSERT_NE(gtd, nullptr);
  gtd->trigger();
  // The default passed to each read is the opposite of the expected value, so a key that was never
  // written fails the test as a wrong one does.
  EXPECT_FALSE(IniFile(file).ReadBool("frmMain", ClassMenuKey("GTD"), true));
  EXPECT_TRUE(IniFile(file).ReadBool("frmMain", ClassMenuKey("GTP"), false));

  // A file that cannot be written is announced, and the other options still apply.
  QFile::remove(file);
  // A directory takes the name of the settings file, so opening that name for writing fails. The
  // file has to be removed first, or the directory could not be made.
  ASSERT_TRUE(QDir().mkpath(file + "/blocked"));
  Click("mnuTowFilter");
  EXPECT_TRUE(TowFilter);
  EXPECT_TRUE(form_->lstAnnouncements->item(0)->text().startsWith("Class selection not saved to"));
}

TEST_F(OptionItemsTest, LayoutSwitchesMoveTheirPanels) {
  Click("mnuHideAnnouncements");
  EXPECT_FALSE(form_->lstAnnouncements->isVisible());
  Click("mnuHideAnnouncements");
  EXPECT_TRUE(form_->lstAnnouncements->isVisible());
  Click("mnuFlipwithTrackMap");
  // The index is the panel's place in the splitter: the first click moves the track map from 0 to
  // 1 and the second moves it back.
  EXPECT_EQ(form_->splSessionResults->indexOf(form_->pnlTrackMap), 1);
  Click("mnuFlipwithTrackMap");
  EXPECT_EQ(form_->splSessionResults->indexOf(form_->pnlTrackMap), 0);
  Click("mnuSessionTime");
  EXPECT_EQ(form_->sgdSessionStatus->Cell(1, 0), "Session");
}

TEST_F(OptionItemsTest, LogTelemetryNeverStaysOn) {
  // The item is made visible first so that finding it hidden afterwards shows the click's own
  // effect.
  Item("mnuLogTelemetry")->setVisible(true);
  Click("mnuLogTelemetry");
  EXPECT_FALSE(Item("mnuLogTelemetry")->isChecked());
  EXPECT_FALSE(Item("mnuLogTelemetry")->isVisible());
  EXPECT_FALSE(LogTelemetry);
}

}  // namespace
}  // namespace tarvik::test
