// The scoreboard's session panel texts, its cell looks and its column files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "scoreboard/scoreboard_cell_look.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_session_texts.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

// Checks the decisions behind the scoreboard's display without opening a window: the panel texts
// built from a TSessionInfo, the colours, marker and text chosen for a single cell, and the files
// that hold the column titles. The panel test needs only local sessions. The look tests set global
// colours and cars first, because the decision reads them besides its arguments. The file tests
// write into the fixture's temporary DataFolder and read the result back.
TEST(ScoreboardSessionTexts, FlagTimesAndTimeToGoFollowTheSessionType) {
  TSessionInfo race;
  race.RunType = "R";
  race.TrackStatus = "Y";
  race.YellowLaps = 12;
  race.YellowTime = 100;
  race.ElapsedTime = 1000;
  race.FlagStartTime = 938.4;  // 60.6 s into this yellow: 160.6 s in all, 161 whole seconds
  race.TimeToGoText = "1:00:00";
  race.LapsToGo = 12;
  ScoreboardSessionTexts texts = BuildScoreboardSessionTexts(race, false);
  // The laps come first, then the time: the 100 s stored plus 1000 - 938.4 = 61.6 s of the running
  // yellow make 161.6 s, cut to 161, which is 2:41.
  EXPECT_EQ(texts.YellowTime, "12/2:41");
  EXPECT_EQ(texts.Flag, ScoreboardFlag::kYellow);
  EXPECT_EQ(texts.TimeToGo, "12/1:00:00");
  EXPECT_EQ(texts.TimeToGoCaption, "Laps/Time To Go");
  // A lap count this large is taken as no lap limit, so only the time is left in the text.
  race.LapsToGo = 90000;
  EXPECT_EQ(BuildScoreboardSessionTexts(race, false).TimeToGo, "1:00:00");
  // A time of "0" counts as no time limit; the caption has to change together with the text.
  race.TimeToGoText = "0";
  race.LapsToGo = 12;
  texts = BuildScoreboardSessionTexts(race, false);
  EXPECT_EQ(texts.TimeToGo, "12");
  EXPECT_EQ(texts.TimeToGoCaption, "Laps To Go");
  EXPECT_FALSE(texts.ShowTotalLaps);

  TSessionInfo qualifying;
  qualifying.RunType = "Q";
  qualifying.GreenTime = 50;
  texts = BuildScoreboardSessionTexts(qualifying, true);
  // "U" is the status of a fresh TSessionInfo. The green time stays blank here although GreenTime
  // holds 50.
  EXPECT_EQ(qualifying.TrackStatus, "U");
  EXPECT_EQ(texts.GreenTime, "");
  EXPECT_EQ(texts.YellowTime, "");
  EXPECT_EQ(texts.GreenCaption, "");
}

class ScoreboardLookTest : public ScoreboardTest {};

TEST_F(ScoreboardLookTest, ShadingTeamCarsAndCarColours) {
  RowsToShade = 2;
  ShadedColor = 0xC0C0C0;
  TeamCars = "7,8";
  HighlightColor = 0x00FFFF;
  TeamCarColor = 0xFF00FF;
  DefaultCarColor = 0;
  ScoreboardLookContext context;
  context.gridColor = 0xFFFFFF;
  TSessionInfo session;
  QList<int> shaded;
  for (int row = 1; row <= 8; ++row) {
    // With no car passed, only the grid colour and the shading can decide the background.
    if (DecideScoreboardBodyLook("Laps", "1", row, nullptr, session, context).background == ShadedColor)
      shaded << row;
  }
  // Rows alternate in blocks of RowsToShade: 1 and 2 plain, 3 and 4 shaded, 5 and 6 plain, 7 and 8
  // shaded.
  EXPECT_EQ(shaded, QList<int>({3, 4, 7, 8}));

  TCompetitorInfo& team = AddCar("7", 1);
  // This number is what links the row to the TeamCars list "7,8".
  context.carNumberText = "7";
  EXPECT_EQ(DecideScoreboardBodyLook("Laps", "1", 1, &team, session, context).background, TeamCarColor);
  // A colour of the car's own, different from DefaultCarColor, takes precedence over the team car
  // colour.
  team.CarColor = 0x123456;
  team.PenColor = 0xFFFFFF;
  EXPECT_EQ(DecideScoreboardBodyLook("Laps", "1", 1, &team, session, context).background, 0x123456u);

  ScoreboardLookContext noCarColumn = context;
  noCarColumn.hasCarColumn = false;
  // The same car and colours give nothing to paint once the table has no car column.
  EXPECT_FALSE(DecideScoreboardBodyLook("Laps", "1", 1, &team, session, noCarColumn).paint);
}

TEST_F(ScoreboardLookTest, PositionMarkersTyresAndPushToPass) {
  TSessionInfo race;
  race.RunType = "R";
  race.TimeFactor = 1;
  TCompetitorInfo& leader = AddCar("1", 1);
  leader.ElapsedTime = 1000000;
  TCompetitorInfo& car = AddCar("2", 2);
  TScoreboard none;
  none.Slot = -1;
  // Index 0 is a placeholder and index 1 the first position. The view is pointed at its sources
  // again once the order is filled.
  LiveRunningOrder = {none, none};
  LiveRunningOrder[1].Slot = FindCompetitor("1");
  PointViewAtSources();
  ScoreboardLookContext context;
  car.ElapsedTime = 900000;
  car.LapTime = 60000;
  // The car last crossed the line at 900 s and laps in 60 s, so it has now been gone for 1.6 laps.
  // At 2.1 laps the marker turns from silver to black.
  race.ElapsedTime = 900 + 1.6 * 60;
  EXPECT_EQ(DecideScoreboardBodyLook("P", "2", 2, &car, race, context).marker,
            ScoreboardMarker::kOverdueSilver);
  race.ElapsedTime = 900 + 2.1 * 60;
  EXPECT_EQ(DecideScoreboardBodyLook("P", "2", 2, &car, race, context).marker,
            ScoreboardMarker::kOverdueBlack);
  // The last crossing is now 1000.5 s against a session time of 1026 s, well under a lap ago. The
  // overdue marker gives way and the gain arrow can show.
  car.ElapsedTime = 1000500;
  car.Status = "In Pit";
  // The asterisk in front of the position carries the gain; it is turned into the arrow and
  // removed from the text.
  const ScoreboardCellLook gained = DecideScoreboardBodyLook("P", "*3", 2, &car, race, context);
  EXPECT_EQ(gained.text, "3");
  EXPECT_EQ(gained.marker, ScoreboardMarker::kGainArrow);
  EXPECT_TRUE(gained.inPit);

  // An empty tyre value leaves the cell unpainted instead of giving it a default colour.
  EXPECT_FALSE(DecideScoreboardBodyLook("Tire", "", 2, &car, race, context).paint);
  const ScoreboardCellLook wet = DecideScoreboardBodyLook("Tire", "W", 2, &car, race, context);
  // Blue is the high byte of a colour, so this is blue with white text.
  EXPECT_EQ(wet.background, 0xFF0000u);
  EXPECT_EQ(wet.font, 0xFFFFFFu);

  car.OT_Status = true;
  car.OT_Event = 2;
  car.Telemetry.P2PRemaining = 117.6;
  // The number comes from the telemetry value, 117.6 rounded to 118, not from the text "117"
  // passed in. The event count stands in front only when it is not zero.
  EXPECT_EQ(DecideScoreboardBodyLook("P2P", "117", 2, &car, race, context).text, "2/118");
  car.OT_Event = 0;
  EXPECT_EQ(DecideScoreboardBodyLook("P2P", "117", 2, &car, race, context).text, "118");

  EXPECT_EQ(ScoreboardHeaderText("QTotal", true), "Avg. SPD");
  EXPECT_EQ(ScoreboardHeaderText("QTotal", false), "QTotal");
  EXPECT_EQ(ScoreboardHeaderText("QRank", false), "P");
  // -1 stands for descending and 1 for ascending. The POS column matches the index "P" although
  // the names differ.
  EXPECT_EQ(ScoreboardSortMark("POS", "P DESC"), -1);
  EXPECT_EQ(ScoreboardSortMark("FastTime", "FastTime"), 1);
}

class ScoreboardFilesTest : public ScoreboardTest {};

TEST_F(ScoreboardFilesTest, FieldsFilesAreFoundByTheLongestCodeAndStayInTheDataFolder) {
  ASSERT_TRUE(WriteFieldsFile(DataFolder + "IQ.fields", {"P", "Nr", "Name"}));
  ASSERT_TRUE(WriteFieldsFile(DataFolder + "I.fields", {"QRank"}));
  // The code is shortened from the right until a file fits, so "IQ03" reaches IQ.fields before the
  // shorter I.fields.
  EXPECT_EQ(ExistingFieldsFile(DataFolder, "IQ03"), DataFolder + "IQ.fields");
  EXPECT_EQ(DefaultFieldsFile(DataFolder, "IQ01"), DataFolder + "IQ.fields");
  // DefaultFieldsFile falls back to ".fields" even though no such file exists, while
  // ExistingFieldsFile returns an empty name when nothing matches.
  EXPECT_EQ(DefaultFieldsFile(DataFolder, "R1"), DataFolder + ".fields");
  EXPECT_EQ(ExistingFieldsFile(DataFolder, "R1"), "");
  // Codes with dots or blanks make plain file names; none that leads out of the folder is used.
  ASSERT_TRUE(WriteFieldsFile(DataFolder + "R.I.fields", {"P", "Nr"}));
  EXPECT_EQ(ExistingFieldsFile(DataFolder, "R.I"), DataFolder + "R.I.fields");
  EXPECT_EQ(DefaultFieldsFile(DataFolder, "X Y"), DataFolder + ".fields");
  // Path separators and control characters rule a code out altogether: it gives an empty name, not
  // even the default file.
  for (const char* code : {"../IQ", "IQ/..", "IQ\\x", "IQ\x01"}) {
    EXPECT_EQ(DefaultFieldsFile(DataFolder, code), "") << code;
    EXPECT_EQ(DataFolderPicture(DataFolder, code, ".png"), "") << code;
  }
  // Without an extension, ".." would name the folder above images.
  EXPECT_EQ(DataFolderPicture(DataFolder, "..", ""), "");
  EXPECT_EQ(DataFolderPicture(DataFolder, "V8-Turbo 2.0", ".png"), DataFolder + "images/V8-Turbo 2.0.png");

  QFile file(DataFolder + "IQ.fields");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One title per line, with CR LF after the last one as well.
  EXPECT_EQ(file.readAll(), "P\r\nNr\r\nName\r\n");
  QStringList many;
  for (int i = 0; i < 60; ++i) many << QString::number(i);
  ASSERT_TRUE(WriteFieldsFile(DataFolder + "many.fields", many));
  // All 60 titles are in the file; reading stops at 50.
  EXPECT_EQ(ReadFieldsFile(DataFolder + "many.fields")->size(), 50);
  // A missing file gives no value at all, which callers can tell apart from an empty list.
  EXPECT_FALSE(ReadFieldsFile(DataFolder + "missing.fields"));
}

TEST_F(ScoreboardFilesTest, SavedColumnsSkipEmptyTitlesAndFallBackToTheResultsColumns) {
  IniFile ini(DataFolder + "tarvik.ini");
  ini.WriteInteger("TimingWindow_0", "ColCount", 3);
  ini.WriteString("TimingWindow_0", "ColumnTitle_0", "P");
  ini.WriteInteger("TimingWindow_0", "ColumnWidth_0", 30);
  ini.WriteString("TimingWindow_0", "ColumnTitle_1", "");
  // Column 1 has an empty title, so it is dropped together with its width and the widths stay in
  // step with the titles.
  ini.WriteString("TimingWindow_0", "ColumnTitle_2", "TOD");
  ini.WriteInteger("TimingWindow_0", "ColumnWidth_2", 90);
  ini.WriteInteger("SessionResults", "ColCount", 1);
  ini.WriteString("SessionResults", "ColumnTitle_0", "LastTime");
  const ScoreboardColumns current{{"A", "B", "C"}, {1, 2, 3}};
  const ScoreboardColumns setup =
      ReadSavedScoreboardColumns(ini, "TimingWindow_0", current, SavedColumnsUse::kSetup);
  // Older titles are translated while reading: "TOD" becomes "ElapsedTime", and "LastTime" below
  // becomes "LapTime".
  EXPECT_EQ(setup.titles, QStringList({"P", "ElapsedTime"}));
  EXPECT_EQ(setup.widths, QList<int>({30, 90}));
  // TimingWindow_3 has no section, so the titles come from SessionResults and not from the current
  // columns passed in.
  const ScoreboardColumns fallback =
      ReadSavedScoreboardColumns(ini, "TimingWindow_3", current, SavedColumnsUse::kLoad);
  EXPECT_EQ(fallback.titles, QStringList({"LapTime"}));
}

}  // namespace
}  // namespace tarvik
