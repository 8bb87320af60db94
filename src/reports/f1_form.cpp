/*
 * Shows the best splits analysis as a grid, with the menu's check marks holding the options.
 * Options, GridOptions and PaintOptions copy those marks into plain structs each time rows,
 * columns or colours are needed. New data comes in through RefreshContents, while toggleMenuItem
 * applies a changed option; both end in FormShow, which builds the rows in Analysis and hands them
 * to FillResultsGrid. That step may call FormShow back when the fields no longer fit the track.
 * Sorting by a heading reorders the existing table without a build, and painting and printing both
 * derive cell looks from the grid's texts and Analysis.
 */
#include "reports/f1_form.h"

#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include "common/program_log.h"
#include "common/rounding.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/grid_printing.h"
#include "model/best_sections.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "reports/report_output.h"
#include "reports/report_sort.h"
#include "reports/settings_tab_hooks.h"

namespace tarvik {

// The menu has to be built before its items are touched, so BuildMenu comes ahead of the lines
// that uncheck and hide the class option. The paint filters go on the viewports of both the cells
// and the header, because Qt delivers paint events to the viewport and not to the table around it.
TF1::TF1(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("F1"), QStringLiteral("F1 -  Split Analysis (Fastest Splits)"),
                    QStringLiteral("Section times for fastest laptime in session")) {
  sgdResults->SetColCount(6);
  sgdResults->SetRowCount(2);
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(5);
  sgdResults->SetGridLineWidth(0);
  // Every cell's look fills the cell and sets its own font and colours.
  sgdResults->SetOpaqueCells(true);
  BuildMenu();
  sgdResults->SetDefaultRowHeight(QFontMetrics(WindowFont()).height() + 2);
  mnuExcludeOtherClasses->setChecked(false);
  mnuExcludeOtherClasses->setVisible(false);
  sgdResults->viewport()->installEventFilter(this);
  sgdResults->horizontalHeader()->viewport()->installEventFilter(this);
}

// Drops the cached cell looks before a paint starts, so DrawCell works them out afresh from the
// current texts and options. The event is still passed on, so painting itself goes ahead as usual.
bool TF1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) paint_looks_.reset();
  return TAnalysisForm::eventFilter(watched, event);
}

void TF1::BuildMenu() {
  mnuHideColumn = AddCommand("mnuHideColumn", "Hide Column");
  connect(mnuHideColumn, &QAction::triggered, this, [this] {
    // A hidden column is only set to width 0: its texts stay in the grid, and resetting the widths
    // brings it back. The range test covers a click that hit no column.
    if (ClickCol >= 0 && ClickCol < sgdResults->ColCount()) sgdResults->SetColWidth(ClickCol, 0);
  });
  mnuShowAllColumns = AddCommand("mnuShowAllColumns", "Show All Columns");
  connect(mnuShowAllColumns, &QAction::triggered, this, [this] {
    // The marks must be cleared before the sizing, since SizeResultColumns reads them through
    // GridOptions and would otherwise size for columns still marked as hidden.
    for (QAction* item : {mnuHideDeltas, mnuHideSectionTimes, mnuHideSectionRank}) item->setChecked(false);
    SizeResultColumns(true);
  });
  mnuHideDeltas = AddOption("mnuHideDeltas", "Hide Deltas");
  mnuHideSectionRank = AddOption("mnuHideSectionRank", "Hide Section Rank");
  mnuHideSectionTimes = AddOption("mnuHideSectionTimes", "Hide Section Times");
  mnuIncludeLap = AddOption("mnuIncludeLap", "Include Lap");
  mnuIncludeElapsedTime = AddOption("mnuIncludeElapsedTime", "Include ElapsedTime");
  mnuIncludeTOD = AddOption("mnuIncludeTOD", "Include TOD");
  mnuEngine = AddOption("mnuEngine", "Engine", true);
  ppmMenu->addSeparator();
  mnuStandardSections = AddOption("mnuStandardSections", "Standard Sections", true);
  mnuIntermediateSections = AddOption("mnuIntermediateSections", "Intermediate Sections");
  mnuLogicalSections = AddOption("mnuLogicalSections", "Logical Sections");
  mnuSpeedTraps = AddOption("mnuSpeedTraps", "Speed Traps");
  mnuPitSections = AddOption("mnuPitSections", "Pit Sections");
  mnuCustomSections = AddOption("mnuCustomSections", "Custom Sections");
  ppmMenu->addSeparator();
  mnuShowAll = AddOption("mnuShowAll", "Show All Competitors", true);
  mnuShowbyDrivers = AddOption("mnuShowbyDrivers", "Show by Drivers");
  QMenu* ratings = ppmMenu->addMenu(QStringLiteral("Driver Ratings"));
  ratings->addAction(QStringLiteral("All"))->setCheckable(true);
  ratings->actions().first()->setChecked(true);
  mnuDriverRatings = ratings->menuAction();
  mnuDriverRatings->setObjectName(QStringLiteral("mnuDriverRatings"));
  mnuExcludeOtherClasses = AddOption("mnuExcludeOtherClasses", "Exclude Other Classes");
  mnuExcludeOtherClasses->setShortcut(Qt::Key_X);
  QMenu* classes = ppmMenu->addMenu(QStringLiteral("Classes"));
  QAction* allClasses = classes->addAction(QStringLiteral("All"));
  allClasses->setObjectName(QStringLiteral("mnuAllClasses"));
  connect(allClasses, &QAction::triggered, this, [this, allClasses] { toggleMenuItem(allClasses); });
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName(QStringLiteral("mnuClasses"));
  ppmMenu->addSeparator();
  mnuSortByIndividualSections = AddOption("mnuSortByIndividualSections", "Sort by Individual Sections");
  ppmMenu->addSeparator();
  // An action group is exclusive by default, so checking one reference unchecks the other two and
  // the deltas have a single reference at a time.
  auto* references = new QActionGroup(this);
  mnuVsOptimal = AddOption("mnuVsOptimal", "Vs. Optimal", true);
  mnuVsP1 = AddOption("mnuVsP1", "Vs. P1");
  mnuVsCar = AddOption("mnuVsCar", "Vs. Car #");
  for (QAction* item : {mnuVsOptimal, mnuVsP1, mnuVsCar}) references->addAction(item);
  ppmMenu->addSeparator();
  mnuAverageTimes = AddOption("mnuAverageTimes", "Average Times");
  mnuBestRollingLap = AddOption("mnuBestRollingLap", "Best Rolling Lap");
  mnuShowAsSpeed = AddOption("mnuShowAsSpeed", "Show as Speed");
  mnuCarColorRows = AddOption("mnuCarColorRows", "Car Color Rows");
  mnuIgnoreInLapSectionTimes = AddOption("mnuIgnoreInLapSectionTimes", "Ignore In Lap Section Times");
  mnuIgnoreInLapSectionTimes->setToolTip(QStringLiteral("Don't use In Lap Section Times for Best Splits"));
  mnuHeatMap = AddOption("mnuHeatMap", QStringLiteral("Heat Map β"));
  mnuUseDatabase = AddOption("mnuUseDatabase", "Use Database (multisession support)");
  ppmMenu->addSeparator();
  mnuPrint = AddCommand("mnuPrint", "Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(mnuPrint, &QAction::triggered, this, &TF1::mnuPrintClick);
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mnuSaveCSV, &QAction::triggered, this, &TF1::mnuSaveCSVClick);
  mnuCopyToClipboard =
      AddCommand("mnuCopyToClipboard", "Copy to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
  mnuCopyGraphicToClipboard = AddCommand("mnuCopyGraphicToClipboard", "Copy Graphic To Clipboard",
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(mnuCopyToClipboard, &QAction::triggered, this, &TF1::CopytoClipboard);
  connect(mnuCopyGraphicToClipboard, &QAction::triggered, this, [this] { ImageToClipboard(sgdResults); });
  mnuSetFont = AddCommand("mnuSetFont", "Set Font");
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    // The widths are measured in the window font, so they are reset after a new font was chosen
    // and left alone when the choice was cancelled.
    if (ChooseWindowFont()) SizeResultColumns(true);
  });
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", Qt::Key_F5);
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(true); });
  mnuClose = AddCommand("mnuClose", "Close", Qt::Key_F1);
  connect(mnuClose, &QAction::triggered, this, &QWidget::close);
  mnuRecalculate = AddCommand("mnuRecalculate", "Recalculate");
  connect(mnuRecalculate, &QAction::triggered, this, &TF1::Recalculate);
}

BestSplitsOptions TF1::Options() const {
  BestSplitsOptions options;
  options.BestRollingLap = mnuBestRollingLap->isChecked();
  options.AverageTimes = mnuAverageTimes->isChecked();
  options.UseDatabase = mnuUseDatabase->isChecked();
  options.ShowByDrivers = mnuShowbyDrivers->isChecked();
  // A hidden item counts as checked here: after ppmMenuPopup has hidden and unchecked it,
  // ShowByDrivers is false while ByDriver is true.
  options.ByDriver = mnuShowbyDrivers->isChecked() || !mnuShowbyDrivers->isVisible();
  options.ShowAll = mnuShowAll->isChecked();
  options.VsP1 = mnuVsP1->isChecked();
  options.VsCar = mnuVsCar->isChecked();
  options.ExcludeOtherClasses = mnuExcludeOtherClasses->isChecked();
  return options;
}

BestSplitsGridOptions TF1::GridOptions() const {
  BestSplitsGridOptions o;
  o.AverageTimes = mnuAverageTimes->isChecked();
  o.SortByIndividualSections = mnuSortByIndividualSections->isChecked();
  o.ShowAsSpeed = mnuShowAsSpeed->isChecked();
  o.VsP1 = mnuVsP1->isChecked();
  o.VsCar = mnuVsCar->isChecked();
  o.Engine = mnuEngine->isChecked();
  o.HideDeltas = mnuHideDeltas->isChecked();
  o.HideSectionRank = mnuHideSectionRank->isChecked();
  o.HideSectionTimes = mnuHideSectionTimes->isChecked();
  // These three columns need the item to be visible as well as checked. Average mode hides the
  // items but keeps their marks, so the columns go away with averages and return when the mode is
  // switched off.
  o.IncludeLap = mnuIncludeLap->isChecked() && mnuIncludeLap->isVisible();
  o.IncludeElapsedTime = mnuIncludeElapsedTime->isChecked() && mnuIncludeElapsedTime->isVisible();
  o.IncludeTOD = mnuIncludeTOD->isChecked() && mnuIncludeTOD->isVisible();
  o.StandardSections = mnuStandardSections->isChecked();
  o.IntermediateSections = mnuIntermediateSections->isChecked();
  o.PitSections = mnuPitSections->isChecked();
  o.SpeedTraps = mnuSpeedTraps->isChecked();
  o.LogicalSections = mnuLogicalSections->isChecked();
  o.CustomSections = mnuCustomSections->isChecked();
  return o;
}

void TF1::RefreshContents(DataChange) { FormShow(false); }

// Brings the window up to date. With rebuild, or when no table exists, the fields, header and
// column widths are made anew; otherwise only the rows change and the user's column widths
// survive. The average's n and the section columns are settled first, because the caption, the
// build and the grid depend on them.
void TF1::FormShow(bool rebuild) {
  BestSplitsOptions options = Options();
  const bool withSession = !Docked() && ViewSessionInfo.ElapsedTime > 0;
  // An n that was never entered, or was entered as 0, falls back to the general setting.
  if (options.AverageTimes && Analysis.AverageTop <= 0) Analysis.AverageTop = SectionAverageLaps;
  setWindowTitle(BestSplitsCaption(options, Analysis.AverageTop, withSession));
  SectionColumns = BestSplitsSectionColumns(options.AverageTimes);
  const bool newFields = rebuild || Analysis.Table() == nullptr;
  try {
    if (!Analysis.Build(options, newFields, [this](const QString& text) { setWindowTitle(text); })) {
      // No selected car gave a row, so all cars are shown. The menu item is changed along with the
      // local copy to keep later calls in step, and the second build passes false because the
      // first has already dealt with the fields.
      mnuShowAll->setChecked(true);
      options.ShowAll = true;
      Analysis.Build(options, false);
    }
  } catch (const std::exception& error) {
    setWindowTitle(QStringLiteral("Error creating results table: ") + QString::fromUtf8(error.what()));
    ReportProblem(objectName(), windowTitle());
  }
  if (newFields) {
    sgdResults->SetDefaultRowHeight(QFontMetrics(WindowFont()).height() + 2);
    WriteBestSplitsHeader(sgdResults->Cells(), Analysis, GridOptions(), DeltaPercentage);
  }
  FollowDeltaPercentage(sgdResults->Cells(), DeltaPercentage);
  if (!withSession || !options.AverageTimes) {
    setWindowTitle(BestSplitsCaption(options, Analysis.AverageTop, withSession || options.AverageTimes));
  }
  FillResultsGrid();
  if (newFields) SizeResultColumns(true);
}

// Without a table there is nothing to fill, and the refill counter starts over. Otherwise the
// texts are written first and the window is fitted afterwards, as the fit adds up the grid's
// resulting row and column sizes.
void TF1::FillResultsGrid() {
  if (Analysis.Table() == nullptr) {
    RefillCount = 0;
    return;
  }
  if (!FillBestSplitsGrid(sgdResults->Cells(), Analysis, GridOptions())) {
    // The track's sections changed since the table was built: build it again, once.
    if (++RefillCount < 2) FormShow(true);
    return;
  }
  FitWindowToGrid();
  RefillCount = 0;
}

// Sums the column widths and row heights, each sum starting from one default size so that some
// room is left over. A docked window keeps its size, since its host decides it.
void TF1::FitWindowToGrid() {
  // A table without cars (a restart before the feed) leaves the window at the size it was given.
  if (Docked() || Analysis.Table()->RecordCount() == 0) return;
  int width = sgdResults->DefaultColWidth();
  for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col);
  int height = sgdResults->DefaultRowHeight();
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row);
  // The difference between the outer and inner size is the border and title bar. It is added
  // because the sum covers the contents alone: contents of 800 with a frame of 16 ask for a width
  // of 836, including the margin of 20.
  const QSize frame = frameGeometry().size() - geometry().size();
  ResizeOnItsScreen(*this, QSize(width + frame.width() + 20, height + frame.height() + 20));
}

// Hands the current widths to the calculation, so that without reset it can start from what the
// user has set. All of them are collected before the first one is changed.
void TF1::SizeResultColumns(bool reset) {
  QList<int> widths;
  for (int col = 0; col < sgdResults->ColCount(); ++col) widths.append(sgdResults->ColWidth(col));
  const QFontMetrics metrics(WindowFont());
  widths =
      BestSplitsColumnWidths(sgdResults->Cells(), widths, GridOptions(), reset,
                             [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
  sgdResults->SetGridLineWidth(0);
  for (int col = 0; col < widths.size(); ++col) sgdResults->SetColWidth(col, widths[col]);
}

// Asks for n in the form the user would type: 0.25 is offered as "25%" and 5 as "5". An answer of
// "25%" is stored as 0.25 and "8" as 8, while text that is no number leaves the earlier n in
// place.
void TF1::AskForAverage() {
  const double n = Analysis.AverageTop;
  const QString shown = n > 0 && n <= 1 ? QString::number(Round(n * 100)) + u'%' : QString::number(Round(n));
  const QString answer = InputBox(QStringLiteral("Average Section Times"),
                                  QStringLiteral("Number of top section times to use (or %)."), shown);
  std::optional<double> value;
  if (answer.contains(u'%')) {
    const std::optional<double> percent = TryStrToFloatLocale(QString(answer).remove(u'%').trimmed());
    if (percent) value = *percent / 100;
  } else {
    value = TryStrToFloatLocale(answer.trimmed());
  }
  if (value) Analysis.AverageTop = *value;
  // A negative n turns average mode off again. The caller reads the menu marks only after this
  // returns, so its rebuild already shows the best times.
  if (Analysis.AverageTop < 0) {
    Analysis.AverageTop = 1;
    mnuAverageTimes->setChecked(false);
  }
}

// Applies the side effects of the item that changed and then rebuilds everything. The questions to
// the user, the marks that exclude each other and the visibility of the place items must all be
// settled before FormShow, which reads them. An item without a branch of its own just causes the
// rebuild.
void TF1::toggleMenuItem(QAction* sender) {
  if (sender == mnuVsCar && mnuVsCar->isChecked()) {
    // The team's own car is proposed the first time; later the number entered last is offered
    // again.
    if (Analysis.CompareCarNumber.isEmpty()) Analysis.CompareCarNumber = TeamCar.CarNo;
    Analysis.CompareCarNumber =
        InputBox(QStringLiteral("Compare vs Specific Car"), QStringLiteral("Enter Car to compare with"),
                 Analysis.CompareCarNumber);
  }
  // Stored before the cars are recalculated below, so that they are worked out under the new
  // setting.
  IgnoreInLapSectionTimes = mnuIgnoreInLapSectionTimes->isChecked();
  if (sender == mnuIgnoreInLapSectionTimes) {
    // The live cars follow the new rule, and the replay's cars too while a replay is shown.
    for (TCompetitorInfo& car : Competitors) UpdateCarBestSections(car, -1);
    // Without a replay the view points at the live list itself, and the comparison keeps those
    // cars from being calculated twice.
    if (ViewCompetitors != &Competitors) {
      for (TCompetitorInfo& car : *ViewCompetitors) UpdateCarBestSections(car, -1);
    }
  }
  // Rolling lap and average exclude each other, and the one just checked wins. Both tests need the
  // sender, or the older mark could clear the newer one.
  if (sender == mnuBestRollingLap && mnuBestRollingLap->isChecked()) mnuAverageTimes->setChecked(false);
  if (sender == mnuAverageTimes && mnuAverageTimes->isChecked()) {
    mnuBestRollingLap->setChecked(false);
    AskForAverage();
  }
  for (QAction* item : {mnuIncludeLap, mnuIncludeElapsedTime, mnuIncludeTOD})
    item->setVisible(!mnuAverageTimes->isChecked());
  SettingsTabs.tabF1Show();
  FormShow(true);
}

// Sets the menu's visible items each time it opens. The driver item is unchecked as well as
// hidden, so that a mark the user cannot see does not affect Options.
void TF1::ppmMenuPopup() {
  mnuDriverRatings->setVisible(false);
  mnuShowbyDrivers->setVisible(false);
  mnuShowbyDrivers->setChecked(false);
  mnuClasses->setVisible(false);
  for (QAction* item : {mnuIncludeLap, mnuIncludeElapsedTime, mnuIncludeTOD})
    item->setVisible(!mnuAverageTimes->isChecked());
}

void TF1::sgdResultsMouseUp(int col, int row) {
  TAnalysisForm::sgdResultsMouseUp(col, row);
  // The hint belongs to the cell clicked last. A cell without one gets the general text back, so
  // that the previous cell's hint does not linger.
  const QString hint =
      BestSplitsHint(sgdResults->Cells(), col, row, GridOptions(), mnuUseDatabase->isChecked());
  sgdResults->setToolTip(hint.isEmpty() ? QStringLiteral("Section times for fastest laptime in session")
                                        : hint);
}

// Row 0 is the heading and sorts; other rows open the time card of the car found at that cell.
// With individual sections sorted, a double click on the heading does nothing, because the columns
// then do not share one row order.
void TF1::sgdResultsDblClick() {
  if (ClickRow == 0) {
    if (!mnuSortByIndividualSections->isChecked()) SortByColumn(ClickCol);
    return;
  }
  const QString number = BestSplitsCarNumber(sgdResults->Cells(), ClickCol, ClickRow, GridOptions());
  if (number.isEmpty()) return;
  OpenTimeCardOf(number);
}

// Toggles the sort for the column's field and refills the grid from the rows already built. A
// column without a sort field is ignored.
void TF1::SortByColumn(int col) {
  const QString field = BestSplitsSortField(col, GridOptions());
  MemTable* table = Analysis.Table();
  if (field.isEmpty() || table == nullptr) return;
  ToggleSortSpec(Analysis.SortSpec, Analysis.PreviousSortSpec, field);
  ApplySortSpec(*table, Analysis.SortSpec, Analysis.PreviousSortSpec);
  FillResultsGrid();
}

// Works out the live cars' best sections again and ranks them afterwards, since a rank is only
// right once the times of all cars are in.
void TF1::Recalculate() {
  for (TCompetitorInfo& car : Competitors) UpdateCarBestSections(car, -1);
  RankSectionTimes();
}

// Used for both screen and paper, so a printout follows the same row colour and heat map options
// as the window.
BestSplitsPaintOptions TF1::PaintOptions() const {
  BestSplitsPaintOptions options;
  options.Grid = GridOptions();
  options.CarColorRows = mnuCarColorRows->isChecked();
  options.HeatMap = mnuHeatMap->isChecked();
  options.FormColor = QColorToColor(palette().color(QPalette::Window));
  return options;
}

// The looks are made at the first cell of a paint and shared by the cells after it, which saves
// working them out per cell. They last until eventFilter sees the next paint event.
void TF1::DrawCell(int col, int row, const QRect& rect, QPainter& painter) const {
  if (!paint_looks_) paint_looks_.emplace(sgdResults->Cells(), Analysis, PaintOptions());
  PaintLook(painter, rect, paint_looks_->Of(col, row));
}

// Printing makes its own looks instead of using the cached ones, whose life is tied to screen
// paints. The grid description and the colour function refer to locals and to the live cells, so
// they must not be kept after this method returns.
void TF1::PrintTo(QPagedPaintDevice& printer) {
  const BestSplitsPaintOptions options = PaintOptions();
  StringGridPrint grid;
  grid.Cells = &sgdResults->Cells();
  grid.ColWidths = GridColumnWidths(*sgdResults);
  grid.FixedCols = sgdResults->FixedCols();
  grid.Font = sgdResults->font();
  BestSplitsCellLooks looks(sgdResults->Cells(), Analysis, options);
  grid.CellColor = [&looks](int col, int row) { return looks.Of(col, row).Background; };
  PrintReport(printer, windowTitle(), [&](QPainter& painter, const QString& title, int y) {
    PrintStringGrid(painter, printer, grid, title, y);
  });
}

void TF1::LoadOwnSettings(const IniFile& ini, const QString& section) {
  TAnalysisForm::LoadOwnSettings(ini, section);
  // Runs after the base class has restored the marks. Unless custom sections are on, standard
  // sections are switched on even if they were saved as off, so at least one of these two kinds is
  // checked after loading.
  if (!mnuCustomSections->isChecked()) mnuStandardSections->setChecked(true);
}

}  // namespace tarvik
