/*
 * Shows the time line audit window: monitors side by side, each with a grid of one line's
 * crossings and a button for each line of the track. Data changes arrive through RefreshContents,
 * which has each monitor take in its new crossings, set its filter again and tell its model.
 * Choosing a line or clearing data changes a monitor's rows first and then refreshes its model. A
 * double click on a row sets the car and time shared by the monitors, which then scroll to that
 * moment.
 */
#include "scoreboard/time_line_audit_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/menu_command.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// Save Layout and the window's own settings both write this section, so whichever is saved last is
// what comes back.
const QString kLayoutSection = QStringLiteral("TimeLineAudit");
constexpr int kFirstMonitorWidth = 275;
constexpr int kTitleTop = 10;
constexpr int kButtonsTop = 10;
constexpr int kGridTop = 50;
constexpr int kSpacing = 4;
// A monitor keeps at least this much room for its rows below the buttons.
constexpr int kLeastGridHeight = 80;
// The most monitors a saved layout opens.
constexpr int kMostMonitors = 32;

// One file serves every monitor: it is written from the first monitor's grid and read when a
// monitor is created.
QString ColumnFile() { return DataFolder + "TimeLineAudit.dbg"; }

bool IsTimeField(const QString& name) {
  return name == u"TOD" || name == u"ElapsedTime" || name == u"SectionTime" || name == u"Delta";
}

// Times in time units as "m:ss.fff" (a section time not known, empty); the other columns as the table
// holds them.
QString CellText(const MemTable& table, int, int field, const QVariant& value) {
  const QString name = table.FieldDef(field).name;
  if (name == u"SectionTime" && value.toLongLong() <= 0) return {};
  if (IsTimeField(name)) {
    // Stored times are milliseconds times the factor: 834560 with factor 10 is 83.456 seconds,
    // shown as "1:23.456". A factor of zero or less counts as 1, which avoids a division by zero.
    const int factor = LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1;
    return FormatSeconds(value.toLongLong() / 1000.0 / factor, true, 3);
  }
  return MemTableModel::DefaultText(table.FieldDef(field).type, value);
}

// The widest text a column shows in a race day, so that a column is set once, not per row.
QString WidestText(const QString& field) {
  // Tested before the general time case, since TOD is a time field too but needs room for hours.
  if (field == u"TOD") return QStringLiteral("00:00:00.000");
  if (IsTimeField(field)) return QStringLiteral("00:00.000");
  if (field == u"Line") return QStringLiteral("WWWW");
  if (field == u"Flag") return QStringLiteral("W");
  return QStringLiteral("0000");
}

// Paints the audit's cells: backgrounds by flag, pit line and the car picked by a double click, text
// in a colour readable on them, times at the cell's right edge.
class AuditCellDelegate : public QStyledItemDelegate {
 public:
  // Both arguments are kept as references, so a newly picked car shows at the next paint without a
  // call to the delegate. Both must outlive it.
  AuditCellDelegate(const TTimeLineMonitorRows& rows, const QString& selectedCar, QObject* parent)
      : QStyledItemDelegate(parent), rows_(rows), selectedCar_(selectedCar) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const MemTable& table = rows_.Table;
    const QString field = table.FieldDef(index.column()).name;
    const QString text = index.data().toString();
    // View rows count from 0 and records from 1; RowOfRecord then gives the table row, which can
    // differ from the record while a filter is set.
    const bool selectedCar =
        !selectedCar_.isEmpty() &&
        table.Value(table.RowOfRecord(index.row() + 1), table.FieldIndex("Car")).toString() == selectedCar_;
    const bool current = option.state & QStyle::State_Selected;
    const QPalette& colours = option.palette;
    // The current row starts from the highlight colours and leaves out the picked car's colour, so
    // the cursor can be told apart within that car's rows. Flag and pit line colours still go over
    // either.
    const TColor base = QColorToColor(colours.color(current ? QPalette::Highlight : QPalette::Base));
    const TColor font = QColorToColor(colours.color(current ? QPalette::HighlightedText : QPalette::Text));
    const TAuditCellLook look = AuditCellLook(field, text, selectedCar && !current, base, font);
    painter->fillRect(option.rect, ColorToQColor(look.background));
    painter->setPen(ColorToQColor(look.font));
    painter->setFont(option.font);
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    painter->drawText(area, Qt::AlignVCenter | (look.rightAligned ? Qt::AlignRight : Qt::AlignLeft), text);
  }

 private:
  const TTimeLineMonitorRows& rows_;
  const QString& selectedCar_;
};

// Whether the buttons name the track's timelines, in order.
bool SameLines(const QList<QPushButton*>& buttons) {
  // Run on each refresh, so that buttons are replaced only when names, number or order changed.
  // Replacing them each time could remove a button between press and release and lose the click.
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  if (buttons.size() != lines.size()) return false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (buttons[i]->text() != lines[i].Name) return false;
  }
  return true;
}

}  // namespace

TfrmTimeLineAudit::TfrmTimeLineAudit(QWidget* owner)
    : TDockableForm(owner, "frmTimeLineAudit", "Time Line Audit", DockableTraits().NoDetach().NoDrops()) {
  resize(693, 322);
  sbxMonitors = new QScrollArea(this);
  sbxMonitors->setObjectName("sbxMonitors");
  // The panel follows the window's size down to the monitors' minimum widths; below that the area
  // scrolls sideways.
  sbxMonitors->setWidgetResizable(true);
  sbxMonitors->setFrameShape(QFrame::NoFrame);
  sbxMonitors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnlMonitors = new QWidget(sbxMonitors);
  pnlMonitors->setObjectName("pnlMonitors");
  monitorLayout_ = new QHBoxLayout(pnlMonitors);
  monitorLayout_->setContentsMargins(0, 0, 5, 0);
  monitorLayout_->setSpacing(0);
  sbxMonitors->setWidget(pnlMonitors);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sbxMonitors);

  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(mapToGlobal(at)); });
  // Creates a menu item and connects it to a handler without arguments; the two check items below
  // are made directly because they share toggleMenuItem.
  const auto command = [this](const char* name, const QString& caption, void (TfrmTimeLineAudit::*handler)(),
                              const QString& shortcut = {}) {
    QAction* item = AddMenuItem(*ppmMenu, name, caption, shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  mnuAddMonitor = command("mnuAddMonitor", "Add Monitor", &TfrmTimeLineAudit::AddMonitor);
  mnuDeleteMonitor = command("mnuDeleteMonitor", "Delete Monitor", &TfrmTimeLineAudit::DeleteMonitor);
  mnuSaveLayout = command("mnuSaveLayout", "Save Layout", &TfrmTimeLineAudit::SaveLayout);
  mnuLoadLayout = command("mnuLoadLayout", "Load Layout", &TfrmTimeLineAudit::LoadLayout);
  ppmMenu->addSeparator();
  mnuTeamCarOnly = AddMenuItem(*ppmMenu, "mnuTeamCarOnly", "Team Car Only", {}, true);
  connect(mnuTeamCarOnly, &QAction::triggered, this, &TfrmTimeLineAudit::toggleMenuItem);
  mnuCopyDataToClipboard = command("mnuCopyDataToClipboard", "Copy Data To Clipboard",
                                   &TfrmTimeLineAudit::CopyDataToClipboard, "Ctrl+C");
  mnuCopyImagetoClipboard = command("mnuCopyImagetoClipboard", "Copy Image to Clipboard",
                                    &TfrmTimeLineAudit::CopyImagetoClipboard, "Ctrl+Shift+C");
  mnuClearData = command("mnuClearData", "Clear Data", &TfrmTimeLineAudit::ClearData);
  mnuStayOnTop = AddMenuItem(*ppmMenu, "mnuStayOnTop", "Stay On Top", {}, true, true);
  connect(mnuStayOnTop, &QAction::triggered, this, &TfrmTimeLineAudit::toggleMenuItem);
}

TfrmTimeLineAudit::~TfrmTimeLineAudit() = default;

void TfrmTimeLineAudit::RefreshContents(DataChange change) {
  if (change == DataChange::Shown) {
    // The window is never shown without a monitor, even when no layout was loaded or the last
    // monitor was deleted.
    if (Monitors.empty()) AddMonitor();
    for (const auto& monitor : Monitors) RebuildButtons(*monitor);
  }
  RefreshMonitors();
}

void TfrmTimeLineAudit::AddMonitor() {
  for (const auto& monitor : Monitors) {
    // "Tn" marks a monitor whose line is not chosen yet. While there is one, no other is added, so
    // a caller can't count on a new monitor after this call.
    if (monitor->Rows.TimeLine == u"Tn") return;
  }
  auto monitor = std::make_unique<TTimeLineMonitor>();
  // The reference stays good after the pointer is moved into Monitors, since the object itself
  // does not move. The model, the delegate and the handlers below rely on that too.
  TTimeLineMonitor& m = *monitor;
  m.Box = new QGroupBox(pnlMonitors);
  m.Box->setObjectName("Monitor" + QString::number(Monitors.size()));
  m.Box->installEventFilter(this);
  m.TitleLabel = new QLabel(QStringLiteral("Tn"), m.Box);
  QFont title = m.TitleLabel->font();
  title.setPointSize(20);
  m.TitleLabel->setFont(title);
  m.TitleLabel->installEventFilter(this);
  m.Grid = new QTableView(m.Box);
  m.Source = new MemTableModel(&m.Rows.Table, m.Grid);
  m.Source->SetFormatter(CellText);
  m.Grid->setModel(m.Source);
  // The view does not take ownership of a delegate, so the grid is given as its parent and deletes
  // it.
  m.Grid->setItemDelegate(new AuditCellDelegate(m.Rows, SelectedCar, m.Grid));
  m.Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m.Grid->verticalHeader()->hide();
  m.Grid->verticalHeader()->setDefaultSectionSize(m.Grid->fontMetrics().height() + 4);
  // The header in the program's title colour, its text readable on it.
  QPalette header = m.Grid->horizontalHeader()->palette();
  header.setColor(QPalette::Button, ColorToQColor(TitleColor));
  header.setColor(QPalette::ButtonText, ColorToQColor(ReadableFontColor(
                                            TitleColor, QColorToColor(header.color(QPalette::ButtonText)))));
  m.Grid->horizontalHeader()->setPalette(header);
  // Mouse events of a table view go to its viewport, so a filter on the grid itself would miss the
  // clicks.
  m.Grid->viewport()->installEventFilter(this);
  const QFontMetrics metrics(m.Grid->font());
  for (int column = 0; column < m.Rows.Table.FieldCount(); ++column) {
    const QString field = m.Rows.Table.FieldDef(column).name;
    m.Grid->setColumnWidth(
        column,
        std::max(metrics.horizontalAdvance(field), metrics.horizontalAdvance(WidestText(field))) + 12);
  }
  // The column is hidden but its values are needed: SelectRow and RecordNearest read them from the
  // table.
  m.Grid->setColumnHidden(m.Rows.Table.FieldIndex("ElapsedTime"), true);
  if (QFileInfo::exists(ColumnFile())) LoadDataGridColumns(*m.Grid, ColumnFile());
  // A saved layout never leaves a column too narrow for its values.
  for (int column = 0; column < m.Rows.Table.FieldCount(); ++column) {
    const int least = metrics.horizontalAdvance(WidestText(m.Rows.Table.FieldDef(column).name)) + 5;
    // Hidden columns are left alone; the others are widened to their widest text plus 5 pixels if
    // the saved width is less.
    if (!m.Grid->isColumnHidden(column) && m.Grid->columnWidth(column) < least)
      m.Grid->setColumnWidth(column, least);
  }
  connect(m.Grid, &QTableView::doubleClicked, this,
          [this, target = &m](const QModelIndex& index) { SelectRow(*target, index.row() + 1); });
  // Added before FitMonitorWidth, which tells the first monitor from later ones by the size of
  // Monitors. From here on only m may be used, as the moved pointer is empty.
  Monitors.push_back(std::move(monitor));
  RebuildButtons(m);
  FitMonitorWidth(m);
  monitorLayout_->addWidget(m.Box, 1);
  m.Box->show();
  // The window grows to show every monitor whole, as far as the screen allows.
  monitorLayout_->activate();
  // Three monitors of at least 400 pixels want 1205 with the right margin. A window of 693 grows
  // to 1205 on a screen 1920 wide, but to 1024 on one that wide, and the rest is scrolled to. A
  // window already wide enough is not changed.
  const int wanted = monitorLayout_->minimumSize().width();
  const int room = screen() ? screen()->availableGeometry().width() : wanted;
  if (width() < wanted) resize(std::min(wanted, room), height());
}

// Sets the least width at which the visible columns fit without scrolling sideways. Columns of 420
// with a frame of 1 and a scroll bar of 16 need 438. A first monitor gets at least
// kFirstMonitorWidth, a later one at least the first one's minimum.
void TfrmTimeLineAudit::FitMonitorWidth(TTimeLineMonitor& monitor) {
  const QTableView& grid = *monitor.Grid;
  int columns = 0;
  for (int column = 0; column < grid.model()->columnCount(); ++column)
    if (!grid.isColumnHidden(column)) columns += grid.columnWidth(column);
  const int needed = columns + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
  const int wanted =
      std::max(needed, Monitors.size() > 1 ? Monitors.front()->Box->minimumWidth() : kFirstMonitorWidth);
  monitor.Box->setMinimumWidth(wanted);
}

void TfrmTimeLineAudit::RebuildButtons(TTimeLineMonitor& monitor) {
  qDeleteAll(monitor.Buttons);
  monitor.Buttons.clear();
  for (const TTimeLine& line : TrackData.TimeLines) {
    auto* button = new QPushButton(line.Name, monitor.Box);
    // The line is taken from the button's text at the click, so the handler needs no index that a
    // change of track could make stale.
    connect(button, &QPushButton::clicked, this,
            [this, target = &monitor, button] { ChooseTimeline(*target, button->text()); });
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    monitor.Buttons.append(button);
  }
  LayoutMonitor(monitor);
}

void TfrmTimeLineAudit::LayoutMonitor(TTimeLineMonitor& monitor) {
  QGroupBox& box = *monitor.Box;
  monitor.TitleLabel->adjustSize();
  // The title sits at the right edge and the buttons flow in the space left of it. In a box 300
  // wide with a title of 40, titleLeft is 256 and buttons may reach 252.
  const int titleLeft = box.width() - monitor.TitleLabel->width() - kSpacing;
  monitor.TitleLabel->move(std::max(titleLeft, 0), kTitleTop);
  // The buttons as wide as their names, in as many rows as the room beside the title needs.
  int x = kSpacing;
  int y = kButtonsTop;
  int rowHeight = 0;
  for (QPushButton* button : monitor.Buttons) {
    const QSize size(std::max(button->fontMetrics().horizontalAdvance(button->text()) + 12, 20),
                     button->fontMetrics().height() + 8);
    // With that limit of 252, a button 60 wide at x 200 would end at 260 and moves to the next
    // row. The first button of a row is never moved, as a row of its own gives it no more room.
    if (x > kSpacing && x + size.width() > titleLeft - kSpacing) {
      x = kSpacing;
      y += rowHeight + 2;
      rowHeight = 0;
    }
    button->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + 2;
    rowHeight = std::max(rowHeight, size.height());
  }
  // The grid starts below the lowest of three things: the fixed top, the last button row and the
  // title. A second row at y 36 with height 24 ends at 64 with the spacing, which is more than 50.
  const int gridTop =
      std::max({kGridTop, y + rowHeight + kSpacing, kTitleTop + monitor.TitleLabel->height()});
  monitor.Grid->setGeometry(0, gridTop, box.width(), std::max(box.height() - gridTop, 0));
  // This can cause another resize and so another call. The grid top depends on the width and not
  // on the height, so the second call finds the same value and it ends there.
  box.setMinimumHeight(gridTop + kLeastGridHeight);
}

void TfrmTimeLineAudit::DeleteMonitor() {
  // The target is the monitor whose grid was last pressed, as noted by eventFilter; before any
  // press the command does nothing.
  if (!RememberedControl) return;
  const auto found = std::find_if(Monitors.begin(), Monitors.end(), [this](const auto& monitor) {
    return monitor->Box == RememberedControl || monitor->Box->isAncestorOf(RememberedControl);
  });
  if (found == Monitors.end()) return;
  // Read before the erase, after which the monitor can't be asked any more.
  const int freed = (*found)->Box->width();
  Monitors.erase(found);
  // Names are numbered again because AddMonitor names by count. With Monitor0 of three deleted,
  // Monitor1 and Monitor2 would remain and the next one would be a second Monitor2.
  for (size_t i = 0; i < Monitors.size(); ++i)
    Monitors[i]->Box->setObjectName("Monitor" + QString::number(i));
  if (!Monitors.empty()) resize(std::max(width() - freed, minimumSizeHint().width()), height());
}

void TfrmTimeLineAudit::ChooseTimeline(TTimeLineMonitor& monitor, const QString& timeLine) {
  // If the track has no such line, rows, title and model stay as they were.
  if (monitor.Rows.ChooseTimeLine(timeLine, true)) {
    monitor.TitleLabel->setText(timeLine);
    monitor.Source->Refresh();
  }
  // The new title may be wider or narrower, which changes the room for the buttons. The refresh
  // after it lists the line's earlier crossings at once instead of at the next data change.
  LayoutMonitor(monitor);
  RefreshMonitors();
}

void TfrmTimeLineAudit::RefreshMonitors() {
  for (const auto& monitor : Monitors) {
    // A new session's track brings its own lines.
    if (!SameLines(monitor->Buttons)) RebuildButtons(*monitor);
    QScrollBar& rows = *monitor->Grid->verticalScrollBar();
    // A monitor that shows its newest rows keeps showing them; one scrolled back stays where it is.
    const bool atEnd = rows.value() >= rows.maximum();
    monitor->Rows.AddNewCrossings();
    // The filter holds a copy of the team car's number, so setting it again here picks up a
    // changed team car.
    monitor->Rows.FilterTeamCar(mnuTeamCarOnly->isChecked());
    monitor->Source->Grown();
    if (atEnd) monitor->Grid->scrollToBottom();
  }
}

void TfrmTimeLineAudit::SelectTimeline(TTimeLineMonitor& monitor) {
  const std::optional<QString> answer =
      AppDialogs().InputQuery("Select Timeline", "Enter Timeline", monitor.TitleLabel->text());
  // A cancelled dialog, a blank answer or an unchanged "Tn" leaves the monitor as it is, without a
  // message.
  if (!answer || answer->trimmed().isEmpty() || *answer == u"Tn") return;
  const QString line = answer->trimmed();
  // Checked here so that the user is told; Rows.ChooseTimeLine would refuse the name without a
  // word.
  if (TimeLineIndex(line) < 0) {
    ShowMessage("Timeline " + line + " is not a line of this track.");
    return;
  }
  ChooseTimeline(monitor, line);
}

void TfrmTimeLineAudit::SelectRow(TTimeLineMonitor& monitor, int record) {
  const MemTable& table = monitor.Rows.Table;
  // Records count from 1 among the shown rows.
  if (record < 1 || record > table.RecordCount()) return;
  const int row = table.RowOfRecord(record);
  SelectedCar = table.Value(row, "Car").toString();
  SelectedTime = table.Value(row, "ElapsedTime").toLongLong();
  const double perSecond = 1000.0 * (LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1);
  setWindowTitle(
      "Time Line Audit: #" + SelectedCar + " at " + FormatSeconds(SelectedTime / perSecond, true, 3) +
      " [TOD: " + FormatSeconds((SelectedTime + LiveSessionInfo.StartTime) / perSecond, true, 3) + "]");
  // The rows are kept in time order as they come; each monitor goes to its row nearest that moment.
  for (const auto& other : Monitors) {
    // A monitor without shown rows answers 0 and keeps its position. For the others, record 1 is
    // model row 0. The index is given in the TOD column because the ElapsedTime column is hidden.
    const int nearest = other->Rows.RecordNearest(SelectedTime);
    if (nearest > 0) {
      const QModelIndex at = other->Source->index(nearest - 1, other->Rows.Table.FieldIndex("TOD"));
      other->Grid->setCurrentIndex(at);
      other->Grid->scrollTo(at, QAbstractItemView::PositionAtCenter);
    }
    // Repainted even where the current row did not move, since the picked car's colour can change
    // on rows elsewhere in the grid.
    other->Grid->viewport()->update();
  }
}

void TfrmTimeLineAudit::ClearData() {
  for (const auto& monitor : Monitors) {
    // Besides emptying the rows, this moves the position to the end of the line's crossing list,
    // so the next refresh doesn't bring the old crossings back.
    monitor->Rows.ClearData();
    monitor->Source->Refresh();
  }
  SelectedCar.clear();
  SelectedTime = 0;
}

void TfrmTimeLineAudit::toggleMenuItem() {
  // Changing a window flag hides a visible window in Qt, so it is shown again if it was visible
  // before. A docked window has no place of its own to keep on top and is left alone.
  if (!Docked()) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, mnuStayOnTop->isChecked());
    if (visible && !isVisible()) show();
  }
  // Both check items end here, so the filter is also set again when only Stay On Top changed;
  // LoadLayout uses this to apply both states.
  for (const auto& monitor : Monitors) {
    monitor->Rows.FilterTeamCar(mnuTeamCarOnly->isChecked());
    monitor->Source->Refresh();
  }
}

void TfrmTimeLineAudit::WriteLayout(IniFile& ini, const QString& section) const {
  ini.WriteInteger(section, "Top", y());
  ini.WriteInteger(section, "Left", x());
  ini.WriteInteger(section, "Monitors", int(Monitors.size()));
  // Numbered from 0 in window order. ReadLayout goes by the "Monitors" count, so a line key at or
  // above the count is not read.
  for (size_t i = 0; i < Monitors.size(); ++i)
    ini.WriteString(section, "Line_" + QString::number(i), Monitors[i]->Rows.TimeLine);
  ini.WriteInteger(section, "Width", width());
  ini.WriteInteger(section, "Height", height());
}

// Opens monitors up to the saved count and gives each its saved line; monitors open beyond the
// count stay. A missing line key keeps the monitor's present line, but its rows are emptied all
// the same and come back with the next refresh.
void TfrmTimeLineAudit::ReadLayout(const IniFile& ini, const QString& section) {
  const int count = ReadBoundedInteger(ini, section, "Monitors", 1, 0, kMostMonitors);
  for (int i = 0; i < count; ++i) {
    if (size_t(i) >= Monitors.size()) AddMonitor();
    // AddMonitor adds nothing while a monitor is still at "Tn", so the size is tested again before
    // indexing.
    if (size_t(i) >= Monitors.size()) break;
    TTimeLineMonitor& monitor = *Monitors[i];
    // A saved line is kept before the track that has it is known (a start before the feed).
    monitor.Rows.ChooseTimeLine(ini.ReadString(section, "Line_" + QString::number(i), monitor.Rows.TimeLine),
                                false);
    monitor.TitleLabel->setText(monitor.Rows.TimeLine);
    monitor.Source->Refresh();
    LayoutMonitor(monitor);
  }
}

void TfrmTimeLineAudit::SaveLayout() {
  IniFile ini(SettingsFileToWrite());
  WriteLayout(ini, kLayoutSection);
  // WriteLayout only fills the ini object; UpdateFile does the writing and its failure is
  // reported.
  if (!ini.UpdateFile()) ShowError("The audit layout could not be saved: " + ini.ErrorString());
  if (!Monitors.empty()) SaveDataGridColumns(*Monitors.front()->Grid, ColumnFile());
}

void TfrmTimeLineAudit::LoadLayout() {
  const IniFile ini(SettingsFileToRead());
  move(ini.ReadInteger(kLayoutSection, "Left", x()), ini.ReadInteger(kLayoutSection, "Top", y()));
  // Before the resize, because adding monitors can widen the window and the saved size has to win.
  // Keys that are missing leave the present position and size.
  ReadLayout(ini, kLayoutSection);
  resize(ini.ReadInteger(kLayoutSection, "Width", width()),
         ini.ReadInteger(kLayoutSection, "Height", height()));
  toggleMenuItem();
}

// The window's monitors and their lines come back with its place: the layout keys go into the
// settings with the window's own section.
void TfrmTimeLineAudit::LoadOwnSettings(const IniFile& ini, const QString&) {
  // Without a saved layout no monitor is made here; the first showing of the window adds one.
  if (ini.SectionExists(kLayoutSection)) ReadLayout(ini, kLayoutSection);
}

void TfrmTimeLineAudit::SaveOwnSettings(IniFile& ini, const QString&) const {
  WriteLayout(ini, kLayoutSection);
}

void TfrmTimeLineAudit::CopyDataToClipboard() {
  QString text;
  for (const auto& monitor : Monitors) {
    const MemTable& table = monitor->Rows.Table;
    // Goes over the table's rows and fields, not the shown ones, so the copy also holds rows the
    // team car filter hides and the ElapsedTime column. Tabs and line ends let it paste into a
    // spreadsheet as cells.
    for (int row = 0; row < table.RowCount(); ++row) {
      QStringList cells;
      for (int field = 0; field < table.FieldCount(); ++field)
        cells << CellText(table, row, field, table.Value(row, field));
      text += cells.join(u'\t') + "\r\n";
    }
  }
  QApplication::clipboard()->setText(text);
}

void TfrmTimeLineAudit::CopyImagetoClipboard() { QApplication::clipboard()->setImage(grab().toImage()); }

bool TfrmTimeLineAudit::eventFilter(QObject* watched, QEvent* event) {
  for (const auto& monitor : Monitors) {
    if (event->type() == QEvent::Resize && watched == monitor->Box) LayoutMonitor(*monitor);
    // Any mouse button counts, so a right click on a grid also makes it the target of Delete
    // Monitor in the menu that follows. The event is passed on, and the grid still selects its
    // row.
    if (event->type() == QEvent::MouseButtonPress && watched == monitor->Grid->viewport())
      RememberedControl = monitor->Grid;
    if (event->type() == QEvent::MouseButtonDblClick && watched == monitor->TitleLabel) {
      SelectTimeline(*monitor);
      // The double click is used up here, and returning at once also ends the loop after a dialog
      // during which the monitors may have changed.
      return true;
    }
  }
  return TDockableForm::eventFilter(watched, event);
}

}  // namespace tarvik
