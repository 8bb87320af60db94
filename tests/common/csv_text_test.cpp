/*
 * Checks how texts become CSV fields and how lines become a file. One table sends each text
 * through three quoting functions, which differ in whether they always quote and whether they put
 * an apostrophe before a possible formula. The file functions take finished lines, and hand back
 * an empty optional on success or a value on failure instead of throwing.
 */
#include "common/csv_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tarvik {
namespace {

TEST(CsvTextTest, CellsAreQuotedAsRfc4180SaysAndFeedTextsNeverStartAFormula) {
  struct Case {
    const char* name;
    QString text;
    QString quoted;  // QuotedCsvText
    QString field;   // CsvField
    QString grid;    // CsvGridField
  };
  // CsvField just quotes where the format needs it, so =HYPERLINK keeps its sign. CsvGridField
  // adds the apostrophe except before negative numbers and times, and QuotedCsvText adds it before
  // these as well: -1.234 becomes "'-1.234".
  const Case cases[] = {
      {"plain", "Smith", "\"Smith\"", "Smith", "Smith"},
      {"comma", "Smith, Jr.", "\"Smith, Jr.\"", "\"Smith, Jr.\"", "\"Smith, Jr.\""},
      {"quotes doubled", "the \"Flyer\"", "\"the \"\"Flyer\"\"\"", "\"the \"\"Flyer\"\"\"",
       "\"the \"\"Flyer\"\"\""},
      {"line break", "a\nb", "\"a\nb\"", "\"a\nb\"", "\"a\nb\""},
      {"formula", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\"\"x\"\")\"",
       "\"'=HYPERLINK(\"\"x\"\")\""},
      {"plus", "+1 pit", "\"'+1 pit\"", "+1 pit", "'+1 pit"},
      {"at", "@team", "\"'@team\"", "@team", "'@team"},
      {"negative gap", "-1.234", "\"'-1.234\"", "-1.234", "-1.234"},
      {"negative time", "-1:02.345", "\"'-1:02.345\"", "-1:02.345", "-1:02.345"},
      {"no time mark", "-.---", "\"'-.---\"", "-.---", "'-.---"},
      {"decimal comma", "83,234", "\"83,234\"", "\"83,234\"", "\"83,234\""},
      {"non-Latin", QString::fromUtf8("Łukasz Żółć 佐藤"), QString::fromUtf8("\"Łukasz Żółć 佐藤\""),
       QString::fromUtf8("Łukasz Żółć 佐藤"), QString::fromUtf8("Łukasz Żółć 佐藤")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedCsvText(c.text), c.quoted);
    EXPECT_EQ(CsvField(c.text), c.field);
    EXPECT_EQ(CsvGridField(c.text), c.grid);
  }
}

TEST(CsvTextTest, FilesAreUtf8WithCrLfAndAppendingKeepsWhatIsThere) {
  QTemporaryDir dir;
  const QString path = dir.filePath("laps.csv");
  // An ASSERT, since the bytes compared below mean nothing unless both writes went through.
  ASSERT_EQ(WriteCsvFile(path, {"a,b", QString::fromUtf8("\"Żółć\"")}), std::nullopt);
  ASSERT_EQ(AppendCsvFile(path, {"c"}), std::nullopt);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a,b\r\n\"\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\"\r\nc\r\n"));
  EXPECT_TRUE(WriteCsvFile(dir.filePath("missing/laps.csv"), {"a"}).has_value());
  // An extension that is already there is kept, even when it is not csv.
  EXPECT_EQ(WithCsvExtension("report"), "report.csv");
  EXPECT_EQ(WithCsvExtension("report.txt"), "report.txt");
}

}  // namespace
}  // namespace tarvik
