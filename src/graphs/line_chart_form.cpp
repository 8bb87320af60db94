/*
 * Shows the line chart in a dockable window, with a grid of blocks and places and a narrow index
 * grid, both painted straight from chart_ instead of from stored cell texts. RefreshContents notes
 * whether the scroll bars stand at their ends, lets chart_ read the log, and ShowChart then fits
 * the grids and scrolls on. The menu's "Refresh" takes the same path but leaves its item in
 * refresh_sender_, which makes the chart start again. While the window is hidden, a timer keeps a
 * chart that was read before up to date.
 */
#include "graphs/line_chart_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/colours.h"
#include "common/widgets/docking.h"
#include "common/widgets/report_commands.h"
#include "grids/results_selection.h"
#include "model/class_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "platform/dialogs.h"

namespace tarvik {
namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// A cell's background and its text, which may run on from `textRect` beyond the cell (a block's title
// over the block's columns); only what lies within the cell is painted.
void PaintText(QPainter& painter, const QRect& rect, TColor background, const QString& text,
               const QRect& textRect) {
  painter.fillRect(rect, ColorToQColor(background));
  painter.setPen(ColorToQColor(ReadableFontColor(background, kBlack)));
  // The clip is undone by restore below; otherwise it would stay on the painter for the next cell.
  painter.save();
  painter.setClipRect(rect);
  painter.drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter.restore();
}

void PaintText(QPainter& painter, const QRect& rect, TColor background, const QString& text) {
  PaintText(painter, rect, background, text, rect);
}

// A scroll bar that shows its end keeps showing it after the grid grew.
bool AtEnd(const QScrollBar& scroll) { return scroll.value() >= scroll.maximum(); }

// How often a hidden line chart reads the crossings logged since its last read.
constexpr int kHiddenReadMs = 2000;

}  // namespace

// The details panel is built before the layout that takes it in, and the index panel is fitted
// last because its width comes from the column widths set here.
TfrmLineChart::TfrmLineChart(QWidget* owner) : TDockableForm(owner, "frmLineChart", "Line Chart") {
  resize(889, 293);
  tmrHidden_ = new QTimer(this);
  tmrHidden_->setInterval(kHiddenReadMs);
  connect(tmrHidden_, &QTimer::timeout, this, &TfrmLineChart::ReadWhileHidden);
  // Runs for the whole life of the window; ReadWhileHidden itself decides at each tick whether
  // there is anything to do.
  tmrHidden_->start();
  BuildDetailsPanel();
  sgdResults->setObjectName("sgdResults");
  // Two header rows and one place column, as chart_ numbers its grid; the drawing code tests for
  // the same cells.
  sgdResults->SetFixedRows(2);
  sgdResults->SetFixedCols(1);
  sgdResults->SetColCount(2);
  sgdResults->SetRowCount(5);
  // The grid asks for each cell as it is painted, so changed data needs only a repaint, not a
  // refill.
  sgdResults->SetOnDrawCell(
      [this](int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
        sgdResultsDrawCell(col, row, rect, state, painter);
      });
  sgdIndex->setObjectName("sgdIndex");
  sgdIndex->SetFixedRows(1);
  sgdIndex->SetFixedCols(1);
  sgdIndex->SetColCount(2);
  sgdIndex->SetRowCount(2);
  sgdIndex->SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState state,
                                 QPainter& painter) { sgdIndexDrawCell(col, row, rect, state, painter); });
  sgdDetails->setObjectName("sgdDetails");
  sgdDetails->SetFixedCols(0);
  for (StringGrid* grid : {sgdResults, sgdIndex}) {
    grid->SetDefaultRowHeight(grid->fontMetrics().height() + 2);
  }
  // Wide enough for five letters X in the grid's own font, which suits a text such as "12YP-".
  sgdResults->SetDefaultColWidth(sgdResults->fontMetrics().horizontalAdvance(QStringLiteral("XXXXX")) + 2);
  // The lap is padded to three characters and the time is given without fractions, hence the two
  // sample texts.
  sgdIndex->SetColWidth(0, sgdIndex->fontMetrics().horizontalAdvance(QStringLiteral("XXX")) + 10);
  sgdIndex->SetColWidth(1, sgdIndex->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 10);
  pnlIndex = new QWidget(this);
  pnlIndex->setObjectName("pnlIndex");
  (new QVBoxLayout(pnlIndex))->addWidget(sgdIndex);
  auto* pnlDetails = new QWidget(this);
  pnlDetails->setObjectName("pnlDetails");
  pnlDetails->setFixedWidth(101);
  (new QVBoxLayout(pnlDetails))->addWidget(sgdDetails);
  // Works only after both panels were given their layouts above, since layout() is null before
  // that.
  for (QWidget* panel : {pnlIndex, pnlDetails}) panel->layout()->setContentsMargins(0, 0, 0, 0);
  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  body->addWidget(pnlIndex);
  // The stretch gives all spare width to the results grid; the panel on the right keeps its fixed
  // width and the index panel gets its own from FitIndexPanel.
  body->addWidget(sgdResults, 1);
  body->addWidget(pnlDetails);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlCrossingDetails);
  layout->addLayout(body, 1);
  BuildMenu();
  FitIndexPanel();
}

// Leaves room for the vertical scroll bar even when it is not shown, so that it cannot cover the
// time column. Columns of 40 and 70, a frame of 1 and a bar of 16 give 40 + 70 + 2 + 16 + 2 = 130.
void TfrmLineChart::FitIndexPanel() {
  const int scrollBar = sgdIndex->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sgdIndex);
  pnlIndex->setFixedWidth(sgdIndex->ColWidth(0) + sgdIndex->ColWidth(1) + 2 * sgdIndex->frameWidth() +
                          scrollBar + 2);
}

void TfrmLineChart::BuildDetailsPanel() {
  pnlCrossingDetails = new QWidget(this);
  pnlCrossingDetails->setObjectName("pnlCrossingDetails");
  pnlCrossingDetails->setFixedHeight(35);
  auto* row = new QHBoxLayout(pnlCrossingDetails);
  row->setContentsMargins(5, 2, 5, 2);
  // Creating a label only gives it its parent and a sample text; its place in the row comes from
  // the order of the addWidget calls below.
  labNr = AddLabel(pnlCrossingDetails, "labNr", "XX");
  labLap = AddLabel(pnlCrossingDetails, "labLap", "000-XXXX");
  labDriver = AddLabel(pnlCrossingDetails, "labDriver", "");
  labElapsedTime = AddLabel(pnlCrossingDetails, "labElapsedTime", "00:00:00.000");
  labTOD = AddLabel(pnlCrossingDetails, "labTOD", "00:00:00.000");
  labCarInFront = AddLabel(pnlCrossingDetails, "labCarInFront", "000");
  labCarBehind = AddLabel(pnlCrossingDetails, "labCarBehind", "000");
  labGapBehind = AddLabel(pnlCrossingDetails, "labGapBehind", "0:00.000");
  labGapLead = AddLabel(pnlCrossingDetails, "labGapLead", "0:00.000");
  const auto button = [this](const char* name, const char* caption) {
    auto* made = new QPushButton(QString::fromUtf8(caption), pnlCrossingDetails);
    made->setObjectName(name);
    return made;
  };
  btnPageLeft = button("btnPageLeft", "<<<");
  // The caption is also the state: RefreshContents follows new columns only while it reads exactly
  // "Pause", so a changed caption must be changed there too.
  btnPause = button("btnPause", "Pause");
  btnPageRight = button("btnPageRight", ">>>");
  row->addWidget(AddLabel(pnlCrossingDetails, "Label1", "Car#"));
  row->addWidget(labNr);
  row->addWidget(AddLabel(pnlCrossingDetails, "Label2", "Lap"));
  row->addWidget(labLap);
  row->addWidget(labDriver);
  row->addWidget(AddLabel(pnlCrossingDetails, "Label3", "Gap"));
  row->addWidget(labCarInFront);
  row->addWidget(labGapLead);
  row->addWidget(labCarBehind);
  row->addWidget(labGapBehind);
  row->addWidget(AddLabel(pnlCrossingDetails, "Label4", "TOD"));
  row->addWidget(labTOD);
  row->addWidget(labElapsedTime);
  // Takes up the free width, which pushes the three buttons to the right edge.
  row->addStretch(1);
  row->addWidget(btnPageLeft);
  row->addWidget(btnPause);
  row->addWidget(btnPageRight);
}

void TfrmLineChart::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto check = [this](const char* name, const QString& caption) {
    QAction* item = AddCheckItem(name, caption);
    ppmMenu->addAction(item);
    return item;
  };
  const auto command = [this](const char* name, const QString& caption, const QString& shortcut) {
    return AddMenuItem(*ppmMenu, name, caption, shortcut);
  };
  mnuUseClassColors = check("mnuUseClassColors", "Use Class Colors");
  mnuHighlightMouseOverCar = check("mnuHighlightMouseOverCar", "Highlight MouseOver Car");
  mnuHighlightCar = command("mnuHighlightCar", "Highlight Car", "Ctrl+F");
  mnuLockTop = check("mnuLockTop", "Lock Top");
  // Checked before the signal is connected, so that this does not call KeepOnTop while the window
  // is still being built.
  mnuLockTop->setChecked(true);
  // A repaint is enough, because BodyColour looks at the item each time a cell is drawn.
  connect(mnuUseClassColors, &QAction::triggered, sgdResults->viewport(), qOverload<>(&QWidget::update));
  connect(mnuHighlightCar, &QAction::triggered, this, &TfrmLineChart::mnuHighlightCarClick);
  // The window starts in front of the others, as the item says; unchecked, others may cover it.
  connect(mnuLockTop, &QAction::toggled, this, &TfrmLineChart::KeepOnTop);
  ppmMenu->addSeparator();
  mnuAddToLapTimeChart = command("mnuAddToLapTimeChart", "Add To LapTime Chart", "");
  connect(mnuAddToLapTimeChart, &QAction::triggered, this, &TfrmLineChart::AddToLapTimeChart);
  mnuPrint = command("mnuPrint", "Print", "Ctrl+P");
  mnuSaveCSV = command("mnuSaveCSV", "Save CSV", "Ctrl+S");
  connect(mnuPrint, &QAction::triggered, this,
          [this] { PrintGridReport(*sgdResults, windowTitle(), ShownCells()); });
  connect(mnuSaveCSV, &QAction::triggered, this, [this] { SaveGridCsvAs(*sgdResults, ShownCells()); });
  mnuClose = command("mnuClose", "Close", "F3");
  connect(mnuClose, &QAction::triggered, this, &QWidget::close);
  mnuRefresh = command("mnuRefresh", "Refresh", "F5");
  // Passing the item along is what tells RefreshContents to read the log from its first row.
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(mnuRefresh); });
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is mapped through the viewport, as a scrolling widget reports it in viewport
  // coordinates.
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(sgdResults->viewport()->mapToGlobal(at)); });
  // Remembers the car for AddToLapTimeChart. A press on a header or an empty cell clears it, and
  // the command then falls back on the highlighted car.
  connect(sgdResults, &StringGrid::CellMouseDown, this,
          [this](int col, int row) { clicked_car_ = chart_.CarAt(col, row); });
  // Without tracking, Qt reports mouse moves only while a button is held, and highlighting the car
  // under the mouse has to work without one.
  sgdResults->viewport()->setMouseTracking(true);
  connect(sgdResults, &StringGrid::CellEntered, this, &TfrmLineChart::HighlightCarAt);
}

// Leaves a docked window alone, and also one whose flag is already right, which would otherwise be
// hidden and shown again for nothing.
void TfrmLineChart::KeepOnTop() {
  const bool onTop = mnuLockTop->isChecked();
  if (Docked() || windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  // Changing a window's flags hides it.
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  setVisible(visible);
}

void TfrmLineChart::changeEvent(QEvent* event) {
  TDockableForm::changeEvent(event);
  // Leaving a dock changes the parent, so the flag is brought into line with the menu item again.
  // Change events can arrive before BuildMenu has made the item, hence the test for null.
  if (event->type() == QEvent::ParentChange && mnuLockTop) KeepOnTop();
}

// Over a header or an empty cell the last car stays highlighted, and moving within cells of the
// same car causes no repaint.
void TfrmLineChart::HighlightCarAt(int col, int row) {
  if (!mnuHighlightMouseOverCar->isChecked()) return;
  const QString number = chart_.CarAt(col, row);
  if (number.isEmpty() || number == HighlightedCar) return;
  HighlightedCar = number;
  sgdResults->viewport()->update();
}

// An empty number ends the highlighting, since BodyColour ignores it. Spaces are trimmed because
// numbers are compared exactly.
void TfrmLineChart::mnuHighlightCarClick() {
  HighlightedCar =
      InputBox(QStringLiteral("Highlight Car"), QStringLiteral("Enter Car Number"), HighlightedCar).trimmed();
  sgdResults->viewport()->update();
}

void TfrmLineChart::AddToLapTimeChart() {
  const QString number = clicked_car_.isEmpty() ? HighlightedCar : clicked_car_;
  const int32_t slot = number.isEmpty() ? -1 : FindCompetitor(number);
  // A car that is unknown or already selected ends the command here, before the toggle below is
  // reached.
  if (slot < 0 || Competitors.at(slot).Selected) return;
  if (ToggleCarSelection(number) >= 0) TheModelHooks.CarTickChanged(slot);
}

// Printing and saving need the texts as a table, because the grid itself holds none. All columns
// of the chart are included, also those that SizeNewColumns gives a width of 0.
GridCells TfrmLineChart::ShownCells() const {
  const int cols = chart_.ColumnCount();
  GridCells shown(cols, chart_.RowCount());
  for (int row = 0; row < chart_.RowCount(); ++row)
    for (int col = 0; col < cols; ++col) shown.SetCell(col, row, chart_.CellText(col, row));
  return shown;
}

// The main window's crossing refresh: while "Update LineChart" is checked and the track has sections
// and timing lines.
bool TfrmLineChart::Follows(DataChange change) const {
  if (change != DataChange::Crossings) return false;
  // The menu item is found by its object name in the main window at each call. Without a main
  // window or an item of that name the chart does not follow.
  const QWidget* main = Docking().MainForm;
  const QAction* update = main ? main->findChild<QAction*>(QStringLiteral("mnuUpdateLineChart")) : nullptr;
  return update && update->isChecked() && TrackData.SectionList.size() > 1 && !TrackData.TimeLines.isEmpty();
}

// The sender is handed to RefreshContents through the member and cleared again afterwards, so that
// a later ordinary refresh does not restart the chart.
void TfrmLineChart::FormShow(QAction* sender) {
  refresh_sender_ = sender;
  TDockableForm::FormShow();
  refresh_sender_ = nullptr;
}

void TfrmLineChart::RefreshContents(DataChange) {
  const bool restart = refresh_sender_ == mnuRefresh;
  refresh_sender_ = nullptr;
  // Both ends must be asked for before the chart grows: afterwards the maximum is further on and
  // the bar would no longer seem to be at its end.
  const bool followRows = AtEnd(*sgdResults->verticalScrollBar());
  const bool followColumns =
      btnPause->text() == QLatin1String("Pause") && AtEnd(*sgdResults->horizontalScrollBar());
  // A restart while the window is hidden only empties the chart; the rows are read by a later
  // refresh.
  chart_.Refresh(restart, isVisible());
  if (!chart_.Message().isEmpty()) setWindowTitle(chart_.Message());
  ShowChart(followRows, followColumns);
}

// Only a chart that has read the log before goes on reading it: one never shown costs nothing.
void TfrmLineChart::ReadWhileHidden() {
  if (isVisible() || chart_.LastRowRead() == 0 || !Follows(DataChange::Crossings)) return;
  // Passes true for visible so that the rows are read although the window is hidden. The grids are
  // left as they are until the next RefreshContents.
  chart_.Refresh(false, true);
}

void TfrmLineChart::SizeNewColumns() {
  const int lines = static_cast<int>(TrackData.TimeLines.size());
  const int columns = sgdResults->ColCount();
  // Fewer columns mean the chart was restarted, and another number of lines moves every line to
  // other columns; in both cases all widths are checked again.
  if (lines != sized_lines_ || columns < sized_columns_) sized_columns_ = 1;
  sized_lines_ = lines;
  for (int col = std::max(sized_columns_, 1); col < columns && lines > 0; ++col) {
    const bool shown = LineChart::LineShown((col - 1) % lines);
    // Width 0 hides a column. A shown column that already has a width keeps it.
    if (shown != (sgdResults->ColWidth(col) > 0))
      sgdResults->SetColWidth(col, shown ? sgdResults->DefaultColWidth() : 0);
  }
  sized_columns_ = columns;
}

// The counts and widths are set before scrolling, because the maximum of a scroll bar follows from
// them.
void TfrmLineChart::ShowChart(bool followRows, bool followColumns) {
  sgdResults->SetColCount(chart_.ColumnCount());
  SizeNewColumns();
  sgdResults->SetRowCount(chart_.RowCount());
  // One row per block below the header; an empty chart keeps one blank row.
  sgdIndex->SetRowCount(std::max(static_cast<int>(LapDetails.size()) + 1, 2));
  if (followRows) sgdResults->verticalScrollBar()->setValue(sgdResults->verticalScrollBar()->maximum());
  if (followColumns)
    sgdResults->horizontalScrollBar()->setValue(sgdResults->horizontalScrollBar()->maximum());
  sgdResults->viewport()->update();
  sgdIndex->viewport()->update();
}

// The highlighted car comes before its class colour. A car that is not registered or has no class
// gets the normal background.
TColor TfrmLineChart::BodyColour(int col, int row) const {
  const QString number = chart_.CarAt(col, row);
  if (!number.isEmpty() && number == HighlightedCar) return HighlightColor;
  if (mnuUseClassColors->isChecked() && !number.isEmpty()) {
    const int32_t slot = FindCompetitor(number);
    if (slot >= 0 && !Competitors.at(slot).Class.isEmpty()) return GetClassColor(Competitors.at(slot).Class);
  }
  return QColorToColor(palette().color(QPalette::Base));
}

void TfrmLineChart::sgdResultsDrawCell(int col, int row, const QRect& rect, GridDrawState,
                                       QPainter& painter) {
  const bool fixed = col == 0 || row < 2;
  const TColor background = fixed ? TitleColor : BodyColour(col, row);
  if (row != 0 || col == 0) {
    PaintText(painter, rect, background, chart_.CellText(col, row));
    return;
  }
  // A block's title runs over the block's columns.
  const auto [first, last] = LineChart::BlockColumns(col);
  // Each column paints its own slice of the title, placed as if drawn from the block's first
  // column. With columns 40 wide, column 7 of a block from 5 to 8 starts the text 80 to the left
  // of its cell and ends it 80 to the right of the cell's left edge, 160 in all.
  const int start =
      rect.left() - (sgdResults->columnViewportPosition(col) - sgdResults->columnViewportPosition(first));
  // The last column is limited to those the grid has: an empty chart has only column 1, while a
  // block may reach to column 4.
  const int end = sgdResults->columnViewportPosition(std::min(last, sgdResults->ColCount() - 1)) +
                  sgdResults->ColWidth(std::min(last, sgdResults->ColCount() - 1)) +
                  (rect.left() - sgdResults->columnViewportPosition(col));
  PaintText(painter, rect, background, chart_.CellText(first, 0),
            QRect(start, rect.top(), end - start, rect.height()));
}

void TfrmLineChart::sgdIndexDrawCell(int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
  QString text;
  if (row == 0) {
    text = col == 0 ? QStringLiteral("LAP") : QStringLiteral("TOD");
  } else {
    // Row r stands for block r - 1. For the blank row of an empty chart both calls give an empty
    // text.
    text = col == 0 ? chart_.BlockLap(row - 1) : chart_.BlockTime(row - 1);
  }
  PaintText(painter, rect, row == 0 || col == 0 ? TitleColor : QColorToColor(palette().color(QPalette::Base)),
            text);
}

}  // namespace tarvik
