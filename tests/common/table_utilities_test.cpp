/*
 * Covers three helpers: building a sort index on a memory table from field texts, splitting a file
 * dialog filter into name and mask pairs, and copying a whole database to a new file. The index
 * test also sorts rows through the index it asked for. The copy tests build a small source
 * database on disk, copy it and compare text dumps of both sides, then check that refused copies
 * leave the source usable.
 */
#include "common/table_utilities.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/database.h"
#include "platform/mem_table.h"

namespace tarvik {
namespace {

TEST(SetTableSortIndex, AsksForACaseInsensitiveIndexOfOneOrTwoFields) {
  MemTable table("F2");
  table.AddField("Name", MemFieldType::kString);
  table.AddField("Lap", MemFieldType::kInteger);
  table.AddField("Position", MemFieldType::kInteger);
  struct Case {
    const char* first;
    const char* second;
    QList<MemIndexField> fields;
  };
  // In the expected fields the first flag is the descending order asked for by " DESC" and the
  // second is case insensitivity, which is set for integer fields too. An empty second text gives
  // an index of one field, while the same field named twice is kept twice.
  const Case cases[] = {
      {"Lap DESC", "Position", {{"Lap", true, true}, {"Position", false, true}}},
      {"Name DESC", "", {{"Name", true, true}}},
      {"Name", "Name", {{"Name", false, true}, {"Name", false, true}}},
      {"Position", "Lap DESC", {{"Position", false, true}, {"Lap", true, true}}},
  };
  for (const Case& c : cases) {
    const QString name = SetTableSortIndex(c.first, c.second, table);
    EXPECT_EQ(table.IndexFields(name), c.fields) << c.first << " / " << c.second;
    EXPECT_EQ(SetTableSortIndex(c.first, c.second, table), name) << "an existing index is reused";
  }
  EXPECT_THROW(SetTableSortIndex("Speed", "", table), MemTableError);
  EXPECT_THROW(SetTableSortIndex("Lap desc", "", table), MemTableError);  // " DESC" is matched exactly
  EXPECT_THROW(SetTableSortIndex("Lap", "Nope DESC", table), MemTableError);

  const QStringList names{"bravo", "Alpha", "charlie", "alpha"};
  // Alpha and alpha are equal to this index. They come out in the order they were added, although
  // the sort is descending.
  for (const QString& n : names) table.SetValue(table.AppendRow(), "Name", n);
  table.SetIndexName(SetTableSortIndex("Name DESC", "", table));
  QStringList ordered;
  for (table.First(); !table.Eof(); table.Next()) ordered.append(table.FieldValue("Name").toString());
  EXPECT_EQ(ordered, QStringList({"charlie", "bravo", "Alpha", "alpha"}));
}

TEST(SetDialogFileTypes, SplitsNameAndMaskPairs) {
  using Types = QList<DialogFileType>;
  struct Case {
    const char* filter;
    Types types;
  };
  // A bar inside quotes does not split, a name without a mask gets an empty one, and a bar at the
  // end adds no further pair.
  const Case cases[] = {
      {"CSV|*.csv|All Files|*.*", {{"CSV", "*.csv"}, {"All Files", "*.*"}}},
      {"", {}},
      {"Text files", {{"Text files", ""}}},
      {"CSV|*.csv|Excel", {{"CSV", "*.csv"}, {"Excel", ""}}},
      {"\"A|B\"|*.ab", {{"A|B", "*.ab"}}},
      {"Logs|*.log;*.txt|", {{"Logs", "*.log;*.txt"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SetDialogFileTypes(c.filter), c.types) << c.filter;
}

// Builds a source database holding what a copy could easily lose: a gap in the numbering, NULLs,
// quotes in texts, a blob and a descending index.
class CopyDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    source_.Open(dir_.filePath("RiR.abs"));
    // With AUTOINCREMENT, SQLite remembers the highest number ever used in a table of its own. The
    // copy has to carry that over too, or its next number could differ from the source's.
    source_.ExecuteScript(
        "CREATE TABLE Competitors (IDX INTEGER PRIMARY KEY AUTOINCREMENT, Number TEXT, ShortName TEXT, "
        "Points INTEGER, FuelEconomy_G REAL, Photo BLOB);"
        "CREATE INDEX Competitors_Number ON Competitors (Number);"
        "CREATE TABLE FlagTimes (TrackStatus TEXT, TOD REAL, Comment TEXT);"
        "CREATE INDEX FlagTimes_TOD ON FlagTimes (TOD DESC);");
    const QVariantList rows[] = {{"7", "O'Neil", 12, 3.25, QVariant()},
                                 {"12", "\"Quote\"", QVariant(), 0.5, QVariant()}};
    for (const QVariantList& r : rows)
      source_.Execute(
          "INSERT INTO Competitors (Number, ShortName, Points, FuelEconomy_G, Photo) VALUES (?, ?, ?, ?, ?)",
          r);
    Statement blob = source_.Prepare("UPDATE Competitors SET Photo = ?1 WHERE Number = '7'");
    // The length is given because the blob holds a zero byte, at which a plain C string would end.
    blob.BindBlob(1, QByteArray("\x89PNG\0\1", 6));
    blob.Execute();
    // This row had IDX 2. AUTOINCREMENT does not use that number again, even though it was the
    // highest.
    source_.Execute("DELETE FROM Competitors WHERE Number = '12'");
    source_.Execute("INSERT INTO Competitors (Number) VALUES ('99')");  // IDX 3: gaps are kept
    source_.Execute("INSERT INTO FlagTimes VALUES ('GREEN', 45000.5, NULL)");
  }

  // Gives one line for each table with its columns and indexes, then one for each row. quote()
  // writes a value as an SQL literal, so NULL differs from an empty text and a blob shows its
  // bytes. The joined text comes after the columns of the *, hence the last column is read.
  QStringList Dump(Database& db) {
    QStringList lines;
    for (const QString& table : db.TableNames()) {
      lines.append(table + ": " + db.ColumnNames(table).join(',') + " / " + db.IndexNames(table).join(','));
      Statement rows = db.Prepare("SELECT *, quote(" + db.ColumnNames(table).join(") || quote(") + ") FROM " +
                                  Database::QuoteIdentifier(table));
      while (rows.Step()) lines.append(rows.ColumnText(rows.ColumnCount() - 1));
    }
    return lines;
  }

  QTemporaryDir dir_;
  Database source_;
};

TEST_F(CopyDatabaseTest, CopiesEveryTableWithItsIndexesAndRowsExactly) {
  const QString copy = dir_.filePath("RiR_2024_05_26_14-05-09.abs");
  CopyDatabase(copy, source_);
  Database copied;
  copied.Open(copy, Database::OpenMode::kOpenExisting);
  EXPECT_EQ(Dump(copied), Dump(source_));
  // Two table lines, two competitors and one flag time make five. Without this check two empty
  // dumps would also compare equal.
  EXPECT_EQ(Dump(copied).size(), 5);
  EXPECT_EQ(copied.QueryValue("SELECT IDX FROM Competitors WHERE Number = '99'").toInt(), 3);
  // The copy keeps counting where the source did.
  copied.Execute("INSERT INTO Competitors (Number) VALUES ('1')");
  EXPECT_EQ(copied.LastInsertRowId(), 4);
  // The source is left as it was: usable, nothing attached.
  EXPECT_EQ(source_.QueryValue("SELECT COUNT(*) FROM pragma_database_list").toInt(), 1);
  source_.Execute("INSERT INTO FlagTimes VALUES ('YELLOW', 45001, 'debris')");
}

TEST_F(CopyDatabaseTest, RefusesWhatWouldLoseOrMixData) {
  const QString copy = dir_.filePath("copy.abs");
  CopyDatabase(copy, source_);
  EXPECT_THROW(CopyDatabase(copy, source_), DatabaseError);  // its tables exist there already
  // This is the source's own file.
  EXPECT_THROW(CopyDatabase(dir_.filePath("RiR.abs"), source_), DatabaseError);
  EXPECT_THROW(CopyDatabase(dir_.filePath("no/such/folder/copy.abs"), source_), DatabaseError);
  // A source inside a transaction is refused, and the rollback then ends the transaction for the
  // checks that follow.
  source_.Begin();
  EXPECT_THROW(CopyDatabase(dir_.filePath("other.abs"), source_), DatabaseError);
  source_.Rollback();
  Database closed;
  EXPECT_THROW(CopyDatabase(dir_.filePath("other.abs"), closed), DatabaseError);
  // After all the refusals the source still has both competitors and no other database attached.
  EXPECT_EQ(source_.QueryValue("SELECT COUNT(*) FROM Competitors").toInt(), 2);
  EXPECT_EQ(source_.QueryValue("SELECT COUNT(*) FROM pragma_database_list").toInt(), 1);
}

}  // namespace
}  // namespace tarvik
