// The static layer of a map drawn into a picture: the track in the colour of the flag, the pit lane
// in the colour of its state, the timing lines and the control line; the cache that spares the
// refresh a new rendering; and the section colours of a comparison of two laps.
#include <gtest/gtest.h>

#include "artifacts.h"
#include "model/lap_deltas.h"
#include "sim_race_fixture.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {
namespace {

constexpr TColor kRed = 0x0000FF;

class StaticMapTest : public test::SimRaceTest {
 protected:
  void SetUp() override {
    SimRaceTest::SetUp();
    DecodeUntil(1000);  // the track definition and the timing lines
    display_.Settings.BGColor = 0x202020;
    display_.Settings.TrackWidth = 8;
    display_.SetImageSize({1000, 700});
    display_.CreateSectionLabels(1000, 680);
  }
  // The colour drawn in the middle of the band at a lap distance of the track or the pit lane.
  QColor TrackPixel(int metres) const {
    return display_.bmpBuffer.pixelColor(display_.View.TrackScreenPoints[metres]);
  }
  QColor PitPixel(int metres) const {
    return display_.bmpBuffer.pixelColor(display_.View.PitScreenPoints[metres]);
  }

  TMapDisplay display_;
};

TEST_F(StaticMapTest, TheTrackThePitLaneAndTheLinesAreDrawnAndCached) {
  ASSERT_GT(TrackData.TimeLines.size(), 4);
  ASSERT_EQ(display_.View.TrackScreenPoints.size(), TrackPoints.size());
  PitColor = 0xFF0000;
  display_.DrawTrackMap();
  EXPECT_FALSE(display_.Drawing);
  EXPECT_FALSE(display_.MapChanged);
  EXPECT_EQ(display_.Caption, "Track Map");
  EXPECT_EQ(TrackPixel(2000), Color32(display_.Settings.TrackColor));
  EXPECT_EQ(PitPixel(3900), Color32(PitColor));  // inside the track past the pit-in line
  EXPECT_EQ(display_.bmpBuffer.pixelColor(5, 5), Color32(display_.Settings.BGColor));
  EXPECT_EQ(display_.bmpBuffer.pixelColor(display_.View.TrackScreenPoints[0]),
            Color32(kRed));  // control line
  test::SaveArtifact(display_.bmpBuffer, "track_map_static");

  const qint64 cached = display_.StaticMap.cacheKey();
  display_.DrawTrackMap();  // nothing changed: a copy of the cache
  EXPECT_EQ(display_.StaticMap.cacheKey(), cached);
  QImage theirs(100, 100, QImage::Format_ARGB32_Premultiplied);
  theirs.fill(Qt::white);
  display_.DrawTrackMap(&theirs);  // a caller's picture is drawn into only when the map changed
  EXPECT_EQ(theirs.pixelColor(50, 50), QColor(Qt::white));
}

TEST_F(StaticMapTest, TheTrackTakesTheFlagsColourAndThePitLaneItsState) {
  display_.Options.TrackFlag = true;
  display_.Settings.Caution = 0x00FFFF;
  struct Case {
    const char* status;
    const char* previous;
    QChar pitState;
    TColor track;
    TColor pit;
  };
  PitColor = 0xFF0000;
  const Case cases[] = {
      {"G", "", u'O', 0x00FF00, 0xFF0000},  // lime on a dark background
      {"Y", "G", u'M', 0x00FFFF, 0x00FFFF}, {"R", "Y", u'C', kRed, kRed},
      {"K", "Y", u'O', 0x00FFFF, 0xFF0000}, {"K", "G", u'O', display_.Settings.TrackColor, 0xFF0000},
      {"C", "K", u'O', 0xFF0000, 0xFF0000}};
  for (const Case& c : cases) {
    ViewSessionInfo.TrackStatus = c.status;
    ViewSessionInfo.PreviousTrackStatus = c.previous;
    ViewSessionInfo.TrackState = c.pitState;
    display_.MapChanged = true;
    display_.DrawTrackMap();
    EXPECT_EQ(TrackPixel(2000), Color32(c.track)) << c.status;
    EXPECT_EQ(PitPixel(3900), Color32(c.pit)) << c.status;
  }
}

TEST(SectionColourTest, TheLargestLossesTakeTheirOwnColours) {
  ResetModelGlobals();
  for (const char* name : {"S1", "S2", "S3", "S4", "S5"}) {
    TSectionData section;
    section.Name = name;
    section.SectionType = "S";
    TrackData.SectionList.append(section);
  }
  TLapTimes slower, faster;
  const int32_t slowerTimes[] = {10400, 10300, 10200, 10100, 9900};
  for (int32_t time : slowerTimes) {
    slower.Sections.append(TSectionTimes());
    slower.Sections.last().SectionTime = time;
    faster.Sections.append(TSectionTimes());
    faster.Sections.last().SectionTime = 10000;
  }
  TLapTimes difference, identical;
  LapDifference(difference, slower, faster, false);
  const TColor track = 0xC0C0C0;
  EXPECT_EQ(SectionBandColour(0, slower, faster, difference, track), DeltaR1Color);
  EXPECT_EQ(SectionBandColour(1, slower, faster, difference, track), DeltaR2Color);
  EXPECT_EQ(SectionBandColour(2, slower, faster, difference, track), DeltaR3Color);
  EXPECT_EQ(SectionBandColour(3, slower, faster, difference, track), DeltaRColor);
  EXPECT_EQ(SectionBandColour(4, slower, faster, difference, track), DeltaGColor);
  TLapTimes same = faster;
  LapDifference(identical, same, faster, false);
  EXPECT_EQ(SectionBandColour(2, same, faster, identical, track), DeltaGColor);
  // A difference without every section: the two laps' own times decide.
  const TLapTimes partial;
  EXPECT_EQ(SectionBandColour(0, slower, faster, partial, track), DeltaRColor);
  EXPECT_EQ(SectionBandColour(4, slower, faster, partial, track), DeltaGColor);
  EXPECT_EQ(SectionBandColour(4, slower, TLapTimes(), partial, track), track);
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik
