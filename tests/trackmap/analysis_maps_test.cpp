// The analysis maps drawn on feedsim's track ten minutes into a race: the summary's sections take the
// colour of the team car's losses and carry a table under their labels; a section whose end is not
// known yet upsets the labels' order for one drawing; the comparison maps set their captions.
#include <gtest/gtest.h>

#include <QHash>

#include "common/rounding.h"
#include "model/lap_deltas.h"
#include "sim_race_fixture.h"
#include "trackmap/map_commands.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"
#include "trackmap/summary_map.h"

namespace tarvik {
namespace {

class AnalysisMapTest : public test::SimRaceTest {
 protected:
  void SetUp() override {
    SimRaceTest::SetUp();
    DecodeUntil(600000);
    ASSERT_GT(OnTrackOrder.size(), 3);
    ASSERT_TRUE(SetTeamCars(Competitors.at(OnTrackOrder.at(3).Slot).Number));
    display_.Settings.BGColor = 0x202020;
    display_.Settings.TrackWidth = 8;
    display_.SetImageSize({1000, 700});
    display_.CreateSectionLabels(1000, 680);
  }
  void Draw(TMapDisplayType type) {
    display_.Options.DisplayType = type;
    display_.MapChanged = true;
    display_.DrawTrackMap();
  }
  // The colour most points of a section's stretch show (labels and tables cover a few).
  QColor BandColour(int32_t section) const {
    const TSectionData& s = TrackData.SectionList.at(section);
    const int64_t end = s.EndDistance == 0 ? Trunc(TrackData.TrackLength * 1609.344) : Trunc(s.EndDistance);
    const int64_t start = Trunc(static_cast<double>(end) - s.Length * 1609.344);
    QHash<QRgb, int> votes;
    for (int64_t m = start + 2; m < end - 2; m += 3)
      ++votes[display_.bmpBuffer.pixel(display_.View.TrackScreenPoints.at(m))];
    QRgb best = 0;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
      if (it.value() > votes.value(best)) best = it.key();
    }
    return QColor::fromRgba(best);
  }

  TMapDisplay display_;
};

TEST_F(AnalysisMapTest, TheSummaryColoursTheTeamCarsLossesAndTablesEverySection) {
  display_.Options.VsBestLap = true;
  display_.Options.HideSpeedTraps = true;  // trap bands lie over the sections
  Draw(TMapDisplayType::Summary);
  EXPECT_EQ(display_.Caption, "Summary vs Best Lap");
  const TSummaryLaps summary = SummaryLaps(true, false);
  ASSERT_EQ(summary.Laps.size(), 3);
  // The team car's losses against the first car, or the first car's against the optimal lap when the
  // team car lost nothing.
  TLapTimes base = summary.Difference;
  if (base.LapTime <= 0) {
    TLapTimes optimal = summary.Laps[0], first = summary.Laps[1];
    LapDifference(base, optimal, first, false);
  }
  int shown = 0;
  for (int32_t i = 0; i < TrackData.SectionList.size(); ++i) {
    if (!TrackData.SectionList.at(i).SectionType.contains(u'S')) continue;
    ++shown;
    const TSectionTimes& loss = base.Sections.at(i);
    const TColor expected = loss.SectionTime <= 0 ? DeltaGColor : DeltaRankColour(loss.Rank);
    EXPECT_EQ(BandColour(i), Color32(expected)) << TrackData.SectionList.at(i).Name.toStdString();
  }
  ASSERT_GT(shown, 4);
  ASSERT_GE(display_.SectionLabels.size(), shown);
  EXPECT_EQ(display_.SectionLabels.first().Caption, TrackData.SectionList.first().Name);
}

TEST_F(AnalysisMapTest, ASectionWithoutAKnownEndUpsetsTheLabelsUntilItIsRepaired) {
  TSectionData& first = TrackData.SectionList.first();
  ASSERT_TRUE(first.SectionType.contains(u'S'));
  const double end = first.EndDistance;
  first.EndDistance = -5;
  Draw(TMapDisplayType::Summary);
  EXPECT_EQ(display_.Caption, "Error drawing Analysis Data, label count does not match");
  EXPECT_EQ(TrackData.SectionList.first().EndDistance, end) << "taken from its end line";
  Draw(TMapDisplayType::Summary);
  EXPECT_TRUE(display_.Caption.startsWith("Summary")) << display_.Caption.toStdString();
}

TEST_F(AnalysisMapTest, TheComparisonMapsColourTheTeamCarsLapAgainstTheirReference) {
  Draw(TMapDisplayType::VsBestRollingLap);
  EXPECT_TRUE(display_.Caption.startsWith("Best Rolling Lap: Car #" + TeamCar.Number))
      << display_.Caption.toStdString();
  Draw(TMapDisplayType::VsBestSplits);
  EXPECT_TRUE(display_.Caption.startsWith("Best Splits: Car #" + TeamCar.Number + " ("))
      << display_.Caption.toStdString();
  TLapTimes difference, lap = TeamCar.OptimalLap, optimal = SessionBestLap;
  LapDifference(difference, lap, optimal, SectionRankByPercent);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(BandColour(i),
              Color32(SectionBandColour(i, lap, optimal, difference, display_.Settings.TrackColor)))
        << i;
  }
  // Two compared cars, one of them unknown: the plain track and a message after the drawing.
  display_.Options.Compare2Cars = true;
  display_.Settings.RegNr1 = TeamCar.Number;
  display_.Settings.RegNr2 = "999";
  Draw(TMapDisplayType::VsBestLap);
  EXPECT_EQ(display_.Messages, QStringList({"Car #2:999 not valid for comparison"}));
  EXPECT_TRUE(display_.Compare2CarsDropped);
  EXPECT_FALSE(display_.Options.Compare2Cars);
}

}  // namespace
}  // namespace tarvik
