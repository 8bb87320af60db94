/*
 * Pins down how an INI file is parsed, edited in memory and written back. Text or a file is loaded
 * into ordered sections, typed reads and writes work on those, and the result is compared as text
 * or as raw bytes on disk. In the default mode changes reach the disk only through UpdateFile,
 * while the immediate mode writes at each change. Names match without regard to case, and a read
 * that finds no usable value gives the caller's fallback.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/number_conversion.h"

namespace tarvik {
namespace {

const QString kData = QStringLiteral(TARVIK_TEST_DATA "/ini/");

// Gives an empty array both for an empty file and for one that cannot be opened, so comparing with
// "" does not prove that the file exists.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(IniFile, WritesTheRuntimeLayoutAndReadsItBackByteForByte) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.ini"), second = dir.filePath("second.ini");
  IniFile ini(first);
  // The value holds an equals sign itself, so reading has to split the line at the first one only.
  ini.WriteString("Main", "Caption", "Lap = 3");
  ini.WriteInteger("Main", "Left", -12);
  ini.WriteString("Empty Value", "Key", "");
  ini.WriteString(QString::fromUtf8("Fahrer Ü"), "Car 7", QString::fromUtf8("Renée 日本"));
  ini.WriteFloat("Print", "Top Margin", 0.75);
  ini.WriteDateTime("Times", "Start", EncodeDate(2024, 5, 26) + EncodeTime(11, 45, 3, 7));
  ini.WriteString("Main", "Caption", "changed");  // replaced in place, order kept
  ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();

  // Lines end in CR LF, text is UTF-8 and a blank line closes each section. The literal is split
  // after \xA9 because the next character, e, is a hex digit and would be taken into the escape.
  const QByteArray expected =
      "[Main]\r\nCaption=changed\r\nLeft=-12\r\n\r\n"
      "[Empty Value]\r\nKey=\r\n\r\n"
      "[Fahrer \xC3\x9C]\r\nCar 7=Ren\xC3\xA9"
      "e \xE6\x97\xA5\xE6\x9C\xAC\r\n\r\n"
      "[Print]\r\nTop Margin=0.75\r\n\r\n"
      "[Times]\r\nStart=2024-05-26 11:45:03.007\r\n\r\n";
  EXPECT_EQ(FileBytes(first), expected);

  IniFile reread(first);
  // Case is ignored beyond ASCII too: "fahrer ü" has to find the section written as "Fahrer Ü".
  EXPECT_EQ(reread.ReadString(QString::fromUtf8("fahrer ü"), "CAR 7", ""), QString::fromUtf8("Renée 日本"));
  ASSERT_TRUE(QFile::copy(first, second));
  IniFile again(second);
  ASSERT_TRUE(again.UpdateFile());
  EXPECT_EQ(FileBytes(second), expected);
}

TEST(IniFile, ReadsCrLfBomBlanksCommentsAndDuplicates) {
  IniFile ini(kData + "crlf_bom_blanks.ini");
  EXPECT_EQ(ini.ReadSections(),
            QStringList({"Main Window", "Drivers"}));  // "[ main window ]" continues the first
  EXPECT_EQ(ini.ReadSection("MAIN WINDOW"), QStringList({"Left", "Top", "Caption", "Width"}));
  EXPECT_EQ(ini.ReadInteger("main window", "left", 0), 120);  // first of duplicate keys wins
  EXPECT_EQ(ini.ReadString("Main Window", "Caption", ""), "Lap = 3 of 10");
  EXPECT_EQ(ini.ReadString("Drivers", "Car 7", ""), QString::fromUtf8("Renée"));
  EXPECT_FALSE(ini.ValueExists("Main Window", ";kept comment"));
  // Blank lines of the input are not kept as they were; one follows each section instead. Comments
  // and the duplicate LEFT stay in place, and the repeated section header is gone because its keys
  // joined the first section.
  EXPECT_EQ(ini.Text(),
            "; timing settings\r\n[Main Window]\r\nLeft=120\r\nTop=45\r\nCaption=Lap = 3 of 10\r\n"
            ";kept comment\r\nLEFT=999\r\nWidth=800\r\n\r\n[Drivers]\r\nCar 7=" +
                QString::fromUtf8("Renée") + "\r\n\r\n");

  // Deleting the first of two duplicates uncovers the second.
  ini.DeleteKey("Main Window", "Left");
  EXPECT_EQ(ini.ReadInteger("Main Window", "Left", 0), 999);

  IniFile lf;
  // Bare LF endings and spaces around the equals sign are accepted on reading.
  lf.SetText("[A]\nx=1\n\n[B]\ny = two\n");
  EXPECT_EQ(lf.ReadInteger("a", "X", 0), 1);
  EXPECT_EQ(lf.ReadString("b", "y", ""), "two");

  IniFile latin1(kData + "latin1.ini");
  EXPECT_EQ(latin1.ReadString("Drivers", "Car 7", ""), QString::fromUtf8("Renée"));
}

TEST(IniFile, MissingFileIsEmptyAndFailedWritesReportAnError) {
  QTemporaryDir dir;
  IniFile missing(dir.filePath("absent.ini"));
  EXPECT_TRUE(missing.ReadSections().isEmpty());
  // A file that does not exist counts as empty, not as an error, so a first run simply gets the
  // fallbacks.
  EXPECT_TRUE(missing.ErrorString().isEmpty());
  EXPECT_EQ(missing.ReadString("A", "B", "fallback"), "fallback");

  IniFile noFolder(dir.filePath("no/such/folder/x.ini"));
  noFolder.WriteString("A", "B", "1");
  EXPECT_FALSE(noFolder.UpdateFile());
  EXPECT_FALSE(noFolder.ErrorString().isEmpty());

  IniFile isFolder(dir.path());
  EXPECT_FALSE(isFolder.UpdateFile());

  // Without a path there is nowhere to write, so UpdateFile fails, yet the value can still be read
  // from memory.
  IniFile inMemory;
  inMemory.WriteString("A", "B", "1");
  EXPECT_FALSE(inMemory.UpdateFile());
  EXPECT_EQ(inMemory.ReadString("A", "B", ""), "1");

  // A failing immediate write keeps the change in memory and says why.
  IniFile immediate(dir.filePath("gone/x.ini"), IniFile::WriteMode::Immediately);
  immediate.WriteInteger("A", "B", 5);
  EXPECT_EQ(immediate.ReadInteger("A", "B", 0), 5);
  EXPECT_FALSE(immediate.ErrorString().isEmpty());
}

TEST(IniFile, ImmediateModeRewritesTheFileOnEveryChange) {
  QTemporaryDir dir;
  const QString path = dir.filePath("live.ini");
  IniFile ini(path, IniFile::WriteMode::Immediately);
  ini.WriteString("A", "x", "1");
  EXPECT_EQ(FileBytes(path), "[A]\r\nx=1\r\n\r\n");
  ini.WriteBool("B", "y", true);
  ini.DeleteKey("A", "x");
  // Deleting the last key leaves its section behind as a bare header; it takes EraseSection to
  // remove that.
  EXPECT_EQ(FileBytes(path), "[A]\r\n\r\n[B]\r\ny=1\r\n\r\n");
  ini.EraseSection("a");
  EXPECT_EQ(FileBytes(path), "[B]\r\ny=1\r\n\r\n");
  ini.Clear();
  EXPECT_EQ(FileBytes(path), "");

  IniFile onUpdate(path);
  onUpdate.WriteString("C", "z", "3");
  // The file is still empty from the Clear above, as the default mode holds the change until
  // UpdateFile.
  EXPECT_EQ(FileBytes(path), "");
}

TEST(IniFile, OutsideNamesAndValuesCannotInjectLines) {
  struct Case {
    QString in, out;
  };
  // A closing bracket, an equals sign and each line-break character become one underscore, so
  // "a\r\nb" gets two. An opening bracket or a semicolon is replaced only at the start, where it
  // would begin a header or a comment, and outer blanks are trimmed.
  const Case names[] = {{"12", "12"},
                        {"a]b", "a_b"},
                        {"k=v", "k_v"},
                        {"[Evil]", "_Evil_"},
                        {";comment", "_comment"},
                        {"a\r\nb", "a__b"},
                        {"  padded\t", "padded"},
                        {"in[side", "in[side"},
                        {"", ""}};
  for (const Case& c : names) EXPECT_EQ(IniFile::SafeName(c.in), c.out) << c.in.toStdString();

  const QString section = "7]\r\n[Injected", key = "Driver=x\n;", value = "Ann\r\n[Other]\r\nk=v";
  IniFile ini;
  ini.WriteString(section, key, value);
  IniFile reread;
  reread.SetText(ini.Text());
  // The bracket, CR and LF after the 7 give three underscores, and the inner opening bracket may
  // stay.
  EXPECT_EQ(reread.ReadSections(), QStringList({"7___[Injected"}));
  EXPECT_EQ(reread.ReadSection(section), QStringList({"Driver_x_;"}));
  // Reading cleans the names the same way as writing, so callers can pass the raw ones. In values
  // the line breaks turn into spaces, two for each CR LF, and the rest is kept.
  EXPECT_EQ(reread.ReadString(section, key, ""), "Ann  [Other]  k=v");
  EXPECT_TRUE(reread.ValueExists(section, key));
}

TEST(IniFile, TypedValuesConvertOrFallBack) {
  IniFile ini;
  ini.SetText(
      "[T]\nhex=$1F\nbad=12a\nempty=\nzero=0\ntwo=2\nword=True\n"
      "point=1.5\ncomma=2,5\nstamp=2024-05-26 11:45:03.007\nshort=2024-05-26\ndays=45000.5\n"
      "badstamp=2024-02-30 10:00:00.000\n");
  // The separator is shared beyond this object, so it is set here to show its effect on the file
  // and reset before the test goes on.
  SetDecimalSeparator(u',');
  struct IntCase {
    const char* key;
    int32_t out;
  };
  for (const IntCase& c : {IntCase{"hex", 31}, {"bad", -1}, {"empty", -1}, {"missing", -1}, {"two", 2}})
    EXPECT_EQ(ini.ReadInteger("T", c.key, -1), c.out) << c.key;
  struct BoolCase {
    const char* key;
    bool fallback, out;
  };
  // A boolean is read as a number: zero is false, and any other number, such as 2, is true. "True"
  // is not a number, so the fallback decides.
  for (const BoolCase& c : {BoolCase{"zero", true, false},
                            {"two", false, true},
                            {"word", true, true},
                            {"word", false, false},
                            {"missing", true, true}})
    EXPECT_EQ(ini.ReadBool("T", c.key, c.fallback), c.out) << c.key;
  struct FloatCase {
    const char* key;
    double out;
  };
  // Both 1.5 and 2,5 are understood while the comma is the separator, but "12a" is refused as a
  // whole and not read as 12.
  for (const FloatCase& c : {FloatCase{"point", 1.5}, {"comma", 2.5}, {"bad", -1}, {"days", 45000.5}})
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", c.key, -1), c.out) << c.key;
  ini.WriteFloat("T", "written", 2.25);
  EXPECT_EQ(ini.ReadString("T", "written", ""), "2.25");  // always a full stop in files
  ResetDecimalSeparator();

  const TDateTime stamp = EncodeDate(2024, 5, 26) + EncodeTime(11, 45, 3, 7);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "stamp", 0), stamp);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "short", 0), EncodeDate(2024, 5, 26));
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "days", 0), 45000.5);
  // 30 February has the right shape but is no real date, so the fallback is returned.
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "badstamp", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "missing", -1), -1);

  ini.WriteBool("T", "flag", false);
  EXPECT_EQ(ini.ReadString("T", "flag", ""), "0");
  // Edge values for a text form with milliseconds: a negative day count with a fraction, a moment
  // about 9 microseconds before midnight that rounds into the next day, a number far outside the
  // calendar, and one just before the year 10000.
  const TDateTime times[] = {stamp,
                             0.0,
                             EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0),
                             EncodeDate(2024, 1, 1) - 1e-10,
                             1e300,
                             2958466.0 - 5e-10};
  for (TDateTime t : times) {
    ini.WriteDateTime("T", "t", t);
    // The tolerance of 1e-9 days is about 0.09 milliseconds. The fallback -7 is none of the tested
    // values, so a failed read cannot pass.
    EXPECT_NEAR(ini.ReadDateTime("T", "t", -7), t, 1e-9) << ini.ReadString("T", "t", "").toStdString();
  }
}

TEST(IniFile, SectionsAndKeysKeepFileOrderAndFirstSpelling) {
  IniFile ini;
  ini.WriteString("Zeta", "b", "1");
  ini.WriteString("alpha", "A", "2");
  ini.WriteString("ZETA", "B", "3");
  ini.WriteString("Zeta", "a", "4");
  EXPECT_EQ(ini.ReadSections(), QStringList({"Zeta", "alpha"}));
  // Writing "B" under "ZETA" replaced the value of "b" under "Zeta" and kept both first spellings.
  const QList<QPair<QString, QString>> values = {{"b", "3"}, {"a", "4"}};
  EXPECT_EQ(ini.ReadSectionValues("zeta"), values);
  EXPECT_TRUE(ini.SectionExists("ALPHA"));
  EXPECT_FALSE(ini.SectionExists("beta"));
  EXPECT_TRUE(ini.ReadSection("beta").isEmpty());
  ini.EraseSection("zeta");
  EXPECT_EQ(ini.ReadSections(), QStringList({"alpha"}));
  EXPECT_EQ(ini.ReadString("alpha", "a", ""), "2");
  ini.WriteString("Zeta", "new", "5");
  // An erased section loses its place, so writing it again puts it at the end.
  EXPECT_EQ(ini.ReadSections(), QStringList({"alpha", "Zeta"}));
  ini.Clear();
  EXPECT_EQ(ini.Text(), "");
}

}  // namespace
}  // namespace tarvik
