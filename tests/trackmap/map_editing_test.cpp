// Editing a map without the window: picking a timing line's label, turning, zooming and panning by a
// drag, the double click's turn, GPS positions and the answers of the label and interval prompts.
#include "trackmap/map_editing.h"

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "trackmap/track_definition_file.h"

namespace tarvik {
namespace {

// A straight outline on screen: one point every 3 pixels along y = 50.
TMapView StraightView() {
  // The index of a point is its lap distance, so a line at distance d lies at x = 3 * d: 20 is at
  // 60 and 24 at 72.
  TMapView view;
  for (int i = 0; i < 200; ++i) view.TrackScreenPoints.append(QPoint(3 * i, 50));
  return view;
}

TTimeLine Line(const char* name, double distance) {
  TTimeLine line;
  line.Name = name;
  line.Distance = distance;
  return line;
}

// The tolerance grows in steps, and within one step the first line in the list wins, even if a
// later one is nearer. At x = 61, B (63) is picked over A (60) because it is listed first. At x =
// 65, B is 5 pixels away and A is 7, so B is found in a smaller step although it comes second.
TEST(FindPointTest, PicksTheEarliestLineWithinTheSmallestTolerance) {
  const TMapView view = StraightView();
  struct Case {
    const char* name;
    QList<TTimeLine> lines;
    QPoint click;
    // An index into the list, or -1 for no line.
    int32_t picked;
  };
  // Lines at 20 and 21 m lie 3 pixels apart (60 and 63): a click between them is within 5 of both.
  const Case cases[] = {
      {"both near: the earlier in the list", {Line("A", 20), Line("B", 21)}, {62, 50}, 0},
      {"both near, listed the other way", {Line("B", 21), Line("A", 20)}, {61, 50}, 0},
      {"12 pixels from the only label", {Line("A", 20)}, {72, 50}, 0},
      {"20 pixels away: nothing", {Line("A", 20)}, {80, 50}, -1},
      {"a smaller tolerance goes before the list", {Line("A", 24), Line("B", 20)}, {65, 50}, 1},
      {"unknown distance", {Line("A", -1)}, {0, 50}, -1},
      {"not below the lap length", {Line("A", 150)}, {450, 50}, -1},
      {"beyond the outline", {Line("A", 250)}, {597, 50}, -1},
  };
  for (const Case& c : cases) {
    // A copy, because FindPoint may change the lines it is given: it resets a broken distance, as
    // the check after the loop shows.
    QList<TTimeLine> lines = c.lines;
    EXPECT_EQ(FindPoint(view, lines, 150, c.click), c.picked) << c.name;
  }
  // A broken distance is made unknown.
  QList<TTimeLine> broken = {Line("A", 3e9)};
  EXPECT_EQ(FindPoint(view, broken, 150, {0, 50}), -1);
  EXPECT_EQ(broken[0].Distance, -1);
}

TEST(FindPointTest, ALabelPointOfItsOwnIsWhereTheLineIsPicked) {
  TMapView view = StraightView();
  view.Scale = 1;  // map (x, y) is screen (x, -y) with the outline starting at the origin
  TrackPoints = {{0, 0, 0, 0, false}, {1, 3, 0, 0, false}};
  QList<TTimeLine> lines = {Line("A", 20)};
  // A label position of its own replaces the place on the outline. Map y points up and screen y
  // down, so -200 on the map is 200 on the screen, and a click at (60, 50), where distance 20
  // lies, finds nothing any more.
  lines[0].TempLocation_X = 300;
  lines[0].TempLocation_Y = -200;
  EXPECT_EQ(FindPoint(view, lines, 150, {300, 200}), 0);
  EXPECT_EQ(FindPoint(view, lines, 150, {60, 50}), -1);
  // The outline is global and would otherwise be seen by the tests that follow.
  ResetTrackOutlines();
}

// Ten pixels turn the map by one degree, less to the right and more downwards, and 100 pixels down
// add a tenth to the scale. Alt moves the map with the mouse, its vertical offset counting
// upwards, so 10 down is -10. Auto resize blocks zooming and panning but not turning, and keys
// held together each have their effect.
TEST(DragViewTest, CtrlTurnsShiftZoomsAltPans) {
  struct Case {
    const char* name;
    QPoint delta;
    Qt::KeyboardModifiers keys;
    bool autoResize;
    double angle, scale;
    int offsetX, offsetY;
  };
  const Case cases[] = {
      {"Ctrl 30 to the right", {30, 0}, Qt::ControlModifier, true, -3, 1, 0, 0},
      {"Ctrl 20 down", {0, 20}, Qt::ControlModifier, true, 2, 1, 0, 0},
      {"Shift 100 down", {0, 100}, Qt::ShiftModifier, false, 0, 1.1, 0, 0},
      {"Shift with Auto resize", {0, 100}, Qt::ShiftModifier, true, 0, 1, 0, 0},
      {"Alt", {20, 10}, Qt::AltModifier, false, 0, 1, 20, -10},
      {"Alt with Auto resize", {20, 10}, Qt::AltModifier, true, 0, 1, 0, 0},
      {"Ctrl and Shift at once", {0, 100}, Qt::ControlModifier | Qt::ShiftModifier, false, 10, 1.1, 0, 0},
  };
  for (const Case& c : cases) {
    TMapView view;
    view.Scale = 1;
    view.AutoResize = c.autoResize;
    DragView(view, c.delta, c.keys);
    EXPECT_DOUBLE_EQ(view.Angle, c.angle) << c.name;
    EXPECT_DOUBLE_EQ(view.Scale, c.scale) << c.name;
    EXPECT_EQ(view.OffsetX, c.offsetX) << c.name;
    EXPECT_EQ(view.OffsetY, c.offsetY) << c.name;
  }
}

TEST(DragViewTest, TheDoubleClickTurnsToTheNextRightAngle) {
  // The steps are 45 degrees. The angle is cut to whole steps towards zero, one step is added and
  // full turns are dropped: -30 is step 0 and goes to 45, -50 is step -1 and goes to 0, and 405 is
  // step 9 and goes to 450, which is 90.
  const std::pair<double, double> cases[] = {{-30, 45}, {-50, 0}, {405, 90}, {30, 45},
                                             {45, 90},  {350, 0}, {0, 45}};
  for (const auto& [angle, next] : cases) EXPECT_EQ(NextRightAngle(angle), next) << angle;
}

TEST(GpsTest, ScreenPointsAndGpsPositionsMeetAndAZeroScaleIsSaidSo) {
  TMapView view;
  // The first outline point is where the SF position lies on the screen, so a GPS position is an
  // offset from it.
  view.TrackScreenPoints = {QPoint(100, 100)};
  view.Scale = 2;
  SFLongitude = -86.25;  // binary fractions: the way back is exact
  SFLatitude = 39.75;
  LongitudeScale = 1024;
  LatitudeScale = 512;
  const TGpsPosition at = GpsPositionAt(view, {300, 50});
  ASSERT_TRUE(at.longitude && at.latitude);
  EXPECT_DOUBLE_EQ(*at.longitude, -86.25 + 200.0 / 1024 / 2);
  // The click is 50 pixels above the first point, and up the screen means a higher latitude, hence
  // the plus sign.
  EXPECT_DOUBLE_EQ(*at.latitude, 39.75 + 50.0 / 512 / 2);
  EXPECT_EQ(GpsReadoutText(at), "Longitude:" + FormatFixed(*at.longitude, 12, 10) +
                                    " Latitude:" + FormatFixed(*at.latitude, 12, 10));
  // A label placed by GPS lands where its proposal came from (no turn).
  const std::optional<TGpsPosition> proposal = GpsOfScreenPoint(view, {260, 140});
  ASSERT_TRUE(proposal);
  EXPECT_EQ(ScreenPointOfGps(view, *proposal->longitude, *proposal->latitude), QPoint(260, 140));

  LatitudeScale = 0;
  // The two axes are converted separately, so a missing latitude scale still leaves the longitude
  // to read. Placing a label needs both, so the conversions further down give no result at all.
  const TGpsPosition half = GpsPositionAt(view, {300, 50});
  EXPECT_TRUE(half.longitude);
  EXPECT_FALSE(half.latitude);
  EXPECT_TRUE(GpsReadoutText(half).endsWith("Latitude:(no GPS scale)"));
  EXPECT_FALSE(GpsOfScreenPoint(view, {260, 140}));
  EXPECT_FALSE(ScreenPointOfGps(view, 0, 0));
  ResetGpsSettings();
}

TEST(PromptAnswersTest, LabelsToAddAndRefreshIntervals) {
  struct Labels {
    std::optional<QString> answer;
    qsizetype count;
    int32_t added;
  };
  // A cancel or a text that is no number adds one label, while 0 and negative numbers add none.
  // The limit applies to the total: with 998 present an answer of 5 adds only 2.
  const Labels labels[] = {{"3", 2, 3},  {"x", 2, 1},   {std::nullopt, 2, 1},           {"0", 2, 0},
                           {"-4", 2, 0}, {"5", 998, 2}, {"100000", 0, kMaxCustomLabels}};
  for (const Labels& c : labels)
    EXPECT_EQ(CustomLabelsToAdd(c.answer, c.count), c.added) << c.answer.value_or("(cancel)").toStdString();
  EXPECT_EQ(RefreshIntervalOf("250"), 250);
  // Zero and negative intervals become 100, whereas a text that is no number gives no value, so
  // the caller can tell the two apart.
  EXPECT_EQ(RefreshIntervalOf("0"), 100);
  EXPECT_EQ(RefreshIntervalOf("-5"), 100);
  EXPECT_FALSE(RefreshIntervalOf("fast"));
}

}  // namespace
}  // namespace tarvik
