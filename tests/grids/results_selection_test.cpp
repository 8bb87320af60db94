#include "grids/results_selection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ini_file.h"
#include "results_fixture.h"

namespace tarvik {
namespace {

class ResultsSelectionTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    SideFileDataFolder = dir.path() + "/";
  }
  bool SavedSelection(const QString& number) const {
    return IniFile(dir.filePath("CarColors.ini")).ReadBool(number, "Selected", false);
  }
  QTemporaryDir dir;
};

TEST_F(ResultsSelectionTest, TickingACarTwiceLeavesItAsItWasAndTheFileSaysSo) {
  EXPECT_EQ(ToggleCarSelection(CarNumberFromCell("K11")), 1);
  EXPECT_TRUE(Car(1).Selected);
  EXPECT_TRUE(SavedSelection("11"));
  EXPECT_EQ(ToggleCarSelection("11"), 1);
  EXPECT_FALSE(Car(1).Selected);
  EXPECT_FALSE(SavedSelection("11"));
  EXPECT_TRUE(IniFile(dir.filePath("CarColors.ini")).ValueExists("11", "Selected"));
  const qsizetype cars = Competitors.size();
  EXPECT_EQ(ToggleCarSelection("99"), -1);
  EXPECT_EQ(Competitors.size(), cars);
}

TEST_F(ResultsSelectionTest, SelectAllTicksEveryShownCarAndClearAllRespectsHiddenClasses) {
  GridCells results(4, 6);
  results.SetCell(2, 0, "Nr");
  for (int row = 1; row <= 4; ++row) results.SetCell(2, row, row == 2 ? "K11" : QString::number(9 + row));
  Car(2).Selected = true;
  SelectShownCars(results);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(Car(slot).Selected) << slot;
    if (slot != 2) {
      EXPECT_TRUE(SavedSelection(Car(slot).Number)) << slot;  // slot 2 was ticked already
    }
    ClassLeaders.resize(2);
  }
  Car(3).Class = "GT";
  ClearSelectedCars({{"GT", false}, {"P1", true}});
  EXPECT_FALSE(Car(0).Selected);
  EXPECT_TRUE(Car(3).Selected);
  EXPECT_FALSE(SavedSelection("10"));
  EXPECT_TRUE(SavedSelection("13"));
}

TEST_F(ResultsSelectionTest, TeamListEdits) {
  struct Case {
    const char* name;
    QString list;
    QString result;
  };
  const Case toggles[] = {
      {"new main team car", ToggleTeamListCar("12,5", "7", false), "7,12,5"},
      {"appended with Alt", ToggleTeamListCar("12,5", "7", true), "12,5,7"},
      {"removed when listed", ToggleTeamListCar("7,12,5", "12", false), "7,5"},
      {"first car of an empty list", ToggleTeamListCar("", "7", false), "7"},
      {"find: clear all", FindCarTeamList("12,5", "X"), ""},
      {"find: remove one", FindCarTeamList("12,5,12", "x12"), "5"},
      {"find: listed car moves first", FindCarTeamList("12,5", "5"), "5,12"},
      {"find: several cars", FindCarTeamList("12", "3 4,5"), "3,4,5,12"},
  };
  for (const Case& c : toggles) EXPECT_EQ(c.list, c.result) << c.name;

  ApplyTeamCars("11, 12", false);
  EXPECT_EQ(TeamCars, "11,12");
  EXPECT_EQ(TeamCarSlot, 1);
  EXPECT_EQ(TeamCar.Number, "11");
  ApplyTeamCars("99", false);
  EXPECT_EQ(TeamCarSlot, -1);
  EXPECT_EQ(TeamCar.Number, "11");
  ApplyTeamCars("99", true);
  EXPECT_TRUE(TeamCar.Number.isEmpty());
  ApplyTeamCars("", false);
  EXPECT_EQ(TeamCarSlot, -1);
}

TEST_F(ResultsSelectionTest, AnActiveOrInPitCarIsSetActiveByHandOthersAreAskedFor) {
  EXPECT_TRUE(SetActiveByHand(Car(0)));
  EXPECT_EQ(Car(0).Status, "(Active)");
  Car(1).Status = "IN PIT";
  EXPECT_TRUE(SetActiveByHand(Car(1)));
  Car(2).Status = "Off-Track";
  EXPECT_FALSE(SetActiveByHand(Car(2)));
  EXPECT_EQ(Car(2).Status, "Off-Track");
}

}  // namespace
}  // namespace tarvik
