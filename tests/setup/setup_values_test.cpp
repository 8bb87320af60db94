#include <gtest/gtest.h>

#include "platform/number_conversion.h"
#include "setup/server_list.h"
#include "setup/setup_field_values.h"
#include "setup_test_fixture.h"

namespace tarvik {
namespace {

using SetupValues = SetupLogicTest;

TEST_F(SetupValues, ServerListKeepsTheLastUsedOnTop) {
  const QStringList abc = {"A", "B", "C"};
  EXPECT_EQ(ServerUsed(abc, "B"), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(ServerUsed(ServerUsed(abc, "B"), "D"), (QStringList{"D", "B", "A", "C"}));
  EXPECT_EQ(ServerUsed(abc, "A"), abc);
  EXPECT_EQ(ServerUsed({"A", "", "B", "B"}, "B"), (QStringList{"B", "A"}));
  EXPECT_EQ(ServerUsed({}, "10.0.0.5"), QStringList{"10.0.0.5"});

  const QString file = File("ServerAddress.txt");
  EXPECT_TRUE(LoadServerList(file).isEmpty());  // a fresh installation
  ASSERT_TRUE(SaveServerList(file, {"D", "B"}));
  EXPECT_EQ(LoadServerList(file), (QStringList{"D", "B"}));
}

TEST_F(SetupValues, LapsToAverageAsShareOrCount) {
  EXPECT_DOUBLE_EQ(*ReadLapsToAverage("5%")->fraction, 0.05);
  EXPECT_FALSE(ReadLapsToAverage("5%")->laps);
  EXPECT_DOUBLE_EQ(*ReadLapsToAverage(" 50 % ")->fraction, 0.5);
  EXPECT_EQ(*ReadLapsToAverage(" 12 ")->laps, 12);
  EXPECT_FALSE(ReadLapsToAverage(" 12 ")->fraction);
  for (const char* rejected : {"", "  ", "ab", "x%", "1.5"})
    EXPECT_FALSE(ReadLapsToAverage(rejected)) << rejected;
}

TEST_F(SetupValues, RowsToShade) {
  EXPECT_EQ(ReadRowsToShade("-3"), 1);
  EXPECT_EQ(ReadRowsToShade(" 4 "), 4);
  for (const char* kept : {"0", "", " ", "two"}) EXPECT_FALSE(ReadRowsToShade(kept)) << kept;
}

}  // namespace
}  // namespace tarvik
