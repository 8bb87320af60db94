#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "shell/command_line.h"
#include "shell/heat_map.h"
#include "shell/update_check.h"

namespace tarvik {
namespace {

TEST(CommandLineTest, OwnOptionsAreTakenOutBeforeTheSwitchesAreSeen) {
  QProcessEnvironment environment;
  struct Case {
    QStringList arguments;
    QString environmentDataDir;
    QString environmentUnattended;
    QString dataDir;
    bool unattended;
    QStringList params;
  };
  // The value after "--data-dir" leaves params with its option, so a folder name cannot pass for a
  // switch. A folder on the command line wins over the environment ("/d" over "/env"), and "0"
  // leaves unattended off.
  const Case cases[] = {
      {{"/bin/tarvik"}, {}, {}, {}, false, {}},
      {{"/bin/tarvik", "--data-dir", "/tmp/UPDATING", "-offline"},
       {},
       {},
       "/tmp/UPDATING",
       false,
       {"-offline"}},
      {{"/bin/tarvik", "--data-dir=/d", "--unattended", "detach"}, "/env", {}, "/d", true, {"detach"}},
      {{"/bin/tarvik", "detach"}, "/env", "1", "/env", true, {"detach"}},
      {{"/bin/tarvik"}, {}, "0", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcessEnvironment env;
    // An empty string in the table leaves the variable unset rather than set to nothing.
    if (!c.environmentDataDir.isEmpty()) env.insert("TARVIK_DATA_DIR", c.environmentDataDir);
    if (!c.environmentUnattended.isEmpty()) env.insert("TARVIK_UNATTENDED", c.environmentUnattended);
    const StartupOptions options = ParseStartupOptions(c.arguments, env);
    EXPECT_EQ(options.programPath, "/bin/tarvik");
    EXPECT_EQ(options.dataDir, c.dataDir);
    EXPECT_EQ(options.unattended, c.unattended);
    EXPECT_EQ(options.params, c.params);
  }
}

// One matching switch at any position is enough to stay offline; a longer word or another prefix
// does not count.
TEST(CommandLineTest, OfflineSwitchesMustMatchWholeInAnyCase) {
  const std::pair<QStringList, bool> cases[] = {
      {{}, true},           {{"-offline"}, false},     {{"-OFFLINE"}, false},
      {{"-Menkel"}, false}, {{"-pemmick"}, false},     {{"-offline2"}, true},
      {{"/OFFLINE"}, true}, {{"x", "-MENKEL"}, false},
  };
  for (const auto& [params, connect] : cases) {
    EXPECT_EQ(ConnectAtStart("/bin/tarvik", params), connect) << params.join(' ').toStdString();
  }
  // The program path is compared as well, not just the params.
  EXPECT_FALSE(ConnectAtStart("-offline", {}));
}

TEST(HeatMapTest, DifferencesFindTheirRows) {
  const ArrayOfHeatMap table = BuildHeatMap();
  ASSERT_EQ(table.size(), 14);
  // A row includes its upper bound: 0.3 and 0.5 both give row 7, while 0.6 gives row 8.
  // Differences beyond either end take the first or last row.
  const std::pair<double, qsizetype> cases[] = {{0, 6},    {0.3, 7}, {0.5, 7}, {0.6, 8},  {-150, 0},
                                                {250, 13}, {-10, 0}, {-9, 1},  {100, 12}, {-0.5, 4}};
  for (const auto& [difference, row] : cases) EXPECT_EQ(HeatMapRow(table, difference), row) << difference;
  EXPECT_EQ(table[6].Color, 0x800080u);
  EXPECT_EQ(table[0].Color, 0x0000FFu);
  EXPECT_EQ(table[13].Color, 0x006400u);
  // An empty table has no row to give, hence -1.
  EXPECT_EQ(HeatMapRow({}, 1), -1);
}

TEST(UpdateCheckTest, TheCheckNeverHoldsUpTheCaller) {
  QObject receiver;
  // Atomic because a query runs on another thread than the test.
  std::atomic<int> queries = 0;
  UpdateOffer received;
  const UpdateQuery newer = [&](const QString&, const QString&) {
    ++queries;
    return std::optional<UpdateOffer>({"1.1.0.0", "today"});
  };
  const auto onNewer = [&](const UpdateOffer& offer) { received = offer; };
  // Without an address or without a query no check starts, and the result is false.
  EXPECT_FALSE(StartUpdateCheck("", "1.0.0.0", newer, std::chrono::seconds(1), &receiver, onNewer));
  EXPECT_FALSE(
      StartUpdateCheck("http://updates", "1.0.0.0", {}, std::chrono::seconds(1), &receiver, onNewer));

  QElapsedTimer clock;
  clock.start();
  // Sleeps far past its 50 ms limit; a call that waited for it would take 300 ms and miss the 200
  // ms bound below.
  const UpdateQuery slow = [&](const QString&, const QString&) {
    QThread::msleep(300);
    return std::optional<UpdateOffer>({"9.0.0.0", "late"});
  };
  ASSERT_TRUE(
      StartUpdateCheck("http://updates", "1.0.0.0", slow, std::chrono::milliseconds(50), &receiver, onNewer));
  EXPECT_LT(clock.elapsed(), 200);
  ASSERT_TRUE(
      StartUpdateCheck("http://updates", "1.0.0.0", newer, std::chrono::seconds(5), &receiver, onNewer));
  // Pumps events for the full 600 ms instead of stopping at the first answer, so the slow query's
  // answer at about 300 ms has its chance to arrive wrongly.
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Only the last check ran this query: the two refused calls never did, and the slow one keeps no
  // count.
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(received.version, "1.1.0.0");  // the late answer was dropped
}

}  // namespace
}  // namespace tarvik
