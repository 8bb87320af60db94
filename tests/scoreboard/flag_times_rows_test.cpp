// The flag times window's rows: the flag periods a decoded race wrote, and how each cell is written.
#include "scoreboard/flag_times_rows.h"

#include <gtest/gtest.h>

#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

// Checks the flag times table from two sides. The rows read from the session database are compared
// with FlagPeriods in memory and with the flags picked out of the simulator's raw lines, so
// decoder and database have to agree with the source. The texts, colours and width samples of
// cells are checked on fixed values without a fixture. DecodeRace has to run before ReadFlagTimes
// because it opens and fills the database.
class FlagTimesTest : public ScoreboardTest {};

// The flags the simulator announced in its flag and heartbeat messages, in order; a new period
// starts whenever the flag changes.
QString AnnouncedFlags(const FeedSimSession& race) {
  QString flags;
  for (const FeedSimEvent& event : race.events) {
    if (!event.line.startsWith("$F") && !event.line.startsWith("$H")) continue;
    // Fields are separated by the byte 0xA6, and the flag is the fifth. A line with fewer fields
    // gives an empty flag and is passed over.
    const QList<QByteArray> fields = event.line.trimmed().split('\xA6');
    const QString flag = fields.size() > 4 ? QString::fromLatin1(fields[4]) : QString();
    // Repeats of the current flag are dropped: G, G, Y, G becomes "GYG".
    if (!flag.isEmpty() && !flags.endsWith(flag)) flags += flag;
  }
  return flags;
}

TEST_F(FlagTimesTest, TheRowsAreTheRacesFlagPeriods) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 6;
  options.laps = 12;
  options.yellowFlags = 2;
  const FeedSimSession race = DecodeRace(options);
  const FlagPeriodRows table = ReadFlagTimes(SessionDatabase);
  ASSERT_EQ(table.rows.size(), FlagPeriods.size());
  const int status = 2;
  // Guards the fixed index 2: if the columns were reordered, the test would stop here instead of
  // comparing the wrong cells.
  ASSERT_EQ(table.columns[status].Name, "TrackStatus");
  QString flags;
  for (int i = 0; i < table.rows.size(); ++i) {
    EXPECT_EQ(table.rows[i][status].toString(), FlagPeriods[i].TrackStatus) << i;
    // Joined without dropping repeats, so two neighbouring rows with the same flag would make the
    // comparison below fail.
    flags += table.rows[i][status].toString();
  }
  EXPECT_EQ(flags, AnnouncedFlags(race));
  EXPECT_TRUE(flags.contains('Y')) << flags.toStdString();
}

TEST(FlagTimesCells, WorkedExamples) {
  const auto column = [](const char* name, ColumnKind kind) { return ColumnDef{name, kind, 0}; };
  struct Case {
    ColumnDef column;
    QVariant value;
    int timeFactor;
    QString expected;
  };
  // Integer times are divided by 1000 times the factor: 125000 at factor 1 is 125 s, "2:05", while
  // 120000 at factor 10 is 12 s and shows no minutes. Duration is already in seconds, and zero
  // leaves it blank. A null value becomes a single blank rather than an empty text.
  const QList<Case> cases{
      {column("GreenTime", ColumnKind::kInteger), 125000, 1, "2:05"},
      {column("GreenTime", ColumnKind::kInteger), 120000, 10, "12"},
      {column("GreenLaps", ColumnKind::kInteger), 17, 1, "17"},
      {column("AverageSpeed", ColumnKind::kFloat), 187.4567, 1, "187.457"},
      {column("Duration", ColumnKind::kFloat), 65.2, 1, "1:05"},
      {column("Duration", ColumnKind::kFloat), 0.0, 1, ""},
      {column("Leader", ColumnKind::kString), QVariant(), 1, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlagTimesCellText(c.column, c.value, c.timeFactor), c.expected) << c.column.Name.toStdString();
  }
  // Colours hold blue in the high byte and red in the low one, so 0x00FFFF is red plus green,
  // yellow.
  EXPECT_EQ(FlagPeriodColor("Yellow"), 0x00FFFFu);
  EXPECT_EQ(FlagPeriodColor("y"), 0x00FFFFu);
  EXPECT_EQ(FlagPeriodColor("G"), 0x00FF00u);
  // No value means that the flag has no colour of its own; a null status is treated the same way.
  EXPECT_EQ(FlagPeriodColor("K"), std::nullopt);
  EXPECT_EQ(FlagPeriodColor("W"), std::nullopt);
  EXPECT_EQ(FlagPeriodColor(QVariant()), std::nullopt);
  EXPECT_EQ(FlagTimesWidthSample("IDX"), "");
  EXPECT_EQ(FlagTimesWidthSample("SessionCode"), "");
}

}  // namespace
}  // namespace tarvik
