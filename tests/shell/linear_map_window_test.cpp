// The linear gap map as the engineer uses it over a 30-car race fed through the main window: opened
// from PopUps in the shape of its orientation and whole on the screen, every number apart and readable
// on a dark and a light background, true end labels with the leader on top, the team car clear of the
// reference line, "Fast 6 Colors" in a qualifying, slow cars in their section, docking at the map
// panel's right edge through a restart, and its shortcut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSplitterHandle>
#include <functional>

#include "artifacts.h"
#include "common/time_format.h"
#include "common/widgets/dock_drag.h"
#include "fed_race_window_test.h"
#include "graphs/lap_chart_form.h"
#include "grid_mouse.h"
#include "key_press.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "scoreboard/linear_map_form.h"
#include "text_contrast.h"
#include "trackmap/car_marks.h"

namespace tarvik {
namespace {

FeedSimOptions Field(SessionKind session = SessionKind::Race) {
  FeedSimOptions options;
  options.seed = 17;
  options.cars = 30;
  options.laps = 10;
  options.yellowFlags = 1;
  options.session = session;
  return options;
}

class LinearMapWindowTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override { StartRace(Field(), QSize(1200, 700)); }

  TfrmLinearMap& OpenMap() {
    form_->Item("mnuLinearMap")->trigger();
    EXPECT_TRUE(Forms.frmLinearMap && Forms.frmLinearMap->isVisible());
    return *Forms.frmLinearMap;
  }
  void ChooseTeamCar(const QString& number) {
    dialogs_.QueueInput(number);
    form_->Item("mnuSetTeamCar")->trigger();
    ASSERT_EQ(TeamCar.Number, number);
  }
  // Runs check(layout) in each layout of the map: both orientations, both ranges, the leader on top or
  // the team car in the middle; layout names it.
  static void InEachLayout(TfrmLinearMap& map, const std::function<void(const std::string&)>& check) {
    for (QAction* orientation : {map.mnuHorizontal, map.mnuVertical}) {
      for (QAction* range : {map.mnuHalfLap, map.mnu1Lap}) {
        for (const bool leaderOnTop : {false, true}) {
          orientation->trigger();
          range->trigger();
          if (map.mnuLeaderOnTop->isChecked() != leaderOnTop) map.mnuLeaderOnTop->trigger();
          check((orientation->text() + " " + range->text() + (leaderOnTop ? " leader on top" : "")).toStdString());
        }
      }
    }
  }
  // No two of the car numbers cover each other.
  static void ExpectNumbersApart(const QList<TLinearMapText>& numbers, const std::string& layout) {
    for (qsizetype i = 0; i < numbers.size(); ++i)
      for (qsizetype j = i + 1; j < numbers.size(); ++j)
        EXPECT_FALSE(numbers[i].Bounds.intersects(numbers[j].Bounds))
            << layout << ": " << numbers[i].Text.toStdString() << " over " << numbers[j].Text.toStdString();
  }
  // The time of day the map flashes by: a moment in the second half of a second.
  static TDateTime SecondHalf() { return 46000.5 + 700 / kMillisecondsPerDay; }
  static QRect Frame(const QWidget& window) { return window.frameGeometry(); }
  static QRect Desktop(const QWidget& window) { return window.screen()->availableVirtualGeometry(); }
  // The colour a mark of this fill shows on the map's background.
  static QRgb ShownFill(const TLinearMapView& view, TColor fill) {
    const QColor over = ColorToQColor(view.bgcolor);
    const QColor top = ColorToQColor(fill);
    const double a = view.CarAlpha / 255.0;
    return qRgb(int(std::lround(top.red() * a + over.red() * (1 - a))),
                int(std::lround(top.green() * a + over.green() * (1 - a))),
                int(std::lround(top.blue() * a + over.blue() * (1 - a))));
  }
  static bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
  }
  // The colour of the car's mark: the most frequent one inside its rectangle.
  static QRgb MarkPixel(const TLinearMapView& view, int slot) {
    return test::AreaColours(view.bmpBuffer, view.HitZones[slot].Zone).at(0).first;
  }
};

// Opened for the first time it lies as "Horizontal" says; "Vertical" stands it up on the screen, also
// from near the screen's bottom; the restart keeps it upright.
TEST_F(LinearMapWindowTest, ItOpensInTheShapeOfItsOrientationAndWholeOnTheScreen) {
  FeedUpTo(race_.events.size() / 2);
  TfrmLinearMap& map = OpenMap();
  ASSERT_TRUE(map.mnuHorizontal->isChecked());
  EXPECT_GT(map.width(), 2 * map.height());
  const QSize flat = map.size();
  map.move(Desktop(map).left() + 20, Desktop(map).bottom() - 2 * flat.height());
  map.mnuVertical->trigger();
  EXPECT_GT(map.height(), 2 * map.width());
  EXPECT_TRUE(Desktop(map).contains(Frame(map)))
      << Frame(map).top() << " " << Frame(map).bottom() << " on " << Desktop(map).bottom();
  const QSize upright = map.size();

  ExitSavingSettings();
  Start();
  ASSERT_TRUE(Forms.frmLinearMap->isVisible()) << "open at the exit, open at the start";
  TfrmLinearMap& back = *Forms.frmLinearMap;
  EXPECT_TRUE(back.mnuVertical->isChecked());
  EXPECT_EQ(back.size(), upright);
  EXPECT_TRUE(Desktop(back).contains(Frame(back)));
}

// In a 30-car race no two numbers overlap at the map's first size, every text reads at 4.5:1 on the
// black background and on a white one, the team car stands out from the reference line, and with the
// leader on top the far end tells the whole range.
TEST_F(LinearMapWindowTest, EveryNumberIsApartAndReadableOnBothBackgrounds) {
  FeedUpTo(race_.events.size() / 3);
  const QString team = Competitors[Competitors.size() / 2].Number;
  ChooseTeamCar(team);
  TfrmLinearMap& map = OpenMap();
  QFont plain = map.font();
  plain.setStyleStrategy(QFont::NoAntialias);
  map.setFont(plain);
  const TLinearMapView& view = map.View;
  const auto numbersApart = [&] {
    QList<TLinearMapText> numbers;
    for (const TLinearMapText& text : view.Texts)
      if (FindCompetitor(text.Text) >= 0) numbers.append(text);
    EXPECT_GE(numbers.size(), 25);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
      for (qsizetype j = i + 1; j < numbers.size(); ++j)
        EXPECT_FALSE(numbers[i].Bounds.intersects(numbers[j].Bounds))
            << numbers[i].Text.toStdString() << " over " << numbers[j].Text.toStdString();
    }
  };
  for (int step = 4; step <= 9; ++step) {
    FeedUpTo(race_.events.size() * step / 10);
    form_->UpdateDisplays();
    map.RefreshDisplay();
    numbersApart();
  }

  for (const bool light : {false, true}) {
    if (light) {
      dialogs_.QueueColor(QColor(Qt::white));
      map.mnuSetBackgroundColor->trigger();
    }
    map.RefreshDisplayAt(SecondHalf());
    const QImage picture = view.bmpBuffer;
    for (const TLinearMapText& text : view.Texts) {
      const std::optional<double> contrast = test::DrawnContrast(picture, text.Bounds);
      ASSERT_TRUE(contrast) << text.Text.toStdString() << " is not shown";
      EXPECT_GE(*contrast, kReadableContrastRatio) << (light ? "light " : "dark ") << text.Text.toStdString();
    }
    // The team car's halo stands out from the reference line's colour all around its mark.
    const QRect zone = view.HitZones[FindCompetitor(team)].Zone.adjusted(-4, -4, 4, 4);
    int standingOut = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
      for (int x = zone.left(); x <= zone.right(); ++x)
        standingOut += ContrastRatio(test::FromRgb(picture.pixel(x, y)), TeamCarColor) >= 3;
    EXPECT_GT(standingOut, zone.width() + zone.height()) << (light ? "light" : "dark");
    numbersApart();
    EXPECT_FALSE(
        test::SaveArtifact(map.grab().toImage(), light ? "frmLinearMap_light" : "frmLinearMap").isEmpty());
  }

  map.mnuLeaderOnTop->trigger();
  map.RefreshDisplay();
  const LinearMapAxis& axis = view.Axis();
  EXPECT_EQ(axis.C, axis.A1);
  const QString whole = "-" + FormatSeconds(axis.R / 1000 / axis.tu, true, 0) + "s";
  QStringList labels;
  for (const TLinearMapText& text : view.Texts) labels << text.Text;
  EXPECT_TRUE(labels.contains(whole)) << whole.toStdString() << " in " << labels.join(u' ').toStdString();
  EXPECT_TRUE(labels.contains("0"));
}

// In every layout of the menu (either orientation, half a lap or a whole lap each way, the leader on
// top or the team car in the middle) on a dark and a light background: each car's number shows once,
// apart from the others and from the end labels, and every text reads at 4.5:1 (the projection's lines
// pass under the marks, the pit row steps past the end labels).
TEST_F(LinearMapWindowTest, EveryLayoutKeepsItsNumbersApartFromEachOtherAndTheLabels) {
  FeedUpTo(race_.events.size() / 2);
  ChooseTeamCar(Competitors[5].Number);
  TfrmLinearMap& map = OpenMap();
  map.setFont(test::Unsmoothed(map.font()));
  const TLinearMapView& view = map.View;
  InEachLayout(map, [&](const std::string& orientationAndRange) {
    for (const bool light : {false, true}) {
      dialogs_.QueueColor(light ? QColor(Qt::white) : QColor(Qt::black));
      map.mnuSetBackgroundColor->trigger();
      map.RefreshDisplayAt(SecondHalf());
      const std::string layout = orientationAndRange + (light ? " light" : " dark");
      QList<TLinearMapText> numbers, labels;
      for (const TLinearMapText& text : view.Texts) {
        const std::optional<double> contrast = test::DrawnContrast(view.bmpBuffer, text.Bounds);
        ASSERT_TRUE(contrast) << layout << ": " << text.Text.toStdString() << " is not shown";
        EXPECT_GE(*contrast, kReadableContrastRatio) << layout << ": " << text.Text.toStdString();
        (FindCompetitor(text.Text) >= 0 ? numbers : labels).append(text);
      }
      EXPECT_GE(numbers.size(), 25) << layout;
      ExpectNumbersApart(numbers, layout);
      for (const TLinearMapText& number : numbers)
        for (const TLinearMapText& label : labels)
          EXPECT_TRUE(label.Text.startsWith("PostPit") || !number.Bounds.intersects(label.Bounds))
              << layout << ": " << number.Text.toStdString() << " over " << label.Text.toStdString();
    }
  });
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "frmLinearMap_vertical_light").isEmpty());
}

// After its own "Set Font" at 12 points, in every layout: each mark lies whole in the window (the
// leader's with the leader on top too), no two numbers or marks merge, and the post-pit texts lie clear
// of every mark and number.
TEST_F(LinearMapWindowTest, AtTwelvePointsEveryMarkIsWholeAndEveryTextApart) {
  FeedUpTo(race_.events.size() / 2);
  ChooseTeamCar(Competitors[5].Number);
  TfrmLinearMap& map = OpenMap();
  QFont twelve = test::Unsmoothed(map.font());
  twelve.setPointSize(12);
  dialogs_.QueueFont(twelve);
  map.mnuSetFont->trigger();
  ASSERT_EQ(map.font().pointSize(), 12);
  const TLinearMapView& view = map.View;
  InEachLayout(map, [&](const std::string& layout) {
    map.RefreshDisplayAt(SecondHalf());
    const QRect picture = view.bmpBuffer.rect();
    QList<QRect> marks;
    for (const THitZone& zone : view.HitZones) {
      if (zone.Zone.isEmpty()) continue;
      EXPECT_TRUE(picture.contains(zone.Zone)) << layout << ": the mark of " << zone.Nr.toStdString();
      marks.append(zone.Zone);
    }
    EXPECT_GE(marks.size(), 25) << layout;
    for (qsizetype i = 0; i < marks.size(); ++i)
      for (qsizetype j = i + 1; j < marks.size(); ++j)
        EXPECT_FALSE(marks[i].intersects(marks[j])) << layout << ": mark " << i << " over mark " << j;
    QList<TLinearMapText> numbers, postPits;
    for (const TLinearMapText& text : view.Texts) {
      if (FindCompetitor(text.Text) >= 0) numbers.append(text);
      if (text.Text.contains("(#")) postPits.append(text);
    }
    ExpectNumbersApart(numbers, layout);
    ASSERT_FALSE(postPits.isEmpty()) << layout;
    for (const TLinearMapText& postPit : postPits) {
      EXPECT_TRUE(picture.contains(postPit.Bounds)) << layout << ": " << postPit.Text.toStdString();
      for (const QRect& mark : marks)
        EXPECT_FALSE(postPit.Bounds.intersects(mark)) << layout << ": " << postPit.Text.toStdString() << " over a car";
    }
  });
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "frmLinearMap_12pt").isEmpty());
}

// Docking at the map panel's right edge: the collapsed panel takes the linear map dropped there (and
// no other window), keeps it through Exit with "Save Settings" and a new start, and "Undock" floats it
// and closes the panel.
TEST_F(LinearMapWindowTest, ItDocksAtTheMapPanelsRightEdgeThroughARestart) {
  form_->Item("mnuDisableDocking")->trigger();
  ASSERT_FALSE(form_->Item("mnuDisableDocking")->isChecked());
  FeedUpTo(race_.events.size() / 2);
  TfrmLinearMap& map = OpenMap();
  map.mnuVertical->trigger();
  ASSERT_FALSE(form_->pnlRightSide->isVisible());
  const QPoint edge = form_->pnlTrackMap->mapToGlobal(
      QPoint(form_->pnlTrackMap->width() - 5, form_->pnlTrackMap->height() / 2));
  // Another window let go there is not taken by the panel (wherever else it may go).
  Forms.frmLapChart->show();
  EXPECT_NE(DockTargetAt(edge, *Forms.frmLapChart).pageControl.data(), form_->pnlRightSide)
      << "the linear map only";
  ASSERT_TRUE(DropOn(map, DockTargetAt(edge, map)));
  EXPECT_TRUE(map.Docked());
  EXPECT_TRUE(form_->pnlRightSide->isVisible());
  EXPECT_GT(form_->pnlRightSide->width(), 0);
  EXPECT_TRUE(map.mnuUndock->isVisible());

  ExitSavingSettings();
  Start();
  TfrmLinearMap& back = *Forms.frmLinearMap;
  ASSERT_TRUE(back.Docked());
  EXPECT_EQ(back.DockSite(), form_->pnlRightSide);
  EXPECT_TRUE(form_->pnlRightSide->isVisible());
  back.mnuUndock->trigger();
  EXPECT_FALSE(back.Docked());
  EXPECT_FALSE(form_->pnlRightSide->isVisible());
  EXPECT_FALSE(back.mnuUndock->isVisible());
}

// Docked at the map panel's edge, the linear map is sized by the splitter beside it: dragging its handle
// to the left widens the map by as much and narrows the track map.
TEST_F(LinearMapWindowTest, ItsSplitterSizesItWhileDocked) {
  form_->Item("mnuDisableDocking")->trigger();
  TfrmLinearMap& map = OpenMap();
  map.mnuVertical->trigger();
  const QPoint edge = form_->pnlTrackMap->mapToGlobal(
      QPoint(form_->pnlTrackMap->width() - 5, form_->pnlTrackMap->height() / 2));
  ASSERT_TRUE(DropOn(map, DockTargetAt(edge, map)));
  QApplication::processEvents();
  QSplitterHandle* handle = form_->splLinearMap->handle(1);
  ASSERT_TRUE(handle->isVisible());
  const int docked = form_->pnlRightSide->width();
  const int track = form_->imgTrackmap->width();
  const QPoint grip = handle->rect().center();
  test::SendMouse(*handle, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent drag(QEvent::MouseMove, grip - QPoint(60, 0), handle->mapToGlobal(grip - QPoint(60, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &drag);
  test::SendMouse(*handle, QEvent::MouseButtonRelease, grip - QPoint(60, 0), Qt::LeftButton, Qt::NoModifier);
  EXPECT_NEAR(form_->pnlRightSide->width(), docked + 60, 1);
  EXPECT_EQ(form_->imgTrackmap->width() + form_->pnlRightSide->width(), track + docked);
  map.mnuUndock->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(handle->isVisible()) << "no splitter without the docked map";
}

// The shortcut reaches the program (Ctrl+Alt+F9 switches the console on a Linux desktop) and the menu
// shows it.
TEST_F(LinearMapWindowTest, ItsShortcutReachesTheProgram) {
  QAction* item = form_->Item("mnuLinearMap");
  EXPECT_EQ(item->shortcut(), QKeySequence("Alt+Shift+F9"));
  test::PressKeys(*form_, QKeySequence("Alt+Shift+F9"));
  EXPECT_TRUE(Forms.frmLinearMap->isVisible());
}

// "Highlight Slow Cars In Section": a car far longer in its section than the reference allows at the
// saved threshold flashes in the slow colour, then white; with a threshold that allows it, it does not.
TEST_F(LinearMapWindowTest, ACarSlowInItsSectionFlashesByTheSavedThreshold) {
  FeedUpTo(race_.events.size() / 2);
  form_->UpdateDisplays();
  TfrmLinearMap& map = OpenMap();
  map.mnuHighlightSlowCarsInSection->trigger();
  TLinearMapView& view = map.View;
  // A car on track whose last line is the reference lap's section time (at most) behind: not slow;
  // made ten section times late, it is slow.
  int slot = -1;
  for (int i = 0; i < ViewCompetitors->size() && slot < 0; ++i) {
    const TCompetitorInfo& car = ViewCompetitors->at(i);
    const int section = car.Telemetry.SectionIndex;
    if (car.Status == "Active" && section >= 0 && section < ReferenceLap.Sections.size() &&
        ReferenceLap.Sections[section].SectionTime > 0 && car.Rank > 1)
      slot = i;
  }
  ASSERT_GE(slot, 0);
  TCompetitorInfo& car = (*ViewCompetitors)[slot];
  const double now = ViewSessionInfo.ElapsedTime * 1000.0 * ViewSessionInfo.TimeFactor;
  car.Telemetry.LastLineTOD =
      int32_t(now - 10 * ReferenceLap.Sections[car.Telemetry.SectionIndex].SectionTime);
  const TDateTime firstPhase = 46000.5 + 100 / kMillisecondsPerDay;
  map.RefreshDisplayAt(firstPhase);
  EXPECT_TRUE(Near(MarkPixel(view, slot), ShownFill(view, view.clSlowCar)));
  map.RefreshDisplayAt(SecondHalf());
  EXPECT_TRUE(Near(MarkPixel(view, slot), ShownFill(view, kWhite)));
  view.SlowThreshold = 20;
  map.RefreshDisplayAt(firstPhase);
  EXPECT_FALSE(Near(MarkPixel(view, slot), ShownFill(view, view.clSlowCar))) << "within twenty times";
}

class LinearMapQualifyingTest : public LinearMapWindowTest {
 protected:
  void SetUp() override { StartRace(Field(SessionKind::Qualifying), QSize(1200, 700)); }
};

// "Fast 6 Colors" in a qualifying of the series on a road course: the leader, the top six and the
// others in the track map's colours.
TEST_F(LinearMapQualifyingTest, FastSixColorsMarkTheTopSix) {
  FeedUpTo(race_.events.size() * 2 / 3);
  form_->UpdateDisplays();
  ASSERT_TRUE(ShowsFastSixColours(LiveSessionInfo, TrackData)) << LiveSessionInfo.Series.toStdString();
  TfrmLinearMap& map = OpenMap();
  map.mnuTireType->trigger();
  map.mnuFast6Colors->trigger();
  TLinearMapView& view = map.View;
  map.RefreshDisplayAt(SecondHalf());
  int top6 = 0, others = 0;
  for (int slot = 0; slot < ViewCompetitors->size(); ++slot) {
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    if (view.HitZones[slot].Zone.isEmpty() || car.Rank < 2 || car.Number == TeamCar.Number ||
        car.Telemetry.LastLine.startsWith(u'P'))
      continue;
    const TColor expected = car.Rank <= 6 ? view.clTop6 : view.clNonTop6;
    EXPECT_TRUE(Near(MarkPixel(view, slot), ShownFill(view, expected)))
        << "car " << car.Number.toStdString() << " P" << car.Rank;
    (car.Rank <= 6 ? top6 : others) += 1;
  }
  EXPECT_GT(top6, 2);
  EXPECT_GT(others, 10);
}

}  // namespace
}  // namespace tarvik
