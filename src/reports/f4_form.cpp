/*
 * Turns the ticks of the option menu into a table of best laps and shows it in a string grid.
 * Nearly every change ends in FormShow, which runs Build: caption, table, header if needed, then
 * rows. The ticks are the only store of the options, and Options and GridOptions read them afresh
 * for each step. Sorting skips the build: it reorders the existing table and fills the grid from
 * it again. Menu commands and double clicks act on ClickCol and ClickRow, the cell last clicked.
 */
#include "reports/f4_form.h"

#include <QPainter>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_clipboard.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/best_lap_look.h"
#include "reports/lap_invalidation.h"
#include "reports/report_class_items.h"
#include "reports/report_output.h"
#include "reports/report_sort.h"
#include "reports/settings_tab_hooks.h"
#include "shell/drivers_ini.h"

namespace tarvik {

// The action members have no initial value, so BuildMenu must run before any line that touches
// one.
TF4::TF4(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("F4"), QStringLiteral("F4 -  Split Analysis (Fastest Laps)"),
                    QStringLiteral("Section times for fastest laptime in session")) {
  resize(641, 307);
  sgdResults->SetColCount(7);
  sgdResults->SetRowCount(5);
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(5);
  sgdResults->SetGridLineWidth(0);
  // Five fixed columns are only the starting state; toggleFixedColumns switches between one and
  // those up to the driver.
  connect(sgdResults, &StringGrid::CellEntered, this, &TF4::toggleFixedColumns);
  BuildMenu();
  mnuExcludeP2PLaps->setVisible(true);
  for (QAction* item : {mnuShowByDrivers, mnuExcludeOtherClasses}) {
    item->setChecked(false);
    item->setVisible(false);
  }
  mnuRatings->setVisible(false);
  mnuClasses->setVisible(false);
}

// Creates the actions in the order the menu shows them. Options take effect through
// toggleMenuItem, while commands are connected here one by one.
void TF4::BuildMenu() {
  mnuHideColumn = AddCommand("mnuHideColumn", "Hide Column");
  connect(mnuHideColumn, &QAction::triggered, this, [this] {
    // Hiding only sets the width to 0, so the cells keep their text. The column comes back
    // whenever SetColumnWidths runs, which "Show All Columns", a font change and any toggled
    // option all cause.
    if (ClickCol >= 0 && ClickCol < sgdResults->ColCount()) sgdResults->SetColWidth(ClickCol, 0);
  });
  mnuShowAllColumns = AddCommand("mnuShowAllColumns", "Show All Columns");
  connect(mnuShowAllColumns, &QAction::triggered, this, &TF4::SetColumnWidths);
  mnuHideDeltas = AddOption("mnuHideDeltas", "Hide Deltas");
  mnuHideSectionTimes = AddOption("mnuHideSectionTimes", "Hide Section Times");
  mnuHideSectionRank = AddOption("mnuHideSectionRank", "Hide Section Rank");
  mnuShowSpeed = AddOption("mnuShowSpeed", "Show As Speed");
  mnuStandardSections = AddOption("mnuStandardSections", "Standard Sections", true);
  mnuIntermediateSections = AddOption("mnuIntermediateSections", "Intermediate Sections");
  mnuTrapSpeedSections = AddOption("mnuTrapSpeedSections", "Trap Speed Sections");
  mnuCustomSections = AddOption("mnuCustomSections", "Custom Sections");
  mnuEngine = AddOption("mnuEngine", "Engine");
  ppmMenu->addSeparator();
  mnuShowAll = AddOption("mnuShowAll", "Show All Cars");
  mnuShowByDrivers = AddOption("mnuShowByDrivers", "Show By Drivers");
  QMenu* ratings = ppmMenu->addMenu(QStringLiteral("Driver Ratings"));
  mnuRatings = ratings->menuAction();
  mnuRatings->setObjectName(QStringLiteral("mnuRatings"));
  mnuAllRatings = AddCheckItem("mnuAllRatings", "All");
  mnuAllRatings->setChecked(true);
  ratings->addAction(mnuAllRatings);
  connect(mnuAllRatings, &QAction::triggered, this, [this] { toggleMenuItem(mnuAllRatings); });
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", Qt::Key_F5);
  // Refresh makes the table anew, unlike a data change, which keeps it.
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(true); });
  mnuAutosize = AddOption("mnuAutosize", "Autosize");
  mnuDeltavsBestSectionTime = AddOption("mnuDeltavsBestSectionTime", "Delta vs Best SectionTime");
  mnuCarColorRows = AddOption("mnuCarColorRows", "Car Color Rows");
  mnuExcludeOtherClasses = AddOption("mnuExcludeOtherClasses", "Exclude Other Classes");
  QMenu* classes = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName(QStringLiteral("mnuClasses"));
  // No member holds this action; toggleMenuItem recognises it by its object name, so the two
  // spellings must stay the same.
  QAction* allClasses = classes->addAction(QStringLiteral("All"));
  allClasses->setObjectName(QStringLiteral("mnuAllClasses"));
  connect(allClasses, &QAction::triggered, this, [this, allClasses] { toggleMenuItem(allClasses); });
  mnuSetFont = AddCommand("mnuSetFont", "Set Font");
  // Column widths are measured in the window's font, so they are set again once a new one has been
  // chosen.
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    if (ChooseWindowFont()) SetColumnWidths();
  });
  mnuInvalidateFastLap = AddCommand("mnuInvalidateFastLap", "Invalidate Fast Lap");
  connect(mnuInvalidateFastLap, &QAction::triggered, this, &TF4::mnuInvalidateFastLapClick);
  mnuResetInvalidatedLaps = AddCommand("mnuResetInvalidatedLaps", "Reset Invalidated Laps");
  connect(mnuResetInvalidatedLaps, &QAction::triggered, this, &TF4::ResetInvalidatedLaps);
  mnuExcludeP2PLaps = AddOption("mnuExcludeP2PLaps", "Exclude P2P Laps");
  mnuHeatMap = AddOption("mnuHeatMap", QStringLiteral("Heat Map β"));
  mnuPrint = AddCommand("mnuPrint", "Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(mnuPrint, &QAction::triggered, this, &TF4::mnuPrintClick);
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mnuSaveCSV, &QAction::triggered, this, &TF4::mnuSaveCSVClick);
  mnuCopytoClipboard =
      AddCommand("mnuCopytoClipboard", "Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(mnuCopytoClipboard, &QAction::triggered, this, &TF4::CopytoClipboard);
  mnuCopyGraphicToClipBoard = AddCommand("mnuCopyGraphicToClipBoard", "Copy Graphic To ClipBoard",
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(mnuCopyGraphicToClipBoard, &QAction::triggered, this, [this] { ImageToClipboard(sgdResults); });
  mnuClose = AddCommand("mnuClose", "Close", Qt::Key_F4);
  connect(mnuClose, &QAction::triggered, this, &QWidget::close);
  mnuUseDatabase = AddOption("mnuUseDatabase", "Use Database (MultiSession)");
}

// What the table calculation needs to know. ShowAsSpeed and ShowByDrivers also go into
// GridOptions, and both must come from the same ticks or the grid would not match the table.
BestLapOptions TF4::Options() const {
  BestLapOptions options;
  options.UseDatabase = mnuUseDatabase->isChecked();
  options.ShowByDrivers = mnuShowByDrivers->isChecked();
  options.ShowAll = mnuShowAll->isChecked();
  options.ExcludeP2PLaps = mnuExcludeP2PLaps->isChecked();
  options.ShowAsSpeed = mnuShowSpeed->isChecked();
  options.DeltaVsBestSectionTime = mnuDeltavsBestSectionTime->isChecked();
  return options;
}

BestLapGridOptions TF4::GridOptions() const {
  BestLapGridOptions options;
  options.ShowAsSpeed = mnuShowSpeed->isChecked();
  options.ShowByDrivers = mnuShowByDrivers->isChecked();
  options.Engine = mnuEngine->isChecked();
  options.HideSectionTimes = mnuHideSectionTimes->isChecked();
  options.HideDeltas = mnuHideDeltas->isChecked();
  options.HideSectionRank = mnuHideSectionRank->isChecked();
  options.StandardSections = mnuStandardSections->isChecked();
  options.CustomSections = mnuCustomSections->isChecked();
  options.TrapSpeedSections = mnuTrapSpeedSections->isChecked();
  options.IntermediateSections = mnuIntermediateSections->isChecked();
  return options;
}

QString TF4::Caption() const {
  // The tail is built in advance but used only by a floating window whose session has started;
  // docked or at time 0 the bare title stands.
  const QString tail = QStringLiteral(" [") + ViewSessionInfo.SessionCode + QStringLiteral(" at ") +
                       FormatSeconds(ViewSessionInfo.ElapsedTime, true, 3) + u']';
  const bool withSession = !Docked() && ViewSessionInfo.ElapsedTime > 0;
  if (TowFilter) {
    const QString title = QStringLiteral("F4 - Best Non-Tow Lap Analysis");
    if (!withSession) return title;
    // The threshold is in session time units, TimeFactor of them to the millisecond: 1500 with
    // factor 1 and 15000 with factor 10 both show 1.50. The lower bound of 1 keeps a factor of 0
    // out of the division.
    const double threshold = double(TowThreshold) / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1);
    return title + QStringLiteral(" (") + FormatFixed(threshold, 15, 2) + QStringLiteral(" )") + tail;
  }
  const QString title = mnuShowByDrivers->isChecked() ? QStringLiteral("F4 - Driver Best Lap Analysis")
                                                      : QStringLiteral("F4 - Best Lap Analysis");
  return withSession ? title + tail : title;
}

// The kind of change does not matter here: the table is kept and its rows are built again.
void TF4::RefreshContents(DataChange) { FormShow(false); }

void TF4::FormShow(bool rebuild) {
  try {
    Build(rebuild);
  } catch (const std::exception& error) {
    // The message replaces the caption until the next run, as Build writes the normal caption
    // before anything else.
    setWindowTitle(QStringLiteral("Error in F4 - Best Lap Analysis: ") + QString::fromUtf8(error.what()));
  }
}

void TF4::Build(bool rebuild) {
  mnuRatings->setVisible(false);
  mnuClasses->setVisible(false);
  setWindowTitle(Caption());
  // Read before the build, because building creates a missing table and the test would then no
  // longer see that it was new.
  const bool newTable = rebuild || Analysis.Table() == nullptr;
  BestLapOptions options = Options();
  // A build that reports failure is tried once more with all cars shown. The tick is set so that
  // the menu agrees with the grid, and the copy in options is set too because it was read earlier.
  // The second result is not checked.
  if (!Analysis.Build(options, rebuild)) {
    mnuShowAll->setChecked(true);
    options.ShowAll = true;
    Analysis.Build(options, false);
  }
  // The header and widths are left alone on an ordinary refresh, so columns the user hid stay
  // hidden while laps come in.
  if (newTable || !HeaderFollowsDeltaPercentage(sgdResults->Cells(), DeltaPercentage)) SetupGridColumns();
  FillResultsGrid();
}

void TF4::SetupGridColumns() {
  WriteBestLapHeader(sgdResults->Cells(), GridOptions(), DeltaPercentage);
  // The text height plus 2 pixels, so a font 14 high gives rows of 16.
  sgdResults->SetDefaultRowHeight(QFontMetrics(WindowFont()).height() + 2);
  SetColumnWidths();
}

void TF4::SetColumnWidths() {
  const QFontMetrics metrics(WindowFont());
  // The widths are worked out from the header and cells; the window only lends its font to measure
  // the text.
  const QList<int> widths =
      BestLapColumnWidths(sgdResults->Cells(), GridOptions(),
                          [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  sgdResults->SetGridLineWidth(0);
  for (int col = 0; col < widths.size(); ++col) sgdResults->SetColWidth(col, widths[col]);
}

// Copies the table into the grid. When the fill fails, FormShow(true) comes back here through
// Build: the first failure makes the count 1 and rebuilds, a second makes it 2 and stops, so the
// recursion cannot run on.
void TF4::FillResultsGrid() {
  if (Analysis.Table() == nullptr) return;
  if (!FillBestLapGrid(sgdResults->Cells(), Analysis, GridOptions(), DeltaPercentage)) {
    // A section was added to the track since the table was built: build it again, once.
    if (++refill_count_ < 2) FormShow(true);
    // Reset on giving up as well, so that a later fill has its one rebuild again.
    refill_count_ = 0;
    return;
  }
  refill_count_ = 0;
  // Done after each fill, since the columns are found by their header text in row 0.
  if (mnuHideDeltas->isChecked()) {
    for (int col = 0; col < sgdResults->ColCount(); ++col)
      if (sgdResults->Cell(col, 0).startsWith(QLatin1String("Delta"))) sgdResults->SetColWidth(col, 0);
  }
  // Comes last because the fit adds up the column widths, and those hidden above must count as 0.
  if (mnuAutosize->isChecked()) FitWindowToGrid();
}

void TF4::FitWindowToGrid() {
  if (Docked()) return;
  int width = 20;
  for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col);
  int height = 20;
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row);
  // The sums cover the grid only, with 20 pixels to spare each way; the title bar and borders are
  // added from the difference between the outer and inner size.
  const QSize frame = frameGeometry().size() - geometry().size();
  ResizeOnItsScreen(*this, QSize(width + frame.width(), height + frame.height()));
}

void TF4::toggleMenuItem(QAction* sender) {
  // The "All" item is tested by itself: adding an existing action to a menu does not make the menu
  // its parent.
  if (sender->parent() == mnuRatings->menu() || sender == mnuAllRatings)
    SetRatingItemChecked(QStringLiteral("BestLap"), sender->objectName(), sender->isChecked());
  if (QMenu* classes = mnuClasses->menu()) {
    if (sender->objectName() == QLatin1String("mnuAllClasses")) SelectAllReportClasses(*classes);
    if (mnuClasses->isVisible() && ClassLeaders.size() > 1 && !SaveReportClassStates(*classes, objectName()))
      SelectAllReportClasses(*classes);
  }
  // The settings tab is brought up to date before the window rebuilds.
  SettingsTabs.tabF4Show();
  SetColumnWidths();
  FormShow(true);
}

void TF4::ppmMenuPopup() {
  mnuRatings->setVisible(false);
  mnuClasses->setVisible(false);
}

// With five columns fixed, header columns 0 to 6 reduce them to one. With one fixed, a cell below
// the header or a header column past 2 fixes everything up to and including "Driver".
void TF4::toggleFixedColumns(int col, int row) {
  if (row == 0 && col <= sgdResults->FixedCols() + 1) {
    sgdResults->SetFixedCols(1);
  } else if (sgdResults->FixedCols() == 1) {
    sgdResults->SetFixedCols(sgdResults->Cells().FindColumn(QStringLiteral("Driver")) + 1);
  }
}

void TF4::sgdResultsDblClick() {
  // A header cell sorts, and a column without a sort field does nothing. The table is put in order
  // first and the grid then filled from it.
  if (ClickRow == 0) {
    const QString field = BestLapSortField(sgdResults->Cells(), Analysis, ClickCol);
    MemTable* table = Analysis.Table();
    if (field.isEmpty() || table == nullptr) return;
    ToggleSortSpec(Analysis.SortSpec, Analysis.PreviousSortSpec, field);
    ApplySortSpec(*table, Analysis.SortSpec, Analysis.PreviousSortSpec);
    FillResultsGrid();
    return;
  }
  // Column 2 holds the car number, here and in ClickedCarNumber, so moving that column breaks
  // both.
  if (ClickRow > 0) OpenTimeCardOf(sgdResults->Cell(2, ClickRow));
}

// Gives the number of a known car or an empty string, which callers take as "do nothing". The user
// is asked only when the clicked row names no known car.
QString TF4::ClickedCarNumber() {
  if (ClickRow < 1) return {};
  QString number = sgdResults->Cell(2, ClickRow).trimmed();
  if (FindCompetitor(number) >= 0) return number;
  number =
      InputBox(QStringLiteral("Invalidate Lap"), QStringLiteral("Enter Car Number of Competitor"), number)
          .trimmed();
  return FindCompetitor(number) >= 0 ? number : QString();
}

void TF4::mnuInvalidateFastLapClick() {
  const QString number = ClickedCarNumber();
  // Redraws only if a lap was really marked; a declined question leaves the grid as it is.
  if (!number.isEmpty() && InvalidateFastLap(number)) FormShow(false);
}

void TF4::ResetInvalidatedLaps() {
  const QString number = ClickedCarNumber();
  // The namespace is needed: the member of the same name would otherwise hide the free function.
  if (!number.isEmpty() && tarvik::ResetInvalidatedLaps(number)) FormShow(false);
}

void TF4::DrawCell(int col, int row, const QRect& rect, QPainter& painter) const {
  // Column 0 gets no look from this class.
  if (col == 0) return;
  BestLapPaintOptions options;
  options.CarColorRows = mnuCarColorRows->isChecked();
  options.HeatMap = mnuHeatMap->isChecked();
  options.FormColor = QColorToColor(palette().color(QPalette::Window));
  PaintLook(painter, rect, LookOfBestLapCell(sgdResults->Cells(), col, row, options));
}

void TF4::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // The saved ticks must be loaded first, as the widths depend on them.
  TAnalysisForm::LoadOwnSettings(ini, section);
  SetColumnWidths();
  // Saved settings may have ticked these two, and with the items hidden the user could not untick
  // them.
  for (QAction* item : {mnuShowByDrivers, mnuExcludeOtherClasses}) {
    item->setChecked(false);
    item->setVisible(false);
  }
  // Without custom sections the standard ones are forced on, whatever was saved.
  if (!mnuCustomSections->isChecked()) mnuStandardSections->setChecked(true);
}

}  // namespace tarvik
