#include "grids/session_results_grid.h"

#include <gtest/gtest.h>

#include "artifacts.h"
#include "results_fixture.h"

namespace tarvik {
namespace {

TEST_F(ResultsTest, ShowsEveryCarInRunningOrderAndSavesAScreenshot) {
  BuildResultsFixture(12);
  // Running order differs from slot order: reverse the positions.
  for (int slot = 0; slot < 12; ++slot) {
    Car(slot).Rank = 12 - slot;
    LiveRunningOrder[12 - slot].Slot = slot;
    Car(slot).TimeBPrec = slot == 11 ? QString() : QStringLiteral("0.%1").arg(100 + slot * 37);
  }
  TeamCarSlot = 5;

  QLabel inPit;
  inPit.setText(QStringLiteral("NOT CONNECTED"));
  SessionResultsGrid grid;
  grid.txtCarsInPit = &inPit;
  const QString statusHeader = grid.SetDefaultResultsColumns(QStringLiteral("R"));
  EXPECT_EQ(statusHeader, QStringLiteral("Laps To Go"));
  grid.SessionResultsColumnSizes(true);
  grid.resize(900, 360);
  grid.show();
  grid.UpdateScoreboard();

  EXPECT_EQ(grid.RowCount(), 13);
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(grid.Cell(2, row), QString::number(10 + 12 - row)) << "row " << row;
    EXPECT_EQ(grid.Cell(1, row), QString::number(row));
  }
  EXPECT_EQ(grid.Cell(3, 1), QStringLiteral("A Driver12"));
  EXPECT_EQ(grid.Cell(8, 7), QStringLiteral("0.000")) << "the team car's own gap";
  EXPECT_EQ(grid.Cell(11, 12), QStringLiteral("Active"));
  EXPECT_EQ(inPit.text(), QStringLiteral("IN PIT:  [12 cars on track]")) << "the alarm is over";

  EXPECT_FALSE(test::SaveArtifact(grid.grab().toImage(), "session_results_grid").isEmpty());
}

}  // namespace
}  // namespace tarvik
