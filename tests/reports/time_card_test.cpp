// The time card's table without its window: the live and database sources, the summary rows, the
// tow filter and the comparison of two laps.
#include "reports/time_card.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "model/competitor_registry.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

// Replaces the dialogs with scripted ones for the whole test, so the comparison's questions can be
// answered and counted without a window.
class TimeCardTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    ReportsTest::TearDown();
  }

  // The values of one column over the records in the table's order.
  static QVariantList Column(const TimeCard& card, const QString& field) {
    const MemTable& table = card.Table()->Data();
    QVariantList values;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo)
      values.append(table.Value(table.RowOfRecord(recNo), field));
    return values;
  }
  // Returns the field from the first row of that car, searching storage rows, so a filter does not
  // hide anything. The text for a missing row differs from a null value: an isNull() check also
  // proves that the row is there.
  static QVariant Value(const TimeCard& card, const QString& car, const QString& field) {
    const MemTable& table = card.Table()->Data();
    for (int row = 0; row < table.RowCount(); ++row)
      if (table.Value(row, QStringLiteral("Car")).toString() == car) return table.Value(row, field);
    return QVariant(QStringLiteral("<no row>"));
  }

  ScriptedDialogs dialogs_;
};

TEST_F(TimeCardTest, BlanksSeparateCarsAndTheLapsOfBothInterleaveByElapsedTime) {
  CarWithLaps("12", {TimedLap(1, 90000, 90000, {45000, 45000}), TimedLap(2, 91000, 181000, {45500, 45500})});
  CarWithLaps("5", {TimedLap(1, 92000, 92000, {46000, 46000}), TimedLap(2, 88000, 180000, {44000, 44000})});
  TimeCard card(1);
  // Blanks separate car numbers here, while other tests use commas. Refresh returns the cars and
  // also keeps them in CarList.
  EXPECT_EQ(card.Refresh(QStringLiteral("12 5"), {}), (QStringList{"12", "5"}));
  EXPECT_EQ(card.CarList, (QStringList{"12", "5"}));
  // By elapsed time: 90 (car 12), 92 (car 5), 180 (car 5), 181 (car 12). The order changes sides
  // between the laps, so a table sorted by car would fail.
  EXPECT_EQ(Column(card, "Car"), (QVariantList{"12", "5", "5", "12"}));
  EXPECT_EQ(Column(card, "ElapsedTime"), (QVariantList{90.0, 92.0, 180.0, 181.0}));
  EXPECT_EQ(Column(card, "S1"), (QVariantList{45.0, 46.0, 44.0, 45.5}));
  EXPECT_EQ(Column(card, "Lap"), (QVariantList{1, 1, 2, 2}));
  EXPECT_EQ(card.Table()->Data().IndexName(), QStringLiteral("ElapsedTime"));
}

TEST_F(TimeCardTest, TheLiveSourceAddsOnlyNewLapsAndSkipsLapZero) {
  const int32_t slot = CarWithLaps("12", {TimedLap(1, 90000, 90000, {}), TimedLap(2, 91000, 181000, {})});
  Competitors[slot].LapTimes[2].Lap = 0;  // an entry without a lap number
  TimeCard card(1);
  card.Refresh(QStringLiteral("12"), {});
  // The second call with unchanged laps must not add lap 1 again.
  card.Refresh(QStringLiteral("12"), {});
  EXPECT_EQ(Column(card, "Lap"), (QVariantList{1}));
  Competitors[slot].LapTimes.append(TimedLap(3, 89000, 270000, {}));
  card.Refresh(QStringLiteral("12"), {});
  EXPECT_EQ(Column(card, "Lap"), (QVariantList{1, 3}));
}

TEST_F(TimeCardTest, ALapWithoutElapsedTimeTakesItFromItsTimeOfDayAlsoInTheLiveRecord) {
  TLapTimes lap = TimedLap(1, 90000, 0, {});
  // The lap has no elapsed time, but it ended 95000 ms after the start of the session, so its
  // elapsed time becomes 95 seconds.
  lap.TOD = LiveSessionInfo.StartTime + 95000;
  const int32_t slot = CarWithLaps("12", {lap});
  const ArrayOfCompetitors view = Competitors;  // a view copy shares the laps until one side writes
  TimeCard card(1);
  card.Refresh(QStringLiteral("12"), {});
  EXPECT_EQ(Column(card, "ElapsedTime"), (QVariantList{95.0}));
  // Refresh writes the derived time back to the live record. That write detaches the shared list,
  // so the copy taken before keeps its 0.
  EXPECT_EQ(Competitors[slot].LapTimes[1].ElapsedTime, 95000);
  EXPECT_EQ(view[slot].LapTimes[1].ElapsedTime, 0);
}

TEST_F(TimeCardTest, SectionColumnsShowTimesTrapSpeedsAndNothingForAnHourOrMore) {
  // The three times fall into S1, S2 and the trap T1. 3600000 ms is exactly one hour, the first
  // value that S2 no longer shows.
  CarWithLaps("12", {TimedLap(1, 90000, 90000, {45000, 3600000, 2000})});
  TimeCard card(1);
  card.Refresh(QStringLiteral("12"), {});
  EXPECT_EQ(Column(card, "S1"), (QVariantList{45.0}));
  EXPECT_TRUE(Column(card, "S2").first().isNull());
  // A trap 0.1 mile long passed in 2000 ms: 0.1 / 2000 * 3600000 = 180. Traps give a speed even
  // when the speed option is off.
  EXPECT_DOUBLE_EQ(Column(card, "T1").first().toDouble(), 0.1 / 2000 * 3600000);  // 180 mph
  EXPECT_DOUBLE_EQ(Column(card, "Speed").first().toDouble(), 60.0);

  TimeCard speeds(2);
  TimeCardOptions options;
  options.ShowSpeed = true;
  LiveSessionInfo.Metric = true;
  speeds.Refresh(QStringLiteral("12"), options);
  // With speeds on, S1 is 0.75 mile in 45000 ms, that is 60 mph, and the metric session turns it
  // into about 96.56 km/h.
  EXPECT_DOUBLE_EQ(Column(speeds, "S1").first().toDouble(), 0.75 / 45000 * 3600000 * 1.609344);
  EXPECT_DOUBLE_EQ(Column(speeds, "Speed").first().toDouble(), 60.0 * 1.609344);
}

TEST_F(TimeCardTest, LapsSincePitCountFromTheLastPitLapAlsoOverExistingRows) {
  const int32_t slot = CarWithLaps("12", {TimedLap(1, 90000, 90000, {}), TimedLap(2, 120000, 210000, {}, "P"),
                                          TimedLap(3, 90000, 300000, {})});
  TimeCard card(1);
  card.Refresh(QStringLiteral("12"), {});
  // Laps 4 and 5 arrive after the first three are already rows, so their count has to start from
  // pit lap 2 in the existing rows: 4 - 2 = 2, then 5 - 4 = 1.
  Competitors[slot].LapTimes.append(TimedLap(4, 130000, 430000, {}, "P"));
  Competitors[slot].LapTimes.append(TimedLap(5, 90000, 520000, {}));
  card.Refresh(QStringLiteral("12"), {});
  // The pit lap shows the count since the pit lap before it.
  EXPECT_EQ(Column(card, "LSP"), (QVariantList{1, 2, 1, 2, 1}));
}

TEST_F(TimeCardTest, TheTowFilterIsWrittenWithADotAndHidesLapsAtOrBelowTheThreshold) {
  // With a decimal comma set for the user, the filter text must still contain a point, since it is
  // an expression to be parsed and not a text to be shown.
  SetDecimalSeparator(u',');
  TLapTimes tow = TimedLap(2, 88000, 178000, {});
  // 70000 ms equals the threshold of 70.0000, and the filter asks for more than that, so this lap
  // is hidden.
  tow.MinGapOnStraights = 70000;
  CarWithLaps("12", {TimedLap(1, 90000, 90000, {}), tow});
  TimeCard card(1);
  TimeCardOptions options;
  options.ExcludeTowLaps = true;
  card.Refresh(QStringLiteral("12"), options);
  EXPECT_EQ(card.FilterText(), QStringLiteral("MinGapOnStraight>70.0000"));
  EXPECT_EQ(Column(card, "Lap"), (QVariantList{1}));
  // The lap comes back once the option is off.
  options.ExcludeTowLaps = false;
  card.Refresh(QStringLiteral("12"), options);
  EXPECT_EQ(card.FilterText(), QString());
  EXPECT_EQ(Column(card, "Lap"), (QVariantList{1, 2}));
}

TEST_F(TimeCardTest, AllCarsSkipsNumbersBeginningWithPAndTheProgramsCardBuildsNothing) {
  CarWithLaps("12", {TimedLap(1, 90000, 90000, {})});
  CarWithLaps("P1", {TimedLap(1, 90000, 91000, {})});
  CarWithLaps("5", {TimedLap(1, 90000, 92000, {})});
  TimeCard card(1);
  // An empty car string shows all cars and returns an empty list, so callers cannot read the shown
  // cars from the result. "P1" has a lap but is left out.
  EXPECT_TRUE(card.Refresh(QString(), {}).isEmpty());
  EXPECT_EQ(Column(card, "Car"), (QVariantList{"12", "5"}));
  // Tag -1 gets no table at all, so Table() must not be used on such a card; ask HasTable() first.
  TimeCard program(-1);
  program.Refresh(QStringLiteral("12"), {});
  EXPECT_FALSE(program.HasTable());
}

TEST_F(TimeCardTest, CardsOfOneTagGetTablesOfTheirOwn) {
  const TimeCardTable first(3);
  // Both tables exist at once with the same tag, so the second needs a suffix to get a name of its
  // own. The process id keeps two running programs apart.
  const TimeCardTable second(3);
  EXPECT_EQ(first.Name(), QStringLiteral("TimeCard_%1_3").arg(QCoreApplication::applicationPid()));
  EXPECT_EQ(second.Name(), first.Name() + QStringLiteral("_0"));
}

// The summary rows: the worked values and every division guarded.
TEST_F(TimeCardTest, SummaryRowsCompareTheCarWithTheBestTheoreticalAndP1Laps) {
  const int32_t car = CarWithLaps("12", {TimedLap(1, 92000, 92000, {46000, 46000})});
  const int32_t leader = CarWithLaps("5", {TimedLap(1, 90000, 90000, {45000, 45000})});
  // Three theoretical laps, 89 for the session, 90 for the leader and 91 for the car, give
  // differences that cannot be mixed up: 2 to the session's best and 1 to the leader.
  Competitors[car].OptimalLap = TimedLap(0, 91000, 0, {45500, 45500});
  Competitors[car].FastLapData = TimedLap(1, 92000, 92000, {46000, 46000});
  Competitors[leader].Rank = 1;
  Competitors[leader].TeamName = QStringLiteral("Halden");
  Competitors[leader].OptimalLap = TimedLap(0, 90000, 0, {45000, 45000});
  Competitors[leader].FastLapData = TimedLap(1, 90000, 90000, {45000, 45000});
  Competitors[leader].FastLapData.Driver = QStringLiteral("A. Leader");
  SessionBestLap = TimedLap(0, 89000, 0, {44500, 44500});
  // The first entry has no car (slot -1); the leader comes at index 1.
  LiveRunningOrder = {TScoreboard{-1, 0}, TScoreboard{leader, 1}};
  TimeCard card(1);
  TimeCardOptions options;
  options.IncludeSessionSummary = true;
  card.Refresh(QStringLiteral("12"), options);
  EXPECT_EQ(Value(card, "BTL", "Driver"), QVariant("Best Theoretical"));
  EXPECT_DOUBLE_EQ(Value(card, "BTL", "LapTime").toDouble(), 89.0);
  EXPECT_DOUBLE_EQ(Value(card, "VsTL", "LapTime").toDouble(), 2.0);
  // Sections are compared one by one: 45.5 - 44.5 = 1.
  EXPECT_DOUBLE_EQ(Value(card, "VsTL", "S1").toDouble(), 1.0);
  // Times are car minus best, but speeds are best minus car, so a slower car shows positive values
  // in both. Here that is about 60.67 - 59.34 = 1.33 mph.
  EXPECT_NEAR(Value(card, "VsTL", "Speed").toDouble(), 1.5 * (1.0 / 89000 - 1.0 / 91000) * 3600000, 1e-9);
  // The theoretical lap is named by car number and team, the best lap further down by the driver
  // who drove it.
  EXPECT_EQ(Value(card, "P1TL", "Driver"), QVariant("#5 - Halden"));
  EXPECT_EQ(Value(card, "P1TL", "P"), QVariant("1"));
  EXPECT_DOUBLE_EQ(Value(card, "VsP1TL", "LapTime").toDouble(), 1.0);
  EXPECT_EQ(Value(card, "P1BL", "Driver"), QVariant("A. Leader"));
  EXPECT_EQ(Value(card, "P1BL", "Lap"), QVariant(1));
  EXPECT_DOUBLE_EQ(Value(card, "P1BL", "ElapsedTime").toDouble(), 90.0);
  EXPECT_DOUBLE_EQ(Value(card, "VsP1BL", "S2").toDouble(), 1.0);

  // A car without a theoretical lap: no difference and no division by its zero time.
  Competitors[car].OptimalLap = TLapTimes();
  // One section of the session's best is cleared as well, so a gap on either side of the
  // comparison is covered.
  SessionBestLap.Sections[1].SectionTime = 0;
  // The same card is refreshed again, so its existing summary rows must take the new values and
  // not keep the old ones.
  card.Refresh(QStringLiteral("12"), options);
  EXPECT_TRUE(Value(card, "VsTL", "LapTime").isNull());
  EXPECT_DOUBLE_EQ(Value(card, "VsTL", "Speed").toDouble(), 0.0);
  // The session's best still has a time for S1; the car's missing time is enough to leave the
  // difference empty.
  EXPECT_TRUE(Value(card, "VsTL", "S1").isNull());
  EXPECT_TRUE(Value(card, "BTL", "S2").isNull());
}

TEST_F(TimeCardTest, SummaryRowsNeedOneCarAndP1FollowsTheTeamCarsClassWhenOthersAreExcluded) {
  CarWithLaps("12", {TimedLap(1, 92000, 92000, {})});
  const int32_t classLeader = CarWithLaps("7", {TimedLap(1, 95000, 95000, {})});
  CarWithLaps("5", {TimedLap(1, 90000, 90000, {})});
  ClassLeaders.resize(1);
  // Car 7 leads the team car's class although car 5 has the faster lap. With other classes
  // excluded, P1 must come from ClassLeaders, indexed by the class number 0.
  ClassLeaders[0].LeaderSlot = classLeader;
  TeamCar.ClassNr = 0;
  ExcludeOtherClasses = true;
  TimeCardOptions options;
  options.IncludeSessionSummary = true;
  TimeCard card(1);
  card.Refresh(QStringLiteral("12"), options);
  // Car 7 has no team name, so the text falls back to the number alone.
  EXPECT_EQ(Value(card, "P1TL", "Driver"), QVariant("Car #7"));
  TimeCard two(2);
  two.Refresh(QStringLiteral("12,5"), options);
  // The differences refer to a single car, so with two cars no summary row is added at all.
  EXPECT_EQ(Value(two, "BTL", "Driver"), QVariant("<no row>"));
}

// Two cars with steady laps of 90 and 91 seconds, so elapsed times are easy to work out, and a
// third car that exists but has no laps.
class CompareTwoLapsTest : public TimeCardTest {
 protected:
  void SetUp() override {
    TimeCardTest::SetUp();
    CarWithLaps("12", {TimedLap(1, 90000, 90000, {}), TimedLap(2, 90000, 180000, {}),
                       TimedLap(3, 90000, 270000, {}), TimedLap(4, 90000, 360000, {})});
    CarWithLaps("5", {TimedLap(1, 91000, 91000, {}), TimedLap(2, 91000, 182000, {}),
                      TimedLap(3, 91000, 273000, {}), TimedLap(4, 91000, 364000, {})});
    AddCar(QStringLiteral("9"));
  }
  TimeCard card_{1};
};

TEST_F(CompareTwoLapsTest, OneAnswerWithBothCarsAndATimeAsksNothingMore) {
  // An old list with a car that does not exist shows that the answer replaces the cars and does
  // not add to them.
  card_.CarList = {QStringLiteral("X"), QStringLiteral("12")};
  // The blank after the comma is ignored, and the time may be written as hours, minutes and
  // seconds: 0:02:55 is 175 seconds.
  dialogs_.QueueInput(QStringLiteral("12, 5,0:02:55"));
  ASSERT_TRUE(card_.CompareTwoLaps({}));
  ASSERT_EQ(dialogs_.Calls().size(), 1);
  EXPECT_EQ(dialogs_.Calls()[0].text, QStringLiteral("Car 1[,Car 2[,ElapsedTime]]:"));
  EXPECT_EQ(card_.CarList, (QStringList{"12", "5"}));
  // Each car's first lap ending at or after 175 s: 180 s and 182 s.
  EXPECT_EQ(card_.FilterText(), QStringLiteral("(ElapsedTime >= 180) AND (ElapsedTime<=182)"));
  EXPECT_EQ(Column(card_, "ElapsedTime"), (QVariantList{180.0, 182.0}));
}

TEST_F(CompareTwoLapsTest, OneCarAsksForTheSecondAndTheTimeAndEdgeTargetsTakeTheLastLap) {
  dialogs_.QueueInput(QStringLiteral("12"));
  dialogs_.QueueInput(QStringLiteral("5"));
  dialogs_.QueueInput(QStringLiteral("0"));  // at the first entry of the lap lists: the last laps
  ASSERT_TRUE(card_.CompareTwoLaps({}));
  ASSERT_EQ(dialogs_.Calls().size(), 3);
  EXPECT_EQ(dialogs_.Calls()[1].text, QStringLiteral("Car 2:"));
  EXPECT_EQ(dialogs_.Calls()[2].text, QStringLiteral("ElapsedTime"));
  // A target of 0 would match the start of the list, which is no lap to compare, so both cars use
  // their last lap: 4 * 90 = 360 and 4 * 91 = 364.
  EXPECT_EQ(Column(card_, "ElapsedTime"), (QVariantList{360.0, 364.0}));
  // A target beyond the end also gives the last lap. This function works in milliseconds, while
  // the table holds seconds.
  EXPECT_EQ(CompareLapElapsed(Competitors[0], 999999999), 360000);
  // The lap in progress (its crossings are there, its time is not) is no last lap.
  TCompetitorInfo running = Competitors[0];
  // An entry without a time stands for the lap in progress. It must be passed over at both edges,
  // or the comparison would use an elapsed time of 0.
  running.LapTimes.append(TLapTimes{});
  EXPECT_EQ(CompareLapElapsed(running, 0), 360000);
  EXPECT_EQ(CompareLapElapsed(running, 999999999), 360000);
}

TEST_F(CompareTwoLapsTest, AnUnknownCarOrOneWithoutLapsStopsBeforeTheCardIsTouched) {
  card_.Refresh(QStringLiteral("12"), {});
  // Car 9 is known but has no laps, and car 77 is unknown. In both cases the old car list and its
  // four laps must survive.
  for (const char* answer : {"12,9", "77,5"}) {
    dialogs_.Clear();
    dialogs_.QueueInput(QString::fromLatin1(answer));
    EXPECT_FALSE(card_.CompareTwoLaps({}));
    EXPECT_EQ(card_.CarList, (QStringList{"12"}));
    EXPECT_EQ(Column(card_, "Lap").size(), 4);
  }
  // The dialogs are cleared at the start of each round, so this list covers the second answer
  // only.
  EXPECT_EQ(dialogs_.Texts(), (QStringList{"Could not find Car 77"}));
  EXPECT_EQ(FindCompetitor(QStringLiteral("77")), -1);  // a typed number adds no car
}

// Cancel ends the command: before the second car nothing is touched; at the time, the card shows both
// cars' laps, unfiltered.
TEST_F(CompareTwoLapsTest, CancelEndsTheComparison) {
  card_.Refresh(QStringLiteral("12"), {});
  // The first round cancels at the first question, the second after one car was given. Neither may
  // change the card.
  for (const QList<std::optional<QString>>& answers :
       {QList<std::optional<QString>>{std::nullopt}, QList<std::optional<QString>>{"12", std::nullopt}}) {
    dialogs_.Clear();
    for (const std::optional<QString>& answer : answers) dialogs_.QueueInput(answer);
    EXPECT_FALSE(card_.CompareTwoLaps({}));
    EXPECT_EQ(card_.CarList, (QStringList{"12"}));
  }
  dialogs_.Clear();
  dialogs_.QueueInput(QStringLiteral("12,5"));
  dialogs_.QueueInput(std::nullopt);
  // Cancelling the time counts as success, because both cars are known by then: the result is
  // true, and all 4 + 4 laps are shown.
  ASSERT_TRUE(card_.CompareTwoLaps({}));
  EXPECT_EQ(dialogs_.Calls().size(), 2);
  EXPECT_TRUE(card_.FilterText().isEmpty());
  EXPECT_EQ(Column(card_, "Lap").size(), 8);
}

}  // namespace
}  // namespace tarvik
