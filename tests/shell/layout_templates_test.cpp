// Layout templates through the main window's Layout menu: what a template's file says, the windows it
// opens, closes and makes, and a layout saved and brought back; plus the reading rules on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/install_location.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "program_window_fixture.h"
#include "race_session_fixture.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/f7_form.h"
#include "shell/layout_template.h"
#include "shell/main_form.h"
#include "trackmap/legend_form.h"

namespace tarvik {
namespace {

// Puts each (section, key, value) in the file, then saves it. ASSERT_TRUE needs a void function
// and leaves only this helper, so after a failed save the calling test still runs on.
void WriteTemplate(const QString& fileName, const QList<std::tuple<QString, QString, QString>>& keys) {
  IniFile ini(fileName);
  for (const auto& [section, key, value] : keys) ini.WriteString(section, key, value);
  ASSERT_TRUE(ini.UpdateFile());
}

// Builds the columns a rule falls back on. Each header goes in at index Count(), one past the
// last, so the set grows by one each time. Width 40 differs from every width these rule tests
// expect from a template.
GridColumnSet Columns(const QStringList& headers) {
  GridColumnSet columns;
  for (const QString& header : headers) columns.SetHeader(columns.Count(), header, 40);
  return columns;
}

TEST(LayoutTemplateRulesTest, ColumnsAndCountsAsTheTemplateListsThem) {
  IniFile ini;
  ini.SetText(
      "[SessionResults]\nColumnWidth_0=30\nColumnTitle_0=P\nColumnWidth_1=50\nColumnTitle_1=LastTime\n"
      "ColumnWidth_2=44\nColumnTitle_2=\nColumnWidth_3=70\nColumnTitle_3=Name\n"
      "[Application]\nTimingWindows=999\nGraphs=-3\n[Clock]\nNumber=3\n[Clock_0]\nLeft=1\n[Clock_2]\nLeft="
      "2\n");
  // Traced: the empty ColumnTitle_2 is dropped together with its width 44, and "LastTime" is read
  // as "LapTime". That leaves P, LapTime and Name in places 0 to 2. Places 3 and 4 are filled from
  // the fallback, "d" and "e", and the result ends at five columns, without "f" and "g".
  const std::optional<GridColumnSet> results =
      TemplateResultsColumns(ini, Columns({"a", "b", "c", "d", "e", "f", "g"}));
  ASSERT_TRUE(results);
  EXPECT_EQ(results->Headers, (QStringList{"P", "LapTime", "Name", "d", "e"}));
  EXPECT_EQ(results->Widths.mid(0, 3), (QList<int>{30, 50, 70}));
  // A template without results columns gives no value rather than the fallback set, so a caller
  // can tell that nothing was listed.
  EXPECT_FALSE(TemplateResultsColumns(IniFile(), Columns({"a"})));
  // Counts are held between 0 and kMostTemplateWindows: 999 is cut to the maximum and -3 becomes
  // 0.
  EXPECT_EQ(TemplateWindowCount(ini, "Application", "TimingWindows"), kMostTemplateWindows);
  EXPECT_EQ(TemplateWindowCount(ini, "Application", "Graphs"), 0);
  // Number=3 allows clocks 0 to 2, but there is no [Clock_1] section. The numbers found keep their
  // gap and are not closed up to 0, 1.
  EXPECT_EQ(TemplateClockNumbers(ini), (QList<int32_t>{0, 2}));

  // Fourteen listed columns all stay, while three listed ones are filled up to twelve. In both
  // cases the title "Laps" at index 1 is read as "Lap", and index 2 keeps its listed width, 20 + 2
  // = 22.
  for (const auto& [listed, count] : std::initializer_list<std::pair<int, int>>{{14, 14}, {3, 12}}) {
    IniFile live;
    for (int j = 0; j < listed; ++j) {
      live.WriteInteger("LiveSections", "ColumnWidth_" + QString::number(j), 20 + j);
      live.WriteString("LiveSections", "ColumnTitle_" + QString::number(j),
                       j == 1 ? "Laps" : "S" + QString::number(j));
    }
    const GridColumnSet columns = TemplateLiveSectionsColumns(live, Columns({"x"}));
    EXPECT_EQ(columns.Count(), count) << listed;
    EXPECT_EQ(columns.Headers[1], "Lap");
    EXPECT_EQ(columns.Widths[2], 22);
  }
}

TEST(LayoutTemplateRulesTest, PointsAndTheMapFolder) {
  QTemporaryDir dir;
  WriteTemplate(dir.filePath("Points.txt"), {});
  IniFile points(dir.filePath("Points.txt"));
  // P1 gets 60 - 5 = 55 points and P10 gets 60 - 50 = 10, so a table shifted by one place would
  // show.
  for (int n = 1; n <= 10; ++n) points.WriteInteger("Points", "P" + QString::number(n), 60 - 5 * n);
  points.WriteInteger("Points", "LapLed", 1);
  ASSERT_TRUE(points.UpdateFile());
  const PointsSettings read = ReadPointsFile(dir.filePath("Points.txt"));
  // The table is indexed by the number in the key, P1 at index 1, so index 0 and index 11 have no
  // key here. The size is asserted first because the reads below would otherwise run past the end.
  ASSERT_EQ(read.Table.size(), 12);
  EXPECT_EQ(read.Table[1], 55);
  EXPECT_EQ(read.Table[10], 10);
  EXPECT_EQ(read.Table[0] + read.Table[11], 0);
  EXPECT_EQ(read.LapLed, 1);
  EXPECT_EQ(read.MostLed, 0);

  IniFile ini;
  ini.WriteString("TrackMap", "Path", dir.path());
  // An existing folder is returned with a slash at its end, so a file name can be appended
  // directly. The fallback below gets the same slash when the listed folder does not exist.
  EXPECT_EQ(TemplateMapPath(ini, "/fallback/Maps"), dir.path() + "/");
  ini.WriteString("TrackMap", "Path", dir.filePath("gone"));
  EXPECT_EQ(TemplateMapPath(ini, "/fallback/Maps"), "/fallback/Maps/");
  ini.WriteString("TrackMap", "filename", "/elsewhere/oval.csv");
  // Only the name oval.csv is kept from the listed path; its folder gives way to the one passed
  // in.
  EXPECT_EQ(TemplateMapFile(ini, {}, "/maps/"), "/maps/oval.csv");
}

// Runs every test against a started main window. The window lists hold QPointers, which turn null
// when a window is freed, so the helpers check for null before they look at a window.
class LayoutTemplatesTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    Start();
  }
  // The ending replaces the extension of AppFileName: /a/prog.exe with "_RaceOval.ini" gives
  // /a/prog_RaceOval.ini.
  QString TemplateFile(const char* ending) const { return ChangeFileExt(AppFileName, ending); }
  int OpenScoreboards() const {
    int open = 0;
    for (const QPointer<TF7>& scoreboard : form_->TimingWindows) open += scoreboard && scoreboard->Visible();
    return open;
  }
  // A freed or missing clock is listed as -1 instead of being skipped, so positions in the result
  // match positions in CustomWindows.
  QList<int> ClockTags() const {
    QList<int> tags;
    for (const QPointer<TfrmCustomWindow>& clock : form_->CustomWindows) tags.append(clock ? clock->Tag : -1);
    return tags;
  }
  // The extra windows a load frees go once control is back in the event loop.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(LayoutTemplatesTest, EachTemplateItemLoadsItsFileAndSetsTheSessionType) {
  const std::tuple<const char*, const char*, const char*> items[] = {
      {"mnuRaceOval", "_RaceOval.ini", "R"},
      {"mnuRaceRoad", "_RaceRoad.ini", "R"},
      {"mnuPracticeOval", "_PracticeOval.ini", "P"},
      {"mnuPracticeRoad", "_PracticeRoad.ini", "P"},
      {"mnuQualifyingOval", "_QualifyingOval.ini", "Q"},
      {"mnuQualifyingRoad", "_QualifyingRoad.ini", "Q"},
  };
  for (const auto& [item, ending, runType] : items)
    WriteTemplate(TemplateFile(ending), {{"Application", "RowSpace", "1"}});
  for (const auto& [item, ending, runType] : items) {
    form_->Item(item)->trigger();
    // The newest announcement is at the top of the list, so item 0 belongs to the load just
    // triggered.
    EXPECT_EQ(form_->lstAnnouncements->item(0)->text(), "Template " + TemplateFile(ending) + " loaded.");
    EXPECT_EQ(LiveSessionInfo.RunType, runType) << item;
    // Exactly one of the six items may be checked. The comparison other == item is between
    // pointers, which works because both come from the same array.
    for (const auto& [other, unused, letter] : items)
      EXPECT_EQ(form_->Item(other)->isChecked(), other == item) << other;
  }
  // "Auto" hands the choice back to the session type.
  form_->Item("mnuAutoTemplate")->trigger();
  for (const auto& [item, ending, runType] : items) EXPECT_FALSE(form_->Item(item)->isChecked()) << item;
}

TEST_F(LayoutTemplatesTest, TheTemplateDecidesTheExtraWindowsAndOpensButNeverClosesTheLegend) {
  // One scoreboard more than the template's two, so the load has to close one.
  for (int i = 0; i < 3; ++i) form_->OpenTimingWindow(nullptr);
  Forms.frmLegend->show();
  const QString file = dir_.filePath("chosen.ini");
  WriteTemplate(file, {{"Application", "TimingWindows", "2"},
                       {"Clock", "Number", "3"},
                       {"Clock_0", "Left", "10"},
                       {"Clock_2", "Left", "20"},
                       {"frmLegend", "Visible", "0"},
                       {"SessionResults", "ColumnWidth_0", "40"},
                       {"SessionResults", "ColumnTitle_0", "P"},
                       {"SessionResults", "ColumnWidth_1", "90"},
                       {"SessionResults", "ColumnTitle_1", "LastTime"}});
  // The answer must be queued before the menu item is triggered, because the dialog takes it while
  // trigger() is still running.
  dialogs_.QueueFileName(file);
  form_->Item("mnuLoadTemplate")->trigger();
  Settle();
  EXPECT_EQ(dialogs_.Calls().last().title, "Display Template");
  EXPECT_EQ(OpenScoreboards(), 2);
  EXPECT_EQ(form_->TimingWindows.size(), 2);
  // The missing [Clock_1] leaves an empty place in the list, so a clock's tag still equals its
  // index.
  EXPECT_EQ(ClockTags(), (QList<int>{0, -1, 2}));
  EXPECT_TRUE(Forms.frmLegend->isVisible());
  const SessionResultsGrid& grid = *form_->sgdSessionResults;
  // The template lists two columns; the grid still has five, the rest being filled up as in the
  // rule test above.
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.Cell(1, 0), "LapTime");
  EXPECT_EQ(grid.ColWidth(1), 90);

  // A cancelled dialog changes nothing.
  form_->Item("mnuLoadTemplate")->trigger();
  Settle();
  EXPECT_EQ(OpenScoreboards(), 2);
}

// Layout > Load reads a scoreboard's columns as the start does: a count beyond what the file can hold is
// refused with a message, and the scoreboard keeps the columns the file lists.
TEST_F(LayoutTemplatesTest, AColumnCountBeyondWhatTheLayoutHoldsIsRefused) {
  const QString file = dir_.filePath("counted.ini");
  WriteTemplate(file, {{"Application", "TimingWindows", "1"},
                       {"TimingWindow_0", "ColCount", "100000"},
                       {"TimingWindow_0", "ColumnTitle_0", "Nr"},
                       {"TimingWindow_0", "ColumnWidth_0", "2000000000"}});
  dialogs_.QueueFileName(file);
  form_->Item("mnuLoadTemplate")->trigger();
  Settle();
  ASSERT_EQ(OpenScoreboards(), 1);
  const TF7& scoreboard = *form_->TimingWindows[0];
  // A loose bound: the exact number of columns is left open, as long as it is nowhere near 100000.
  EXPECT_LT(scoreboard.sgdResults->ColCount(), 100);
  EXPECT_EQ(scoreboard.sgdResults->Cell(0, 0), "Nr");
  test::SaveArtifact(form_->TimingWindows[0]->grab().toImage(), "scoreboard_columns_refused");
  QStringList announced;
  for (int i = 0; i < form_->lstAnnouncements->count(); ++i)
    announced << form_->lstAnnouncements->item(i)->text();
  const QString refusals = announced.join('\n');
  EXPECT_TRUE(refusals.contains(file + ": [TimingWindow_0] ColCount=100000 is more than the file can hold"))
      << refusals.toStdString();
  // Unlike the column count, a width that is too large is not refused but cut to 10000, and the
  // message says so.
  EXPECT_TRUE(
      refusals.contains("[TimingWindow_0] ColumnWidth_0=2000000000 is more than 10000; 10000 is used."))
      << refusals.toStdString();
}

TEST_F(LayoutTemplatesTest, ALayoutSavedAsRaceOvalComesBackWithItsScoreboardsClockAndColumns) {
  FeedSimOptions options;
  options.seed = 23;
  options.cars = 12;
  options.laps = 8;
  test::DecodedRace race;
  race.Decode(options);
  ASSERT_GT(Competitors.size(), 10);

  for (int i = 0; i < 3; ++i) form_->OpenTimingWindow(nullptr);
  // With the middle one of three hidden, the two visible scoreboards must be saved under
  // consecutive numbers, 0 and 1, without a gap.
  form_->TimingWindows[1]->hide();
  form_->AddCustom(nullptr);
  form_->sgdSessionResults->SetColWidth(2, 123);
  const QString raceOval = TemplateFile("_RaceOval.ini");
  dialogs_.QueueFileName(raceOval);
  form_->Item("mnuSaveTemplate")->trigger();
  EXPECT_EQ(form_->lstAnnouncements->item(0)->text(), "Template " + raceOval + " saved.");
  const IniFile saved(raceOval);
  EXPECT_EQ(saved.ReadInteger("Application", "TimingWindows", -1), 2) << "the hidden scoreboard is not saved";
  EXPECT_TRUE(saved.SectionExists("TimingWindow_1"));
  EXPECT_FALSE(saved.SectionExists("TimingWindow_2"));
  EXPECT_EQ(saved.ReadInteger("Clock", "Number", -1), 1);
  EXPECT_FALSE(saved.ValueExists("Application", "FontName")) << "a save from the menu keeps no fonts";

  form_->CloseAllPopups(nullptr);
  // Moves the width away from the saved 123, so that finding 123 after the load proves it came
  // from the file. Closing the popups above does the same for the windows.
  form_->sgdSessionResults->SetColWidth(2, 60);
  form_->Item("mnuRaceOval")->trigger();
  Settle();
  EXPECT_EQ(OpenScoreboards(), 2);
  EXPECT_EQ(ClockTags(), QList<int>{0});
  EXPECT_EQ(form_->sgdSessionResults->ColWidth(2), 123);
  form_->UpdateDisplays();
  test::SaveArtifact(form_->grab().toImage(), "layout_template");
}

TEST_F(LayoutTemplatesTest, ClosingWithSaveSettingsWritesTheCheckedTemplateWithItsFonts) {
  // setChecked() marks the item without emitting triggered(), unlike the trigger() calls in the
  // other tests.
  form_->Item("mnuRaceOval")->setChecked(true);
  form_->OpenTimingWindow(nullptr);
  dialogs_.QueueAnswer(YesButton);  // Close Tarvik?
  dialogs_.QueueAnswer(YesButton);  // Save Settings
  form_->close();
  // Read back from disk after the close. This save includes the fonts, which a save from the menu
  // leaves out.
  const IniFile layout(TemplateFile("_RaceOval.ini"));
  EXPECT_EQ(layout.ReadInteger("Application", "TimingWindows", -1), 1);
  EXPECT_TRUE(layout.ValueExists("Application", "FontName"));
  EXPECT_TRUE(layout.ValueExists("LiveSections", "FontName"));
  EXPECT_TRUE(IniFile(TemplateFile(".ini")).ValueExists("Application", "Version"));
}

}  // namespace
}  // namespace tarvik
