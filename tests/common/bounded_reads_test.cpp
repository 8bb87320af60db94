// Counts, sizes and indexes from files: bounded by what the file can hold and by their kind's limit, a
// refusal announced with the file, the key and the value, and a value within its bounds taken as it is.
#include "common/bounded_reads.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/program_log.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

class BoundedReadsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramLog();
    TheProgramLogHooks.Announce = [this](const QString& text) { announced_.append(text); };
    // Seven lines: two section headers and five keys.
    ini_.SetText(
        "[Track]\nSections=2081468555\nLabels=5\nWidth=-3\n[Columns]\nColumnWidth_0=1\nColumnWidth_1=2\n");
  }
  void TearDown() override {
    ResetProgramLog();
    TheProgramLogHooks = {};
  }
  // The refusal announced last, without the time the announcement adds; empty when none was.
  QString Refusal() const {
    return announced_.isEmpty() ? QString() : announced_.last().section(QStringLiteral(" ("), 0, -2);
  }

  IniFile ini_;
  QStringList announced_;
};

TEST_F(BoundedReadsTest, ACountIsBoundedByTheFileAndByItsLimit) {
  struct Case {
    const char* key;
    int32_t fallback;
    int32_t most;
    int32_t expected;
    const char* refusal;
  };
  const int32_t none = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {"Sections", -1, none, 7,
       "Settings: [Track] Sections=2081468555 is more than the file can hold; 7 is used."},
      {"Sections", 40, none, 40,
       "Settings: [Track] Sections=2081468555 is more than the file can hold; 40 is used."},
      {"Sections", -1, 3, 3,
       "Settings: [Track] Sections=2081468555 is more than the 3 that may be read; 3 is used."},
      {"Labels", -1, none, 5, ""},
      {"Missing", 12, none, 12, ""},
      {"Width", 0, none, -3, ""},  // a count below 0 lists nothing and is left to its reader
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    announced_.clear();
    ResetProgramLog();
    EXPECT_EQ(ReadListCount(ini_, "Track", c.key, c.fallback, c.most), c.expected);
    EXPECT_EQ(Refusal(), c.refusal);
  }
}

TEST_F(BoundedReadsTest, IntegersWidthsFontSizesAndListedKeys) {
  EXPECT_EQ(ReadBoundedInteger(ini_, "Track", "Labels", 0, 0, 4), 4);
  EXPECT_EQ(Refusal(), "Settings: [Track] Labels=5 is more than 4; 4 is used.");
  EXPECT_EQ(ReadColumnWidth(ini_, "Track", "Width", 64), 0);
  EXPECT_EQ(Refusal(), "Settings: [Track] Width=-3 is less than 0; 0 is used.");
  EXPECT_EQ(ReadColumnWidth(ini_, "Track", "Sections", 64), kMostColumnWidth);
  EXPECT_EQ(ReadFontSize(ini_, "Track", "Width", 9), -3) << "a size below 1 leaves the font its own";
  EXPECT_EQ(ReadFontSize(ini_, "Track", "Sections", 9), kMostFontPoints);
  announced_.clear();
  EXPECT_EQ(ReadBoundedInteger(ini_, "Track", "Missing", 99, 0, 4), 4) << "a fallback is bounded too";
  EXPECT_TRUE(announced_.isEmpty()) << "but only a value the file holds is reported";

  EXPECT_EQ(ListedKeyCount(ini_, "Columns", "ColumnWidth_", 10), 2);
  EXPECT_EQ(ListedKeyCount(ini_, "Columns", "ColumnWidth_", 1), 1);
  EXPECT_EQ(Refusal(), "Settings: [Columns] lists more than 1 of ColumnWidth_i; the first 1 are used.");
}

}  // namespace
}  // namespace tarvik
