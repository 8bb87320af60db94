/*
 * Runs a grid window whose columns are found by title, not by position, so the user can drag them.
 * The timer, the menu and RefreshContents lead to RefreshRows, which fetches the row texts and
 * puts each under its title. Changes to the title row end in LayOutColumns, which sets the widths
 * and writes the order to the column file that ResetColumns reads back. Earlier title rows wait in
 * title_history_ for UndoColumns. The two pit times are globals, and the minimum one also decides
 * whether the CountDown column shows.
 */
#include "strategy/pit_lane_monitor_form.h"

#include <QDate>
#include <QFile>
#include <QVBoxLayout>

#include "common/bounded_reads.h"
#include "common/install_location.h"
#include "common/widgets/report_commands.h"
#include "grids/results_scoreboard.h"
#include "model/model_globals.h"
#include "model/session_time_prompt.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "strategy/grid_cell_colour.h"
#include "strategy/pit_lane_monitor_rows.h"

namespace tarvik {
namespace {

// The sample is a text measured in the grid's font to give the column its width; it is not
// displayed.
struct MonitorColumn {
  const char* title;
  const char* sample;
};

constexpr int kDefaultRefreshRate = 500;  // milliseconds
// The lower limit in milliseconds, kept both when the settings are loaded and when the user types
// a rate.
constexpr int kMinimumRefreshRate = 100;

// The order matters twice: it is the default column order, and RefreshRows pairs text k of a row
// with title k. The eleven entries must also agree with the literal 11 used for the grid's
// columns.
const MonitorColumn kColumns[] = {{"#", "00"},
                                  {"Nr", "000"},
                                  {"Driver", "XXXXXXXXXXXXXXX"},
                                  {"Gap", "00.0000"},
                                  {"Lap", "0000"},
                                  {"Line", "XX0"},
                                  {"Elapsed", "0:00:00.0000"},
                                  {"P", "00"},
                                  {"PitIn", "00:00:00.0000"},
                                  {"PitLane", "00:00.0000"},
                                  {"CountDown", "CountDown"}};

}  // namespace

QString PitLaneMonitorFieldsFile() {
  // The name is appended as is, so the folder must end with its separator. Without a data folder
  // the result is empty, which callers take as having no column file.
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("PitLaneMonitor.fields");
}

const QStringList& PitLaneMonitorTitles() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const QStringList titles = [] {
    QStringList list;
    for (const MonitorColumn& column : kColumns) list.append(QString::fromUtf8(column.title));
    return list;
  }();
  return titles;
}

std::optional<QStringList> ReadPitLaneMonitorFields(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QStringList titles = QString::fromUtf8(file.readAll()).split(u'\n');
  for (QString& title : titles) title = title.trimmed();
  while (!titles.isEmpty() && titles.last().isEmpty()) titles.removeLast();
  // Fewer titles than columns are accepted, and ResetColumns then leaves the remaining title cells
  // empty. An empty line between titles fails the check below, since it matches no known title.
  if (titles.isEmpty() || titles.size() > PitLaneMonitorTitles().size()) return std::nullopt;
  for (const QString& title : titles)
    if (!PitLaneMonitorTitles().contains(title)) return std::nullopt;
  return titles;
}

TfrmPitLaneMonitor::TfrmPitLaneMonitor(QWidget* owner)
    : TDockableForm(owner, "frmPitLaneMonitor", "Pit Lane Monitor", DockableTraits().NoDetach().NoDrops()) {
  resize(349, 349);
  sgdResults = new StringGrid(this);
  sgdResults->setObjectName("sgdResults");
  sgdResults->SetColCount(11);
  // The title row and one data row, the least that RefreshRows keeps as well.
  sgdResults->SetRowCount(2);
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(1);
  sgdResults->SetDefaultRowHeight(24);
  // With default drawing off, DrawCell has to paint the plain cells as well as the shaded ones.
  sgdResults->SetDefaultDrawing(false);
  sgdResults->SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState state,
                                   QPainter& painter) { DrawCell(col, row, rect, state, painter); });
  tmrUpdate = new QTimer(this);
  tmrUpdate->setObjectName("tmrUpdate");
  tmrUpdate->setInterval(kDefaultRefreshRate);
  // The handler reads mnuPause, which BuildMenu sets later in this constructor. That works because
  // a timeout is delivered only from the event loop, after construction. Ticks go by without work
  // while the monitor is paused or hidden.
  connect(tmrUpdate, &QTimer::timeout, this, [this] {
    if (!mnuPause->isChecked() && isVisible()) RefreshRows();
  });
  tmrUpdate->start();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgdResults);
  BuildMenu();
  // Must follow BuildMenu, because laying out the columns reads the check marks of the Driver Name
  // and Show Details items.
  ResetColumns(nullptr);
}

void TfrmPitLaneMonitor::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](const char* name, const char* caption, const char* shortcut = "",
                           bool check = false, bool checked = false) {
    return AddMenuItem(*ppmMenu, name, caption, shortcut, check, checked);
  };
  mnuUndo = item("mnuUndo", "Undo", "Ctrl+Z");
  mnuPause = item("mnuPause", "Pause", "P", true);
  mnuShowDetails = item("mnuShowDetails", "Show Details", "D", true);
  mnuDriverName = item("mnuDriverName", "Driver Name", "N", true);
  mnuShadedRows = item("mnuShadedRows", "Shaded  Rows", "", true, true);
  mnuHideInactive = item("mnuHideInactive", "Hide Inactive", "", true);
  mnuSortByPitIn = item("mnuSortByPitIn", "Sort by Pit In Time", "", true);
  ppmMenu->addSeparator();
  mnuExcludeOtherClasses = item("mnuExcludeOtherClasses", "Exclude Other Classes", "X", true);
  QMenu* classes = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAll = AddMenuItem(*classes, "mnuAll", "All");
  mnuShowAll = item("mnuShowAll", "Show All Cars", "", true, true);
  mnuShowLastStops = item("mnuShowLastStops", "Show Last Stops", "", true, true);
  ppmMenu->addSeparator();
  item("mnuFont", "Font");
  mnuRefreshRate = item("mnuRefreshRate", "Refresh Rate");
  item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  item("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Ctrl+Shift+C");
  item("mnuPrint", "Print", "Ctrl+P");
  item("mnuClose", "Close", "F9");
  item("mnuRefresh", "Refresh", "F5");
  mnuResetColumns = item("mnuResetColumns", "Reset Columns");
  ppmMenu->addSeparator();
  item("mnuMinimumRequiredPitTime", "Minimum Required Pit Stop Time");
  item("mnuPitBoxToPitOut", "PitBox to Pit Out Time")->setToolTip("Launch time");
  connect(mnuResetColumns, &QAction::triggered, this, [this] { ResetColumns(mnuResetColumns); });
  // The commands are looked up by object name, so every item has to exist before this call.
  ConnectCommands();
  ConnectRowCommands();
  // These three items exist but stay unchecked and out of the menu; LoadOwnSettings clears their
  // check marks again.
  for (QAction* hidden : {mnuExcludeOtherClasses, mnuClasses, mnuAll}) {
    hidden->setChecked(false);
    hidden->setVisible(false);
  }
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(sgdResults->viewport()->mapToGlobal(at)); });
}

void TfrmPitLaneMonitor::ConnectCommands() {
  // The name must match the one given in BuildMenu. For a name that is not found, connect gets a
  // null sender and only logs a warning, so the item would do nothing.
  const auto command = [this](const char* name, auto&& run) {
    connect(findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly), &QAction::triggered, this,
            run);
  };
  command("mnuFont", [this] {
    if (const std::optional<QFont> chosen = ChooseFont(sgdResults->font())) {
      sgdResults->setFont(*chosen);
      // The widths are measured in the font, so they are laid out anew after it changes.
      ResetColumns(nullptr);
    }
  });
  // The column widths follow the font, the check marks and the pit times; the rows are read again,
  // also while the monitor is paused.
  command("mnuRefresh", [this] {
    ResetColumns(nullptr);
    RefreshRows();
  });
  command("mnuSaveCSV", [this] { SaveGridCsvAs(*sgdResults); });
  command("mnuCopyToClipboard", [this] { CopyGridText(*sgdResults); });
  command("mnuCopyImageToClipboard", [this] { CopyPicture(*sgdResults); });
  command("mnuPrint", [this] { PrintGridReport(*sgdResults, windowTitle()); });
  command("mnuClose", [this] {
    // A docked monitor ignores Close; a floating one is hidden, not destroyed, and its timer runs
    // on without reading rows.
    if (!Docked()) hide();
  });
  command("mnuMinimumRequiredPitTime", [this] {
    if (const std::optional<int32_t> time =
            AskSessionTime(QStringLiteral("Minimum Required Pit Stop Time"),
                           QStringLiteral("Enter Minimum Required Pit Stop Time"), MinimumRequiredPitTime)) {
      MinimumRequiredPitTime = *time;
      // The CountDown column appears once the time is 1 or more and disappears at 0, so the layout
      // has to follow the new value.
      ResetColumns(nullptr);
    }
  });
  // No column width depends on this time, so only the global changes; SaveOwnSettings writes it
  // out.
  command("mnuPitBoxToPitOut", [] {
    if (const std::optional<int32_t> time =
            AskSessionTime(QStringLiteral("Pit Box To Pit Out Time"),
                           QStringLiteral("Pit Box To Pit Out Time"), PitBoxToPitOutTime))
      PitBoxToPitOutTime = *time;
  });
}

// The sender serves only as a flag: null restores the saved order, anything else means that the
// user asked for the defaults.
void TfrmPitLaneMonitor::ResetColumns(QObject* sender) {
  sgdResults->SetColCount(11);
  // Taken before the titles are overwritten, so that the undo can bring them back.
  const QStringList before = TitleRow();
  const QString file = PitLaneMonitorFieldsFile();
  if (!sender && !file.isEmpty() && QFile::exists(file)) {
    // A file that cannot be read is moved aside; the titles stay as they were and are saved again.
    if (const std::optional<QStringList> saved = ReadPitLaneMonitorFields(file)) {
      for (int col = 0; col < 11; ++col) sgdResults->SetCell(col, 0, saved->value(col));
    } else {
      // The rename has to come before LayOutColumns, which truncates and rewrites the file under
      // its usual name.
      QFile::rename(file, DataFolder + QStringLiteral("PitLaneMonitor_") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                              QStringLiteral(".fields"));
    }
  } else {
    for (int col = 0; col < 11; ++col) sgdResults->SetCell(col, 0, PitLaneMonitorTitles().at(col));
  }
  // Only a reset asked for by the user can be undone; a restore from the file leaves the history
  // alone.
  if (sender) RememberTitles(before);
  LayOutColumns();
}

QStringList TfrmPitLaneMonitor::TitleRow() const {
  QStringList titles;
  for (int col = 0; col < sgdResults->ColCount(); ++col) titles.append(sgdResults->Cell(col, 0));
  return titles;
}

void TfrmPitLaneMonitor::RememberTitles(const QStringList& titles) {
  // Compares with the titles now in the grid, so it must be called after the change. A reset that
  // alters nothing leaves no step that would undo nothing.
  if (titles != TitleRow()) title_history_.append(titles);
}

void TfrmPitLaneMonitor::UndoColumns() {
  if (title_history_.isEmpty()) return;
  const QStringList titles = title_history_.takeLast();
  // The title row is written cell by cell, and value() gives an empty text should the remembered
  // list be shorter than the grid.
  for (int col = 0; col < sgdResults->ColCount(); ++col) sgdResults->SetCell(col, 0, titles.value(col));
  LayOutColumns();
  // Only the titles have moved so far; the texts below still stand in the old order until the rows
  // are read again. This happens even while the monitor is paused.
  RefreshRows();
}

void TfrmPitLaneMonitor::LayOutColumns() {
  const QFontMetrics metrics(sgdResults->font());
  for (const MonitorColumn& column : kColumns) {
    const QString title = QString::fromUtf8(column.title);
    const int col = sgdResults->Cells().FindColumn(title);
    // A title missing from a short column file has no column to size.
    if (col < 0) continue;
    bool visible = true;
    if (title == QLatin1String("Driver")) visible = mnuDriverName->isChecked();
    if (title == QLatin1String("Line") || title == QLatin1String("Elapsed"))
      visible = mnuShowDetails->isChecked();
    if (title == QLatin1String("CountDown")) visible = MinimumRequiredPitTime >= 1;
    // A hidden column gets width 0 instead of being removed, so it keeps its place in the saved
    // order and returns there when shown.
    sgdResults->SetColWidth(col,
                            visible ? metrics.horizontalAdvance(QString::fromUtf8(column.sample)) + 5 : 0);
  }
  const QString file = PitLaneMonitorFieldsFile();
  if (file.isEmpty()) return;
  QFile out(file);
  // A file that cannot be opened is passed over silently: the widths already apply, and only the
  // order is not kept.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  for (int col = 0; col < sgdResults->ColCount(); ++col)
    out.write((sgdResults->Cell(col, 0) + u'\n').toUtf8());
}

void TfrmPitLaneMonitor::ConnectRowCommands() {
  connect(mnuUndo, &QAction::triggered, this, [this] { UndoColumns(); });
  connect(sgdResults, &StringGrid::ColumnMoved, this, [this](int from, int to) {
    QStringList before = TitleRow();
    // The grid has already moved the column, so the move is reversed on a copy to get the earlier
    // order. Dragging A from 0 to 2 turns A B C D into B C A D, and move(2, 0) turns that back
    // into A B C D.
    before.move(to, from);
    RememberTitles(before);
    LayOutColumns();
  });
  // These choices go into the options that RefreshRows reads, so the rows are fetched again,
  // paused or not.
  for (QAction* rowChoice : {mnuHideInactive, mnuSortByPitIn, mnuShowAll, mnuShowLastStops})
    connect(rowChoice, &QAction::triggered, this, [this] { RefreshRows(); });
  // Shading changes only how cells are painted, so a repaint is enough and no rows are read.
  connect(mnuShadedRows, &QAction::toggled, sgdResults->viewport(), qOverload<>(&QWidget::update));
  // Unpaused, the rows catch up at once instead of at the next tick.
  connect(mnuPause, &QAction::triggered, this, [this](bool paused) {
    if (!paused) RefreshRows();
  });
  connect(mnuRefreshRate, &QAction::triggered, this, [this] { AskRefreshRate(); });
}

void TfrmPitLaneMonitor::AskRefreshRate() {
  const QString answer = InputBox(QStringLiteral("Refresh Rate"), QStringLiteral("Refresh rate in milliseconds"),
                                  QString::number(tmrUpdate->interval()));
  bool ok = false;
  const int rate = answer.trimmed().toInt(&ok);
  // Text that is no whole number and rates under the minimum are refused with a message, and the
  // old interval stays.
  if (!ok || rate < kMinimumRefreshRate) {
    ShowError(QStringLiteral("\"%1\" is no refresh rate: give the milliseconds between refreshes, %2 or more.")
                  .arg(answer)
                  .arg(kMinimumRefreshRate));
    return;
  }
  // Setting the interval of a running timer restarts it, so the new rate holds from now on.
  tmrUpdate->setInterval(rate);
}

// Shown again: the rows catch up unless they are paused.
void TfrmPitLaneMonitor::RefreshContents(DataChange) {
  if (!mnuPause->isChecked()) RefreshRows();
}

void TfrmPitLaneMonitor::RefreshRows() {
  PitLaneMonitorOptions options;
  options.showAllCars = mnuShowAll->isChecked();
  options.showLastStops = mnuShowLastStops->isChecked();
  options.hideInactive = mnuHideInactive->isChecked();
  options.sortByPitIn = mnuSortByPitIn->isChecked();
  // The rows come without a title row, each text in the order of the default titles.
  const QList<QStringList> rows = PitLaneMonitorRows(options);
  // Each text goes under its title, wherever the user dragged that column.
  QList<int> columnOf;
  for (const QString& title : PitLaneMonitorTitles()) columnOf.append(sgdResults->Cells().FindColumn(title));
  // Three rows of data need four grid rows; with none, two remain, the titles and a blank line.
  sgdResults->SetRowCount(std::max<int>(int(rows.size()) + 1, 2));
  // With no data the loop below writes nothing, and row 1 would go on showing the last car.
  for (int col = 0; col < sgdResults->ColCount(); ++col) sgdResults->SetCell(col, 1, {});
  for (int row = 0; row < rows.size(); ++row) {
    // A title without a column has index -1 and its text is skipped; a row with fewer texts leaves
    // blanks.
    for (int k = 0; k < columnOf.size(); ++k)
      if (columnOf.at(k) >= 0) sgdResults->SetCell(columnOf.at(k), row + 1, rows.at(row).value(k));
  }
}

void TfrmPitLaneMonitor::DrawCell(int col, int row, const QRect& rect, GridDrawState state,
                                  QPainter& painter) const {
  // Title, fixed and selected cells keep their usual look even in a shaded row, so the selection
  // stays visible.
  if (state & (kGridFixed | kGridSelected) || !RowIsShaded(row, mnuShadedRows->isChecked(), RowsToShade)) {
    sgdResults->PaintDefaultCell(col, row, rect, state, painter);
    return;
  }
  PaintCellOnColour(*sgdResults, col, row, rect, ShadedColor, painter);
}

void TfrmPitLaneMonitor::LoadOwnSettings(const IniFile& ini, const QString& section) {
  PitBoxToPitOutTime = ini.ReadInteger(section, QStringLiteral("PitBoxToPitOutTime"), 0);
  QFont font = sgdResults->font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  // The current size is the fallback, so a section without font entries leaves the font as it is.
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  sgdResults->setFont(font);
  GapThreshold = ini.ReadInteger(section, QStringLiteral("GapThreshold"), 0);
  PassAroundColor = TColor(ini.ReadInteger(section, QStringLiteral("PassAroundColor"), 255));
  // A stored rate of 20 becomes 100, the same limit the prompt applies.
  tmrUpdate->setInterval(std::max(ini.ReadInteger(section, QStringLiteral("RefreshRate"), kDefaultRefreshRate),
                                  kMinimumRefreshRate));
  for (QAction* hidden : {mnuExcludeOtherClasses, mnuClasses, mnuAll}) hidden->setChecked(false);
  // Comes after the font is set, since the widths are measured in it.
  ResetColumns(nullptr);
}

void TfrmPitLaneMonitor::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Font"), sgdResults->font().family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), sgdResults->font().pointSize());
  ini.WriteInteger(section, QStringLiteral("GapThreshold"), GapThreshold);
  ini.WriteInteger(section, QStringLiteral("PassAroundColor"), int32_t(PassAroundColor));
  ini.WriteInteger(section, QStringLiteral("PitBoxToPitOutTime"), PitBoxToPitOutTime);
  // Taken from the timer itself, so a rate typed at the prompt is the one saved.
  ini.WriteInteger(section, QStringLiteral("RefreshRate"), tmrUpdate->interval());
}

}  // namespace tarvik
