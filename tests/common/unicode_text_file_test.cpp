/*
 * Checks how UTF-16 text files are read into lines, and the byte swap done in place on a
 * zero-ended text. A helper builds the bytes in either order, and a table of byte strings is
 * written to one temporary file in turn, loaded, and compared line by line. A path with no file
 * covers the failing load.
 */
#include "common/unicode_text_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tarvik {
namespace {

// Adds no byte order mark, so each case puts its own in front: U+65E5 becomes 65 E5 big-endian and
// E5 65 little-endian.
QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes;
  for (QChar c : text) {
    const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

TEST(UnicodeTextFile, SwapStopsAtTheFirstZeroCharacter) {
  // The 0x1234 behind the zero must stay unswapped.
  char16_t text[] = {0x0041, 0x4200, 0x00E9, 0x0000, 0x1234};
  SwapUtf16Bytes(text);
  const char16_t expected[] = {0x4100, 0x0042, 0xE900, 0x0000, 0x1234};
  EXPECT_TRUE(std::equal(std::begin(text), std::end(text), std::begin(expected)));
}

TEST(UnicodeTextFile, ReadsEitherByteOrderUpToTheFirstZero) {
  // After "Renée", "\r", "\r\n" and "\n" each end a line, which gives two empty lines; the final
  // "\r\n" adds none.
  const QString report = QString::fromUtf8("Pos\tCar\r\n1\tRenée\r\r\n\n2\t日本\r\n");
  const QStringList reportLines = {"Pos\tCar", QString::fromUtf8("1\tRenée"), "", "",
                                   QString::fromUtf8("2\t日本")};
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
  };
  const Case cases[] = {
      {"little-endian mark", "\xFF\xFE" + Utf16(report, false), reportLines},
      {"big-endian mark", "\xFE\xFF" + Utf16(report, true), reportLines},
      {"no mark", Utf16(report, false), reportLines},
      {"zero ends the text", Utf16(QString("a\nb") + QChar(0) + "c\nd", false), {"a", "b"}},
      {"odd last byte", Utf16("x\ny", false) + "z", {"x", "y"}},
      {"empty", "", {}},
      {"only a mark", "\xFE\xFF", {}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    QFile file(dir.filePath("report.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    // The old entry must go even when the file is empty.
    QStringList lines = {"old"};
    EXPECT_TRUE(LoadUnicodeTextFile(file.fileName(), lines)) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(UnicodeTextFile, MissingFileFailsAndKeepsTheList) {
  QStringList lines = {"kept"};
  QString error;
  EXPECT_FALSE(LoadUnicodeTextFile(QStringLiteral(TARVIK_TEST_DATA "/no_such_report.txt"), lines, &error));
  EXPECT_EQ(lines, QStringList({"kept"}));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tarvik
