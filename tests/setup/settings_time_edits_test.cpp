// The settings dialog's time edits under the mouse: a time shown with fewer decimals than it holds is
// stored unchanged unless the user changes its text, and an edit's check that shows a message box runs
// once, although the box takes the focus from the edit.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "installed_dialogs.h"
#include "model/competitor_registry.h"
#include "platform/widgets/qt_dialogs.h"
#include "settings_dialog_fixture.h"

namespace tarvik {
namespace {

// A setting an edit shows, read and set as a number.
struct Setting {
  std::function<double()> Get;
  std::function<void(double)> Set;
};

template <class T>
Setting Global(T& value) {
  return {[&value] { return double(value); }, [&value](double to) { value = T(to); }};
}

// The team car's override of its average lap time (the car is added when missing).
Setting TeamCarOverride() {
  const auto car = []() -> TCompetitorInfo& { return Competitors[FindOrAddCompetitor("7", -1, true)]; };
  return {[car] { return double(car().OverrideAvgLapTime); },
          [car](double to) {
            car().OverrideAvgLapTime = int32_t(to);
            TeamCar = car();
          }};
}

// An edit, its page, its setting and what it shows for that setting: in units of 1 ms while the session
// has no decimals yet (before the decoder's settings give it some), and in tenths of milliseconds with
// the 4 decimals the program starts with.
struct TimeEditCase {
  const char* edit;
  QWidget* TfrmSetup::*page;
  Setting setting;
  double wholeUnits;
  const char* wholeText;
  double tenthUnits;
  const char* tenthText;
};

// Each message box shown: its text, and whether it had become the active window (and so had taken the
// focus from the dialog) when it was answered.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerWhenActive(); });
    timer_.start();
  }
  QStringList Texts() const { return texts_; }
  bool AllWereActive() const { return allActive_; }
  void Clear() { texts_.clear(); }

 private:
  void AnswerWhenActive() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Activation arrives through the event queue: a few turns of the loop, however slow the machine.
    if (QApplication::activeWindow() != box && ++turns_ < 100) return;
    allActive_ = allActive_ && QApplication::activeWindow() == box;
    turns_ = 0;
    texts_ << box->text();
    box->accept();
  }

  QTimer timer_;
  QStringList texts_;
  int turns_ = 0;
  bool allActive_ = true;
};

class SettingsTimeEdits : public SettingsDialogTest {
 protected:
  void OpenDialog() {
    Setup().hide();
    Item("mnuConfiguration")->trigger();
    Setup().activateWindow();
    QApplication::processEvents();
  }
  QLineEdit* Edit(const char* name) const {
    auto* edit = Setup().findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }
  void ClickTab(QWidget* page) {
    QTabBar* bar = Setup().pgMain->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Setup().pgMain->indexOf(page)).center());
  }
  // Clicks into the edit on its page (the page's own showing fills it first).
  void ClickInto(QWidget* page, QLineEdit* edit) {
    ClickTab(page);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
  }
};

// Without the session's decimals the time edits show whole seconds; with tenths of milliseconds they show
// 4 decimals and 6 significant digits; the highlight time always shows 1 decimal, the minimum pit stop
// time 2. Either way an edit the user did not change keeps its setting
// through Apply, through leaving it and through the Pit Stops page's Save; a text typed is stored as
// typed, also when it is the text shown.
TEST_F(SettingsTimeEdits, AnEditNobodyChangedKeepsItsSetting) {
  const TimeEditCase cases[] = {
      {"edtMaxLapTime", &TfrmSetup::tabGeneral, Global(MaxLapTime), 123457, "123", 1234567, "123.4570"},
      {"edtTowThreshold", &TfrmSetup::tabGeneral, Global(TowThreshold), 1500, "2", 2345678, "234.5680"},
      {"edtHoldTime", &TfrmSetup::tabResults, Global(HoldTime), 2270, "2.3", 22700, "2.3"},
      {"edtPitTime", &TfrmSetup::tabPitStops, Global(PitStopTime), 31500, "32", 1315432, "131.5430"},
      {"edtPitStopTime", &TfrmSetup::tabTrackmap, Global(PitStopTime), 31500, "32", 1315432, "131.5430"},
      {"edtPitStopRange", &TfrmSetup::tabPitStops, Global(PitStopRange), 2750, "3", 27500, "2.7500"},
      {"edtMinimumPitStopTime", &TfrmSetup::tabPitStops, Global(MinimumPitTime), 1257, "1.26", 12567, "1.26"},
      {"edtMaxTrackTime", &TfrmSetup::tabTrackEditor, Global(MaxTrackTime), 180500, "180", 1801234,
       "180.1234"},
      {"edtAverageLapTime", &TfrmSetup::tabPitStops, TeamCarOverride(), 92500, "92", 925432, "92.5432"},
      // Not a time, but stored by the same handler as the pit time and shown with 3 decimals.
      {"edtFuelFlowRate", &TfrmSetup::tabPitStops, Global(FuelFlowRate), 0.12345, "0.123", 0.12345, "0.123"},
  };
  const auto expectSettingsKept = [&](bool tenths, const char* after) {
    for (const TimeEditCase& c : cases)
      EXPECT_EQ(c.setting.Get(), tenths ? c.tenthUnits : c.wholeUnits) << c.edit << " after " << after;
  };
  for (const bool tenths : {false, true}) {
    SCOPED_TRACE(tenths ? "tenths of milliseconds, 4 decimals" : "milliseconds, no decimals");
    LiveSessionInfo.TimeFactor = tenths ? 10 : 1;
    LiveSessionInfo.TimeDigits = tenths ? 4 : 0;
    for (const TimeEditCase& c : cases) c.setting.Set(tenths ? c.tenthUnits : c.wholeUnits);
    OpenDialog();
    for (const TimeEditCase& c : cases) {
      ClickTab(Setup().*c.page);
      EXPECT_EQ(Edit(c.edit)->text(), tenths ? c.tenthText : c.wholeText) << c.edit;
    }
    ClickTab(Setup().tabGeneral);
    QTest::mouseClick(Setup().btnApply, Qt::LeftButton);
    expectSettingsKept(tenths, "Apply");
    for (const TimeEditCase& c : cases) {
      ClickInto(Setup().*c.page, Edit(c.edit));
      QTest::keyClick(Edit(c.edit), Qt::Key_Tab);
      expectSettingsKept(tenths, c.edit);
    }
    ClickTab(Setup().tabPitStops);
    QTest::mouseClick(Setup().btnSave, Qt::LeftButton);
    expectSettingsKept(tenths, "Save");
    EXPECT_TRUE(QFile::exists(DataFolder + "FuelEconomy.ini")) << "saved";
  }
  Shot("settings_time_edits");

  // Typed texts are stored as typed: the text shown typed again, and a time with more decimals than
  // the edits show.
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 0;
  PitStopTime = 31500;
  OpenDialog();
  ASSERT_EQ(Setup().edtPitTime->text(), "32");
  ClickInto(Setup().tabPitStops, Setup().edtPitTime);
  Setup().edtPitTime->selectAll();
  QTest::keyClicks(Setup().edtPitTime, "32");
  QTest::keyClick(Setup().edtPitTime, Qt::Key_Tab);
  EXPECT_EQ(PitStopTime, 32000);
  EXPECT_EQ(Edit("edtPitStopTime")->text(), "32");
  ClickInto(Setup().tabGeneral, Setup().edtMaxLapTime);
  Setup().edtMaxLapTime->selectAll();
  QTest::keyClicks(Setup().edtMaxLapTime, "95.25");
  QTest::mouseClick(Setup().btnApply, Qt::LeftButton);
  EXPECT_EQ(MaxLapTime, 95250);
  EXPECT_EQ(PitStopTime, 32000);
}

// An edit whose check shows a message on a bad text: Enter runs the check, its box takes the focus from
// the edit (a real box, answered once it is the active window), and the check does not run again for
// the focus the box took.
TEST_F(SettingsTimeEdits, ACheckShowsItsMessageOnce) {
  QtDialogs boxes("Tarvik");
  test::InstalledDialogs installed(boxes);
  MessageBoxAnswerer answerer;
  const struct {
    QWidget* TfrmSetup::*page;
    const char* edit;
    const char* typed;
    const char* message;
  } cases[] = {
      {&TfrmSetup::tabGeneral, "edtTowThreshold", "abc",
       "Error updating TowFlter, reset to original value. Please try again."},
      {&TfrmSetup::tabPitStops, "edtWarnThreshold", "x", "Error setting Threshold :x not a valid lap count."},
      {&TfrmSetup::tabPitStops, "edtCapacity", "abc", "Value must be numeric"},
      {&TfrmSetup::tabTrackEditor, "edtMaxTrackTime", "abc", "'abc' is not a valid number of seconds."},
  };
  OpenDialog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    QLineEdit* edit = Edit(c.edit);
    Setup().activateWindow();
    QApplication::processEvents();
    ClickInto(Setup().*c.page, edit);
    const QString before = edit->text();
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    answerer.Clear();
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(answerer.Texts().join(" | ").toStdString(), c.message);
    edit->setText(before);
  }
  EXPECT_TRUE(answerer.AllWereActive());
}

}  // namespace
}  // namespace tarvik
