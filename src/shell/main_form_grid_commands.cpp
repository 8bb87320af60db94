// The main window's grid commands: the pointed cell of the last mouse-down and its gestures (class
// and car colours, the team list), the results grid's check marks, team cars and column editing, and
// the commands that act on the pointed car or on every car.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>

#include "common/widgets/dockable_form.h"
#include "common/widgets/grid_clipboard.h"
#include "grids/live_sections_grid.h"
#include "grids/results_row_builder.h"
#include "grids/results_selection.h"
#include "grids/session_results_grid.h"
#include "model/car_side_files.h"
#include "model/class_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/time_card_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/drive_times_form.h"

namespace tarvik {

namespace {

// Turns mouse presses, menu items and shortcuts on the grids into changes to cars, team lists and
// columns. A press stores its grid, column and row in PopUpSource, PopUpCol and PopUpRow, and most
// of the later commands act on that stored cell after checking it. Column commands rewrite the
// header codes in row 0 and keep NrColumn on the "Nr" column. Car commands take the number from
// the pointed row, find the live car by it and then refresh the scoreboard. Team list gestures and
// prompts change TeamCars first and then pass through ApplyTeamCarList.
constexpr int kScrollArrowWidth = 20;

// Gives null for an empty number, an unknown car or a slot outside Competitors, so callers test
// it. Otherwise it points at the list's own element, and changes made through it reach the
// session's car.
TCompetitorInfo* LiveCarOf(const QString& number) {
  const int slot = number.isEmpty() ? -1 : FindCompetitor(number);
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

}  // namespace

// Called at the end of BuildResultsMenu, because it needs both pop-up menus, the grids and the
// mnuSetTeamCar item to exist.
void TfrmMain::BuildGridCommandItems() {
  ppmSessionResults->addSeparator();
  // Each handler receives its own menu item as sender, and the item is returned so that a shortcut
  // can be set on it.
  const auto command = [this](const char* name, const char* caption, void (TfrmMain::*handler)(QObject*)) {
    QAction* item = AddItem(ppmSessionResults, name, caption);
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  command("mnuEditColumn", "Edit Column", &TfrmMain::EditColumn);
  command("mnuAddColumn", "Insert Column", &TfrmMain::InsertColumn);
  command("mnuDeleteColumn", "Delete Column", &TfrmMain::DeleteColumn);
  AddItem(ppmSessionResults, "mnuSortColumnTitles", "Sort Column Titles", true);
  ppmSessionResults->addSeparator();
  command("mnuCopyToClipboard", "Copy To Clipboard", &TfrmMain::CopyToClipboard)
      ->setShortcut(QKeySequence::Copy);
  command("mnuResultsSelectAll", "Select All", &TfrmMain::SelectAllResults);
  command("mnuResultsClearAll", "Clear All", &TfrmMain::DeselectAllResults);
  command("mnuFindCar", "Find Car", &TfrmMain::FindCar)->setShortcut(QKeySequence::Find);
  for (const char* name : {"mnuCopyToClipboard", "mnuFindCar"}) {
    // This context limits the shortcut to the grid and its children, so copying in another field
    // or grid is not taken over. It works only on widgets that hold the action, hence addAction on
    // the grid as well.
    Item(name)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    sgdSessionResults->addAction(Item(name));
  }
  QMenu* options = BarMenu("Options");
  connect(AddItem(options, "mnuHideAllCars", "Hide All Cars"), &QAction::triggered, this,
          [this] { mnuHideAllCarsClick(Item("mnuHideAllCars")); });
  connect(Item("mnuSetTeamCar"), &QAction::triggered, this, [this] { setTeamCar(Item("mnuSetTeamCar")); });

  cbxFieldList = new QComboBox(sgdSessionResults);
  cbxFieldList->setObjectName("cbxFieldList");
  cbxFieldList->setEditable(true);
  cbxFieldList->hide();
  // Picking an entry and leaving the text field can both signal the end of one edit. The first
  // hides the box, and the visibility test makes the later one do nothing.
  const auto leave = [this] {
    if (cbxFieldList->isVisible()) changeResultsField(cbxFieldList);
  };
  connect(cbxFieldList, &QComboBox::activated, this, leave);
  connect(cbxFieldList->lineEdit(), &QLineEdit::editingFinished, this, leave);

  // The press stores the cell before the double-click or pop-up menu that follows reads it.
  connect(sgdSessionResults, &StringGrid::CellMouseDown, this,
          [this](int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
            setPopUpSource(sgdSessionResults, col, row, button, modifiers);
          });
  connect(sgdSessionResults, &StringGrid::CellMouseUp, this,
          [this](int col, int row, Qt::MouseButton button) { setCompetitorCheckmark(button, col, row); });
  connect(sgdSessionResults, &QAbstractItemView::doubleClicked, this,
          [this] { LaunchTimeCardFromResults(sgdSessionResults); });
  connect(sgdSessionResults, &SessionResultsGrid::DigitTyped, this, [this] { FindCar(Item("mnuFindCar")); });
  for (StringGrid* grid :
       {static_cast<StringGrid*>(sgdLiveSections), static_cast<StringGrid*>(sgdFastestSplits)}) {
    connect(grid, &StringGrid::CellMouseDown, this,
            [this, grid](int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
              setPopUpSource(grid, col, row, button, modifiers);
            });
  }
  // A press beside the cells points at no cell: no command acts on a cell pointed at before.
  for (StringGrid* grid :
       {static_cast<StringGrid*>(sgdSessionResults), static_cast<StringGrid*>(sgdLiveSections),
        static_cast<StringGrid*>(sgdFastestSplits)}) {
    connect(grid, &StringGrid::MouseDownOffCells, this,
            [this, grid](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
              setPopUpSource(grid, -1, -1, button, modifiers);
            });
  }
  connect(sgdFastestSplits, &QAbstractItemView::doubleClicked, this,
          [this] { setMinimumSectionTime(sgdFastestSplits); });
  ppmLiveSections->addSeparator();
  const auto liveCommand = [this](const char* name, const char* caption,
                                  void (TfrmMain::*handler)(QObject*)) {
    QAction* item = AddItem(ppmLiveSections, name, caption);
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    return item;
  };
  liveCommand("mnuHideColumn", "Hide Column", &TfrmMain::mnuHideColumnClick);
  liveCommand("mnuFreezeColumns", "Freeze Columns", &TfrmMain::FreezeColumns);
  QAction* hide = liveCommand("mnuHideCompetitor", "Hide Competitor", &TfrmMain::HideCompetitor);
  hide->setShortcut(QKeySequence("Ctrl+H"));
  hide->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  sgdLiveSections->addAction(hide);
}

// The cell is stored for any button, so a right click prepares the pop-up menu. The gestures
// further down apply to the left button on the results grid only.
void TfrmMain::setPopUpSource(StringGrid* grid, int col, int row, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers) {
  PopUpSource = grid;
  PopUpCol = col;
  PopUpRow = row;
  if ((grid && grid == sgdLiveSections) && col >= 0) {
    if (QAction* speed = Item("mnuShowColumnAsSpeed")) {
      const QString header = grid->Cell(col, 0);
      // The search for "Speed" skips the header's first character: "T Speed" counts as speed, a
      // header of just "Speed" does not. An asterisk counts in any position.
      const bool asSpeed = header.contains(u'*') || header.mid(1).contains(QStringLiteral("Speed"));
      speed->setText(asSpeed ? "Show Column As Time" : "Show Column As Speed");
    }
  }
  if (button != Qt::LeftButton || grid != sgdSessionResults || col < 0) return;
  const QString header = grid->Cell(col, 0);
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  // The order of the branches matters: Ctrl+Shift in a CLASS or Nr column picks a colour, and only
  // in other columns does it clear the team list.
  if (ctrl && header == u"CLASS") {
    ChangeClassColor(grid->Cell(col, row));
  } else if (ctrl && header == u"Nr" && row > 0) {
    ChangeCarColor(row);
  } else if (ctrl && shift && row > 0) {
    TeamCars.clear();
    // The null sender applies the list as it stands; only the menu item makes setTeamCar ask for
    // one.
    setTeamCar(nullptr);
  } else if (shift && row > 0) {
    // The number comes from the row's Nr column, whichever column was pressed.
    const QString number = CarNumberFromCell(grid->Cell(CarNumberColumn(grid->Cells()), row));
    TeamCars = ToggleTeamListCar(TeamCars, number, modifiers & Qt::AltModifier);
    setTeamCar(nullptr);
  } else {
    // A plain click only stores the cell; the scoreboard is refreshed when the button is released.
    return;
  }
  UpdateScoreboard();
}

void TfrmMain::ChangeClassColor(const QString& className) {
  setWindowTitle("Set Color for Class: " + className);
  const std::optional<QColor> chosen =
      AppDialogs().ChooseColor(windowTitle(), ColorToQColor(GetClassColor(className)));
  if (chosen) SetClassColor(className, QColorToColor(*chosen));
  // Rebuilds the normal title, which had been lent to the colour dialog, whether or not a colour
  // was chosen.
  setWindowTitle(QString(kApplicationTitle) + " - Tarvik " + TrackData.Venue + " " + LiveSessionInfo.RunName +
                 " (" + LiveSessionInfo.SessionCode + ")");
}

void TfrmMain::ChangeCarColor(int row) {
  TCompetitorInfo* car =
      LiveCarOf(CarNumberFromCell(sgdSessionResults->Cell(CarNumberColumn(sgdSessionResults->Cells()), row)));
  if (!car) return;
  setWindowTitle("Change Car Color");
  const std::optional<QColor> color = AppDialogs().ChooseColor(windowTitle(), ColorToQColor(car->CarColor));
  // Cancelling here changes and saves nothing. Cancelling the outline dialog that follows still
  // saves the car colour chosen here.
  if (!color) return;
  car->CarColor = QColorToColor(*color);
  setWindowTitle("Change Outline Color");
  if (const auto pen = AppDialogs().ChooseColor(windowTitle(), ColorToQColor(car->PenColor))) {
    car->PenColor = QColorToColor(*pen);
  }
  SaveCarColors(*car);
}

void TfrmMain::setCompetitorCheckmark(Qt::MouseButton button, int col, int row) {
  const GridCells& cells = sgdSessionResults->Cells();
  if (button == Qt::LeftButton && row > 0 && cells.Cell(col, 0) == u"CK") {
    const int slot = ToggleCarSelection(CarNumberFromCell(cells.Cell(CarNumberColumn(cells), row)));
    // A negative slot means there is no car to follow, and FollowCarTick indexes Competitors
    // without a check of its own.
    if (slot >= 0) FollowCarTick(slot);
  }
  UpdateScoreboard();
}

void TfrmMain::FollowCarTick(int32_t slot) {
  // The graphs and analyses show the ticked cars.
  RefreshDockableForms(DataChange::Shown, [this](const QString& text) { setWindowTitle(text); });
  // The options are applied before the row is rewritten, because the row is built from the grid's
  // Results settings.
  ApplyResultsOptions();
  UpdateResultLine(sgdSessionResults->Cells(), Competitors[slot], 0, sgdSessionResults->Results,
                   sgdSessionResults->SetCaption);
  RefreshDriveTimesCars();
}

void TfrmMain::RefreshDriveTimesCars() {
  TfrmDriveTimesReport* driveTimes = Forms.frmDriveTimesReport;
  if (driveTimes && driveTimes->isVisible()) driveTimes->toggleMenuItem(nullptr);
}

void TfrmMain::setTeamCar(QObject* sender) {
  // Gestures set TeamCars themselves and pass null, so they skip the prompt and share the
  // refreshes below.
  if (sender == Item("mnuSetTeamCar")) TeamCars = InputBox("Set Team Car", "Enter Car Number", TeamCars);
  ApplyTeamCarList(false);
  RefreshDriveTimesCars();
  pnlSplitsResize(sender);
  RefreshBestLapPopups();
  RefreshBestSplitPopups();
  RefreshLapPopups();
}

void TfrmMain::ApplyTeamCarList(bool clearMissing) {
  ApplyTeamCars(TeamCars, clearMissing);
  // The caption shows the current list: with TeamCars "7" it reads "Set Team Car [7]".
  Item("mnuSetTeamCar")->setText("Set Team Car [" + TeamCars + "]");
}

// Gives -1 when the last press was on another grid or beside the cells, or when the column is
// gone. With 10 columns, column 9 is valid; after one is deleted the count is 9 and the same
// column gives -1.
int32_t TfrmMain::PointedResultsColumn() const {
  const bool onResults = PopUpSource && PopUpSource == sgdSessionResults;
  return onResults && PopUpCol >= 0 && PopUpCol < sgdSessionResults->ColCount() ? PopUpCol : -1;
}

// Row 0 is the header, so commands that need a car row ignore this cell.
void TfrmMain::PointResultsColumn(int32_t col) {
  PopUpSource = sgdSessionResults;
  PopUpCol = col;
  PopUpRow = 0;
}

void TfrmMain::changeResultsField(QObject*) {
  if (PointedResultsColumn() >= 0) {
    QString code = cbxFieldList->currentText().trimmed();
    if (code.isEmpty()) {
      // Emptying the field is the way to remove a column from the editor.
      DeleteColumn(cbxFieldList);
    } else {
      // Takes over the list's own spelling, so a typed "nr" becomes "Nr" if the list has it. This
      // matters because header codes are compared exactly elsewhere. A code not in the list is
      // kept as typed.
      for (int i = 0; i < cbxFieldList->count(); ++i) {
        if (cbxFieldList->itemText(i).compare(code, Qt::CaseInsensitive) == 0)
          code = cbxFieldList->itemText(i);
      }
      sgdSessionResults->SetCell(PopUpCol, 0, code);
      if (code == u"Nr") NrColumn = PopUpCol;
    }
  }
  cbxFieldList->hide();
}

void TfrmMain::EditColumn(QObject*) {
  SessionResultsGrid& grid = *sgdSessionResults;
  if (PointedResultsColumn() < 0) return;
  // The editor opens over the edited column's header: a column partly out of sight is scrolled in.
  if (!grid.CellRect(PopUpCol, 0).isValid() && grid.RowCount() > 1)
    grid.scrollTo(grid.model()->index(0, PopUpCol));
  FillFieldList();
  int width = 50;
  const QFontMetrics metrics(cbxFieldList->font());
  // The box fits its longest entry plus the arrow, is at least 50 wide and no narrower than the
  // column. A longest text of 70 gives 90, and a column of 110 widens that to 110.
  for (int i = 0; i < cbxFieldList->count(); ++i)
    width = std::max(width, metrics.horizontalAdvance(cbxFieldList->itemText(i)) + kScrollArrowWidth);
  cbxFieldList->setCurrentText(grid.Cell(PopUpCol, 0));
  if (grid.Cell(PopUpCol, 0) == u"Nr") NrColumn = PopUpCol;
  const QHeaderView& header = *grid.horizontalHeader();
  width = std::max(width, header.sectionSize(PopUpCol));
  const QRect cell = grid.CellRect(PopUpCol, 0);
  // Without a valid cell rectangle the header's own section position is used, shifted by the frame
  // because the box is placed in grid coordinates.
  int left = cell.isValid() ? cell.left() : header.sectionViewportPosition(PopUpCol) + grid.frameWidth();
  // Keeps the box inside the grid: in a grid 600 wide, a box of 90 wanted at 560 moves to 510. The
  // outer limit of 0 holds when the box is wider than the grid.
  left = std::max(std::min(left, grid.width() - width), 0);
  cbxFieldList->setGeometry(left, 0, width, std::max(header.height(), cbxFieldList->sizeHint().height()));
  cbxFieldList->show();
  cbxFieldList->raise();
  cbxFieldList->setFocus();
  // The code typed replaces the header (a code added to the old one names no field).
  cbxFieldList->lineEdit()->selectAll();
}

// Moves only the header code and the width; the cells below are not touched here. NrColumn follows
// when the moved code is "Nr".
void TfrmMain::MoveResultsHeader(int to, int from) {
  SessionResultsGrid& grid = *sgdSessionResults;
  grid.SetCell(to, 0, grid.Cell(from, 0));
  grid.SetColWidth(to, grid.ColWidth(from));
  if (grid.Cell(to, 0) == u"Nr") NrColumn = to;
}

void TfrmMain::InsertColumn(QObject* sender) {
  SessionResultsGrid& grid = *sgdSessionResults;
  const int last = grid.ColCount();
  const int32_t at = PointedResultsColumn();
  // The new column must exist before headers are moved into it. With no pointed column, the new
  // one at the end becomes the pointed one.
  grid.SetColCount(last + 1);
  if (at < 0) {
    PointResultsColumn(last);
  } else {
    // Runs from the right so that no header is overwritten before it is copied. With 4 columns and
    // column 1 pointed, 3 goes to 4, 2 to 3 and 1 to 2, which frees column 1.
    for (int col = last; col > at; --col) MoveResultsHeader(col, col - 1);
  }
  // The blank code also makes the insertion reversible: leaving the editor empty deletes the
  // column again.
  grid.SetCell(PopUpCol, 0, QString());
  EditColumn(sender);
}

void TfrmMain::DeleteColumn(QObject*) {
  SessionResultsGrid& grid = *sgdSessionResults;
  if (PointedResultsColumn() < 0) return;
  // Runs from the left, closing the gap: with 5 columns and column 2 deleted, 3 goes to 2 and 4 to
  // 3, then the last column is cut off.
  for (int col = PopUpCol; col < grid.ColCount() - 1; ++col) MoveResultsHeader(col, col + 1);
  grid.SetColCount(grid.ColCount() - 1);
}

void TfrmMain::CopyToClipboard(QObject*) { CopyGridToClipboard(*sgdSessionResults, true, QString()); }

void TfrmMain::SelectAllResults(QObject*) {
  // Without a CK column there are no check marks to show, so nothing is selected.
  if (sgdSessionResults->Cells().FindColumn("CK") < 0) return;
  SelectShownCars(sgdSessionResults->Cells());
  UpdateScoreboard();
}

void TfrmMain::DeselectAllResults(QObject*) {
  ApplyResultsOptions();
  ClearSelectedCars(sgdSessionResults->Scoreboard.ClassChecks);
  UpdateScoreboard();
}

void TfrmMain::FindCar(QObject*) {
  const std::optional<QString> answer = AppDialogs().InputQuery(
      "Find Car (" + TeamCars + ")",
      "Enter Car Number(s) to Find. Use comma or space to separate car numbers.\r\nEnter 'x' to clear all, "
      "'xNr' to remove Nr",
      QString());
  // A cancelled prompt leaves the team list alone; an empty answer is still passed on to
  // FindCarTeamList.
  if (!answer) return;
  TeamCars = FindCarTeamList(TeamCars, *answer);
  ApplyTeamCarList(true);
  UpdateScoreboard();
}

void TfrmMain::LaunchTimeCardFromResults(QObject*) {
  const GridCells& cells = sgdSessionResults->Cells();
  // Looked up again because columns may have moved since it was last stored. The test below also
  // turns away the first column, the header row and presses beside the cells.
  NrColumn = cells.FindColumn("Nr");
  if (NrColumn < 0 || PopUpCol <= 0 || PopUpRow <= 0) return;
  const QString number = CarNumberFromCell(cells.Cell(NrColumn, PopUpRow));
  if (cells.Cell(PopUpCol, 0) != u"Status") {
    // An exception must not leave a Qt event handler, so a failure becomes a line in the
    // announcement list.
    try {
      ShowTimeCardForCars(number, this);
    } catch (const std::exception&) {
      AddAnnouncement(lstAnnouncements, "Error Adding TimeCard. Please try again");
    }
    return;
  }
  TCompetitorInfo* car = LiveCarOf(number);
  if (!car) {
    ShowMessage("Car " + number + " is not in the session.");
    return;
  }
  SetManualStatus(*car, "Change Car #" + number + " Status", car->Status);
  UpdateScoreboard();
}

void TfrmMain::SetManualStatus(TCompetitorInfo& car, const QString& caption, const QString& shown) {
  // True means the car has been dealt with, and the prompt is skipped. Otherwise the prompt names
  // the present status and offers the caller's text, which need not be the same.
  if (SetActiveByHand(car)) return;
  const std::optional<QString> status =
      AppDialogs().InputQuery(caption, "Change Car Satus (" + car.Status + ")", shown);
  if (status) car.Status = *status;
}

void TfrmMain::mnuHideColumnClick(QObject*) {
  if (!(PopUpSource && PopUpSource == sgdLiveSections) || PopUpCol < 0 || PopUpCol >= PopUpSource->ColCount())
    return;
  // A width of 0 hides the column but keeps its index, so the other columns keep their numbers.
  PopUpSource->SetColWidth(PopUpCol, 0);
  AlignFastestSplitsColumns();
}

void TfrmMain::FreezeColumns(QObject* sender) {
  if (!(PopUpSource && PopUpSource == sgdLiveSections) || PopUpCol < 0) return;
  // The pointed column is the first one that still scrolls: pointing at column 3 fixes columns 0
  // to 2, and pointing at column 0 releases them all.
  PopUpSource->SetFixedCols(PopUpCol);
  sgdLiveSectionsTopLeftChanged();
  if (auto* item = qobject_cast<QAction*>(sender))
    item->setText(QString("Freeze Columns [%1]").arg(PopUpCol));
}

void TfrmMain::HideCompetitor(QObject*) {
  if (!(PopUpSource && PopUpSource == sgdLiveSections) || PopUpRow <= 0) return;
  // After the flag the Nr cell carries its mark ("20K"): the prompt offers the car's number.
  const QString shown = PopUpSource->Cell(PopUpCol, 0) == u"Nr"
                            ? CarNumberFromCell(PopUpSource->Cell(PopUpCol, PopUpRow))
                            : QString();
  const std::optional<QString> answer = AppDialogs().InputQuery("Hide Competitor", "Hide Competitor", shown);
  if (!answer) return;
  // The number is tried as typed first, so the mark is stripped only when no car has exactly that
  // number.
  QString number = answer->trimmed();
  // A number typed as the cell shows it finds the car too.
  if (!LiveCarOf(number)) number = CarNumberFromCell(number);
  TCompetitorInfo* car = LiveCarOf(number);
  if (!car) {
    ShowMessage("Car " + number + " is not in the session.");
    return;
  }
  SetManualStatus(*car, "Change Car Status", "Active");
}

void TfrmMain::mnuHideAllCarsClick(QObject*) {
  // The match is exact: "Active" becomes "(Active)", while any other text, an empty one included,
  // becomes "(Pit)".
  for (TCompetitorInfo& car : Competitors) car.Status = car.Status == u"Active" ? "(Active)" : "(Pit)";
}

void TfrmMain::setTitleColor(QObject*) {
  if (const auto chosen = AppDialogs().ChooseColor("Title", ColorToQColor(TitleColor))) {
    TitleColor = QColorToColor(*chosen);
  }
  // The columns are rebuilt even after a cancelled dialog. The fastest splits are aligned last
  // because they follow the live sections' columns.
  BuildLiveSectionsColumns(nullptr);
  SetDefaultResultsColumns(nullptr);
  AlignFastestSplitsColumns();
}

}  // namespace tarvik
