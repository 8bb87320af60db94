/*
 * Moves lap data from the card's table, or from a query result computed out of it, through one
 * item model into a grid, and turns menu choices into rebuilds of that data or of its columns. A
 * refresh builds the table on demand, lets card_ fill it and reloads the model. Option items drop
 * the table and refresh; layout items only reset the columns. While query_result_ is set, grid,
 * copy and print use it, but CSV still takes the card's table. The model holds a bare pointer, so
 * code that replaces or frees a table must also give the model its new one.
 */
#include "reports/time_card_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDialog>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/csv_file.h"
#include "common/form_layout_values.h"
#include "common/program_log.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/report_commands.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "reports/report_sort.h"
#include "reports/settings_tab_hooks.h"

namespace tarvik {

// An entry turns null when its window is destroyed, so test each one before using it.
QList<QPointer<TfrmTimeCard>> TimeCardWindows;

namespace {

// The settings section every time card shares: place, size and font.
const QString kSharedSection = QStringLiteral("F6");
// A saved column layout is used only when it shows at least this many columns; see LoadLayout.
constexpr int kMinimumColumns = 6;

// A column's title: a section's alias while aliases are shown, the stint fuel with its unit (`cars`:
// the card's cars, every car when empty), else the field's name.
QString ColumnTitle(const QString& name, const QStringList& cars) {
  if (name == QLatin1String("StintFuel")) return StintFuelTitle(LiveSessionInfo.Metric, FuelCountedFor(cars));
  // FindSection gives a negative number for fields that are not sections, so the index is tested
  // before it reaches SectionList.
  const int32_t section = FindSection(name);
  return section >= 0 && UseAlternateSectionNames ? TrackData.SectionList[section].Alias : name;
}

// Paints the grid's cells through the window's cell looks.
class TimeCardCellDelegate : public QStyledItemDelegate {
 public:
  using Painter = std::function<void(QPainter&, const QStyleOptionViewItem&, const QModelIndex&)>;
  TimeCardCellDelegate(Painter painter, QObject* parent)
      : QStyledItemDelegate(parent), painter_(std::move(painter)) {}
  // The base class's paint is not called, so text, background and selection appear only as far as
  // the painter draws them.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter_(*painter, option, index);
  }

 private:
  Painter painter_;
};

// The one column layout file of every time card, where it is read and written.
QString ColumnLayoutFile() {
  // The name can be empty; the callers test for that before they read or write.
  return GridColumnFileName(QStringLiteral("frmTimeCard"), QStringLiteral("dbgResults"));
}

}  // namespace

// The formatter and the delegate read menu items that BuildMenu creates further down. The model
// therefore starts without a table, so there is no cell to format or paint until a refresh builds
// one.
TfrmTimeCard::TfrmTimeCard(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, "Time Card", DockableTraits().NoDetach()) {
  dbgResults = new QTableView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  model_ = new MemTableModel(nullptr, this);
  // The check state is read at each call, so the texts follow the "Show as Speed" item without the
  // formatter being set again.
  model_->SetFormatter([this](const MemTable& table, int row, int field, const QVariant&) {
    return TimeCardCellText(table, row, field, mnuShowSpeed->isChecked());
  });
  dbgResults->setModel(model_);
  dbgResults->setItemDelegate(
      new TimeCardCellDelegate([this](QPainter& painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) { PaintCell(painter, option, index); },
                               dbgResults));
  dbgResults->verticalHeader()->hide();
  dbgResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgResults->setContextMenuPolicy(Qt::CustomContextMenu);
  dbgResults->horizontalHeader()->setSectionsClickable(true);
  connect(dbgResults->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmTimeCard::SelectIndex);
  connect(dbgResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // columnAt gives -1 to the right of the last column, which disables "Hide Column" for that
    // click. The point is in viewport coordinates, hence the mapping through the viewport.
    ActiveColumn = dbgResults->columnAt(at.x());
    mnuHideColumn->setEnabled(ActiveColumn >= 0);
    ppmMenu->popup(dbgResults->viewport()->mapToGlobal(at));
  });
  connect(dbgResults, &QAbstractItemView::pressed, this,
          [this](const QModelIndex& index) { ActiveColumn = index.column(); });
  BuildMenu();
  font_ = QFont(QStringLiteral("Tahoma"));
  // A font sized in pixels reports a pointSize of -1, which LoadOwnSettings has to allow for.
  font_.setPixelSize(11);
  setFont(font_);
}

// The model is a child object and is deleted by the QObject base after this class's members are
// gone. Detaching it here keeps it from pointing at a table that card_ or query_result_ has
// already freed.
TfrmTimeCard::~TfrmTimeCard() { model_->SetTable(nullptr); }

// Only creates the item; the caller connects it. ppmMenu must exist by then.
QAction* TfrmTimeCard::AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut) {
  return AddMenuCommand(this, ppmMenu, name, caption, shortcut);
}

// For items that change which rows or values the table holds, so a click rebuilds it. The
// triggered signal comes from a user's click and not from setChecked, so code can set these items
// without starting a rebuild.
QAction* TfrmTimeCard::AddOption(const char* name, const QString& caption, bool checked) {
  QAction* item = AddCheckItem(name, caption);
  item->setChecked(checked);
  ppmMenu->addAction(item);
  connect(item, &QAction::triggered, this, &TfrmTimeCard::UpdateMenuItem);
  return item;
}

// For items that only decide which columns are visible: the table stays, and a click lays out the
// columns again.
QAction* TfrmTimeCard::AddLayoutItem(const char* name, const QString& caption, bool checked) {
  QAction* item = AddCheckItem(name, caption);
  item->setChecked(checked);
  ppmMenu->addAction(item);
  connect(item, &QAction::triggered, this, &TfrmTimeCard::ResetColumns);
  return item;
}

void TfrmTimeCard::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName(QStringLiteral("ppmMenu"));
  mnuAddtoLaptimeChart = AddCommand("mnuAddtoLaptimeChart", "Add to Laptime Chart");
  mnuAddtoLaptimeChart->setVisible(false);
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", Qt::Key_F6);
  // F6 takes the same path as an option change, but keeps the table and any filter result.
  connect(mnuRefresh, &QAction::triggered, this, [this] { RefreshContents(DataChange::Shown); });
  mnuUpdateCarList = AddCommand("mnuUpdateCarList", "Update Car List");
  connect(mnuUpdateCarList, &QAction::triggered, this, &TfrmTimeCard::UpdateCarList);
  mnuPrint = AddCommand("mnuPrint", "Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(mnuPrint, &QAction::triggered, this, &TfrmTimeCard::mnuPrintClick);
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mnuSaveCSV, &QAction::triggered, this, &TfrmTimeCard::mnuSaveCSVClick);
  mnuCopyToClipboard =
      AddCommand("mnuCopyToClipboard", "Copy To Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
  mnuCopyImageToClipboard = AddCommand("mnuCopyImageToClipboard", "Copy Image To Clipboard",
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(mnuCopyToClipboard, &QAction::triggered, this, [this] {
    if (ShownTable())
      CopyDBGridToClipboard(*ShownTable(), GridColumns(), ShowMinutes, LiveSessionInfo.TimeDigits);
  });
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { ImageToClipboard(dbgResults); });
  mnuClose = AddCommand("mnuClose", "Close", Qt::Key_Escape);
  connect(mnuClose, &QAction::triggered, this, [this] {
    // Escape does nothing while the card is docked.
    if (!Docked()) close();
  });
  mnuHideColumn = AddCommand("mnuHideColumn", "Hide Column");
  connect(mnuHideColumn, &QAction::triggered, this, &TfrmTimeCard::HideColumn);
  mnuResetColumns = AddCommand("mnuResetColumns", "Reset Columns");
  connect(mnuResetColumns, &QAction::triggered, this, &TfrmTimeCard::ResetColumns);
  mnuCompare2Laps = AddCommand("mnuCompare2Laps", "Compare 2 Laps", QKeySequence(Qt::SHIFT | Qt::Key_F6));
  connect(mnuCompare2Laps, &QAction::triggered, this, &TfrmTimeCard::Compare2Laps);
  ppmMenu->addSeparator();
  mnuAllSections = AddCommand("mnuAllSections", "All Sections");
  connect(mnuAllSections, &QAction::triggered, this, &TfrmTimeCard::ToggleAllSections);
  mnuTrackSections = AddLayoutItem("mnuTrackSections", "Track Sections (Snn)", true);
  mnuTrackTrapSections = AddLayoutItem("mnuTrackTrapSections", "Track Trap Sections (Tnn)");
  mnuPitSections = AddLayoutItem("mnuPitSections", "Pit Sections (Pnn)");
  mnuLogicalSections = AddLayoutItem("mnuLogicalSections", "Logical Sections (Ln)");
  mnuIntermediateSections = AddLayoutItem("mnuIntermediateSections", "Intermediate Sections (In)");
  mnuCustomSections = AddLayoutItem("mnuCustomSections", "Custom Sections");
  mnuWeather = AddLayoutItem("mnuWeather", "Weather (Temp/Humidity)");
  mnuEngine = AddLayoutItem("mnuEngine", "Engine");
  mnuTeam = AddLayoutItem("mnuTeam", "Team");
  ppmMenu->addSeparator();
  // Has no handler here, so ticking it neither rebuilds the table nor resets the columns.
  mnuLiveUpdate = AddCheckItem("mnuLiveUpdate", "Live Update");
  ppmMenu->addAction(mnuLiveUpdate);
  mnuShowSpeed = AddOption("mnuShowSpeed", "Show as Speed");
  mnuExcludeTowLaps = AddOption("mnuExcludeTowLaps", "Exclude Tow Laps");
  mnuIncludeInvalid = AddOption("mnuIncludeInvalid", "Include Invalidated Laps");
  mnuShowAll = AddOption("mnuShowAll", "Show All Cars");
  mnuCarColorRows = AddOption("mnuCarColorRows", "Car Color Row");
  mnuMPG = AddCheckItem("mnuMPG", "MPG");
  mnuMPG->setVisible(false);
  ppmMenu->addAction(mnuMPG);
  mnuStintFuel = AddLayoutItem("mnuStintFuel", "Stint Fuel", true);
  mnuIncludeSessionSummary = AddOption("mnuIncludeSessionSummary", "Include Session Summary");
  ppmMenu->addSeparator();
  mnuCustomQuery = AddCommand("mnuCustomQuery", "Custom Query");
  // Being checkable, the item flips on the click, before setCustomQuery runs. Every way out of
  // that method therefore sets the check again, to match whether a filter result is shown.
  mnuCustomQuery->setCheckable(true);
  connect(mnuCustomQuery, &QAction::triggered, this, &TfrmTimeCard::setCustomQuery);
  mnuTopLapsFilter = AddCommand("mnuTopLapsFilter", "Top Laps Filter");
  connect(mnuTopLapsFilter, &QAction::triggered, this, &TfrmTimeCard::TopLapsFilter);
  // This array and names below are read in step, so both need the same order, and the loop's bound
  // must match their length.
  const std::pair<QAction**, TimeCardPreset> presets[] = {{&mnuP2PLaps, TimeCardPreset::P2PLaps},
                                                          {&mnuNonP2PLaps, TimeCardPreset::NonP2PLaps},
                                                          {&mnuGreenLaps, TimeCardPreset::GreenLaps},
                                                          {&mnuNonGreenLaps, TimeCardPreset::NonGreenLaps}};
  const char* const names[][2] = {{"mnuP2PLaps", "P2P Laps"},
                                  {"mnuNonP2PLaps", "Non-P2P Laps"},
                                  {"mnuGreenLaps", "Green Laps"},
                                  {"mnuNonGreenLaps", "Non-Green Laps"}};
  for (int n = 0; n < 4; ++n) {
    *presets[n].first = AddCommand(names[n][0], QString::fromLatin1(names[n][1]));
    // Copied for the lambda, because the array is gone by the time the item is clicked.
    const TimeCardPreset preset = presets[n].second;
    connect(*presets[n].first, &QAction::triggered, this, [this, preset] { PresetFilter(preset); });
  }
  ppmMenu->addSeparator();
  Savelayout1 = AddCommand("Savelayout1", "Save layout");
  connect(Savelayout1, &QAction::triggered, this, &TfrmTimeCard::SaveLayout);
  LoadLayout1 = AddCommand("LoadLayout1", "Load Layout");
  connect(LoadLayout1, &QAction::triggered, this, &TfrmTimeCard::LoadLayout);
  mnuSetFont = AddCommand("mnuSetFont", "Set Font");
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font_, this);
    // Cancelling leaves the font and the columns alone. A new font needs ResetColumns because the
    // widths are measured with it.
    if (!ok) return;
    font_ = chosen;
    setFont(font_);
    ResetColumns();
  });
}

// The values are matched by position and all are bool, so a swapped pair would compile and
// silently exchange two options. Keep the order of TimeCardOptions.
TimeCardOptions TfrmTimeCard::Options() const {
  return {mnuShowAll->isChecked(), mnuIncludeInvalid->isChecked(), mnuShowSpeed->isChecked(),
          mnuExcludeTowLaps->isChecked(), mnuIncludeSessionSummary->isChecked()};
}

TimeCardLayout TfrmTimeCard::Layout() const {
  TimeCardLayout layout;
  layout.TrackSections = mnuTrackSections->isChecked();
  layout.TrackTrapSections = mnuTrackTrapSections->isChecked();
  layout.PitSections = mnuPitSections->isChecked();
  layout.LogicalSections = mnuLogicalSections->isChecked();
  layout.IntermediateSections = mnuIntermediateSections->isChecked();
  layout.CustomSections = mnuCustomSections->isChecked();
  layout.Weather = mnuWeather->isChecked();
  layout.Engine = mnuEngine->isChecked();
  layout.Team = mnuTeam->isChecked();
  layout.StintFuel = mnuStintFuel->isChecked();
  // The last two flags come from what the card has sighted in the data and not from the menu, so
  // the same menu can yield another layout after a refresh.
  layout.HasPushToPass = card_.Sightings.HasPushToPass;
  layout.HasOtherTireType = card_.Sightings.HasOtherTireType;
  return layout;
}

// A filter result takes precedence over the card's table. The pointer lasts only until that table
// is dropped or replaced, so fetch it again after a refresh or a query.
const MemTable* TfrmTimeCard::ShownTable() const {
  if (query_result_) return query_result_.get();
  return card_.HasTable() ? &card_.Table()->Data() : nullptr;
}

QStringList TfrmTimeCard::ShownCars() const { return mnuShowAll->isChecked() ? QStringList() : CarList; }

bool TfrmTimeCard::ShowsAnyOf(const QSet<QString>& cars) const {
  // An empty set of changed cars concerns no card, not even one that shows every car.
  if (mnuShowAll->isChecked()) return !cars.isEmpty();
  for (const QString& car : CarList) {
    if (cars.contains(car)) return true;
  }
  return false;
}

// Does its work only when card_ reports a newly built table. The old filter result goes first,
// because LoadLayout does nothing while one is set, and the table is shown before the layout,
// because the layout works on the grid's columns.
void TfrmTimeCard::EnsureTable() {
  if (!card_.EnsureTable()) return;
  query_result_.reset();
  ShowTable();
  LoadLayout();
}

// Points the grid at the card's own table and unticks "Custom Query". It does not clear
// query_result_; callers reset that themselves, or ShownTable would go on returning the filter
// result.
void TfrmTimeCard::ShowTable() {
  model_->SetTable(card_.HasTable() ? &card_.Table()->Data() : nullptr);
  mnuCustomQuery->setChecked(false);
  dbgResults->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: %1; }").arg(ColorToQColor(TitleColor).name()));
}

// The model lets go of its pointer before either table is freed. This also ends a filter.
void TfrmTimeCard::DropTable() {
  model_->SetTable(nullptr);
  query_result_.reset();
  card_.DropTable();
}

// Gives the current record counted from 1, 0 for none, or -1 to follow the end. With 100 records,
// record 91 gives -1 and record 90 gives 90. With fewer than 10 records the limit is negative, so
// even no selection gives -1. Call it before the rows change.
int TfrmTimeCard::RecordRowToRestore() const {
  const MemTable* table = ShownTable();
  const int current = dbgResults->currentIndex().isValid() ? dbgResults->currentIndex().row() + 1 : 0;
  if (table == nullptr) return 0;
  return current > table->RecordCount() - 10 ? -1 : current;  // -1: the last record
}

void TfrmTimeCard::RestoreRecordRow(int recNo) {
  const int records = model_->rowCount();
  if (records == 0) return;
  // A record number past the end is cut to the last one: 50 with 30 records gives row 29. A 0
  // gives row -1, and the selection is left alone.
  const int row = recNo < 0 ? records - 1 : std::min(recNo, records) - 1;
  if (row < 0) return;
  // Keeps the current column; without one, column() is -1 and becomes 0.
  dbgResults->setCurrentIndex(model_->index(row, std::max(dbgResults->currentIndex().column(), 0)));
  if (recNo < 0) dbgResults->scrollToBottom();
}

// Reads as "[Event-Track Code at time]", with the session's elapsed time at the moment of the
// call.
QString TfrmTimeCard::SessionCaption() const {
  const TSessionInfo& s = LiveSessionInfo;
  return u'[' + s.EventName + u'-' + s.TrackName + u' ' + s.SessionCode + QStringLiteral(" at ") +
         FormatSeconds(s.ElapsedTime, true, 3) + u']';
}

void TfrmTimeCard::RefreshTimeCard(const QString& cars) {
  if (Tag < 0) return;
  // Taken before the table is built or refilled, since both can change the current row and the
  // record count.
  const int position = RecordRowToRestore();
  EnsureTable();
  dbgResults->setEnabled(false);
  const QStringList listed = card_.Refresh(cars, Options());
  if (cars.isEmpty()) {
    // An empty text means every car, so the option is brought in line. setChecked does not fire
    // triggered, so this starts no second refresh.
    mnuShowAll->setChecked(true);
    if (!Docked()) setWindowTitle(QStringLiteral("Time Card for all cars ") + SessionCaption());
  } else if (!mnuShowAll->isChecked() && !Docked()) {
    QString caption = windowTitle();
    for (const QString& car : listed) {
      const QString item = u' ' + car + u' ';
      // The blanks on both sides keep one number from matching inside another: " 1 " is not found
      // in " 12 ", so car 1 is still added to the title.
      if (!caption.contains(item)) caption += item;
    }
    setWindowTitle(caption);
  }
  if (!card_.Errors().isEmpty()) {
    setWindowTitle(QStringLiteral("Error in RefreshTimeCard: ") + card_.Errors().first());
    ReportProblem(objectName(), QStringLiteral("Error in RefreshTimeCard: ") + card_.Errors().first());
  }
  // A filter result is a table of its own that this refresh did not touch; RefreshContents reruns
  // the query for it instead.
  if (!ShowsFilterResult()) model_->Refresh();
  RestoreRecordRow(position);
  dbgResults->setEnabled(true);
}

void TfrmTimeCard::ClearLaps() {
  if (!card_.HasTable()) return;
  card_.Table()->Empty();
  // Rows of a filter result stay on screen, as they do not belong to the emptied table.
  if (!ShowsFilterResult()) model_->Refresh();
}

void TfrmTimeCard::AddCarToTimeCard(const QString& car) {
  QString text;
  // Passes the old cars along with the new one: 7 and 12 plus 31 give "7,12,31". With no cars
  // listed and an empty argument the text is empty, which asks for every car.
  for (const QString& listed : CarList) text += listed + u',';
  RefreshTimeCard(text + car);
  if (!isVisible()) show();
}

void TfrmTimeCard::RefreshContents(DataChange) {
  if (Tag < 0) return;
  Refreshing = true;
  // Comes before the filter test, because building a new table discards the filter result.
  EnsureTable();
  if (ShowsFilterResult()) {
    RunQuery();
  } else {
    if (CarList.isEmpty()) mnuShowAll->setChecked(true);
    if (mnuShowAll->isChecked()) {
      RefreshTimeCard(QString());
    } else {
      // The title starts over here because RefreshTimeCard only appends to it. If cars 7 and 12
      // are listed, it grows to "Time Card for:  7  12 ", and the session caption follows after
      // the refresh.
      if (!Docked()) setWindowTitle(QStringLiteral("Time Card for: "));
      RefreshTimeCard(CarList.join(u','));
      if (!Docked()) setWindowTitle(windowTitle() + SessionCaption());
    }
  }
  // Titles are set at each refresh because they depend on the units, the alias setting and the
  // cars shown, which can change while the table stays. With no table the loop does not run.
  const QStringList cars = ShownCars();
  for (int field = 0; field < (ShownTable() ? ShownTable()->FieldCount() : 0); ++field) {
    const QString& name = ShownTable()->FieldDef(field).name;
    model_->SetDisplayLabel(name, ColumnTitle(name, cars));
  }
  Refreshing = false;
}

// Returns to the default layout: field order, visibility by the menu, fitted widths. It brings
// back columns hidden by HideColumn if the layout includes them.
void TfrmTimeCard::ResetColumns() {
  const MemTable* table = ShownTable();
  if (table == nullptr) return;
  const TimeCardLayout layout = Layout();
  const QFontMetrics metrics(dbgResults->font());
  QHeaderView& header = *dbgResults->horizontalHeader();
  for (int column = 0; column < table->FieldCount(); ++column) {
    // Working from the left puts each column in its final place. From the order 2, 0, 1, moving 0
    // gives 0, 2, 1 and moving 1 gives 0, 1, 2.
    header.moveSection(header.visualIndex(column), column);
    const QString sample = TimeCardColumnSample(table->FieldDef(column).name, layout);
    // An empty sample means the layout leaves this column out.
    header.setSectionHidden(column, sample.isEmpty());
    // As wide as its widest value, and as its title: "Status" and "ElapsedTime" are wider than theirs.
    if (!sample.isEmpty())
      header.resizeSection(column, std::max(metrics.horizontalAdvance(sample) + 10, header.sectionSizeHint(column)));
  }
}

// Applies the saved columns only if the table has every field the file names and enough of them
// are visible; one unknown field rejects the whole file. The defaults are set first, so a missing
// or rejected file leaves a complete layout.
void TfrmTimeCard::LoadLayout() {
  if (!card_.HasTable() || ShowsFilterResult()) return;
  const QString file = ColumnLayoutFile();
  const auto columns = file.isEmpty() ? std::nullopt : ReadGridColumnFile(file);
  const MemTable& table = card_.Table()->Data();
  bool fits = columns.has_value();
  if (fits) {
    int shown = 0;
    for (const GridColumnLayout& column : *columns) {
      fits &= table.HasField(column.Field);
      shown += column.Visible ? 1 : 0;
    }
    // Five visible columns are refused, six are accepted.
    fits &= shown >= kMinimumColumns;
  }
  ResetColumns();
  if (fits) LoadDataGridColumns(*dbgResults, file);
}

void TfrmTimeCard::SaveLayout() { SaveSettings(nullptr, {}); }

void TfrmTimeCard::UpdateMenuItem() {
  if (card_.HasTable()) {
    // Saved before the drop, because the refresh builds a new table and EnsureTable then loads the
    // saved columns onto it. Without this the user's widths and hidden columns would be lost.
    SaveLayout();
    DropTable();
    RefreshContents(DataChange::Shown);
  }
  SettingsTabs.tabF6Show();
}

// Only ticks the section items and never unticks them; custom sections, weather, engine and team
// stay as they are. Since setChecked fires no triggered signal, the columns are laid out once, at
// the end.
void TfrmTimeCard::ToggleAllSections() {
  for (QAction* item :
       {mnuTrackSections, mnuTrackTrapSections, mnuPitSections, mnuLogicalSections, mnuIntermediateSections})
    item->setChecked(true);
  ResetColumns();
}

void TfrmTimeCard::HideColumn() {
  // Lasts until the next ResetColumns, which decides visibility from the menu alone.
  if (ActiveColumn >= 0) dbgResults->horizontalHeader()->setSectionHidden(ActiveColumn, true);
}

void TfrmTimeCard::SelectIndex(int column) {
  // Same choice as ShownTable, repeated because sorting needs a table it can change. The clicked
  // section is a logical index and so equals the field number, even when columns have been moved.
  MemTable* table = query_result_ ? query_result_.get() : card_.HasTable() ? &card_.Table()->Data() : nullptr;
  if (table == nullptr || column < 0 || column >= table->FieldCount()) return;
  const QString field = table->FieldDef(column).name;
  ToggleSortSpec(SortSpec, PreviousSortSpec, field);
  ApplySortSpec(*table, SortSpec, PreviousSortSpec);
  model_->Refresh();
}

void TfrmTimeCard::UpdateCarList() {
  // The trailing comma leaves the text ready for another number: 7 and 12 are offered as "7,12,".
  QString offered;
  for (const QString& car : CarList) offered += car + u',';
  const QString cars = InputBox(QStringLiteral("Time Card"), QStringLiteral("Cars to display"), offered);
  // Emptied first, so that rows of cars taken off the list do not remain.
  if (card_.HasTable()) card_.Table()->Empty();
  RefreshTimeCard(cars);
}

void TfrmTimeCard::Compare2Laps() {
  // A card without a table opens a card for "X". The program's own card, with its negative Tag,
  // then stops at the next line, while a card with a positive Tag goes on and builds its own
  // table.
  if (!card_.HasTable()) ShowTimeCardForCars(QStringLiteral("X"), parentWidget());
  if (Tag < 0) return;
  EnsureTable();
  // When no comparison is made, the title and any filter result stay as they are.
  if (!card_.CompareTwoLaps(Options())) return;
  if (!Docked())
    setWindowTitle(QStringLiteral("Time Card for: ") + CarList.join(u' ') + u' ' + SessionCaption());
  // The comparison is in the card's table, so a filter result would hide it.
  query_result_.reset();
  ShowTable();
  model_->Refresh();
}

// Asks for the query text, starting from the last one, and runs it. The presets and the top laps
// filter also come through here, so the user sees their query and can change it before it runs.
void TfrmTimeCard::setCustomQuery() {
  if (!card_.HasTable()) {
    mnuCustomQuery->setChecked(ShowsFilterResult());
    return;
  }
  const QString name = card_.Table()->Name();
  if (QueryText.isEmpty()) QueryText = TimeCardDefaultQuery(name);
  QueryText = InputBox(QStringLiteral("Custom Query (") + name + u')',
                       QStringLiteral("Enter Query String, clear to disable Custom Query"), QueryText);
  if (QueryText.trimmed().isEmpty()) {
    // Clearing the text ends the filter, and the default query is put back to be offered next
    // time.
    QueryText = TimeCardDefaultQuery(name);
    query_result_.reset();
    ShowTable();
    return;
  }
  RunQuery();
}

// The card must have a table. The query reads that table and never the shown filter result, so
// filters replace each other and do not add up.
void TfrmTimeCard::RunQuery() {
  try {
    ShowQueryResult(RunTimeCardQuery(QueryText, card_.Table()->Data(), SessionDatabase, query_parameters_));
  } catch (const std::exception& error) {
    // The grid keeps what it showed; the reason is reported.
    ShowError(QStringLiteral("Custom Query failed: ") + QString::fromUtf8(error.what()));
    mnuCustomQuery->setChecked(ShowsFilterResult());
  }
}

void TfrmTimeCard::ShowQueryResult(std::unique_ptr<MemTable> result) {
  // The model gets the new table before the assignment below frees the old result, which the model
  // was still using. The columns are then reset, because a result can have other fields.
  model_->SetTable(result.get());
  query_result_ = std::move(result);
  mnuCustomQuery->setChecked(true);
  ResetColumns();
}

void TfrmTimeCard::PresetFilter(TimeCardPreset preset) {
  if (!card_.HasTable()) return;
  // Replaces the kept query text, so a query the user typed earlier is no longer offered.
  QueryText = TimeCardPresetQuery(card_.Table()->Name(), preset);
  setCustomQuery();
}

void TfrmTimeCard::TopLapsFilter() {
  if (!card_.HasTable()) return;
  const QString answer = InputBox(QStringLiteral("Top Laps Filter"),
                                  QStringLiteral("Enter Number of Fast Laps to Include"), QString());
  const std::optional<int> laps = ParseTopLaps(answer);
  // An answer that is not a valid number leaves the current filter and query text unchanged.
  if (!laps) {
    ShowMessage(QStringLiteral("Invalid Number of Laps ") + answer + QStringLiteral(". Please try again."));
    return;
  }
  // The number is stored apart from the query text and replaces the earlier one. Later runs of the
  // query, such as on a refresh, use it again.
  query_parameters_.insert(kTopLapsParameter, *laps);
  QueryText = TimeCardTopLapsQuery(card_.Table()->Name());
  setCustomQuery();
}

void TfrmTimeCard::PaintCell(QPainter& painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const MemTable* table = ShownTable();
  // Without records, or for a column the table does not have, nothing is drawn.
  if (table == nullptr || table->RecordCount() == 0 || index.column() >= table->FieldCount()) return;
  // Qt does not support exceptions that leave a paint event, so they end here.
  try {
    const TimeCardPaintContext context{QColorToColor(palette().color(QPalette::Window)), kBlack,
                                       int(CarList.size()), mnuCarColorRows->isChecked(),
                                       mnuShowSpeed->isChecked()};
    // Grid rows count from 0 and records from 1, so grid row 4 is record 5. RowOfRecord then finds
    // the table row holding that record.
    const int recNo = index.row() + 1;
    const LiveSectionsCellLook look =
        LookOfTimeCardCell(*table, table->RowOfRecord(recNo), recNo, index.column(), context);
    cell_painter_.Paint(painter, option.rect, look, option.font);
  } catch (const std::exception&) {
    // A cell that cannot be drawn keeps what was drawn so far.
  }
}

void TfrmTimeCard::closeEvent(QCloseEvent* event) {
  // A closed card forgets its cars and table; it stays in TimeCardWindows for an all-cars request.
  CarList.clear();
  // With its text empty, the window is no longer reused for a request such as "7,12", only for one
  // whose text is empty too.
  CarListText.clear();
  DropTable();
  TDockableForm::closeEvent(event);
}

void TfrmTimeCard::LoadOwnSettings(const IniFile& ini, const QString&) {
  const QRect place(ini.ReadInteger(kSharedSection, QStringLiteral("Left"), 0),
                    ini.ReadInteger(kSharedSection, QStringLiteral("Top"), 0),
                    ini.ReadInteger(kSharedSection, QStringLiteral("width"), 640),
                    ini.ReadInteger(kSharedSection, QStringLiteral("height"), 480));
  font_.setFamily(ini.ReadString(kSharedSection, QStringLiteral("Font"), font_.family()));
  const int size = ReadFontSize(ini, kSharedSection, QStringLiteral("FontSize"), font_.pointSize());
  // The font set by the constructor is sized in pixels, so its pointSize, the fallback here, is
  // -1. The test keeps that pixel size when no usable size is stored.
  if (size > 0) font_.setPointSize(size);
  setFont(font_);
  // A docked card's place is set by what it is docked in, so the stored place is neither applied
  // here nor written by SaveOwnSettings.
  if (!Docked()) {
    setGeometry(place);
    KeepOnDesktop(*this);
  }
  // A filter result is not among the settings, so the item starts unticked.
  mnuCustomQuery->setChecked(false);
}

void TfrmTimeCard::SaveOwnSettings(IniFile& ini, const QString&) const {
  if (!Docked()) {
    ini.WriteInteger(kSharedSection, QStringLiteral("Left"), x());
    ini.WriteInteger(kSharedSection, QStringLiteral("Top"), y());
    ini.WriteInteger(kSharedSection, QStringLiteral("Width"), width());
    ini.WriteInteger(kSharedSection, QStringLiteral("Height"), height());
  }
  ini.WriteBool(kSharedSection, QStringLiteral("Visible"), Visible());
  ini.WriteString(kSharedSection, QStringLiteral("Font"), font_.family());
  ini.WriteInteger(kSharedSection, QStringLiteral("FontSize"), font_.pointSize());
  ini.WriteInteger(kSharedSection, QStringLiteral("FontColor"), int32_t(kBlack));
  // The column file describes the card's own table. A model without that table's columns, or one
  // showing a filter result, would overwrite the layout shared by every card.
  if (dbgResults->model()->columnCount() > 2 && !ShowsFilterResult()) {
    const QString file = ColumnLayoutFile();
    if (!file.isEmpty()) SaveDataGridColumns(*dbgResults, file);
  }
}

// The list follows field order, not the order on screen, and a width of 0 marks a hidden column.
QList<DBGridColumn> TfrmTimeCard::GridColumns() const {
  QList<DBGridColumn> columns;
  for (int field = 0; field < (ShownTable() ? ShownTable()->FieldCount() : 0); ++field)
    columns.append({field, dbgResults->isColumnHidden(field) ? 0 : dbgResults->columnWidth(field),
                    model_->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString()});
  return columns;
}

QList<DBGridColumn> TfrmTimeCard::TableColumns(const MemTable& table) const {
  // Compared by address: if this very table is in the grid, its real widths apply. Otherwise the
  // grid's columns belong to a filter result, and the width is just 1 for a column the layout
  // shows and 0 for one it leaves out.
  if (&table == ShownTable()) return GridColumns();
  const TimeCardLayout layout = Layout();
  const QStringList cars = ShownCars();
  QList<DBGridColumn> columns;
  for (int field = 0; field < table.FieldCount(); ++field) {
    const QString& name = table.FieldDef(field).name;
    columns.append({field, TimeCardColumnSample(name, layout).isEmpty() ? 0 : 1, ColumnTitle(name, cars)});
  }
  return columns;
}

// Takes the table, labels and font as they are at the time of printing. Without a table it passes
// a null table and an empty column list.
void TfrmTimeCard::PrintTo(QPagedPaintDevice& printer) {
  DBGridPrint grid;
  grid.Table = ShownTable();
  grid.Columns = GridColumns();
  grid.Font = dbgResults->font();
  grid.FloatsAsTimes = ShowMinutes;
  grid.Decimals = LiveSessionInfo.TimeDigits;
  PrintReport(printer, windowTitle(), [&](QPainter& painter, const QString& title, int y) {
    PrintDBGrid(painter, printer, grid, title, y);
  });
}

void TfrmTimeCard::mnuPrintClick() {
  PrintWithDialog(this, [this](QPagedPaintDevice& printer) { PrintTo(printer); });
}

// The file holds every row of the card's table (a filter result shown or not), each value as it reads
// on screen, under the columns' titles.
void TfrmTimeCard::SaveCSVTo(const QString& fileName) {
  // Without a table no file is written.
  if (!card_.HasTable()) return;
  const MemTable& table = card_.Table()->Data();
  const bool speed = mnuShowSpeed->isChecked();
  // Records are looked up through RowOfRecord, as in painting, so the lines follow the table's
  // record order.
  WriteCsvFile(fileName, TableCsvLines(table, TableColumns(table), [&table, speed](int recNo, int field) {
                 return TimeCardCellText(table, table.RowOfRecord(recNo), field, speed);
               }));
}

void TfrmTimeCard::mnuSaveCSVClick() {
  SaveCsvWithDialog(QStringLiteral("Save CSV File"), QStringLiteral("CSV files|*.csv|All Files|*.*"),
                    [this](const QString& fileName) { SaveCSVTo(fileName); });
}

TfrmTimeCard* ShowTimeCardForCars(const QString& cars, QWidget* owner) {
  TfrmTimeCard* card = nullptr;
  for (const QPointer<TfrmTimeCard>& window : TimeCardWindows) {
    // The text must match exactly: "7,12" and "12,7" get separate windows. The null test skips
    // windows that were destroyed.
    if (window && window->CarListText == cars) {
      card = window;
      TogglePopUpWindow(card);
      break;
    }
  }
  if (!card) {
    // The newest window gives the next number and place: after Tag 3 comes Tag 4, opened 10 pixels
    // further right and down. With no window to follow, numbering starts at 1.
    const TfrmTimeCard* previous = TimeCardWindows.isEmpty() ? nullptr : TimeCardWindows.last().data();
    const int tag = previous ? previous->Tag + 1 : 1;
    card = new TfrmTimeCard(owner, "frmTimeCard_" + QString::number(tag));
    card->Tag = tag;
    if (previous) card->move(previous->pos() + QPoint(10, 10));
    TimeCardWindows.append(card);
  }
  card->raise();
  card->CarListText = cars;
  // The cars first, so that the refresh of the shown window is already theirs.
  card->mnuShowAll->setChecked(false);
  // Cars are only added, each once; those a reused card already has stay.
  for (const QString& car : TimeCardCars(cars)) {
    if (!card->CarList.contains(car)) card->CarList.append(car);
  }
  card->show();
  // An empty text ticks "Show All Cars" again here, although it was unticked above.
  card->RefreshTimeCard(cars);
  // Set after the refresh, because the grid is disabled during it and a disabled widget loses the
  // focus.
  card->dbgResults->setFocus();
  return card;
}

}  // namespace tarvik
