// Every item a user can reach in a menu acts: the main window's menu bar, the menus of every window the
// program opens from it and every grid's popup menu, each opened as the user opens it. A visible,
// enabled item has a handler connected, opens a sub-menu, or is a check item the program reads when it
// draws or computes (the first list below, each with the code that reads it). The second list names
// the items of windows whose commands are still to be built: the walk fails when one of them acts
// (take it off the list) and when any other item does nothing.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "fed_race_window_test.h"

namespace tarvik {
namespace {

// Check items with no handler of their own: the program reads their check mark where it uses it.
struct ReadCheckItem {
  const char* window;  // the class of the window whose menu holds it
  const char* item;
  const char* readBy;
};
const ReadCheckItem kReadCheckItems[] = {
    {"TfrmMain", "mnuUseSystemClock", "TfrmMain::UpdateSessionInfo"},
    {"TfrmMain", "mnuBasicCSV", "TfrmMain::SaveCSV and the live CSV line"},
    {"TfrmMain", "mnuIgnoreNewSessionPrompt", "TfrmMain::ProcessInputTimer (the dispatcher's options)"},
    {"TfrmMain", "mnuLTR_AverageLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmMain", "mnuLTR_BestLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmMain", "mnuLTR_LastLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmMain", "mnuLTR_P1AverageLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmMain", "mnuLTR_P1BestLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmMain", "mnuLTR_P1LastLap", "TfrmMain::ApplyResultsOptions"},
    {"TfrmTimeCard", "mnuLiveUpdate", "TfrmMain's display refresh of the time cards"},
    {"TF3", "mnuManualUpdate", "TF3::Follows"},
    {"TfrmLapChart", "mnuDynamicHighlight", "TfrmLapChart::HighlightCarAt"},
    {"TfrmDriveTimesReport", "mnuHoldCarList", "TfrmDriveTimesReport::Options"},
    {"TfrmDriveTimesReport", "mnuWindowFuture", "TfrmDriveTimesReport::Options"},
    {"TfrmDriveTimesReport", "mnuExpandTotalTime", "the report grid's cell text"},
    {"TfrmDriveTimesReport", "mnuShowHours", "the report grid's cell text"},
    {"TfrmLinearMap", "mnuFlashLeaderunderCaution", "TfrmLinearMap::TakeMenuOptions"},
    {"TfrmLinearMap", "mnuLeaderOnTop", "TfrmLinearMap::TakeMenuOptions"},
    {"TfrmLinearMap", "mnuPostPitforMyClass", "TfrmLinearMap::TakeMenuOptions"},
    {"TfrmLinearMap", "mnuPostPitforSelected", "TfrmLinearMap::TakeMenuOptions"},
    {"TfrmLinearMap", "mnuReverseScale", "TfrmLinearMap::TakeMenuOptions"},
    {"TfrmPitLaneMonitor", "mnuDriverName", "TfrmPitLaneMonitor::ResetColumns"},
    {"TfrmPitLaneMonitor", "mnuShowDetails", "TfrmPitLaneMonitor::ResetColumns"},
    {"TfrmPitWindows", "mnuDrawAllPitStops", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuDrawTireType", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuDrawDriver", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuDrawPitLap", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuIncludeStintlength", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuUseIndividualMaxLaps", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuZoomInPitWindows", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuShowAllPitWindows", "TfrmPitWindows::Options"},
    {"TfrmPitWindows", "mnuFullName", "TfrmPitWindows::Options"},
    {"TfrmRunningOrder", "mnuPause", "TfrmRunningOrder::SyncOptions"},
    {"TfrmRunningOrder", "mnuShowLastName", "TfrmRunningOrder::SyncOptions"},
    {"TfrmRunningOrder", "mnuShowSpeed", "TfrmRunningOrder::SyncOptions"},
    {"TfrmRunningOrder", "mnuShowLastCaronLap", "TfrmRunningOrder::SyncOptions"},
    {"TfrmRunningOrder", "mnuPostPitCar", "TfrmRunningOrder::FillOptions"},
    {"TfrmRunningOrder", "mnuHighlightTeamCars", "TfrmRunningOrder::sgdResultsDrawCell"},
};

// Items that do nothing yet, by window (an item with no name by its caption): commands still to be
// built, and check items nothing reads.
const std::pair<const char*, const char*> kNotActingYet[] = {
    {"TfrmTimeCard", "mnuStintFuel"},
    {"TfrmLineChart",
     "mnuUseClassColors mnuHighlightMouseOverCar mnuHighlightCar mnuLockTop mnuAddToLapTimeChart"},
    {"TfrmRunningOrder", "mnuCautionOnly mnuHighlightTeamClassLeaderOnly"},
    {"TfrmPitWindows", "mnuDeletePitStop mnuDeleteLastPitStops"},
    {"TfrmPitLaneMonitor",
     "mnuUndo mnuPause mnuShadedRows mnuHideInactive mnuSortByPitIn mnuShowAll mnuShowLastStops "
     "mnuRefreshRate"},
    {"TfrmDriveTimesReport",
     "mnuTOD mnuSetMaximumTime mnuSetMinimumTime Savelayout1 LoadLayout1 "
     "mnuSaveDriverClassifications mnuCleanDuplicates mnuExcludeRedTimes mnuFilter90percent mnuResetStints"},
};

QSet<QString> NotActingYet() {
  QSet<QString> items;
  for (const auto& [window, names] : kNotActingYet)
    for (const QString& name : QString::fromLatin1(names).split(u' '))
      items.insert(QString::fromLatin1(window) + ": " + name);
  return items;
}

// How many connections a signal has: QObject keeps the count to itself and its subclasses.
struct Connections : QObject {
  static int Of(const QObject& object, const char* signal) {
    return (object.*(&Connections::receivers))(signal);
  }
};

const char* const kTriggered = SIGNAL(triggered(bool));
const char* const kToggled = SIGNAL(toggled(bool));

// What Qt connects to an item's "triggered" by itself (each menu and menu bar showing it, the item's
// group): counted on a stand-in item of the same owner shown in the same places, so that only the
// program's connections remain.
int QtOwnConnections(const QAction& item) {
  QAction standIn(item.parent());
  for (QObject* shown : item.associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(shown)) widget->addAction(&standIn);
  if (item.actionGroup()) item.actionGroup()->addAction(&standIn);
  const int count = Connections::Of(standIn, kTriggered);
  if (item.actionGroup()) item.actionGroup()->removeAction(&standIn);
  for (QObject* shown : item.associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(shown)) widget->removeAction(&standIn);
  return count;
}

// The window a menu belongs to, named by its class.
QString WindowOf(const QWidget& menu) {
  const QWidget* owner = menu.parentWidget();
  while (owner && (qobject_cast<const QMenu*>(owner) || qobject_cast<const QMenuBar*>(owner) ||
                   owner->metaObject()->className() == QByteArray("QWidget")))
    owner = owner->parentWidget();
  return owner ? QString::fromLatin1(owner->metaObject()->className()).remove(QStringLiteral("tarvik::"))
               : QStringLiteral("(no window)");
}

bool ReadByTheProgram(const QString& window, const QAction& item) {
  return item.isCheckable() &&
         std::any_of(std::begin(kReadCheckItems), std::end(kReadCheckItems), [&](const ReadCheckItem& read) {
           return window == QLatin1String(read.window) && item.objectName() == QLatin1String(read.item);
         });
}

// Walks the menus from every menu bar and every popup menu (a menu no item opens) of the application
// and names each visible, enabled item that does nothing: "<window>: <name>" (its caption when it has
// no name).
class MenuWalk {
 public:
  QSet<QString> ItemsThatDoNothing() {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* bar = qobject_cast<QMenuBar*>(widget)) Walk(WindowOf(*bar), bar->actions());
    }
    QSet<const QMenu*> subMenus;
    for (QWidget* widget : QApplication::allWidgets()) {
      for (const QAction* item : widget->actions())
        if (item->menu()) subMenus.insert(item->menu());
    }
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* menu = qobject_cast<QMenu*>(widget);
      if (menu && !subMenus.contains(menu)) Open(*menu);
    }
    return silent_;
  }
  int Walked() const { return walked_; }

 private:
  // Opens the menu as the user does (what it fills when it is shown is in it) and walks its items.
  void Open(QMenu& menu) {
    if (opened_.contains(&menu)) return;
    opened_.insert(&menu);
    menu.popup(QPoint(0, 0));
    menu.hide();
    Walk(WindowOf(menu), menu.actions());
  }
  void Walk(const QString& window, const QList<QAction*>& items) {
    for (QAction* item : items) {
      if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
      ++walked_;
      if (item->menu()) {
        Open(*item->menu());
        continue;
      }
      const bool handled = Connections::Of(*item, kTriggered) > QtOwnConnections(*item) ||
                           Connections::Of(*item, kToggled) > 0 || ReadByTheProgram(window, *item);
      if (!handled)
        silent_.insert(window + ": " + (item->objectName().isEmpty() ? item->text() : item->objectName()));
    }
  }

  QSet<const QMenu*> opened_;
  QSet<QString> silent_;
  int walked_ = 0;
};

class MenuItemsActTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 23;
    options.cars = 6;
    options.laps = 6;
    StartRace(options, QSize(1280, 800));
    FeedUpTo(race_.events.size() / 2);
  }
  QMenu* PopUps() const { return form_->findChild<QAction*>("mnuPopUps")->menu(); }
  // Every window the PopUps menu opens, opened from it.
  void OpenEveryPopUpWindow() {
    const QSet<QString> notWindows = {"mnuUndockAll", "mnuCloseAllPopups"};
    for (QAction* item : PopUps()->actions()) {
      if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
      if (notWindows.contains(item->objectName())) continue;
      dialogs_.QueueInput("");  // a time card of every car
      item->trigger();
      QApplication::processEvents();
    }
    dialogs_.Clear();
  }
};

QString Lines(QSet<QString> items) {
  QStringList lines = items.values();
  lines.sort();
  return lines.join(u'\n');
}

TEST_F(MenuItemsActTest, EveryVisibleEnabledItemOfEveryMenuActs) {
  OpenEveryPopUpWindow();
  MenuWalk walk;
  const QSet<QString> silent = walk.ItemsThatDoNothing();
  EXPECT_GT(walk.Walked(), 900) << "the walk reached every window's menus";
  const QSet<QString> listed = NotActingYet();
  EXPECT_TRUE((silent - listed).isEmpty()) << "items that do nothing:\n"
                                           << Lines(silent - listed).toStdString();
  EXPECT_TRUE((listed - silent).isEmpty()) << "items that act now or are no longer shown (take them off "
                                              "the list):\n"
                                           << Lines(listed - silent).toStdString();
}

// The walk itself: an item with nothing connected is named with its window, a check item on the read
// list passes only in its own window, and items with handlers or read check marks pass.
TEST_F(MenuItemsActTest, AnItemThatDoesNothingIsNamedWithItsWindow) {
  QMenu* popUps = PopUps();
  auto* idle = new QAction("Idle Command", popUps);
  idle->setObjectName("mnuIdle");
  popUps->addAction(idle);
  auto* unread = new QAction("Live Update", popUps);
  unread->setObjectName("mnuLiveUpdate");
  unread->setCheckable(true);
  popUps->addAction(unread);
  const QSet<QString> silent = MenuWalk().ItemsThatDoNothing();
  EXPECT_TRUE(silent.contains("TfrmMain: mnuIdle")) << Lines(silent).toStdString();
  EXPECT_TRUE(silent.contains("TfrmMain: mnuLiveUpdate"));
  EXPECT_FALSE(silent.contains("TfrmMain: mnuLoadSettings"));
  EXPECT_FALSE(silent.contains("TfrmMain: mnuUseSystemClock"));
}

}  // namespace
}  // namespace tarvik
