/*
 * Shows the pit stops of the live model as a sortable, filterable, coloured grid and carries out
 * the commands of its context menu. RefreshPitStops fills an in-memory table and hands it to the
 * grid's model, which takes its texts from CellText, while the delegate asks LookOf for each
 * cell's colours as it paints. The check marks of the menu are the shared state: Options,
 * ColumnOptions and ApplyFilter read them again at each use. The window owns the table and the
 * model only borrows it, so the model has to let go of a table before that table is freed.
 */
#include "strategy/pit_stop_analysis_form.h"

#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "common/bounded_reads.h"
#include "common/colours.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/table_utilities.h"
#include "common/time_format.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/report_commands.h"
#include "grids/team_car_list.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/mem_table_filter.h"
#include "platform/number_conversion.h"
#include "reports/settings_tab_hooks.h"
#include "reports/time_card_form.h"

namespace tarvik {
namespace {

struct CellLook {
  TColor background;
  TColor text;
};

// The colours of one cell: shaded rows, team cars, the minimum pit time, tyres, car colours and
// one-letter flag texts.
CellLook LookOf(const MemTable& table, int row, int recNo, int field, const QString& text, TColor window,
                bool carColorRows) {
  // recNo is the 1-based place in the grid, not the stored row, so the shading alternates on
  // screen whatever the order or filter: record 1 has the window colour, record 2 is shaded.
  CellLook look{recNo % 2 == 0 ? ShadedColor : window, kBlack};
  const QString name = table.FieldDef(field).name;
  const int32_t slot = FindCompetitor(table.Value(row, "Car").toString().trimmed());
  // A row whose car is not found keeps its shading and can still get the one-letter flag colours
  // below.
  if (slot >= 0) {
    const TCompetitorInfo& car = Competitors.at(slot);
    const int team = TeamCarIndex(car.Number);
    // Index 0 is the first team car and has a colour of its own; the other team cars share
    // HighlightColor, and a negative index means no team car.
    if (team >= 0) look.background = team == 0 ? TeamCarColor : HighlightColor;
    const double value = table.Value(row, field).toDouble();
    // The table holds seconds while the pit time limits are in the model's time units. With a
    // TimeFactor of 10, 62.5 s becomes 625000 units; a factor below 1 counts as 1.
    const double units = value * 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1);
    if (name == QLatin1String("PitLane") && MinimumRequiredPitTime > 0 && value > 0 &&
        units < MinimumRequiredPitTime) {
      // Red when the stop is short by more than PitBoxToPitOutTime, yellow when short by no more
      // than that. With a minimum of 60000, a PitBoxToPitOutTime of 5000 and a factor of 1, 50 s
      // is red, 57 s is yellow and 60 s falls through to the later rules. This branch comes before
      // the car colours, so they do not cover the warning.
      look = units < MinimumRequiredPitTime - PitBoxToPitOutTime ? CellLook{kRedColor, kWhite}
                                                                 : CellLook{kYellowColor, kBlack};
    } else if (name == QLatin1String("Tire")) {
      // The order matters for a text holding both letters: A is tested first and wins. A text with
      // neither letter, an empty one included, becomes white on black.
      if (text.contains(u'A')) {
        look = {AlternateTireColor, ReadableFontColor(AlternateTireColor, kWhite)};
      } else if (text.contains(u'W')) {
        look = {kAquaColor, kBlack};
      } else {
        look = {kBlack, kWhite};
      }
    } else if (carColorRows && (car.CarColor != DefaultCarColor || car.PenColor != 0)) {
      // Replaces the team colour too, but only for a car with colours of its own; a car with the
      // default background and a zero pen colour keeps what it has.
      look = {car.CarColor, car.PenColor};
    }
  }
  // Keeps the text readable on freely chosen colours: when the two brightness values differ by
  // less than 51, the text turns white on a background darker than 50 and black on others. A
  // background of 40 with a text of 60 gets white text.
  if (std::abs(ColorBrightness(look.background) - ColorBrightness(look.text)) < 51) {
    look.text = ColorBrightness(look.background) < 50 ? kWhite : kBlack;
  }
  // Comes after the contrast step, so flag colours are used exactly as given. Tire is left out
  // because its letters were dealt with above.
  if (table.FieldDef(field).type == MemFieldType::kString && text.size() == 1 &&
      name != QLatin1String("Tire")) {
    switch (text.at(0).unicode()) {
      case 'G':
        look = {kLimeColor, kBlack};
        break;
      case 'Y':
        look = {kYellowColor, kBlack};
        break;
      case 'R':
        look = {kRedColor, kWhite};
        break;
      case 'K':
        look = {kBlack, kWhite};
        break;
      case 'P':
        // Only the text changes here, so the row's shading, team or car colour stays visible
        // behind it.
        look.text = kRedColor;
        break;
      default:
        break;
    }
  }
  return look;
}

// Paints the grid cells in the colours from LookOf. It holds functions instead of a table pointer
// because RefreshContents replaces the table during the delegate's life; each paint asks for the
// current one.
class PitStopCellDelegate : public QStyledItemDelegate {
 public:
  PitStopCellDelegate(const std::function<const MemTable*()>& table,
                      const std::function<bool()>& carColorRows, QObject* parent)
      : QStyledItemDelegate(parent), table_(table), car_color_rows_(carColorRows) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const MemTable* table = table_();
    // The view may ask for a cell when there is no table or when the record is gone; nothing is
    // drawn then.
    if (!table || index.row() >= table->RecordCount()) return;
    // View rows count from 0 and records from 1. RowOfRecord turns the place in the grid into the
    // row that table.Value expects, and the two differ once the table is sorted or filtered.
    const int row = table->RowOfRecord(index.row() + 1);
    const QString text = index.data().toString();
    const CellLook look = LookOf(*table, row, index.row() + 1, index.column(), text,
                                 QColorToColor(option.palette.color(QPalette::Base)), car_color_rows_());
    const bool selected = option.state & QStyle::State_Selected;
    // The selection colours replace the cell's own colours, so a selected row looks the same
    // whatever its flags or warnings.
    painter->fillRect(option.rect,
                      selected ? option.palette.highlight().color() : ColorToQColor(look.background));
    painter->setPen(selected ? option.palette.highlightedText().color() : ColorToQColor(look.text));
    const bool number = table->FieldDef(index.column()).type == MemFieldType::kFloat;
    painter->drawText(option.rect.adjusted(0, 0, -5, 0),
                      number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter, text);
  }

 private:
  std::function<const MemTable*()> table_;
  std::function<bool()> car_color_rows_;
};

}  // namespace

TfrmPitStopAnalysis::TfrmPitStopAnalysis(QWidget* owner)
    : TDockableForm(owner, "frmPitStopAnalysis", "Pit Stops ") {
  resize(643, 309);
  QFont font(QStringLiteral("Tahoma"), 8);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  dbgResults = new QTableView(this);
  dbgResults->setObjectName("dbgResults");
  dbgResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgResults->verticalHeader()->setVisible(false);
  dbgResults->horizontalHeader()->setSectionsClickable(true);
  model_ = new MemTableModel(nullptr, dbgResults);
  model_->SetFormatter([this](const MemTable& table, int row, int field, const QVariant& value) {
    return CellText(table, row, field, value);
  });
  dbgResults->setModel(model_);
  // BuildMenu creates mnuCarColorRows only further down. That works because the function reads the
  // action while painting, and paint returns early as long as there is no table.
  dbgResults->setItemDelegate(new PitStopCellDelegate(
      [this] { return table_.get(); }, [this] { return mnuCarColorRows->isChecked(); }, dbgResults));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  BuildMenu();
  connect(dbgResults->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SelectIndex(column); });
  connect(dbgResults, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!table_ || !index.isValid()) return;
    const QVariant car = table_->Value(table_->RowOfRecord(index.row() + 1), "Car");
    if (!car.isNull()) ShowTimeCardForCars(car.toString().trimmed(), Docking().MainForm);
  });
}

// The model is a child of the grid and is deleted by the base class, after the member table_ has
// already been freed. Detaching it here keeps it from holding a dangling table pointer in between.
TfrmPitStopAnalysis::~TfrmPitStopAnalysis() { model_->SetTable(nullptr); }

QAction* TfrmPitStopAnalysis::Item(const char* name, const QString& caption, const QString& shortcut,
                                   bool checkable, bool checked) {
  return AddMenuItem(*ppmMenu, name, caption, shortcut, checkable, checked);
}

// Creates the actions in menu order and then connects them. The action pointers have no initial
// value in the class, so an action must be created above before a connect or a list below uses it.
void TfrmPitStopAnalysis::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  mnuSetBaseLaptime = Item("mnuSetBaseLaptime", "Set Base Laptime");
  mnuRefresh = Item("mnuRefresh", "Refresh", "F5");
  mnuPrint = Item("mnuPrint", "Print", "Ctrl+P");
  mnuSaveCSV = Item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  mnuCopyToClipboard = Item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  mnuCopyImageToClipboard = Item("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Ctrl+Shift+C");
  mnuClose = Item("mnuClose", "Close", "Shift+F2");
  ppmMenu->addSeparator();
  mnuTimelostvsLeader = Item("mnuTimelostvsLeader", "Timelost vs. Leader", {}, true);
  ppmMenu->addSeparator();
  mnuHideColumn = Item("mnuHideColumn", "Hide Column");
  mnuResetColumns = Item("mnuResetColumns", "Reset Columns");
  mnuShowAllLogicalSections = Item("mnuShowAllLogicalSections", "Show All Logical Sections", {}, true);
  mnuShowPhysicalSections = Item("mnuShowPhysicalSections", "Show Physical Sections", {}, true);
  mnuShowIntermediateSections = Item("mnuShowIntermediateSections", "Show Intermediate Sections", {}, true);
  mnuShowCustomSections = Item("mnuShowCustomSections", "Show Custom Sections", {}, true);
  mnuShowPrePitLaptimes = Item("mnuShowPrePitLaptimes", "Show Pre Pit Laptimes", {}, true, true);
  mnuShowPostPitLaptimes = Item("mnuShowPostPitLaptimes", "Show Post Pit Laptimes", {}, true, true);
  mnuShowAllCars = Item("mnuShowAllCars", "Show All Cars", {}, true);
  mnuAddPitStopAtChecker = Item("mnuAddPitStopAtChecker", "Add Pit Stop At Checker", {}, true, true);
  mnuEngine = Item("mnuEngine", "Engine", {}, true, true);
  mnuExcludeOtherClasses = Item("mnuExcludeOtherClasses", "Exclude Other Classes", {}, true);
  mnuClasses = ppmMenu->addMenu("Classes")->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuClasses->menu()->addAction(AddCheckItem("mnuAll", "All"));
  mnuCarColorRows = Item("mnuCarColorRows", "Car Color Rows", {}, true);
  mnuSavelayout = Item("mnuSavelayout", "Save layout");
  mnuLoadLayout = Item("mnuLoadLayout", "Load Layout");
  mnuSetFont = Item("mnuSetFont", "Set Font");
  ppmMenu->addSeparator();
  mnuExcludenonGreenStops = Item("mnuExcludenonGreenStops", "Exclude non-Green Stops", {}, true);
  mnuCustomFilter = Item("mnuCustomFilter", "Custom Filter", {}, true);
  mnuDeleteEmptyPitStops = Item("mnuDeleteEmptyPitStops", "Delete Empty PITLANE stops");
  mnuDeleteEmptyPitStops->setToolTip("Delete Empty PitStops");
  for (QAction* hidden : {mnuExcludeOtherClasses, mnuClasses}) hidden->setVisible(false);
  // Hides both entries again each time the menu opens, so making them visible elsewhere has no
  // lasting effect.
  connect(ppmMenu, &QMenu::aboutToShow, this, [this] {
    mnuExcludeOtherClasses->setVisible(false);
    mnuClasses->setVisible(false);
  });

  for (QAction* item : {mnuRefresh, mnuAddPitStopAtChecker, mnuExcludenonGreenStops}) {
    connect(item, &QAction::triggered, this, [this] {
      FormShow();
      SettingsTabs.tabSF2Show();
    });
  }
  for (QAction* item : {mnuTimelostvsLeader, mnuShowAllCars, mnuCarColorRows})
    connect(item, &QAction::triggered, this, [this] { updateMenuItem(); });
  for (QAction* item :
       {mnuResetColumns, mnuShowAllLogicalSections, mnuShowPhysicalSections, mnuShowIntermediateSections,
        mnuShowCustomSections, mnuShowPrePitLaptimes, mnuShowPostPitLaptimes, mnuEngine}) {
    // The action is captured by value and passed on because ResetColumnsClick decides by it
    // whether the choice is saved at once.
    connect(item, &QAction::triggered, this, [this, item] { ResetColumnsClick(item); });
  }
  connect(mnuLoadLayout, &QAction::triggered, this, [this] { LoadLayout(); });
  connect(mnuSetBaseLaptime, &QAction::triggered, this, [this] {
    if (!table_ || table_->CurrentRow() < 0) return;
    const int row = table_->CurrentRow();
    // Offers the row's present base lap as the grid shows it. SetBaseLaptime looks up the current
    // row again after the dialog instead of relying on the row read here.
    SetBaseLaptime(InputBox(
        QStringLiteral("Set base laptime"), QStringLiteral("Lap ") + table_->Value(row, "Lap").toString(),
        CellText(*table_, row, table_->FieldIndex("BaseLap"), table_->Value(row, "BaseLap"))));
  });
  connect(mnuCustomFilter, &QAction::triggered, this, [this] {
    // The check mark has already changed when triggered arrives, so this asks for a text only when
    // the filter is being switched on. Switching it off keeps CustomFilter, which is offered again
    // next time.
    if (mnuCustomFilter->isChecked()) {
      setCustomFilter(InputBox(QStringLiteral("Set Custom Filter"),
                               QStringLiteral("Enter Filter. Times in seconds. (") + CustomFilter + u')',
                               CustomFilter));
    }
    FormShow();
  });
  connect(mnuDeleteEmptyPitStops, &QAction::triggered, this, [this] { DeleteEmptyPitStops(); });
  connect(mnuHideColumn, &QAction::triggered, this, [this] {
    // Sets the width to 0 without marking the column hidden; ResetColumns gives it a width again
    // unless the options hide it.
    if (ColumnToHide >= 0) dbgResults->setColumnWidth(ColumnToHide, 0);
  });
  connect(mnuPrint, &QAction::triggered, this,
          [this] { PrintTableReport(*dbgResults, windowTitle(), ShowMinutes, LiveSessionInfo.TimeDigits); });
  connect(mnuSaveCSV, &QAction::triggered, this, [this] { SaveTableCsvAs(*dbgResults); });
  connect(mnuCopyToClipboard, &QAction::triggered, this,
          [this] { CopyTableText(*dbgResults, ShowMinutes, LiveSessionInfo.TimeDigits); });
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { CopyPicture(*dbgResults); });
  connect(mnuClose, &QAction::triggered, this, [this] {
    if (!Docked()) hide();
  });
  connect(mnuSavelayout, &QAction::triggered, this, [this] { Savelayout(); });
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    // An empty result leaves the font alone. The chosen font goes to the form and to the grid
    // because SaveOwnSettings reads the form's font while ResetColumns measures with the grid's.
    if (const std::optional<QFont> chosen = ChooseFont(dbgResults->font())) {
      setFont(*chosen);
      dbgResults->setFont(*chosen);
      FormShow();
    }
  });
  dbgResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dbgResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Remembers the column under the mouse for Hide Column. columnAt gives -1 to the right of the
    // last column, and the command is then disabled.
    ColumnToHide = dbgResults->columnAt(at.x());
    mnuHideColumn->setEnabled(ColumnToHide >= 0);
    ppmMenu->popup(dbgResults->viewport()->mapToGlobal(at));
  });
}

// The values are matched by position, so their order has to follow PitStopOptions. They are all of
// type bool, so the compiler would not notice two that are swapped.
PitStopOptions TfrmPitStopAnalysis::Options() const {
  return {mnuShowAllCars->isChecked(), mnuTimelostvsLeader->isChecked(), mnuShowPrePitLaptimes->isChecked(),
          mnuShowPostPitLaptimes->isChecked(), mnuAddPitStopAtChecker->isChecked()};
}

// Matched by position as in Options: a new column choice must take the same place here as in
// PitStopColumnOptions.
PitStopColumnOptions TfrmPitStopAnalysis::ColumnOptions() const {
  return {mnuShowPrePitLaptimes->isChecked(),
          mnuShowPostPitLaptimes->isChecked(),
          mnuEngine->isChecked(),
          mnuShowAllLogicalSections->isChecked(),
          mnuShowPhysicalSections->isChecked(),
          mnuShowIntermediateSections->isChecked(),
          mnuShowCustomSections->isChecked()};
}

// Turns a stored value into the grid's text according to the field's type. The stored number stays
// in seconds, so sorting and filtering do not depend on ShowMinutes or the number of digits.
QString TfrmPitStopAnalysis::CellText(const MemTable& table, int, int field, const QVariant& value) const {
  const MemField& def = table.FieldDef(field);
  if (def.type == MemFieldType::kString) return value.isNull() ? QStringLiteral(" ") : value.toString();
  if (def.type != MemFieldType::kFloat) return value.toString();
  const double number = value.toDouble();
  // Null and 0 both show as an empty cell, so a time that was not measured does not appear as a
  // real time of zero.
  if (value.isNull() || number == 0) return {};
  const int digits = LiveSessionInfo.TimeDigits;
  if (def.name == QLatin1String("FuelEconomy") || def.name == QLatin1String("FuelUsed"))
    return FormatFixed(number, 15, 2);
  // These two fields are formatted as times whatever ShowMinutes says; the other time fields
  // follow that setting.
  if (def.name == QLatin1String("ElapsedTime") || def.name == QLatin1String("TOD") || ShowMinutes) {
    return FormatSeconds(number, true, digits);
  }
  return FormatFixed(number, 15, digits);
}

// Accepts a field by its stored name or by its column label, ignoring case, so a filter can use
// the words seen in the header. The first match in table order wins; -1 means unknown or no table.
int TfrmPitStopAnalysis::ResolveField(const QString& name) const {
  if (!table_) return -1;
  for (int field = 0; field < table_->FieldCount(); ++field) {
    const QString& stored = table_->FieldDef(field).name;
    if (stored.compare(name, Qt::CaseInsensitive) == 0 ||
        PitStopColumnLabel(stored).compare(name, Qt::CaseInsensitive) == 0) {
      return field;
    }
  }
  return -1;
}

// Needs an existing table. One filter is in force at a time, and excluding the non-green stops
// takes precedence over the custom filter.
void TfrmPitStopAnalysis::ApplyFilter() {
  if (mnuExcludenonGreenStops->isChecked()) {
    const int flag = table_->FieldIndex("Flag");
    table_->SetFilter(
        [flag](const MemTable& t, int row) { return t.Value(row, flag).toString() == QLatin1String("G"); });
    return;
  }
  if (!mnuCustomFilter->isChecked() || CustomFilter.trimmed().isEmpty()) {
    table_->ClearFilter();
    return;
  }
  // Parsed again at each refresh because only the text is kept, and the table it was checked
  // against may since have been replaced by one with other fields.
  const auto parsed =
      ParseMemTableFilter(*table_, CustomFilter, [this](const QString& name) { return ResolveField(name); });
  if (const MemTable::Filter* filter = std::get_if<MemTable::Filter>(&parsed)) {
    table_->SetFilter(*filter);
  } else {
    table_->ClearFilter();  // a filter that cannot be read is off; it was refused when it was set
  }
}

// Refills the existing table, or creates one first. The model gets the table after its rows are
// filled, and the labels are set after that for the fields this table has.
void TfrmPitStopAnalysis::RefreshPitStops() {
  setWindowTitle(QStringLiteral("Pit Stops "));
  const bool fresh = !table_;
  if (fresh) table_ = CreatePitStopTable(PitStopTableName(0));
  ApplyFilter();
  setWindowTitle(RefreshPitStopRows(*table_, Options(), Docked()));
  model_->SetTable(table_.get());
  for (int field = 0; field < table_->FieldCount(); ++field) {
    model_->SetDisplayLabel(table_->FieldDef(field).name, PitStopColumnLabel(table_->FieldDef(field).name));
  }
  // Only a new table gets its widths and hidden columns from the options; refilling an existing
  // one makes no such call.
  if (fresh) ResetColumns();
  // Makes the last record current. RecNo counts from 1 and the model from 0, so record 12 is view
  // row 11. When Last fails, the current cell is not set.
  if (table_->Last()) dbgResults->setCurrentIndex(model_->index(table_->RecNo() - 1, 0));
}

void TfrmPitStopAnalysis::RefreshContents(DataChange) {
  if (Competitors.isEmpty()) return;
  // The new table resets the grid's columns; the widths, hidden columns and order they had come back
  // while the table has the same fields.
  const QList<GridColumnLayout> columns = table_ ? DataGridColumns(*dbgResults) : QList<GridColumnLayout>();
  // The model must drop its pointer before the table is freed. With table_ empty, RefreshPitStops
  // then builds a new table and resets its columns.
  model_->SetTable(nullptr);
  table_.reset();
  RefreshPitStops();
  const QList<GridColumnLayout> now = DataGridColumns(*dbgResults);
  // Lists of different length also count as unequal, so on the first build the empty list matches
  // no table that has fields, and the widths set by ResetColumns stand.
  const bool sameFields = std::equal(columns.cbegin(), columns.cend(), now.cbegin(), now.cend(),
                                     [](const auto& a, const auto& b) { return a.Field == b.Field; });
  if (sameFields) ApplyDataGridColumns(*dbgResults, columns);
}

void TfrmPitStopAnalysis::ResetColumns() {
  if (!table_) return;
  const QFontMetrics metrics(dbgResults->font());
  const PitStopColumnOptions options = ColumnOptions();
  for (int field = 0; field < table_->FieldCount(); ++field) {
    const QString& name = table_->FieldDef(field).name;
    const bool hidden = PitStopColumnHidden(name, options);
    // The width comes from a sample text in the grid's current font plus 10 pixels: a sample of 48
    // pixels gives a column of 58.
    dbgResults->setColumnWidth(field, hidden ? 0 : metrics.horizontalAdvance(PitStopColumnSample(name)) + 10);
    dbgResults->setColumnHidden(field, hidden);
  }
}

void TfrmPitStopAnalysis::ResetColumnsClick(QAction* sender) {
  // ResetColumns has to follow the refresh: RefreshContents puts the earlier widths back when the
  // fields are unchanged, which would undo the new column choice.
  FormShow();
  ResetColumns();
  SettingsTabs.tabSF2Show();
  // These choices are kept at once, not only when the settings are saved at exit.
  if (sender == mnuShowAllLogicalSections || sender == mnuShowPrePitLaptimes ||
      sender == mnuShowPostPitLaptimes || sender == mnuEngine)
    SaveSettings(nullptr, {});
}

void TfrmPitStopAnalysis::updateMenuItem() {
  SaveSettings(nullptr, {});
  FormShow();
  // Car colours are chosen during painting and are not stored in the table, so the view is asked
  // to repaint.
  dbgResults->viewport()->update();
  SettingsTabs.tabSF2Show();
}

void TfrmPitStopAnalysis::Savelayout() {
  SaveSettings(nullptr, {});
  const QString file = PitStopLayoutFile();
  // The settings above are saved in any case; the error appears only when there was a table and a
  // file name and the writing failed.
  if (table_ && !file.isEmpty() && !SaveDataGridColumns(*dbgResults, file))
    ShowError(QStringLiteral("The layout could not be written to ") + file);
}

void TfrmPitStopAnalysis::LoadLayout() {
  const QString file = PitStopLayoutFile();
  // A file that cannot be read leaves the columns as they are.
  if (!file.isEmpty() && QFile::exists(file)) LoadDataGridColumns(*dbgResults, file);
  // Hidden columns count too, as this is the model's column count. With 6 columns the options are
  // applied; with 5 or fewer the reset runs through the menu action, as if the user had chosen it.
  if (dbgResults->model()->columnCount() > 5) {
    updateMenuItem();
  } else {
    mnuResetColumns->trigger();
  }
}

// Clicking Lap, Lap, Lap and then Car gives the sort fields "Lap", "Lap DESC", "Lap" and "Car".
// PreviousSortField changes only when another column is clicked, and it keeps a DESC, so the
// earlier order can serve as the second key.
void TfrmPitStopAnalysis::SelectIndex(int column) {
  if (!table_ || column < 0 || column >= table_->FieldCount()) return;
  const QString field = table_->FieldDef(column).name;
  QString current = SortField;
  current.remove(QStringLiteral("DESC"));
  if (field != current.trimmed()) {
    PreviousSortField = SortField;
    SortField = field;
  } else {
    SortField = SortField == field ? field + QStringLiteral(" DESC") : field;
  }
  try {
    table_->SetIndexName(SetTableSortIndex(SortField, PreviousSortField, *table_));
  } catch (const MemTableError&) {
    // When the combined order cannot be made, the table is sorted by the clicked column alone, in
    // the direction SortField asks for.
    table_->SetIndexName(table_->FindOrCreateIndex({{field, SortField.contains(QLatin1String("DESC"))}}));
  }
  model_->Refresh();
}

void TfrmPitStopAnalysis::SetBaseLaptime(const QString& answer) {
  if (!table_ || table_->CurrentRow() < 0) return;
  const QString text = answer.trimmed();
  // A colon marks a clock text, so "1:32.5" becomes 92.5 seconds; other input is read as a number
  // in the user's locale. The clock conversion has no empty result, so a value of 0 or less is
  // what marks it as invalid below, while a plain number only has to parse.
  const std::optional<double> seconds =
      text.contains(u':') ? std::optional<double>(TimeTextToSeconds(text)) : TryStrToFloatLocale(text);
  if (!seconds || (text.contains(u':') && *seconds <= 0)) {
    ShowMessage(QStringLiteral("invalid laptime"));
    return;
  }
  SetBaseLapTime(*table_, table_->Value(table_->CurrentRow(), "Lap").toInt(), *seconds);
  model_->Refresh();
}

// Parses the text only to test it and then keeps the text itself. A refused filter leaves the
// previous one in place. An empty text is accepted and means no filter; with no table yet the text
// is stored untested, and ApplyFilter copes with it later.
void TfrmPitStopAnalysis::setCustomFilter(const QString& answer) {
  const QString filter = answer.trimmed();
  if (!filter.isEmpty() && table_) {
    const auto parsed =
        ParseMemTableFilter(*table_, filter, [this](const QString& name) { return ResolveField(name); });
    if (const QString* message = std::get_if<QString>(&parsed)) {
      ShowError(QStringLiteral("The filter \"") + filter + QStringLiteral("\" cannot be used: ") + *message);
      return;
    }
  }
  CustomFilter = filter;
}

void TfrmPitStopAnalysis::DeleteEmptyPitStops() {
  if (!ConfirmYesNo(QStringLiteral("Delete every pit stop without a pit lane time, for every car?"))) return;
  for (TCompetitorInfo& car : Competitors) {
    // Removes the stops from the live model, not just from the grid, so they do not return at the
    // next refresh.
    car.PitStopTimes.removeIf([](const TSectionTimes& stop) { return stop.SectionTime == 0; });
  }
  FormShow();
}

// The present values serve as defaults, so a missing key changes nothing. The filter text is not
// parsed here, since ApplyFilter does that against the table in use.
void TfrmPitStopAnalysis::LoadOwnSettings(const IniFile& ini, const QString& section) {
  CustomFilter = ini.ReadString(section, QStringLiteral("CustomFilter"), CustomFilter);
  QFont font = dbgResults->font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  setFont(font);
  dbgResults->setFont(font);
}

// The filter text is saved whether or not Custom Filter is checked. The font family comes from the
// form, which is why font changes are made on the form as well as on the grid.
void TfrmPitStopAnalysis::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Font"), font().family());
  ini.WriteString(section, QStringLiteral("CustomFilter"), CustomFilter);
}

}  // namespace tarvik
