// The main window's grids over a simulated race: the coloured results and the status grid during the
// race, printing and copying the results, the results CSV files, and the grid commands and prompts
// wired to the window's menus.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/grid_printing.h"
#include "grid_mouse.h"
#include "grids/live_sections_grid.h"
#include "grids/results_selection.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "key_press.h"
#include "main_window_fixture.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "shell/results_csv.h"
#include "widget_mouse.h"

namespace tarvik {
namespace {

// These tests share one pattern: the live model is filled with DecodeRace or by direct assignment,
// the results columns are set, UpdateDisplays copies the model into the grids, and then cells,
// files or recorded dialogs are checked. A change to the model or to the headers shows in the
// cells only after another refresh, so the helpers below look rows and columns up afresh on every
// call.
class MainWindowGridsTest : public test::MainWindowTest {
 protected:
  // Replaces the whole header row and then has the form size the columns for the new headers. Only
  // row 0 is written, so the values under the new headers come with the next UpdateDisplays.
  void RaceColumns(const QStringList& headers) {
    SessionResultsGrid& grid = *form_->sgdSessionResults;
    grid.SetColCount(int(headers.size()));
    for (int col = 0; col < headers.size(); ++col) grid.SetCell(col, 0, headers[col]);
    form_->SessionResultsColumnSizes(form_.get());
  }
  // The row of the grid showing a car, or -1.
  int RowOf(const QString& number) const {
    // The number is compared as a suffix because the results cell can carry a flag mark in front
    // of it: "K12" is found for "12". Row 0 holds the headers and is skipped. Every text ends with
    // the empty string, so without the isEmpty test an empty number would match the first row
    // instead of giving -1.
    const GridCells& cells = form_->sgdSessionResults->Cells();
    for (int row = 1; row < cells.RowCount(); ++row) {
      if (cells.Cell(Column("Nr"), row).endsWith(number) && !number.isEmpty()) return row;
    }
    return -1;
  }
  // findExecutable gives an empty path when the program is not on the PATH. Tests that depend on
  // an outside tool ask here first and skip themselves instead of failing.
  static bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }
};

// Wide enough that the last column starts beyond the right edge of the window, which the column
// editor test relies on. That test also needs "Diff" to be near the front, where it is in view.
const QStringList kThirtyColumns = {"CK",      "P",        "Nr",         "Name",      "Make",   "Laps",
                                    "LapTime", "FastTime", "Gap",        "Diff",      "Gap2Us", "LSP",
                                    "Pits",    "Status",   "Proj.",      "P+",        "LTR",    "ElapsedTime",
                                    "Pace",    "Tire",     "\u00B1 FLT", "BestSpeed", "TOD",    "Imp",
                                    "GLSP",    "ThisPit",  "TSP",        "GapToNext", "Team",   "CLASS"};

TEST_F(MainWindowGridsTest, TheColouredResultsAndTheStatusGridDuringARace) {
  // The file name has to equal the Make given to the cars below, since the refresh finds the
  // picture by that text. The solid colour lets a single pixel identify it later.
  QDir(DataFolder).mkpath("images");
  QImage maker(24, 12, QImage::Format_RGB32);
  maker.fill(Qt::darkBlue);
  ASSERT_TRUE(maker.save(DataFolder + "images/Dallara.png"));
  // Only the first 60 % of the feed lines are decoded, so of 1000 lines the last 400 never arrive
  // and the race is still running. The returned standings describe the whole generated race, so
  // they serve here only as a source of a car number.
  const FeedSimSession race = DecodeRace(24, 12, 0.6);
  // Set after the decode, because the competitors exist only from then on, and before the refresh
  // that turns the make into a picture.
  for (TCompetitorInfo& car : Competitors) car.Make = "Dallara";
  // The team car has to be known before the refresh, which colours its row.
  TeamCars = QString::fromLatin1(race.standings[2].number);
  form_->setTeamCar(nullptr);
  LiveSessionInfo.RunType = "R";
  form_->SetDefaultResultsColumns(qApp);
  RaceColumns(kThirtyColumns);
  form_->Item("mnuHeatMap")->setChecked(true);
  ASSERT_TRUE(form_->UpdateDisplays());

  const SessionResultsGrid& grid = *form_->sgdSessionResults;
  const int teamRow = RowOf(TeamCars);
  ASSERT_GT(teamRow, 0);
  // The picture takes the place of the make's text: the cell has an image and its string is empty.
  const QImage picture = grid.Cells().Picture(Column("Make"), teamRow);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::darkBlue));
  EXPECT_TRUE(grid.Cell(Column("Make"), teamRow).isEmpty());
  // The painted team row shows the team car colour.
  const QImage shown = form_->sgdSessionResults->viewport()->grab().toImage();
  // The model's rows leave out the header, so grid row 1 is model row 0. visualRect answers in
  // viewport coordinates, which is why the viewport and not the whole grid was grabbed. The sample
  // lies two pixels inside the cell's corner.
  const QRect lapsCell = grid.visualRect(grid.model()->index(teamRow - 1, Column("Laps")));
  EXPECT_EQ(QColorToColor(shown.pixelColor(lapsCell.topLeft() + QPoint(2, 2))), TeamCarColor);

  const SessionStatusDisplay status = form_->sgdSessionStatus->Display();
  EXPECT_FALSE(status.Values[0].isEmpty());
  EXPECT_EQ(status.Headers[2], "Laps To Go");
  EXPECT_TRUE(status.Values[2].contains(" / ")) << status.Values[2].toStdString();
  EXPECT_FALSE(form_->imgPitStatus->Banner().Text.isEmpty());
  EXPECT_FALSE(test::SaveArtifact(form_->sgdSessionResults->grab().toImage(), "session_results_grid_coloured")
                   .isEmpty());
  EXPECT_FALSE(
      test::SaveArtifact(form_->sgdSessionStatus->parentWidget()->grab().toImage(), "session_status_grid")
          .isEmpty());
}

TEST_F(MainWindowGridsTest, PrintedResultsHoldEveryCarAndCopiesHoldEveryRow) {
  if (!Have("pdftotext") || !Have("pdfinfo"))
    GTEST_SKIP() << "poppler-utils missing: scripts/setup installs it";
  const FeedSimSession race = DecodeRace(40, 4, 0.7);
  LiveSessionInfo.RunType = "R";
  LiveSessionInfo.EventName = "Autumn 500";
  LiveSessionInfo.TrackName = "Ridge";
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  const SessionResultsGrid& grid = *form_->sgdSessionResults;
  // Forty cars and the header row.
  ASSERT_EQ(grid.RowCount(), 41);
  // A precondition of the test: with every row in view, a printout or copy limited to the visible
  // rows would pass unnoticed.
  ASSERT_LT(grid.VisibleRowCount(), 40) << "some rows are out of view";

  const QString pdf = dir_.filePath("results.pdf");
  // Printing goes to a PDF file so that the pages can be read back as text. The print dialog's
  // acceptance must be queued before PrintResults asks for it.
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(pdf);
  dialogs_.QueuePrint(true);
  form_->PrintResults(form_->Item("mnuPrint"));
  QProcess info;
  info.start("pdfinfo", {pdf});
  info.waitForFinished();
  // If pdfinfo fails or prints no page count, the captured text is empty and converts to 0, which
  // the page comparison below rejects.
  const int pages = QRegularExpression("Pages:\\s+(\\d+)")
                        .match(QString::fromUtf8(info.readAllStandardOutput()))
                        .captured(1)
                        .toInt();
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  text.waitForFinished();
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // The first page is extracted alone, both for its header lines and to count how many cars fit on
  // one page.
  QProcess first;
  first.start("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
  first.waitForFinished();
  const QString firstPage = QString::fromUtf8(first.readAllStandardOutput());
  EXPECT_TRUE(firstPage.contains(QString(kApplicationTitle) + " - ")) << "header line";
  EXPECT_TRUE(firstPage.contains("Autumn 500-Ridge (Printed at:"));
  int carsOnFirstPage = 0;
  for (const FeedSimStanding& standing : race.standings) {
    // The number must stand between white space or at a line's start or end, so car 7 is not found
    // in "17" or "7.25". The multiline option makes ^ and $ match at each printed line and not
    // just at the ends of the text.
    const QRegularExpression number("(^|\\s)" + QString::fromLatin1(standing.number) + "(\\s|$)",
                                    QRegularExpression::MultilineOption);
    EXPECT_TRUE(printed.contains(number)) << "car " << standing.number.constData();
    carsOnFirstPage += firstPage.contains(number) ? 1 : 0;
  }
  // This count is the divisor in the next check, so the test has to stop here when it is 0.
  ASSERT_GT(carsOnFirstPage, 0);
  // Division rounded up: with 25 cars on the first page, (40 + 25 - 1) / 25 is 2 pages, and with
  // 40 it is 79 / 40, which is 1. It takes every page but the last to hold as many cars as the
  // first.
  EXPECT_EQ(pages, (40 + carsOnFirstPage - 1) / carsOnFirstPage);

  form_->CopyToClipboard(form_->Item("mnuCopyToClipboard"));
  // Rows are separated by a carriage return with none after the last one; a trailing separator
  // would make split return a 42nd, empty entry.
  const QStringList rows = QApplication::clipboard()->text().split('\r');
  ASSERT_EQ(rows.size(), 41);
  for (int row = 1; row <= 40; ++row) {
    // The tabs on both sides keep a number from matching inside a longer one. They also mean that
    // the number column is neither the first nor the last.
    EXPECT_TRUE(rows[row].contains("\t" + grid.Cell(Column("Nr"), row) + "\t")) << rows[row].toStdString();
  }

  ASSERT_NO_THROW(SaveGridToCSV(grid, dir_.filePath("grid.csv")));
  QFile csv(dir_.filePath("grid.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // Unlike the clipboard text, the file ends its last row with a line break too, so the count
  // equals the number of rows including the header.
  EXPECT_EQ(csv.readAll().count("\r\n"), 41);
}

// The rows of a CSV file read with Python's standard csv module.
QList<QStringList> ReadCsvWithPython(const QString& path) {
  // An independent parser shows whether other programs can read the quoting. The rows come back as
  // JSON, which carries commas, quotes and non-Latin names unchanged. If Python fails, its output
  // is no valid JSON and the result is an empty list, so callers have to notice missing rows
  // themselves.
  QProcess python;
  python.start("python3", {"-c",
                           "import csv, json, sys\n"
                           "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                           "    print(json.dumps(list(csv.reader(f))))\n",
                           path});
  python.waitForFinished(30000);
  QList<QStringList> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    rows.append(row.toVariant().toStringList());
  }
  return rows;
}

TEST_F(MainWindowGridsTest, TheResultsCsvOfAFinishedRaceHoldsEveryCompletedLap) {
  if (!Have("python3")) GTEST_SKIP() << "python3 missing: scripts/setup installs it";
  // setChecked does not emit triggered, so the click handler is called directly. Both must precede
  // DecodeRace, which copies the lap callback from FeedDecoder into its own decoder once, at its
  // start; a callback installed later would miss every lap.
  form_->Item("mnuAutoSaveCSV")->setChecked(true);
  form_->mnuAutoSaveCSVClick(form_->Item("mnuAutoSaveCSV"));
  const FeedSimSession race = DecodeRace(6, 5);
  // A comma with quotes and an apostrophe, letters outside Latin-1, Japanese characters, and a
  // text that a spreadsheet would evaluate as a formula.
  const QStringList awkward = {QString::fromUtf8("O'Brien, \"Red\" Jr."), QString::fromUtf8("Łukasz Żółć"),
                               QString::fromUtf8("佐藤 隆"), "=SUM(A1)"};
  // The names are replaced after the decode, when the live file has already received its laps, so
  // they are checked in the saved file only.
  for (int i = 0; i < awkward.size(); ++i) Competitors[i].LastName = awkward[i];
  const QString saved = dir_.filePath("results.csv");
  dialogs_.QueueFileName(saved);
  form_->SaveCSV(form_->Item("mnuSaveCSV"));
  EXPECT_TRUE(form_->windowTitle().startsWith("SaveCSV:"));

  const QList<QStringList> rows = ReadCsvWithPython(saved);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_EQ(rows[0].mid(0, 5), QStringList({"Car", "Driver Name", "Lap", "LapTime", "MPH"}));
  QHash<QString, QList<int>> lapsByCar;
  QSet<QString> names;
  for (const QStringList& row : rows.mid(1)) {
    // A comma or quote that was not escaped would split a name into extra fields and shift the lap
    // column read below.
    ASSERT_EQ(row.size(), rows[0].size()) << row.join('|').toStdString();
    lapsByCar[row[0]].append(row[2].toInt());
    names.insert(row[1]);
  }
  for (const FeedSimStanding& standing : race.standings) {
    // Lists are compared, not sets: for 5 laps the file must give 1, 2, 3, 4, 5 in that order, so
    // a missing, repeated or misplaced lap fails.
    QList<int> expected;
    for (int lap = 1; lap <= standing.laps; ++lap) expected.append(lap);
    EXPECT_EQ(lapsByCar.value(QString::fromLatin1(standing.number)), expected)
        << "car " << standing.number.constData() << ": every lap up to the chequered one";
  }
  EXPECT_TRUE(names.contains(awkward[0]) && names.contains(awkward[1]) && names.contains(awkward[2]));
  EXPECT_TRUE(names.contains("'=SUM(A1)")) << "a formula from the feed is kept as text";

  // The live file took each lap as it was completed (and the start, lap 0, without a time).
  QHash<QString, QList<int>> liveLaps;
  // A live file that could not be read gives no rows and so empty lap lists, which then differ
  // from those of the saved file.
  for (const QStringList& row : ReadCsvWithPython(ResultsCsvFileName(true)).mid(1)) {
    if (row[2].toInt() > 0) liveLaps[row[0]].append(row[2].toInt());
  }
  for (const FeedSimStanding& standing : race.standings) {
    const QString number = QString::fromLatin1(standing.number);
    EXPECT_EQ(liveLaps.value(number), lapsByCar.value(number))
        << "live laps of car " << standing.number.constData();
  }

  // Unchecked, the live file stops growing.
  form_->Item("mnuAutoSaveCSV")->setChecked(false);
  form_->mnuAutoSaveCSVClick(form_->Item("mnuAutoSaveCSV"));
  ASSERT_TRUE(FeedDecoder);
  // An empty callback means that the laps no longer reach the file. The decoder pointer is
  // asserted first because it is dereferenced here.
  EXPECT_FALSE(FeedDecoder->OnLapCompleted);
}

TEST_F(MainWindowGridsTest, TickingSelectingAndTheTeamList) {
  const FeedSimSession race = DecodeRace(5, 3);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  const QString number = QString::fromLatin1(race.standings[1].number);
  const int row = RowOf(number);
  ASSERT_GT(row, 0);
  // One tick has to reach three places at once: the model, the cell, and the colour file on disk.
  // No refresh runs in between, so the "X" must come from the command itself.
  form_->setCompetitorCheckmark(Qt::LeftButton, Column("CK"), row);
  const int slot = FindCompetitor(number);
  EXPECT_TRUE(Competitors[slot].Selected);
  EXPECT_EQ(form_->sgdSessionResults->Cell(Column("CK"), row), "X");
  // The default is the opposite of the expected value, so a missing entry fails. The check after
  // deselecting uses true as its default for the same reason.
  EXPECT_TRUE(IniFile(DataFolder + "CarColors.ini").ReadBool(number, "Selected", false));

  form_->SelectAllResults(form_->Item("mnuResultsSelectAll"));
  for (const TCompetitorInfo& car : Competitors) EXPECT_TRUE(car.Selected) << car.Number.toStdString();
  form_->DeselectAllResults(form_->Item("mnuResultsClearAll"));
  for (const TCompetitorInfo& car : Competitors) EXPECT_FALSE(car.Selected) << car.Number.toStdString();
  EXPECT_FALSE(IniFile(DataFolder + "CarColors.ini").ReadBool(number, "Selected", true));

  TeamCars = "77";
  // Shift with the left button puts the clicked car in front of the team list, and the team slot
  // becomes that of this first car.
  form_->setPopUpSource(form_->sgdSessionResults, Column("Laps"), row, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(TeamCars, number + ",77");
  EXPECT_EQ(TeamCarSlot, slot);
  EXPECT_EQ(form_->Item("mnuSetTeamCar")->text(), "Set Team Car [" + number + ",77]");
  // A leading "x" takes the car out of the list again. What remains, "77", leads to no slot, hence
  // the -1.
  dialogs_.QueueInput("x" + number);
  form_->FindCar(form_->Item("mnuFindCar"));
  EXPECT_EQ(TeamCars, "77");
  EXPECT_EQ(TeamCarSlot, -1);
}

TEST_F(MainWindowGridsTest, ColumnEditingKeepsTheNumberColumn) {
  form_->SetDefaultResultsColumns(qApp);
  SessionResultsGrid& grid = *form_->sgdSessionResults;
  const int nr = Column("Nr");
  // NrColumn is a stored index, so it has to follow each insertion or deletion to the left of the
  // number column. Here it goes from nr to nr - 1, and back to nr after the insertion at column 0.
  form_->PointResultsColumn(nr - 1);
  form_->DeleteColumn(form_->Item("mnuDeleteColumn"));
  EXPECT_EQ(Column("Nr"), nr - 1);
  EXPECT_EQ(form_->NrColumn, nr - 1);
  form_->PointResultsColumn(0);
  form_->InsertColumn(form_->Item("mnuAddColumn"));
  EXPECT_EQ(form_->NrColumn, nr);
  EXPECT_TRUE(form_->cbxFieldList->isVisible());
  EXPECT_EQ(form_->cbxFieldList->count(), 85);
  // The typed code is matched without regard to case, and the header takes the list's own
  // spelling.
  form_->cbxFieldList->setCurrentText("fasttime");
  form_->changeResultsField(form_->cbxFieldList);
  EXPECT_EQ(grid.Cell(0, 0), "FastTime");
  EXPECT_FALSE(form_->cbxFieldList->isVisible());
  const int columns = grid.ColCount();
  // Choosing an empty code for a column removes it.
  form_->PointResultsColumn(0);
  form_->cbxFieldList->setCurrentText("");
  form_->changeResultsField(form_->cbxFieldList);
  EXPECT_EQ(grid.ColCount(), columns - 1);
  // The grid now has columns - 1 columns, so the appended one gets that very number as its index:
  // of 12 columns 11 are left, and the new one is at index 11.
  form_->PointResultsColumn(-1);  // from the settings dialog: appended
  form_->InsertColumn(nullptr);
  EXPECT_EQ(form_->PopUpCol, columns - 1);
}

// Edit Column from the header's menu: the code typed takes the header's place (the old code selected,
// not kept in front of it) and the column shows its values at the next refresh.
TEST_F(MainWindowGridsTest, EditColumnTakesTheTypedCodeInPlaceOfTheOldHeader) {
  DecodeRace(6, 4);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  SessionResultsGrid& grid = *form_->sgdSessionResults;
  const int diff = Column("Diff");
  ASSERT_GE(diff, 0);
  // The right click on the header, row 0, is what tells the menu command which column to edit.
  test::ClickCell(grid, diff, 0, Qt::NoModifier, Qt::RightButton);
  form_->Item("mnuEditColumn")->trigger();
  ASSERT_TRUE(form_->cbxFieldList->isVisible());
  QApplication::setActiveWindow(form_.get());  // the keys go to the editor, which has the focus
  form_->cbxFieldList->setFocus();
  // If the old code stayed in the editor, the header would not come out as exactly "FastTime".
  test::TypeLine(*form_, "FastTime");
  EXPECT_EQ(grid.Cell(diff, 0), "FastTime");
  EXPECT_FALSE(form_->cbxFieldList->isVisible());
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_FALSE(grid.Cell(diff, 1).trimmed().isEmpty()) << "the leader's best lap";
}

// The results popup's column commands act on the results column under the last mouse-down, and
// "Delete Column" is offered exactly when there is one: a right click on a Diff cell deletes Diff; a
// right click below the rows points at no column (no Delete Column, Edit Column edits nothing, Insert
// Column appends); a click on the live sections grid points at none of the results columns.
TEST_F(MainWindowGridsTest, TheColumnCommandsActOnlyOnTheResultsColumnUnderTheMouse) {
  DecodeRace(6, 4);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  SessionResultsGrid& grid = *form_->sgdSessionResults;
  // All headers are joined into one string, so a comparison catches a wrong column, a wrong order
  // and a wrong count together.
  const auto headers = [&grid] {
    QStringList texts;
    for (int col = 0; col < grid.ColCount(); ++col) texts << grid.Cell(col, 0);
    return texts.join(u',').toStdString();
  };
  const auto rightClickCell = [&grid](int col, int row) {
    const auto [target, at] = test::CellTarget(grid, col, row);
    test::RightClick(*target, at);
  };
  // Two row heights below the centre of the last row: with a centre at 200 and rows 20 high, the
  // click lands at 240, which is 30 past that row's lower edge. CellRect answers in the grid's
  // coordinates and the click goes to the viewport, hence the mapping.
  const QRect lastRow = grid.CellRect(1, grid.RowCount() - 1);
  const QPoint belowRows =
      grid.viewport()->mapFrom(&grid, lastRow.center() + QPoint(0, 2 * lastRow.height()));
  ASSERT_TRUE(grid.viewport()->rect().contains(belowRows)) << "the grid shows room below its rows";
  const auto rightClickBelowRows = [&grid, belowRows] { test::RightClick(*grid.viewport(), belowRows); };

  const int diff = Column("Diff");
  ASSERT_GE(diff, 0);
  QStringList shown = QString::fromStdString(headers()).split(u',');
  rightClickCell(diff, 1);
  ASSERT_TRUE(test::ChooseMenuItem("mnuDeleteColumn"));
  // The expected headers are worked out from those read before the deletion, not from the grid
  // afterwards.
  shown.removeAt(diff);
  const std::string expected = shown.join(u',').toStdString();
  EXPECT_EQ(headers(), expected);

  rightClickBelowRows();
  EXPECT_FALSE(test::ChooseMenuItem("mnuDeleteColumn")) << "no column under the mouse";
  rightClickBelowRows();
  ASSERT_TRUE(test::ChooseMenuItem("mnuEditColumn"));
  EXPECT_FALSE(form_->cbxFieldList->isVisible());
  EXPECT_EQ(headers(), expected);

  StringGrid& liveSections = *form_->sgdLiveSections;
  ASSERT_GT(liveSections.ColCount(), 3);
  // This makes the live sections grid the place of the last mouse-down, at a column index that
  // must not be taken for one of the results grid.
  test::ClickCell(liveSections, 3, 1);
  // The popup is opened by key because a right click on the results would itself be a new
  // mouse-down there and hide the case under test.
  test::PressMenuKey(*grid.viewport());
  EXPECT_FALSE(test::ChooseMenuItem("mnuDeleteColumn")) << "the mouse-down was on another grid";
  test::PressMenuKey(*grid.viewport());
  ASSERT_TRUE(test::ChooseMenuItem("mnuEditColumn"));
  EXPECT_FALSE(form_->cbxFieldList->isVisible());
  EXPECT_EQ(headers(), expected);

  rightClickBelowRows();
  ASSERT_TRUE(test::ChooseMenuItem("mnuAddColumn"));
  ASSERT_TRUE(form_->cbxFieldList->isVisible());
  QApplication::setActiveWindow(form_.get());  // the keys go to the editor, which has the focus
  form_->cbxFieldList->setFocus();
  test::TypeLine(*form_, "FastTime");
  EXPECT_EQ(headers(), expected + ",FastTime") << "appended";
}

// The column editor opens over the header of the column edited, also for a column that was partly out
// of sight at the right (scrolled into view first, header and cells together).
TEST_F(MainWindowGridsTest, TheColumnEditorOpensOverTheEditedColumn) {
  DecodeRace(6, 4);
  form_->SetDefaultResultsColumns(qApp);
  RaceColumns(kThirtyColumns);
  ASSERT_TRUE(form_->UpdateDisplays());
  SessionResultsGrid& grid = *form_->sgdSessionResults;
  // Pending layout and resize events are handled first, so that the rectangles measured below are
  // final.
  QApplication::processEvents();
  const int last = grid.ColCount() - 1;
  ASSERT_FALSE(grid.CellRect(last, 0).isValid()) << "the last column starts out of sight";
  for (const int col : {Column("Diff"), last}) {
    // The model's row 0 is the first row below the header; scrolling to it moves the view sideways
    // to the column without leaving the top.
    if (!grid.CellRect(col, 0).isValid()) grid.scrollTo(grid.model()->index(0, col));
    // Taken before the editor opens, so that the comparison below can reveal a grid that scrolled
    // while opening it.
    const QRect header = grid.CellRect(col, 0);
    ASSERT_TRUE(header.isValid()) << col;
    test::ClickCell(grid, col, 0, Qt::NoModifier, Qt::RightButton);
    form_->Item("mnuEditColumn")->trigger();
    ASSERT_TRUE(form_->cbxFieldList->isVisible());
    EXPECT_EQ(grid.CellRect(col, 0), header) << "the grid did not move under the editor";
    // The editor starts at the header's left edge unless it would then pass the grid's right edge.
    // In a grid 1000 wide with an editor of 150, a header at 300 gives 300 and one at 950 gives
    // 850.
    EXPECT_EQ(form_->cbxFieldList->geometry().left(),
              std::min(header.left(), grid.width() - form_->cbxFieldList->width()))
        << grid.Cell(col, 0).toStdString();
    EXPECT_EQ(grid.CellRect(col, 1).left(), header.left()) << "the cells stay under their header";
    test::SaveArtifact(grid.grab().toImage(), "results_column_editor");
    // Hidden without choosing a code, so the header keeps its text and the next pass begins with
    // the editor closed.
    form_->cbxFieldList->hide();
  }
}

TEST_F(MainWindowGridsTest, StatusCommandsFindTheTypedCarAndNeverAddOne) {
  const FeedSimSession race = DecodeRace(4, 2);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  const QString number = QString::fromLatin1(race.standings[0].number);
  const int slot = FindCompetitor(number);
  Competitors[slot].Status = "Active";
  // With the pointed cell in the Status column, the command puts the car's status in parentheses.
  form_->PopUpCol = Column("Status");
  form_->PopUpRow = RowOf(number);
  form_->LaunchTimeCardFromResults(form_->sgdSessionResults);
  EXPECT_EQ(Competitors[slot].Status, "(Active)");

  StringGrid& liveSections = *form_->sgdLiveSections;
  // The count is taken before the unknown number is typed: a lookup that added the car would raise
  // it.
  const qsizetype cars = Competitors.size();
  form_->setPopUpSource(&liveSections, 1, 1, Qt::RightButton, Qt::NoModifier);
  dialogs_.QueueInput("999");
  form_->HideCompetitor(nullptr);
  EXPECT_EQ(Competitors.size(), cars);
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().contains("999"));
  // For a car with this status the command asks twice, first for the number and then for the new
  // status, so the answers are queued in that order.
  Competitors[slot].Status = "Off-Track";
  dialogs_.QueueInput(number);
  dialogs_.QueueInput("Towed");
  form_->HideCompetitor(nullptr);
  EXPECT_EQ(Competitors[slot].Status, "Towed");
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().last().title, "Change Car Status");

  form_->mnuHideAllCarsClick(form_->Item("mnuHideAllCars"));
  // Hiding all cars replaces the status "Towed" with "(Pit)" and does not merely wrap the old
  // text.
  EXPECT_EQ(Competitors[slot].Status, "(Pit)");
}

// After the chequered flag the live sections' Nr cell carries the flag mark ("20K"): Ctrl+H on it
// offers the car's number and hides that car, and a number typed as the cell shows it finds the car.
TEST_F(MainWindowGridsTest, HideCompetitorAfterTheFlagReadsTheNumberWithoutItsMark) {
  DecodeRace(5, 3);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  StringGrid& live = *form_->sgdLiveSections;
  const int nr = live.Cells().FindColumn("Nr");
  ASSERT_GE(nr, 0);
  // The recorded dialogs are cleared on each use, so the first call and the first input value seen
  // afterwards belong to this key press.
  const auto hide = [&](int row, const QString& typed) {
    test::ClickCell(live, nr, row);
    live.setFocus();
    dialogs_.Clear();
    dialogs_.QueueInput(typed);
    test::PressKeys(*form_, QKeySequence("Ctrl+H"));
  };
  for (const int row : {1, 2}) {
    const QString cell = live.Cell(nr, row);
    ASSERT_TRUE(cell.endsWith(u'K')) << cell.toStdString();
    // In this grid the mark stands behind the number, not in front as in the results: "20K"
    // becomes "20".
    const QString number = cell.chopped(1);
    const int slot = FindCompetitor(number);
    ASSERT_GE(slot, 0) << number.toStdString();
    ASSERT_EQ(Competitors[slot].Status, "Active");
    hide(row, row == 1 ? number : cell);  // the offered number taken, or the cell's text typed
    ASSERT_FALSE(dialogs_.Calls().isEmpty()) << "row " << row;
    EXPECT_EQ(dialogs_.Calls().first().title, "Hide Competitor");
    // This is the value the prompt offered, not the answer typed, so it must be free of the mark
    // in both passes.
    EXPECT_EQ(dialogs_.InputValues().first(), number) << "row " << row;
    EXPECT_EQ(Competitors[slot].Status, "(Active)") << "row " << row;
    EXPECT_TRUE(dialogs_.Texts().isEmpty()) << dialogs_.Texts().join(" | ").toStdString();
  }
}

TEST_F(MainWindowGridsTest, TimingOptionPrompts) {
  QAction* sort = form_->Item("mnuSortByQRankPlus");
  dialogs_.QueueInput("3");
  sort->trigger();
  EXPECT_TRUE(sort->isChecked());
  EXPECT_EQ(sort->text(), "Sort By QRank_3");
  dialogs_.QueueInput("abc");
  // Triggering a checkable action flips its check mark before the handler runs. The mark was on,
  // so the handler has to set it again after refusing "abc"; the cancelled prompt below meets the
  // same flip.
  sort->trigger();
  EXPECT_EQ(form_->QRankLap, 3);
  EXPECT_TRUE(sort->isChecked());
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_EQ(dialogs_.Texts().last(), "Invalid Lap Number abc. Lap not changed.");
  dialogs_.QueueInput(std::nullopt);  // cancelled: nothing changes
  sort->trigger();
  EXPECT_EQ(form_->QRankLap, 3);
  dialogs_.QueueInput("-1");
  sort->trigger();
  EXPECT_FALSE(sort->isChecked());
  EXPECT_EQ(sort->text(), "Sort By QRank+");

  DecodeRace(3, 2);
  // Times are kept in tenths of a millisecond here: 1:23.456 is 83.456 s, which gives 834560, and
  // 83.4567 s gives 834567, with its fourth decimal kept.
  LiveSessionInfo.TimeFactor = 10;
  const QString number = Competitors[0].Number;
  TeamCars = number;
  form_->setTeamCar(nullptr);
  QAction* average = form_->Item("mnuOverRideAverageLaptime");
  dialogs_.QueueInput("1:23.456");
  average->trigger();
  EXPECT_EQ(Competitors[0].OverrideAvgLapTime, 834560);
  dialogs_.QueueInput("83.4567");
  average->trigger();
  EXPECT_EQ(Competitors[0].OverrideAvgLapTime, 834567);
  EXPECT_TRUE(average->text().startsWith("OverRide Average Laptime ["));
  dialogs_.QueueInput(std::nullopt);  // cancelled: the rolling average does not become an override
  average->trigger();
  EXPECT_EQ(Competitors[0].OverrideAvgLapTime, 834567);
  // Zero removes the override, and the menu text loses its bracketed time.
  dialogs_.QueueInput("0");
  average->trigger();
  EXPECT_EQ(average->text(), "OverRide Average Laptime");

  dialogs_.QueueInput("lots");
  form_->Item("mnuSetLapFactor")->trigger();
  // An answer that is no number leaves the factor at 5.
  EXPECT_EQ(LapFactor, 5);
  dialogs_.QueueInput("3");
  form_->Item("mnuSetLapFactor")->trigger();
  EXPECT_EQ(LapFactor, 3);
}

TEST_F(MainWindowGridsTest, AnnouncementsColourGesturesAndSavedPictures) {
  form_->Item("mnuClearAnnouncements")->trigger();
  form_->AddAnnouncement(form_->lstAnnouncements, "first");
  form_->AddAnnouncement(form_->lstAnnouncements, "second");
  // New announcements go in at the top, so item 0 is the latest.
  EXPECT_EQ(form_->lstAnnouncements->item(0)->text(), "second");
  EXPECT_EQ(QColorToColor(form_->lstAnnouncements->palette().color(QPalette::Base)),
            form_->AnnouncementColor);
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(QColorToColor(form_->lstAnnouncements->palette().color(QPalette::Base)), form_->AnnouncementColor)
      << "the highlight stays for 2 s";
  // The time is counted in days, so 3.0 / 86400 is three seconds. Moving the stamp back passes the
  // two-second limit without making the test wait.
  form_->AnnouncementTime -= 3.0 / 86400;
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_NE(QColorToColor(form_->lstAnnouncements->palette().color(QPalette::Base)),
            form_->AnnouncementColor);

  // The shared save dialog keeps the default extension the results CSV set.
  form_->SaveCSV(nullptr);
  // The name is given without an extension, and the file is then expected as "said.csv".
  dialogs_.QueueFileName(dir_.filePath("said"));
  form_->SaveAnnouncements(form_->Item("mnuSaveAnnouncements"));
  QFile said(dir_.filePath("said.csv"));
  ASSERT_TRUE(said.open(QIODevice::ReadOnly));
  EXPECT_EQ(said.readAll(), "second\r\nfirst\r\n");

  DecodeRace(3, 2);
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_TRUE(form_->UpdateDisplays());
  const QString number = form_->sgdSessionResults->Cell(Column("Nr"), 1);
  // Two colour prompts follow one Ctrl+click: the first answer becomes the car's colour, the
  // second the pen colour.
  dialogs_.QueueColor(QColor(Qt::red));
  dialogs_.QueueColor(QColor(Qt::white));
  form_->setPopUpSource(form_->sgdSessionResults, Column("Nr"), 1, Qt::LeftButton, Qt::ControlModifier);
  const TCompetitorInfo& car = Competitors[FindCompetitor(CarNumberFromCell(number))];
  EXPECT_EQ(car.CarColor, RGBToColor(255, 0, 0));
  EXPECT_EQ(car.PenColor, kWhite);
  // The colour is stored with red in the lowest byte, so pure red reads as 0x0000FF and not
  // 0xFF0000.
  EXPECT_EQ(IniFile(DataFolder + "CarColors.ini").ReadInteger(car.Number, "CarColor", 0), 0x0000FF);

  CarPalette = QList<TColor>(40, 0x00FF00);
  form_->RenderColorList(form_->Item("mnuRenderColorList"));
  // An image that could not be loaded has the size 0 x 0, so this check also proves that the file
  // was written.
  const QImage palette(DataFolder + "ColorList.bmp");
  EXPECT_EQ(palette.size(), QSize(200, 150));
}

TEST_F(MainWindowGridsTest, ASectionMinimumTimeFromTheBestSplitsGrid) {
  DecodeRace(3, 2);
  ASSERT_FALSE(TrackData.SectionList.isEmpty());
  // One entry per section, so that index 0, read and set below, exists.
  MinimumSectionTimes.resize(TrackData.SectionList.size());
  LiveSessionInfo.TimeFactor = 10;
  StringGrid& bestSplits = *form_->sgdFastestSplits;
  bestSplits.SetColCount(6);
  bestSplits.SetRowCount(8);
  // The header is the section's name with a star behind it; the command must still find section 0
  // from it.
  bestSplits.SetCell(4, 0, TrackData.SectionList[0].Name + "*");
  form_->setPopUpSource(&bestSplits, 4, 2, Qt::LeftButton, Qt::NoModifier);
  const int32_t before = MinimumSectionTimes[0].SectionTime;
  dialogs_.QueueInput(std::nullopt);
  form_->setMinimumSectionTime(&bestSplits);
  EXPECT_EQ(MinimumSectionTimes[0].SectionTime, before) << "a cancelled prompt changes nothing";
  dialogs_.QueueInput("12.5");
  form_->setMinimumSectionTime(&bestSplits);
  // 12.5 s is 12500 ms, and the time factor of 10 makes it 125000.
  EXPECT_EQ(MinimumSectionTimes[0].SectionTime, 125000);
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_TRUE(dialogs_.Calls().last().title.startsWith("Set Section Minimum Time for:"));
  // Column 3 was given no section name here, so the command must return without prompting. No
  // answer is queued, and the number of recorded dialogs has to stay the same.
  form_->setPopUpSource(&bestSplits, 3, 2, Qt::LeftButton, Qt::NoModifier);
  const qsizetype calls = dialogs_.Calls().size();
  form_->setMinimumSectionTime(&bestSplits);
  EXPECT_EQ(dialogs_.Calls().size(), calls);
}

}  // namespace
}  // namespace tarvik
