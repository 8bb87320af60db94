// Re-basing the outline on a new control line: the points turn so the first lies on the line and the
// lap distances count from it.
#include "trackmap/control_line_rebase.h"

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "model/model_globals.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

// Track and pit lane start as the same ten points, one unit of lap distance apart, so each
// expected result can be worked out by hand from a point's index.
class ControlLineRebaseTest : public test::MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    // X is 100 plus the index, which lets a point be recognised after the outline has turned.
    for (int i = 0; i < 10; ++i) TrackPoints.append({double(i), 100.0 + i, 0, 0, false});
    TrackPoints[9].X = TrackPoints[0].X;  // the last point lies on the first
    PitPoints = TrackPoints;
    // SF lies at the present start, T3 exactly on a point, F between points 3 and 4, and the
    // negative distance of X means unknown.
    for (const auto& [name, distance] : {std::pair{"SF", 0.0}, {"T3", 3.0}, {"F", 3.6}, {"X", -1.0}}) {
      TTimeLine line;
      line.Name = line.TrackTimeLine = name;
      line.Distance = distance;
      TrackData.TimeLines.append(line);
    }
  }
  static QList<double> Distances() {
    QList<double> distances;
    for (const TTrackArray& point : TrackPoints) distances.append(point.LapDistance);
    return distances;
  }
  static QList<double> Xs() {
    QList<double> xs;
    for (const TTrackArray& point : TrackPoints) xs.append(point.X - 100);
    return xs;
  }
};

TEST_F(ControlLineRebaseTest, TheOutlineTurnsToTheNewControlLine) {
  int refits = 0;
  RefitMapWindows = [&refits] { ++refits; };
  SetTrackControlLines("T3", "SFP");
  // The callback holds a reference to the local counter, so it is replaced before the counter goes
  // out of scope.
  RefitMapWindows = [] {};
  EXPECT_EQ(Xs(), QList<double>({3, 4, 5, 6, 7, 8, 0, 1, 2, 3}));  // points 3..9, then 1, 2, 3
  // The line's distance 3 is subtracted and a negative result gains the lap length 9: point 1
  // gives 1 - 3 + 9 = 7. The last entry is the closing copy of point 3 and so has distance 0
  // again.
  EXPECT_EQ(Distances(), QList<double>({0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
  EXPECT_EQ(TrackData.ControlLine, "T3");
  EXPECT_EQ(TrackData.StartLine, "T3");
  EXPECT_EQ(TrackData.MapLapLength, 9);
  EXPECT_EQ(TrackData.TrackDefinitionText, "X");
  EXPECT_EQ(refits, 1);
}

TEST_F(ControlLineRebaseTest, AFractionalDistanceMovesWholePointsAndTheExactDistance) {
  SetTrackControlLines("F", "SFP");
  EXPECT_EQ(Xs().first(), 3);
  // The outline starts at point 3, the last one before the line at 3.6. It lies 0.6 before the
  // line and so belongs to the end of the lap, at 8.4; the next point is the first one past the
  // line, at 0.4.
  EXPECT_NEAR(Distances().first(), -0.6 + 9, 1e-9);
  EXPECT_NEAR(Distances()[1], 0.4, 1e-9);
}

TEST_F(ControlLineRebaseTest, TheSameOrAnUnknownLineLeavesTheOutline) {
  const TTrackPoints before = TrackPoints;
  // SF is found and needs no turn, so unlike the two lines below it brings up no message.
  SetTrackControlLines("SF", "SFP");
  EXPECT_EQ(Xs().first(), 0);
  EXPECT_TRUE(dialogs_.Texts().isEmpty());
  for (const char* line : {"NONE", "X"}) {  // X has no known distance
    SetTrackControlLines(line, "SFP");
    EXPECT_EQ(TrackPoints.first().X, before.first().X) << line;
  }
  EXPECT_EQ(dialogs_.Texts(),
            QStringList({"Track Control Line (NONE) not found.", "Track Control Line (X) not found."}));
}

TEST_F(ControlLineRebaseTest, ThePitLaneTurnsToItsOwnLineAndTakesTheTrackDistances) {
  SetTrackControlLines("SF", "T3");
  EXPECT_EQ(TrackData.PitControlLine, "T3");
  // The lane turned to the point at T3 while the track stayed at SF, so its first point takes the
  // track's first distance and not its own old 3.
  EXPECT_EQ(PitPoints.first().X, 103);
  EXPECT_EQ(PitPoints.first().LapDistance, TrackPoints.first().LapDistance);
}

}  // namespace
}  // namespace tarvik
