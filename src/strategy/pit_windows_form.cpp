/*
 * Shows the pit windows table and its chart side by side and runs the menu commands on them.
 * UpdateDisplay first checks that the window can be seen, then RefreshPitWindows passes the menu's
 * check states to the free function of the same name, which works on table_ and chart_, and
 * ShowTable brings the result to the widgets. Commands that delete a stop change the data first
 * and then refresh. The splitter position the user chose lives in table_width_, apart from the
 * width applied at the moment.
 */
#include "strategy/pit_windows_form.h"

#include <QHBoxLayout>
#include <QTabWidget>

#include "common/colours.h"
#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/widgets/docking.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/report_commands.h"
#include "grids/results_scoreboard.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "strategy/grid_cell_colour.h"
#include "strategy/pit_stop_deletion.h"
#include "strategy/pit_window_calculation.h"
#include "strategy/report_window_commands.h"

namespace tarvik {
namespace {

// Clears the busy flag however the refresh ends.
class BusyFlag {
 public:
  explicit BusyFlag(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyFlag() { busy_ = false; }
  // A copy would clear the flag when it is destroyed, while the refresh is still running.
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& busy_;
};

}  // namespace

TfrmPitWindows::TfrmPitWindows(QWidget* owner)
    : TDockableForm(owner, "frmPitWindows", "Pit Windows", DockableTraits().NoDetach().NoDrops()) {
  resize(635, 336);
  UseDesignFont(*this);
  splPitStops = new QSplitter(Qt::Horizontal, this);
  splPitStops->setObjectName("splPitStops");
  splPitStops->setHandleWidth(5);
  sgdPitStops = new StringGrid(splPitStops);
  sgdPitStops->setObjectName("sgdPitStops");
  sgdPitStops->setMinimumWidth(200);
  sgdPitStops->SetColCount(8);
  sgdPitStops->SetRowCount(21);
  sgdPitStops->SetFixedRows(1);
  sgdPitStops->SetFixedCols(4);
  sgdPitStops->SetDefaultColWidth(56);
  sgdPitStops->SetDefaultRowHeight(16);
  // With default drawing off, each cell goes through DrawTableCell, which chooses between a row
  // colour and the grid's own painting.
  sgdPitStops->SetDefaultDrawing(false);
  sgdPitStops->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgdPitStops->SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState state,
                                    QPainter& painter) { DrawTableCell(col, row, rect, state, painter); });
  imgPitWindows = new QLabel(splPitStops);
  imgPitWindows->setObjectName("imgPitWindows");
  imgPitWindows->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A label otherwise asks for the size of its pixmap, and the window could then not be made
  // smaller than the last chart drawn.
  imgPitWindows->setMinimumSize(1, 1);
  imgPitWindows->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  splPitStops->addWidget(sgdPitStops);
  splPitStops->addWidget(imgPitWindows);
  // The table keeps its width, the chart takes what the window gains.
  splPitStops->setStretchFactor(0, 0);
  splPitStops->setStretchFactor(1, 1);
  splPitStops->setSizes({table_width_, 187});
  // Qt sends this signal when the handle is moved, not for setSizes, so the widths PlaceSplitter
  // applies do not overwrite the user's choice.
  connect(splPitStops, &QSplitter::splitterMoved, this,
          [this] { table_width_ = splPitStops->sizes().value(0, table_width_); });
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splPitStops);
  // The refresh writes straight into the grid's own cells; that is why ShowTable has only widths,
  // heights and the image to bring over.
  table_.cells = &sgdPitStops->Cells();
  // A row scrolled out of view has an empty rectangle and is reported with top 0, which makes the
  // chart skip its elements.
  table_.rowPlace = [this](int row) {
    const QRect rect = sgdPitStops->CellRect(0, row);
    return rect.isEmpty() ? PitChartRow{} : PitChartRow{rect.top(), rect.height()};
  };
  // Comes last because the menu connects to the grid and the chart label created above.
  BuildMenu();
}

void TfrmPitWindows::BuildMenu() {
  ppmPitStops = new QMenu(this);
  ppmPitStops->setObjectName("ppmPitStops");
  const auto check = [this](const char* name, const char* caption, bool checked) {
    return AddMenuItem(*ppmPitStops, name, caption, {}, true, checked);
  };
  const auto plain = [this](const char* name, const char* caption, const char* shortcut = "") {
    return AddMenuItem(*ppmPitStops, name, caption, shortcut);
  };
  mnuDrawAllPitStops = check("mnuDrawAllPitStops", "Draw All PitStops", true);
  mnuDrawTireType = check("mnuDrawTireType", "Draw Tire Type", true);
  mnuDrawDriver = check("mnuDrawDriver", "Draw Driver", false);
  mnuDrawPitLap = check("mnuDrawPitLap", "Pit Lap #", false);
  mnuIncludeStintlength = check("mnuIncludeStintlength", "Include Stint length", true);
  mnuShowAllPitWindows = check("mnuShowAllPitWindows", "Show All Cars", true);
  mnuUseIndividualMaxLaps = check("mnuUseIndividualMaxLaps", "Individual Max Laps", true);
  mnuShadeRows = check("mnuShadeRows", "Shade Rows", true);
  mnuFullName = check("mnuFullName", "Full Name", true);
  mnuCarColorRows = check("mnuCarColorRows", "Car Color Rows", false);
  // Every car is listed until the engineer keeps the table to the team car's class.
  mnuPitWindowsExcludeOtherClasses =
      check("mnuPitWindowsExcludeOtherClasses", "Exclude Other Classes", false);
  QMenu* classes = ppmPitStops->addMenu(QStringLiteral("Classes"));
  mnuPitStopClasses = classes->menuAction();
  mnuPitStopClasses->setObjectName("mnuPitStopClasses");
  // "My Class" keeps the table to the team car's class, "All" shows every class again.
  connect(AddMenuItem(*classes, "mnuPitStopsMyClass", "My Class"), &QAction::triggered, this,
          [this] { KeepToTeamCarClass(true); });
  connect(AddMenuItem(*classes, "mnuPitStopsAllClasses", "All"), &QAction::triggered, this,
          [this] { KeepToTeamCarClass(false); });
  mnuZoomInPitWindows = check("mnuZoomInPitWindows", "Zoom In", false);
  ppmPitStops->addSeparator();
  mnuSetFont = plain("mnuSetFont", "Set Font");
  mnuCopyCharttoClipboard = plain("mnuCopyCharttoClipboard", "Copy Chart to Clipboard");
  mnuCopyTabletoClipboard = plain("mnuCopyTabletoClipboard", "Copy Table to Clipboard", "Ctrl+C");
  ppmPitStops->addSeparator();
  mnuDeletePitStop = plain("mnuDeletePitStop", "Delete Pit Stop");
  mnuDeleteLastPitStops = plain("mnuDeleteLastPitStops", "Delete Last PitStops");
  mnuSetMinimumPitStopTime = plain("mnuSetMinimumPitStopTime", "Set Minimum Pit Stop Time");
  mnuRecalculate = plain("mnuRecalculate", "Recalculate Current Stint");
  connect(mnuSetFont, &QAction::triggered, this, [this] { SetFont(); });
  connect(mnuCopyCharttoClipboard, &QAction::triggered, this, [this] { ImageToClipboard(chart_); });
  connect(mnuCopyTabletoClipboard, &QAction::triggered, this, [this] { CopyGridText(*sgdPitStops); });
  // Passing its own action as the sender skips the question for a new minimum, so only the fuel
  // stints are recomputed before the refresh.
  connect(mnuRecalculate, &QAction::triggered, this, [this] {
    SetMinimumPitStopTime(mnuRecalculate);
    RefreshPitWindows();
  });
  // Connected to triggered, which setChecked does not send: KeepToTeamCarClass can set this item
  // and refresh once, not twice.
  connect(mnuPitWindowsExcludeOtherClasses, &QAction::triggered, this, [this] { RefreshPitWindows(); });
  connect(mnuDeletePitStop, &QAction::triggered, this, [this] { DeleteSelectedPitStop(); });
  connect(mnuDeleteLastPitStops, &QAction::triggered, this, [this] { DeleteLastPitStopsOfSelectedCars(); });
  // The row colours show at once.
  for (QAction* rowColours : {mnuShadeRows, mnuCarColorRows})
    connect(rowColours, &QAction::toggled, sgdPitStops->viewport(), qOverload<>(&QWidget::update));
  connect(mnuSetMinimumPitStopTime, &QAction::triggered, this,
          [this] { SetMinimumPitStopTime(mnuSetMinimumPitStopTime); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  sgdPitStops->setContextMenuPolicy(Qt::CustomContextMenu);
  imgPitWindows->setContextMenuPolicy(Qt::CustomContextMenu);
  // The requested position is relative to the widget that was clicked, so each area maps its own
  // point to the screen.
  for (QWidget* area : std::initializer_list<QWidget*>{this, sgdPitStops, imgPitWindows}) {
    connect(area, &QWidget::customContextMenuRequested, this,
            [this, area](const QPoint& at) { ppmPitStops->popup(area->mapToGlobal(at)); });
  }
}

PitWindowsRefreshOptions TfrmPitWindows::Options() const {
  PitWindowsRefreshOptions options;
  // The values are matched to the fields of PitChartOptions by position alone. As all are bool, a
  // changed field order there would swap options without a compile error.
  options.chart = {mnuDrawAllPitStops->isChecked(),    mnuDrawTireType->isChecked(),
                   mnuDrawDriver->isChecked(),         mnuDrawPitLap->isChecked(),
                   mnuIncludeStintlength->isChecked(), mnuUseIndividualMaxLaps->isChecked(),
                   mnuZoomInPitWindows->isChecked()};
  options.showAllCars = mnuShowAllPitWindows->isChecked();
  options.fullName = mnuFullName->isChecked();
  // The class is read at each refresh, so the filter follows a change of team car. Unchecked,
  // onlyClass keeps its default.
  if (mnuPitWindowsExcludeOtherClasses->isChecked()) options.onlyClass = TeamCar.Class;
  return options;
}

// Skips the work while nobody can see the result: a floating window must not be hidden, and a
// docked one must be shown and on the current tab. The menu commands and RefreshContents call
// RefreshPitWindows directly and so pass this test by.
void TfrmPitWindows::UpdateDisplay() {
  if (!Docked()) {
    if (isHidden()) return;
  } else {
    if (!Shown()) return;
    const QTabWidget* pageControl = DockSite();
    if (pageControl && pageControl->currentWidget() != TabSheet()) return;
  }
  RefreshPitWindows();
}

void TfrmPitWindows::RefreshContents(DataChange) { RefreshPitWindows(); }

void TfrmPitWindows::RefreshPitWindows() {
  // A call that arrives during a refresh is dropped, not queued; the running one finishes first.
  if (Busy) return;
  const BusyFlag busy(Busy);
  table_.font = sgdPitStops->font();
  // A label without a size still gets an image of one pixel, as a null image could not be painted
  // on.
  const QSize size = imgPitWindows->size().expandedTo(QSize(1, 1));
  if (chart_.size() != size) chart_ = QImage(size, QImage::Format_RGB32);
  // The namespace is needed because the member function of the same name hides the free one. The
  // window's background colour goes along so that the chart can match it.
  const bool filled =
      tarvik::RefreshPitWindows(table_, chart_, Options(), QColorToColor(palette().color(QPalette::Window)));
  // Ticking the item does not start another refresh; the new state is read by the next one.
  if (!filled) mnuShowAllPitWindows->setChecked(true);
  ShowTable();
}

void TfrmPitWindows::ShowTable() {
  // Bounded by both counts, so a width list longer than the grid is cut off and a shorter one
  // leaves the remaining columns alone.
  for (int col = 0; col < table_.colWidths.size() && col < sgdPitStops->ColCount(); ++col)
    sgdPitStops->SetColWidth(col, table_.colWidths.at(col));
  sgdPitStops->SetDefaultRowHeight(table_.rowHeight);
  imgPitWindows->setPixmap(QPixmap::fromImage(chart_));
}

void TfrmPitWindows::KeepToTeamCarClass(bool keep) {
  mnuPitWindowsExcludeOtherClasses->setChecked(keep);
  RefreshPitWindows();
}

// The car's own colour goes before the stripes. A car that is not found, or has the default
// colour, falls through to the shading, and nullopt means default painting.
std::optional<TColor> TfrmPitWindows::RowColour(int row) const {
  if (mnuCarColorRows->isChecked()) {
    const int32_t slot = FindCompetitor(sgdPitStops->Cell(1, row));
    if (slot >= 0 && Competitors.at(slot).CarColor != DefaultCarColor) return Competitors.at(slot).CarColor;
  }
  if (RowIsShaded(row, mnuShadeRows->isChecked(), RowsToShade)) return ShadedColor;
  return std::nullopt;
}

void TfrmPitWindows::DrawTableCell(int col, int row, const QRect& rect, GridDrawState state,
                                   QPainter& painter) const {
  // The header, selected cells and rows without a car number keep the grid's own look, so a
  // selection stays visible on coloured rows.
  const std::optional<TColor> background =
      row == 0 || (state & kGridSelected) || sgdPitStops->Cell(1, row).isEmpty() ? std::nullopt : RowColour(row);
  if (!background) {
    sgdPitStops->PaintDefaultCell(col, row, rect, state, painter);
    return;
  }
  PaintCellOnColour(*sgdPitStops, col, row, rect, *background, painter);
}

// The sender decides whether to ask: only the "Set Minimum Pit Stop Time" action opens the input
// box, any other sender goes straight to the recomputation with the current minimum.
void TfrmPitWindows::SetMinimumPitStopTime(QObject* sender) {
  if (sender == mnuSetMinimumPitStopTime) {
    // At least 1, since the shown value is divided by it. The minimum is kept in time units: with
    // a factor of 10, an answer of 25.5 seconds is stored as 255000 and shown as 25.5 again next
    // time.
    const int timeFactor = std::max(LiveSessionInfo.TimeFactor, 1);
    const QString shown = FormatFixed(MinimumPitTime / 1000.0 / timeFactor, 6, LiveSessionInfo.TimeDigits);
    const QString answer =
        InputBox(QStringLiteral("Minimum Pit Lane Time for Pit Stop"),
                 QStringLiteral("Enter minimum Pit Lane Time for Pit Stop, stops less than "
                                "this will not reset fuel"),
                 shown);
    const std::optional<double> seconds = TryStrToFloatLocale(answer.trimmed());
    // An answer that is not a number leaves both the minimum and the fuel stints untouched.
    if (!seconds) return;
    MinimumPitTime = RoundToInt(*seconds * 1000.0 * timeFactor);
  }
  RecomputeFuelStints();
}

void TfrmPitWindows::DeleteSelectedPitStop() {
  const int row = sgdPitStops->Row();
  const int col = sgdPitStops->Col();
  const QString number = row >= 1 ? sgdPitStops->Cell(1, row) : QString();
  // From column 6 on, stops take two columns each, the lap in the even one and the pit time in the
  // odd one. Subtracting col % 2 finds the lap from either: column 9 reads column 8. Any other
  // selection gives 0 and ends in the message below.
  const int32_t lap = col >= 6 && !number.isEmpty() ? StopLapOfCell(sgdPitStops->Cell(col - col % 2, row)) : 0;
  if (lap < 1) {
    ShowMessage(QStringLiteral("Select the lap or the pit time of the pit stop to delete."));
    return;
  }
  if (!ConfirmYesNo(QStringLiteral("Delete the pit stop of car #%1 on lap %2?").arg(number).arg(lap))) return;
  // If no such stop exists, nothing was changed, so the method reports it and leaves without a
  // refresh.
  if (!DeletePitStop(number, lap)) {
    ShowError(QStringLiteral("Car #%1 has no pit stop on lap %2.").arg(number).arg(lap));
    return;
  }
  RefreshPitWindows();
}

void TfrmPitWindows::DeleteLastPitStopsOfSelectedCars() {
  QStringList numbers;
  for (const int row : SelectedRows()) {
    const QString number = sgdPitStops->Cell(1, row);
    // SelectedRows lists a row once, but two rows may show the same number; the second test keeps
    // a car from losing two stops.
    if (!number.isEmpty() && !numbers.contains(number)) numbers.append(number);
  }
  if (numbers.isEmpty()) {
    ShowMessage(QStringLiteral("Select the rows of the cars whose last pit stop is to be deleted."));
    return;
  }
  // The separator brings its own number sign: cars 7 and 12 are asked about as "#7, #12".
  if (!ConfirmYesNo(QStringLiteral("Delete the last pit stop of car #%1?").arg(numbers.join(QStringLiteral(", #")))))
    return;
  DeleteLastPitStops(numbers);
  RefreshPitWindows();
}

QList<int> TfrmPitWindows::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : sgdPitStops->selectionModel()->selectedIndexes()) {
    // The selection counts rows without the fixed header, while Cell and Row count it in; the
    // offset brings both to the same numbering.
    const int row = index.row() + sgdPitStops->FixedRows();
    if (row >= 1 && !rows.contains(row)) rows.append(row);
  }
  // Selected indexes come cell by cell in no useful order, so the rows are sorted from top to
  // bottom. With nothing selected, the current row stands in.
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty() && sgdPitStops->Row() >= 1) rows.append(sgdPitStops->Row());
  return rows;
}

void TfrmPitWindows::SetFont() {
  const std::optional<QFont> chosen = ChooseFont(sgdPitStops->font());
  if (!chosen) return;
  setFont(*chosen);
  sgdPitStops->setFont(*chosen);
  table_.font = *chosen;
  // The row height depends on the font, so it is worked out again after the grid has the new one.
  FormResize();
}

void TfrmPitWindows::FormResize() {
  const int text = QFontMetrics(sgdPitStops->font()).height();
  // Two text lines a row need Draw Driver and a grid tall enough for all rows at that height. With
  // 15 pixel text and 21 rows that is 630 pixels: from there on rows are 30 high, below it 17.
  const bool twoLines =
      mnuDrawDriver->isChecked() && sgdPitStops->height() >= 2 * text * sgdPitStops->RowCount();
  table_.rowHeight = twoLines ? 2 * text : text + 2;
  sgdPitStops->SetDefaultRowHeight(table_.rowHeight);
}

void TfrmPitWindows::resizeEvent(QResizeEvent* event) {
  TDockableForm::resizeEvent(event);
  PlaceSplitter();
}

void TfrmPitWindows::showEvent(QShowEvent* event) {
  TDockableForm::showEvent(event);
  PlaceSplitter();
}

void TfrmPitWindows::PlaceSplitter() {
  const QList<int> sizes = splPitStops->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Before the first layout both sizes are 0; the call from showEvent or resizeEvent then does the
  // placing later.
  if (total <= 0) return;
  // However wide the table was left, the chart keeps a quarter of the window.
  const int table = std::clamp(table_width_, 0, total - total / 4);
  // With 400 pixels in all and a wanted width of 350, the table gets 300 and the chart 100.
  // table_width_ keeps the 350, so the table grows back when the window does.
  if (sizes.value(0) != table) splPitStops->setSizes({table, total - table});
}

void TfrmPitWindows::LoadSettings(const IniFile* ini, const QString& fileName) {
  TDockableForm::LoadSettings(ini, fileName);
  // The flag is the one LoadOwnSettings sets; without a master page control the window is not
  // docked here.
  if (dock_by_default_ && Docking().pgMaster) DockInto(*Docking().pgMaster);
}

void TfrmPitWindows::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // A stored "Docked" entry, whatever its value, means the choice was made before, so docking by
  // default is only for a section without one.
  dock_by_default_ = !ini.ValueExists(section, QStringLiteral("Docked"));
  // The table's width as the splitter was left; the window applies it once it has its own size.
  table_width_ = ini.ReadInteger(section, splPitStops->objectName() + QStringLiteral("_Left"), table_width_);
  // Has an effect only if the splitter already has a size; otherwise the width waits in
  // table_width_.
  PlaceSplitter();
  ReadReportFont(*this, *sgdPitStops, ini, section);
}

void TfrmPitWindows::SaveOwnSettings(IniFile& ini, const QString& section) const {
  WriteReportFont(*this, ini, section);
}

}  // namespace tarvik
