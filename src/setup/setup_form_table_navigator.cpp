// The Tables page's navigator: moves through the rows of the table shown, inserts a row, deletes the
// current row after the user confirmed it, starts, posts or cancels the edit of the current cell and
// reads the table again. Every write goes to the session database through bound statements, reported
// in the status bar as the cell edits are.
#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QToolButton>

#include "model/session_database.h"
#include "platform/dialogs.h"
#include "setup/database_tools.h"
#include "setup/setup_form.h"

namespace tarvik {

void TfrmSetup::CreateTableNavigator(QBoxLayout* layout) {
  DBNavigator_SessionInfo = new QWidget;
  DBNavigator_SessionInfo->setObjectName("DBNavigator_SessionInfo");
  auto* row = new QHBoxLayout(DBNavigator_SessionInfo);
  row->setContentsMargins(0, 0, 0, 0);
  const auto button = [this, row](const char* name, const QString& caption, const QString& hint,
                                  std::function<void()> action) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    row->addWidget(b);
    connect(b, &QToolButton::clicked, this, std::move(action));
  };
  QTableWidget* grid = dbgSelectedTable;
  button("nbFirst", "First", "First record", [this] { ShowTableRow(0); });
  button("nbPrior", "Prior", "Prior record", [this, grid] { ShowTableRow(grid->currentRow() - 1); });
  button("nbNext", "Next", "Next record", [this, grid] { ShowTableRow(grid->currentRow() + 1); });
  button("nbLast", "Last", "Last record", [this, grid] { ShowTableRow(grid->rowCount() - 1); });
  button("nbInsert", "Insert", "Insert record", [this] { InsertTableRecord(); });
  button("nbDelete", "Delete", "Delete record", [this] { DeleteTableRecord(); });
  button("nbEdit", "Edit", "Edit record", [grid] {
    if (QTableWidgetItem* cell = grid->currentItem()) grid->editItem(cell);
  });
  button("nbPost", "Post", "Post edit", [this] { CloseTableCellEditor(true); });
  button("nbCancel", "Cancel", "Cancel edit", [this] { CloseTableCellEditor(false); });
  button("nbRefresh", "Refresh", "Refresh data", [this, grid] {
    const int current = grid->currentRow();
    cbxTablesChange(cbxTables->currentText());
    ShowTableRow(current);
  });
  row->addStretch(1);
  layout->addWidget(DBNavigator_SessionInfo);
}

void TfrmSetup::ShowTableRow(int row) {
  QTableWidget* grid = dbgSelectedTable;
  if (grid->rowCount() == 0) return;
  grid->setCurrentCell(std::clamp(row, 0, grid->rowCount() - 1), std::max(grid->currentColumn(), 0));
}

// The row id of the grid's row, as the table holds it; none for a row the grid has no id for.
std::optional<int64_t> TfrmSetup::TableRowId(int row) const {
  const QTableWidgetItem* id = row >= 0 ? dbgSelectedTable->verticalHeaderItem(row) : nullptr;
  bool ok = false;
  const int64_t value = id ? id->text().toLongLong(&ok) : 0;
  return ok ? std::optional<int64_t>(value) : std::nullopt;
}

void TfrmSetup::InsertTableRecord() {
  const QString table = cbxTables->currentText();
  if (!SessionDatabase.IsOpen() || !SessionDatabase.HasTable(table)) return;
  SessionDatabase.Settle();
  const InsertedRow inserted = InsertTableRow(SessionDatabaseFileName(), table);
  if (!inserted.error.isEmpty()) {
    ShowError("Not stored: " + inserted.error);
    return;
  }
  StatusPanel1->setText("Row inserted.");
  cbxTablesChange(table);
  // The new row becomes the current one, for its cells to be typed.
  for (int row = dbgSelectedTable->rowCount() - 1; row >= 0; --row) {
    if (TableRowId(row) == inserted.rowId) return ShowTableRow(row);
  }
}

void TfrmSetup::DeleteTableRecord() {
  const QString table = cbxTables->currentText();
  const int row = dbgSelectedTable->currentRow();
  const std::optional<int64_t> rowId = TableRowId(row);
  if (!rowId || !SessionDatabase.IsOpen()) return;
  if (AppDialogs().Ask(MessageKind::Confirmation, {}, "Delete record?", YesButton | NoAnswerButton,
                       NoAnswerButton) != YesButton)
    return;
  SessionDatabase.Settle();
  const QString error = DeleteTableRow(SessionDatabaseFileName(), table, *rowId);
  if (!error.isEmpty())
    ShowError("Not deleted: " + error);
  else
    StatusPanel1->setText("Row deleted.");
  cbxTablesChange(table);
  ShowTableRow(row);
}

// Post stores the cell being typed as leaving it would; Cancel drops what was typed.
void TfrmSetup::CloseTableCellEditor(bool post) {
  QTableWidget* grid = dbgSelectedTable;
  QWidget* editor = grid->indexWidget(grid->currentIndex());
  if (!editor) return;  // no cell is being typed
  QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(grid->currentIndex());
  if (post) emit delegate->commitData(editor);
  emit delegate->closeEditor(editor,
                             post ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

}  // namespace tarvik
