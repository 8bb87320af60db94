// The Database page: the session database's tables, one SQL statement at a time, and the merge of
// another session file. Queries read through a read-only connection; a writing statement runs only
// once the user confirmed it (database_tools).
#include <QGridLayout>
#include <QHeaderView>
#include <QTimer>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "platform/dialogs.h"
#include "setup/database_tools.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

// The Restore Session button's caption is its state: idle, or a restore running that a click stops.
const QString kRestoreSessionCaption = QStringLiteral("Restore Session");
const QString kAbortRestoreCaption = QStringLiteral("Abort Restore.");

// The result's rows and columns; a table's row ids go to the (hidden) row headers, where an edit of
// a cell finds its row again.
void ShowResult(QTableWidget* grid, const CustomSqlResult& result) {
  grid->clear();
  grid->setColumnCount(int(result.columns.size()));
  grid->setHorizontalHeaderLabels(result.columns);
  grid->setRowCount(int(result.rows.size()));
  for (int r = 0; r < result.rowIds.size(); ++r)
    grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(result.rowIds[r])));
  for (int r = 0; r < result.rows.size(); ++r) {
    for (int c = 0; c < result.rows[r].size(); ++c) {
      const QVariant& value = result.rows[r][c];
      grid->setItem(r, c, new QTableWidgetItem(value.isNull() ? QString() : value.toString()));
    }
  }
}

// A restore from this page: its progress in the status bar, the button its Abort until it ends.
TfrmMain::RestoreRequest PageRestore(TfrmSetup& page, const QString& fileName) {
  TfrmMain::RestoreRequest request{fileName};
  request.ShowProgress = [&page](const QString& text) {
    page.StatusPanel1->setText(ProgressTextForStatusBar(text));
  };
  request.Done = [&page](bool) { page.btnSelectDatabase->setText(kRestoreSessionCaption); };
  return request;
}

void StartRestore(TfrmSetup& page, TfrmMain& main, const TfrmMain::RestoreRequest& request) {
  page.btnSelectDatabase->setText(kAbortRestoreCaption);
  if (!main.RestoreSession(request)) page.btnSelectDatabase->setText(kRestoreSessionCaption);
}

QTableWidget* ResultGrid(const char* name) {
  auto* grid = new QTableWidget;
  grid->setObjectName(name);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  return grid;
}

}  // namespace

void TfrmSetup::CreateDatabasePage() {
  tabDatabase = new QWidget;
  tabDatabase->setObjectName("tabDatabase");
  pgMain->addTab(tabDatabase, "Database");
  auto* page = new QVBoxLayout(tabDatabase);
  auto* controls = new QHBoxLayout;
  page->addLayout(controls);
  btnSelectDatabase = new QPushButton(kRestoreSessionCaption);
  btnSelectDatabase->setObjectName("btnSelectDatabase");
  controls->addWidget(btnSelectDatabase);
  connect(btnSelectDatabase, &QPushButton::clicked, this,
          [this] { btnSelectDatabaseClick(btnSelectDatabase); });
  btnMergeSessions = new QPushButton("Merge Sessions");
  btnMergeSessions->setObjectName("btnMergeSessions");
  controls->addWidget(btnMergeSessions);
  controls->addStretch(1);
  connect(btnMergeSessions, &QPushButton::clicked, this, [this] { MergeSessions(btnMergeSessions); });

  pgDatabaseTables = new QTabWidget;
  pgDatabaseTables->setObjectName("pgDatabaseTables");
  page->addWidget(pgDatabaseTables, 1);
  auto* tables = new QWidget;
  tables->setObjectName("tabTables");
  auto* tablesLayout = new QVBoxLayout(tables);
  cbxTables = new QComboBox;
  cbxTables->setObjectName("cbxTables");
  cbxTables->setPlaceholderText("Select Table");
  tablesLayout->addWidget(cbxTables);
  dbgSelectedTable = ResultGrid("dbgSelectedTable");
  CreateTableNavigator(tablesLayout);
  tablesLayout->addWidget(dbgSelectedTable, 1);
  connect(cbxTables, &QComboBox::textActivated, this, &TfrmSetup::cbxTablesChange);
  // A cell typed into the Tables grid goes straight into the session database.
  dbgSelectedTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
  connect(dbgSelectedTable, &QTableWidget::itemChanged, this, &TfrmSetup::StoreTableCell);
  // "Select Session" on a SessionInfo row restores that session from the open database; "Resize Grid"
  // fits the columns of the page's grid to their contents.
  ppmDatabase = new QMenu(this);
  ppmDatabase->setObjectName("ppmDatabase");
  mnuSelectSession = ppmDatabase->addAction("Select Session");
  mnuSelectSession->setObjectName("mnuSelectSession");
  connect(mnuSelectSession, &QAction::triggered, this, [this] { SelectSession(mnuSelectSession); });
  QAction* resize = ppmDatabase->addAction("Resize Grid");
  resize->setObjectName("mnuResizeGrid");
  connect(resize, &QAction::triggered, this, [this] { mnuResizeGridClick(nullptr); });
  pgDatabaseTables->addTab(tables, "Tables");

  auto* custom = new QWidget;
  custom->setObjectName("tabCustomQuery");
  auto* customLayout = new QVBoxLayout(custom);
  auto* label = new QLabel("Custom Query");
  label->setObjectName("labCustomQuery");
  customLayout->addWidget(label);
  edtCustomQuery = new QLineEdit;
  edtCustomQuery->setObjectName("edtCustomQuery");
  customLayout->addWidget(edtCustomQuery);
  // Enter and a double click on the caption run the query; leaving the edit runs it when it is not the
  // text last run, so that a statement run by Enter is not run (and asked about) again on leaving.
  connect(edtCustomQuery, &QLineEdit::returnPressed, this, [this] { UpdateCustomQuery(nullptr); });
  OnDoubleClick(label, [this] { UpdateCustomQuery(nullptr); });
  OnLeave(edtCustomQuery, [this] {
    if (edtCustomQuery->text() != lastCustomQuery_) UpdateCustomQuery(nullptr);
  });
  dbgCustomQuery = ResultGrid("dbgCustomQuery");
  customLayout->addWidget(dbgCustomQuery, 1);
  pgDatabaseTables->addTab(custom, "Custom");
  for (QTableWidget* grid : {dbgSelectedTable, dbgCustomQuery}) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
      mnuSelectSession->setVisible(grid == dbgSelectedTable && StartDateTimeColumn() >= 0);
      ppmDatabase->popup(grid->viewport()->mapToGlobal(at));
    });
  }
}

void TfrmSetup::tabDatabaseShow(QObject*) {
  const QString current = cbxTables->currentText();
  cbxTables->clear();
  if (SessionDatabase.IsOpen()) cbxTables->addItems(SessionDatabase.TableNames());
  cbxTables->setCurrentIndex(cbxTables->findText(current));
}

void TfrmSetup::cbxTablesChange(const QString& table) {
  if (!SessionDatabase.IsOpen() || !SessionDatabase.HasTable(table)) return;
  SessionDatabase.Settle();
  const CustomSqlResult rows = ReadTableRows(SessionDatabaseFileName(), table);
  if (rows.kind == CustomSqlResult::Kind::Failed) StatusPanel1->setText(rows.error);
  const QSignalBlocker quiet(dbgSelectedTable);
  ShowResult(dbgSelectedTable, rows);
  dbgSelectedTable->resizeColumnsToContents();
}

void TfrmSetup::StoreTableCell(QTableWidgetItem* cell) {
  const std::optional<int64_t> rowId = TableRowId(cell->row());
  const QTableWidgetItem* header = dbgSelectedTable->horizontalHeaderItem(cell->column());
  if (!rowId || !header || !SessionDatabase.IsOpen()) return;
  SessionDatabase.Settle();
  const QString error = WriteTableCell(SessionDatabaseFileName(), cbxTables->currentText(), *rowId,
                                       header->text(), cell->text());
  if (error.isEmpty()) {
    StatusPanel1->setText(header->text() + " stored.");
    return;
  }
  ShowError("Not stored: " + error);
  // The grid shows again what the table holds.
  QTimer::singleShot(0, this, [this] { cbxTablesChange(cbxTables->currentText()); });
}

void TfrmSetup::mnuResizeGridClick(QObject*) {
  const bool tables = pgDatabaseTables->currentIndex() == 0;
  (tables ? dbgSelectedTable : dbgCustomQuery)->resizeColumnsToContents();
}

void TfrmSetup::UpdateCustomQuery(QObject*) {
  lastCustomQuery_ = edtCustomQuery->text();
  if (!SessionDatabase.IsOpen() || edtCustomQuery->text().trimmed().isEmpty()) return;
  SessionDatabase.Settle();
  const auto confirm = [this] {
    return AppDialogs().Ask(
               MessageKind::Confirmation, "Custom Query",
               "This statement changes the session database:\r\n" + edtCustomQuery->text() + "\r\nRun it?",
               YesButton | NoAnswerButton, NoAnswerButton) == YesButton;
  };
  const CustomSqlResult result = RunCustomSql(SessionDatabaseFileName(), edtCustomQuery->text(), confirm);
  ShowResult(dbgCustomQuery, result);
  switch (result.kind) {
    case CustomSqlResult::Kind::Rows:
      StatusPanel1->setText(QString::number(result.rows.size()) + " rows");
      break;
    case CustomSqlResult::Kind::Changed:
      StatusPanel1->setText(QString::number(result.changes) + " rows changed");
      break;
    case CustomSqlResult::Kind::Declined:
      break;
    case CustomSqlResult::Kind::Failed:
      ShowMessage("Error executing SQL Query. Please confirm Query.\r\n" + result.error);
      edtCustomQuery->setFocus();
      break;
  }
}

int TfrmSetup::StartDateTimeColumn() const {
  if (cbxTables->currentText().compare(u"SessionInfo", Qt::CaseInsensitive) != 0) return -1;
  for (int c = 0; c < dbgSelectedTable->columnCount(); ++c) {
    const QTableWidgetItem* header = dbgSelectedTable->horizontalHeaderItem(c);
    if (header && header->text().compare(u"StartDateTime", Qt::CaseInsensitive) == 0) return c;
  }
  return -1;
}

// The live model is rebuilt from the session of the current SessionInfo row (the last session when the
// row gives none); the session database stays the open one.
void TfrmSetup::SelectSession(QObject*) {
  if (btnSelectDatabase->text() != kRestoreSessionCaption) {
    ShowMessage("Please abort current restore before selecting a different session.");
    return;
  }
  if (!main_ || !SessionDatabase.IsOpen()) return;
  const int column = StartDateTimeColumn();
  const QTableWidgetItem* cell = column >= 0 && dbgSelectedTable->currentRow() >= 0
                                     ? dbgSelectedTable->item(dbgSelectedTable->currentRow(), column)
                                     : nullptr;
  TfrmMain::RestoreRequest request = PageRestore(*this, SessionDatabaseFileName());
  request.StartDateTime = cell ? cell->text().toDouble() : 0;
  request.From = TfrmMain::RestoreFrom::kSessionDatabase;
  request.ClearCompetitorsFirst = true;
  StartRestore(*this, *main_, request);
}

void TfrmSetup::btnSelectDatabaseClick(QObject*) {
  if (btnSelectDatabase->text() != kRestoreSessionCaption) {
    if (main_) main_->AbortRunningRestore();
    btnSelectDatabase->setText(kRestoreSessionCaption);
    return;
  }
  if (!main_) return;
  const QString fileName = AppDialogs().OpenFileName(
      {"Open Session to load", "Database Files|*.abs|All Files|*.*", DatabaseLoadPath, {}, "abs"});
  if (fileName.isEmpty()) return;
  setWindowTitle("Restoring Session " + fileName);
  TfrmMain::RestoreRequest request = PageRestore(*this, fileName);
  request.From = TfrmMain::RestoreFrom::kReadOnlyFile;
  StartRestore(*this, *main_, request);
}

void TfrmSetup::MergeSessions(QObject*) {
  if (!SessionDatabase.IsOpen()) return;
  const QString fileName = AppDialogs().OpenFileName(
      {"Merge Sessions", "Database Files|*.abs|All Files|*.*", DatabaseLoadPath, {}, "abs"});
  if (fileName.isEmpty()) return;
  // The feed's writes are settled and wait for the main thread, which merges through a connection of
  // its own.
  SessionDatabase.Settle();
  MergeResult result;
  try {
    Database target;
    target.Open(SessionDatabaseFileName(), Database::OpenMode::kOpenExisting);
    result = MergeSessionFile(target, fileName);
  } catch (const DatabaseError& error) {
    result.error = error.Message();
  }
  for (const QString& table : result.missingTables) ShowMessage("ERROR, could not find table " + table);
  if (!result.error.isEmpty()) {
    ShowError("Database not merged: " + result.error);
    return;
  }
  setWindowTitle("Database " + fileName + " merged with current database " + SessionDatabaseFileName());
  ShowMessage("Database merged.");
}

}  // namespace tarvik
