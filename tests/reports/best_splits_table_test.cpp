// The best splits table without its window: section times, theoretical laps, ranks and deltas in the
// live modes, the averages and the database mode, and the statistics of stored times.
#include "reports/best_splits_table.h"

#include <QTemporaryDir>

#include "model/competitor_registry.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

// Checks the best splits table by filling the global model by hand, building the table and
// comparing its fields with figures that can be worked out on paper. The summary tests pass rows
// straight to the statistics function. The live tests put cars with chosen optimal laps into the
// shared competitor list and running order, then read the built table back by car number or in
// sorted order. The database tests add section rows to a session database in a temporary folder,
// which must be open before a build reads it and closed before the folder goes.
QList<SectionTimeRow> Times(std::initializer_list<int64_t> times) {
  QList<SectionTimeRow> rows;
  int32_t lap = 1;
  // Braced lists are evaluated left to right, so the last two values see the lap already raised:
  // the first row gets lap 1, but 2000 and 10000.
  for (int64_t time : times) rows.append({time, lap++, 1000 * lap, 5000 * lap});
  return rows;
}

TEST(SectionTimesSummaryTest, AveragesUseTheBestNOrNPercent) {
  QList<SectionTimeRow> twenty;
  for (int64_t t = 1; t <= 20; ++t) twenty.append({t * 1000, int32_t(t), 0, 0});
  // 25 % of 20 rows: reading stops after the first row past the 5th, so the 6 best count.
  EXPECT_EQ(SummariseSectionTimes(twenty, 0.25, false).Value, 3500);
  // An average above 1 is a number of rows, so 5.0 takes 1000 to 5000 and gives 3000. At or below
  // 1 it is a share: 1.0 further down means all 20 rows, not the best one.
  EXPECT_EQ(SummariseSectionTimes(twenty.mid(0, 5), 5.0, false).Value, 3000);
  const SectionTimesSummary all = SummariseSectionTimes(twenty, 1.0, true);
  EXPECT_EQ(all.Value, 10500);
  EXPECT_EQ(all.Top5, 3000);
  EXPECT_EQ(all.Top10, 5500);
  EXPECT_EQ(all.SD, 5916);  // sample deviation of 1..20 s
  EXPECT_EQ(all.Median, 10500);
  EXPECT_EQ(all.Lap, 20);
}

TEST(SectionTimesSummaryTest, FewTimesAndTheTwoMedianRules) {
  EXPECT_EQ(SummariseSectionTimes(Times({40000, 41001}), 1.0, false).Median, 41001);  // live: the larger
  // The exact mean is 40500.5, so this also fixes that the half is not rounded up here.
  EXPECT_EQ(SummariseSectionTimes(Times({40000, 41001}), 1.0, true).Median, 40500);   // database: the mean
  const SectionTimesSummary one = SummariseSectionTimes(Times({40000}), std::nullopt, true);
  EXPECT_EQ(one.Value, 40000);
  // A sample deviation divides by n - 1, so a single time has none and the field stays empty
  // instead of holding 0.
  EXPECT_FALSE(one.SD);
  EXPECT_EQ(one.Lap, 1);
  // No rows give the marker for a missing time, with or without an average; a 0 would look like
  // the fastest time.
  EXPECT_EQ(SummariseSectionTimes({}, std::nullopt, true).Value, kNoSectionTime);
  EXPECT_EQ(SummariseSectionTimes({}, 0.5, false).Value, kNoSectionTime);
  QList<SectionTimeRow> broken = Times({40000, 42000});
  broken[1].SectionTime.reset();  // an empty time ends the reading
  EXPECT_EQ(SummariseSectionTimes(broken, 1.0, false).Value, 40000);
  EXPECT_FALSE(SummariseSectionTimes(Times({40000, 42000}), 5.0, true).Lap);  // best n: no lap
}

class BestSplitsTableTest : public ReportsTest {
 protected:
  // A car of the view with its rank, laps and optimal-lap section times (S1, S2, trap, lap).
  int32_t AddRankedCar(const char* number, int32_t rank, std::initializer_list<int32_t> optimal) {
    const int32_t slot = AddCar(QString::fromLatin1(number));
    TCompetitorInfo& car = Competitors[slot];
    car.Rank = rank;
    car.Laps = 5;
    int32_t lap = 1;
    int64_t sum = 0;
    for (int32_t time : optimal) {
      TSectionTimes section;
      section.SectionTime = time;
      // The lap number is raised here, before the next line uses it: the first section has index 1
      // and elapsed time 200000.
      section.SectionIndex = lap++;
      section.ElapsedTime = 100000 * lap;
      car.OptimalLap.Sections.append(section);
      // Only S1 and S2 make up the lap; the trap is left out. For {45000, 45500, 2000} the sum is
      // 90500.
      if (car.OptimalLap.Sections.size() <= 2) sum += time;
    }
    car.OptimalLap.LapTime = sum;
    // The fastest lap is always 500 slower than the optimal lap, which is the difference the
    // DeltaFL2OL checks rely on.
    car.FastLapData.LapTime = sum + 500;
    // The running order is indexed by rank, so entry 0 is a filler with slot -1. The padding lets
    // cars be added in any order: rank 2 first leaves a filler at 1 until that car comes.
    if (rank >= 1) {
      while (LiveRunningOrder.size() <= rank) LiveRunningOrder.append(TScoreboard{-1, 0});
      LiveRunningOrder[rank].Slot = slot;
    }
    return slot;
  }
  // The values of a field per car number.
  QMap<QString, QVariant> ByCar(const QString& field) const {
    QMap<QString, QVariant> values;
    const MemTable& t = *table_.Table();
    for (int row = 0; row < t.RowCount(); ++row) values[t.Value(row, "No").toString()] = t.Value(row, field);
    return values;
  }
  // Walks the records, which count from 1 and follow the table's sort, whereas ByCar walks the
  // stored rows from 0. Checks of order need this one.
  QStringList Numbers() const {
    QStringList numbers;
    const MemTable& t = *table_.Table();
    for (int recNo = 1; recNo <= t.RecordCount(); ++recNo)
      numbers.append(t.Value(t.RowOfRecord(recNo), "No").toString());
    return numbers;
  }

  BestSplitsTable table_;
};

TEST_F(BestSplitsTableTest, BestSectionsRankTheCarsAndMarkMissingTimes) {
  AddRankedCar("12", 2, {45000, 45500, 2000});
  AddRankedCar("5", 1, {45200, 0, 1900});  // no time in S2
  // This car and UN1 have the fastest times of all, yet neither is expected in the table, nor may
  // they shift the ranks and deltas of the other cars.
  AddRankedCar("P9", 3, {44000, 44000, 1800});
  AddRankedCar("UN1", 4, {44000, 44000, 1800});
  AddRankedCar("7", 5, {45100, 45600});  // its list does not reach the trap
  // The reference for DeltaLap in the default mode: 90500 - 90000 gives the 500 expected for car
  // 12.
  SessionBestLap.LapTime = 90000;
  ASSERT_TRUE(table_.Build({}, true));
  EXPECT_EQ(Numbers(), (QStringList{"5", "12", "7"}));  // by position; every car stays after the last pass
  EXPECT_EQ(ByCar("S0"), (QMap<QString, QVariant>{{"12", 45000}, {"5", 45200}, {"7", 45100}}));
  EXPECT_EQ(ByCar("SR0"), (QMap<QString, QVariant>{{"12", 1}, {"7", 2}, {"5", 3}}));
  EXPECT_EQ(ByCar("Delta0"), (QMap<QString, QVariant>{{"12", 0}, {"7", 100}, {"5", 200}}));
  EXPECT_EQ(ByCar("S0_Lap").value("12"), 1);
  // S2: car 5 has 999999 and ranks after every car with a time.
  EXPECT_EQ(ByCar(BestSplitsSectionField(1)).value("5"), kNoSectionTime);
  EXPECT_EQ(ByCar(BestSplitsRankField(1)).value("5"), 3);
  EXPECT_EQ(ByCar(BestSplitsSectionField(1)).value("12"), 45500);
  // A section beyond the end of the car's list stays null, unlike a section that is present with
  // time 0, which gets the marker.
  EXPECT_TRUE(ByCar(BestSplitsSectionField(2)).value("7").isNull());
  EXPECT_EQ(ByCar("LapTime").value("12"), 90500);
  EXPECT_EQ(ByCar("DeltaLap").value("12"), 500);
  EXPECT_EQ(ByCar("DeltaFL2OL").value("12"), 500);
}

TEST_F(BestSplitsTableTest, EqualTimesShareNoRankAndReferencesFollowTheChoice) {
  AddRankedCar("12", 2, {45000, 45500});
  AddRankedCar("5", 1, {45000, 45400});
  AddRankedCar("7", 3, {45300, 45800});
  BestSplitsOptions options;
  ASSERT_TRUE(table_.Build(options, true));
  // Cars 12 and 5 both have 45000 and still get ranks 1 and 2, so car 7 is third.
  EXPECT_EQ(ByCar("SR0"), (QMap<QString, QVariant>{{"12", 1}, {"5", 2}, {"7", 3}}));
  options.VsP1 = true;
  table_.Build(options, false);
  // The reference is now the leader, car 5, with 45400 in S2: 45500 is 100 behind and 45800 is 400
  // behind. The laps follow suit, 91100 - 90400 = 700.
  EXPECT_EQ(ByCar("Delta1"), (QMap<QString, QVariant>{{"12", 100}, {"5", 0}, {"7", 400}}));
  EXPECT_EQ(ByCar("DeltaLap").value("7"), 700);
  // Going back to the defaults clears VsP1, so that the compare car alone sets the reference.
  options = {};
  options.VsCar = true;
  table_.CompareCarNumber = QStringLiteral("7");
  table_.Build(options, false);
  // Deltas against a chosen car can be negative: 45000 - 45300 = -300 for the two faster cars.
  EXPECT_EQ(ByCar("Delta0"), (QMap<QString, QVariant>{{"12", -300}, {"5", -300}, {"7", 0}}));
  table_.CompareCarNumber = QStringLiteral("99");  // unknown: no compare car, deltas to the best
  table_.Build(options, false);
  EXPECT_EQ(table_.CompareSlot, -1);
  EXPECT_EQ(ByCar("Delta0").value("7"), 300);
  EXPECT_EQ(FindCompetitor(QStringLiteral("99")), -1);
}

TEST_F(BestSplitsTableTest, RollingLapsAndOnlySelectedCars) {
  const int32_t a = AddRankedCar("12", 1, {45000, 45500});
  const int32_t b = AddRankedCar("5", 2, {45200, 45400});
  Competitors[a].RollingLap = Competitors[a].OptimalLap;
  // Makes the rolling lap differ from the optimal lap, so the checks below show which one was
  // read. The lap time is kept in step: 46000 + 45500 = 91500.
  Competitors[a].RollingLap.Sections[0].SectionTime = 46000;
  Competitors[a].RollingLap.LapTime = 91500;
  Competitors[b].Selected = true;
  BestSplitsOptions options;
  options.BestRollingLap = true;
  options.ShowAll = false;
  ASSERT_TRUE(table_.Build(options, true));
  EXPECT_EQ(Numbers(), (QStringList{"5"}));
  EXPECT_TRUE(ByCar("S0").value("5").isNull());  // no rolling lap: no times
  Competitors[b].Selected = false;
  EXPECT_FALSE(table_.Build(options, false));  // nobody selected: the caller shows all cars
  options.ShowAll = true;
  ASSERT_TRUE(table_.Build(options, false));
  EXPECT_EQ(ByCar("S0").value("12"), 46000);
  EXPECT_EQ(ByCar("LapTime").value("12"), 91500);
}

class BestSplitsDatabaseTest : public BestSplitsTableTest {
 protected:
  void SetUp() override {
    BestSplitsTableTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    // The folders are global, so they are saved before the change and put back in TearDown;
    // otherwise later tests would look in a deleted folder.
    folders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }
  void TearDown() override {
    // The database closes first, while its folder still exists; the temporary directory is removed
    // only when the fixture is destroyed.
    CloseSessionDatabase();
    TheSessionDatabaseFolders = folders_;
    BestSplitsTableTest::TearDown();
  }
  void AddSection(const QString& car, const QString& driver, const QString& section, int64_t time,
                  int32_t lap, const char* flag = "G") {
    // Keeps one SessionLog row per car and driver, however many sections are added for them.
    if (!SessionDatabase
             .QueryValue(QStringLiteral("SELECT 1 FROM SessionLog WHERE Number = ? AND Driver = ?"),
                         {car, driver})
             .isValid()) {
      SessionDatabase.Execute(
          QStringLiteral(
              "INSERT INTO SessionLog (SessionCode, Number, Driver, Class) VALUES ('R1', ?, ?, 'GT')"),
          {car, driver});
    }
    SessionDatabase.Execute(
        QStringLiteral("INSERT INTO SectionLog (SessionCode, Number, Driver, \"Section\", "
                       "SectionTime, Lap, ElapsedTime, TOD, TrackStatus) "
                       "VALUES ('R1', ?, ?, ?, ?, ?, ?, ?, ?)"),
        {car, driver, section, qint64(time), lap, lap * 100000, lap * 100000 + 36000000,
         QString::fromLatin1(flag)});
  }

  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
};

TEST_F(BestSplitsDatabaseTest, AveragesOfGreenTimesFromTheSessionDatabase) {
  AddRankedCar("12", 1, {45000, 45000});
  AddRankedCar("5", 2, {45000, 45000});
  // Pasted into the SQL text, this name would end the string and make the condition true for every
  // row, and the sums below would no longer match.
  const QString quoted = QStringLiteral("S1' OR '1'='1");
  TrackData.SectionList[0].Name = quoted;  // names reach SQL only as values
  for (int32_t lap = 1; lap <= 4; ++lap) {
    AddSection("12", "Ann", quoted, 44000 + lap * 1000, lap);
    AddSection("12", "Ann", "S2", 46000 + lap * 1000, lap);
    AddSection("5", "Bo", quoted, 45000 + lap * 1000, lap);
    AddSection("5", "Bo", "S2", 47000 + lap * 1000, lap);
  }
  AddSection("12", "Ann", quoted, 30000, 9, "Y");  // a caution time never counts
  BestSplitsOptions options;
  options.AverageTimes = true;
  // Two is a count, so each average takes the two fastest laps: (45000 + 46000) / 2 = 45500 for
  // car 12 in the first section.
  table_.AverageTop = 2;
  ASSERT_TRUE(table_.Build(options, true));
  EXPECT_EQ(ByCar("S0"), (QMap<QString, QVariant>{{"12", 45500}, {"5", 46500}}));
  EXPECT_EQ(ByCar("S1"), (QMap<QString, QVariant>{{"12", 47500}, {"5", 48500}}));
  // The third section has no stored rows, so it shows the marker and adds nothing to the laps:
  // 45500 + 47500 = 93000.
  EXPECT_EQ(ByCar("S2"), (QMap<QString, QVariant>{{"12", kNoSectionTime}, {"5", kNoSectionTime}}));
  // The split sections add up to the theoretical laps that rank the cars.
  EXPECT_EQ(ByCar("LapTime"), (QMap<QString, QVariant>{{"12", 93000}, {"5", 95000}}));
  EXPECT_EQ(ByCar("Rank"), (QMap<QString, QVariant>{{"12", 1}, {"5", 2}}));
  // Negative, because the fastest lap of 90500 set up for the car beats the lap made of averages.
  EXPECT_EQ(ByCar("DeltaFL2OL").value("12"), 90500 - 93000);

  options = {};
  options.UseDatabase = true;
  ASSERT_TRUE(table_.Build(options, true));
  // Without averaging, the best single time counts. The 30000 driven under yellow is passed over
  // here too.
  EXPECT_EQ(ByCar("S0"), (QMap<QString, QVariant>{{"12", 45000}, {"5", 46000}}));
  EXPECT_EQ(ByCar("S0_Lap"), (QMap<QString, QVariant>{{"12", 1}, {"5", 1}}));
  EXPECT_EQ(ByCar("Driver"), (QMap<QString, QVariant>{{"12", "Ann"}, {"5", "Bo"}}));
  EXPECT_EQ(ByCar("Rank"), (QMap<QString, QVariant>{{"12", 1}, {"5", 2}}));
  // The reference is the best theoretical lap of the stored times: 45000 + 47000 = 92000 for car
  // 12, against 94000 for car 5.
  EXPECT_EQ(ByCar("DeltaLap"), (QMap<QString, QVariant>{{"12", 0}, {"5", 2000}}));
  EXPECT_TRUE(ByCar("DeltaFL2OL").value("12").isNull());
}

TEST_F(BestSplitsDatabaseTest, ACarWithoutATheoreticalLapIsRankedLastAndIsNoReference) {
  // With no optimal sections in the live model, the expected times can only come from the database
  // rows.
  AddRankedCar("12", 1, {});
  AddRankedCar("5", 2, {});
  AddSection("12", "Ann", "S1", 45000, 1);  // no S2: no theoretical lap
  AddSection("5", "Bo", "S1", 46000, 1);
  AddSection("5", "Bo", "S2", 46000, 1);
  BestSplitsOptions options;
  options.UseDatabase = true;
  ASSERT_TRUE(table_.Build(options, true));
  // Zero stands for no theoretical lap. A plain ascending sort would put it first, and as the
  // reference it would make car 5 appear 92000 behind, so rank and deltas must leave it out.
  EXPECT_EQ(ByCar("LapTime"), (QMap<QString, QVariant>{{"12", 0}, {"5", 92000}}));
  EXPECT_EQ(ByCar("Rank"), (QMap<QString, QVariant>{{"12", 2}, {"5", 1}}));
  EXPECT_EQ(ByCar("DeltaLap").value("5"), 0);
  EXPECT_TRUE(ByCar("DeltaLap").value("12").isNull());
}

}  // namespace
}  // namespace tarvik
