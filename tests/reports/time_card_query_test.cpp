// The filter queries of a time card: over the card's own table or the session database, always on a
// connection that cannot write, with the top laps count bound.
#include "reports/time_card_query.h"

#include <QTemporaryDir>

#include "platform/database.h"
#include "reports/time_card.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

// Two data sources that must not be confused: a card with three laps for each of two cars, and a
// session database whose SessionLog has only two rows.
class TimeCardQueryTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    TLapTimes pushed = TimedLap(2, 88000, 178000, {});
    pushed.PushToPass = 8;
    TLapTimes yellow = TimedLap(3, 99000, 277000, {}, "T", "Y");
    yellow.PushToPass = 8;
    TLapTimes first = TimedLap(1, 90000, 90000, {});
    // Push-to-pass counts down 10, 8, 8 over laps 1 to 3. Only lap 2 is lower than the lap before
    // it, so it alone counts as a lap on which it was used.
    first.PushToPass = 10;
    CarWithLaps("12", {first, pushed, yellow});
    CarWithLaps(
        "5", {TimedLap(1, 91000, 91000, {}), TimedLap(2, 89000, 180000, {}), TimedLap(3, 95000, 275000, {})});
    card_.Refresh(QStringLiteral("12,5"), {});
    ASSERT_TRUE(dir_.isValid());
    session_.Open(dir_.filePath(QStringLiteral("session.abs")));
    session_.Execute(QStringLiteral("CREATE TABLE SessionLog (Number TEXT, Laps INTEGER, LapTime INTEGER)"));
    session_.Execute(QStringLiteral("INSERT INTO SessionLog VALUES ('12', 1, 90000), ('5', 1, 91000)"));
  }

  // Runs the query and returns one column in the order of the result. A check that depends on
  // order therefore needs an ORDER BY in its SQL.
  QVariantList Run(const QString& sql, const QString& field, const QVariantMap& parameters = {}) {
    const std::unique_ptr<MemTable> result =
        RunTimeCardQuery(sql, card_.Table()->Data(), session_, parameters);
    QVariantList values;
    for (int row = 0; row < result->RowCount(); ++row) values.append(result->Value(row, field));
    return values;
  }
  QString Name() const { return card_.Table()->Name(); }

  TimeCard card_{1};
  // Declared before session_, because members are destroyed in reverse order: the database closes
  // its file before the directory is removed.
  QTemporaryDir dir_;
  Database session_;
};

TEST_F(TimeCardQueryTest, PresetFiltersReadTheCardsOwnTable) {
  EXPECT_EQ(TimeCardDefaultQuery(Name()), QStringLiteral("SELECT * FROM ") + Name());
  EXPECT_EQ(Run(TimeCardDefaultQuery(Name()), "Lap").size(), 6);
  EXPECT_EQ(Run(TimeCardPresetQuery(Name(), TimeCardPreset::P2PLaps), "Lap"), (QVariantList{2}));
  EXPECT_EQ(Run(TimeCardPresetQuery(Name(), TimeCardPreset::NonGreenLaps), "Lap"), (QVariantList{3}));
  // The filter is extended by plain appending, so the preset must end where an ORDER BY may
  // follow. Five of the six laps remain; the yellow one at 277 seconds is missing.
  EXPECT_EQ(
      Run(TimeCardPresetQuery(Name(), TimeCardPreset::GreenLaps) + " ORDER BY ElapsedTime", "ElapsedTime"),
      (QVariantList{90.0, 91.0, 178.0, 180.0, 275.0}));
}

TEST_F(TimeCardQueryTest, TopLapsKeepsEachCarsFastestLapsThroughABoundCount) {
  // Car is text, so "12" sorts before "5". Car 12 keeps lap 2 (88 s) and lap 1 (90 s), car 5 keeps
  // lap 2 (89 s) and lap 1 (91 s).
  const QString sql = TimeCardTopLapsQuery(Name()) + QStringLiteral(" ORDER BY Car, LapTime");
  EXPECT_TRUE(sql.contains(kTopLapsParameter));
  EXPECT_EQ(Run(sql, "Lap", {{kTopLapsParameter, 2}}), (QVariantList{2, 1, 2, 1}));
  // The count has to be a whole number within a range: zero, negative and too large values are
  // refused, and so is a number with SQL behind it.
  for (const char* bad : {"abc", "0", "-3", "2; DELETE FROM SessionLog", "20001", ""})
    EXPECT_FALSE(ParseTopLaps(QString::fromLatin1(bad))) << bad;
  EXPECT_EQ(ParseTopLaps(QStringLiteral(" 3 ")), 3);
}

TEST_F(TimeCardQueryTest, AQueryThatDoesNotNameTheCardReadsTheSessionDatabase) {
  // The text does not mention the card's table name, and that is what sends the query to the
  // session database.
  EXPECT_EQ(Run(QStringLiteral("SELECT Number FROM SessionLog ORDER BY Number"), "Number"),
            (QVariantList{"12", "5"}));
}

TEST_F(TimeCardQueryTest, OnlyOneStatementThatReadsIsRun) {
  // Four ways to fail: a write to the session, a drop of the card's own table, a second statement
  // behind a harmless one, and a table that does not exist.
  for (const QString& sql :
       {QStringLiteral("DELETE FROM SessionLog"), QStringLiteral("DROP TABLE ") + Name(),
        QStringLiteral("SELECT 1; DELETE FROM SessionLog"), QStringLiteral("SELECT * FROM SessionLogg")}) {
    EXPECT_THROW(Run(sql, "Number"), DatabaseError) << sql.toStdString();
  }
  // The exceptions alone do not prove that nothing ran first, so both sources are counted again:
  // two session rows and six laps.
  EXPECT_EQ(session_.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SessionLog")).toInt(), 2);
  EXPECT_EQ(card_.Table()->Data().RowCount(), 6);
}

TEST_F(TimeCardQueryTest, ResultColumnsKeepTheCardsTypes) {
  const std::unique_ptr<MemTable> result =
      RunTimeCardQuery(TimeCardDefaultQuery(Name()), card_.Table()->Data(), session_, {});
  // The result has the card's fields with their types, booleans included, so the grid can format a
  // filter result like the card itself.
  EXPECT_EQ(result->FieldCount(), card_.Table()->Data().FieldCount());
  EXPECT_EQ(result->FieldDef(result->FieldIndex("LapTime")).type, MemFieldType::kFloat);
  EXPECT_EQ(result->FieldDef(result->FieldIndex("S1_OT")).type, MemFieldType::kBoolean);
}

}  // namespace
}  // namespace tarvik
