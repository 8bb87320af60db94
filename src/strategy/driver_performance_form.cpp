/*
 * Shows the driver performance table in a grid and lets a popup menu choose the cars, classes,
 * ratings and lap counts behind it. The menu's check states are gathered into options, the report
 * functions fill Report from them, and RefreshReport hands a newly made table to the grid and
 * restores its columns. Report owns the table and the grid only points to it, so the grid must be
 * detached before the table is destroyed. A changed filter drops the table, and the next refresh
 * makes it anew.
 */
#include "strategy/driver_performance_form.h"

#include <QVBoxLayout>

#include "common/install_location.h"
#include "common/text_tokens.h"
#include "common/widgets/form_layout.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/drivers_ini.h"
#include "strategy/report_filter_menus.h"
#include "strategy/report_window_commands.h"

namespace tarvik {

// Without a data folder the path is empty rather than a bare file name, which would point into the
// current directory.
QString DriverPerformanceColumnFile() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("DriverPerformanceReport.dbg");
}

TfrmDriverPerformance::TfrmDriverPerformance(QWidget* owner)
    : TDockableForm(owner, "frmDriverPerformance", "Driver Performance") {
  resize(640, 480);
  UseDesignFont(*this);
  dbgResults = new ReportTableView(this);
  dbgResults->setObjectName("dbgResults");
  // BuildMenu makes the menu item only later in this constructor, so this function must not be
  // called before then.
  dbgResults->CarColorRows = [this] { return mnuCarColorRows->isChecked(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  BuildMenu();
}

// The grid is a child widget, and QWidget deletes its children only after the members of this
// class are gone. Without this line the grid would outlive the table it points to.
TfrmDriverPerformance::~TfrmDriverPerformance() { dbgResults->SetTable(nullptr); }

void TfrmDriverPerformance::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](const char* name, const char* caption, const char* shortcut = "") {
    return AddMenuItem(*ppmMenu, name, caption, shortcut);
  };
  mnuHideColumn = item("mnuHideColumn", "Hide Column");
  mnuResetColumns = item("mnuResetColumns", "Reset Columns");
  mnuShowAll = AddMenuItem(*ppmMenu, "mnuShowAll", "Show All Cars", {}, true, false);
  mnuRatingsMenu = ppmMenu->addMenu(QStringLiteral("Driver Ratings"));
  // The entry that opens a submenu is an action of the submenu itself, so it gets its object name
  // here and not through AddMenuItem.
  mnuRatings = mnuRatingsMenu->menuAction();
  mnuRatings->setObjectName("mnuRatings");
  mnuAllRatings = AddMenuItem(*mnuRatingsMenu, "mnuAllRatings", "All", {}, true, true);
  mnuExcludeOtherClasses =
      AddMenuItem(*ppmMenu, "mnuExcludeOtherClasses", "Exclude Other Classes", {}, true, true);
  mnuClassesMenu = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = mnuClassesMenu->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAllClasses = AddMenuItem(*mnuClassesMenu, "mnuAllClasses", "All");
  ppmMenu->addSeparator();
  mnuCarColorRows = AddMenuItem(*ppmMenu, "mnuCarColorRows", "Car Color Rows", {}, true, false);
  mnuSetLapsToCompare = item("mnuSetLapsToCompare", "Set # Laps To Compare");
  mnuSetFont = item("mnuSetFont", "Set Font");
  ppmMenu->addSeparator();
  mnuUpdateCarList = item("mnuUpdateCarList", "Update Car List", "F6");
  mnuRefresh = item("mnuRefresh", "Refresh", "F5");
  mnuSaveCSV = item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  mnuCopyToClipboard = item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  mnuPrint = item("mnuPrint", "Print", "Ctrl+P");
  Savelayout1 = item("Savelayout1", "Save layout");
  LoadLayout1 = item("LoadLayout1", "Load Layout");
  mnuClose = item("mnuClose", "Close", "Ctrl+F4");

  // The check items share one handler. The action is captured by value, as the loop variable is
  // gone when the item is clicked.
  for (QAction* option : {mnuShowAll, mnuAllRatings, mnuExcludeOtherClasses, mnuAllClasses, mnuCarColorRows})
    connect(option, &QAction::triggered, this, [this, option] { toggleMenuItem(option); });
  connect(mnuResetColumns, &QAction::triggered, this, [this] { ResetColumns(); });
  connect(mnuSetLapsToCompare, &QAction::triggered, this, [this] { SetLapsToCompare(); });
  connect(mnuUpdateCarList, &QAction::triggered, this, [this] { UpdateCarList(); });
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(); });
  ConnectReportCommands(
      *this, *dbgResults, *ppmMenu,
      {mnuPrint, mnuSaveCSV, mnuCopyToClipboard, nullptr, mnuClose, mnuHideColumn, mnuSetFont, 3},
      [this] { FormShow(); });
  connect(Savelayout1, &QAction::triggered, this, [this] { SaveSettings(nullptr, {}); });
  connect(LoadLayout1, &QAction::triggered, this, [this] {
    // If no saved layout can be loaded, the grid falls back to the default widths with all columns
    // visible.
    if (!LoadDataGridColumns(*dbgResults, DriverPerformanceColumnFile())) ResetColumns();
  });
}

DriverPerformanceOptions TfrmDriverPerformance::Options() {
  DriverPerformanceOptions options;
  // Assigns only the shared filter part of the options; the members added by the derived type keep
  // their defaults.
  static_cast<ReportFilters&>(options) = FiltersOf(Menus());
  // Holds a pointer to this window, so the options must not be kept longer than the window lives.
  options.progress = [this](const QString& caption) { setWindowTitle(caption); };
  return options;
}

FilterMenus TfrmDriverPerformance::Menus() {
  // Filled by position, so the order must match the members of FilterMenus. The last entry sends
  // clicks on items made at run time to the same handler as the fixed ones.
  return {mnuShowAll,     mnuExcludeOtherClasses,
          mnuClassesMenu, mnuAllClasses,
          mnuRatingsMenu, mnuAllRatings,
          objectName(),   [this](QAction* item) { toggleMenuItem(item); }};
}

void TfrmDriverPerformance::RefreshContents(DataChange) {
  // The class items come first, because Options reads the class menu right after.
  AddClassItems(*mnuClassesMenu, objectName(), [this](QAction* item) { toggleMenuItem(item); });
  // setChecked does not emit triggered, so toggleMenuItem does not run. RefreshReport reads the
  // options again and so sees the new state.
  if (BuildCarList(Report, Options())) mnuShowAll->setChecked(true);
  RefreshReport();
}

void TfrmDriverPerformance::RefreshReport() {
  setWindowTitle(QStringLiteral("Driver Performance - calculating"));
  // Taken before the report runs, since afterwards a new table can't be told from an old one.
  const bool fresh = !Report.Table;
  // The namespace is needed: the method of the same name hides the free function.
  tarvik::RefreshReport(Report, Options());
  if (fresh && Report.Table) {
    dbgResults->SetTable(Report.Table.get());
    // The default widths go in first and the saved layout over them. If loading fails or the grid
    // has fewer than six columns, the defaults are set once more.
    ResetColumns();
    if (!LoadDataGridColumns(*dbgResults, DriverPerformanceColumnFile()) ||
        dbgResults->model()->columnCount() < 6)
      ResetColumns();
  }
  // Set at each refresh, because the counts can change while the table stays.
  dbgResults->SetTitle(QStringLiteral("Top_A"), TopTitle(Report.CountA));
  dbgResults->SetTitle(QStringLiteral("Top_B"), TopTitle(Report.CountB));
  if (Report.Table) Report.Table->Last();
  dbgResults->Refresh();
  // Replaces the progress captions shown during the calculation.
  setWindowTitle(QStringLiteral("Driver Performance"));
}

void TfrmDriverPerformance::DropTable() {
  // The grid must let go first, or it would point to a destroyed table. The empty Report.Table
  // then makes the next RefreshReport attach the new table and load the columns again.
  dbgResults->SetTable(nullptr);
  Report.Table.reset();
}

void TfrmDriverPerformance::toggleMenuItem(QObject* sender) {
  KeepFilterStates(Menus(), sender);
  BuildCarList(Report, Options());
  // Comes before DropTable because SaveOwnSettings writes the column layout only while there is a
  // table.
  SaveSettings(nullptr, {});
  DropTable();
  FormShow();
}

void TfrmDriverPerformance::SetLapsToCompare() {
  for (double* count : {&Report.CountA, &Report.CountB}) {
    const QString shown = CountText(*count);
    const QString answer = InputBox(
        QStringLiteral("Number of Best Laps to Compare"),
        QStringLiteral("First top number or % of laps to compare (") + shown + QStringLiteral(")."), shown);
    const std::optional<double> read = ReadLapsToCompare(answer);
    // An answer that can't be read ends the questions. A first count already accepted stays
    // changed, and the report is still shown anew.
    if (!read) break;
    *count = *read;
  }
  FormShow();
}

void TfrmDriverPerformance::UpdateCarList() {
  // Kept as the proposed answer, because the list is cleared before the question is asked.
  const QString kept = Report.CarList.join(u',');
  Report.CarList.clear();
  QString answer =
      InputBox(QStringLiteral("Driver Performance Report"),
               QStringLiteral("Cars to display (blank=all cars, CLASS=<ClassName> to include all cars "
                              "from <ClassName>)"),
               kept);
  mnuShowAll->setChecked(false);
  DropTable();
  // NextToken takes the parts off the answer until nothing is left. "7,12,7" gives cars 7 and 12,
  // as repeats are dropped without regard to case, and a blank answer leaves the list empty.
  while (!answer.isEmpty()) {
    const QString part = NextToken(QStringLiteral(","), answer);
    if (!Report.CarList.contains(part, Qt::CaseInsensitive)) Report.CarList.append(part);
  }
  // Runs straight on the typed list, without a BuildCarList in this method that would replace it.
  RefreshReport();
  FormShow();
}

void TfrmDriverPerformance::ResetColumns() {
  const MemTable* table = Report.Table.get();
  if (!table) return;
  const QFontMetrics metrics(dbgResults->font());
  // Uses the field number as the column number, so the grid's columns must follow the order of the
  // table's fields.
  for (int column = 0; column < table->FieldCount(); ++column) {
    const QString name = table->FieldDef(column).name;
    // The widest kind of content, a time with milliseconds, is the default; the named columns
    // below get a shorter or longer sample.
    QString sample = QStringLiteral("00:00:00.000");
    if (name == QLatin1String("Car") || name == QLatin1String("Laps") || name == QLatin1String("GL"))
      sample = QStringLiteral("000");
    else if (name == QLatin1String("P"))
      sample = QStringLiteral("XX");
    else if (name == QLatin1String("Driver"))
      sample = QString(16, u'X');
    // A reset also brings back the columns hidden from the menu.
    dbgResults->setColumnHidden(column, false);
    dbgResults->setColumnWidth(column, metrics.horizontalAdvance(sample) + 10);
  }
}

void TfrmDriverPerformance::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // The counts are read as floating point numbers, with 3 and 10 used when nothing has been saved.
  Report.CountA = ini.ReadFloat(section, QStringLiteral("CountA"), 3);
  Report.CountB = ini.ReadFloat(section, QStringLiteral("CountB"), 10);
  ReadReportFont(*this, *dbgResults, ini, section);
}

void TfrmDriverPerformance::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteFloat(section, QStringLiteral("CountA"), Report.CountA);
  ini.WriteFloat(section, QStringLiteral("CountB"), Report.CountB);
  WriteReportFont(*this, ini, section);
  // Without a table, or with hardly any columns, the grid has no layout worth keeping, and writing
  // it would overwrite the saved one.
  if (Report.Table && dbgResults->model()->columnCount() > 2)
    SaveDataGridColumns(*dbgResults, DriverPerformanceColumnFile());
}

}  // namespace tarvik
