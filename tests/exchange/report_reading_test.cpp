// The reading rules the report readers share, the identification of a report by its first line, and
// the loading of report files in their encodings.
#include "exchange/reportimport/report_reading.h"

#include <QStringEncoder>

#include "exchange/reportimport/report_text_file.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

using ReportReading = ReportImportTest;

// ReportTime reads seconds and scales them by 1000 times the session's TimeFactor. At factor 1,
// 1.2345 s is 1234.5 and goes to the even 1234, while 1.2355 s is 1235.5 and goes to 1236.
TEST_F(ReportReading, TimesBecomeTimeUnitsRoundedHalfToEven) {
  struct Case {
    int factor;
    const char* text;
    std::optional<int64_t> units;
  };
  // At factor 10, 300000 s would be 3,000,000,000 units, above the signed 32-bit maximum of
  // 2,147,483,647, so the reader gives no value rather than a wrapped one. Empty text, a minutes
  // form with a colon and plain words give no value either.
  const Case cases[] = {
      {1, "83.123", 83123},          {1, "1.2345", 1234},         {1, "1.2355", 1236},
      {10, "50400.1234", 504001234}, {10, "0.0001", 1},           {1, "-2.5", -2500},
      {1, "", std::nullopt},         {1, "1:23.4", std::nullopt}, {1, "abc", std::nullopt},
      {10, "300000", std::nullopt},  // beyond a 32-bit time field
  };
  for (const Case& c : cases) {
    LiveSessionInfo.TimeFactor = c.factor;
    EXPECT_EQ(ReportTime(QString::fromLatin1(c.text)), c.units) << c.text << " x" << c.factor;
  }
  // The separator replaces the point instead of joining it: once it is a comma, "1.5" is no longer
  // a number.
  SetDecimalSeparator(u',');
  LiveSessionInfo.TimeFactor = 1;
  EXPECT_EQ(ReportTime(QStringLiteral("1,5")), 1500);
  EXPECT_EQ(ReportTime(QStringLiteral("1.5")), std::nullopt);
}

// Flag words are matched with their case, and a word without a translation passes through
// unchanged, as "checker" and "Y" do.
TEST_F(ReportReading, FlagsFieldsAndLaps) {
  EXPECT_EQ(ReportFlag(QStringLiteral("PostSession")), QStringLiteral("C"));
  EXPECT_EQ(ReportFlag(QStringLiteral("Checker")), QStringLiteral("K"));
  EXPECT_EQ(ReportFlag(QStringLiteral("checker")), QStringLiteral("checker"));
  EXPECT_EQ(ReportFlag(QStringLiteral("Y")), QStringLiteral("Y"));

  // Spaces around a field are dropped and a comma inside quotes does not split it. Only the simple
  // quoted field loses its quotes; one with doubled quotes inside comes back raw, outer quotes
  // included.
  ReportFields fields(QStringLiteral(" 5 ,\"Smith, Jo\", \"x\"\"y\" ,last"));
  EXPECT_EQ(fields.Next(), QStringLiteral("5"));
  EXPECT_EQ(fields.Next(), QStringLiteral("Smith, Jo"));
  EXPECT_EQ(fields.Next(), QStringLiteral("\"x\"\"y\""));  // no other unquoting
  EXPECT_EQ(fields.Next(), QStringLiteral("last"));
  // Reading past the last field yields an empty string, so a short line needs no count beforehand.
  EXPECT_EQ(fields.Next(), QString());

  // Both ends of the range 0 to 20000 are accepted.
  EXPECT_TRUE(IsImportableLap(0));
  EXPECT_TRUE(IsImportableLap(20000));
  EXPECT_FALSE(IsImportableLap(-1));
  EXPECT_FALSE(IsImportableLap(20001));
  EXPECT_EQ(ReportWholeNumber(QStringLiteral("-12")), -12);
  EXPECT_EQ(ReportWholeNumber(QStringLiteral("1.5")), std::nullopt);
}

TEST(ReportIdentification, ByTheFirstLine) {
  struct Case {
    QString line;
    TavrelReport report;
  };
  const QString results = QString::fromLatin1(kResultsHeader);
  // These column names are recognised below with "Row," in front, whereas the kPassingsHeader form
  // must start the line itself.
  const QString passingsRaw = QStringLiteral(
      "EventName,TrackName,RunName,StartTime,RunType,No,LastName,FirstName,TeamName,Equipment,DecoderID,"
      "LoopID");
  // Extra columns after a known header do no harm, but a column before it or a change of case
  // makes the report Unknown.
  const Case cases[] = {
      {QString::fromLatin1(kSectionsHeader), TavrelReport::Sections},
      {QString::fromLatin1(kPassingsHeader) + QStringLiteral(",Extra"), TavrelReport::Passings},
      {QStringLiteral("Row,") + passingsRaw, TavrelReport::Passings},
      {QStringLiteral("Row,") + QString::fromLatin1(kPassingsHeader), TavrelReport::Unknown},
      {QString::fromLatin1(kSessionDetailHeader) + QStringLiteral(",Position"), TavrelReport::SessionDetail},
      {results + QStringLiteral(",Extra"), TavrelReport::Results},
      {QStringLiteral("Row,") + results, TavrelReport::Unknown},
      {results.toLower(), TavrelReport::Unknown},
      {QString(), TavrelReport::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(IdentifyReport(c.line), c.report) << c.line.toStdString();
}

TEST_F(ReportReading, FilesLoadInTheirEncodings) {
  // The text mixes CR LF, a lone CR and a lone LF. Each ends one line, and the final LF adds no
  // empty fourth line.
  const QString text = QStringLiteral(u"Header\r\n12,Müller\rlast\n");
  const QStringList expected{QStringLiteral("Header"), QStringLiteral(u"12,Müller"), QStringLiteral("last")};
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QStringEncoder utf16le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  QStringEncoder utf16be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
  // The Latin-1 bytes carry no mark, but their single byte for ü is not valid UTF-8, which sets
  // them apart from the unmarked UTF-8 case.
  const Case cases[] = {
      {"utf8", text.toUtf8()},     {"utf8-bom", "\xEF\xBB\xBF" + text.toUtf8()},
      {"latin1", text.toLatin1()}, {"utf16le", utf16le(text)},
      {"utf16be", utf16be(text)},
  };
  for (const Case& c : cases) {
    QStringList lines;
    QString error;
    ASSERT_TRUE(LoadReportLines(WriteFile(QString::fromLatin1(c.name), c.bytes), lines, &error)) << c.name;
    EXPECT_EQ(lines, expected) << c.name;
  }
  // A first line of exactly "ÿþE" is a UTF-16 report read as single-byte text: it is read again.
  QStringList lines;
  // The file holds these characters encoded as UTF-8, not a real UTF-16 mark, so the second
  // reading has no meaningful text to expect. The check is only that the first line changed.
  ASSERT_TRUE(LoadReportLines(WriteFile("mark", QStringLiteral(u"ÿþE\r\nx\r\n").toUtf8()), lines, nullptr));
  EXPECT_NE(lines.value(0), QStringLiteral(u"ÿþE"));
  // One more character on the first line is enough to keep the text as first read.
  ASSERT_TRUE(LoadReportLines(WriteFile("longer", QStringLiteral(u"ÿþEx\r\n").toUtf8()), lines, nullptr));
  EXPECT_EQ(lines.value(0), QStringLiteral(u"ÿþEx"));
  QString error;
  EXPECT_FALSE(LoadReportLines(dir_.filePath("missing.csv"), lines, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tarvik
