/*
 * Shows how long each driver has driven, in a table with a context menu of filters, display
 * options and limits. The state lives in Report, which holds the car list, the table and the
 * limits, and in the checked menu items, which Options turns into the builder's options. A changed
 * filter goes through toggleMenuItem, which saves the settings and has Rebuild drop the table;
 * Refresh then fills Report and binds the new table to the view. The view holds a plain pointer to
 * that table, so it must let go before the table is freed.
 */
#include "strategy/drive_times_form.h"

#include <QVBoxLayout>
#include <cmath>

#include "common/bounded_reads.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "model/model_globals.h"
#include "model/session_time_prompt.h"
#include "model/side_file_paths.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/drivers_ini.h"
#include "strategy/report_filter_menus.h"
#include "strategy/report_window_commands.h"
#include "strategy/stint_editing.h"

namespace tarvik {
namespace {

constexpr int32_t kHourMs = 3600000;

// Session times are stored in units of 1/(1000 * factor) seconds. The floor of 1 keeps a factor
// not yet set from causing a division by zero.
int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

// "<prefix><hours>h)" for a whole number of hours, else the time as a clock text; nothing for 0.
void SetValueCaption(QAction& item, const char* prefix, int32_t value) {
  if (value <= 0) return;
  // The product is 64-bit because it leaves the int32 range from a factor of 597 up. With a factor
  // of 10 an hour is 36000000 units, so 216000000 counts as 6 whole hours; with a factor of 1,
  // 5400000 is no whole number of hours and is formatted from 5400 seconds.
  const int64_t hourUnits = int64_t(kHourMs) * Factor();
  const QString shown = value % hourUnits == 0 ? FormatSeconds(double(value / hourUnits), true, 0)
                                               : FormatSeconds(value / 1000.0 / Factor(), true, 0);
  item.setText(QLatin1String(prefix) + shown + QStringLiteral("h)"));
}

// The layout the grid's columns are saved to and loaded from.
QString DriveTimesColumnFile() {
  // Without a data folder the path stays empty; the bare file name would point into the working
  // directory.
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("AF2_DriveTimesReport.dbg");
}

// The columns that hold a moment of the session (the stints' in and out, the last window's start)
// rather than a duration.
bool IsMoment(const QString& name) {
  return name.startsWith(QLatin1String("Stint_")) || name == QLatin1String("LastStint");
}

// The time of day of a session elapsed time in seconds, as a clock text.
QString TimeOfDayText(double elapsed) {
  const double startOfDay = LiveSessionInfo.StartTime / 1000.0 / Factor();
  // The remainder carries a session over midnight: a start at 79200 seconds (22:00) plus 10800
  // elapsed is 90000, which wraps to 3600, one in the morning.
  return FormatSeconds(std::fmod(startOfDay + elapsed, 86400.0), false, 0);
}

// How the report shows its values.
struct DriveTimeLook {
  bool milliseconds;  // "TotalTime w/ms"
  bool hours;         // "Show Hours"
  bool timeOfDay;     // "Times in TOD"
};

// Seconds as the report shows them: moments as times of day when asked, else hours with two decimals
// when asked, else a clock text, with milliseconds for the total when asked; an unset stint
// time (-1) or no value is empty.
QString DriveTimeText(const MemField& field, const QVariant& value, const DriveTimeLook& look) {
  if (field.type != MemFieldType::kFloat) return ReportCellText(field, value);
  if (value.isNull() || value.toDouble() == -1) return {};
  // The order settles which option wins when several are checked. A moment shown as time of day
  // ignores Show Hours, and Show Hours ignores the milliseconds. Under Show Hours, 9000 seconds
  // become 2.5 hours.
  if (look.timeOfDay && IsMoment(field.name)) return TimeOfDayText(value.toDouble());
  if (look.hours) return FormatDecimals(value.toDouble() / 3600.0, 2);
  const bool withMs = look.milliseconds && field.name == QLatin1String("TotalTime");
  return FormatSeconds(value.toDouble(), true, withMs ? 3 : 0);
}

}  // namespace

TfrmDriveTimesReport::TfrmDriveTimesReport(QWidget* owner)
    : TDockableForm(owner, "frmDriveTimesReport", "Drive Times Report",
                    DockableTraits().NoDetach().NoDrops()) {
  resize(527, 302);
  UseDesignFont(*this);
  // Six and four hours in milliseconds, for a time factor of 1. LoadOwnSettings replaces both,
  // scaling its defaults by the factor.
  Report.DriveTimeWindow = 21600000;
  Report.DriveTimeMax = 14400000;
  dbgResults = new ReportTableView(this);
  dbgResults->setObjectName("dbgResults");
  // The callbacks read the menu items at each call, so a changed option shows at the next repaint
  // without new data. The items exist only after BuildMenu, so no cell may be drawn before the
  // constructor ends.
  dbgResults->CellText = [this](const MemField& field, const QVariant& value) {
    return DriveTimeText(field, value,
                         {mnuExpandTotalTime->isChecked(), mnuShowHours->isChecked(), mnuTOD->isChecked()});
  };
  dbgResults->CarColorRows = [this] { return mnuCarColorRows->isChecked(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  BuildMenu();
}

// The view is a child widget and is deleted by the QObject base destructor, after the form's own
// members are gone. It must drop its table pointer before that.
TfrmDriveTimesReport::~TfrmDriveTimesReport() { dbgResults->SetTable(nullptr); }

void TfrmDriveTimesReport::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](const char* name, const char* caption, const char* shortcut = "") {
    return AddMenuItem(*ppmMenu, name, caption, shortcut);
  };
  const auto check = [this](const char* name, const char* caption, bool checked) {
    return AddMenuItem(*ppmMenu, name, caption, {}, true, checked);
  };
  mnuHideColumn = item("mnuHideColumn", "Hide Column");
  mnuResetColumns = item("mnuResetColumns", "Reset Columns");
  mnuShowAll = check("mnuShowAll", "Show All Cars", false);
  mnuRatingsMenu = ppmMenu->addMenu(QStringLiteral("Driver Ratings"));
  mnuRatings = mnuRatingsMenu->menuAction();
  mnuRatings->setObjectName("mnuRatings");
  mnuAllRatings = AddMenuItem(*mnuRatingsMenu, "mnuAllRatings", "All", {}, true, true);
  // Drivers of one name in two cars are two drivers unless the engineer adds them together.
  mnuByCar = check("mnuByCar", "By Driver and Car", true);
  mnuExcludeOtherClasses = check("mnuExcludeOtherClasses", "Exclude Other Classes", true);
  mnuClassesMenu = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = mnuClassesMenu->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAllClasses = AddMenuItem(*mnuClassesMenu, "mnuAllClasses", "All");
  mnuReverseStints = check("mnuReverseStints", "Reverse Stints", true);
  mnuHidePreviousStints = check("mnuHidePreviousStints", "Hide Previous Stints", false);
  mnuShowHours = check("mnuShowHours", "Show Hours", false);
  mnuShowHours->setToolTip("Show Times as Hours");
  mnuTOD = check("mnuTOD", "Times in TOD", false);
  mnuWindowFuture = check("mnuWindowFuture", "Project Time in Window", true);
  mnuLastWindow = check("mnuLastWindow", "Last Window", false);
  mnuExpandTotalTime = check("mnuExpandTotalTime", "TotalTime w/ms", false);
  mnuHoldCarList = check("mnuHoldCarList", "Hold Car List", false);
  ppmMenu->addSeparator();
  mnuCarColorRows = check("mnuCarColorRows", "Car Color Rows", false);
  mnuSetFont = item("mnuSetFont", "Set Font");
  mnuSetMaximumTime = item("mnuSetMaximumTime", "Set Maximum Time");
  mnuSetMinimumTime = item("mnuSetMinimumTime", "Set Minimum Time");
  mnuSetDriveWindow = item("mnuSetDriveWindow", "Set Drive Window");
  mnuSetMaxInWindow = item("mnuSetMaxInWindow", "Set Max in Window");
  ppmMenu->addSeparator();
  mnuRefresh = item("mnuRefresh", "Refresh", "F5");
  mnuSaveCSV = item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  mnuCopyToClipboard = item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  Savelayout1 = item("Savelayout1", "Save layout");
  LoadLayout1 = item("LoadLayout1", "Load Layout");
  mnuPrint = item("mnuPrint", "Print", "Ctrl+P");
  mnuSaveDriverClassifications = item("mnuSaveDriverClassifications", "Save Driver Classifications");
  mnuClose = item("mnuClose", "Close", "Ctrl+F2");
  ppmMenu->addSeparator();
  mnuCleanDuplicates = item("mnuCleanDuplicates", "Clean Duplicates");
  mnuExcludeRedTimes = check("mnuExcludeRedTimes", "Exclude Red Times", false);
  mnuFilter90percent = check("mnuFilter90percent", "Filter < 90%", false);
  mnuResetStints = item("mnuResetStints", "Reset Stints");

  // These options change which rows or columns the report has or how they are built, so each goes
  // through the full save and rebuild of toggleMenuItem. The other check items are read where they
  // are used.
  for (QAction* option :
       {mnuShowAll, mnuAllRatings, mnuByCar, mnuExcludeOtherClasses, mnuAllClasses, mnuReverseStints,
        mnuHidePreviousStints, mnuCarColorRows, mnuExcludeRedTimes, mnuFilter90percent}) {
    connect(option, &QAction::triggered, this, [this, option] { toggleMenuItem(option); });
  }
  // The last window's column is in the table whether shown or not, so checking the item only needs
  // the columns laid out again.
  for (QAction* columns : {mnuResetColumns, mnuLastWindow})
    connect(columns, &QAction::triggered, this, [this] { ResetColumns(); });
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(); });
  // Only the text of the cells changes here; DriveTimeText picks the new form as the view
  // repaints.
  connect(mnuTOD, &QAction::triggered, this, [this] { dbgResults->Refresh(); });
  connect(mnuSetMaximumTime, &QAction::triggered, this,
          [this] { SetClassLimit("Set Maximum Time", "MaximumDriveTimes"); });
  connect(mnuSetMinimumTime, &QAction::triggered, this,
          [this] { SetClassLimit("Set Minimum Time", "MinimumDriveTimes"); });
  connect(Savelayout1, &QAction::triggered, this, [this] { SaveLayout(); });
  connect(LoadLayout1, &QAction::triggered, this, [this] { LoadLayout(); });
  connect(mnuSaveDriverClassifications, &QAction::triggered, this, [this] { SaveDriverClassifications(); });
  connect(mnuCleanDuplicates, &QAction::triggered, this, [this] { CleanDuplicates(); });
  connect(mnuResetStints, &QAction::triggered, this, [this] { ResetStints(); });
  ConnectReportCommands(
      *this, *dbgResults, *ppmMenu,
      {mnuPrint, mnuSaveCSV, mnuCopyToClipboard, nullptr, mnuClose, mnuHideColumn, mnuSetFont},
      [this] { ResetColumns(); });
  // The pointer to member lets one handler serve both limits: it tells SetValue which field of
  // Report to ask for and store.
  const auto valueItem = [this](QAction* item, const char* caption, int32_t DriveTimesReport::*value) {
    connect(item, &QAction::triggered, this,
            [this, item, caption, value] { SetValue(*item, caption, value); });
  };
  // The maximum and minimum are the classes' limits, read anew at each refresh; these two are the
  // window's own.
  valueItem(mnuSetDriveWindow, "Set Drive Window", &DriveTimesReport::DriveTimeWindow);
  valueItem(mnuSetMaxInWindow, "Set Max in Window", &DriveTimesReport::DriveTimeMax);
}

// Asks for one of the window's own limits with the present value filled in. No answer changes
// nothing, and a negative one is stored as 0. toggleMenuItem is called without a sender, since no
// filter changed, just to save the value and rebuild the report with it.
void TfrmDriveTimesReport::SetValue(QAction& item, const char* caption, int32_t DriveTimesReport::*value) {
  const QString title = QString::fromLatin1(caption);
  const std::optional<int32_t> time =
      AskSessionTime(title, title + QStringLiteral(" (h:mm:ss)"), Report.*value);
  if (!time) return;
  Report.*value = std::max(*time, 0);
  item.setText(title);  // 0 shows no value
  SetValueCaptions();
  toggleMenuItem(nullptr);
}

void TfrmDriveTimesReport::FillClasses() {
  AddClassItems(*mnuClassesMenu, objectName(), [this](QAction* item) { toggleMenuItem(item); });
}

DriveTimesOptions TfrmDriveTimesReport::Options() {
  DriveTimesOptions options;
  // The cast writes only the filter part shared with other reports. The options particular to this
  // one are set from the menu below.
  static_cast<ReportFilters&>(options) = FiltersOf(Menus());
  options.byDriverAndCar = mnuByCar->isChecked();
  options.reverseStints = mnuReverseStints->isChecked();
  options.projectTimeInWindow = mnuWindowFuture->isChecked();
  options.holdCarList = mnuHoldCarList->isChecked();
  options.excludeRedTimes = mnuExcludeRedTimes->isChecked();
  options.filterUnder90Percent = mnuFilter90percent->isChecked();
  return options;
}

// Groups the filter items for the shared filter functions. The callback is handed over so that
// items they add to the menus also end up in toggleMenuItem.
FilterMenus TfrmDriveTimesReport::Menus() {
  return {mnuShowAll,     mnuExcludeOtherClasses,
          mnuClassesMenu, mnuAllClasses,
          mnuRatingsMenu, mnuAllRatings,
          objectName(),   [this](QAction* item) { toggleMenuItem(item); }};
}

void TfrmDriveTimesReport::RefreshContents(DataChange) { Refresh(); }

// The order matters: limits and class items come first, because the options are read from the menu
// and the car list is built from the options. The options are read a second time when Show All
// Cars gets checked here, since the first copy still holds the old state.
void TfrmDriveTimesReport::Refresh() {
  LoadClassLimits(Report);
  FillClasses();
  DriveTimesOptions options = Options();
  if (BuildCarList(Report, options)) {
    // No team car or ticked car to report: every car is shown, from this refresh on.
    mnuShowAll->setChecked(true);
    options = Options();
  }
  // RefreshDriveTimes may fill the present table or put a new one in its place, and the pointer
  // tells which. A new table has to be bound and its columns laid out; the same one only needs
  // repainting, which keeps the widths and hidden columns the user chose.
  const MemTable* before = Report.Table.get();
  RefreshDriveTimes(Report, options);
  if (!Report.Warning.isEmpty() && !Docked()) setWindowTitle(Report.Warning);
  if (Report.Table.get() != before) {
    dbgResults->SetTable(Report.Table.get());
    ResetColumns();
  } else {
    dbgResults->Refresh();
  }
}

// The common end of every change that affects the report's content. A null sender means that a
// limit changed rather than a menu item.
void TfrmDriveTimesReport::toggleMenuItem(QObject* sender) {
  // A held car list would keep the cars from before, so asking for all cars releases it.
  if (sender == mnuShowAll) mnuHoldCarList->setChecked(false);
  KeepFilterStates(Menus(), sender);
  // Hiding the previous stints leaves only the Stint_1_ columns, and ResetColumns does that only
  // while the stints are reversed. One option therefore brings the other with it.
  if (mnuHidePreviousStints->isChecked()) mnuReverseStints->setChecked(true);
  BuildCarList(Report, Options());
  SaveSettings(nullptr, {});
  Rebuild();
}

// The view lets go of the table before it is freed. With Report.Table empty, the next Refresh sees
// a new pointer and sets up the columns again, as a changed option may change which of them are
// shown.
void TfrmDriveTimesReport::Rebuild() {
  dbgResults->SetTable(nullptr);
  Report.Table.reset();
  FormShow();
}

// Finds the class whose limit is to be set: that of the selected row, else the team car's. RowAt
// turns the row on screen into a row of the table, as the two need not agree. The result is empty
// when neither has a class, which SetClassLimit must handle.
QString TfrmDriveTimesReport::ChosenClass() const {
  const MemTable* table = Report.Table.get();
  const QModelIndex current = dbgResults->currentIndex();
  const int row = current.isValid() ? dbgResults->RowAt(current.row()) : -1;
  if (table && row >= 0) {
    const QString rowClass = table->Value(row, "Class").toString().trimmed();
    if (!rowClass.isEmpty()) return rowClass;
  }
  return TeamCar.Class.trimmed();
}

// Unlike SetValue, this stores the limit in ClassColors.ini, with the class as key and the kind of
// limit as section. It therefore holds for the class and not for this window alone.
void TfrmDriveTimesReport::SetClassLimit(const char* caption, const char* section) {
  const QString title = QString::fromLatin1(caption);
  const QString className = ChosenClass();
  if (className.isEmpty()) {
    ShowMessage(QStringLiteral("Choose a driver's row first: the limit is set for the row's class."));
    return;
  }
  IniFile ini = OpenSideFile(QStringLiteral("ClassColors.ini"));
  const QString key = QString::fromLatin1(section);
  const std::optional<int32_t> time =
      AskSessionTime(title, title + QStringLiteral(" for class ") + className + QStringLiteral(" (h:mm:ss)"),
                     ini.ReadInteger(key, className, 0));
  if (!time) return;
  ini.WriteInteger(key, className, std::max(*time, 0));
  // If the file cannot be written the report is left as it is, so it does not show a limit that
  // was never stored.
  if (!ini.UpdateFile()) {
    ShowError(QStringLiteral("The limit could not be written to ") + ini.FileName());
    return;
  }
  toggleMenuItem(nullptr);
  // The captions come last: Report.MaxTime and Report.MinTime get the new limit only when a
  // refresh reads the class limits again.
  SetValueCaptions();
}

void TfrmDriveTimesReport::SaveLayout() {
  SaveSettings(nullptr, {});
  if (Report.Table && !SaveDataGridColumns(*dbgResults, DriveTimesColumnFile()))
    ShowError(QStringLiteral("The layout could not be written to ") + DriveTimesColumnFile());
}

void TfrmDriveTimesReport::LoadLayout() {
  // Without a table or a readable layout file the columns fall back to their standard widths.
  if (!Report.Table || !LoadDataGridColumns(*dbgResults, DriveTimesColumnFile())) ResetColumns();
}

void TfrmDriveTimesReport::SaveDriverClassifications() {
  const MemTable* table = Report.Table.get();
  if (!table) return;
  const QString section = QStringLiteral("Driver Classification");
  for (int row = 0; row < table->RowCount(); ++row) {
    const QString driver = table->Value(row, "Driver").toString();
    // Only drivers not yet listed get an entry, with an empty classification to be filled in.
    // Writing every driver would wipe out the classifications already given.
    if (!driver.isEmpty() && !DriversIni.ValueExists(section, driver))
      DriversIni.WriteString(section, driver, QString());
  }
  if (!SaveDriversIni())
    ShowError(QStringLiteral("The drivers file could not be written: ") + DriversIni.FileName());
}

void TfrmDriveTimesReport::CleanDuplicates() {
  // The stint rows of the session file are written again: only once the engineer agreed.
  const int duplicates = CountDuplicateStints(Report.CarList);
  // Counting changes nothing, so the question below can name the exact number before anything is
  // deleted.
  if (duplicates == 0) {
    ShowMessage(QStringLiteral("No stint is recorded twice."));
    return;
  }
  if (!ConfirmYesNo(QStringLiteral("Delete %1 stint(s) recorded twice, from the report and the session file?")
                        .arg(duplicates)))
    return;
  if (CleanDuplicateStints(Report.CarList)) Rebuild();
}

void TfrmDriveTimesReport::ResetStints() {
  Report.MaxStintID = 0;
  Rebuild();
}

// Gives each column a width measured from a sample text in the view's font, plus 10 pixels, and
// hides those with nothing to say under the present options. The widths depend on the font, so
// this also has to run after the font changes. Any widths the user set by hand are lost.
void TfrmDriveTimesReport::ResetColumns() {
  const MemTable* table = Report.Table.get();
  if (!table) return;
  const QFontMetrics metrics(dbgResults->font());
  // Both options must be on. With the stints in their other order, Stint_1_ would not be the one
  // to keep.
  const bool hidePrevious = mnuHidePreviousStints->isChecked() && mnuReverseStints->isChecked();
  for (int column = 0; column < table->FieldCount(); ++column) {
    const QString name = table->FieldDef(column).name;
    QString sample = QStringLiteral("00:00:00");
    bool visible = true;
    if (name == QLatin1String("Car")) {
      sample = QStringLiteral("000");
    } else if (name == QLatin1String("Driver")) {
      sample = QString(16, u'X');
    } else if (name == QLatin1String("Class")) {
      sample = QStringLiteral("XXXXX");
    } else if (name == QLatin1String("Status")) {
      sample = QStringLiteral("COMPLETED!");
    } else if (name == QLatin1String("TotalTime")) {
      if (mnuExpandTotalTime->isChecked()) sample = QStringLiteral("00:00:00.000");
    } else if (name == QLatin1String("TimeToMax")) {
      // A time left to a limit means nothing without one, so a maximum of 0 hides the column.
      // TimeToMin follows the same rule.
      visible = Report.MaxTime > 0;
    } else if (name == QLatin1String("TimeToMin")) {
      visible = Report.MinTime > 0;
    } else if (name == QLatin1String("TimeInWindow")) {
      visible = DriveWindowRulesApply(Report);
    } else if (name == QLatin1String("LastStint")) {
      visible = mnuLastWindow->isChecked();
    } else if (name == QLatin1String("Rating")) {
      visible = !Report.LongestRating.isEmpty();
    } else if (name.startsWith(QLatin1String("Stint_"))) {
      sample = QStringLiteral("00:00:00.000");
      // With previous stints hidden, Stint_1_ columns stay and Stint_2_ or Stint_10_ go. The
      // underscore after the number is what keeps 1 and 10 apart.
      visible = !(hidePrevious && !name.startsWith(QLatin1String("Stint_1_")));
    }
    dbgResults->setColumnWidth(column, metrics.horizontalAdvance(sample) + 10);
    dbgResults->setColumnHidden(column, !visible);
  }
}

void TfrmDriveTimesReport::SetValueCaptions() {
  SetValueCaption(*mnuSetMaximumTime, "Set Maximum Time (", Report.MaxTime);
  SetValueCaption(*mnuSetMinimumTime, "Set Minimum Time (", Report.MinTime);
  SetValueCaption(*mnuSetDriveWindow, "Set Drive Window (", Report.DriveTimeWindow);
  SetValueCaption(*mnuSetMaxInWindow, "Set Max in Window (", Report.DriveTimeMax);
}

void TfrmDriveTimesReport::LoadOwnSettings(const IniFile& ini, const QString& section) {
  ReadReportFont(*this, *dbgResults, ini, section);
  Report.MaxTime = ini.ReadInteger(section, QStringLiteral("MaxTime"), Report.MaxTime);
  Report.MinTime = ini.ReadInteger(section, QStringLiteral("MinTime"), Report.MinTime);
  // The defaults are again six and four hours, now in session units: with a factor of 10, six
  // hours are 216000000. The maximum and minimum above have no fixed default and keep their
  // present value when the key is missing.
  Report.DriveTimeWindow = ini.ReadInteger(section, QStringLiteral("DriveTimeWindow"), 21600000 * Factor());
  Report.DriveTimeMax = ini.ReadInteger(section, QStringLiteral("DriveTimeMax"), 14400000 * Factor());
  // The bounds keep a damaged settings file from asking for more stint columns than the report can
  // have.
  Report.MaxStintID =
      ReadBoundedInteger(ini, section, QStringLiteral("MaxStintID"), Report.MaxStintID, 0, kMostStintColumns);
  // Only now do all four limits have their loaded values for the captions.
  SetValueCaptions();
}

void TfrmDriveTimesReport::SaveOwnSettings(IniFile& ini, const QString& section) const {
  WriteReportFont(*this, ini, section);
  // The times are written in session units, as LoadOwnSettings reads them back, so neither side
  // converts by the factor.
  ini.WriteInteger(section, QStringLiteral("MaxTime"), Report.MaxTime);
  ini.WriteInteger(section, QStringLiteral("MinTime"), Report.MinTime);
  ini.WriteInteger(section, QStringLiteral("DriveTimeWindow"), Report.DriveTimeWindow);
  ini.WriteInteger(section, QStringLiteral("DriveTimeMax"), Report.DriveTimeMax);
}

}  // namespace tarvik
