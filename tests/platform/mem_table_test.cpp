/*
 * Checks the in-memory table that holds typed rows and walks them with a cursor. Rows keep their
 * number from appending, while the active index and the filter decide which records the cursor
 * sees and in what order. Row numbers start at 0 and record numbers at 1, so the two must not be
 * mixed up. The last test puts the table behind a Qt model, which shows the same record order.
 */
#include "platform/mem_table.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/date_time.h"
#include "platform/mem_table_model.h"

namespace tarvik {
namespace {

// A lap table as a report window fills it: rows appended in feed order.
class MemTableTest : public testing::Test {
 protected:
  void SetUp() override {
    table_.AddField("Nr", MemFieldType::kString);
    table_.AddField("Driver", MemFieldType::kString);
    table_.AddField("Lap", MemFieldType::kInteger);
    table_.AddField("LapTime", MemFieldType::kLargeint);
    table_.AddField("Speed", MemFieldType::kFloat);
    table_.AddField("InPit", MemFieldType::kBoolean);
    table_.AddField("When", MemFieldType::kDateTime);
    struct Row {
      const char* nr;
      const char* driver;
      int lap;
      qint64 time;
    };
    // The rows hold ties on purpose: two share the number 7, two share the time 90500, and some
    // drivers differ only in case. Speed, InPit and When stay null.
    const Row rows[] = {{"7", "bravo", 2, 91000},
                        {"12", "Alpha", 3, 90500},
                        {"3", "alpha", 2, 90500},
                        {"7", "Bravo", 1, 95000},
                        {"9", "charlie", 3, 92000}};
    for (const Row& r : rows) {
      const int row = table_.AppendRow();
      table_.SetValue(row, "Nr", r.nr);
      table_.SetValue(row, "Driver", r.driver);
      table_.SetValue(row, "Lap", r.lap);
      table_.SetValue(row, "LapTime", r.time);
    }
  }

  QStringList Column(const QString& field) {
    QStringList values;
    // Walks the table's own cursor and leaves it past the last record, so a caller that needs a
    // current row has to find it again afterwards.
    for (table_.First(); !table_.Eof(); table_.Next()) values.append(table_.FieldValue(field).toString());
    return values;
  }

  MemTable table_{"TimeCard_1_0"};
};

TEST_F(MemTableTest, ValuesTakeTheFieldType) {
  const int row = table_.AppendRow();
  // A new row starts with null in its fields; 2 is the position of Lap.
  EXPECT_TRUE(table_.IsNull(row, 2));
  struct Case {
    const char* field;
    QVariant in;
    QVariant out;
  };
  const QDateTime when(QDate(2024, 5, 26), QTime(12, 0));
  // Each value is converted to the type of its column when stored, so a date comes back as a day
  // count and the number 12 as text in Nr. Null stays null and is not turned into an empty string.
  const Case cases[] = {
      {"Lap", QVariant(QString("42")), QVariant(42)},
      {"Lap", QVariant(2.5), QVariant(2)},  // rounded half to even
      {"LapTime", QVariant(qint64(5000000000)), QVariant(qint64(5000000000))},
      {"Speed", QVariant(3), QVariant(3.0)},
      {"InPit", QVariant(1), QVariant(true)},
      {"When", QVariant(when), QVariant(ToTDateTime(when))},
      {"Nr", QVariant(12), QVariant(QString("12"))},
      {"Nr", QVariant(), QVariant()},
  };
  for (const Case& c : cases) {
    table_.SetValue(row, c.field, c.in);
    EXPECT_EQ(table_.Value(row, c.field), c.out) << c.field;
  }
  struct Bad {
    const char* field;
    QVariant in;
  };
  // Values that do not fit are refused rather than cut: 1 shifted by 40 is too large for the
  // integer column, and "yes" is no boolean.
  const Bad bad[] = {{"Lap", QVariant(QString("x"))},
                     {"Lap", QVariant(qint64(1) << 40)},
                     {"Speed", QVariant(QString("fast"))},
                     {"InPit", QVariant(QString("yes"))}};
  for (const Bad& b : bad) EXPECT_THROW(table_.SetValue(row, b.field, b.in), MemTableError) << b.field;
  EXPECT_THROW(table_.SetValue(row, "Nope", 1), MemTableError);
  EXPECT_THROW(table_.Value(99, 0), MemTableError);
  EXPECT_THROW(table_.AddField("nr", MemFieldType::kString), MemTableError);     // names ignore case
  EXPECT_THROW(table_.AddField("Extra", MemFieldType::kString), MemTableError);  // rows exist
}

TEST_F(MemTableTest, IndexesOrderTheRecords) {
  struct Case {
    const char* name;
    QList<MemIndexField> fields;
    QStringList nrs;
  };
  // The flags after the field name are descending and ignore case. Ties keep the appending order
  // even when descending, so 12 stays before 9 in ByLapDesc. ByLapTime puts 12 before 3 at 90500,
  // because the second field sorts the higher lap first.
  const Case cases[] = {
      {"", {}, {"7", "12", "3", "7", "9"}},              // order of appending
      {"ByLap", {{"Lap"}}, {"7", "7", "3", "12", "9"}},  // equal keys keep appending order
      {"ByLapDesc", {{"Lap", true}}, {"12", "9", "7", "3", "7"}},
      {"ByLapTime", {{"LapTime"}, {"Lap", true}}, {"12", "3", "7", "9", "7"}},
      {"ByDriverNoCase", {{"Driver", false, true}}, {"12", "3", "7", "7", "9"}},
      {"ByDriverCase", {{"Driver"}}, {"12", "7", "3", "7", "9"}},  // upper case sorts first
      {"ByNrText", {{"Nr"}}, {"12", "3", "7", "7", "9"}},          // strings compare as text
  };
  for (const Case& c : cases) {
    // The empty name stands for no index and is selected without being added.
    if (!c.fields.isEmpty()) table_.AddIndex(c.name, c.fields);
    table_.SetIndexName(c.name);
    EXPECT_EQ(Column("Nr"), c.nrs) << c.name;
  }
  EXPECT_THROW(table_.SetIndexName("Missing"), MemTableError);
  EXPECT_THROW(table_.AddIndex("Bad", {{"NoField"}}), MemTableError);
}

TEST_F(MemTableTest, FindOrCreateIndexReusesAnExactMatch) {
  const QList<MemIndexField> lapDescTime{{"Lap", true, true}, {"LapTime", false, true}};
  const QString name = table_.FindOrCreateIndex(lapDescTime);
  EXPECT_TRUE(table_.HasIndex(name));
  // Field names are matched without regard to case, so this finds the index made above. A
  // different direction, number of fields or case flag, as in the next three calls, gives another
  // one.
  EXPECT_EQ(table_.FindOrCreateIndex({{"lap", true, true}, {"laptime", false, true}}), name);
  EXPECT_NE(table_.FindOrCreateIndex({{"Lap", false, true}, {"LapTime", false, true}}), name);
  EXPECT_NE(table_.FindOrCreateIndex({{"Lap", true, true}}), name);
  EXPECT_NE(table_.FindOrCreateIndex({{"Lap", true, false}, {"LapTime", false, true}}), name);
  EXPECT_EQ(table_.IndexFields(name), lapDescTime);
  EXPECT_THROW(table_.FindOrCreateIndex({{"Nope"}}), MemTableError);
  // A name given by hand is never taken over by a created index.
  for (int n = 1; n <= 9; ++n) table_.AddIndex(QString("TempIndex%1").arg(n + 4), {{"Nr"}});
  // TempIndex5 to TempIndex13 are now taken by hand, after four created indexes, so a generator
  // that only counted upwards would run into them.
  const QString created = table_.FindOrCreateIndex({{"Driver"}});
  EXPECT_EQ(table_.IndexFields(created), QList<MemIndexField>({{"Driver"}}));
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(table_.IndexFields(QString("TempIndex%1").arg(n + 4)), QList<MemIndexField>({{"Nr"}}));
}

TEST_F(MemTableTest, FilterCursorAndLocate) {
  table_.AddIndex("ByLap", {{"Lap"}, {"Nr"}});
  table_.SetIndexName("ByLap");
  const int lap = table_.CheckedFieldIndex("Lap");
  // The predicate gets the table and a row number, not a record number. The column position is
  // looked up once and captured, which saves a search by name for each row.
  table_.SetFilter([lap](const MemTable& t, int row) { return t.Value(row, lap).toInt() >= 2; });
  EXPECT_EQ(table_.RecordCount(), 4);
  EXPECT_EQ(table_.RowCount(), 5);
  // Lap 1 is filtered out. Within a lap Nr sorts as text, so "12" comes before "9".
  EXPECT_EQ(Column("Nr"), QStringList({"3", "7", "12", "9"}));

  EXPECT_TRUE(table_.Locate({"Driver"}, {"ALPHA"}, true));
  // The search runs in index order: car 12 also matches "ALPHA" and was appended earlier, but 3 is
  // the first record.
  EXPECT_EQ(table_.FieldValue("Nr").toString(), "3");
  EXPECT_EQ(table_.RecNo(), 1);
  EXPECT_TRUE(table_.Locate({"Nr", "Lap"}, {"9", 3}));
  EXPECT_EQ(table_.RecNo(), 4);
  EXPECT_FALSE(table_.Locate({"Driver"}, {"ALPHA"}));  // case-sensitive by default: stays put
  EXPECT_FALSE(table_.Locate({"Lap"}, {1}));           // only in a filtered-out row
  EXPECT_THROW(table_.Locate({"Nr"}, {}), MemTableError);

  // Changing the current row's key keeps the cursor on it in its new place.
  ASSERT_TRUE(table_.Locate({"Nr"}, {"12"}));
  // With lap 2 the key of car 12 becomes the smallest, as "12" sorts before "3" and "7", so its
  // record moves from 3 to 1.
  table_.SetFieldValue("Lap", 2);
  EXPECT_EQ(table_.FieldValue("Nr").toString(), "12");
  EXPECT_EQ(table_.RecNo(), 1);
  EXPECT_FALSE(table_.Prior());
  EXPECT_TRUE(table_.Bof());
  table_.SetRecNo(4);
  // Trying to step past either end fails and sets Bof or Eof, which is what ends a loop like the
  // one in Column.
  EXPECT_FALSE(table_.Next());
  EXPECT_TRUE(table_.Eof());
  EXPECT_THROW(table_.SetRecNo(5), MemTableError);

  table_.ClearFilter();
  EXPECT_EQ(table_.RecordCount(), 5);
  table_.EmptyTable();
  EXPECT_EQ(table_.RecordCount(), 0);
  EXPECT_FALSE(table_.First());
  // Record number 0 means that there is no current record, and reading a field then throws.
  EXPECT_EQ(table_.RecNo(), 0);
  EXPECT_THROW(table_.FieldValue("Nr"), MemTableError);
  EXPECT_EQ(table_.IndexName(), "ByLap");  // emptying keeps fields and indexes
}

TEST_F(MemTableTest, DeletingTheCurrentRowMovesToTheNextRecord) {
  table_.AddIndex("ByLapTime", {{"LapTime", true}});
  table_.SetIndexName("ByLapTime");  // 7/1, 9, 7/2, 12, 3
  ASSERT_TRUE(table_.Locate({"Nr"}, {"9"}));
  table_.DeleteRow(table_.CurrentRow());
  // The cursor was on 92000, and the next lower time in this descending order is 91000.
  EXPECT_EQ(table_.FieldValue("LapTime").toLongLong(), 91000);
  // Row 3 is car 7 with 95000, the first record. Once it is gone, the current one moves up to
  // record 1.
  table_.DeleteRow(3);  // another row: the cursor keeps its record
  EXPECT_EQ(table_.FieldValue("LapTime").toLongLong(), 91000);
  EXPECT_EQ(table_.RecNo(), 1);
  table_.Last();
  table_.DeleteRow(table_.CurrentRow());  // the last record: moves back
  EXPECT_EQ(table_.FieldValue("Nr").toString(), "12");
  EXPECT_EQ(Column("Nr"), QStringList({"7", "12"}));
}

TEST_F(MemTableTest, ModelShowsRecordsInIndexOrder) {
  table_.SetValue(0, "Speed", 201.5);
  table_.SetValue(0, "InPit", true);
  table_.SetValue(0, "When", EncodeDate(2024, 5, 26) + EncodeTime(14, 5, 9, 0));
  table_.AddIndex("ByLap", {{"Lap", true}});
  table_.SetIndexName("ByLap");
  MemTableModel model(&table_);
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.columnCount(), 7);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Lap");
  model.SetDisplayLabel("lap", "L");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "L");
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "12");
  // Descending by lap, the records are 12, 9, then the first 7, so model row 2 is table row 0,
  // which got its values above.
  const QModelIndex first = model.index(2, 0);  // the first appended row, lap 2
  EXPECT_EQ(first.data().toString(), "7");
  EXPECT_EQ(model.index(2, 4).data().toString(), "201.5");
  EXPECT_EQ(model.index(2, 5).data().toString(), "True");
  EXPECT_EQ(model.index(2, 6).data().toString(), "2024-05-26 14:05:09");
  // Car 3 has no speed, and null is shown as blank text.
  EXPECT_EQ(model.index(3, 4).data().toString(), "");
  model.SetFormatter([](const MemTable&, int, int, const QVariant& v) { return "<" + v.toString() + ">"; });
  EXPECT_EQ(model.index(0, 2).data().toString(), "<3>");
  table_.EmptyTable();
  // The table was emptied directly, so the model is told to take over the new state before its row
  // count is read.
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tarvik
