// The pit windows chart painted on an image: the lap axis and its labels, the leader's yellow laps in
// the header band, and car elements.
#include "strategy/pit_windows_chart.h"

#include <gtest/gtest.h>

#include "artifacts.h"
#include "common/colours.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

TEST(PitWindowsChartTest, LabelStepGrowsUntilALabelFits) {
  struct Case {
    const char* name;
    PitChartLapRange range;
    int labelWidth;
    int step;
  };
  const Case cases[] = {
      {"100 laps on 300 pixels, a label of 21", {0, 100, 280.0 / 100}, 21, 10},
      {"100 laps on 1020 pixels", {0, 100, 10}, 21, 5},
      {"20 laps", {0, 20, 14}, 21, 5},
      {"20 wide laps", {0, 20, 30}, 21, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PitChartLabelStep(c.range, c.labelWidth), c.step);
  }
}

TEST(PitWindowsChartTest, RangeOfARaceAndOfPractice) {
  TSessionInfo session;
  session.RunType = "R";
  session.TotalLaps = 100;
  session.LeaderLap = 40;
  const TCompetitorInfo teamCar;
  const PitChartLapRange race = PitChartRange(session, teamCar, {}, {}, false, 1020);
  EXPECT_EQ(race.start, 0);
  EXPECT_EQ(race.end, 100);
  EXPECT_DOUBLE_EQ(race.scale, 10);
  session.RunType = "P";
  EXPECT_EQ(PitChartRange(session, teamCar, {}, {}, false, 1020).end, 42);
  session.LeaderLap = 5;
  EXPECT_EQ(PitChartRange(session, teamCar, {}, {}, false, 1020).end, 20) << "at least 20 laps";
}

// The pit windows are boxes filled without a pen where that gives the pixels a one-pixel pen and a
// solid brush give the rectangle through the middle of its edge pixels; the pen draws the rest (a
// box one pixel wide or high, or one cut by an edge of the image, where the pen leaves pixels out).
TEST(PitWindowsChartTest, AnOutlinedBoxCoversWhatThePenAndBrushDraw) {
  const QRect boxes[] = {{10, 5, 40, 14}, {3, 3, 3, 3}, {7, 2, 2, 9}, {2, 2, 2, 2}, {1, 1, 1, 1},
                         {5, 5, 1, 9},    {5, 5, 9, 1}, {-4, -3, 12, 8}, {55, 10, 9, 9}, {20, 15, 6, 9}};
  for (const QRect& box : boxes) {
    SCOPED_TRACE(testing::Message() << box.x() << "," << box.y() << " " << box.width() << "x" << box.height());
    QImage drawn(60, 20, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QImage filled = drawn;
    {
      QPainter painter(&drawn);
      painter.setPen(QPen(ColorToQColor(kBlack), 1));
      painter.setBrush(QBrush(ColorToQColor(kYellowColor)));
      painter.drawRect(QRectF(box.x() + 0.5, box.y() + 0.5, box.width() - 1, box.height() - 1));
    }
    QPainter painter(&filled);
    DrawOutlinedBox(painter, box, kBlack, kYellowColor);
    painter.end();
    EXPECT_EQ(filled, drawn);
  }
}

class PaintedChartTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    session_.RunType = "R";
    session_.TrackStatus = "G";
    session_.TotalLaps = 100;
    session_.LeaderLap = 50;
    TCompetitorInfo car;
    car.Number = "5";
    car.Status = "IN PIT";
    cars_.append(car);
    lapPositions_.resize(51);
    for (QList<TLapInfo>& lap : lapPositions_) {
      lap.resize(2);
      lap[1].TrackStatus = "G";
    }
    lapPositions_[12][1].TrackStatus = "Y";
    image_ = QImage(1020, 120, QImage::Format_RGB32);
  }
  void TearDown() override { ResetModelGlobals(); }

  PitWindowsChart Chart() {
    return PitWindowsChart(image_, PitChartOptions(), session_, teamCar_, cars_, order_, kWhite, QFont(), 16);
  }

  TSessionInfo session_;
  TCompetitorInfo teamCar_;
  ArrayOfCompetitors cars_;
  TArrayOfScoreboard order_;
  QList<QList<TLapInfo>> lapPositions_;
  QImage image_;
};

TEST_F(PaintedChartTest, YellowBandOfLapTwelveAndTheInPitMarker) {
  PitWindowsChart chart = Chart();
  chart.DrawChartBackground({{40, 16}}, 1, lapPositions_);
  chart.DrawCarBar(40, 16, "5", 0, 0, 0, true, 0, {});  // how the refresh draws a car "IN PIT"
  test::SaveArtifact(image_, "pit_windows_chart");
  const QColor yellow = ColorToQColor(kYellowColor);
  EXPECT_EQ(image_.pixelColor(125, 2), yellow) << "lap 12 runs from x 120 to 130";
  EXPECT_NE(image_.pixelColor(135, 2), yellow) << "lap 13 is green";
  EXPECT_NE(image_.pixelColor(115, 2), yellow) << "lap 11 is green";
  EXPECT_EQ(image_.pixelColor(0, 48), QColor(Qt::black))
      << "a black marker at lap 0 (x 5), centred on the row";
}

TEST_F(PaintedChartTest, ACarBeyondTheTotalLapsRaisesThemUntilTheNextViewCopy) {
  cars_[0].Status = "Active";
  session_.TotalLaps = 200;
  PitWindowsChart chart = Chart();
  chart.DrawCarBar(40, 16, "5", -1, -1, 205, false, 0, {});
  EXPECT_EQ(session_.TotalLaps, 205);
  chart.DrawCarBar(40, 16, "5", -1, -1, 6000, false, 0, {});
  EXPECT_EQ(session_.TotalLaps, 205) << "a current lap of 6000 or more never does";
  chart.DrawCarBar(40, 16, "none", -1, -1, 300, false, 0, {});
  EXPECT_TRUE(cars_.size() == 1) << "a car is looked up, never added";
}

}  // namespace
}  // namespace tarvik
