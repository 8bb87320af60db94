/*
 * Builds the window with three tabs from which live timing and reports go to Excel workbooks, and
 * turns its controls into settings for the exports. The constructor lays out the tabs first and
 * connects the tab and focus handlers afterwards. Controls get object names as they are made, and
 * the settings readers find them again by those names, so a name has to be spelled alike in both
 * places. Lap-time rows work the other way round: the list in cycle_ holds the data, and the grid
 * of widgets is torn down and rebuilt from it whenever its rows change. The index activeRow_ ties
 * a right click on a row to the menu entries that edit or delete it.
 */
#include "exchange/excel_interface_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/drop_down_combo_box.h"
#include "exchange/off_thread_call.h"
#include "exchange/spreadsheet/lap_time_car_list.h"
#include "exchange/spreadsheet/sector_times_log.h"
#include "exchange/spreadsheet/track_map_export.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// Text a new sheet box starts with; LiveSettings and the report exports read it like a sheet name
// until something else is chosen.
const QString kSelect = QStringLiteral("Select");
// Shown in a workbook path box as it is created, and doubles as the hint on how to choose a file.
const QString kNoWorkbook = QStringLiteral("Double Click to Select Workbook");
const QString kInteractiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// One line of the Reports tab. The label is what the user sees; sheet, cell and button are the
// object names given to that line's controls.
struct ReportRow {
  ReportKind kind;
  const char* label;
  const char* sheet;
  const char* cell;
  const char* button;
};
// The order here is the order of the lines in the grid, starting at grid row 1 with the fast lap
// ranking.
const ReportRow kReportRows[] = {
    {ReportKind::FastLap, "Fast Lap Ranking", "cbxFastLapSheet", "edtFastLapCell", "btnExportFastLap"},
    {ReportKind::Theoretical, "Theoretical Ranking", "cbxtheoreticalSheet", "edtTheoreticalCell",
     "btnExporttheoretical"},
    {ReportKind::Tow, "Tow Reports", "cbxTowReportsSheet", "edtTowReportsCell", "btnExportTowReports"},
    {ReportKind::BestSectors, "Best Sectors", "cbxBestSectorsSheet", "edtBestSectorsCell",
     "btnExportBestSectors"},
    {ReportKind::BestLapSectors, "Best Lap Sectors", "cbxBestLapSectorsSheet", "edtBestLapSectorsCell",
     "btnExportBestLapSectors"},
    {ReportKind::Stint, "Stint Lap Times Report", "cbxStintReportSheet", "edtStintReportCell",
     "btnStintReport"},
    {ReportKind::SectorAverages, "Sector Average", "cbxSectorAverageSheet", "edtSectorAverageCell",
     "btnExportSectorAverages"},
};

// The cell edits of a lap-time row in the order the tab shows them, section cells last.
QList<QString*> CellFields(TLapTimeSettings& row) {
  // The position in this list is the contract: RebuildLapTimeRows puts field k in grid column k +
  // 2, under header k + 2, so LapTimeCell at index 2 stands under "Laptime" in column 4. A field
  // inserted here needs its header at the matching place.
  QList<QString*> fields{&row.CarNrCell, &row.LapCell,    &row.LapTimeCell,     &row.CrossingCell,
                         &row.FlagCell,  &row.DriverCell, &row.ElapsedTimeCell, &row.RankCell,
                         &row.DiffCell,  &row.GapCell};
  // These pointers lead into the row itself, so they hold only while that row stays where it is in
  // memory; callers fetch them anew instead of keeping them.
  for (QString& section : row.SectionTimes) fields.append(&section);
  return fields;
}

// A cell address box as wide as "XXXXXX" in its font, frame and margins included, so that an address such
// as "A101" or "AB1024" reads whole however narrow the tab.
void FitCellAddress(QLineEdit& edit) {
  // The width is worked out the way the style does it: measure the text, add the margins, then let
  // the style add its frame. The edit must already have its parent, since the font and style it
  // inherits decide the result.
  QStyleOptionFrame frame;
  frame.initFrom(&edit);
  frame.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit);
  const QMargins margins = edit.textMargins();
  constexpr int kTextMargin = 2;  // the line edit's own margin each side of its text
  // Two pixels on both sides add 4 to the width of the sample text, and the text margins set on
  // the edit come on top.
  const QSize text(edit.fontMetrics().horizontalAdvance(QStringLiteral("XXXXXX")) + 2 * kTextMargin +
                       margins.left() + margins.right(),
                   edit.sizeHint().height());
  // A fixed width keeps the layout from shrinking or stretching the box.
  edit.setFixedWidth(edit.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, &edit).width());
}

// A check box that tells the window about a right click (the lap-time rows).
class RowCheckBox : public QCheckBox {
 public:
  // The callback is called without a check, so it must not be empty.
  RowCheckBox(const QString& caption, std::function<void()> rightClicked)
      : QCheckBox(caption), rightClicked_(std::move(rightClicked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The callback runs on the press, before the base class handles it, so the row is already
    // marked when the context menu asks which entries to show.
    if (event->button() == Qt::RightButton) rightClicked_();
    QCheckBox::mousePressEvent(event);
  }

 private:
  std::function<void()> rightClicked_;
};

}  // namespace

TfrmExcelInterface::TfrmExcelInterface(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), cycle_([] {
        // The cycle's clock counts milliseconds from its first use. It is static, so a second
        // window would share the same time base, and it does not jump when the system time is
        // changed.
        static QElapsedTimer clock;
        if (!clock.isValid()) clock.start();
        return clock.elapsed();
      }) {
  setObjectName("frmExcelInterface");
  setWindowTitle("Excel Interface");
  // A cycle that finds the live workbook gone links it again and goes on with the new link.
  cycle_.loadWorkbook = [this] {
    RelinkLiveWorkbook();
    // RunCycle set backend from the link it held at the start. After a relink that pointer still
    // leads to the old workbook, so it has to be replaced before the cycle goes on.
    cycle_.backend = liveWorkbook_.get();
  };
  cycle_.runJob = RunSheetJobOffThread;
  pgMain = new QTabWidget(this);
  pgMain->setObjectName("pgMain");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgMain);
  liveupdatetimer = new QTimer(this);
  liveupdatetimer->setObjectName("liveupdatetimer");
  // One tick a second, in milliseconds. The timer is left stopped here; ToggleLiveUpdate starts
  // it.
  liveupdatetimer->setInterval(1000);
  connect(liveupdatetimer, &QTimer::timeout, this, &TfrmExcelInterface::LiveUpdateCheck);
  // The tabs are built before currentChanged is connected. Adding the first page to a QTabWidget
  // already changes the current tab, and the handler below reads pages and status labels that
  // would not exist yet.
  BuildLiveTab();
  BuildLapTimesTab();
  BuildReportsTab();
  connect(pgMain, &QTabWidget::currentChanged, this, [this] {
    // Entering the live tab renews the team car caption, and showing any tab but the lap times
    // drops the active row, so a later menu cannot act on a row picked earlier.
    if (pgMain->currentWidget() == tabLiveExport) tabLiveExportShow();
    if (pgMain->currentWidget() != tabLapTimes) tabLapTimesExit();
    ShowTabMessage();
  });
  // The focus moved from the "Lap Times " tab to another control of this window (a dialog or another
  // window taking the focus for a while leaves the tab as it was).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Either pointer is null when the focus enters or leaves the application, and those moves are
    // ignored. Opening the row menu or a dialog therefore does not lose the active row through
    // this handler.
    if (old && now && now->window() == this && tabLapTimes->isAncestorOf(old) &&
        !tabLapTimes->isAncestorOf(now))
      tabLapTimesExit();
  });
  // These two calls come last, when the named controls of all three tabs can be found.
  WatchSetupChanges();
  FormCreate();
}

TfrmExcelInterface::~TfrmExcelInterface() = default;

// The name is the key by which Check() finds the box later. The caller places the box in a layout.
QCheckBox* TfrmExcelInterface::AddCheckBox(QWidget* tab, const QString& name, const QString& caption,
                                           bool checked) {
  auto* box = new QCheckBox(caption, tab);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QLineEdit* TfrmExcelInterface::AddEdit(QWidget* tab, const QString& name, const QString& text) {
  auto* edit = new QLineEdit(text, tab);
  edit->setObjectName(name);
  return edit;
}

// An empty dropDown is replaced by a function that does nothing, so the combo box gets something
// callable in either case.
QComboBox* TfrmExcelInterface::AddSheetBox(QWidget* tab, const QString& name,
                                           std::function<void()> dropDown) {
  auto* box = new DropDownComboBox(
      dropDown ? std::move(dropDown) : [] {}, tab);
  box->setObjectName(name);
  // This has to come before setEditText, which has no effect on a combo box without a line edit.
  box->setEditable(true);
  box->setEditText(kSelect);
  return box;
}

// These three search the window's children by type and object name. A name that matches nothing
// gives null, and the settings code uses the result directly, so renaming a control means changing
// its readers too. A DropDownComboBox is found as a QComboBox because the search accepts derived
// classes.
QCheckBox* TfrmExcelInterface::Check(const QString& name) const { return findChild<QCheckBox*>(name); }
QLineEdit* TfrmExcelInterface::Edit(const QString& name) const { return findChild<QLineEdit*>(name); }
QComboBox* TfrmExcelInterface::Combo(const QString& name) const { return findChild<QComboBox*>(name); }

// Fills grid row 0 of a tab and hands the two controls back through the reference parameters. The
// slot makes the names: "Live" gives edtLiveWorkbook and btnLoadLiveWorkbook. Connecting the
// button is left to the caller.
void TfrmExcelInterface::AddWorkbookRow(QGridLayout* grid, QWidget* tab, const QString& slot,
                                        QLineEdit*& pathBox, QPushButton*& load) {
  pathBox = AddEdit(tab, "edt" + slot + "Workbook", kNoWorkbook);
  // A full path stays readable; a double click chooses the workbook.
  pathBox->setMinimumWidth(pathBox->fontMetrics().horizontalAdvance(QString(48, u'x')));
  pathBox->setToolTip("Double Click to Select Workbook");
  // QLineEdit has no double-click signal, so the window watches the box's events in eventFilter.
  pathBox->installEventFilter(this);
  load = new QPushButton("Load", tab);
  load->setObjectName("btnLoad" + slot + "Workbook");
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Workbook"));
  row->addWidget(pathBox, 1);
  row->addWidget(load);
  // The path, its label and the button share one nested layout across seven columns, so the long
  // path box does not widen a single column of the grid below.
  grid->addLayout(row, 0, 0, 1, 7);
}

// Returning true swallows the double click, so the line edit does not also select a word of the
// path. Other events go on to the base class.
bool TfrmExcelInterface::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == edtLiveWorkbook || watched == edtReportWorkbook)) {
    SelectWorkBook(static_cast<QLineEdit*>(watched));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The grid has two halves: the export columns fill grid columns 0 to 2, one row for each live
// column from row 2 on, while the options and commands fill columns 4 to 6 with a row counter of
// their own.
void TfrmExcelInterface::BuildLiveTab() {
  tabLiveExport = new QWidget;
  tabLiveExport->setObjectName("tabLiveExport");
  pgMain->addTab(tabLiveExport, "Team Live Export");
  auto* grid = new QGridLayout(tabLiveExport);
  AddWorkbookRow(grid, tabLiveExport, "Live", edtLiveWorkbook, btnLoadLiveWorkbook);
  grid->addWidget(new QLabel("CELL"), 1, 1);
  grid->addWidget(new QLabel("Worksheet"), 1, 2);
  const LiveExportSettings defaults;
  for (int i = 0; i < kLiveColumnCount; ++i) {
    // The same description table names the controls here and in LiveSettings and ShowLiveSettings,
    // so these three agree without repeating the names.
    const LiveColumnInfo& info = LiveColumnDescription(LiveColumn(i));
    grid->addWidget(AddCheckBox(tabLiveExport, info.checkBox, info.caption, info.onByDefault), 2 + i, 0);
    grid->addWidget(AddEdit(tabLiveExport, info.cellEdit, defaults.columns[i].cell), 2 + i, 1);
    // The pit columns' lists are only filled when the workbook is linked; the others link it again.
    const bool pitColumn = LiveColumn(i) >= LiveColumn::PitStatus;
    // Stays empty for PitStatus and whatever follows it in the enum, so the order of LiveColumn
    // matters: a column placed after PitStatus is treated as a pit column and its list does not
    // relink the workbook.
    std::function<void()> dropDown;
    if (!pitColumn) dropDown = [this] { LiveSheetDropDown(); };
    grid->addWidget(AddSheetBox(tabLiveExport, info.sheetBox, std::move(dropDown)), 2 + i, 2);
  }
  // The activated signal comes from a choice made by the user, not from setEditText, so filling
  // the boxes from code does not bring up the question again. The lookup has to follow the loop
  // that creates the box.
  connect(Combo("cbxLapSheet"), &QComboBox::activated, this, &TfrmExcelInterface::cbxLapSheetSelect);
  // Next free row of the right half. The six options take rows 2 to 7, the four summaries 8 to 11,
  // the live switch 12, the buttons 13, the intervals 14 and 15, and the status label starts at
  // 16.
  int row = 2;
  for (auto [name, caption, checked] : {std::tuple{"ckTitle", "Title", true},
                                        {"ckDriverInitials", "Initials", false},
                                        {"ckLapTimeMinutes", "m:ss.nnn", true},
                                        {"ckColorCells", "Color Code Cells", true},
                                        {"ckElapsedTimeMinutes", "m:ss.nnn", true},
                                        {"ckClass", "By Class", true}})
    grid->addWidget(AddCheckBox(tabLiveExport, name, caption, checked), row++, 4);
  for (auto [suffix, caption] : {std::pair{"P1Average", "P1 Average"},
                                 {"P1Laps", "P1 Laps"},
                                 {"TeamAverage", "Team Average"},
                                 {"TeamLaps", "Team Laps"}}) {
    // The suffix yields three names: "P1Laps" becomes ckP1Laps, edtP1Laps and cbxP1Laps, which the
    // summary helper in LiveSettings puts together the same way.
    grid->addWidget(AddCheckBox(tabLiveExport, QString("ck") + suffix, caption, false), row, 4);
    grid->addWidget(AddEdit(tabLiveExport, QString("edt") + suffix, "A1"), row, 5);
    grid->addWidget(AddSheetBox(tabLiveExport, QString("cbx") + suffix), row++, 6);
  }
  ckLiveUpdate = AddCheckBox(tabLiveExport, "ckLiveUpdate", "Enabled", false);
  btnUpdateNew = new QPushButton("Update New", tabLiveExport);
  btnUpdateNew->setObjectName("btnUpdateNew");
  btnUpdateAllLaps = new QPushButton("Update All Laps", tabLiveExport);
  btnUpdateAllLaps->setObjectName("btnUpdateAllLaps");
  grid->addWidget(ckLiveUpdate, row++, 4, 1, 3);  // its caption names the team car and its lap
  grid->addWidget(btnUpdateNew, row, 5);
  grid->addWidget(btnUpdateAllLaps, row++, 6);
  grid->addWidget(AddEdit(tabLiveExport, "edtUpdateInterval", "1"), row, 4);
  grid->addWidget(new QLabel("Laps"), row++, 5);
  grid->addWidget(AddEdit(tabLiveExport, "edtP1UpdateInterval", "1"), row, 4);
  grid->addWidget(new QLabel("Laps between updates"), row++, 5);
  labLiveStatus = new QLabel(tabLiveExport);
  labLiveStatus->setObjectName("labLiveStatus");
  labLiveStatus->setWordWrap(true);
  grid->addWidget(labLiveStatus, row, 4, 3, 3);

  connect(btnLoadLiveWorkbook, &QPushButton::clicked, this, [this] { LoadWorkbook(btnLoadLiveWorkbook); });
  // Uses clicked rather than toggled, so setting the box from code does not start or stop the
  // timer.
  connect(ckLiveUpdate, &QCheckBox::clicked, this, &TfrmExcelInterface::ToggleLiveUpdate);
  // The button is passed along because UpdateAllLaps compares it with btnUpdateNew to choose
  // between new laps and all of them.
  connect(btnUpdateNew, &QPushButton::clicked, this, [this] { UpdateAllLaps(btnUpdateNew); });
  connect(btnUpdateAllLaps, &QPushButton::clicked, this, [this] { UpdateAllLaps(btnUpdateAllLaps); });
  ppmTeamExport = new QMenu(tabLiveExport);
  ppmTeamExport->setObjectName("ppmTeamExport");
  QAction* applySheet = ppmTeamExport->addAction("Apply Sheet to All");
  applySheet->setObjectName("mnuApplySheettoAllTeams");
  QAction* populate = ppmTeamExport->addAction("Populate CELLS");
  populate->setObjectName("mnuPopulateTeamCELLS");
  connect(applySheet, &QAction::triggered, this, &TfrmExcelInterface::ApplySheettoAllTeams);
  connect(populate, &QAction::triggered, this, &TfrmExcelInterface::AutoPopulateCells);
  tabLiveExport->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabLiveExport, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmTeamExport->popup(tabLiveExport->mapToGlobal(at)); });
}

// Sets up the scrolling row area, the status label and the menu, then lets RebuildLapTimeRows fill
// the grid from whatever cycle_.lapTimeRows holds.
void TfrmExcelInterface::BuildLapTimesTab() {
  tabLapTimes = new QWidget;
  tabLapTimes->setObjectName("tabLapTimes");
  pgMain->addTab(tabLapTimes, "Lap Times ");
  auto* scroll = new QScrollArea(tabLapTimes);
  scroll->setWidgetResizable(true);
  auto* rows = new QWidget;
  lapTimeRows_ = new QGridLayout(rows);
  // The rows stand directly under their header, however tall the tab, and are never squeezed narrower
  // than their cells: the tab scrolls instead.
  lapTimeRows_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lapTimeRows_->setSizeConstraint(QLayout::SetMinimumSize);
  scroll->setWidget(rows);
  labLapTimesStatus = new QLabel(tabLapTimes);
  labLapTimesStatus->setObjectName("labLapTimesStatus");
  labLapTimesStatus->setWordWrap(true);
  auto* layout = new QVBoxLayout(tabLapTimes);
  layout->addWidget(scroll);
  layout->addWidget(labLapTimesStatus);
  ppmLapTimes = new QMenu(tabLapTimes);
  ppmLapTimes->setObjectName("ppmLapTimes");
  // Adds a named entry to ppmLapTimes and returns it, so that entries whose visibility changes can
  // be kept in a variable.
  auto item = [this](const char* name, const char* caption, std::function<void()> action) {
    QAction* entry = ppmLapTimes->addAction(caption);
    entry->setObjectName(name);
    connect(entry, &QAction::triggered, this, std::move(action));
    return entry;
  };
  item("mnuAddCar", "Add Car", [this] {
    // A cancelled dialog returns no value, and the list stays as it was.
    if (const std::optional<QString> number =
            AppDialogs().InputQuery("Add Car to Lap Times Export List",
                                    "Enter Car Number to add to Lap Times Export List", QString()))
      AddCarToList(*number);
  });
  item("mnuAddAllCars", "Add All Cars", [this] {
    // Calls the free function rather than the member of the same name, which would rebuild the
    // whole grid after each car added; one rebuild follows the loop.
    for (const TCompetitorInfo& car : Competitors) tarvik::AddCarToList(cycle_.lapTimeRows, car.Number);
    RebuildLapTimeRows();
  });
  ppmLapTimes->addSeparator();
  QAction* edit = item("mnuEditCarNumber", "Edit Car Number", [this] {
    // activeRow_ is -1 when no row was right-clicked. The check stands even though the entry is
    // hidden then, as the index must fit the list before it is used.
    if (activeRow_ < 0 || activeRow_ >= cycle_.lapTimeRows.size()) return;
    TLapTimeSettings& row = cycle_.lapTimeRows[activeRow_];
    if (const std::optional<QString> number =
            AppDialogs().InputQuery("Edit Car Number", "Enter New Car Number", row.CarNumber))
      EditCarNumber(row, *number);
    RebuildLapTimeRows();
  });
  QAction* remove = item("mnuDeleteCar", "Delete Car", [this] { DeleteActiveCar(); });
  item("mnuClearCarList", "Clear List", [this] { ClearCarList(); });
  ppmLapTimes->addSeparator();
  item("mnuLoadSettings", "Load Settings", [this] { mnuLoadSettingsClick(); });
  item("mnuSaveSettings", "Save Settings", [this] { SaveSettings(ppmLapTimes); });
  ppmLapTimes->addSeparator();
  item("mnuApplySheettoall", "Apply Sheet to all", [this] {
    // The first row supplies the sheet for all the others. On an empty list the body does not run,
    // so first() is not reached.
    for (TLapTimeSettings& row : cycle_.lapTimeRows) row.Sheet = cycle_.lapTimeRows.first().Sheet;
    RebuildLapTimeRows();
  });
  item("mnuAutoPopulateCells", "Auto Populate Cells", [this] { AutoPopulateCells(); });
  item("mnuRefreshLapTimes", "Refresh", [this] { RefreshLapTimes(); });
  // Decides on each opening whether the two row entries appear. It depends on activeRow_ being set
  // or cleared before popup is called, which both context menu paths see to.
  connect(ppmLapTimes, &QMenu::aboutToShow, this, [this, edit, remove] {
    const bool onRow = activeRow_ >= 0 && activeRow_ < cycle_.lapTimeRows.size();
    edit->setVisible(onRow);
    remove->setVisible(onRow);
  });
  // A right click outside the rows' check boxes leaves no row to edit or delete.
  tabLapTimes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabLapTimes, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Clears the row before the menu opens; the other way round, aboutToShow would still offer to
    // edit the row clicked last.
    tabLapTimesExit();
    ppmLapTimes->popup(tabLapTimes->mapToGlobal(at));
  });
  RebuildLapTimeRows();
}

// Brings the grid in line with cycle_.lapTimeRows. The handlers below remember a row by its index,
// so whatever adds, removes or reorders rows must call this afterwards, or an edit would land in
// the wrong row.
void TfrmExcelInterface::RebuildLapTimeRows() {
  while (QLayoutItem* item = lapTimeRows_->takeAt(0)) {
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. It happens at once, so a rebuild must not be started from a signal of one of these
    // widgets.
    delete item->widget();
    delete item;
  }
  const QStringList headers{"Car #",   "Sheet", "Car",  "Lap", "Laptime", "SF",  "Flag", "Driver",
                            "Elapsed", "P",     "Diff", "Gap", "S01",     "S02", "S03"};
  for (qsizetype k = 0; k < headers.size(); ++k) lapTimeRows_->addWidget(new QLabel(headers[k]), 0, int(k));
  for (qsizetype i = 0; i < cycle_.lapTimeRows.size(); ++i) {
    TLapTimeSettings& row = cycle_.lapTimeRows[i];
    const int r = int(i) + 1;
    auto* enabled = new RowCheckBox(row.CarNumber, [this, i] { activeRow_ = int(i); });
    // Set before toggled is connected, so filling in the stored state does not count as a change
    // by the user. The sheet box and the cell edits follow the same order.
    enabled->setChecked(row.Enabled);
    // With its own menu policy the check box handles the right click itself. Otherwise the request
    // would go up to the tab, whose handler clears the active row just set.
    enabled->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(enabled, &QWidget::customContextMenuRequested, this,
            [this, enabled](const QPoint& at) { ppmLapTimes->popup(enabled->mapToGlobal(at)); });
    connect(enabled, &QCheckBox::toggled, this, [this, i](bool on) {
      cycle_.lapTimeRows[i].Enabled = on;
      SetupChanged();
    });
    lapTimeRows_->addWidget(enabled, r, 0);
    auto* sheet = new QComboBox;
    sheet->setMinimumContentsLength(10);
    sheet->setEditable(true);
    sheet->addItems(liveSheets_);
    // Has to follow addItems: adding items to an empty editable combo box puts the first one in
    // its edit field, which would hide the row's stored sheet.
    sheet->setEditText(row.Sheet);
    // Covers typed text as well as a choice from the list, since both change the current text.
    connect(sheet, &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
      cycle_.lapTimeRows[i].Sheet = text;
      SetupChanged();
    });
    lapTimeRows_->addWidget(sheet, r, 1);
    // Read for the initial texts only. The handler below calls CellFields again at each change,
    // because the list may have moved its rows in memory since.
    const QList<QString*> cells = CellFields(row);
    for (qsizetype k = 0; k < cells.size(); ++k) {
      auto* edit = new QLineEdit(*cells[k], lapTimeRows_->parentWidget());
      FitCellAddress(*edit);  // in the tab's font
      const qsizetype field = k;
      connect(edit, &QLineEdit::textChanged, this, [this, i, field](const QString& text) {
        *CellFields(cycle_.lapTimeRows[i])[field] = text;
        SetupChanged();
      });
      lapTimeRows_->addWidget(edit, r, int(k) + 2);
    }
  }
  // Keeps the index inside a list that has become shorter: index 4 with three rows left becomes 2,
  // and an empty list gives -1, which means no row.
  activeRow_ = std::min(activeRow_, int(cycle_.lapTimeRows.size()) - 1);
  SetupChanged();
}

// Places the report lines from row 1, then the map and log lines, then the options. The seven
// reports end at row 7, AddMapAndLogRows gets 8 and returns 10, and the options start there.
void TfrmExcelInterface::BuildReportsTab() {
  tabReports = new QWidget;
  tabReports->setObjectName("tabReports");
  pgMain->addTab(tabReports, "Reports");
  auto* grid = new QGridLayout(tabReports);
  AddWorkbookRow(grid, tabReports, "Report", edtReportWorkbook, btnLoadReportWorkbook);
  connect(btnLoadReportWorkbook, &QPushButton::clicked, this,
          [this] { LoadWorkbook(btnLoadReportWorkbook); });
  int row = 1;
  for (const ReportRow& report : kReportRows) {
    // Kept together in reports_, where ExportReport and btnExportAllClick find a report's sheet
    // and cell by its kind.
    ReportControls controls{report.kind,
                            AddSheetBox(tabReports, report.sheet, [this] { ReportSheetDropDown(); }),
                            AddEdit(tabReports, report.cell, "A1"), new QPushButton("Export", tabReports)};
    controls.button->setObjectName(report.button);
    grid->addWidget(new QLabel(report.label), row, 0);
    grid->addWidget(controls.sheet, row, 1);
    grid->addWidget(controls.cell, row, 2);
    grid->addWidget(controls.button, row++, 3);
    // The kind is copied into the handler, so it does not depend on the loop variable.
    connect(controls.button, &QPushButton::clicked, this, [this, kind = report.kind] { ExportReport(kind); });
    reports_.append(controls);
  }
  row = AddMapAndLogRows(grid, row);
  // Counts the ten check boxes, five to a line: the row offset is column / 5 and the place column
  // % 5. "Logical" at index 7 lands on the second line in grid column 2. The counter goes up after
  // the box is placed.
  int column = 0;
  for (auto [name, caption] : {std::pair{"mnuClearCells", "Clear Cells"},
                               {"cbxCarColors", "Use Car Colors"},
                               {"ckSpeed", "Include Speed"},
                               {"ckEngine", "Include Engine"},
                               {"ckIncludeTOD", "Include TOD"},
                               {"cbxSn", "Physical"},
                               {"cbxTn", "Track"},
                               {"cbxLn", "Logical"},
                               {"cbxPn", "Pit"},
                               {"cbxIn", "Intermediates"}})
    grid->addWidget(AddCheckBox(tabReports, name, caption, false), row + column / 5, column % 5), ++column;
  // The check boxes above fill two lines, so these controls go to the third, at row + 2. A sixth
  // box on the second line would need the offsets from here on raised.
  grid->addWidget(AddCheckBox(tabReports, "ckByDriver", "By Driver", false), row + 2, 1);
  grid->addWidget(AddEdit(tabReports, "edtLapsToAverage", "10"), row + 2, 2);
  btnExportAll = new QPushButton("Export All", tabReports);
  btnExportAll->setObjectName("btnExportAll");
  grid->addWidget(btnExportAll, row + 2, 0);
  connect(btnExportAll, &QPushButton::clicked, this, &TfrmExcelInterface::btnExportAllClick);
  labReportStatus = new QLabel(tabReports);
  labReportStatus->setObjectName("labReportStatus");
  labReportStatus->setWordWrap(true);
  grid->addWidget(labReportStatus, row + 3, 0, 1, 5);
  // The empty last row takes the spare height, so the lines above stay together at the top.
  grid->setRowStretch(row + 4, 1);
}

// Uses the two grid rows from the given one and returns the next free row: 8 in, 10 out.
int TfrmExcelInterface::AddMapAndLogRows(QGridLayout* grid, int row) {
  // The track map row shows only its label: its sheet box still serves as the model list of the
  // report sheet boxes.
  auto* trackMap = new QLabel("Track Map", tabReports);
  trackMap->setObjectName("labTrackMap");
  cbxTrackMapSheet = AddSheetBox(tabReports, "cbxTrackMapSheet", [this] { ReportSheetDropDown(); });
  edtTrackmapCell = AddEdit(tabReports, "edtTrackmapCell", "A1");
  btnExportTrackMap = new QPushButton("Export", tabReports);
  btnExportTrackMap->setObjectName("btnExportTrackMap");
  connect(btnExportTrackMap, &QPushButton::clicked, this, &TfrmExcelInterface::ExportTrackMap);
  grid->addWidget(trackMap, row, 0);
  grid->addWidget(cbxTrackMapSheet, row, 1);
  grid->addWidget(edtTrackmapCell, row, 2);
  grid->addWidget(btnExportTrackMap, row++, 3);
  // The controls are hidden but still exist, so code that reads the map's sheet and cell goes on
  // finding them.
  for (QWidget* control :
       std::initializer_list<QWidget*>{cbxTrackMapSheet, edtTrackmapCell, btnExportTrackMap}) {
    control->setVisible(false);
    control->setEnabled(false);
  }
  auto* log = new QLabel("Sector Times Log", tabReports);
  auto* sheet = new QLabel("Sheet=Section Name", tabReports);
  sheet->setObjectName("labReportsSheetSectionName");
  edtSectorTimesLogCell = AddEdit(tabReports, "edtSectorTimesLogCell", "A1");
  // The caption is also the export's state. ExportSectorTimesLog changes it to "Abort" while it
  // runs and goes on as long as it still reads so; a translated or reworded caption has to be
  // changed there too.
  btnExportSectorTimesLog = new QPushButton("Export", tabReports);
  btnExportSectorTimesLog->setObjectName("btnExportSectorTimesLog");
  connect(btnExportSectorTimesLog, &QPushButton::clicked, this, &TfrmExcelInterface::ExportSectorTimesLog);
  grid->addWidget(log, row, 0);
  grid->addWidget(sheet, row, 1);
  grid->addWidget(edtSectorTimesLogCell, row, 2);
  grid->addWidget(btnExportSectorTimesLog, row++, 3);
  return row;
}

// Reads the controls afresh at each call. RunCycle does this at the start of a cycle, so an edit
// takes effect with the next cycle and the settings stay the same for the one under way.
LiveExportSettings TfrmExcelInterface::LiveSettings() const {
  LiveExportSettings settings;
  for (int i = 0; i < kLiveColumnCount; ++i) {
    const LiveColumnInfo& info = LiveColumnDescription(LiveColumn(i));
    settings.columns[i] = {Check(info.checkBox)->isChecked(), Edit(info.cellEdit)->text(),
                           Combo(info.sheetBox)->currentText()};
  }
  settings.title = Check("ckTitle")->isChecked();
  settings.driverInitials = Check("ckDriverInitials")->isChecked();
  settings.lapTimeMinutes = Check("ckLapTimeMinutes")->isChecked();
  settings.colorCells = Check("ckColorCells")->isChecked();
  settings.elapsedTimeMinutes = Check("ckElapsedTimeMinutes")->isChecked();
  settings.byClass = Check("ckClass")->isChecked();
  auto summary = [this](const QString& suffix) {
    return LiveSummaryCell{Check("ck" + suffix)->isChecked(), Edit("edt" + suffix)->text(),
                           Combo("cbx" + suffix)->currentText()};
  };
  settings.p1Average = summary("P1Average");
  settings.p1Laps = summary("P1Laps");
  settings.teamAverage = summary("TeamAverage");
  settings.teamLaps = summary("TeamLaps");
  // Both intervals are passed on as typed, without a check that they are numbers.
  settings.updateInterval = Edit("edtUpdateInterval")->text();
  settings.p1UpdateInterval = Edit("edtP1UpdateInterval")->text();
  // The sheet names come from the window's own list instead of a control.
  settings.sheetNames = liveSheets_;
  return settings;
}

// Writes back less than LiveSettings reads: the cell and sheet of the columns, and just the sheet
// of the four summaries. Check boxes, summary cells and intervals keep what the user set, so a
// helper that changes those needs more lines here.
void TfrmExcelInterface::ShowLiveSettings(const LiveExportSettings& settings) {
  for (int i = 0; i < kLiveColumnCount; ++i) {
    const LiveColumnInfo& info = LiveColumnDescription(LiveColumn(i));
    Edit(info.cellEdit)->setText(settings.columns[i].cell);
    Combo(info.sheetBox)->setEditText(settings.columns[i].sheet);
  }
  for (auto [suffix, cell] : {std::pair{"P1Average", &settings.p1Average},
                              {"P1Laps", &settings.p1Laps},
                              {"TeamAverage", &settings.teamAverage},
                              {"TeamLaps", &settings.teamLaps}})
    Combo(QString("cbx") + suffix)->setEditText(cell->sheet);
}

// The names have mixed prefixes, but all except the lap count belong to check boxes made in
// BuildReportsTab. The lap count is handed over as text.
ReportOptions TfrmExcelInterface::ReportSettings() const {
  ReportOptions options;
  options.clearCells = Check("mnuClearCells")->isChecked();
  options.carColors = Check("cbxCarColors")->isChecked();
  options.speed = Check("ckSpeed")->isChecked();
  options.engine = Check("ckEngine")->isChecked();
  options.includeTOD = Check("ckIncludeTOD")->isChecked();
  options.physical = Check("cbxSn")->isChecked();
  options.track = Check("cbxTn")->isChecked();
  options.logical = Check("cbxLn")->isChecked();
  options.pit = Check("cbxPn")->isChecked();
  options.intermediates = Check("cbxIn")->isChecked();
  options.byDriver = Check("ckByDriver")->isChecked();
  options.lapsToAverage = Edit("edtLapsToAverage")->text();
  return options;
}

// BuildLiveTab does not spell this name out, so the box has to come from the live column
// descriptions; renaming it there breaks this lookup.
bool TfrmExcelInterface::GapAheadChecked() const { return Check("ckGapAhead")->isChecked(); }

void TfrmExcelInterface::AutoPopulateCells() {
  LiveExportSettings settings = LiveSettings();
  // The namespace is needed, since the plain name would find this member instead. The function
  // works on the copy, and the boxes change when the copy is shown.
  tarvik::AutoPopulateCells(settings);
  ShowLiveSettings(settings);
}

void TfrmExcelInterface::ApplySheettoAllTeams() {
  LiveExportSettings settings = LiveSettings();
  ApplySheetToAllTeams(settings);
  ShowLiveSettings(settings);
}

// Answering no leaves the new sheet in the lap box alone; the other boxes keep theirs.
void TfrmExcelInterface::cbxLapSheetSelect() {
  if (ConfirmYesNo("Apply Selected Sheet to All Fields?")) ApplySheettoAllTeams();
}

void TfrmExcelInterface::tabLiveExportShow() { ckLiveUpdate->setText(TeamCarCaption()); }

void TfrmExcelInterface::AddCarToList(const QString& number) {
  // The grid is rebuilt only when the function reports true, which spares the widgets when nothing
  // was added.
  if (tarvik::AddCarToList(cycle_.lapTimeRows, number)) RebuildLapTimeRows();
}

void TfrmExcelInterface::DeleteActiveCar() {
  if (activeRow_ < 0 || activeRow_ >= cycle_.lapTimeRows.size()) return;
  cycle_.lapTimeRows.removeAt(activeRow_);
  // The index must be cleared, not just kept in range: after deleting row 1 of four, it would
  // point at the row that moved up, and a second delete would take that one.
  tabLapTimesExit();
  RebuildLapTimeRows();
}

void TfrmExcelInterface::ClearCarList() {
  cycle_.lapTimeRows.clear();
  tabLapTimesExit();
  RebuildLapTimeRows();
}

// -1 stands for no active row; the range checks in the menu handlers and DeleteActiveCar turn it
// away.
void TfrmExcelInterface::tabLapTimesExit() { activeRow_ = -1; }

void TfrmExcelInterface::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the window does not change the current tab, so currentChanged does not fire and the
  // caption is renewed here as well.
  if (pgMain->currentWidget() == tabLiveExport) tabLiveExportShow();
}

void TfrmExcelInterface::hideEvent(QHideEvent* event) {
  // Hands the focus to the parent before the window is hidden. A window without a parent skips
  // this.
  if (QWidget* main = parentWidget()) main->setFocus();
  QWidget::hideEvent(event);
}

}  // namespace tarvik
