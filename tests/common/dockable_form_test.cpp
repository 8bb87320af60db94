// The pop-up window frame on its own: docking into page controls and the dock host, floating back at
// the kept rectangle, the docking keys of the settings, the refresh after a drain, the PopUps toggle,
// dragging a tab out, and the "detach" switch.
#include "common/widgets/dockable_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/dock_drag.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/dock_site.h"
#include "common/widgets/docking.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// The example of a window built on the frame: it follows completed laps and counts its rebuilds.
class TCountingForm : public TDockableForm {
 public:
  // The name is passed twice, as the window's name, under which its settings are stored, and as
  // its caption, which the tab shows once it is docked.
  TCountingForm(QWidget* owner, const QString& name, DockableTraits traits = {})
      : TDockableForm(owner, name, name, traits) {}
  // Applies to data changes from a drain. The Shown rebuild still arrives although this returns
  // false for it.
  bool Follows(DataChange change) const override { return change == DataChange::Laps; }
  void RefreshContents(DataChange change) override {
    // Counted before the throw, so a failing refresh is included in the totals the tests compare.
    ++Rebuilds[int(change)];
    if (FailRefresh) throw std::runtime_error("refresh");
  }
  // Indexed by the number of the DataChange value, so a value of 5 or more would write past the
  // end. The fill_n calls that reset it use the same 5.
  int Rebuilds[5] = {};
  bool FailRefresh = false;
};

// A main window stand-in: two page controls on one window, the places the frame docks into.
class DockableFormTest : public testing::Test {
 protected:
  void SetUp() override {
    // The settings file is this name plus ".ini", so pointing it into the temporary directory
    // keeps the tests away from real settings and from each other's.
    AppFileName = dir_.filePath("tarvik");
    // Parameters are shared by the whole program; a "detach" left in place would give the windows
    // built here no owner.
    SetCommandLineParams({});
    main_.setObjectName("frmMain");
    pgMaster_ = new QTabWidget(&main_);
    pgMaster_->setObjectName("pgMaster");
    pgMain_ = new QTabWidget(&main_);
    pgMain_->setObjectName("pgMain");
    // Each page control starts with one page of its own, so the first window docked has index 1
    // and a count of 1 means that nothing is docked.
    pgMaster_->addTab(new QWidget, "Main");
    pgMain_->addTab(new QWidget, "Sections");
    auto* layout = new QVBoxLayout(&main_);
    layout->addWidget(pgMaster_);
    layout->addWidget(pgMain_);
    main_.resize(800, 600);
    // Docked windows can be visible only inside a visible main window, and several tests check for
    // exactly that.
    main_.show();
    TDockSite::Install(*pgMaster_);
    TDockSite::Install(*pgMain_);
    host_ = new TfrmDockHost(&main_);
    // One set of docking places serves the whole program. It now points into this fixture, so
    // TearDown has to clear it.
    DockingPlaces& places = Docking();
    places.MainForm = &main_;
    places.pgMain = pgMain_;
    places.pgMaster = pgMaster_;
    // Read at each call, so a test locks or unlocks docking just by setting the member.
    places.Locked = [this] { return locked_; };
    places.DockHost = [this] { return host_.data(); };
  }
  void TearDown() override {
    // Runs before the members are destroyed, so no window can reach the fixture through the shared
    // places while it is being taken apart.
    Docking() = DockingPlaces();
    AppFileName.clear();
  }

  TCountingForm* NewForm(const QString& name, const QRect& rect) {
    // Owned by the main window, which deletes it with the fixture. It is placed before it is
    // shown, so the first show already has the wanted rectangle.
    auto* form = new TCountingForm(&main_, name);
    Place(*form, rect);
    form->show();
    return form;
  }
  // Places a window as its settings do: the frame's corner and the window's size.
  static void Place(QWidget& window, const QRect& rect) {
    window.move(rect.topLeft());
    window.resize(rect.size());
  }
  // Pairs pos(), which counts the window frame, with size(), which does not, to match what Place
  // sets. geometry() would be off by the frame wherever there is one.
  static QRect Bounds(const QWidget& window) { return QRect(window.pos(), window.size()); }

  // Declared first and so destroyed last: the directory outlives the windows.
  QTemporaryDir dir_;
  QWidget main_;
  QTabWidget* pgMaster_ = nullptr;
  QTabWidget* pgMain_ = nullptr;
  QPointer<TfrmDockHost> host_;
  bool locked_ = false;
};

TEST_F(DockableFormTest, DocksIntoAPageControlAndFloatsBackAtItsRectangle) {
  const QRect rect(120, 90, 330, 210);
  TCountingForm* form = NewForm("frmOne", rect);
  EXPECT_EQ(form->WindowPosition, rect);
  EXPECT_TRUE(form->IsDockSite());

  form->DockInto(*pgMain_);
  EXPECT_TRUE(form->Docked());
  EXPECT_EQ(form->DockSite(), pgMain_);
  EXPECT_EQ(pgMain_->count(), 2);
  EXPECT_EQ(pgMain_->currentWidget(), form->TabSheet());
  EXPECT_EQ(pgMain_->tabText(1), "frmOne");
  EXPECT_TRUE(form->Shown());
  EXPECT_EQ(form->WindowPosition, rect) << "a docked window keeps its floating rectangle";
  // The tab text follows a later change of the title; it is not fixed at docking.
  form->setWindowTitle("Renamed");
  EXPECT_EQ(pgMain_->tabText(1), "Renamed");

  form->Undock();
  EXPECT_FALSE(form->Docked());
  EXPECT_EQ(pgMain_->count(), 1);
  // The floating window comes back at the kept rectangle, not at the size it had on the page.
  EXPECT_EQ(Bounds(*form), rect);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);

  // Only a resize takes the rectangle; hiding keeps the size and takes the place.
  form->move(200, 150);
  form->hide();
  EXPECT_EQ(form->WindowPosition, QRect(QPoint(200, 150), rect.size()));
}

TEST_F(DockableFormTest, AWindowDroppedOnAnotherJoinsItInTheDockHost) {
  TCountingForm* target = NewForm("frmTarget", QRect(300, 200, 400, 250));
  TCountingForm* dropped = NewForm("frmDropped", QRect(50, 50, 200, 100));
  TCountingForm* third = NewForm("frmThird", QRect(600, 400, 200, 100));

  locked_ = true;
  // A target names either a page control or a window; here the first part is empty, so the drop is
  // aimed at the window.
  EXPECT_FALSE(DropOn(*dropped, DockTarget{{}, target}));
  // Calls the handler directly, past the check in DropOn: the lock must hold here as well, and
  // neither window may move.
  target->CMDockClient(*dropped);
  EXPECT_FALSE(dropped->Docked());
  EXPECT_FALSE(target->Docked());
  EXPECT_EQ(host_->pgPageControl->count(), 0);

  locked_ = false;
  target->FormShow();  // a shown floating window takes drops again
  EXPECT_TRUE(DropOn(*dropped, DockTarget{{}, target}));
  ASSERT_EQ(host_->pgPageControl->count(), 2);
  // The window dropped on takes the first tab and the one that was dragged the second.
  EXPECT_EQ(host_->pgPageControl->widget(0), target->TabSheet());
  EXPECT_EQ(host_->pgPageControl->widget(1), dropped->TabSheet());
  EXPECT_TRUE(host_->isVisible());
  EXPECT_EQ(Bounds(*host_), QRect(300, 200, 400, 250)) << "the empty host takes the target's place";
  // Once docked, the target stops being a place for drops itself.
  EXPECT_FALSE(target->IsDockSite());
  // A docked window takes no drops.
  target->CMDockClient(*third);
  EXPECT_FALSE(third->Docked());

  // A second pair joins behind the first; the host stays where it is.
  TCountingForm* fourth = NewForm("frmFourth", QRect(10, 10, 100, 100));
  third->FormShow();
  third->CMDockClient(*fourth);
  EXPECT_EQ(host_->pgPageControl->count(), 4);
  EXPECT_EQ(Bounds(*host_), QRect(300, 200, 400, 250));

  // The host hides when its last tab leaves.
  for (TCountingForm* form : {dropped, third, fourth}) form->Undock();
  // The target is still docked, so three windows leaving must not hide the host.
  EXPECT_TRUE(host_->isVisible());
  target->Undock();
  EXPECT_FALSE(host_->isVisible());
  EXPECT_FALSE(target->Docked());
}

TEST_F(DockableFormTest, ADropOnAPageControlFollowsItsDockOverAnswer) {
  TCountingForm* form = NewForm("frmDragged", QRect(100, 100, 200, 150));
  locked_ = true;
  EXPECT_FALSE(DropOn(*form, DockTarget{pgMaster_, {}}));
  EXPECT_FALSE(form->Docked());
  locked_ = false;
  int drops = 0;
  // Set after the refused drop, so the count covers the accepted one. The counter is a local
  // captured by reference, which is fine as long as drops happen within this test.
  TDockSite::Of(pgMaster_)->DockDrop = [&drops](TDockableForm&) { ++drops; };
  EXPECT_TRUE(DropOn(*form, DockTarget{pgMaster_, {}}));
  EXPECT_EQ(form->DockSite(), pgMaster_);
  EXPECT_EQ(drops, 1);
}

TEST_F(DockableFormTest, TheSettingsKeepThePlaceTheDockingAndTheRectangle) {
  struct Case {
    const char* name;
    QString dockSite;
    QString expected;  // the page control it ends up in
  };
  // The place is found by object name. The host's page control counts among the known names, and a
  // name that matches nothing, or no name, falls back to pgMaster.
  const Case cases[] = {
      {"pgMain", "pgMain", "pgMain"},
      {"dock host", "pgPageControl", "pgPageControl"},
      {"another name", "pnlSomething", "pgMaster"},
      {"empty", "", "pgMaster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini;
    ini.WriteBool("frmSaved", "Docked", true);
    ini.WriteString("frmSaved", "DockSite", c.dockSite);
    ini.WriteInteger("frmSaved", "Left", 140);
    ini.WriteInteger("frmSaved", "Top", 160);
    ini.WriteInteger("frmSaved", "Width", 300);
    ini.WriteInteger("frmSaved", "Height", 200);
    auto* form = new TCountingForm(&main_, "frmSaved");
    form->LoadSettings(&ini, {});
    EXPECT_TRUE(form->DragKindDock());
    // The settings hold no "Visible" key at this point; a window loaded as docked is shown all the
    // same.
    EXPECT_TRUE(form->Visible());
    ASSERT_NE(form->DockSite(), nullptr);
    EXPECT_EQ(form->DockSite()->objectName(), c.expected);
    EXPECT_EQ(form->WindowPosition, QRect(140, 160, 300, 200));

    // Saved while docked, the floating rectangle is kept with it.
    IniFile saved;
    // Saved into a fresh object, so the values read back come from the window and not from what
    // was loaded. After a fallback the real place is stored: pnlSomething becomes pgMaster.
    form->SaveSettings(&saved, {});
    EXPECT_TRUE(saved.ReadBool("frmSaved", "Docked", false));
    EXPECT_EQ(saved.ReadString("frmSaved", "DockSite", ""), c.expected);
    EXPECT_EQ(saved.ReadInteger("frmSaved", "Left", 0), 140);
    EXPECT_EQ(saved.ReadInteger("frmSaved", "Width", 0), 300);

    // "Docked" 0 floats a docked window at its rectangle, visible as "Visible" says.
    saved.WriteBool("frmSaved", "Docked", false);
    saved.WriteBool("frmSaved", "Visible", false);
    // The same window is loaded again while docked, so loading also has to undo a docking, not
    // just set one up.
    form->LoadSettings(&saved, {});
    EXPECT_FALSE(form->Docked());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Bounds(*form), QRect(140, 160, 300, 200));
    // The next round builds a window of the same name, so this one has to be gone first.
    FreeDockableForm(form);
  }
  // With each window freed, both page controls are back to the single page from SetUp.
  EXPECT_EQ(pgMain_->count(), 1);
  EXPECT_EQ(pgMaster_->count(), 1);
}

TEST_F(DockableFormTest, WithoutAnIniTheSettingsFileIsReadAndWritten) {
  TCountingForm* form = NewForm("frmFiled", QRect(30, 40, 250, 180));
  // A null settings object means the program's own file, AppFileName plus ".ini".
  form->SaveSettings(nullptr, {});
  const IniFile written(AppFileName + ".ini");
  // The defaults in these reads are the opposite of what is expected, so a missing key fails the
  // test instead of passing by chance.
  EXPECT_FALSE(written.ReadBool("frmFiled", "Docked", true));
  EXPECT_EQ(written.ReadInteger("frmFiled", "Left", 0), 30);
  EXPECT_TRUE(written.ReadBool("frmFiled", "Visible", false));
}

TEST_F(DockableFormTest, DrainRefreshesReachOnlyVisibleFollowersOnVisibleTabs) {
  TCountingForm* floating = NewForm("frmFloating", QRect(0, 0, 100, 100));
  TCountingForm* hidden = NewForm("frmHidden", QRect(0, 0, 100, 100));
  hidden->hide();
  TCountingForm* onTab = NewForm("frmOnTab", QRect(0, 0, 100, 100));
  TCountingForm* behindTab = NewForm("frmBehindTab", QRect(0, 0, 100, 100));
  // Docking selects the new page, so the order matters: the window docked first ends up behind the
  // second.
  behindTab->DockInto(*pgMain_);
  onTab->DockInto(*pgMain_);  // selected: the other tab is out of sight
  const int laps = int(DataChange::Laps);
  // Showing and docking cause rebuilds of their own, so the counts start from zero here.
  for (TCountingForm* form : {floating, hidden, onTab, behindTab}) std::fill_n(form->Rebuilds, 5, 0);

  // The callback receives the caption of a failed refresh; it does nothing where no failure is
  // expected.
  RefreshDockableForms(DataChange::Laps, [](const QString&) {});
  RefreshDockableForms(DataChange::BestLap, [](const QString&) {});
  EXPECT_EQ(floating->Rebuilds[laps], 1);
  EXPECT_EQ(hidden->Rebuilds[laps], 0);
  EXPECT_EQ(onTab->Rebuilds[laps], 1);
  EXPECT_EQ(behindTab->Rebuilds[laps], 0);
  EXPECT_EQ(floating->Rebuilds[int(DataChange::BestLap)], 0) << "not followed";

  // Selecting the tab shows the window, which rebuilds.
  pgMain_->setCurrentWidget(behindTab->TabSheet());
  EXPECT_EQ(behindTab->Rebuilds[int(DataChange::Shown)], 1);

  // A failing refresh reaches the caller, unless the window names a caption for it.
  floating->FailRefresh = true;
  // This window has no failure caption, so its exception leaves the function and ends the pass
  // early.
  EXPECT_THROW(RefreshDockableForms(DataChange::Laps, [](const QString&) {}), std::runtime_error);
  auto* guarded =
      new TCountingForm(&main_, "frmGuarded", DockableTraits().FailureCaption("Error updating field"));
  guarded->show();
  guarded->FailRefresh = true;
  floating->FailRefresh = false;
  QString caption;
  RefreshDockableForms(DataChange::Laps, [&caption](const QString& text) { caption = text; });
  EXPECT_EQ(caption, "Error updating field");
  // One refresh from the first drain, one that threw and one from the last pass make 3.
  EXPECT_EQ(floating->Rebuilds[laps], 3);
  // It was already in front during the pass that threw, yet counts just the last one: that pass
  // had ended before reaching it.
  EXPECT_EQ(behindTab->Rebuilds[laps], 1) << "the others still refresh, on the tab now selected";
}

// A window refreshed on the display tick takes one refresh per tick for all the drains before it, with
// the last change marked; a window hidden meanwhile takes none (it refreshes when shown).
TEST_F(DockableFormTest, MarkedWindowsRefreshOncePerDisplayTick) {
  auto* graph = new TCountingForm(&main_, "frmGraph", DockableTraits().RefreshOnDisplayTick());
  graph->show();
  const int laps = int(DataChange::Laps);
  std::fill_n(graph->Rebuilds, 5, 0);
  for (int drain = 0; drain < 3; ++drain) RefreshDockableForms(DataChange::Laps, [](const QString&) {});
  EXPECT_EQ(graph->Rebuilds[laps], 0) << "the drains only mark it";
  // Stands for the display tick. Three drains left a single mark, so there is one refresh and not
  // three.
  RefreshMarkedDockableForms([](const QString&) {});
  EXPECT_EQ(graph->Rebuilds[laps], 1);
  RefreshMarkedDockableForms([](const QString&) {});
  EXPECT_EQ(graph->Rebuilds[laps], 1) << "nothing changed since the last tick";

  RefreshDockableForms(DataChange::Laps, [](const QString&) {});
  // Hidden between the drain and the tick. The tick skips the window, showing it rebuilds it once
  // as Shown, and the tick after that finds no old mark to act on.
  graph->hide();
  RefreshMarkedDockableForms([](const QString&) {});
  graph->show();
  RefreshMarkedDockableForms([](const QString&) {});
  EXPECT_EQ(graph->Rebuilds[laps], 1);
  EXPECT_EQ(graph->Rebuilds[int(DataChange::Shown)], 1);
}

TEST_F(DockableFormTest, TheToggleSwitchesAFloatingWindowAndBringsADockedOneForward) {
  TCountingForm* form = NewForm("frmToggled", QRect(0, 0, 100, 100));
  TogglePopUpWindow(form);
  EXPECT_FALSE(form->isVisible());
  TogglePopUpWindow(form);
  EXPECT_TRUE(form->isVisible());

  form->DockInto(*pgMain_);
  pgMain_->setCurrentIndex(0);
  pgMaster_->setCurrentIndex(0);
  // The first round brings the window forward from behind another page; the second finds it in
  // front already and must leave it there.
  for (int i = 0; i < 2; ++i) {
    TogglePopUpWindow(form);
    EXPECT_EQ(pgMain_->currentWidget(), form->TabSheet());
    EXPECT_TRUE(form->isVisible()) << "a docked window is never hidden by the toggle";
  }
  // A window that does not exist is accepted and ignored.
  TogglePopUpWindow(nullptr);
}

TEST_F(DockableFormTest, DraggingATabOutOfItsBarFloatsTheWindowUnlessLocked) {
  TCountingForm* form = NewForm("frmTorn", QRect(100, 100, 240, 160));
  form->DockInto(*pgMain_);
  QTabBar* bar = pgMain_->tabBar();
  // Tab 1 is the docked window, tab 0 the fixture's own page. The point stays valid for the second
  // drag because the locked one leaves the tab in place.
  const QPoint onTab = bar->tabRect(1).center();
  const auto drag = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, onTab, bar->mapToGlobal(onTab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // 200 pixels straight down is well outside the bar, which makes the move a tear-off and not a
    // reordering of tabs.
    const QPoint away = onTab + QPoint(0, 200);
    // In a move event the button that caused it is none, and the held left button is given in the
    // set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, away, bar->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, away, bar->mapToGlobal(away), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
  };
  locked_ = true;
  // The same drag runs under both settings, so the lock alone explains the different outcome.
  drag();
  EXPECT_TRUE(form->Docked());
  locked_ = false;
  drag();
  EXPECT_FALSE(form->Docked());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->size(), QSize(240, 160));
}

TEST_F(DockableFormTest, TheDockHostKeepsItsVisibilityInTheSettings) {
  TCountingForm* target = NewForm("frmTarget", QRect(300, 200, 400, 250));
  TCountingForm* dropped = NewForm("frmDropped", QRect(50, 50, 200, 100));
  target->CMDockClient(*dropped);
  // The file is read anew at each check, so this shows that the host's visibility was written when
  // it appeared, without a separate save.
  EXPECT_TRUE(IniFile(AppFileName + ".ini").ReadBool("frmDockHost", "Visible", false));
  EXPECT_FALSE(test::SaveArtifact(host_->grab().toImage(), "frmDockHost").isEmpty());
  // Closing hides the host even though two windows are still docked in it, and stores that at
  // once.
  host_->close();
  EXPECT_FALSE(host_->isVisible());
  EXPECT_FALSE(IniFile(AppFileName + ".ini").ReadBool("frmDockHost", "Visible", true));
  // A second host reading the same file stands for the next start of the program: it must not
  // appear by itself.
  TfrmDockHost restarted;
  EXPECT_FALSE(restarted.isVisible());
}

TEST(DetachSwitchTest, OnlyTheFirstParameterInItsOwnCaseCounts) {
  const struct {
    QStringList params;
    // The switch is looked for anywhere inside the first parameter, so "/xdetachx" counts. A
    // different case, a later position or an empty list does not.
    bool detach;
  } cases[] = {{{"detach"}, true},  {{"-detach"}, true},      {{"/xdetachx", "y"}, true},
               {{"Detach"}, false}, {{"x", "detach"}, false}, {{}, false}};
  for (const auto& c : cases) {
    SetCommandLineParams(c.params);
    EXPECT_EQ(DetachSwitch(), c.detach) << c.params.join(' ').toStdString();
  }
  SetCommandLineParams({"detach"});
  QWidget owner;
  // These windows are locals declared after their owner, so they are destroyed before it and the
  // owner never tries to delete them.
  TCountingForm detached(&owner, "frmDetached");
  TCountingForm timeCardLike(&owner, "frmKept", DockableTraits().NoDetach());
  EXPECT_EQ(detached.parentWidget(), nullptr) << "a window of its own";
  EXPECT_EQ(timeCardLike.parentWidget(), &owner);
  // A window that wants a second parameter stays owned under "detach" alone.
  const DockableTraits twoParameters = DockableTraits().DetachWithSecondParameter();
  TCountingForm linearMapLike(&owner, "frmOwned", twoParameters);
  EXPECT_EQ(linearMapLike.parentWidget(), &owner);
  // The parent is settled when a window is built, so new parameters affect just the window created
  // after this line.
  SetCommandLineParams({"detach", "second"});
  TCountingForm linearMapDetached(&owner, "frmOwnWindow", twoParameters);
  EXPECT_EQ(linearMapDetached.parentWidget(), nullptr);
  // This test has no fixture to clean up for it, and the parameters would otherwise stay set for
  // whatever runs next.
  SetCommandLineParams({});
}

}  // namespace
}  // namespace tarvik
