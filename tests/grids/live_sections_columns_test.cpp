// The column layout of the live sections grid and the best splits grid aligned to it: the header
// build, the sizing by options, the section columns, speed marking, the template overrides.
#include "grids/live_sections_columns.h"

#include <gtest/gtest.h>

#include "live_sections_fixture.h"
#include "platform/ini_file.h"

namespace tarvik::test {
namespace {

// Seven pixels a character: a time of 3 decimals ("0:00.000") is 56 + 5 wide.
int FakeWidth(const QString& text) { return int(text.size()) * 7; }
constexpr int kTimeWidth = 61;
// Section columns get five pixels more than a plain time column: 61 + 5 = 66.
constexpr int kSectionWidth = kTimeWidth + 5;

// Measures text with `FakeWidth` instead of a real font, so each expected width can be worked out
// by hand and does not depend on the machine.
class LiveSectionsColumnsTest : public LiveSectionsTest {
 protected:
  // "Reset Columns": twelve columns, the header build, the sizing (which ends with the section
  // columns).
  GridColumnSet ResetColumns(const LiveSectionsLayoutOptions& options) {
    GridColumnSet columns;
    // Twelve is only the starting count. The header build extends the set with the rolling and
    // section columns, so with three sections it ends at 12 + 1 + 2 × 3 = 19.
    columns.SetCount(12, kLiveSectionsDefaultWidth);
    BuildLiveSectionsHeaders(columns, options);
    MarkSpeedColumns(columns, options.AllAsSpeed);
    SizeLiveSectionsColumns(columns, options, FakeWidth, ColumnSizing::ResetColumns);
    ResetSectionColumns(columns, options, FakeWidth);
    return columns;
  }
  // A missing column is reported as a failure and gives -1, which keeps the lookup from indexing
  // the widths with -1 and cannot be mistaken for a hidden column's 0.
  int WidthOf(const GridColumnSet& columns, const QString& header) {
    const int col = columns.Find(header);
    EXPECT_GE(col, 0) << header.toStdString();
    return col >= 0 ? columns.Widths[col] : -1;
  }
};

TEST_F(LiveSectionsColumnsTest, ResetColumnsPutsTheFixedColumnsRollingAndTwoColumnsPerSection) {
  // Taking out the speed trap leaves three ordinary sections. `Sections` is a separate count and
  // has to be set to match the list.
  TrackData.SectionList.removeAt(2);  // S1, S2, S3
  TrackData.Sections = 3;
  const GridColumnSet columns = ResetColumns({});
  // Every section brings its time column followed by its difference column, named with a leading
  // "D". The columns exist even when an option hides them: hiding sets the width to 0 and leaves
  // the order alone.
  EXPECT_EQ(columns.Headers,
            QStringList({"P", "Nr", "Name", "Time", "Proj.", "P+", "± FLT", "Gap", "FL", "FastTime", "Lap",
                         "± P1", "Rolling", "S1", "DS1", "S2", "DS2", "S3", "DS3"}));
  // Basic fields only and a race: no lap numbers, lap times or P+; deltas hidden.
  for (const auto& [header, width] :
       std::initializer_list<std::pair<const char*, int>>{{"P", 14 + 10},
                                                          {"Nr", 21 + 5},
                                                          {"Name", 140 + 5},
                                                          {"P+", 0},
                                                          {"Time", 0},
                                                          {"FastTime", 0},
                                                          {"FL", 0},
                                                          {"Lap", 0},
                                                          {"Proj.", kTimeWidth},
                                                          {"Rolling", kTimeWidth},
                                                          {"S1", kSectionWidth},
                                                          {"DS1", 0}}) {
    // At seven pixels a character, 14 is room for two characters, 21 for three and 140 for twenty;
    // the 5 or 10 added is the margin.
    EXPECT_EQ(WidthOf(columns, header), width) << header;
  }
}

// Each case starts from default options and changes only what it names, so the listed widths show
// the effect of that option.
TEST_F(LiveSectionsColumnsTest, TheMenuOptionsShapeTheWidths) {
  // Adds a pit section and a section that runs from the line to the line, two kinds that the
  // default options keep hidden.
  TrackData.SectionList.append(MakeSection("STOP", "PI", "PO", "SP", 0.1, -1));
  TrackData.SectionList.append(MakeSection("LAP", "SF", "SF", "L", 2.0, 3219));
  TrackData.Sections = int(TrackData.SectionList.size());
  struct Case {
    const char* name;
    std::function<void(LiveSectionsLayoutOptions&)> set;
    QList<std::pair<QString, int>> widths;
  };
  // Showing the differences does not bring out the columns of a section kind that is itself
  // switched off: "DSP" and "DSTOP" stay at 0 until their own option is set. "Only deltas" also
  // turns `HideDeltas` off, since the differences are then the only section cells left to show.
  const QList<Case> cases = {
      {"defaults",
       [](LiveSectionsLayoutOptions&) {},
       {{"S1", kSectionWidth}, {"DS1", 0}, {"SP", 0}, {"STOP", 0}, {"LAP", 0}, {"Lap", 0}}},
      {"deltas shown",
       [](LiveSectionsLayoutOptions& o) { o.HideDeltas = false; },
       {{"S1", kSectionWidth}, {"DS1", kSectionWidth}, {"DSP", 0}, {"DSTOP", 0}}},
      {"only deltas",
       [](LiveSectionsLayoutOptions& o) { o.HideDeltas = false, o.OnlyDeltas = true; },
       {{"S1", 0}, {"DS1", kSectionWidth}}},
      {"speed traps", [](LiveSectionsLayoutOptions& o) { o.SpeedSections = true; }, {{"SP", kSectionWidth}}},
      {"pit sections: STOP never shows its time",
       [](LiveSectionsLayoutOptions& o) { o.PitSections = true, o.HideDeltas = false; },
       {{"STOP", 0}, {"DSTOP", kSectionWidth}}},
      {"all fields",
       [](LiveSectionsLayoutOptions& o) { o.BasicFieldsOnly = false; },
       {{"FL", 21 + 10}, {"Lap", 21 + 10}, {"Time", kTimeWidth}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveSectionsLayoutOptions options;
    c.set(options);
    const GridColumnSet columns = ResetColumns(options);
    for (const auto& [header, width] : c.widths)
      EXPECT_EQ(WidthOf(columns, header), width) << header.toStdString();
  }
}

TEST_F(LiveSectionsColumnsTest, BasicFieldsOnlyUncheckedThroughItsItemGivesTheLapColumnsTheirWidths) {
  // Starts from the default layout, where these four columns have width 0, so the widths below can
  // come only from the second sizing.
  GridColumnSet columns = ResetColumns({});
  LiveSectionsLayoutOptions options;
  options.BasicFieldsOnly = false;
  SizeLiveSectionsColumns(columns, options, FakeWidth, ColumnSizing::BasicFieldsOnly);
  EXPECT_EQ(WidthOf(columns, "Time"), kTimeWidth);
  EXPECT_EQ(WidthOf(columns, "FastTime"), kTimeWidth);
  EXPECT_EQ(WidthOf(columns, "FL"), 21 + 10);
  EXPECT_EQ(WidthOf(columns, "Lap"), 21 + 10);
  // Any other sender leaves the lap times as they are.
  columns.Widths[columns.Find("Time")] = 33;
  SizeLiveSectionsColumns(columns, options, FakeWidth, ColumnSizing::Other);
  EXPECT_EQ(WidthOf(columns, "Time"), 33);
}

TEST_F(LiveSectionsColumnsTest, PPlusIsHiddenInRacesOnly) {
  // The fixture session is a race. The same options give the column two characters and its margin,
  // 24 pixels, once the run type is changed.
  EXPECT_EQ(WidthOf(ResetColumns({}), "P+"), 0);
  LiveSessionInfo.RunType = "P";
  EXPECT_EQ(WidthOf(ResetColumns({}), "P+"), 14 + 10);
}

TEST_F(LiveSectionsColumnsTest, OvalQualifyingAddsQTotalAfterTheFixedColumns) {
  LiveSectionsLayoutOptions options;
  options.QualifyingOvalTemplate = true;
  GridColumnSet columns;
  columns.SetCount(12, kLiveSectionsDefaultWidth);
  // Looks at the headers straight after the build. Sizing would drop the column with the empty
  // title at index 12 and move the later ones down by one. In the plain layout index 12 is
  // "Rolling" and S1 stands at 13; here "QTotal+" takes 13 and S1 moves to 14.
  BuildLiveSectionsHeaders(columns, options);
  EXPECT_EQ(columns.Find("QTotal+"), 13);
  EXPECT_EQ(columns.Headers[12], "");
  EXPECT_EQ(columns.Find("S1"), 14);
}

TEST_F(LiveSectionsColumnsTest, ShowAsSpeedMarksEveryMarkableColumnAndKeepsTrapsAndDeltasAsTheyAre) {
  LiveSectionsLayoutOptions options;
  options.AllAsSpeed = true;
  // "SP*" is found here although the marking step leaves "SP" alone, so that star comes from
  // another step of the reset.
  const GridColumnSet columns = ResetColumns(options);
  for (const char* header :
       {"LapSpeed", "FastSpeed", "Proj.*", "Rolling*", "S1*", "SP*", "DS1", "P+", "Gap"}) {
    EXPECT_GE(columns.Find(header), 0) << header;
  }
  // The marking itself leaves a speed trap's own column alone, and unmarks every other column.
  GridColumnSet marked;
  // The set is made by hand to isolate the marking. "Pace" stands for a title that is not a known
  // section, and the empty title must pass through unharmed. Lap time columns change their name
  // ("Time" to "LapSpeed") where a section gains a star.
  marked.Headers = {"SP", "S1", "DS1", "Pace", "Time", ""};
  marked.Widths = {1, 1, 1, 1, 1, 1};
  MarkSpeedColumns(marked, true);
  EXPECT_EQ(marked.Headers, QStringList({"SP", "S1*", "DS1", "Pace", "LapSpeed", ""}));
  // Unmarking has to restore the exact names, since columns are found by their header text.
  MarkSpeedColumns(marked, false);
  EXPECT_EQ(marked.Headers, QStringList({"SP", "S1", "DS1", "Pace", "Time", ""}));
}

// `ToggleColumnSpeed` rewrites the header in place and returns whether the column can switch.
// Differences, lap counts and speed traps cannot.
TEST_F(LiveSectionsColumnsTest, ShowColumnAsSpeedTogglesOneColumn) {
  struct Case {
    QString header;
    QString once;  // empty: the column cannot switch
    QString twice;
  };
  for (const Case& c : QList<Case>{{"Time", "LapSpeed", "Time"},
                                   {"FastTime", "FastSpeed", "FastTime"},
                                   {"S1", "S1*", "S1"},
                                   {"Proj.", "Proj.*", "Proj."},
                                   {"DS1", "", ""},
                                   {"Lap", "", ""},
                                   {"± P1", "", ""},
                                   {"SP", "", ""}}) {
    QString header = c.header;
    EXPECT_EQ(ToggleColumnSpeed(header), !c.once.isEmpty()) << c.header.toStdString();
    if (c.once.isEmpty()) {
      // A refused toggle must leave the header as it was, because the caller's column would
      // otherwise lose its name.
      EXPECT_EQ(header, c.header);
      continue;
    }
    EXPECT_EQ(header, c.once);
    ToggleColumnSpeed(header);
    EXPECT_EQ(header, c.twice);
  }
}

// "Lap", the lap count, and "LAP", a section's time, differ only in case, so header matching has
// to be case sensitive.
TEST_F(LiveSectionsColumnsTest, StopTimeAndLapHeadersAreHiddenAndLapIsNeverTakenForASection) {
  TrackData.SectionList.append(MakeSection("LAP", "SF", "SF", "L", 2.0, 3219));
  GridColumnSet columns;
  columns.Headers = {"P", "Lap", "STOPTIME", "LAP", "DLAP", "S1"};
  // All widths start at 9, so a 0 afterwards was set by the sizing.
  columns.Widths = {9, 9, 9, 9, 9, 9};
  SizeLiveSectionsColumns(columns, {}, FakeWidth, ColumnSizing::Other);
  EXPECT_EQ(WidthOf(columns, "STOPTIME"), 0);
  EXPECT_EQ(WidthOf(columns, "LAP"), 0);
  LiveSectionsLayoutOptions options;
  options.LogicalSections = true;
  ResetSectionColumns(columns, options, FakeWidth);
  // The rebuild replaces the section columns and keeps the fixed ones before them. A match that
  // ignored case would take "Lap" at index 1 for the first section column and cut the fixed part
  // short.
  EXPECT_EQ(columns.Headers.mid(0, 3), QStringList({"P", "Lap", "STOPTIME"}));
  // One "LAP" shows that the old section column was replaced and not added a second time.
  EXPECT_EQ(columns.Headers.count("LAP"), 1);
  EXPECT_EQ(WidthOf(columns, "LAP"), 0);  // the time of a section named LAP is never shown
}

// The number in a template key is the zero-based column index: `ColumnTitle_4` is "Proj." and
// `ColumnWidth_2` is "Name".
TEST_F(LiveSectionsColumnsTest, TemplateTitlesAndWidthsApplyByIndexAndAnEmptiedTitleGoesAtTheNextSizing) {
  GridColumnSet columns = ResetColumns({});
  IniFile ini;
  ini.WriteInteger("LiveSections", "Digits", 2);
  ini.WriteInteger("Reports", "Digits", 1);
  ini.WriteString("LiveSections", "ColumnTitle_4", "");
  ini.WriteInteger("LiveSections", "ColumnWidth_2", 200);
  ApplyTemplateColumns(columns, ini);
  EXPECT_EQ(LiveSectionDigits, 2);
  EXPECT_EQ(ReportDigits, 1);
  EXPECT_EQ(columns.Widths[2], 200);
  // The column is still there with an empty title, so the indexes of the other template keys keep
  // their meaning while the template is applied.
  EXPECT_EQ(columns.Headers[4], "");
  const int count = columns.Count();
  SizeLiveSectionsColumns(columns, {}, FakeWidth, ColumnSizing::Other);
  // The next sizing removes the untitled column, and "P+" moves from index 5 to 4. An index kept
  // from before that call would point one column too far.
  EXPECT_EQ(columns.Count(), count - 1);
  EXPECT_EQ(columns.Find("Proj."), -1);
  EXPECT_EQ(columns.Headers[4], "P+");
}

// The best splits grid copies the live grid's count and widths so that both line up column by
// column, and then writes its own labels into the header row and the fixed columns.
TEST_F(LiveSectionsColumnsTest, TheBestSplitsGridTakesTheColumnsWithItsLabels) {
  LiveSectionsLayoutOptions options;
  options.HideDeltas = false;
  options.OnlyDeltas = true;
  const GridColumnSet live = ResetColumns(options);
  // The grid starts with 3 columns, fewer than the live one, so the call has to widen it as well
  // as replace the old text.
  GridCells best(3, 8);
  best.SetCell(0, 5, "old");
  BestSplitsLabels labels{"Ann Team", true, true, 1.05};
  const GridColumnSet columns = AlignFastestSplitsColumns(live, best, labels);
  ASSERT_EQ(columns.Count(), live.Count());
  EXPECT_EQ(best.ColCount(), live.Count());
  EXPECT_EQ(columns.Widths, live.Widths);
  EXPECT_EQ(best.Cell(0, 5), "FL");  // the old text gave way to the label
  const int name = live.Find("Name");
  EXPECT_EQ(best.Cell(name, 0), "FASTEST");
  EXPECT_EQ(best.Cell(name, 1), "OPTIMAL LAP");
  EXPECT_EQ(best.Cell(name, 2), "Ann Team");
  EXPECT_EQ(best.Cell(name, 3), "Rank (% Loss)");
  EXPECT_EQ(best.Cell(name, 4), "BEST LAP");
  EXPECT_EQ(best.Cell(live.Find("P"), 2), "SPL");
  EXPECT_EQ(best.Cell(live.Find("± P1"), 0), "P1 Time");
  // A threshold of 1.05 is a ratio and is shown as a whole percentage.
  EXPECT_EQ(best.Cell(live.Find("Gap"), 0), "105%");
  // Hidden columns have no header; under "Only Deltas" the differences carry the section names.
  EXPECT_EQ(best.Cell(live.Find("S1"), 0), "");
  EXPECT_EQ(best.Cell(live.Find("DS1"), 0), "S1");
  EXPECT_EQ(best.Cell(live.Find("Time"), 0), "");

  // Runs over the same grid again, so each header must replace the one before. The ratio 0.9 gives
  // "90%", 0 leaves the plain "Gap", and 6 is not shown as a percentage but as "Threshold".
  for (const auto& [threshold, header] :
       std::initializer_list<std::pair<double, const char*>>{{0.9, "90%"}, {0, "Gap"}, {6, "Threshold"}}) {
    labels.DiffThreshold = threshold;
    AlignFastestSplitsColumns(live, best, labels);
    EXPECT_EQ(best.Cell(live.Find("Gap"), 0), header) << threshold;
  }
}

}  // namespace
}  // namespace tarvik::test
