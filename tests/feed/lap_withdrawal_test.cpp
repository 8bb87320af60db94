// Laps withdrawn after their completed-lap message: the invalid-lap message marks the lap's log row,
// the delete-lap message invalidates the lap in memory (action I) or marks its log rows (action D).
#include "laps_test_fixture.h"

namespace tarvik {
namespace {

// Car 7 (transponder 3E8) completes lap 1 at elapsed 927C0, and lap 1A (26) at elapsed 1000000.
const char kLap1[] = "$C|N|K1|R1|1|7|3E8|1|927C0|927C0|T|927C0|1|0|0|0|0|||Active|G||||0|Sam Driver|";
const char kLap26[] = "$C|N|K2|R1|1|7|3E8|1A|1000000|927C0|T|927C0|1|0|0|0|0|||Active|G||||0|Sam Driver|";

class LapWithdrawal : public LapFeedTest {
 protected:
  void SetUp() override {
    LapFeedTest::SetUp();
    SetTimeLines({"SF", "T1"});
    ASSERT_EQ(Process("$E|N|1|R1|7|3E8|Sam Driver|1|1|Pro|x"), pmEntry);  // a lap row needs a class
    ASSERT_EQ(Process(kLap1), pmCarChanged);
    ASSERT_EQ(Process(kLap26), pmCarChanged);
    ASSERT_EQ(Rows("SessionLog"), 2);
  }
  QString Status(int laps) {
    return Value("SELECT Status FROM SessionLog WHERE Laps=" + QString::number(laps)).toString();
  }
  const QString& LapStatus(int lap) { return Competitors.at(0).LapTimes.at(lap).LapStatus; }
};

TEST_F(LapWithdrawal, AnInvalidLapMarksOnlyItsLogRow) {
  const QString before = LapStatus(1);
  struct Case {
    const char* message;
    const char* status;  // of the lap 1 row afterwards
  } cases[] = {
      {"$I|U|0|R1|7|3E8|927C0", "Active"},  // only action N marks
      {"$I|D|0|R1|7|3E8|927C0", "Active"},
      {"$I|N|0|R1|7|3E8|927C1", "Active"},       // one time unit off finds nothing
      {"$I|N|0|R1|7|3E9|927C0", "Active"},       // another transponder
      {"$I|N|0|R1|7|3E8|927C0", "Invalidated"},  // the lap's row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Process(c.message), pmHandled) << c.message;
    EXPECT_EQ(Status(1), QLatin1String(c.status)) << c.message;
  }
  EXPECT_EQ(Status(26), QStringLiteral("Active"));
  EXPECT_EQ(LapStatus(1), before) << "the lap in memory keeps its status";
  EXPECT_EQ(decoder_.ErrorCount, 0);
}

TEST_F(LapWithdrawal, DisableDbAndBadNumbersLeaveTheRowsAlone) {
  UpdateDatabase = false;
  EXPECT_EQ(Process("$I|N|0|R1|7|3E8|927C0"), pmHandled);
  EXPECT_EQ(Process("$D|D|0|R1|3E8||7|1|927C0"), pmHandled);
  EXPECT_EQ(Rows("SessionLog", "Status<>'Active'"), 0) << "Disable DB: no row is changed";
  UpdateDatabase = true;

  EXPECT_EQ(Process("$I|N|0|R1|7|3E8|xyz"), pmHandled);
  EXPECT_EQ(decoder_.ErrorCount, 1) << "a bad number is counted";
  EXPECT_EQ(Process("$D|D|0|R1|3E8||7|1|12\xB5"), pmNoMessage) << "a bad number fails the delete";
  EXPECT_EQ(Process("$D|I|0|R1|3E8||7|zz|927C0"), pmNoMessage);
  // Feed text never becomes SQL: a car number full of quotes matches no row and changes none.
  EXPECT_EQ(Process("$D|D|0|R1|3E8||7' OR '1'='1|1|927C0"), pmHandled);
  EXPECT_EQ(Process("$I|N|0|R1|7' OR 1=1 --|3E8|927C0"), pmHandled);
  EXPECT_EQ(Rows("SessionLog", "Status<>'Active'"), 0);
  EXPECT_EQ(LapStatus(1), QStringLiteral("T"));
}

TEST_F(LapWithdrawal, DeleteLapInvalidatesTheLapOrMarksItsRows) {
  // Action I: the lap in memory, never the database; a lap beyond the list changes nothing.
  EXPECT_EQ(Process("$D|I|0|R1|3E8||7|1B|927C0"), pmHandled);
  EXPECT_EQ(Process("$D|I|0|R1|3E8||99|1|927C0"), pmHandled) << "unknown car";
  EXPECT_EQ(Competitors.size(), 1) << "no car is added";
  EXPECT_NE(LapStatus(1), QStringLiteral("Invalidated"));
  EXPECT_EQ(Process("$D|I|0|R1|3E8||7|1|927C0"), pmHandled);
  EXPECT_EQ(LapStatus(1), QStringLiteral("Invalidated"));
  EXPECT_EQ(Rows("SessionLog", "Status<>'Active'"), 0);

  // Action D: the rows of the lap (1A is lap 26), never the lap in memory.
  EXPECT_EQ(Process(" $D | D |0| R1 |3E8|| 7 | 1A | 1000000 "), pmHandled) << "fields are trimmed";
  EXPECT_EQ(Status(26), QStringLiteral("DELETED"));
  EXPECT_EQ(Status(1), QStringLiteral("Active"));
  EXPECT_EQ(LapStatus(26), QStringLiteral("T"));

  // With its switch off neither action runs.
  decoder_.SetSwitch(TKastrow::swDeleteLap, false);
  EXPECT_EQ(Process("$D|D|0|R1|3E8||7|1|927C0"), pmHandled);
  EXPECT_EQ(Status(1), QStringLiteral("Active"));
}

}  // namespace
}  // namespace tarvik
