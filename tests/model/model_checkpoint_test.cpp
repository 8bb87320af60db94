// A checkpoint of the model puts back every table, setting and the view after changes of all kinds.
#include "model/model_checkpoint.h"

#include "model/competitor_registry.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

using ModelCheckpointTest = ModelTest;

TEST_F(ModelCheckpointTest, RestorePutsTheWholeModelBack) {
  const int32_t slot = FindOrAddCompetitor("5", -1, true);
  Competitors[slot].LapTimes.resize(3);
  Competitors[slot].LapTimes[2].LapTime = 80000;
  LiveSessionInfo.StartTime = 1234;
  PitInLine = "PI";
  // Building the object takes the snapshot, so everything above this line is what Restore must
  // bring back and everything below is what it must undo.
  const ModelCheckpoint checkpoint;

  Competitors[slot].LapTimes[2].LapTime = 1;
  Competitors[slot].LapTimes.append(TLapTimes{});
  FindOrAddCompetitor("8", -1, true);
  LiveSessionInfo.StartTime = -1;
  TrackData.SectionList.append(TSectionData{});
  SessionBestLap.Sections.resize(4);
  PitInLine = "X";
  // The view is pointed at a local order that dies with the test. Restore has to turn the pointer
  // back to LiveRunningOrder, not merely put back the contents of the tables.
  TArrayOfScoreboard replay;
  ViewRunningOrder = &replay;
  ViewSessionInfo.SessionCode = "Q";

  checkpoint.Restore();
  // One car again shows that the added car 8 is gone; it is an ASSERT because the next lines index
  // into the table.
  ASSERT_EQ(Competitors.size(), 1);
  EXPECT_EQ(Competitors[0].LapTimes.size(), 3);
  EXPECT_EQ(Competitors[0].LapTimes[2].LapTime, 80000);
  EXPECT_EQ(LiveSessionInfo.StartTime, 1234);
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_TRUE(SessionBestLap.Sections.isEmpty());
  EXPECT_EQ(PitInLine, QStringLiteral("PI"));
  EXPECT_EQ(ViewRunningOrder, &LiveRunningOrder);
  EXPECT_EQ(ViewSessionInfo.SessionCode, QString());
}

}  // namespace
}  // namespace tarvik
