// Clock windows as a race engineer uses them during a race fed through the main window, opened with
// "Add Custom Popup" and driven through their menus, keys and mouse: borders hidden and shown again with
// the clock left floating where it was, docking by dropping a clock on the map, the previous flag
// period, the weather and lap count clocks (screenshots, texts readable in both themes), and the pit
// launch and guaranteed green clocks through the end of the program, a new start and Layout > Load.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include "artifacts.h"
#include "common/time_format.h"
#include "fed_race_window_test.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/ini_file.h"
#include "scoreboard/custom_window_form.h"
#include "shell/main_form.h"
#include "text_contrast.h"

namespace tarvik {
namespace {

// Each test begins with a simulated race of eight cars already three quarters fed, so the session
// has running times, flag periods and weather when a clock is opened. AddClock goes through the
// menu items and then calls tmrDisplayTimer directly, so the label is current without waiting for
// a real timer. The tests then read the label, window flags, parent and position of the clock.
// Those about saved state call ExitSavingSettings and Start, and afterwards fetch the clocks again
// by index from CustomWindows instead of using their earlier references.
class ClockWindowsUseTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 11;
    options.cars = 8;
    options.laps = 8;
    options.yellowFlags = 2;
    StartRace(options, QSize(1000, 620));
    // Leaves the last quarter of the events unfed, so that a test can go on to the end of the race
    // with FeedAll or FeedUpTo.
    FeedUpTo(race_.events.size() * 3 / 4);
    // A fatal failure in SetUp keeps the test body from running on a window without data.
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  // Relies on the menu item adding the new window to the end of CustomWindows before trigger
  // returns. Choosing a type can open prompts, so their answers must be queued before this call.
  TfrmCustomWindow& AddClock(TClockType type) {
    Item("mnuAddCustom")->trigger();
    TfrmCustomWindow& clock = *form_->CustomWindows.last();
    clock.TypeItem(type)->trigger();
    clock.tmrDisplayTimer();
    return clock;
  }
  TfrmCustomWindow& Clock(int tag) const { return *form_->CustomWindows.at(tag); }
  // The local position is worked out anew for each event, because an earlier move may have shifted
  // the window under the pointer. As Qt expects, a move names no button of its own and gives the
  // pressed ones in held, while a release passes NoButton there.
  static void Send(QWidget& target, QEvent::Type type, const QPoint& global, Qt::MouseButtons held) {
    const QPoint at = target.mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
  }
  // The clock dragged by its face from its middle to a point on the screen and let go there.
  static void DragByFace(TfrmCustomWindow& clock, const QPoint& to) {
    const QPoint from = clock.labClock->mapToGlobal(clock.labClock->rect().center());
    Send(*clock.labClock, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The way is made in two moves, so the clock has to follow the pointer and not only jump at
    // the end.
    Send(*clock.labClock, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Send(*clock.labClock, QEvent::MouseMove, to, Qt::LeftButton);
    Send(*clock.labClock, QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // The label's text against its background, drawn without smoothing, in both themes.
  void ExpectReadable(TfrmCustomWindow& clock, const QString& name) {
    for (const bool dark : {true, false}) {
      // The menu item toggles, so it is triggered only when the theme differs from the wanted one.
      // The loop ends in the light theme.
      if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
      clock.labClock->setFont(test::Unsmoothed(clock.labClock->font()));
      // Refreshes the clock after the theme and font changes, so the picture shows it with both
      // applied.
      clock.tmrDisplayTimer();
      const QImage picture = clock.grab().toImage();
      const auto contrast = test::MeasureTextContrast(picture, clock.labClock->geometry());
      // In a helper this ends only the helper: the calling test goes on, but is marked as failed.
      ASSERT_TRUE(contrast) << name.toStdString();
      EXPECT_GE(contrast->ratio, kReadableContrastRatio)
          << name.toStdString() << (dark ? " dark " : " light ") << std::hex << contrast->text << " on "
          << contrast->background;
      test::SaveArtifact(picture, name + (dark ? "_dark" : "_light"));
    }
  }
  // The seconds of a clock text such as "1:02:05" or "45"; "+" (the time exceeded) counts below zero.
  static double SecondsOf(const QString& text) {
    // Each part shifts the sum by a factor of 60: "1:02:05" gives 1, then 62, then 3725. "+45"
    // gives -45.
    double seconds = 0;
    for (const QString& part : QString(text).remove(u'+').split(u':'))
      seconds = seconds * 60 + part.toDouble();
    return text.startsWith(u'+') ? -seconds : seconds;
  }
  // Opens the file anew at each call, so a test reads what the last ExitSavingSettings wrote.
  const IniFile Settings() const { return IniFile(dir_.filePath("data/tarvik.ini")); }
};

TEST_F(ClockWindowsUseTest, HiddenBordersLeaveTheClockFloatingWhereItWasAlsoAfterARestart) {
  TfrmCustomWindow& clock = AddClock(TClockType::ElapsedTime);
  clock.move(300, 200);
  clock.resize(320, 120);
  QApplication::processEvents();
  // The label's place on the screen is compared, not pos(), because pos() of a window includes its
  // frame and the frame is what goes away.
  const QPoint face = clock.labClock->mapToGlobal(QPoint(0, 0));
  clock.mnuHideBorders->trigger();
  EXPECT_TRUE(clock.isWindow()) << "not a part of the main window";
  EXPECT_FALSE(clock.Docked());
  EXPECT_TRUE(clock.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(clock.labClock->mapToGlobal(QPoint(0, 0)), face);
  // Esc shows the borders again; a double click on the face hides them.
  QApplication::setActiveWindow(&clock);
  clock.setFocus();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&clock, &escape);
  EXPECT_FALSE(clock.mnuHideBorders->isChecked());
  EXPECT_TRUE(clock.isWindow());
  EXPECT_FALSE(clock.windowFlags() & Qt::FramelessWindowHint);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(10, 10),
                          clock.labClock->mapToGlobal(QPoint(10, 10)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(clock.labClock, &doubleClick);
  ASSERT_TRUE(clock.mnuHideBorders->isChecked());
  EXPECT_TRUE(clock.isWindow());
  // A borderless clock is moved by its face.
  DragByFace(clock, clock.labClock->mapToGlobal(clock.labClock->rect().center()) + QPoint(40, 30));
  // The drag started at the middle of the face and ended 40 right and 30 down of it, so the top
  // left corner must have moved by the same amount.
  EXPECT_EQ(clock.labClock->mapToGlobal(QPoint(0, 0)), face + QPoint(40, 30));
  EXPECT_FALSE(clock.Docked()) << "let go away from the map";
  const QPoint place = clock.pos();

  ExitSavingSettings();
  // The default given is the opposite of the expected value, so a missing key fails the check too.
  EXPECT_FALSE(Settings().ReadBool("Clock_0", "Docked", true));
  EXPECT_TRUE(Settings().ReadBool("Clock_0", "HideBorder", false));
  Start();
  ASSERT_EQ(form_->CustomWindows.size(), 1);
  TfrmCustomWindow& again = Clock(0);
  EXPECT_TRUE(again.isWindow());
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(again.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(again.pos(), place);
  EXPECT_EQ(again.CheckedType(), TClockType::ElapsedTime);
}

TEST_F(ClockWindowsUseTest, AClockDocksWhenDroppedOnTheMapAndComesBackThere) {
  // The map shown in the main window.
  QWidget* map = form_->pnlTrackMap;
  ASSERT_TRUE(map->isVisible());
  TfrmCustomWindow& clock = AddClock(TClockType::TimeOfDay);
  clock.resize(200, 80);
  // Starts 50 pixels beyond the map's right edge, so that only the drag can bring the clock onto
  // the map.
  clock.move(map->mapToGlobal(QPoint(map->width() + 50, 0)));
  QApplication::processEvents();
  const QPoint onMap = map->mapToGlobal(QPoint(map->width() / 3, map->height() / 3));
  // The clock still has its borders here; the drop itself must hide them, as the checks below
  // expect.
  DragByFace(clock, onMap);
  ASSERT_TRUE(clock.Docked());
  EXPECT_EQ(clock.parentWidget(), map);
  EXPECT_TRUE(clock.mnuHideBorders->isChecked());
  EXPECT_TRUE(clock.mnuUnDock->isVisible());
  EXPECT_TRUE(
      QRect(map->mapToGlobal(QPoint(0, 0)), map->size()).contains(clock.mapToGlobal(clock.rect().center())))
      << "it lies where it was let go";
  // For a docked clock pos() is relative to the map, so it can be compared after the restart
  // wherever the main window opens.
  const QPoint placeOnMap = clock.pos();

  ExitSavingSettings();
  EXPECT_TRUE(Settings().ReadBool("Clock_0", "Docked", false));
  Start();
  TfrmCustomWindow& again = Clock(0);
  EXPECT_TRUE(again.Docked());
  EXPECT_EQ(again.parentWidget(), form_->pnlTrackMap);
  EXPECT_EQ(again.pos(), placeOnMap);
  again.mnuUnDock->trigger();
  EXPECT_TRUE(again.isWindow());
  EXPECT_FALSE(again.mnuHideBorders->isChecked());
}

TEST_F(ClockWindowsUseTest, PreviousFlagTimeIsHowLongTheLastFlagPeriodRan) {
  FeedAll();
  ASSERT_TRUE(form_->UpdateDisplays());
  ASSERT_GE(FlagPeriods.size(), 3);
  // The flag periods begin when their FlagTimes rows say.
  Statement rows = SessionDatabase.Prepare("SELECT ElapsedTime FROM FlagTimes ORDER BY IDX");
  QList<double> starts;
  while (rows.Step()) starts << rows.ColumnDouble(0);
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(starts.size(), FlagPeriods.size());
  // Program times are milliseconds multiplied by TimeFactor; dividing by 1000 and by the factor
  // gives the seconds stored in the table.
  const double factor = LiveSessionInfo.TimeFactor;
  for (qsizetype i = 0; i < starts.size(); ++i)
    EXPECT_NEAR(FlagPeriods.at(i).StartElapsed / 1000.0 / factor, starts.at(i), 0.001) << i;
  TfrmCustomWindow& clock = AddClock(TClockType::PreviousFlagTime);
  // The previous period runs from the last start but one to the last start. Adding 1 before the
  // cut to whole seconds shows a started second as full: starts at 100.4 and 160.9 give 61.5, thus
  // 61.
  const int64_t seconds = int64_t(starts.last() - starts.at(starts.size() - 2) + 1);
  EXPECT_EQ(clock.labClock->text(), FormatSeconds(double(seconds), true, 0));
  // Makes sure that the period lasted at least a second, so the text compared above is not a
  // trivial one.
  EXPECT_GT(seconds, 1);
}

TEST_F(ClockWindowsUseTest, TheWeatherFitsAndTheLapCountStopsAtTheRacesLength) {
  TfrmCustomWindow& weather = AddClock(TClockType::Weather);
  weather.resize(400, 100);
  weather.tmrDisplayTimer();
  weather.tmrDisplayTimer();
  const QString text = weather.labClock->text();
  ASSERT_TRUE(text.startsWith("Ambient: ")) << text.toStdString();
  ASSERT_TRUE(text.contains("Track: ")) << text.toStdString();
  const QRect label = weather.labClock->contentsRect();
  // Measures the text wrapped to the label's width; a text too long for the label gives a
  // rectangle that sticks out of it.
  const QRect needed = QFontMetrics(weather.labClock->font()).boundingRect(label, Qt::TextWordWrap, text);
  EXPECT_TRUE(label.contains(needed)) << "the whole text is in the label";
  EXPECT_GE(weather.labClock->font().pixelSize(), 12) << "in lines large enough to read";
  ExpectReadable(weather, "Clock_weather");

  TfrmCustomWindow& laps = AddClock(TClockType::CurrentTotalLaps);
  laps.resize(300, 120);
  while (LiveSessionInfo.TrackStatus != "K" && fed_ < race_.events.size()) FeedUpTo(fed_ + 50);
  ASSERT_TRUE(form_->UpdateDisplays());
  // The feeding loop also ends when the events run out, so the flag has to be checked. The loop
  // watches LiveSessionInfo, while this looks at ViewSessionInfo after UpdateDisplays.
  ASSERT_EQ(ViewSessionInfo.TrackStatus, "K") << "the chequered flag is out";
  laps.tmrDisplayTimer();
  const QString total = QString::number(ViewSessionInfo.TotalLaps);
  EXPECT_EQ(laps.labClock->text(), total + " / " + total);
  ExpectReadable(laps, "Clock_laps");
}

TEST_F(ClockWindowsUseTest, PitLaunchAndGuaranteedGreenComeBackWithoutAQuestion) {
  // Answers are used up in the order queued, so they must stand in the order of the prompts.
  dialogs_.QueueInput("0:45");  // minimum required pit stop time
  dialogs_.QueueInput("0:08");  // pit box to pit out
  TfrmCustomWindow& launch = AddClock(TClockType::PitLaunchTimer);
  // "0:45" is 45 seconds, or 45000 milliseconds, times the factor of the program's times.
  EXPECT_EQ(launch.Targets.RequiredPitTime, 45000 * LiveSessionInfo.TimeFactor);
  EXPECT_EQ(launch.Targets.BoxToOutTime, 8000 * LiveSessionInfo.TimeFactor);
  Item("mnuAddCustom")->trigger();
  TfrmCustomWindow& green = Clock(1);
  // The start point is expected to be asked only when some green time has already run. Queued
  // without that prompt, "0" would answer the question about the guaranteed running instead.
  if (LiveSessionInfo.GreenTime != 0) dialogs_.QueueInput("0");  // the green time start point
  dialogs_.QueueInput("20:00");                                  // the guaranteed green running
  green.TypeItem(TClockType::GuaranteedGreenTime)->trigger();
  green.tmrDisplayTimer();
  EXPECT_TRUE(green.windowTitle().startsWith("Guaranteed Green Time 20:00"))
      << green.windowTitle().toStdString();

  // Remembers how many dialogs were shown so far, so that questions() counts only those after the
  // restart.
  const qsizetype asked = dialogs_.Calls().size();
  ExitSavingSettings();
  Start();
  // Counts only input prompts; the file dialog of Layout > Load is no question in this sense.
  const auto questions = [&] {
    int count = 0;
    for (qsizetype i = asked; i < dialogs_.Calls().size(); ++i)
      if (dialogs_.Calls().at(i).type == ScriptedDialogs::CallType::Input) ++count;
    return count;
  };
  EXPECT_EQ(questions(), 0) << "the start-up asked";
  ASSERT_EQ(form_->CustomWindows.size(), 2);
  EXPECT_EQ(Clock(0).CheckedType(), TClockType::PitLaunchTimer);
  EXPECT_EQ(Clock(0).Targets.RequiredPitTime, 45000 * LiveSessionInfo.TimeFactor);
  EXPECT_EQ(Clock(0).Targets.BoxToOutTime, 8000 * LiveSessionInfo.TimeFactor);
  EXPECT_TRUE(Clock(0).windowTitle().contains("Pit Time:45, Box To Out:8"))
      << Clock(0).windowTitle().toStdString();
  EXPECT_EQ(Clock(1).CheckedType(), TClockType::GuaranteedGreenTime);
  EXPECT_EQ(Clock(1).Targets.GuaranteedGreenTime, 1200000 * LiveSessionInfo.TimeFactor);
  // It counts down the guaranteed running still owed.
  Clock(1).tmrDisplayTimer();
  const TSessionInfo& s = ViewSessionInfo;
  // While the track is green, the stretch since the flag began is added to GreenTime. With 300
  // seconds of GreenTime, 500 elapsed and a flag start at 420 this gives 380, leaving 820 of the
  // 1200, shown as 13:40.
  const double greenNow =
      s.TrackStatus.startsWith(u'G') ? s.GreenTime + s.ElapsedTime - s.FlagStartTime : s.GreenTime;
  // The label shows whole seconds, hence the tolerance. Should more than 1200 seconds have been
  // green, both sides are negative.
  EXPECT_NEAR(SecondsOf(Clock(1).labClock->text()), 1200 - greenNow, 1.5)
      << Clock(1).labClock->text().toStdString();

  // Layout > Load of the saved layout asks nothing either.
  dialogs_.QueueFileName(dir_.filePath("data/tarvik.ini"));
  Item("mnuLoadTemplate")->trigger();
  EXPECT_EQ(questions(), 0) << "Layout > Load asked";
  ASSERT_EQ(form_->CustomWindows.size(), 2);
  EXPECT_EQ(Clock(0).Targets.RequiredPitTime, 45000 * LiveSessionInfo.TimeFactor);
  EXPECT_EQ(Clock(1).Targets.GuaranteedGreenTime, 1200000 * LiveSessionInfo.TimeFactor);
}

}  // namespace
}  // namespace tarvik
