// The scoreboard's menu commands and mouse actions: column editing, ".fields" files, fonts, colours,
// logos, top row, view options, classes, "Apply To All", printing, CSV and clipboard.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "common/colours.h"
#include "common/install_location.h"
#include "common/table_utilities.h"
#include "common/widgets/report_commands.h"
#include "common/widgets/string_grid.h"
#include "model/car_side_files.h"
#include "model/class_registry.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "reports/time_card_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/grid_text.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_table.h"
#include "shell/class_menu_names.h"

namespace tarvik {
namespace {

const char* const kFieldsFilter = "Fields|*.fields|All Files|*.*";
const char* const kPictureFilter = "Pictures|*.png;*.bmp;*.jpg;*.jpeg|All Files|*.*";

// Only the title and the width move. The data cells below stay where they are until the grid is
// filled again, and `from` keeps its old values until something overwrites it.
void MoveColumn(StringGrid& grid, int from, int to) {
  grid.SetCell(to, 0, grid.Cell(from, 0));
  grid.SetColWidth(to, grid.ColWidth(from));
}

}  // namespace

// --- columns --------------------------------------------------------------------------------------

void TF7::InsertColumn() {
  // Makes room at the clicked column by shifting it and the columns right of it one place. With 5
  // columns and ClickedCol 2, column 5 takes 4, 4 takes 3 and 3 takes 2, then 2 is blanked. With
  // no column clicked, the new one goes at the end.
  const int count = sgdResults->ColCount();
  sgdResults->SetColCount(count + 1);
  if (ClickedCol < 0) {
    ClickedCol = count;
  } else {
    // Runs from the right end down, because each step overwrites its target. Going upwards would
    // copy the clicked column's title into every column after it.
    for (int col = count; col > ClickedCol; --col) {
      MoveColumn(*sgdResults, col - 1, col);
      if (sgdResults->Cell(col, 0) == QLatin1String("Nr")) CarColumn = col;
    }
  }
  // The blank title is only a placeholder: if the field list is left without a choice, ChangeField
  // deletes the column again.
  sgdResults->SetCell(ClickedCol, 0, QString());
  EditColumn();
}

void TF7::EditColumn() {
  // ClickedCol comes from the last mouse action and may lie beyond the end once columns have been
  // removed.
  if (ClickedCol < 0 || ClickedCol >= sgdResults->ColCount()) return;
  QRect cell = sgdResults->CellRect(ClickedCol, 0);
  // A title cell at or left of the edge, other than the first column's, cannot hold the list
  // properly. The window is widened to the sum of the column widths plus its own frame, never
  // narrowed, and the cell is measured again because the resize can move it.
  if (cell.left() <= 0 && ClickedCol > 0) {
    int width = frameGeometry().width() - geometry().width();
    for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col);
    resize(std::max(width, this->width()), height());
    cell = sgdResults->CellRect(ClickedCol, 0);
  }
  cbxFieldList->setFont(sgdResults->font());
  cbxFieldList->setCurrentText(sgdResults->Cell(ClickedCol, 0));
  // findText gives -1 for a title that is not in the list, which leaves the list without a choice
  // instead of showing a wrong one.
  cbxFieldList->setCurrentIndex(cbxFieldList->findText(sgdResults->Cell(ClickedCol, 0)));
  // The list lies over the title cell, in form coordinates. It is at least ten times the point
  // size wide, so 12 points give 120 pixels even on a narrow column. pointSize() is -1 for a font
  // set in pixels, hence the inner minimum of 1.
  cbxFieldList->setGeometry(sgdResults->x() + std::max(cell.left(), 0),
                            sgdResults->y() + std::max(cell.top(), 0),
                            std::max(sgdResults->ColWidth(ClickedCol), 10 * std::max(font().pointSize(), 1)),
                            cbxFieldList->sizeHint().height());
  cbxFieldList->show();
  cbxFieldList->raise();
  cbxFieldList->setFocus();
  if (sgdResults->Cell(ClickedCol, 0) == QLatin1String("Nr")) CarColumn = ClickedCol;
}

void TF7::LeaveFieldList() {
  // A focus change that arrives once the list is hidden must not apply the same edit again.
  if (cbxFieldList->isVisible()) ChangeField();
}

void TF7::ChangeField() {
  if (ClickedCol >= 0) {
    const QString text = cbxFieldList->currentText();
    // Only the chooser's own titles name columns; anything else removes the column.
    if (text.isEmpty() || cbxFieldList->findText(text) < 0) {
      // Hidden before the deletion, so that LeaveFieldList ignores any focus change in the
      // meantime.
      cbxFieldList->hide();
      DeleteColumn();
    } else {
      sgdResults->SetCell(ClickedCol, 0, text);
      if (text == QLatin1String("Nr")) CarColumn = ClickedCol;
    }
  }
  cbxFieldList->hide();
  WriteDefaultFieldsFile();
  SaveOwnSettingsToFile();
}

// Closes the gap from the left: with 5 columns and ClickedCol 1, column 1 takes 2, 2 takes 3 and 3
// takes 4, and the count drops to 4. Ascending order matters here, since each source must be read
// before it is overwritten.
void TF7::DeleteColumn() {
  const int count = sgdResults->ColCount();
  if (ClickedCol < 0 || ClickedCol >= count) return;
  for (int col = ClickedCol; col < count - 1; ++col) {
    MoveColumn(*sgdResults, col + 1, col);
    if (sgdResults->Cell(col, 0) == QLatin1String("Nr")) CarColumn = col;
  }
  // The grid keeps at least one column, so a sole column stays in place with its title.
  sgdResults->SetColCount(std::max(count - 1, 1));
  // An index past the new end would read a cell that no longer exists; -1 turns off the mouse
  // actions that need a car number.
  if (CarColumn >= sgdResults->ColCount()) CarColumn = -1;
  SaveOwnSettingsToFile();
  // As the resize routine does: the session's column list is written, so the next set-up keeps it.
  WriteDefaultFieldsFile();
  // The data cells were not shifted with their titles, so the next refresh is asked to start from
  // an emptied table.
  ResetPending = true;
}

void TF7::sgdResultsColumnMoved() {
  WriteDefaultFieldsFile();
  SaveOwnSettingsToFile();
  // Dragging does not pass through MoveColumn, so CarColumn may still hold the old position until
  // it is looked up again.
  FindCarColumn();
}

void TF7::SaveFields(bool withDialog) {
  // The session's own file is written directly without the dialog, and is merely the suggested
  // name with it. A cancelled dialog returns an empty name and writes nothing.
  QString fileName = DefaultFieldsFile(DataFolder, LiveSessionInfo.SessionCode);
  if (withDialog) {
    FileDialogOptions options{"Save Fields", kFieldsFilter, DataFolder, fileName, ".fields"};
    fileName = AppDialogs().SaveFileName(options);
    if (fileName.isEmpty()) return;
  }
  WriteFieldsFile(fileName, ColumnTitles());
}

void TF7::LoadFields() {
  FileDialogOptions options{"Load Fields", kFieldsFilter, DataFolder, {}, ".fields"};
  if (const auto titles = ReadFieldsFile(AppDialogs().OpenFileName(options))) {
    // A short list is filled up with empty titles to 50, so 12 titles gain 38 empty ones; a longer
    // list is passed on uncut. If no list could be read, the columns stay as they are.
    QStringList columns = *titles;
    while (columns.size() < 50) columns.append(QString());
    SetTitles(columns);
    FindCarColumn();
  }
  SaveOwnSettingsToFile();
}

void TF7::CopyFieldsfromSessionResults() {
  // The source grid is found by its object name below the owner window. owner_ is a QPointer and
  // turns null when that window is destroyed, in which case nothing is copied.
  const StringGrid* source =
      owner_ ? owner_->findChild<StringGrid*>(QStringLiteral("sgdSessionResults")) : nullptr;
  if (!source) return;
  QStringList titles;
  for (int col = 0; col < source->ColCount(); ++col) titles.append(source->Cell(col, 0));
  SetTitles(titles);
  FindCarColumn();
  SaveOwnSettingsToFile();
}

// --- fonts, colours and logos ----------------------------------------------------------------------

void TF7::mnuSetFontClick() {
  const std::optional<QFont> chosen = ChooseFont(font());
  if (!chosen) return;
  setFont(*chosen);
  for (StringGrid* grid : {sgdResults, sgdResults2}) {
    grid->setFont(*chosen);
    // The row height follows the font: a font 30 pixels high with RowSpace 4 gives 36. Both grids
    // get the same value so that their rows stay level.
    grid->SetDefaultRowHeight(QFontMetrics(*chosen).height() + RowSpace + 2);
  }
  AutosizeColumns();
}

void TF7::setSessionFont() {
  const std::optional<QFont> chosen = ChooseFont(pnlSessionInfo->font());
  if (!chosen) return;
  pnlSessionInfo->setFont(*chosen);
  SetPanelColours();
  SetupColumns();
}

void TF7::mnuBackgroundColorClick() {
  const std::optional<QColor> chosen = AppDialogs().ChooseColor(QStringLiteral("Background Color"),
                                                                sgdResults->palette().color(QPalette::Base));
  if (!chosen) return;
  // The grid's palette is the only place the colour is held here; its Base role is also the
  // dialog's starting colour next time.
  QPalette colours = sgdResults->palette();
  colours.setColor(QPalette::Base, *chosen);
  sgdResults->setPalette(colours);
  sgdResults->viewport()->update();
}

// Each colour is asked for on its own; the car's colours are kept in the car colours file.
void TF7::ChooseCarColours(const QString& number) {
  const int slot = FindCompetitor(number);
  if (slot < 0 || slot >= Competitors.size()) return;
  TCompetitorInfo& car = Competitors[slot];
  // The two dialogs are independent: cancelling one leaves that colour as it was and the other
  // still counts. The file is saved in either case.
  if (const auto colour =
          AppDialogs().ChooseColor(QStringLiteral("Change Car Color"), ColorToQColor(car.CarColor)))
    car.CarColor = QColorToColor(*colour);
  if (const auto pen =
          AppDialogs().ChooseColor(QStringLiteral("Change Outline Color"), ColorToQColor(car.PenColor)))
    car.PenColor = QColorToColor(*pen);
  SaveCarColors(car);
  setWindowTitle(QStringLiteral("F7 - _Scoreboard"));
}

void TF7::LoadLogos() {
  const IniFile ini(SettingsFileToRead());
  for (const auto& [logo, key] : {std::pair{imgLogo1, "Logo1"}, std::pair{imgLogo2, "Logo2"}}) {
    const QPixmap picture(ini.ReadString(QStringLiteral("F7"), key, {}));
    // A missing key or an unreadable picture gives a null pixmap, and the label keeps what it
    // shows.
    if (!picture.isNull()) logo->setPixmap(picture);
  }
}

// The logo keys are shared by every scoreboard; a picture that cannot be loaded changes nothing.
void TF7::ChooseLogo(QLabel* logo, const QString& key) {
  // Settings may be read from one file and written to another. `ini` carries the value between
  // them: the new path if its picture loaded, otherwise the path read before. Cancelling therefore
  // still writes the existing path to the target file.
  IniFile ini(SettingsFileToRead());
  FileDialogOptions options{
      QStringLiteral("Logo"), kPictureFilter, DataFolder, ini.ReadString(QStringLiteral("F7"), key, {}), {}};
  const QString fileName = AppDialogs().OpenFileName(options);
  const QPixmap picture(fileName);
  if (!fileName.isEmpty() && !picture.isNull()) {
    logo->setPixmap(picture);
    ini.WriteString(QStringLiteral("F7"), key, fileName);
  }
  IniFile written(SettingsFileToWrite());
  written.WriteString(QStringLiteral("F7"), key, ini.ReadString(QStringLiteral("F7"), key, {}));
  if (!written.UpdateFile()) ShowError(written.ErrorString());
  ResetSessionInfo();
}

void TF7::setDefaultLogo() { ChooseLogo(imgLogo1, QStringLiteral("Logo1")); }
void TF7::imgLogo2DblClick() { ChooseLogo(imgLogo2, QStringLiteral("Logo2")); }

// --- options --------------------------------------------------------------------------------------

void TF7::mnuTopRowClick() {
  const auto entered = AppDialogs().InputQuery("Top Row", "Top Row", QString::number(TopRow));
  bool ok = false;
  // Cancelled or non-numeric input leaves `ok` false and TopRow unchanged: " 5 " gives 5, "abc"
  // changes nothing. A top row above zero hides the scroll bar; zero or less brings it back when
  // needed.
  const int value = entered ? entered->trimmed().toInt(&ok) : 0;
  if (ok) TopRow = value;
  sgdResults->setVerticalScrollBarPolicy(TopRow <= 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  mnuTopRow->setText("Top Row [" + QString::number(TopRow) + "]");
}

void TF7::mnuFullScreenClick() {
  const QScreen* monitor = screen();
  if (!monitor) return;
  // The border goes first: setGeometry places the area inside the frame, so a frame still present
  // would end up outside the monitor.
  mnuHideBorders->setChecked(true);
  ApplyBorders();
  setGeometry(monitor->geometry());
}

void TF7::toggleFullScreenMode() {
  if (Docked()) return;
  const bool bordered = !(windowFlags() & Qt::FramelessWindowHint);
  // Changing a window flag hides the window in Qt, so one of the show calls below must follow.
  // `bordered` is read beforehand because the flag changes here.
  setWindowFlag(Qt::FramelessWindowHint, bordered);
  if (bordered) {
    showMaximized();
  } else {
    showNormal();
  }
}

void TF7::mouseDoubleClickEvent(QMouseEvent*) { toggleFullScreenMode(); }

void TF7::toggleBorders() {
  if (Docked()) return;
  const bool bordered = !(windowFlags() & Qt::FramelessWindowHint);
  // The check mark is set from the window's real state, not flipped, so menu and window agree even
  // if the border was changed by toggleFullScreenMode.
  mnuHideBorders->setChecked(bordered);
  ApplyBorders();
}

bool TF7::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cbxFieldList) {
    // Opening the drop-down also takes the focus from the list, so a focus loss while its view is
    // visible does not count as leaving.
    const bool escape =
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // Leaving the list, by Esc or by the focus going elsewhere, takes its text as the choice.
    if (escape || (event->type() == QEvent::FocusOut && !cbxFieldList->view()->isVisible())) {
      // Esc puts the column's present title back as the choice, so ChangeField writes the same
      // title again. A newly inserted column has none and is removed.
      if (escape) cbxFieldList->setCurrentIndex(cbxFieldList->findText(sgdResults->Cell(ClickedCol, 0)));
      LeaveFieldList();
      // Esc is swallowed here so that it does not act on the form as well, while a focus loss must
      // still reach the combo box.
      return escape;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == imgLogo1) {
      setDefaultLogo();
      return true;
    }
    if (watched == imgLogo2) {
      imgLogo2DblClick();
      return true;
    }
    if (watched == pnlSessionInfo) {
      toggleBorders();
      return true;
    }
  }
  return TDockableForm::eventFilter(watched, event);
}

void TF7::toggleMenuItem() {
  // Choosing the mode again gives up an order picked by title. When mnuApplyToAllClick calls this
  // directly there is no sender, and SortChosen stays as it is.
  if (sender() == mnuAutoDisplayMode) SortChosen = false;
  // Columns come before the fill, because the titles decide which fields the cells show.
  SetupColumns();
  FillGrid();
  ApplyBorders();
  ResetSessionInfo();
}

void TF7::SortByColumn(int col) {
  if (col < 0 || col >= sgdResults->ColCount() || !results_table_) return;
  QString field = sgdResults->Cell(col, 0);
  if (field == QLatin1String("POS")) field = QStringLiteral("P");
  // The direction is cut off before comparing, so "P DESC" becomes "P" and counts as the same
  // column. Repeated double-clicks on "POS" thus give "P", "P DESC", "P" and so on.
  QString current = SortField;
  const qsizetype descending = current.indexOf(QLatin1String("DESC"));
  if (descending >= 0) current.remove(descending, 4);
  if (current.trimmed() == field) {
    SortField = SortField.contains(QLatin1String("DESC")) ? field : field + QStringLiteral(" DESC");
  } else {
    // The earlier order is remembered only when another column is chosen; reversing the direction
    // leaves it alone.
    PreviousSortField = SortField;
    SortField = field;
  }
  SortChosen = true;
  try {
    MemTable& table = results_table_->Table();
    table.SetIndexName(SetTableSortIndex(SortField, PreviousSortField, table));
  } catch (const MemTableError&) {
    // A title that names no field keeps the current order.
  }
  FindCarColumn();
  FillGrid();
}

void TF7::mnuApplyToAllClick() {
  const QList<QAction*> items = ppmMenu->actions();
  for (TDockableForm* form : DockableForms()) {
    auto* other = qobject_cast<TF7*>(form);
    if (!other || other == this) continue;
    const QList<QAction*> theirs = other->ppmMenu->actions();
    // Items are paired by position, which relies on every scoreboard building its menu in the same
    // order. The class submenu is left out because its items depend on the classes each window has
    // met.
    for (qsizetype i = 0; i < items.size() && i < theirs.size(); ++i) {
      if (items[i]->isCheckable() && items[i] != mnuClasses) theirs[i]->setChecked(items[i]->isChecked());
    }
    // setChecked does not emit triggered, so the options are put into effect by hand. The titles
    // are set afterwards, so that they prevail over the columns SetupColumns chose.
    other->toggleMenuItem();
    other->SetTitles(ColumnTitles());
    other->setFont(font());
    other->sgdResults->setFont(font());
    other->AutosizeColumns();
    other->pnlSessionInfo->setFont(pnlSessionInfo->font());
    other->SaveOwnSettingsToFile();
  }
}

// --- mouse --------------------------------------------------------------------------------------------

void TF7::sgdResultsMouseUp(const StringGrid& grid, int col, int row, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers) {
  // The cell is remembered for every button and row, before anything is filtered out, because the
  // column commands work on ClickedCol.
  ClickedCol = col;
  ClickedRow = row;
  if (row == 0) SaveOwnSettingsToFile();
  if (col < 0 || row <= 0 || button != Qt::LeftButton) return;
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (grid.Cell(col, 0) == QLatin1String("Nr") && ViewRunningOrder && row < ViewRunningOrder->size()) {
    const QString number = grid.Cell(col, row).trimmed();
    const int slot = FindCompetitor(number);
    if (slot >= 0 && slot < Competitors.size()) {
      if (ctrl) ChooseCarColours(number);
      if (modifiers & Qt::ShiftModifier) Competitors[slot].Selected = !Competitors[slot].Selected;
    }
  }
  // Reached from a car number cell too, so Ctrl there first asks for the colours and then goes on
  // to the time card.
  if (!ctrl || CarColumn < 0) return;
  const QString number = grid.Cell(CarColumn, row).trimmed();
  if (TimeCardWindows.isEmpty()) {
    ShowTimeCardForCars(number, owner_);
  } else if (TfrmTimeCard* newest = TimeCardWindows.last()) {
    newest->AddCarToTimeCard(number);
  }
}

void TF7::sgdResultsDblClick(const StringGrid& grid, int col, int row) {
  ClickedCol = col;
  ClickedRow = row;
  if (row == 0) {
    SortByColumn(col);
  } else if (row > 0 && CarColumn >= 0) {
    // Both grids come through here, so the number is read from the grid that was clicked.
    ShowTimeCardForCars(grid.Cell(CarColumn, row).trimmed(), owner_);
  }
}

// --- classes --------------------------------------------------------------------------------------

QAction* TF7::ClassItem(const QString& className) {
  // Looks a class up by its text and creates the item on first use. The object name made from the
  // class doubles as its settings key, and a class without a stored value starts ticked, so new
  // classes are shown.
  for (QAction* item : mnuClasses->menu()->actions()) {
    if (item != mnuAllClasses && item->text() == className) return item;
  }
  auto* item = new QAction(className, this);
  item->setObjectName(ClassItemName(className));
  item->setCheckable(true);
  const IniFile ini(SettingsFileToRead());
  item->setChecked(ini.ReadBool(SettingsSection(), item->objectName(), true));
  // Connected to triggered, not toggled, so the setChecked calls inside UpdateMenuItem do not call
  // it again.
  connect(item, &QAction::triggered, this, [this, item] { UpdateMenuItem(item); });
  mnuClasses->menu()->addAction(item);
  return item;
}

void TF7::ppmMenuPopup() {
  if (ClassLeaders.size() < 2) {
    mnuClasses->setVisible(false);
    return;
  }
  mnuClasses->setVisible(true);
  for (QAction* item : mnuClasses->menu()->actions()) {
    // Items of classes no longer present are hidden, not deleted, and keep their check mark should
    // the class return.
    if (item != mnuAllClasses && FindClass(item->text()) < 0) item->setVisible(false);
  }
  for (const TClassLeader& leader : ClassLeaders) {
    if (!leader.ClassName.isEmpty()) ClassItem(leader.ClassName)->setVisible(true);
  }
}

void TF7::UpdateMenuItem(QAction* clicked) {
  const QList<QAction*> items = mnuClasses->menu()->actions();
  if (clicked == mnuAllClasses) {
    for (QAction* item : items) item->setChecked(true);
    // "All" works as a command and never stays ticked itself.
    mnuAllClasses->setChecked(false);
  }
  if (mnuClasses->isVisible() && ClassLeaders.size() > 1) {
    bool anyChecked = false;
    for (QAction* item : items) {
      if (item == mnuAllClasses || !item->isChecked()) continue;
      anyChecked = true;
      // With the exclusive option on, ticking B while A and C are ticked leaves only B. With it
      // off, this line changes nothing.
      item->setChecked(!mnuExcludeOtherClasses->isChecked() || item == clicked);
    }
    // With no class left ticked, the call is repeated as if mnuAllClasses had been clicked; the
    // second condition keeps that from recurring endlessly.
    if (!anyChecked && clicked != mnuAllClasses) UpdateMenuItem(mnuAllClasses);
  }
  AutosizeColumns();
  // The table must be emptied first, or rows of a class just switched off could remain.
  ResetPending = true;
  FormShow();
}

bool TF7::ClassShown(const QString& className) const {
  // A class without a visible item also counts as shown, since items are first made when the menu
  // opens.
  if (!mnuClasses->isVisible() || ClassLeaders.size() < 2) return true;
  for (const QAction* item : mnuClasses->menu()->actions()) {
    if (item != mnuAllClasses && item->isVisible() && item->text() == className) return item->isChecked();
  }
  return true;
}

// --- output ---------------------------------------------------------------------------------------

void TF7::mnuSaveCSVClick() {
  FileDialogOptions options{"Save CSV", "CSV|*.csv|All Files|*.*", LogPath, {}, "csv"};
  const QString fileName = AppDialogs().SaveFileName(options);
  if (fileName.isEmpty()) return;
  QFile file(fileName);
  // One message covers both a file that cannot be opened and a write that fails. An existing file
  // is emptied on opening, so its old content is gone if the write then fails.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(GridCsvText(sgdResults->Cells()).toUtf8()) < 0) {
    AppDialogs().ShowMessage(MessageKind::Error, "Save CSV", "Could not write " + fileName);
  }
}

void TF7::mnuPrintClick() { PrintGridReport(*sgdResults, windowTitle()); }

void TF7::CopyToClipboard() { QApplication::clipboard()->setText(GridTabText(sgdResults->Cells())); }

}  // namespace tarvik
