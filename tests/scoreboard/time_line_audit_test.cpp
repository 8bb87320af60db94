// The time line audit: rows of one line's crossings added on from the last position, never twice, no
// line added to the track by a typed name, and the monitors of the window.
#include "scoreboard/time_line_audit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "model/line_crossing_lists.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "scoreboard/time_line_audit_form.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

class TimeLineAuditTest : public ScoreboardTest {
 protected:
  void SetUp() override {
    ScoreboardTest::SetUp();
    InstallDialogs(&dialogs_);
    for (const char* name : {"SF", "T1"}) {
      TTimeLine line;
      line.Name = name;
      TrackData.TimeLines.append(line);
    }
    LineCrossings.Lines.resize(2);
    for (const char* number : {"7", "8"}) AddCar(number, 1);
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.StartTime = 36000000;
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    ScoreboardTest::TearDown();
  }
  void Cross(int line, const QString& car, int lap, int64_t elapsed) {
    LineCrossings.Lines[line].Crossings.append({LineCrossings.CarNumbers.IndexOf(car), lap, elapsed});
  }
  ScriptedDialogs dialogs_;
};

TEST_F(TimeLineAuditTest, ASecondRefreshAddsOnlyTheNewCrossings) {
  Cross(1, "7", 1, 60000);
  Cross(1, "8", 1, 61500);
  Cross(0, "7", 1, 90000);
  TTimeLineMonitorRows rows;
  ASSERT_TRUE(rows.ChooseTimeLine("T1", true));
  EXPECT_EQ(rows.AddNewCrossings(), 2);
  EXPECT_EQ(rows.Table.Value(1, "Delta").toLongLong(), 1500);
  EXPECT_EQ(rows.Table.Value(0, "TOD").toLongLong(), 36060000);
  EXPECT_EQ(rows.AddNewCrossings(), 0);
  Cross(1, "7", 2, 150000);
  EXPECT_EQ(rows.AddNewCrossings(), 1);
  EXPECT_EQ(rows.Table.RowCount(), 3);
  EXPECT_EQ(rows.Table.Value(2, "Car").toString(), "7");
  EXPECT_EQ(rows.Table.Value(2, "Line").toString(), "T1");
  TeamCar.Number = QStringLiteral("8");
  rows.FilterTeamCar(true);
  EXPECT_EQ(rows.Table.RecordCount(), 1);
  EXPECT_FALSE(rows.ChooseTimeLine("X9", true)) << "a line the track lacks is never added";
  EXPECT_EQ(TrackData.TimeLines.size(), 2);
}

TEST_F(TimeLineAuditTest, MonitorsAreAddedOnceEachAndCloseUpWhenOneIsDeleted) {
  TfrmTimeLineAudit audit;
  audit.show();
  ASSERT_EQ(audit.Monitors.size(), 1u) << "showing adds the first monitor";
  audit.mnuAddMonitor->trigger();
  EXPECT_EQ(audit.Monitors.size(), 1u) << "the newest monitor still shows Tn";
  audit.ChooseTimeline(*audit.Monitors[0], "SF");
  audit.mnuAddMonitor->trigger();
  audit.ChooseTimeline(*audit.Monitors[1], "T1");
  audit.mnuAddMonitor->trigger();
  ASSERT_EQ(audit.Monitors.size(), 3u);
  QApplication::processEvents();
  const int middleLeft = audit.Monitors[1]->Box->x();
  const int wide = audit.width();
  QWidget* grid = audit.Monitors[1]->Grid->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
  audit.mnuDeleteMonitor->trigger();
  QApplication::processEvents();
  ASSERT_EQ(audit.Monitors.size(), 2u);
  EXPECT_EQ(audit.Monitors[1]->Box->x(), middleLeft) << "the third moves to the deleted one's place";
  EXPECT_LT(audit.width(), wide);

  dialogs_.QueueInput(QStringLiteral("X9"));
  audit.SelectTimeline(*audit.Monitors[0]);
  EXPECT_EQ(TrackData.TimeLines.size(), 2);
  EXPECT_EQ(audit.Monitors[0]->Rows.TimeLine, "SF");
}

}  // namespace
}  // namespace tarvik
