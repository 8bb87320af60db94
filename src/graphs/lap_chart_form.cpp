/*
 * Shows a race's lap chart as a grid, with a panel of crossing details for the selected cell and a
 * menu of options. A refresh arrives in RefreshContents, directly or through FormShow, and runs
 * FillLapChartGrid, where chart_ updates the cells and the view's scroll position is put back.
 * Painting then reads the structured cells of chart_, not the grid's texts, so mark letters never
 * mix with car numbers. Selecting a cell and moving the mouse both set HighlightedCar, which
 * sgdResultsDrawCell reads, so a change of it needs a viewport update.
 */
#include "graphs/lap_chart_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "common/bounded_reads.h"
#include "common/colours.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "common/widgets/docking.h"
#include "common/widgets/report_commands.h"
#include "grids/cell_align.h"
#include "grids/team_car_list.h"
#include "model/competitor_registry.h"
#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "reports/time_card_form.h"

namespace tarvik {
namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Fills the cell and sets the pen for its text in a colour readable on the fill.
void FillCell(QPainter& painter, const QRect& rect, TColor background, TColor font) {
  painter.fillRect(rect, ColorToQColor(background));
  painter.setPen(ColorToQColor(ReadableFontColor(background, font)));
}

// The car number right-aligned with a margin of 5 pixels, drawn from its laid-out text.
void DrawCarNumber(QPainter& painter, const QRect& rect, CellTextCache& texts, const QString& number) {
  if (number.isEmpty()) return;
  const QStaticText& laidOut = texts.Text(number);
  // The laid-out width is fractional. Rounding it up, say 18.2 to 19, keeps the number from
  // reaching into its right margin.
  const int width = int(std::ceil(laidOut.size().width()));
  CellTextCache::Draw(painter, rect, CellTextLeft(rect, width, CellAlign::Right), laidOut);
}

}  // namespace

// The order matters: the details panel must exist before the layout takes it, and the default row
// height and column width are measured from the grid's font, so the font is set first.
TfrmLapChart::TfrmLapChart(QWidget* owner) : TDockableForm(owner, "frmLapChart", "Lap Chart") {
  QFont font(QStringLiteral("Tahoma"), 8);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  BuildDetailsPanel();
  sgdResults->setObjectName("sgdResults");
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(1);
  sgdResults->SetColCount(2);
  sgdResults->SetRowCount(5);
  sgdResults->SetOnDrawCell(
      [this](int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
        sgdResultsDrawCell(col, row, rect, state, painter);
      });
  // Every body cell is filled and sets its own font and pen: the viewport need not be cleared under
  // them, nor the painter saved around each.
  sgdResults->SetOpaqueCells(true);
  // A row fits one line of text and a column three wide letters. SetFont has to measure both again
  // for another font.
  sgdResults->SetDefaultRowHeight(sgdResults->fontMetrics().height() + 2);
  sgdResults->SetDefaultColWidth(sgdResults->fontMetrics().horizontalAdvance(QStringLiteral("XXX")) + 4);
  // Without tracking, Qt reports mouse moves only while a button is held, and the highlight could
  // not follow the pointer. The moves go to the viewport, not to the grid, so the filter is
  // installed there.
  sgdResults->viewport()->setMouseTracking(true);
  sgdResults->viewport()->installEventFilter(this);
  // The current cell changes by keyboard as well as by mouse. The handler asks the grid for its
  // column and row instead of using the signal's indexes, because model rows are one less than
  // grid rows.
  connect(sgdResults->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { sgdResultsSelectCell(sgdResults->Col(), sgdResults->Row()); });
  connect(sgdResults, &QAbstractItemView::doubleClicked, this, [this] { sgdResultsDblClick(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlCrossingDetails);
  layout->addWidget(sgdResults, 1);
  BuildMenu();
}

// Creates the labels that sgdResultsSelectCell fills and ClearDetails empties. The fixed captions
// are not kept in members, as nothing changes them later.
void TfrmLapChart::BuildDetailsPanel() {
  pnlCrossingDetails = new QWidget(this);
  pnlCrossingDetails->setObjectName("pnlCrossingDetails");
  auto* grid = new QGridLayout(pnlCrossingDetails);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setHorizontalSpacing(10);
  labNr = AddLabel(pnlCrossingDetails, "labNr");
  labLap = AddLabel(pnlCrossingDetails, "labLap");
  labLapTime = AddLabel(pnlCrossingDetails, "labLapTime");
  labLeader = AddLabel(pnlCrossingDetails, "labLeader");
  labBehindLeader = AddLabel(pnlCrossingDetails, "labBehindLeader");
  labElapsedTime = AddLabel(pnlCrossingDetails, "labElapsedTime");
  labCarInFront = AddLabel(pnlCrossingDetails, "labCarInFront");
  labGapBehind = AddLabel(pnlCrossingDetails, "labGapBehind");
  labDriver = AddLabel(pnlCrossingDetails, "labDriver");
  grid->addWidget(AddLabel(pnlCrossingDetails, "Label1", "Car#"), 0, 0);
  grid->addWidget(labNr, 0, 1);
  grid->addWidget(AddLabel(pnlCrossingDetails, "Label2", "Lap"), 0, 2);
  grid->addWidget(labLap, 0, 3);
  grid->addWidget(labLapTime, 0, 4);
  grid->addWidget(AddLabel(pnlCrossingDetails, "Label3", "Gap"), 0, 5);
  grid->addWidget(labLeader, 0, 6);
  grid->addWidget(labBehindLeader, 0, 7);
  grid->addWidget(labDriver, 1, 0, 1, 3);
  grid->addWidget(labElapsedTime, 1, 3, 1, 2);
  grid->addWidget(labCarInFront, 1, 6);
  grid->addWidget(labGapBehind, 1, 7);
  // The empty last column takes the spare width, so the labels stay together at the left.
  grid->setColumnStretch(8, 1);
}

QAction* TfrmLapChart::Command(const char* name, const QString& caption, const QString& shortcut) {
  return AddMenuItem(*ppmMenu, name, caption, shortcut);
}

// Builds the menu in the order its entries appear and connects them. It uses the viewport of
// sgdResults to place the popup.
void TfrmLapChart::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto check = [this](const char* name, const QString& caption) {
    QAction* item = AddCheckItem(name, caption);
    ppmMenu->addAction(item);
    return item;
  };
  mnuUseClassColors = check("mnuUseClassColors", "Use Class Colors");
  mnuExcludeOtherClasses = check("mnuExcludeOtherClasses", "Exclude Other Classes");
  mnuClasses = ppmMenu->addMenu("Classes")->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAllClasses = AddCheckItem("mnuAllClasses", "All Classes");
  mnuClasses->menu()->addAction(mnuAllClasses);
  mnuCarColors = check("mnuCarColors", "Car Colors");
  mnuDynamicHighlight = check("mnuDynamicHighlight", "Highlight MouseOver Car");
  mnuHighlightTeamCars = check("mnuHighlightTeamCars", "Highlight Team Cars");
  mnuTireType = check("mnuTireType", "Tire Type");
  mnuHighlightP2PLaps = check("mnuHighlightP2PLaps", "P2P Laps");
  ppmMenu->addSeparator();
  mnuPrint = Command("mnuPrint", "Print", "Ctrl+P");
  mnuCopytoClipboard = Command("mnuCopytoClipboard", "Copy to Clipboard", "Ctrl+C");
  mnuSaveCSV = Command("mnuSaveCSV", "Save CSV", "Ctrl+S");
  mnuCopyImageToClipboard = Command("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Ctrl+Shift+C");
  mnuRefresh = Command("mnuRefresh", "Refresh", "F5");
  mnuAutoSize = check("mnuAutoSize", "Auto Size");
  mnuClose = Command("mnuClose", "Close", "F8");
  mnuSetFont = Command("mnuSetFont", "Set Font", {});

  // Options that are never offered.
  mnuExcludeOtherClasses->setEnabled(false);
  for (QAction* hidden : {mnuUseClassColors, mnuExcludeOtherClasses, mnuClasses}) hidden->setVisible(false);
  // These entries pass themselves to FormShow as the sender, which makes RefreshContents empty the
  // rows and fill them all again. mnuDynamicHighlight is not among them, since its state is read
  // at the next mouse move.
  for (QAction* rebuild : {mnuUseClassColors, mnuExcludeOtherClasses, mnuHighlightTeamCars, mnuTireType,
                           mnuHighlightP2PLaps, mnuRefresh, mnuAllClasses, mnuCarColors, mnuAutoSize}) {
    connect(rebuild, &QAction::triggered, this, [this, rebuild] { FormShow(rebuild); });
  }
  connect(mnuPrint, &QAction::triggered, this, [this] { PrintChart(); });
  connect(mnuCopytoClipboard, &QAction::triggered, this, [this] { CopyGridText(*sgdResults); });
  connect(mnuSaveCSV, &QAction::triggered, this, [this] { SaveCSV(); });
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { CopyPicture(*sgdResults); });
  connect(mnuClose, &QAction::triggered, this, [this] {
    // Close does nothing while the chart is docked.
    if (!Docked()) hide();
  });
  connect(mnuSetFont, &QAction::triggered, this, [this] { SetFont(); });
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the menu position in viewport coordinates, so it is the viewport that
  // maps it to the screen.
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(sgdResults->viewport()->mapToGlobal(at)); });
}

// Follows lap changes in race sessions only, the same condition under which LapChartGrid::Fill
// fills anything.
bool TfrmLapChart::Follows(DataChange change) const {
  return change == DataChange::Laps && LiveSessionInfo.RunType == QLatin1String("R");
}

// RefreshContents receives no sender, so it is handed over in refresh_sender_. The member is
// cleared again afterwards, so that a later refresh caused by new data is not taken for a menu
// command.
void TfrmLapChart::FormShow(QAction* sender) {
  refresh_sender_ = sender;
  TDockableForm::FormShow();
  refresh_sender_ = nullptr;
}

// The title is set before the fill because outside race sessions FillLapChartGrid replaces it with
// a message.
void TfrmLapChart::RefreshContents(DataChange) {
  QAction* sender = refresh_sender_;
  refresh_sender_ = nullptr;
  // The lap chart data is updated before the grid is filled from it.
  if (sender == mnuRefresh) UpdateLapChartData(true);
  if (Docked()) {
    setWindowTitle(QStringLiteral("Lap Chart"));
  } else {
    setWindowTitle(QStringLiteral("Lap Chart [") + LiveSessionInfo.SessionCode + QStringLiteral(" at ") +
                   FormatSeconds(LiveSessionInfo.ElapsedTime, true, 3) + u']');
  }
  // ClearRows also forgets which rows were filled, so the fill that follows writes each column
  // again. Without a sender the fill is incremental. Outside race sessions the fill writes
  // nothing, so a menu command leaves the body empty.
  if (sender) chart_.ClearRows();
  FillLapChartGrid();
}

void TfrmLapChart::FillLapChartGrid() {
  // The scroll position is read before the fill, which may add columns and rows.
  const int leftColumn = sgdResults->horizontalScrollBar()->value();
  const int topRow = sgdResults->TopRow();
  // Keeps the top row only while the view ends within the grid. With 26 rows and 20 visible, a top
  // row of 6 gives 26 and is kept, while 7 gives 27 and goes back to row 1.
  const int restoreTop = topRow + sgdResults->VisibleRowCount() > sgdResults->RowCount() ? 1 : topRow;
  // Updates are off while cells are written one by one, and turning them on again repaints once.
  // They must be on again before the early return below.
  sgdResults->setUpdatesEnabled(false);
  const LapChartFillResult result = chart_.Fill();
  sgdResults->setUpdatesEnabled(true);
  if (!result.raceSession) {
    if (!Docked()) setWindowTitle(QStringLiteral("Lap Chart only valid for Race Sessions"));
    return;
  }
  // The window is resized before the scroll position is restored, because FollowNewColumn works
  // out the number of visible columns from the viewport's width.
  if (mnuAutoSize->isChecked()) AutoSize();
  sgdResults->SetTopRow(restoreTop);
  FollowNewColumn(result.firstNewColumn, leftColumn);
}

// A new lap's column scrolls into view while the view shows the last laps; a view scrolled further
// back stays where it is.
void TfrmLapChart::FollowNewColumn(int firstNewColumn, int leftColumn) {
  QScrollBar& scroll = *sgdResults->horizontalScrollBar();
  const int width = std::max(sgdResults->DefaultColWidth(), 1);
  const int visible = std::max(sgdResults->viewport()->width() / width, 1);
  const int columns = sgdResults->ColCount();
  // Follows while the view is within 5 columns of the end. With 52 columns and 20 visible, a left
  // column of 27 gives 27 + 20 + 5 = 52 and scrolls to 52 - 1 - 20 + 1 = 32; a left column of 26
  // gives 51 and stays. Nothing follows when the columns nearly all fit.
  if (firstNewColumn >= 0 && columns > visible + 1 && leftColumn + visible + 5 >= columns) {
    scroll.setValue(std::max(columns - 1 - visible + 1, 1));
  } else {
    scroll.setValue(leftColumn);
  }
}

// Sizes the window to the whole grid plus a margin, but not past the screen's edge: on a screen
// 1920 wide starting at 0, a window at x = 200 becomes at most 1720 wide.
void TfrmLapChart::AutoSize() {
  int width = 50, height = 50;
  for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col);
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row);
  const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1920, 1080);
  // Adds the height the form uses around the grid's viewport, such as the details panel, so that
  // the rows get their full height.
  height += this->height() - sgdResults->viewport()->height() + 5;
  resize(std::min(width, screen.width() - x()), std::min(height, screen.height() - y()));
}

// Settles the background in steps, each overriding the one before: shaded band, flag of the lap,
// then highlight or team colour. The lap-down line and pit frame come last, since the fill would
// cover them.
void TfrmLapChart::sgdResultsDrawCell(int col, int row, const QRect& cellRect, GridDrawState state,
                                      QPainter& painter) {
  if (col == 0) {
    sgdResults->PaintDefaultCell(col, row, cellRect, state, painter);
    return;
  }
  const QRect rect = cellRect.adjusted(sgdResults->DefaultDrawing() ? -4 : 0, 0, 0, 0);
  if (row == 0) {
    FillCell(painter, rect, TitleColor, kBlack);
    painter.drawText(rect, Qt::AlignCenter, sgdResults->Cell(col, row));
    return;
  }
  const LapChartCell& cell = chart_.CellAt(col, row);
  const bool yellow = cell.Has(kLapChartYellow);
  // Bands of RowsToShade rows alternate, starting unshaded: with 3, rows 1 to 3 are plain and rows
  // 4 to 6 shaded. The minimum of 1 prevents a division by zero.
  TColor background = ((row - 1) / std::max(RowsToShade, 1)) % 2 == 1
                          ? ShadedColor
                          : QColorToColor(palette().color(QPalette::Window));
  TColor font = kBlack;
  if (yellow) background = kYellowColor;
  if (cell.Has(kLapChartCheckered)) background = kBlack, font = kWhite;
  if (cell.Has(kLapChartRed)) background = kRedColor, font = kWhite;
  const int team = TeamCarIndex(cell.Number);
  CellTextCache& texts = CarNumberTexts(team >= 0);
  // The painter is not restored between cells, so each cell sets its font, and it must be the one
  // the number was laid out in. Team cars are bold whether or not their highlight is switched on.
  painter.setFont(texts.Font());
  // Car colours replace the white text of red and chequered laps. A car with the default colour
  // gets a text readable on the background instead.
  if (mnuCarColors->isChecked()) {
    const int32_t slot = FindCompetitor(cell.Number);
    font = slot >= 0 && Competitors.at(slot).CarColor != DefaultCarColor
               ? Competitors.at(slot).CarColor
               : ReadableFontColor(background, kBlack);
  }
  const TColor highlight = yellow ? BrightenColor(HighlightColor, 25) : HighlightColor;
  // The highlighted car comes first, then TeamCar, then the other team cars if the option is on.
  // The test for an empty HighlightedCar matters: without it each empty cell would match and be
  // highlighted. Yellow laps get a brighter or darker variant, so they still stand out.
  if (!HighlightedCar.isEmpty() && cell.Number == HighlightedCar) {
    background = highlight;
  } else if (!cell.Number.isEmpty() && cell.Number == TeamCar.Number) {
    background = yellow ? DarkenColor(kYellowColor, 50) : TeamCarColor;
  } else if (mnuHighlightTeamCars->isChecked() && team >= 0) {
    background = highlight;
  }
  FillCell(painter, rect, background, font);
  DrawCarNumber(painter, rect, texts, cell.Number);
  if (cell.Has(kLapChartLapsDown)) {
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(rect.topLeft(), rect.topRight());
  }
  if (cell.Has(kLapChartPitLap)) {
    painter.setPen(QPen(ColorToQColor(PitColor), 1));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a 1 pixel pen reaches one pixel past its rectangle's width and height,
    // so the rectangle is shrunk to stay inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

// The car numbers are laid out once per font, a team car's in bold, as shaping a text is most of the
// cost of painting a cell.
CellTextCache& TfrmLapChart::CarNumberTexts(bool bold) {
  const QFont& gridFont = sgdResults->font();
  // The font is compared at each call, so a font set from the settings or the menu takes effect at
  // the next paint without a separate reset.
  if (gridFont != carNumberFont_) {
    carNumberFont_ = gridFont;
    QFont boldFont = gridFont;
    boldFont.setBold(true);
    carNumberTexts_[0].SetFont(gridFont);
    carNumberTexts_[1].SetFont(boldFont);
  }
  return carNumberTexts_[bold ? 1 : 0];
}

void TfrmLapChart::ClearDetails() {
  for (QLabel* label : {labNr, labLap, labLapTime, labLeader, labBehindLeader, labElapsedTime, labCarInFront,
                        labGapBehind, labDriver}) {
    label->clear();
  }
}

// Remembers the body cell for a later double click, shows its crossing details and highlights its
// car. An empty cell clears both labels and highlight.
void TfrmLapChart::sgdResultsSelectCell(int col, int row) {
  if (col < 1 || row < 1) return;
  SelectedCol = col;
  SelectedRow = row;
  const LapChartCell& cell = chart_.CellAt(col, row);
  if (cell.Number.isEmpty()) {
    ClearDetails();
    HighlightedCar.clear();
    sgdResults->viewport()->update();
    return;
  }
  const std::optional<LapChartDetails> details = LapChartCrossingDetails(chart_, col, row);
  // No details are found when the car is no longer in the live table or the lap is outside its
  // records. The labels and the highlight then stay as they were.
  if (!details) return;
  labNr->setText(details->Nr);
  labDriver->setText(details->Driver);
  labLap->setText(details->Lap);
  labElapsedTime->setText(details->ElapsedTime);
  labLapTime->setText(details->LapTime);
  labLeader->setText(details->Leader);
  labBehindLeader->setText(details->BehindLeader);
  labGapBehind->setText(details->GapBehind);
  labCarInFront->setText(details->CarInFront);
  // The highlight marks the car on every lap, so a change repaints the whole viewport, not just
  // the selected cell.
  if (labNr->text() != HighlightedCar) {
    HighlightedCar = labNr->text();
    sgdResults->viewport()->update();
  }
}

// Works on the cell last stored by sgdResultsSelectCell, and opens the time card only for a car
// the live table holds.
void TfrmLapChart::sgdResultsDblClick() {
  if (SelectedCol < 1 || SelectedRow < 1) return;
  const QString number = chart_.CellAt(SelectedCol, SelectedRow).Number;
  if (FindCompetitor(number) >= 0) ShowTimeCardForCars(number, Docking().MainForm);
}

// Moves the highlight to the car under the mouse but leaves the details panel with the selected
// cell. Over an empty cell the last highlight stays, and moving within the same car's cells causes
// no repaint.
void TfrmLapChart::HighlightCarAt(int col, int row) {
  if (!mnuDynamicHighlight->isChecked() || col < 1 || row < 1) return;
  const QString& number = chart_.CellAt(col, row).Number;
  if (number.isEmpty() || number == HighlightedCar) return;
  HighlightedCar = number;
  sgdResults->viewport()->update();
}

bool TfrmLapChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sgdResults->viewport() && event->type() == QEvent::MouseMove) {
    const QModelIndex index = sgdResults->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The title row is not a model row, so model row 0 is grid row 1.
    if (index.isValid()) HighlightCarAt(index.column(), index.row() + 1);
  }
  return TDockableForm::eventFilter(watched, event);
}

void TfrmLapChart::hideEvent(QHideEvent* event) {
  TDockableForm::hideEvent(event);
  // Every hide of its own stores the window's settings: not the hides while it reads them, nor the hide of
  // the program's end, which would undo the "Visible" the close has saved.
  if (!AppFileName.isEmpty() && !LoadingSettings() && !ProgramEnding()) SaveSettings(nullptr, {});
}

// The grid's present family and size serve as defaults for keys that are not stored.
void TfrmLapChart::LoadOwnSettings(const IniFile& ini, const QString& section) {
  QFont font = sgdResults->font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  setFont(font);
  sgdResults->setFont(font);
}

void TfrmLapChart::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Font"), font().family());
}

// Cancelling the dialog changes nothing. Form and grid are both set, because a widget given its
// own font no longer takes its parent's. The sizes are measured after that, and the non-null
// sender makes FormShow refill all rows.
void TfrmLapChart::SetFont() {
  const std::optional<QFont> chosen = ChooseFont(font());
  if (!chosen) return;
  setFont(*chosen);
  sgdResults->setFont(*chosen);
  sgdResults->SetDefaultRowHeight(sgdResults->fontMetrics().height() + 2);
  sgdResults->SetDefaultColWidth(sgdResults->fontMetrics().horizontalAdvance(QStringLiteral("XXX")) + 4);
  FormShow(mnuSetFont);
}

void TfrmLapChart::PrintChart() { PrintGridReport(*sgdResults, windowTitle()); }

// Saves the grid's texts, where mark letters follow the number: a pit lap of car 5 reads "5P".
void TfrmLapChart::SaveCSV() { SaveGridCsvAs(*sgdResults); }

}  // namespace tarvik
