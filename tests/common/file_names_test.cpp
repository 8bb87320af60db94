/*
 * Tables of input and expected output fix how ValidFileName and FileNameFromText turn free text
 * into file names, which characters they replace and where long names are cut.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

struct Case {
  QString in, out;
};

TEST(FileNames, ValidFileNameTrimsAndReplacesForbiddenCharacters) {
  // Control characters at the ends are trimmed like blanks, so the closing \x01 leaves no
  // underscore while the line feed inside becomes one.
  const Case cases[] = {
      {"a/b:c", "a_b_c"},
      {"Long Beach_R.abs", "Long Beach_R.abs"},
      {"  Sebring\t", "Sebring"},
      {"\"*/:<>?\\|", "_________"},
      {QString::fromUtf8("Nürburgring 日本"), QString::fromUtf8("Nürburgring 日本")},
      {"line\nbreak\x01", "line_break"},
      {"tab\tinside", "tab_inside"},
      // Names from feed text may never leave their folder.
      {"", "_"},
      {"   ", "_"},
      {".", "_"},
      {"..", "__"},
      {" .. ", "__"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"...", "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidFileName(c.in), c.out) << c.in.toStdString();
}

TEST(FileNames, FileNameFromTextDashesWithoutTrimming) {
  // A slash becomes an underscore here, but a blank, a line end or another forbidden character
  // becomes a dash.
  const Case cases[] = {
      {"Car 7/B", "Car-7_B"},
      {"a\\b:c*d?e\"f<g>h|i j", "a-b-c-d-e-f-g-h-i-j"},
      {" 12 ", "-12-"},
      {"r\r\n", "r--"},
      {"", "-"},
      {"..", "--"},
      {"../x", ".._x"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameFromText(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(FileNameFromText("a b"), "a-b");
  EXPECT_EQ(ValidFileName("a b"), "a b");
}

TEST(FileNames, LongNamesAreCutOnWholeCharactersKeepingTheExtension) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\x81");  // chequered flag, a surrogate pair
  struct LongCase {
    QString in, out;
  };
  // The limit counts UTF-8 bytes: 150 two-byte characters shrink to 100, 60 four-byte flags to 50.
  // After 199 letters a flag would reach 203 bytes, so it goes whole. The 30 letters after the dot
  // are not kept as an extension.
  const LongCase cases[] = {
      {QString(300, u'a') + ".abs", QString(196, u'a') + ".abs"},
      {QString(150, QChar(0xE9)), QString(100, QChar(0xE9))},
      {emoji.repeated(60), emoji.repeated(50)},
      {QString(199, u'a') + emoji, QString(199, u'a')},
      {QString(250, u'b') + "." + QString(30, u'x'), QString(200, u'b')},
      {QString(200, u'c'), QString(200, u'c')},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(ValidFileName(c.in), c.out) << c.in.size();
    EXPECT_LE(FileNameFromText(c.in).toUtf8().size(), kMaxFileNameBytes);
  }
}

}  // namespace
}  // namespace tarvik
