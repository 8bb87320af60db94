/*
 * Builds the grid of best trap speeds and turns menu choices and mouse clicks into new contents
 * for it. A build runs through FormShow: the checked menu items become options, Analysis makes its
 * table from them, and Columns is derived from that table before the header and rows are written.
 * Header, widths, fill, paint and sorting share Columns, so it has to match the table whenever
 * they run. A double click on the header sorts the existing table and refills the grid without a
 * build. An exception thrown during a build ends up as text in the window title.
 */
#include "reports/f2_form.h"

#include <QPainter>

#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_clipboard.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/ini_file.h"
#include "reports/report_output.h"
#include "reports/report_sort.h"
#include "reports/settings_tab_hooks.h"
#include "reports/trap_speed_look.h"
#include "shell/driver_rating_items.h"
#include "shell/drivers_ini.h"

namespace tarvik {
namespace {

const QString kHint = QStringLiteral("Fastest Trap Speeds in Session");
// The rating items of this window take their check states from the best splits' section.
const QString kRatingSection = QStringLiteral("BestSplits");

}  // namespace

// BuildMenu has to run before the loop below, because the item pointers have no value until then.
// The items for other classes and for drivers start unchecked and hidden, and the ratings submenu
// is hidden as a whole through its menu action.
TF2::TF2(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("F2"), QStringLiteral("F2 - TrapSpeeds"), kHint) {
  resize(641, 321);
  sgdResults->SetRowCount(2);
  sgdResults->SetColCount(5);
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(4);
  BuildMenu();
  for (QAction* item : {mnuExcludeOtherClasses, mnuShowByDrivers}) {
    item->setChecked(false);
    item->setVisible(false);
  }
  mnuRatings->setVisible(false);
}

void TF2::BuildMenu() {
  mnuPrint = AddCommand("mnuPrint", "Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(mnuPrint, &QAction::triggered, this, &TF2::mnuPrintClick);
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mnuSaveCSV, &QAction::triggered, this, &TF2::mnuSaveCSVClick);
  mnuCopytoClipboard =
      AddCommand("mnuCopytoClipboard", "Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(mnuCopytoClipboard, &QAction::triggered, this, &TF2::CopytoClipboard);
  mnuCopyImageToClipboard = AddCommand("mnuCopyImageToClipboard", "Copy Image To Clipboard",
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { ImageToClipboard(sgdResults); });
  mnuClose = AddCommand("mnuClose", "Close", Qt::Key_F2);
  connect(mnuClose, &QAction::triggered, this, &QWidget::close);
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", Qt::Key_F5);
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(true); });
  mnuShowPitTraps = AddOption("mnuShowPitTraps", "Show Pit Traps");
  mnuShowAll = AddOption("mnuShowAll", "Show All");
  mnuShowByDrivers = AddOption("mnuShowByDrivers", "Show By Drivers");
  ppmMenu->addSeparator();
  mnuIncludeLap = AddOption("mnuIncludeLap", "Include Lap");
  mnuIncludeElapsedTime = AddOption("mnuIncludeElapsedTime", "Include ElapsedTime");
  mnuIncludeTOD = AddOption("mnuIncludeTOD", "Include TOD");
  mnuEngine = AddOption("mnuEngine", "Engine", true);
  mnuRatingsMenu = ppmMenu->addMenu(QStringLiteral("Driver Ratings"));
  mnuRatings = mnuRatingsMenu->menuAction();
  mnuRatings->setObjectName(QStringLiteral("mnuRatings"));
  // This item is placed in the ratings submenu and connected by hand, so that a click on it takes
  // the same path through toggleMenuItem as the rating items added later by DriverCounts.
  mnuAllRatings = AddCheckItem("mnuAllRatings", "All");
  mnuAllRatings->setChecked(true);
  mnuRatingsMenu->addAction(mnuAllRatings);
  connect(mnuAllRatings, &QAction::triggered, this, [this] { toggleMenuItem(mnuAllRatings); });
  ppmMenu->addSeparator();
  mnuCarColorRows = AddOption("mnuCarColorRows", "Car Color Rows");
  mnuExcludeOtherClasses = AddOption("mnuExcludeOtherClasses", "Exclude Other Classes");
  QMenu* classes = ppmMenu->addMenu(QStringLiteral("Classes"));
  classes->addAction(QStringLiteral("All"))->setObjectName(QStringLiteral("mnuAllClasses"));
  // The action that stands for the whole submenu is kept, since hiding it hides the submenu with
  // everything in it.
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName(QStringLiteral("mnuClasses"));
  mnuSetFont = AddCommand("mnuSetFont", "Set Font");
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    // The sizes are measured before the rows are written, because FormShow measures them itself
    // only for a new table, while its window fit adds up whatever widths and heights the grid has.
    if (!ChooseWindowFont()) return;
    ColumnSizes();
    FormShow(false);
  });
  mnuSortByTime = AddOption("mnuSortByTime", "Sort By Top Speed");
  mnuIncludeInvalidatedLaps = AddOption("mnuIncludeInvalidatedLaps", "Include Invalidated Laps");
  mnuIncludeInvalidatedLaps->setToolTip(QStringLiteral("Include Red Laps"));
}

// Called back through the options while the table is built, so the ratings submenu grows with the
// drivers met. The item is looked up before "All" is tested, which lists a rating even while "All"
// is checked. Only a newly added item is connected; connecting at each call would make one click
// run toggleMenuItem several times.
bool TF2::DriverCounts(const QString& driver) {
  bool added = false;
  QAction* item = FindOrAddRatingItem(*mnuRatingsMenu, DriverRating(driver), kRatingSection, &added);
  if (added) connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
  return mnuAllRatings->isChecked() || item->isChecked();
}

TrapSpeedOptions TF2::Options() {
  TrapSpeedOptions options;
  options.ShowAll = mnuShowAll->isChecked();
  options.ShowByDrivers = mnuShowByDrivers->isChecked();
  options.IncludeInvalidatedLaps = mnuIncludeInvalidatedLaps->isChecked();
  options.ExcludeOtherClasses = mnuExcludeOtherClasses->isChecked();
  options.ShowPitTraps = mnuShowPitTraps->isChecked();
  options.SortByTopSpeed = mnuSortByTime->isChecked();
  // The callback holds this window's pointer and reads the rating checks when it is called, so the
  // options must not outlive the window.
  options.DriverCounts = [this](const QString& driver) { return DriverCounts(driver); };
  return options;
}

TrapSpeedGridOptions TF2::GridOptions() const {
  TrapSpeedGridOptions options;
  options.SortByTopSpeed = mnuSortByTime->isChecked();
  options.ShowPitTraps = mnuShowPitTraps->isChecked();
  options.IncludeLap = mnuIncludeLap->isChecked();
  options.IncludeElapsedTime = mnuIncludeElapsedTime->isChecked();
  options.IncludeTOD = mnuIncludeTOD->isChecked();
  options.Engine = mnuEngine->isChecked();
  return options;
}

void TF2::RefreshContents(DataChange) { FormShow(false); }

void TF2::FormShow(bool rebuild) {
  const QString title = mnuShowByDrivers->isChecked() ? QStringLiteral("F2 - Driver Trap Speeds")
                                                      : QStringLiteral("F2 - Trap Speeds");
  // Only a floating window with a started session gets the session code and time in its title;
  // docked, or at elapsed time 0, the title stays plain.
  if (!Docked() && ViewSessionInfo.ElapsedTime > 0) {
    setWindowTitle(title + QStringLiteral(" [") + ViewSessionInfo.SessionCode + QStringLiteral(" at ") +
                   FormatSeconds(ViewSessionInfo.ElapsedTime, true, 3) + u']');
  } else {
    setWindowTitle(title);
  }
  mnuClasses->setVisible(false);
  try {
    // Whether there is a table has to be read before Build, which creates a missing one;
    // afterwards the test could no longer tell that the widths need measuring.
    const bool newTable = rebuild || Analysis.Table() == nullptr;
    TrapSpeedOptions options = Options();
    // When Build reports failure, "Show All" is switched on and the build runs once more. The
    // options were copied before the check changed, so ShowAll is set in the copy too. setChecked
    // does not emit triggered, so no click handler runs here.
    if (!Analysis.Build(options, rebuild)) {
      mnuShowAll->setChecked(true);
      options.ShowAll = true;
      Analysis.Build(options, false);
    }
    Columns = TrapSpeedColumns(Analysis, GridOptions());
    WriteTrapSpeedHeader(sgdResults->Cells(), Columns);
    if (newTable) ColumnSizes();
    FillResultsGrid();
  } catch (const std::exception& error) {
    setWindowTitle(QStringLiteral("Error in F2 - Trap Speeds: ") + QString::fromUtf8(error.what()));
  }
}

// A failed fill starts at most one rebuild. The first failure raises the counter from 0 to 1 and
// calls FormShow(true), which comes back into this method; a second failure raises it to 2 and
// stops there. The counter then returns to 0, ready for the next fill.
void TF2::FillResultsGrid() {
  if (Analysis.Table() == nullptr) return;
  if (!FillTrapSpeedGrid(sgdResults->Cells(), Analysis, Columns, GridOptions())) {
    // A trap was added to the track since the table was built: build it again, once.
    if (++refill_count_ < 2) FormShow(true);
    refill_count_ = 0;
    return;
  }
  refill_count_ = 0;
  FitWindowToGrid();
}

void TF2::FitWindowToGrid() {
  // A table without cars (a restart before the feed) leaves the window at the size it was given.
  if (Docked() || Analysis.Table()->RecordCount() == 0) return;
  // The allowance beyond the cells is one default column plus 2 pixels across and one default row
  // plus 40 down. With a default width of 64 and two columns of 40 and 60, the window becomes 66 +
  // 100 = 166 wide.
  int width = sgdResults->DefaultColWidth() + 2;
  for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col);
  int height = sgdResults->DefaultRowHeight() + 40;
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row);
  ResizeOnItsScreen(*this, QSize(width, height));
}

// Measures with the window font and the cells as they are now, so Columns and the header should be
// current before the call. The row height follows the font: 15 pixels of font height give rows of
// 17.
void TF2::ColumnSizes() {
  const QFontMetrics metrics(WindowFont());
  const QList<int> widths =
      TrapSpeedColumnWidths(sgdResults->Cells(), Columns, GridOptions(),
                            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  sgdResults->SetDefaultRowHeight(metrics.height() + 2);
  for (int col = 0; col < widths.size(); ++col) sgdResults->SetColWidth(col, widths[col]);
}

void TF2::toggleMenuItem(QAction* sender) {
  try {
    // The sort is applied only when its own item was clicked, and before the build that writes the
    // rows.
    if (sender == mnuSortByTime) Analysis.ApplySort(mnuSortByTime->isChecked());
    FormShow(false);
    // An option can change Columns, and a build that keeps its table does not measure the widths,
    // so they are measured here.
    ColumnSizes();
  } catch (const std::exception& error) {
    setWindowTitle(QStringLiteral("Error in F2 - Trap Speeds: ") + QString::fromUtf8(error.what()));
  }
  SettingsTabs.tabF2Show();
}

void TF2::ppmMenuPopup() { mnuClasses->setVisible(false); }

void TF2::sgdResultsDblClick() {
  if (ClickRow == 0) {
    const QString field = TrapSpeedSortField(Columns, ClickCol);
    MemTable* table = Analysis.Table();
    if (field.isEmpty() || table == nullptr) return;
    // The clicked column's field updates the sort specification and the table is sorted in place.
    // "Sort By Top Speed" is unchecked before the refill because GridOptions reads it there; doing
    // so from code does not trigger toggleMenuItem.
    ToggleSortSpec(Analysis.SortSpec, Analysis.PreviousSortSpec, field);
    ApplySortSpec(*table, Analysis.SortSpec, Analysis.PreviousSortSpec);
    mnuSortByTime->setChecked(false);
    FillResultsGrid();
    return;
  }
  // Below the header, the text in column 2 of the clicked row selects the time card, whichever
  // column was hit.
  if (ClickRow > 0) OpenTimeCardOf(sgdResults->Cell(2, ClickRow));
}

void TF2::DrawCell(int col, int row, const QRect& rect, QPainter& painter) const {
  TrapSpeedPaintOptions options;
  options.CarColorRows = mnuCarColorRows->isChecked();
  options.FormColor = QColorToColor(palette().color(QPalette::Window));
  PaintLook(painter, rect, LookOfTrapSpeedCell(sgdResults->Cells(), Columns, col, row, options));
}

void TF2::LoadOwnSettings(const IniFile& ini, const QString& section) {
  TAnalysisForm::LoadOwnSettings(ini, section);
  // Hidden again after the base class has read its settings, so these items stay out of the menu
  // whatever that step did to their visibility.
  for (QAction* item : {mnuExcludeOtherClasses, mnuShowByDrivers}) item->setVisible(false);
  mnuRatings->setVisible(false);
}

}  // namespace tarvik
