/*
 * Shows the running order in a dockable window: it builds the grid and its pop-up menu, hands the
 * work to the model in Order, and paints the result cell by cell. The usual path of an action is
 * SyncOptions, a routine of the model, then ApplyOrder, so check marks, caption and timer interval
 * go in and come back. The model calls back into FillRunningOrderGrid, which therefore writes to
 * Order.Caption rather than to the window title. Refreshes come from crossings while the interval
 * of tmrUpdate is 0, and from the timer otherwise.
 */
#include "strategy/running_order_form.h"

#include <QDate>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/bounded_reads.h"
#include "common/colours.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "common/widgets/docking.h"
#include "common/widgets/edge_dock.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/report_commands.h"
#include "grids/team_car_list.h"
#include "model/class_side_files.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "reports/settings_tab_hooks.h"

namespace tarvik {
namespace {

// The update timer never runs faster than this.
constexpr int kMinimumRefreshInterval = 100;

QString FieldsFileName() { return DataFolder + QStringLiteral("RunningOrder.fields"); }

// The columns whose cells carry marker letters in front of their value.
bool MarkedColumn(const QString& header) {
  static const QStringList marked = {"Nr", "Line", "Elapsed", "Gap", "P"};
  return marked.contains(header);
}

// Marker letters in front of a live cell's value, turned into colours in their order; each one read
// is taken off the front.
void ApplyMarker(QString marker, TColor& background, TColor& text) {
  // Each prefix is tested once, in the order below. "Y*" gives a yellow cell with red text, while
  // in "*Y" the star is read only after the Y test, and the Y then has no effect.
  const auto take = [&marker](QLatin1String prefix) {
    if (!marker.startsWith(prefix)) return false;
    marker.remove(0, 1);
    return true;
  };
  if (take(QLatin1String("R"))) background = kRedColor, text = kWhite;
  // Tested before the single star, which would otherwise match and only turn the text red. One
  // character is removed, and the P left over matches none of the later tests.
  if (take(QLatin1String("*P"))) background = kRedColor, text = kWhite;
  if (take(QLatin1String("Y"))) background = kYellowColor;
  if (take(QLatin1String("U"))) background = kAquaColor;
  if (take(QLatin1String("G"))) background = kLimeColor;
  if (take(QLatin1String("*"))) text = kRedColor;
  if (take(QLatin1String("O"))) background = kFuchsiaColor;
}

}  // namespace

TfrmRunningOrder::TfrmRunningOrder(QWidget* owner)
    : TDockableForm(owner, "frmRunningOrder", "Running Order",
                    DockableTraits().FailureCaption("Error updating field")) {
  resize(349, 349);
  HeaderColor = TitleColor;
  QFont font(QStringLiteral("Tahoma"), 8);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  tmrUpdate->setObjectName("tmrUpdate");
  tmrUpdate->setInterval(0);
  connect(tmrUpdate, &QTimer::timeout, this, [this] { tmrUpdateTimer(); });
  sgdResults->setObjectName("sgdResults");
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(1);
  sgdResults->SetOnDrawCell(
      [this](int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
        sgdResultsDrawCell(col, row, rect, state, painter);
      });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgdResults);
  Grid.ColWidth = [this](int col) { return sgdResults->ColWidth(col); };
  Grid.SetColWidth = [this](int col, int width) { sgdResults->SetColWidth(col, width); };
  // Measured after the design font is set and the grid is placed in the window, since the width
  // depends on the grid's font.
  Grid.GapColumnWidth = SampleWidth(QStringLiteral("000.0000"));
  Order.FillGrid = [this] { FillRunningOrderGrid(); };
  Order.FillBlendLineGrid = [this] { Grid.FillBlendLine(Order, FillOptions()); };
  Order.UpdateTitles = [this] { UpdateTitles(); };
  // Built before UpdateTitles runs at the end, because the column widths depend on the check marks
  // of Show Details, Gap2Us and Driver Name.
  BuildMenu();
  // The cell is remembered for Hide Column and for the double click, which act on it later.
  connect(sgdResults, &StringGrid::CellMouseDown, this, [this](int col, int row) {
    ClickedCol = col;
    ClickedRow = row;
  });
  connect(sgdResults, &StringGrid::CellMouseUp, this,
          [this](int col, int row, Qt::MouseButton button) { sgdResultsMouseUp(col, row, button); });
  connect(sgdResults, &QAbstractItemView::doubleClicked, this, [this] { HideCarAt(ClickedCol, ClickedRow); });
  UpdateTitles();
}

// Adds the item to ppmMenu itself. Items for a submenu are made with AddCheckItem instead and
// added to it explicitly.
QAction* TfrmRunningOrder::Item(const char* name, const QString& caption, const QString& shortcut,
                                bool checkable, bool checked) {
  return AddMenuItem(*ppmMenu, name, caption, shortcut, checkable, checked);
}

void TfrmRunningOrder::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  mnuClearFreeze = Item("mnuClearFreeze", "Clear Freeze", "Alt+C", false);
  mnuFreezeField = Item("mnuFreezeField", "Freeze Field", "Alt+F", false);
  mnuUndo = Item("mnuUndo", "Undo", "Ctrl+Z", false);
  mnuBlendLine = Item("mnuBlendLine", "BlendLine", "Alt+B", true);
  mnuPause = Item("mnuPause", "Pause", "Alt+P", true);
  mnuRestart = Item("mnuRestart", "Restart", "Alt+R", true);
  mnuStartGrid = Item("mnuStartGrid", "Start Grid", "Alt+S", true);
  mnuSetLeader = Item("mnuSetLeader", "Set Leader", "Ctrl+L", false);
  mnuShowDetails = Item("mnuShowDetails", "Show Details", "Alt+D", true, true);
  mnuShowSpeed = Item("mnuShowSpeed", "- Show Speed", {}, true);
  mnuGap2Us = Item("mnuGap2Us", "Gap2Us", "Alt+G", true);
  mnuGapPrecision = Item("mnuGapPrecision", "- Gap Precision", {}, false);
  mnuShowDriver = Item("mnuShowDriver", "Driver Name", "Alt+N", true);
  mnuShowLastName = Item("mnuShowLastName", "- Last Name Only", {}, true);
  mnuHighlightGap = Item("mnuHighlightGap", "Highlight Gap", {}, true);
  mnuHighlightLeadLap = Item("mnuHighlightLeadLap", "Highlight Lead Lap", {}, true);
  mnuHighlightLeadLap->setToolTip("Highlight cars on the Lead Lap");
  mnuHighlightPassAround = Item("mnuHighlightPassAround", "Highlight Pass Around", {}, true, true);
  mnuPassAroundColor = Item("mnuPassAroundColor", "> Pass Around Color", {}, false);
  QMenu* highlight = ppmMenu->addMenu("> Highlight ");
  // The submenu's own action stands for the whole submenu, so hiding mnuHighlightLL hides
  // everything under it.
  mnuHighlightLL = highlight->menuAction();
  mnuHighlightLL->setObjectName("mnuHighlightLL");
  mnuCautionOnly = AddCheckItem("mnuCautionOnly", "Caution Only");
  mnuCautionOnly->setChecked(true);
  mnuTeamClassOnly = AddCheckItem("mnuTeamClassOnly", "Team Class Only");
  highlight->addActions({mnuCautionOnly, mnuTeamClassOnly});
  mnuLapDownAFTERCaution = Item("mnuLapDownAFTERCaution", "Lap Down AFTER Caution", {}, true);
  mnuLiveRank = Item("mnuLiveRank", "Live Rank", "Alt+L", true, true);
  mnuLiveRank->setToolTip("Rank updated at each timeline");
  mnuShadedRows = Item("mnuShadedRows", "Shaded  Rows", {}, true, true);
  mnuHideInactive = Item("mnuHideInactive", "Hide Inactive", {}, true, true);
  mnuAutoFreezeField = Item("mnuAutoFreezeField", "Auto Freeze On FCY", {}, true);
  mnuShowLastCaronLap = Item("mnuShowLastCaronLap", "Show Last Car on Lap", {}, true);
  mnuPostPitCar = Item("mnuPostPitCar", "Post Pit Car", {}, true);
  mnuHighlightLSP = Item("mnuHighlightLSP", "Highlight Laps Since Pit", {}, true);
  mnuLSPThresholds = Item("mnuLSPThresholds", "LSP Thresholds", {}, false);
  mnuHighlightTeamCars = Item("mnuHighlightTeamCars", "Highlight Team Cars", {}, true);
  mnuHideColumn = Item("mnuHideColumn", "Hide Column", {}, false);
  ppmMenu->addSeparator();
  mnuExcludeOtherClasses = Item("mnuExcludeOtherClasses", "Exclude Other Classes", "Alt+X", true);
  mnuIncludeClassLeaders = Item("mnuIncludeClassLeaders", "Include Class Leaders", {}, true);
  QMenu* classes = ppmMenu->addMenu("Classes");
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAll = AddCheckItem("mnuAll", "All");
  classes->addAction(mnuAll);
  mnuHighlightTeamClassLeaderOnly =
      Item("mnuHighlightTeamClassLeaderOnly", "Highlight Team Class Leader Only", {}, true);
  mnuExcludeEmergencyCars = Item("mnuExcludeEmergencyCars", "Exclude Emergency (E) Cars", {}, true);
  ppmMenu->addSeparator();
  mnuFont = Item("mnuFont", "Font", {}, false);
  mnuTimedRefreshes = Item("mnuTimedRefreshes", "Refresh Rate", {}, false);
  mnuSaveCSV = Item("mnuSaveCSV", "Save CSV", "Ctrl+S", false);
  mnuPrint = Item("mnuPrint", "Print", "Ctrl+P", false);
  mnuClose = Item("mnuClose", "Close", "F9", false);
  mnuRefresh = Item("mnuRefresh", "Refresh", "F5", false);
  mnuResetColumns = Item("mnuResetColumns", "Reset Columns", {}, false);
  mnuSaveLayout = Item("mnuSaveLayout", "Save Layout", {}, false);
  mnuCopyDatatoClipboard = Item("mnuCopyDatatoClipboard", "Copy Data to Clipboard", "Ctrl+C", false);
  mnuCopyImageToClipboard = Item("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Shift+Ctrl+C", false);
  mnuDocktoMain = Item("mnuDocktoMain", "Dock to Main", {}, true);
  mnuDocktoResults = Item("mnuDocktoResults", "Dock to Results", {}, true);
  mnuOpenOnCaution = Item("mnuOpenOnCaution", "Open On Caution", {}, true, true);

  // What this build never offers: the class options, the laps-since-pit highlight, and the freeze,
  // start-grid and restart machinery (nothing starts a line order or takes a freeze).
  for (QAction* item : {mnuExcludeOtherClasses, mnuClasses, mnuAll, mnuTeamClassOnly, mnuIncludeClassLeaders,
                        mnuLapDownAFTERCaution}) {
    // Unchecked as well as hidden, because other routines still read check marks from this group.
    item->setChecked(false);
    item->setVisible(false);
  }
  for (QAction* item : {mnuHighlightLSP, mnuLSPThresholds}) item->setVisible(false);
  for (QAction* item : {mnuFreezeField, mnuStartGrid, mnuRestart, mnuClearFreeze, mnuBlendLine, mnuSetLeader,
                        mnuOpenOnCaution, mnuAutoFreezeField}) {
    item->setVisible(false);
    // A disabled action is not triggered by its shortcut, so Alt+F or Alt+S cannot start these
    // routines.
    item->setEnabled(false);
  }
  mnuLapDownAFTERCaution->setEnabled(false);

  for (QAction* item :
       {mnuBlendLine, mnuRestart, mnuStartGrid, mnuShowDetails, mnuGap2Us, mnuShowDriver, mnuHighlightLeadLap,
        mnuHighlightPassAround, mnuLapDownAFTERCaution, mnuLiveRank, mnuShadedRows, mnuHideInactive,
        mnuExcludeOtherClasses, mnuIncludeClassLeaders, mnuAll, mnuExcludeEmergencyCars}) {
    // The triggered signal is sent after the click has changed the check mark, so toggleMenuItem
    // reads the new state. Calling setChecked from code does not send it, so the marks changed
    // there do not call it again.
    connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
  }
  // Highlight options that change only the colours.
  for (QAction* item : {mnuCautionOnly, mnuHighlightTeamClassLeaderOnly}) {
    connect(item, &QAction::triggered, this, [this] {
      // The painting compares against this number, so it is looked up anew before the repaint. The
      // rows themselves stay as they are.
      team_class_leader_ = TeamClassLeader();
      sgdResults->viewport()->update();
    });
  }
  connect(mnuClearFreeze, &QAction::triggered, this, [this] { ClearFreeze(); });
  connect(mnuFreezeField, &QAction::triggered, this, [this] {
    Order.ClearFrozenOrder();
    ApplyOrder();
  });
  connect(mnuUndo, &QAction::triggered, this, [this] {
    Order.HiddenCars.clear();
    Order.FreezeOrder.clear();
  });
  connect(mnuSetLeader, &QAction::triggered, this, [this] {
    SyncOptions();
    Order.SetLeader(
        InputBox(QStringLiteral("Select Leader"), QStringLiteral("Enter Car Number of Leader"), {}));
    ApplyOrder();
  });
  connect(mnuGapPrecision, &QAction::triggered, this, [this] {
    SetGapPrecision(InputBox(QStringLiteral("Gap Precision"),
                             QStringLiteral("Enter number of digits to display"),
                             QString::number(DisplayPrecision)));
  });
  connect(mnuHighlightGap, &QAction::triggered, this, [this] {
    // Shown in seconds although GapThreshold is kept in time units: 15000 with a factor of 10 is
    // 1.5.
    const double seconds = GapThreshold / 1000.0 / std::max(ViewSessionInfo.TimeFactor, 1);
    SetHighlightGap(InputBox(QStringLiteral("Gap Threshold"),
                             QStringLiteral("Gap to highlight, 0 to disable."),
                             FormatDecimals(seconds, ViewSessionInfo.TimeDigits)));
  });
  connect(mnuTimedRefreshes, &QAction::triggered, this, [this] {
    SetRefreshRate(InputBox(QStringLiteral("Update Interval"),
                            QStringLiteral("Update Interval (ms), 0=event driven"),
                            QString::number(tmrUpdate->interval())));
  });
  connect(mnuHideColumn, &QAction::triggered, this, [this] {
    // Width 0 hides the column but keeps its header and cells. UpdateTitles sets widths by header,
    // so a column it shows comes back when it next runs.
    if (ClickedCol >= 0 && ClickedCol < sgdResults->ColCount()) sgdResults->SetColWidth(ClickedCol, 0);
  });
  connect(mnuFont, &QAction::triggered, this, [this] { SetFont(); });
  connect(mnuPassAroundColor, &QAction::triggered, this, [this] { setPassAroundColor(); });
  for (QAction* item : {mnuDocktoMain, mnuDocktoResults})
    connect(item, &QAction::triggered, this, [this, item] { DocktoMain(item); });
  // What is saved, printed and copied is what the grid shows: values without their colour letters.
  connect(mnuSaveCSV, &QAction::triggered, this, [this] { SaveGridCsvAs(*sgdResults, ShownCells()); });
  connect(mnuPrint, &QAction::triggered, this,
          [this] { PrintGridReport(*sgdResults, windowTitle(), ShownCells()); });
  connect(mnuClose, &QAction::triggered, this, [this] { close(); });
  connect(mnuRefresh, &QAction::triggered, this, [this] { mnuRefreshClick(); });
  connect(mnuResetColumns, &QAction::triggered, this, [this] { UpdateTitles(true); });
  connect(mnuSaveLayout, &QAction::triggered, this, [this] { SaveLayout(); });
  connect(mnuCopyDatatoClipboard, &QAction::triggered, this,
          [this] { CopyGridText(*sgdResults, ShownCells()); });
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { CopyPicture(*this); });
  // Set again at each opening, so the class items stay hidden and unchecked whatever changed them
  // in between.
  connect(ppmMenu, &QMenu::aboutToShow, this, [this] {
    mnuClasses->setVisible(false);
    mnuAll->setChecked(false);
  });
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling view Qt gives this position relative to the viewport, so it is mapped from
  // there and not from the grid.
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(sgdResults->viewport()->mapToGlobal(at)); });
}

// Crossings refresh the window only while the timer interval is 0. With an interval set,
// tmrUpdateTimer does the work, and following both would refresh it twice over.
bool TfrmRunningOrder::Follows(DataChange change) const {
  return change == DataChange::Crossings && tmrUpdate->interval() == 0;
}

// Must run before a routine of the model whose result goes through ApplyOrder. Caption and
// interval go along because ApplyOrder writes both back: without this step it could put an old
// title and an old timer rate on the window.
void TfrmRunningOrder::SyncOptions() {
  RunningOrderOptions& o = Order.Options;
  o.Pause = mnuPause->isChecked();
  o.StartGrid = mnuStartGrid->isChecked();
  o.Restart = mnuRestart->isChecked();
  o.BlendLine = mnuBlendLine->isChecked();
  o.HideInactive = mnuHideInactive->isChecked();
  o.ExcludeEmergencyCars = mnuExcludeEmergencyCars->isChecked();
  o.ShowLastName = mnuShowLastName->isChecked();
  o.ShowSpeed = mnuShowSpeed->isChecked();
  o.LiveRank = mnuLiveRank->isChecked();
  o.ShowLastCarOnLap = mnuShowLastCaronLap->isChecked();
  o.WindowVisible = Visible();
  o.Floating = !Docked();
  Order.Caption = windowTitle();
  Order.UpdateInterval = tmrUpdate->interval();
}

// What the model changed goes back to the window: its caption, the items it unchecked, the timer.
void TfrmRunningOrder::ApplyOrder() {
  setWindowTitle(Order.Caption);
  mnuStartGrid->setChecked(Order.Options.StartGrid);
  mnuRestart->setChecked(Order.Options.Restart);
  mnuBlendLine->setChecked(Order.Options.BlendLine);
  // Only a changed interval touches the timer. Setting the interval of a running QTimer starts its
  // wait afresh, so doing it at each refresh could keep it from firing.
  if (Order.UpdateInterval != tmrUpdate->interval()) {
    tmrUpdate->setInterval(Order.UpdateInterval);
    if (Order.UpdateInterval > 0) tmrUpdate->start();
  }
}

RunningOrderFillOptions TfrmRunningOrder::FillOptions() const {
  // Filled by position, so the order must follow the members of RunningOrderFillOptions.
  return {mnuGap2Us->isChecked(), mnuPostPitCar->isChecked(), GapThreshold, CautionGapThreshold,
          DisplayPrecision};
}

void TfrmRunningOrder::RefreshContents(DataChange change) {
  if (change == DataChange::Shown) {
    FillingGrid = false;
    if (Order.FreezeLapIndex >= 0 && Order.FreezeLineIndex >= 0) {
      // Silver stands for a freeze tied to a stored lap line, which can be retaken; yellow or aqua
      // for frozen cars without one, and the title colour for no freeze.
      HeaderColor = kSilverColor;
    } else if (Order.FreezeOrder.isEmpty()) {
      HeaderColor = TitleColor;
    } else {
      HeaderColor = mnuBlendLine->isChecked() ? kAquaColor : kYellowColor;
    }
    // The row height comes from the grid's font with 2 pixels to spare, so it has to be set again
    // after a font change.
    sgdResults->SetDefaultRowHeight(sgdResults->fontMetrics().height() + 2);
    if (EdgeHolder()) Docking().splRunningOrder->show();
  }
  RefreshRunningOrder();
}

void TfrmRunningOrder::RefreshRunningOrder() {
  team_class_leader_ = TeamClassLeader();
  SyncOptions();
  Order.RefreshRunningOrder();
  ApplyOrder();
}

// Runs as the model's FillGrid, usually between SyncOptions and ApplyOrder. Messages go into
// Order.Caption, because ApplyOrder would replace a title set directly.
void TfrmRunningOrder::FillRunningOrderGrid() {
  if (mnuPause->isChecked()) {
    if (!Order.Caption.contains(QLatin1String("PAUSED"))) Order.Caption.prepend(QStringLiteral("PAUSED - "));
    return;
  }
  // A fill that starts while another is running is turned away, with "?" in the caption of a
  // floating window.
  if (FillingGrid) {
    if (!Docked()) Order.Caption = QStringLiteral("?");
    return;
  }
  FillingGrid = true;
  try {
    if (!mnuBlendLine->isChecked() || Order.LineOrder.isEmpty()) {
      const int frozen = sgdResults->Cells().FindColumn(QStringLiteral("P-"));
      // Both sides equal means the columns do not fit the frozen order: no frozen cars but a
      // visible "P-", or frozen cars with "P-" at width 0. UpdateTitles then puts the widths
      // right.
      if (frozen >= 0 && Order.FreezeOrder.isEmpty() == (sgdResults->ColWidth(frozen) > 0)) UpdateTitles();
    }
    Grid.Fill(Order, FillOptions());
  } catch (const std::exception&) {
    Order.Caption = QStringLiteral("Error");
  }
  // Reached after a caught error as well; with the guard left set, later fills would be refused.
  FillingGrid = false;
}

void TfrmRunningOrder::UpdateLineOrder(const TCompetitorInfo& car) {
  SyncOptions();
  Order.UpdateLineOrder(car);
  ApplyOrder();
}

void TfrmRunningOrder::UpdateBlendedFreeze(const TCompetitorInfo& car) {
  SyncOptions();
  Order.UpdateBlendedFreeze(car);
  ApplyOrder();
}

int TfrmRunningOrder::SampleWidth(const QString& sample) const {
  // The 5 extra pixels are the margin the painting leaves at the right of the text.
  return sgdResults->fontMetrics().horizontalAdvance(sample) + 5;
}

// Sets the column headers, from the fields file or the defaults, and then the widths by header
// name. The widths depend on the check marks and on whether a frozen order is held, so this has to
// run after either changes. The headers are written back to the file near the end.
void TfrmRunningOrder::UpdateTitles(bool defaultColumns) {
  GridCells& cells = sgdResults->Cells();
  const QStringList& defaults = DefaultRunningOrderHeaders();
  sgdResults->SetColCount(static_cast<int>(defaults.size()));
  QFile file(FieldsFileName());
  if (!defaultColumns && !DataFolder.isEmpty() && file.exists()) {
    QStringList headers;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      headers = QString::fromUtf8(file.readAll()).split(u'\n');
      file.close();
      // Blank lines within the file stay as unnamed columns; those at the end are dropped, as the
      // file is written with a closing line break.
      for (QString& header : headers) header = header.trimmed();
      while (!headers.isEmpty() && headers.last().isEmpty()) headers.removeLast();
    }
    if (headers.isEmpty() || headers.size() > defaults.size()) {
      // A file with no headers, or with more than there are columns, is set aside under a dated
      // name instead of being used.
      QFile::rename(FieldsFileName(), DataFolder + QStringLiteral("RunningOrder_") +
                                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                          QStringLiteral(".fields"));
    } else {
      // A file with fewer headers than columns gives empty text for the missing ones, so the
      // columns at the right end are unnamed.
      for (int col = 0; col < defaults.size(); ++col) cells.SetCell(col, 0, headers.value(col));
    }
  } else {
    for (int col = 0; col < defaults.size(); ++col) cells.SetCell(col, 0, defaults[col]);
  }
  const bool frozen = !Order.FreezeOrder.isEmpty();
  // A gap on track runs past a minute behind a car in the pit lane: its column holds the minutes.
  const QString gapSample = ShowMinutes ? QStringLiteral("0:00.0000") : QStringLiteral("000.0000");
  // Works by header because the file can hold the columns in any order. A header that is not there
  // is passed over, and an empty sample hides the column.
  const auto width = [&](const char* header, const QString& sample) {
    const int col = cells.FindColumn(QString::fromUtf8(header));
    if (col >= 0) sgdResults->SetColWidth(col, sample.isEmpty() ? 0 : SampleWidth(sample));
  };
  width("#", "00");
  width("P-", frozen ? "00" : "");
  width("Nr-", frozen ? "000" : "");
  width("±", frozen ? "000" : "");
  width("Nr", "000");
  width("Gap", gapSample);
  width("Lap", "000");
  width("P", "00");
  const bool details = mnuShowDetails->isChecked();
  if (details && !frozen) {
    for (const char* hidden : {"Lap-", "Line-", "Elapsed-", "Gap-"}) width(hidden, {});
    for (const char* header : {"Gap2Us", "BehindUs", "LastLap"}) {
      // A header missing from the file is given an unnamed column. The test for above 0 leaves the
      // fixed column 0 alone and also rules out a search that found none.
      const int empty = cells.FindColumn(QString());
      if (cells.FindColumn(QString::fromUtf8(header)) < 0 && empty > 0)
        cells.SetCell(empty, 0, QString::fromUtf8(header));
    }
  } else if (details) {
    width("Lap-", "000");
    width("Line-", "XXXX");
    width("Elapsed-", "00:00:00.0000");
    width("Gap-", gapSample);
  }
  if (details) {
    width("Line", "XXXX");
    width("Elapsed", "0:00:00.0000");
    width("LSP", "000");
    width("LD", frozen ? "-00" : "00");
    // Gaps to the team car need a team car, so without one both columns stay hidden.
    const bool gaps = mnuGap2Us->isChecked() && !TeamCar.Number.isEmpty();
    width("Gap2Us", gaps ? "000.0000" : "");
    width("BehindUs", gaps ? "000.0000" : "");
    width("LastLap", "0:00.0000");
  } else {
    for (const char* hidden : {"Lap-", "Line-", "Elapsed-", "Gap-", "Line", "Elapsed", "LSP", "LD", "Gap2Us",
                               "BehindUs", "LastLap"}) {
      width(hidden, {});
    }
  }
  width("Driver", mnuShowDriver->isChecked() ? "XXXXXXXXXXXXXXX" : "");
  // Writing here keeps the file in step with the headers, including ones just added above.
  if (!DataFolder.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    QStringList headers;
    for (int col = 0; col < cells.ColCount(); ++col) headers << cells.Cell(col, 0);
    file.write(headers.join(u'\n').toUtf8() + '\n');
  }
  // A floating window is made just wide enough for the columns, their grid lines and the vertical
  // scroll bar; a docked one keeps the width of its place.
  if (!Docked()) {
    int total = 0;
    for (int col = 0; col < sgdResults->ColCount(); ++col)
      total += sgdResults->ColWidth(col) + sgdResults->GridLineWidth();
    resize(total + sgdResults->verticalScrollBar()->sizeHint().width() + 2, height());
  }
}

void TfrmRunningOrder::toggleMenuItem(QAction* sender) {
  QString caption = QStringLiteral("Running Order");
  // Element 0 is a placeholder, so a freeze holds a car only from size 2 on.
  const bool frozen = Order.FreezeOrder.size() >= 2;
  if (frozen) {
    const TRunningOrderDetail& first = Order.FreezeOrder.at(1);
    caption = QStringLiteral("Freeze on Lap %1 at ").arg(first.Lap + 1) +
              FormatSeconds(first.LineTime / 1000.0 / std::max(ViewSessionInfo.TimeFactor, 1), true, 4);
  }
  if (mnuLiveRank->isChecked()) caption += QStringLiteral(" (Live Rank)");
  // Choosing the start grid or the restart switches off the other one and the blend line.
  if (sender == mnuStartGrid || sender == mnuRestart) mnuBlendLine->setChecked(false);
  if (sender == mnuStartGrid) mnuRestart->setChecked(false);
  if (sender == mnuRestart) mnuStartGrid->setChecked(false);
  if (sender == mnuAll) mnuAll->setChecked(false);
  mnuHighlightLL->setVisible(false);
  mnuIncludeClassLeaders->setVisible(false);
  // Comes after the check marks are settled, so the model sees the final choice. It also copies
  // the window title into Order.Caption, which is why the caption is assigned below it.
  SyncOptions();
  if (mnuStartGrid->isChecked()) {
    Order.Caption = caption + QStringLiteral(" Start Grid");
    Order.FreezeOrder.clear();
    // Both indices are cleared so that the grid lap is searched for anew.
    Order.GridOrderLapIndex = Order.GridOrderLineIndex = -1;
    Order.BuildStartGridOrder();
  } else if (mnuRestart->isChecked()) {
    Order.Caption = QStringLiteral("ReStart");
    Order.GridOrderLapIndex = Order.GridOrderLineIndex = -1;
    Order.BuildRestartOrder();
  } else {
    Order.Caption = mnuBlendLine->isChecked() ? caption + QStringLiteral(" BlendLine included") : caption;
  }
  if (mnuExcludeOtherClasses->isChecked()) Order.Caption += QStringLiteral(" - Exclude Other Classes");
  // The rows show what the order is measured against: yellow for a freeze, blue for the blend line.
  if (mnuBlendLine->isChecked()) {
    SetBackground(kBlueColor);
  } else if (frozen) {
    SetBackground(kYellowColor);
  } else if (Docking().MainForm) {
    // Without a freeze or blend line the rows take the main window's colour again.
    SetBackground(QColorToColor(Docking().MainForm->palette().color(QPalette::Window)));
  }
  // Comes before RefreshRunningOrder, which runs SyncOptions and would otherwise copy the old
  // title over the new caption.
  ApplyOrder();
  UpdateTitles();
  RefreshRunningOrder();
  SettingsTabs.tabF9Show();
}

void TfrmRunningOrder::ClearFreeze() {
  UpdateTitles();
  Order.FreezeLapIndex = Order.FreezeLineIndex = Order.GridOrderLapIndex = Order.GridOrderLineIndex = -1;
  tmrUpdate->stop();
  tmrUpdate->setInterval(0);
  Order.Caption = QStringLiteral("Running Order");
  HeaderColor = TitleColor;
  FillRunningOrderGrid();
  // Set after the fill, which may have put its own text into Order.Caption.
  setWindowTitle(Order.Caption);
}

void TfrmRunningOrder::mnuRefreshClick() {
  UpdateTitles();
  SyncOptions();
  if (mnuStartGrid->isChecked()) {
    Order.GridOrderLapIndex = -1;
    Order.BuildStartGridOrder();
  } else if (mnuRestart->isChecked()) {
    Order.BuildRestartOrder();
    // Cleared after the build, so the next BuildRestartOrder looks for the latest restart again.
    Order.GridOrderLapIndex = -1;
  } else {
    Order.RetakeFreeze();
  }
  FillRunningOrderGrid();
  ApplyOrder();
}

void TfrmRunningOrder::tmrUpdateTimer() {
  SyncOptions();
  // Retaken first, so that the places changed are counted against the current freeze. Without a
  // freeze line it does nothing. A retaken freeze also switches off start grid, restart and blend
  // line, and ApplyOrder shows that in the menu.
  Order.RetakeFreeze();
  Order.RefreshRunningOrder();
  ApplyOrder();
}

// An answer of 0 turns the timer off and the window follows crossings again; negative numbers and
// text that is not a number are ignored. Values from 1 to 99 are raised, so 40 becomes 100.
void TfrmRunningOrder::SetRefreshRate(const QString& answer) {
  const std::optional<int32_t> interval = TryStrToInt(answer.trimmed());
  if (!interval || *interval < 0) return;
  if (*interval == 0) {
    // The timer has to be stopped, because a running QTimer with interval 0 fires whenever the
    // event loop is idle.
    tmrUpdate->stop();
    tmrUpdate->setInterval(0);
    return;
  }
  tmrUpdate->setInterval(std::max(*interval, kMinimumRefreshInterval));
  tmrUpdate->start();
}

void TfrmRunningOrder::SetHighlightGap(const QString& answer) {
  if (const std::optional<double> seconds = TryStrToFloatLocale(answer.trimmed())) {
    GapThreshold = RoundToInt(*seconds * 1000.0 * std::max(ViewSessionInfo.TimeFactor, 1));
  }
  const double shown = GapThreshold / 1000.0 / std::max(ViewSessionInfo.TimeFactor, 1);
  mnuHighlightGap->setText(QStringLiteral("Highlight Gap (") + QString::number(shown) + u')');
  // The click has already flipped the check mark, so it is set again from the thresholds. The item
  // stays checked while either is above 0.
  mnuHighlightGap->setChecked(GapThreshold > 0 || CautionGapThreshold > 0);
  SettingsTabs.tabF9Show();
}

void TfrmRunningOrder::SetGapPrecision(const QString& answer) {
  // Accepts 0 to 9 digits; other answers keep the old precision.
  if (const std::optional<int32_t> digits = TryStrToInt(answer.trimmed());
      digits && *digits >= 0 && *digits <= 9) {
    DisplayPrecision = *digits;
  }
}

void TfrmRunningOrder::HideCarAt(int col, int row) {
  if (col <= 0 || row <= 0) return;
  const QString header = sgdResults->Cell(col, 0);
  const TRunningOrderArray* list = nullptr;
  if (header == QLatin1String("Nr-"))
    list = mnuBlendLine->isChecked() ? &Order.LineOrder : &Order.FreezeOrder;
  if (header == QLatin1String("Nr")) list = &Order.RunningOrderRows;
  // Grid rows and list elements share their index, because element 0 stands where the header row
  // is. Only the two number columns have a list, so a double click elsewhere does nothing.
  if (!list || row >= list->size()) return;
  // This is a copy, because HideCar can remove the entry from the list it was read from.
  const QString number = list->at(row).Number;
  if (!ConfirmYesNo(QStringLiteral("Hide Car ") + number + u'?')) return;
  SyncOptions();
  Order.HideCar(number);
  ApplyOrder();
}

// Gives the text without its marker letters. Marked columns give the value on its own, and the two
// gap columns do so when there is a value; the header and rows beyond the model's rows give the
// cell's text unchanged.
QString TfrmRunningOrder::ShownText(int col, int row) const {
  const QString& text = sgdResults->Cell(col, row);
  if (row == 0 || row >= Order.RunningOrderRows.size()) return text;
  const QString& header = sgdResults->Cell(col, 0);
  const RunningOrderCell& cell = Grid.CellAt(col, row);
  if (MarkedColumn(header)) return cell.Value;
  const bool gap = header == QLatin1String("Gap2Us") || header == QLatin1String("BehindUs");
  return gap && !cell.Value.isEmpty() ? cell.Value : text;
}

GridCells TfrmRunningOrder::ShownCells() const {
  GridCells shown(sgdResults->ColCount(), sgdResults->RowCount());
  for (int row = 0; row < shown.RowCount(); ++row)
    for (int col = 0; col < shown.ColCount(); ++col) shown.SetCell(col, row, ShownText(col, row));
  return shown;
}

// Colours are laid on in steps, and a later step replaces an earlier one: crossing flag, team or
// highlighted car, marker letters, lead lap, shading, pass around, gap marks, and the pit blue
// last. Moving a step changes which one wins.
void TfrmRunningOrder::sgdResultsDrawCell(int col, int row, const QRect& rect, GridDrawState state,
                                          QPainter& painter) {
  // The grid can hold more rows than the model; those are painted plainly. Row 0 is painted below
  // even when the model has no rows.
  if (row >= Order.RunningOrderRows.size() && row > 0) {
    sgdResults->PaintDefaultCell(col, row, rect, state, painter);
    return;
  }
  const QString header = sgdResults->Cell(col, 0);
  QString text = sgdResults->Cell(col, row);
  // SetBackground changes this palette colour, so the blend line or freeze colour shows in cells
  // that no later step covers.
  TColor background = QColorToColor(palette().color(QPalette::Window));
  TColor font = kBlack;
  bool pit = false;
  if (row == 0) {
    background = HeaderColor;
  } else {
    const TRunningOrderDetail& entry = Order.RunningOrderRows.at(row);
    // Read by header and without marker letters, so that it can be compared with the team car's
    // number whichever column is being painted.
    const QString car = Grid.CellAt(sgdResults->Cells().FindColumn(QStringLiteral("Nr")), row).Value;
    if (entry.CrossingFlag == QLatin1String("Y")) background = kYellowColor;
    if (!car.isEmpty() && car == TeamCar.Number) {
      background = TeamCarColor;
    } else if (mnuHighlightTeamClassLeaderOnly->isChecked()) {
      if (!car.isEmpty() && car == team_class_leader_) background = HighlightColor;
    } else if (mnuHighlightTeamCars->isChecked() && TeamCarIndex(car) >= 0) {
      background = HighlightColor;
    }
    const RunningOrderCell& cell = Grid.CellAt(col, row);
    text = ShownText(col, row);
    if (MarkedColumn(header)) {
      ApplyMarker(cell.Marker, background, font);
      pit = cell.Pit;
    }
    if (mnuHighlightLeadLap->isChecked() && ViewSessionInfo.RunType == QLatin1String("R") &&
        (header == QLatin1String("Lap") || header == QLatin1String("LD"))) {
      if (const TCompetitorInfo* viewCar = FindViewCar(car)) {
        // Cars on the lead lap turn white and lapped cars yellow. On a cell that is already yellow
        // the text turns red instead, so a lapped car still stands out.
        if (viewCar->LapsBLeader < 1) {
          background = kWhite;
        } else if (background == kYellowColor) {
          font = kRedColor;
        } else {
          background = kYellowColor;
        }
      }
    }
    // Shades every second block of RowsToShade rows: with 3, row 4 gives (4 - 1) / 3 = 1 and is
    // darkened, while rows 7 to 9 give 2 and are not. The lower bound of 1 prevents a division by
    // zero.
    if (mnuShadedRows->isChecked() && ((row - 1) / std::max(RowsToShade, 1)) % 2 == 1 &&
        car != TeamCar.Number) {
      background = DarkenColor(background, 25);
    }
    // The cars that pass around, by their number, over the flag they crossed under and unshaded.
    if (header == QLatin1String("Nr") && mnuHighlightPassAround->isChecked() &&
        Order.PassesAround(row, mnuCautionOnly->isChecked())) {
      background = PassAroundColor;
    }
    if (header == QLatin1String("Gap2Us") || header == QLatin1String("BehindUs")) {
      if (cell.Marker.startsWith(QLatin1String("--"))) background = kRedColor;
      if (cell.Marker.startsWith(u'+')) background = kLimeColor;
    }
    if (pit) background = kBlueColor;
  }
  painter.fillRect(rect, ColorToQColor(background));
  painter.setPen(ColorToQColor(ReadableFontColor(background, font)));
  painter.drawText(rect.adjusted(0, 0, -5, 0), row == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter,
                   text);
  if (pit) {
    painter.setPen(QPen(ColorToQColor(kBlueColor), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
  }
}

void TfrmRunningOrder::SaveLayout() {
  FileDialogOptions options;
  options.title = QStringLiteral("Save Layout");
  options.filter = QStringLiteral("Configuration Files|*.ini|All Files|*.*");
  options.defaultExt = QStringLiteral(".ini");
  const QString fileName = WithDefaultExtension(AppDialogs().SaveFileName(options), options.defaultExt);
  if (fileName.isEmpty()) return;
  IniFile ini(fileName);
  // Only the grid's columns go into the chosen file, not the window's own settings.
  SaveGridColumns(*sgdResults, ini);
  if (!ini.UpdateFile()) ShowError(QStringLiteral("Could not save ") + fileName);
}

void TfrmRunningOrder::SetFont() {
  const std::optional<QFont> chosen = ChooseFont(sgdResults->font());
  if (!chosen) return;
  sgdResults->setFont(*chosen);
  FormShow();
}

void TfrmRunningOrder::hideEvent(QHideEvent* event) {
  TDockableForm::hideEvent(event);
  if (EdgeHolder()) Docking().splRunningOrder->hide();
  // Hiding the window saves its settings. That is skipped during loading, when half-read values
  // would be written back.
  if (!AppFileName.isEmpty() && !LoadingSettings() && !ProgramEnding()) SaveSettings(nullptr, {});
}

// Out of a right edge (into a tab, floating, or on the way to the other edge), the window is no
// longer held to its docked width and the items no longer say it is docked there.
void TfrmRunningOrder::changeEvent(QEvent* event) {
  TDockableForm::changeEvent(event);
  // Other changes are ignored, and so is a parent change before BuildMenu has made the items. A
  // window still at an edge keeps its width limits and check marks.
  if (event->type() != QEvent::ParentChange || !mnuDocktoMain || EdgeHolder()) return;
  setMinimumWidth(0);
  setMaximumWidth(QWIDGETSIZE_MAX);
  mnuDocktoMain->setChecked(false);
  mnuDocktoResults->setChecked(false);
  if (EdgeSplitter* splitter = Docking().splRunningOrder) splitter->hide();
}

QWidget* TfrmRunningOrder::EdgeHolder() const { return RightEdgeHolder(*this, Docking().splRunningOrder); }

void TfrmRunningOrder::DocktoMain(QAction* sender) {
  // The click has already changed the sender's mark. Only one of the two docks can be chosen, and
  // with neither marked the site is empty.
  if (sender == mnuDocktoMain && mnuDocktoMain->isChecked()) mnuDocktoResults->setChecked(false);
  if (sender == mnuDocktoResults && mnuDocktoResults->isChecked()) mnuDocktoMain->setChecked(false);
  const QString site = mnuDocktoResults->isChecked() ? QStringLiteral("pnlTop")
                       : mnuDocktoMain->isChecked()  ? QStringLiteral("frmMain")
                                                     : QString();
  // A window already at an edge keeps its width; otherwise the width from WindowPosition is used.
  // When no site takes it and it is still at an edge, it is undocked.
  if (DockAtSite(site, EdgeHolder() ? width() : WindowPosition.width())) return;
  if (EdgeHolder()) Undock();
}

bool TfrmRunningOrder::DockAtSite(const QString& dockSite, int width) {
  QWidget* holder = RightEdgeHolderNamed(dockSite);
  EdgeSplitter* splitter = Docking().splRunningOrder;
  if (!holder || !splitter) return false;
  DockAtRightEdge(*this, *holder, *splitter, width);
  // Marked after docking, because the move can change the window's parent, and changeEvent may
  // clear both marks on the way.
  mnuDocktoMain->setChecked(holder == Docking().MainClient);
  mnuDocktoResults->setChecked(holder == Docking().pnlTop);
  return true;
}

void TfrmRunningOrder::setPassAroundColor() {
  if (const std::optional<QColor> chosen =
          AppDialogs().ChooseColor(QStringLiteral("Pass Around Color"), ColorToQColor(PassAroundColor)))
    PassAroundColor = QColorToColor(*chosen);
}

// A left-button release on a class cell (a column headed "CLS") sets that class's colour.
void TfrmRunningOrder::sgdResultsMouseUp(int col, int row, Qt::MouseButton button) {
  ClickedCol = col;
  ClickedRow = row;
  if (button != Qt::LeftButton || row < 1 || col < 0 || col >= sgdResults->ColCount() ||
      sgdResults->Cell(col, 0) != QLatin1String("CLS"))
    return;
  const QString name = sgdResults->Cell(col, row);
  if (const std::optional<QColor> chosen =
          AppDialogs().ChooseColor(QStringLiteral("Class Color"), ColorToQColor(GetClassColor(name))))
    SetClassColor(name.trimmed(), QColorToColor(*chosen));
}

void TfrmRunningOrder::SetBackground(TColor color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorToQColor(color));
  setPalette(colours);
}

void TfrmRunningOrder::LoadOwnSettings(const IniFile& ini, const QString& section) {
  QFont font = sgdResults->font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  // Set before UpdateTitles at the end, which measures its columns with this font.
  sgdResults->setFont(font);
  GapThreshold = ini.ReadInteger(section, QStringLiteral("GapThreshold"), 0);
  CautionGapThreshold = ini.ReadInteger(section, QStringLiteral("CautionGapThreshold"), 0);
  mnuHighlightGap->setChecked(GapThreshold > 0 || CautionGapThreshold > 0);
  PassAroundColor = static_cast<TColor>(ini.ReadInteger(section, QStringLiteral("PassAroundColor"), 255));
  DisplayPrecision = ini.ReadInteger(section, QStringLiteral("DisplayPrecision"), DisplayPrecision);
  // A stored rate faster than the lower bound is taken at the bound.
  if (tmrUpdate->interval() > 0) {
    tmrUpdate->setInterval(std::max(tmrUpdate->interval(), kMinimumRefreshInterval));
    tmrUpdate->start();
  }
  // UpdateTitles runs after the stored columns are loaded, so its widths win for the headers it
  // knows.
  LoadGridColumns(*sgdResults, ini);
  UpdateTitles();
}

void TfrmRunningOrder::SaveOwnSettings(IniFile& ini, const QString& section) const {
  // Written here only while docked at an edge. The two names are the ones DocktoMain passes to
  // DockAtSite.
  if (const QWidget* holder = EdgeHolder()) {
    ini.WriteString(section, QStringLiteral("DockSite"),
                    holder == Docking().pnlTop ? QStringLiteral("pnlTop") : QStringLiteral("frmMain"));
    ini.WriteInteger(section, QStringLiteral("Width"), width());
  }
  ini.WriteString(section, QStringLiteral("Font"), sgdResults->font().family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), sgdResults->font().pointSize());
  ini.WriteInteger(section, QStringLiteral("GapThreshold"), GapThreshold);
  ini.WriteInteger(section, QStringLiteral("CautionGapThreshold"), CautionGapThreshold);
  ini.WriteInteger(section, QStringLiteral("PassAroundColor"), static_cast<int32_t>(PassAroundColor));
  ini.WriteInteger(section, QStringLiteral("DisplayPrecision"), DisplayPrecision);
  SaveGridColumns(*sgdResults, ini);
}

}  // namespace tarvik
