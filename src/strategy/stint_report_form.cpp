/*
 * Presents the stint times in a grid window and turns menu choices and double clicks into stint
 * edits. A refresh creates the table when there is none or a rebuild is asked for, has the free
 * function RefreshStintTimes fill it from the live model, and then hands it to the grid. Edits
 * work on a key read from the chosen row, and the table is refilled when the editing function
 * reports a change. The grid only points at the table that this window owns, so it has to let go
 * before the table is replaced or destroyed.
 */
#include "strategy/stint_report_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>

#include "common/install_location.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "reports/time_card_form.h"
#include "shell/program_forms.h"
#include "strategy/drive_times_form.h"
#include "strategy/report_window_commands.h"
#include "strategy/stint_editing.h"

namespace tarvik {
namespace {

// The columns whose name is passed on to EditStintField after a double click; a click on another
// column passes an empty name.
const char* const kEditedByName[] = {"TOD_IN", "TOD_OUT", "Elapsed_IN", "Elapsed_OUT", "Lap_IN", "Lap_OUT"};

// Without a drive times window both limits are 0, which switches off the TimeInWindow column and
// its red cells.
DriveWindowLimits DriveWindowOfReport() {
  const TfrmDriveTimesReport* driveTimes = Forms.frmDriveTimesReport;
  if (!driveTimes) return {};
  return {driveTimes->Report.DriveTimeWindow, driveTimes->Report.DriveTimeMax};
}

QString SampleOf(const MemField& field) {
  if (field.name == QLatin1String("Car")) return QStringLiteral("000");
  // Has to come before the plain "Time" test, because "TimeInWindow" contains "Time" as well and
  // would get the shorter lap time sample.
  if (field.name.contains(QLatin1String("TimeInWindow")) || field.name.contains(QLatin1String("Duration")))
    return QStringLiteral("0:00:00.0000");
  if (field.name.contains(QLatin1String("Time")) || field.name.contains(QLatin1String("Average")))
    return QStringLiteral("0:00.0000");
  if (field.type == MemFieldType::kFloat || field.type == MemFieldType::kDateTime)
    return QStringLiteral("00:00:00.0000");
  // The sample is a heading instead of digits, so that a column of small numbers still has room
  // for a caption of that length.
  if (field.type == MemFieldType::kInteger) return QStringLiteral("Lap_OUT");
  return QString(19, u'X');
}

}  // namespace

// The name is appended directly, so DataFolder must end with its own separator. An empty folder
// gives an empty path.
QString StintReportColumnFile() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("StintReport.dbg");
}

TfrmStintReport::TfrmStintReport(QWidget* owner)
    : TDockableForm(owner, "frmStintReport", "Stint Times ", DockableTraits().NoDetach().NoDrops()) {
  resize(697, 477);
  UseDesignFont(*this);
  dbgResults = new ReportTableView(this);
  dbgResults->setObjectName("dbgResults");
  // The limits are read again for each cell, so the colouring follows the drive times window
  // without a refill of this table.
  dbgResults->CellBackground = [](const MemTable& table, int row,
                                  const QString& field) -> std::optional<TColor> {
    const DriveWindowLimits drive = DriveWindowOfReport();
    if (field != QLatin1String("TimeInWindow") || drive.window <= 0 || drive.maximum <= 0)
      return std::nullopt;
    // The maximum is in time units and the cell in seconds: 14400000 units are 14400 s at factor 1
    // and 1440 s at factor 10. The lower bound of 1 avoids dividing by zero.
    const double limit = drive.maximum / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1);
    if (table.Value(row, field).toDouble() > limit) return kRedColor;
    return std::nullopt;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  BuildMenu();
  connect(dbgResults, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    dbgResultsDblClick(index.row(), index.column(), QApplication::keyboardModifiers() & Qt::ShiftModifier);
  });
}

// Member table_ is destroyed right after this body, but the grid is a child widget that QWidget
// deletes later, so it would be left pointing at a dead table.
TfrmStintReport::~TfrmStintReport() { dbgResults->SetTable(nullptr); }

// Runs after dbgResults exists, since the shared report commands are connected to the grid. The
// check states of the two car options are read later by RefreshStintTimes.
void TfrmStintReport::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](const char* name, const char* caption, const char* shortcut = "") {
    return AddMenuItem(*ppmMenu, name, caption, shortcut);
  };
  mnuRefresh = item("mnuRefresh", "Refresh", "F5");
  mnuPrint = item("mnuPrint", "Print", "Ctrl+P");
  mnuSaveCSV = item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  mnuCopyImageToClipboard = item("mnuCopyImageToClipboard", "Copy Image to Clipboard", "Ctrl+Shift+C");
  mnuCopyToClipboard = item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  mnuClose = item("mnuClose", "Close", "Shift+F2");
  ppmMenu->addSeparator();
  mnuHideColumn = item("mnuHideColumn", "Hide Column");
  mnuResetColumns = item("mnuResetColumns", "Reset Columns");
  mnuSavelayout = item("mnuSavelayout", "Save layout");
  mnuLoadLayout = item("mnuLoadLayout", "Load Layout");
  mnuSetFont = item("mnuSetFont", "Set Font");
  ppmMenu->addSeparator();
  mnuIncludeFollowCars =
      AddMenuItem(*ppmMenu, "mnuIncludeFollowCars", "Include Follow Cars", {}, true, false);
  mnuIncludeAllCars = AddMenuItem(*ppmMenu, "mnuIncludeAllCars", "Include All Cars", {}, true, false);
  mnuDeleteEmptyPitStops = item("mnuDeleteEmptyPitStops", "Exclude empty PITLANE stops");
  mnuDeleteEmptyPitStops->setToolTip("Delete Empty PitStops");
  ppmMenu->addSeparator();
  mnuDeleteStint = item("mnuDeleteStint", "Delete Stint");
  mnuEditStint = item("mnuEditStint", "Edit Stint");
  mnuInsertStint = item("mnuInsertStint", "Insert Stint");

  // Qt changes the check state before it emits triggered, so the refresh already sees the new car
  // option.
  for (QAction* refresh : {mnuRefresh, mnuIncludeFollowCars, mnuIncludeAllCars})
    connect(refresh, &QAction::triggered, this, [this] { RefreshStintTimes(); });
  ConnectReportCommands(*this, *dbgResults, *ppmMenu,
                        {mnuPrint, mnuSaveCSV, mnuCopyToClipboard, mnuCopyImageToClipboard, mnuClose,
                         mnuHideColumn, mnuSetFont},
                        [this] { RefreshStintTimes(true); });
  connect(mnuResetColumns, &QAction::triggered, this, [this] { ResetColumns(); });
  connect(mnuSavelayout, &QAction::triggered, this, [this] { SaveLayout(); });
  connect(mnuLoadLayout, &QAction::triggered, this, [this] { LoadLayout(); });
  connect(mnuDeleteEmptyPitStops, &QAction::triggered, this, [this] { DeleteEmptyPitStops(); });
  connect(mnuDeleteStint, &QAction::triggered, this, [this] { DeleteStint(); });
  connect(mnuEditStint, &QAction::triggered, this, [this] { EditStint(); });
  connect(mnuInsertStint, &QAction::triggered, this, [this] { InsertStint(); });
}

// A window that has just been shown gets a rebuilt table; other changes only refill the present
// one, which leaves its sort order alone.
void TfrmStintReport::RefreshContents(DataChange change) {
  if (Competitors.isEmpty()) return;
  RefreshStintTimes(change == DataChange::Shown);
}

void TfrmStintReport::RefreshStintTimes(bool rebuild) {
  setWindowTitle(QStringLiteral("Stint Times "));
  const bool fresh = rebuild || !table_;
  if (fresh) {
    // The assignment below destroys the old table, so the grid must drop its pointer first.
    dbgResults->SetTable(nullptr);
    table_ = CreateStintTimesTable(StintTimesTableName(0, true));
    dbgResults->SortOrder.clear();
    dbgResults->PreviousSortOrder.clear();
  }
  const StintReportOptions options{mnuIncludeFollowCars->isChecked(), mnuIncludeAllCars->isChecked()};
  // The member function hides the free one of the same name, hence the qualifier. Passing true for
  // the main instance means CarList is overwritten from the team cars on every refresh.
  const bool inWindow = tarvik::RefreshStintTimes(*table_, CarList, true, options, DriveWindowOfReport());
  dbgResults->SetTable(table_.get());
  // With the window off the cells hold only the filler -1, so the column is hidden.
  dbgResults->setColumnHidden(table_->FieldIndex("TimeInWindow"), !inWindow);
  if (fresh) {
    // Sample widths go in first and the saved layout over them, so a failed load still leaves
    // usable columns.
    ResetColumns();
    LoadDataGridColumns(*dbgResults, StintReportColumnFile());
  }
  if (table_->RecordCount() > 0) dbgResults->selectRow(table_->RecordCount() - 1);
}

void TfrmStintReport::ResetColumns() {
  if (!table_) return;
  const QFontMetrics metrics(dbgResults->font());
  for (int field = 0; field < table_->FieldCount(); ++field)
    dbgResults->setColumnWidth(field, metrics.horizontalAdvance(SampleOf(table_->FieldDef(field))) + 10);
}

// The grid row is translated to a table row, as the two may differ. On false the key is left
// untouched.
bool TfrmStintReport::Selected(StintRowKey& key) const {
  if (!table_) return false;
  const QModelIndex current = dbgResults->currentIndex();
  const int row = dbgResults->RowAt(current.isValid() ? current.row() : -1);
  if (row < 0) return false;
  key = StintKeyOfRow(*table_, row);
  return true;
}

void TfrmStintReport::AfterEdit(bool changed) {
  if (changed) RefreshStintTimes();
}

// The Car column opens the time card even with Shift held; elsewhere Shift inserts a stint and a
// plain double click edits one.
void TfrmStintReport::dbgResultsDblClick(int row, int column, bool shift) {
  const int tableRow = dbgResults->RowAt(row);
  if (tableRow < 0 || column < 0 || column >= table_->FieldCount()) return;
  dbgResults->selectRow(row);
  const QString field = table_->FieldDef(column).name;
  // The key is copied out before the edit, because the refill afterwards empties the table and row
  // numbers lose their meaning.
  const StintRowKey key = StintKeyOfRow(*table_, tableRow);
  if (key.car.isEmpty()) return;
  if (field == QLatin1String("Car")) {
    ShowTimeCardForCars(key.car.trimmed(), Docking().MainForm);
    return;
  }
  if (shift) {
    AfterEdit(tarvik::InsertStint(key));
    return;
  }
  // A double click on "Lap_IN" passes that name; one on "Laps" leaves this empty, which is the
  // same call as the Edit Stint command.
  QString edited;
  for (const char* name : kEditedByName)
    if (field == QLatin1String(name)) edited = field;
  AfterEdit(EditStintField(key, edited));
}

void TfrmStintReport::EditStint() {
  StintRowKey key;
  if (Selected(key)) AfterEdit(EditStintField(key, {}));
}

void TfrmStintReport::InsertStint() {
  StintRowKey key;
  if (Selected(key)) AfterEdit(tarvik::InsertStint(key));
}

void TfrmStintReport::DeleteStint() {
  StintRowKey key;
  if (Selected(key)) AfterEdit(tarvik::DeleteStint(key));
}

void TfrmStintReport::DeleteEmptyPitStops() {
  if (!ConfirmYesNo(QStringLiteral("Delete every pit stop without a pit lane time, for every car?"))) return;
  // This changes the live competitor records themselves, not just the rows shown, and refilling
  // the table does not bring the stops back.
  for (TCompetitorInfo& car : Competitors)
    car.PitStopTimes.removeIf([](const TSectionTimes& stop) { return stop.SectionTime == 0; });
  RefreshStintTimes(true);
}

void TfrmStintReport::SaveLayout() { SaveSettings(nullptr, {}); }

void TfrmStintReport::LoadLayout() {
  // ResetColumns does nothing without a table, so calling this before the first refresh has no
  // effect.
  if (!table_ || !LoadDataGridColumns(*dbgResults, StintReportColumnFile())) ResetColumns();
}

void TfrmStintReport::LoadOwnSettings(const IniFile& ini, const QString& section) {
  ReadReportFont(*this, *dbgResults, ini, section);
}

void TfrmStintReport::SaveOwnSettings(IniFile& ini, const QString& section) const {
  WriteReportFont(*this, ini, section);
  // Without a table, or with two columns or fewer, the layout file is not written, so a window
  // that was never filled cannot replace a saved layout.
  if (table_ && dbgResults->model()->columnCount() > 2)
    SaveDataGridColumns(*dbgResults, StintReportColumnFile());
}

}  // namespace tarvik
