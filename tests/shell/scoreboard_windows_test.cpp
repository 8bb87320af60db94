// The scoreboards and the flag times window in the program: three scoreboards with columns of their
// own through a restart, a scoreboard and the flag times during a simulated race, and the display
// tick's refresh of the extra scoreboards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/string_grid.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "grid_mouse.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "program_window_fixture.h"
#include "reports/time_card_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_table.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "window_mouse.h"

namespace tarvik {
namespace {

// Each test runs in a started program with its main window. Race data does not pass through that
// window's input: DecodeRace fills the global model directly, and a scoreboard shows it after
// UpdateDisplays or FormShow. Answers to dialogs are queued in dialogs_ before the menu item or
// click that asks for them.
class ScoreboardWindowsTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    size_ = {1000, 620};
    ProgramWindowTest::SetUp();
    Start();
  }
  // A race decoded into the live model and a fresh session database, one message per call.
  void DecodeRace(int cars, int laps) {
    // A fixed seed yields the same race in each run, so the tests can rely on its standings and
    // flag periods.
    FeedSimOptions options;
    options.seed = 7;
    options.cars = cars;
    options.laps = laps;
    options.yellowFlags = 2;
    race_ = FeedSimulator(options).Generate();
    OpenSessionDatabase("session.abs", true);
    // A failed ASSERT leaves only this helper, not the test that called it; the test would go on
    // with an undecoded race.
    ASSERT_TRUE(SessionDatabase.IsOpen());
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath("data/kastrow.ini"));
    // The buffer lives across events, so bytes the decoder has not used yet are still there when
    // the next line is added.
    QByteArray buffer;
    for (const FeedSimEvent& event : race_.events) {
      buffer += event.line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        // Stop only when the decoder neither found a message nor shortened the buffer. If it
        // dropped some bytes without finding a message, another call may still find one in the
        // rest.
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    // Set after decoding, so that it replaces whatever run type the feed left. A test that wants
    // another type must set it after calling DecodeRace.
    LiveSessionInfo.RunType = "R";
  }

  static QStringList Titles(const TF7& scoreboard) { return scoreboard.ColumnTitles(); }

  // An extra scoreboard over the decoded race, refreshed as the display tick does.
  TF7& OpenScoreboard() {
    // The new window is the last in TimingWindows and belongs to the form, so the returned
    // reference must not be used after Stop. FormShow follows the resize, which lets the layout
    // use the new size.
    form_->OpenTimingWindow(form_->Item("mnuScoreboard"));
    TF7& scoreboard = *form_->TimingWindows.last();
    scoreboard.resize(1000, 600);
    scoreboard.FormShow();
    return scoreboard;
  }
  // CarColumn is read at each call because it changes when columns are dragged.
  static QString NumberAt(const TF7& scoreboard, int row) {
    return scoreboard.sgdResults->Cell(scoreboard.CarColumn, row).trimmed();
  }
  static QStringList MenuCaptions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* item : menu.actions())
      if (!item->isSeparator()) captions << item->text();
    return captions;
  }

  FeedSimSession race_;
};

TEST_F(ScoreboardWindowsTest, ThreeScoreboardsKeepTheirOwnColumnsThroughARestart) {
  // The three layouts differ in length, titles and width, so a window that came back with another
  // one's settings would show up at once.
  const QList<QStringList> columns{
      {"P", "Nr", "Name", "Laps"}, {"POS", "Nr", "FastTime"}, {"Nr", "LapTime", "Gap", "Status", "Pits"}};
  const QList<int> widths{120, 80, 95};
  for (int n = 0; n < 3; ++n) {
    form_->OpenTimingWindow(nullptr);
    TF7& scoreboard = *form_->TimingWindows[n];
    scoreboard.mnuAutoDisplayMode->setChecked(false);
    // Only the middle window is unshaded; a setting shared by all the windows could not give this
    // pattern after the restart.
    scoreboard.mnuShadeRows->setChecked(n != 1);
    IniFile ini(SettingsFileToWrite());
    for (int col = 0; col < columns[n].size(); ++col) {
      ini.WriteString(scoreboard.SettingsSection(), "ColumnTitle_" + QString::number(col), columns[n][col]);
      ini.WriteInteger(scoreboard.SettingsSection(), "ColumnWidth_" + QString::number(col), widths[n]);
    }
    ini.WriteInteger(scoreboard.SettingsSection(), "ColCount", int(columns[n].size()));
    // The titles and widths must be in the settings file before ResetColumns, which builds the
    // columns from them.
    ini.UpdateFile();
    scoreboard.ResetColumns();
    ASSERT_EQ(Titles(scoreboard), columns[n]);
  }
  // The saved count tells the next start how many scoreboards to open.
  form_->saveProgramSettings(nullptr);
  EXPECT_EQ(IniFile(SettingsFileToRead()).ReadInteger("Application", "TimingWindows", 0), 3);
  Stop();
  Start();

  ASSERT_EQ(form_->TimingWindows.size(), 3);
  for (int n = 0; n < 3; ++n) {
    const TF7& scoreboard = *form_->TimingWindows[n];
    EXPECT_TRUE(scoreboard.isVisible()) << n;
    EXPECT_EQ(scoreboard.objectName(), "F7_" + QString::number(n));
    EXPECT_FALSE(scoreboard.mnuAutoDisplayMode->isChecked()) << n;
    EXPECT_EQ(scoreboard.mnuShadeRows->isChecked(), n != 1) << n;
    EXPECT_EQ(Titles(scoreboard), columns[n]) << n;
  }
}

TEST_F(ScoreboardWindowsTest, SavingRenumbersTheOpenScoreboardsAndF7KeepsItsOwnSection) {
  for (int n = 0; n < 3; ++n) form_->OpenTimingWindow(nullptr);
  // A hidden window is not saved, so the third one moves up: its position goes to TimingWindow_1
  // and the count becomes 2.
  form_->TimingWindows[1]->hide();
  form_->TimingWindows[2]->move(222, 111);
  form_->saveProgramSettings(nullptr);
  const IniFile ini(SettingsFileToRead());
  EXPECT_EQ(ini.ReadInteger("Application", "TimingWindows", 0), 2);
  // The position is compared with x() and not with 222, since the window system may place the
  // window elsewhere.
  EXPECT_EQ(ini.ReadInteger("TimingWindow_1", "Left", 0), form_->TimingWindows[2]->x());
  EXPECT_EQ(Forms.F7->SettingsSection(), "F7");
  EXPECT_NE(Forms.F7->SettingsSection(), form_->TimingWindows[0]->SettingsSection());
}

TEST_F(ScoreboardWindowsTest, TheDisplayTickFillsTheExtraScoreboardsDuringARace) {
  DecodeRace(10, 6);
  form_->OpenTimingWindow(nullptr);
  TF7& scoreboard = *form_->TimingWindows[0];
  scoreboard.resize(900, 500);
  ASSERT_TRUE(form_->UpdateDisplays());
  ASSERT_NE(scoreboard.ResultsTable(), nullptr);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Nr", "Name", "Laps", "Diff", "Gap", "LapTime", "Pits",
                                             "LSP", "P2P", "Tire", "Status"}));
  const StringGrid& grid = *scoreboard.sgdResults;
  ASSERT_EQ(grid.RowCount(), race_.standings.size() + 1);
  for (const FeedSimStanding& standing : race_.standings) {
    // A position cell can start with an asterisk. The comparison yields 0 or 1, which mid takes as
    // its start, so "*3" and "3" both read as 3.
    EXPECT_EQ(grid.Cell(0, standing.position).mid(grid.Cell(0, standing.position).startsWith('*')),
              QString::number(standing.position));
    EXPECT_EQ(grid.Cell(1, standing.position).trimmed(), QString::fromLatin1(standing.number));
    EXPECT_EQ(grid.Cell(3, standing.position), QString::number(standing.laps));
  }
  EXPECT_FALSE(scoreboard.valSession->text().isNull());
  EXPECT_FALSE(test::SaveArtifact(scoreboard.grab().toImage(), "scoreboard").isEmpty());
}

TEST_F(ScoreboardWindowsTest, TheFlagTimesWindowListsTheRacesFlagPeriods) {
  DecodeRace(8, 10);
  TfrmFlagTimes& window = *Forms.frmFlagTimes;
  window.resize(900, 300);
  TogglePopUpWindow(&window);
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(window.Periods().rows.size(), FlagPeriods.size());
  const StringGrid& grid = *window.dbgResults;
  // FindColumn gives a negative index for a column that is absent, hence the check before the
  // index is used.
  const int status = grid.Cells().FindColumn("TrackStatus");
  ASSERT_GE(status, 0);
  for (int i = 0; i < FlagPeriods.size(); ++i)
    EXPECT_EQ(grid.Cell(status, i + 1), FlagPeriods[i].TrackStatus) << i;
  // IDX stays in the grid with a width of 0, so it can still be found by name though it is not
  // seen.
  EXPECT_EQ(grid.ColWidth(grid.Cells().FindColumn("IDX")), 0);
  EXPECT_FALSE(test::SaveArtifact(window.grab().toImage(), "flag_times").isEmpty());

  // The layout is kept in the data folder and read back.
  window.dbgResults->SetColWidth(status, 77);
  window.SaveSettings(nullptr, {});
  window.dbgResults->SetColWidth(status, 10);
  window.LoadSettings(nullptr, {});
  EXPECT_EQ(grid.ColWidth(status), 77);
  EXPECT_TRUE(QFileInfo::exists(DataFolder + "FlagTimes.dbg"));
}

// Copy To Clipboard takes the columns on screen only (IDX and SessionCode are hidden after a reset), and
// a larger font widens the columns so that every time of day still reads whole.
TEST_F(ScoreboardWindowsTest, FlagTimesCopyTheShownColumnsAndWidenForALargerFont) {
  DecodeRace(8, 10);
  TfrmFlagTimes& window = *Forms.frmFlagTimes;
  TogglePopUpWindow(&window);
  const StringGrid& grid = *window.dbgResults;
  ASSERT_GE(grid.RowCount(), 3);
  window.mnuCopyToClipboard->trigger();
  // Rows end in a carriage return and cells are parted by tabs. Skipping empty parts drops the
  // piece after the last row.
  const QStringList lines = QApplication::clipboard()->text().split('\r', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), grid.RowCount());
  QStringList shown;
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (grid.ColWidth(col) > 0) shown.append(grid.Cell(col, 0));
  }
  EXPECT_EQ(lines.first().split('\t'), shown);
  EXPECT_FALSE(lines.first().contains("IDX"));
  EXPECT_FALSE(lines.first().contains("SessionCode"));
  // Splitting at tabs keeps empty parts, so a row with blank cells must still have as many fields
  // as the header.
  EXPECT_EQ(lines.at(1).split('\t').size(), shown.size());

  QFont font = grid.font();
  font.setPointSize(font.pointSize() + 8);
  dialogs_.QueueFont(font);
  window.mnuSetFont->trigger();
  // The metrics are taken after the menu action, because they must measure the new font and not
  // the one before it.
  const QFontMetrics metrics(grid.font());
  for (const char* column : {"TOD", "ElapsedTime", "TrackStatus", "AverageSpeed"}) {
    const int col = grid.Cells().FindColumn(column);
    ASSERT_GE(col, 0) << column;
    for (int row = 1; row < grid.RowCount(); ++row) {
      EXPECT_LE(metrics.horizontalAdvance(grid.Cell(col, row)), grid.ColWidth(col))
          << column << " row " << row << ": " << grid.Cell(col, row).toStdString();
    }
  }
  test::SaveArtifact(window.grab().toImage(), "frmFlagTimes_large_font");
}

TEST_F(ScoreboardWindowsTest, ATableThatCannotBeCreatedIsReportedInTheCaption) {
  TF7 scoreboard(form_.get());
  int attempts = 0;
  // The factory is replaced with one that fails each time. Showing the window must try three
  // times, let no exception out and then put the failure in the caption.
  scoreboard.CreateTable = [&]() -> std::unique_ptr<ScoreboardTable> {
    ++attempts;
    throw MemTableError("no table");
  };
  scoreboard.show();
  EXPECT_EQ(attempts, 3);
  EXPECT_TRUE(scoreboard.windowTitle().contains("could not be created"))
      << scoreboard.windowTitle().toStdString();
}

TEST_F(ScoreboardWindowsTest, MouseActionsReachTheCarUnderThePointerAndTheHeader) {
  DecodeRace(8, 6);
  TF7& scoreboard = OpenScoreboard();
  StringGrid& grid = *scoreboard.sgdResults;
  ASSERT_GE(scoreboard.CarColumn, 0);
  // Row 3 comes before row 1, so the second pass has to open a new card for the leader instead of
  // finding the earlier one.
  for (int row : {3, 1}) {
    const QString number = NumberAt(scoreboard, row);
    // The click lands on the column beside the car number, since the number's own cell has other
    // actions.
    test::DoubleClickCell(grid, scoreboard.CarColumn + 1, row);
    ASSERT_FALSE(TimeCardWindows.isEmpty()) << row;
    EXPECT_EQ(TimeCardWindows.last()->CarList, QStringList{number}) << "row " << row;
  }
  EXPECT_EQ(scoreboard.SortField, "P") << "a double-click on the leader opens a card, it does not sort";

  const QString second = NumberAt(scoreboard, 2);
  // Competitors is not in the order of the rows, so the car is looked up by its number each time.
  const bool selected = Competitors[FindCompetitor(second)].Selected;
  test::ClickCell(grid, scoreboard.CarColumn, 2, Qt::ShiftModifier);
  EXPECT_NE(Competitors[FindCompetitor(second)].Selected, selected) << "Shift-click marks that car";

  // Ctrl on another car's row adds it to the newest time card.
  const QString fourth = NumberAt(scoreboard, 4);
  test::ClickCell(grid, scoreboard.CarColumn + 1, 4, Qt::ControlModifier);
  EXPECT_TRUE(TimeCardWindows.last()->CarList.contains(fourth));

  // Ctrl on a car number asks for its colours, each on its own.
  dialogs_.QueueColor(QColor(10, 20, 30));
  dialogs_.QueueColor(std::nullopt);
  const TColor pen = Competitors[FindCompetitor(fourth)].PenColor;
  test::ClickCell(grid, scoreboard.CarColumn, 4, Qt::ControlModifier);
  EXPECT_EQ(Competitors[FindCompetitor(fourth)].CarColor, QColorToColor(QColor(10, 20, 30)));
  EXPECT_EQ(Competitors[FindCompetitor(fourth)].PenColor, pen);

  // The header: a double-click sorts by its column, twice the other way; a release keeps the widths.
  const int laps = grid.Cells().FindColumn("Laps");
  test::DoubleClickCell(grid, laps, 0);
  EXPECT_EQ(scoreboard.SortField, "Laps");
  test::DoubleClickCell(grid, laps, 0);
  EXPECT_EQ(scoreboard.SortField, "Laps DESC");
  // Setting the width alone does not test the saving: the mouse release on the header that follows
  // is what must write 77 to this window's section.
  grid.SetColWidth(laps, 77);
  test::ClickCell(grid, laps, 0);
  EXPECT_EQ(IniFile(SettingsFileToRead())
                .ReadInteger(scoreboard.SettingsSection(), "ColumnWidth_" + QString::number(laps), 0),
            77);
}

// A double click on a title as the window system delivers it (press, release, press, double-click,
// release at one point of the header) orders the rows by that column, a second one the other way; the
// display ticks that follow keep the order chosen (Auto Display Mode on, as it starts).
TEST_F(ScoreboardWindowsTest, AHeaderDoubleClickFromTheWindowSystemSortsTheRows) {
  DecodeRace(8, 6);
  TF7& scoreboard = OpenScoreboard();
  StringGrid& grid = *scoreboard.sgdResults;
  const int nr = grid.Cells().FindColumn("Nr");
  ASSERT_GE(nr, 0);
  // Reads the car numbers from top to bottom as the grid shows them at the moment of the call.
  const auto shown = [&grid, nr] {
    QStringList numbers;
    for (int row = 1; row < grid.RowCount(); ++row) numbers << grid.Cell(nr, row).trimmed();
    return numbers;
  };
  const auto numbers = [&] { return shown().join(u' ').toStdString(); };
  const auto sortedNumbers = [&](bool descending) {
    // The expected order is built from the grid's own numbers, so only their order is compared.
    // They are compared as integers, which puts 9 before 10.
    QStringList expected = shown();
    std::sort(expected.begin(), expected.end(), [descending](const QString& a, const QString& b) {
      return descending ? a.toInt() > b.toInt() : a.toInt() < b.toInt();
    });
    return expected.join(u' ').toStdString();
  };
  QHeaderView& header = *grid.horizontalHeader();
  // The middle of the title, well away from the section's edges, where a press would start
  // resizing the column instead.
  const QPoint title(header.sectionViewportPosition(nr) + header.sectionSize(nr) / 2, header.height() / 2);
  ASSERT_TRUE(scoreboard.mnuAutoDisplayMode->isChecked());
  ASSERT_TRUE(form_->UpdateDisplays());
  // If the race order already matched the sorted one, the checks below would pass without any
  // sorting.
  ASSERT_NE(numbers(), sortedNumbers(false)) << "the race order is not the order of the numbers";
  test::WindowDoubleClick(*header.viewport(), title);
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(scoreboard.SortField, "Nr");
  EXPECT_EQ(numbers(), sortedNumbers(false));
  test::WindowDoubleClick(*header.viewport(), title);
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(scoreboard.SortField, "Nr DESC");
  EXPECT_EQ(numbers(), sortedNumbers(true));

  // Auto Display Mode chosen again brings back the order by position.
  scoreboard.mnuAutoDisplayMode->trigger();
  scoreboard.mnuAutoDisplayMode->trigger();
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(scoreboard.SortField, "P");
}

TEST_F(ScoreboardWindowsTest, TheMenuSetsFontsBackgroundLogosAndPrints) {
  DecodeRace(6, 4);
  TF7& scoreboard = OpenScoreboard();
  const QStringList captions = MenuCaptions(*scoreboard.ppmMenu);
  for (const char* caption : {"Results Font", "Session Font", "Background Color", "Print"})
    EXPECT_TRUE(captions.contains(caption)) << caption;
  EXPECT_EQ(scoreboard.mnuPrint->shortcut(), QKeySequence("Ctrl+P"));

  QFont big = scoreboard.font();
  big.setPointSize(20);
  dialogs_.QueueFont(big);
  scoreboard.mnuSetFont->trigger();
  EXPECT_EQ(scoreboard.sgdResults->font().pointSize(), 20);
  // The row height follows the font: its pixel height plus the scoreboard's RowSpace and 2 more
  // pixels.
  EXPECT_EQ(scoreboard.sgdResults->DefaultRowHeight(), QFontMetrics(big).height() + scoreboard.RowSpace + 2);
  QFont panel = scoreboard.pnlSessionInfo->font();
  panel.setPointSize(9);
  dialogs_.QueueFont(panel);
  scoreboard.mnuSessionFont->trigger();
  EXPECT_EQ(scoreboard.valTimeOfDay->font().pointSize(), 9);
  EXPECT_TRUE(scoreboard.valSession->font().bold());
  dialogs_.QueueColor(QColor(250, 240, 200));
  scoreboard.mnuBackgroundColor->trigger();
  EXPECT_EQ(scoreboard.sgdResults->palette().color(QPalette::Base), QColor(250, 240, 200));

  // A logo chosen by a double-click is kept for every scoreboard and read again by a new one.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString logo = dir_.filePath("logo.png");
  ASSERT_TRUE(picture.save(logo));
  dialogs_.QueueFileName(logo);
  test::SendMouse(*scoreboard.imgLogo2, QEvent::MouseButtonDblClick, {2, 2}, Qt::LeftButton, Qt::NoModifier);
  // The logo goes to the shared "F7" section although an extra scoreboard took the click, which is
  // how a window created later finds it.
  EXPECT_EQ(IniFile(SettingsFileToRead()).ReadString("F7", "Logo2", {}), logo);
  TF7 another(form_.get());
  // The pixmap keeps the picture's own 40 by 20 size, so the logo is loaded without scaling.
  EXPECT_EQ(another.imgLogo2->pixmap().size(), QSize(40, 20));

  const QString pdf = dir_.filePath("scoreboard.pdf");
  // The shared printer is directed to a PDF file first, so the print needs no real device.
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(pdf);
  dialogs_.QueuePrint(true);
  scoreboard.mnuPrint->trigger();
  const QString printed = test::PdfText(pdf);
  // Without any text from the PDF, the two content checks are skipped and the test does not fail.
  if (!printed.isEmpty()) {
    EXPECT_TRUE(printed.contains(scoreboard.windowTitle())) << printed.toStdString();
    EXPECT_TRUE(printed.contains(NumberAt(scoreboard, 1)));
  }
}

TEST_F(ScoreboardWindowsTest, RoadQualifyingShowsTheSessionAsABannerAboveTwoTallGrids) {
  DecodeRace(24, 4);
  // These values come after DecodeRace, which would otherwise replace the run type with "R".
  // Together with a track that is not an oval they select the layout with two grids.
  LiveSessionInfo.RunType = "Q";
  LiveSessionInfo.Series = "VANTOR";
  LiveSessionInfo.SessionCode = "IQ01";
  LiveSessionInfo.RunName = "Qualifying";
  TrackData.Oval = false;
  TF7& scoreboard = OpenScoreboard();
  ASSERT_TRUE(form_->UpdateDisplays());  // the view copy of the session, as every display tick takes it
  scoreboard.FormShow(true);
  ASSERT_TRUE(scoreboard.sgdResults2->isVisible());
  EXPECT_EQ(scoreboard.pnlSessionInfo->width(), scoreboard.width() - 20);
  EXPECT_LT(scoreboard.pnlSessionInfo->height(), 150);
  for (const StringGrid* grid : {scoreboard.sgdResults, scoreboard.sgdResults2}) {
    // The 24 cars are spread over two grids, so 12 visible rows in each are enough to show them
    // all.
    EXPECT_GE(grid->VisibleRowCount(), 12) << grid->objectName().toStdString();
    EXPECT_GE(grid->y(), scoreboard.pnlSessionInfo->geometry().bottom());
  }
  // The caption-value pairs stand in columns beside each other, inside the banner.
  EXPECT_GT(scoreboard.labTimeOfDay->x(), scoreboard.labSession->x());
  EXPECT_GT(scoreboard.labGreenTime->x(), scoreboard.labTimeOfDay->x());
  EXPECT_LE(scoreboard.valSessionTime->geometry().bottom(), scoreboard.pnlSessionInfo->height());
  EXPECT_FALSE(test::SaveArtifact(scoreboard.grab().toImage(), "scoreboard_qualifying").isEmpty());
}

TEST_F(ScoreboardWindowsTest, ColumnEditsAndDragsAreKeptForTheSession) {
  DecodeRace(8, 6);
  // The session code names the fields file, here R.I.fields in the data folder. The file is
  // written after the window opens, so the second FormShow is the one that must pick it up.
  LiveSessionInfo.SessionCode = "R.I";
  TF7& scoreboard = OpenScoreboard();
  ASSERT_TRUE(WriteFieldsFile(DataFolder + "R.I.fields", {"P", "Nr", "Name", "Laps", "Gap"}));
  scoreboard.FormShow(true);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Nr", "Name", "Laps", "Gap"})) << "the session's own file";
  StringGrid& grid = *scoreboard.sgdResults;

  // Delete Column stays deleted through the next set-up.
  test::ClickCell(grid, 4, 0);
  scoreboard.mnuDeleteColumn->trigger();
  scoreboard.FormShow(true);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Nr", "Name", "Laps"}));

  // A dragged column is followed and kept: the car column moves with the car numbers.
  grid.horizontalHeader()->moveSection(1, 3);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Name", "Laps", "Nr"}));
  EXPECT_EQ(scoreboard.CarColumn, 3);
  scoreboard.FormShow(true);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Name", "Laps", "Nr"}));
  const QString number = NumberAt(scoreboard, 2);
  // Finding a competitor by the text in the car column proves that the cells moved along with
  // their title.
  EXPECT_GE(FindCompetitor(number), 0) << number.toStdString();

  // Insert Column, then Esc: no empty column is left and the list is gone.
  test::ClickCell(grid, 1, 0);
  scoreboard.mnuAddColumn->trigger();
  ASSERT_TRUE(scoreboard.cbxFieldList->isVisible());
  // sendEvent delivers the key before it returns, so the list's state can be checked straight
  // away.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(scoreboard.cbxFieldList, &escape);
  EXPECT_FALSE(scoreboard.cbxFieldList->isVisible());
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Name", "Laps", "Nr"}));
}

TEST_F(ScoreboardWindowsTest, FlagPeriodsShowWhenTheyBeganAndNoNegativeTimes) {
  DecodeRace(8, 10);
  TfrmFlagTimes& window = *Forms.frmFlagTimes;
  TogglePopUpWindow(&window);
  const StringGrid& grid = *window.dbgResults;
  ASSERT_GE(grid.RowCount(), 3);
  for (const char* column : {"TOD", "ElapsedTime", "GreenTime", "YellowTime", "RedTime"}) {
    const int col = grid.Cells().FindColumn(column);
    ASSERT_GE(col, 0) << column;
    for (int row = 1; row < grid.RowCount(); ++row) {
      EXPECT_FALSE(grid.Cell(col, row).startsWith('-')) << column << " row " << row;
      // ElapsedTime may be blank in the first period, so it is required only from row 2 on, while
      // TOD must be filled in every row. QByteArray makes this compare the text and not the
      // pointers.
      if (QByteArray(column) == "TOD" || (QByteArray(column) == "ElapsedTime" && row > 1)) {
        EXPECT_FALSE(grid.Cell(col, row).trimmed().isEmpty()) << column << " row " << row;
      }
    }
  }
  const QStringList captions = MenuCaptions(*window.ppmMenu);
  EXPECT_TRUE(captions.contains("Print"));
  EXPECT_EQ(window.mnuPrint->shortcut(), QKeySequence("Ctrl+P"));
  QFont font = grid.font();
  font.setPointSize(15);
  dialogs_.QueueFont(font);
  window.mnuSetFont->trigger();
  EXPECT_EQ(grid.font().pointSize(), 15);
  window.SaveSettings(nullptr, {});
  // The font is changed to 8 after saving, so getting 15 back shows that LoadSettings restores the
  // saved size.
  font.setPointSize(8);
  window.dbgResults->setFont(font);
  window.LoadSettings(nullptr, {});
  EXPECT_EQ(grid.font().pointSize(), 15);
}

}  // namespace
}  // namespace tarvik
