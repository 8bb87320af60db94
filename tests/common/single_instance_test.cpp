/*
 * Checks that a data folder admits one running copy at a time, with each guard built on a
 * temporary folder's path. Whether a refused copy waits depends on the command line parameters,
 * which are set for the whole process, so the tests set them before calling CheckSingleInstance.
 */
#include "common/single_instance.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <thread>

#include "common/install_location.h"

namespace tarvik {
namespace {

using std::chrono::milliseconds;

TEST(SingleInstanceTest, ASecondCopyOnTheSameDataFolderIsRefusedAtOnceUnlessHandedOver) {
  QTemporaryDir dir;
  SingleInstanceGuard first(dir.path());
  SetCommandLineParams({});
  ASSERT_TRUE(CheckSingleInstance(first, 3, milliseconds(20)));

  SingleInstanceGuard second(dir.path());
  QElapsedTimer clock;
  clock.start();
  // A single pause of 1000 ms would already break the 900 ms bound below.
  EXPECT_FALSE(CheckSingleInstance(second, 30, milliseconds(1000)));
  EXPECT_LT(clock.elapsed(), 900);  // no wait without the updater's switch
  EXPECT_FALSE(second.Held());

  QTemporaryDir otherFolder;
  SingleInstanceGuard elsewhere(otherFolder.path());
  EXPECT_TRUE(CheckSingleInstance(elsewhere, 0, milliseconds(0)));
}

TEST(SingleInstanceTest, AnUpdatedCopyWaitsForTheOldOneToEnd) {
  QTemporaryDir dir;
  auto old = std::make_unique<SingleInstanceGuard>(dir.path());
  ASSERT_TRUE(old->Acquire(0, milliseconds(0)));

  SetCommandLineParams({"/updating"});
  SingleInstanceGuard waiting(dir.path());
  EXPECT_FALSE(CheckSingleInstance(waiting, 2, milliseconds(10)));  // the old copy runs on

  // The old guard is destroyed about 50 ms in, while the call below still has tries left.
  std::thread ending([&] {
    std::this_thread::sleep_for(milliseconds(50));
    old.reset();
  });
  EXPECT_TRUE(CheckSingleInstance(waiting, 100, milliseconds(10)));
  ending.join();
  EXPECT_TRUE(waiting.Held());
  // Cleared so that the switch does not reach later tests.
  SetCommandLineParams({});
}

TEST(SingleInstanceTest, TheMessageNamesTheProgram) {
  EXPECT_EQ(
      OtherCopyRunningMessage("Morvel Tarvik T&S Analysis Module"),
      "Please close any other copies of Morvel Tarvik T&S Analysis Module and then restart the software.");
}

}  // namespace
}  // namespace tarvik
