/*
 * Shows the recorded flag periods in a single grid and lets the user arrange, print, copy and
 * export them. The state shared by the methods is periods_: ReadFlagTimes replaces it, FillGrid
 * turns it into cell texts, and painting, column widths, the layout file and the CSV export read
 * it directly. Grid column c is column c of periods_, and grid row r is record r - 1 below the
 * header, so the grid must be refilled whenever periods_ is read again. A column width of 0 means
 * hidden throughout.
 */
#include "scoreboard/flag_times_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "common/bounded_reads.h"
#include "common/form_layout_values.h"
#include "common/rounding.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/report_commands.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "scoreboard/grid_text.h"

namespace tarvik {
namespace {

// Room beside a column's sample text.
constexpr int kColumnMargin = 10;

}  // namespace

TfrmFlagTimes::TfrmFlagTimes(QWidget* owner)
    : TDockableForm(owner, "frmFlagTimes", "Flag Times", DockableTraits().NoDetach().NoDrops()) {
  dbgResults = new StringGrid(this);
  dbgResults->setObjectName("dbgResults");
  // With default drawing off, the callback below has to paint the header and the background as
  // well as the text.
  dbgResults->SetDefaultDrawing(false);
  dbgResults->SetFixedRows(1);
  dbgResults->SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    dbgResultsDrawColumnCell(col, row, rect, painter);
  });
  dbgResults->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dbgResults);
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", nullptr, Qt::Key_F5);
  connect(mnuRefresh, &QAction::triggered, this, [this] { RefreshContents(DataChange::Shown); });
  mnuPrint = AddCommand("mnuPrint", "Print", nullptr, QKeySequence("Ctrl+P"));
  connect(mnuPrint, &QAction::triggered, this, [this] { PrintGridReport(*dbgResults, windowTitle()); });
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", &TfrmFlagTimes::SaveCSV, QKeySequence("Ctrl+S"));
  mnuCopyToClipboard = AddCommand("mnuCopyToClipboard", "Copy To Clipboard", &TfrmFlagTimes::CopyToClipboard,
                                  QKeySequence("Ctrl+C"));
  mnuCopyImageToClipboard =
      AddCommand("mnuCopyImageToClipboard", "Copy Image To Clipboard", nullptr, QKeySequence("Ctrl+Shift+C"));
  connect(mnuCopyImageToClipboard, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setImage(dbgResults->grab().toImage()); });
  mnuClose = AddCommand("mnuClose", "Close", nullptr, QKeySequence("Shift+F2"));
  connect(mnuClose, &QAction::triggered, this, [this] {
    // A docked window ignores the command, because it is part of another window.
    if (!Docked()) close();
  });
  ppmMenu->addSeparator();
  mnuHideColumn = AddCommand("mnuHideColumn", "Hide Column", &TfrmFlagTimes::HideColumn);
  mnuResetColumns = AddCommand("mnuResetColumns", "Reset Columns", nullptr);
  connect(mnuResetColumns, &QAction::triggered, this, [this] {
    // The refresh comes first so that the widths are set for the columns just read, and the save
    // comes last so that it stores the reset widths.
    RefreshContents(DataChange::Shown);
    ResetColumns();
    SaveSettings(nullptr, {});
  });
  // The window's whole layout: place, font and columns.
  mnuSavelayout = AddCommand("mnuSavelayout", "Save layout", nullptr);
  connect(mnuSavelayout, &QAction::triggered, this, [this] { SaveSettings(nullptr, {}); });
  mnuLoadLayout = AddCommand("mnuLoadLayout", "Load Layout", &TfrmFlagTimes::LoadLayout);
  mnuSetFont = AddCommand("mnuSetFont", "Set Font", &TfrmFlagTimes::SetFont);
  connect(dbgResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The column under the pointer is recorded before the menu opens, so Hide Column is already
    // enabled or disabled for that spot.
    setActiveCol(at);
    ppmMenu->popup(dbgResults->viewport()->mapToGlobal(at));
  });
  // The order is required: FillGrid and ResetColumns both take their columns from periods_, and
  // with an empty list no width would be set.
  periods_ = ReadFlagTimes(SessionDatabase);
  FillGrid();
  ResetColumns();
}

QAction* TfrmFlagTimes::AddCommand(const char* name, const QString& caption, void (TfrmFlagTimes::*handler)(),
                                   const QKeySequence& shortcut) {
  QAction* item = AddMenuCommand(this, ppmMenu, name, caption, shortcut);
  // A null handler leaves the action unconnected, for commands whose caller connects a lambda, for
  // example to pass arguments.
  if (handler) connect(item, &QAction::triggered, this, handler);
  return item;
}

// DataChange::Shown is not followed; the commands that use it call RefreshContents directly.
bool TfrmFlagTimes::Follows(DataChange change) const {
  return change == DataChange::Laps || change == DataChange::Crossings;
}

// Column widths are not touched here, so a refresh keeps what the user has hidden or resized.
void TfrmFlagTimes::RefreshContents(DataChange) {
  periods_ = ReadFlagTimes(SessionDatabase);
  FillGrid();
}

void TfrmFlagTimes::FillGrid() {
  const int timeFactor = LiveSessionInfo.TimeFactor;
  dbgResults->SetColCount(std::max<int>(int(periods_.columns.size()), 1));
  // One row is added for the header, and at least one body row is kept: 3 periods give 4 rows, and
  // none still gives 2.
  dbgResults->SetRowCount(std::max<int>(int(periods_.rows.size()) + 1, 2));
  for (int col = 0; col < periods_.columns.size(); ++col) {
    dbgResults->SetCell(col, 0, periods_.columns[col].Name);
    for (int row = 0; row < periods_.rows.size(); ++row) {
      dbgResults->SetCell(
          col, row + 1, FlagTimesCellText(periods_.columns[col], periods_.rows[row].value(col), timeFactor));
    }
  }
  // Row 1 exists even without periods, so texts from an earlier fill must be wiped.
  if (periods_.rows.isEmpty()) dbgResults->Cells().ClearRow(1);
  dbgResults->viewport()->update();
}

// The text comes from the grid, but the row's colour comes from the record in periods_, so both
// must belong to the same read.
void TfrmFlagTimes::dbgResultsDrawColumnCell(int col, int row, const QRect& rect, QPainter& painter) {
  const QString& text = dbgResults->Cell(col, row);
  painter.setFont(dbgResults->font());
  if (row == 0) {
    painter.fillRect(rect, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect, Qt::AlignCenter, text);
    return;
  }
  TColor background = QColorToColor(dbgResults->palette().color(QPalette::Base));
  const int record = row - 1;
  // The empty body row kept when there are no periods has no record behind it: record 0 is not
  // below a size of 0, and the row keeps the base colour.
  if (record < periods_.rows.size()) {
    const int status =
        int(std::find_if(periods_.columns.begin(), periods_.columns.end(),
                         [](const ColumnDef& c) { return c.Name == QLatin1String("TrackStatus"); }) -
            periods_.columns.begin());
    // A status without a colour of its own leaves the grid's base colour in place.
    if (const auto colour = FlagPeriodColor(periods_.rows[record].value(status))) background = *colour;
  }
  painter.fillRect(rect, ColorToQColor(background));
  // The text colour is derived from the background just chosen, so it has to be computed after the
  // status lookup.
  painter.setPen(ColorToQColor(ReadableFontColor(background, 0)));
  const bool right = col < periods_.columns.size() && FlagTimesRightAligned(periods_.columns[col]);
  // Right-aligned text keeps 5 pixels from the cell's edge; centred text uses the full width.
  const QRect inner = rect.adjusted(0, 0, -5, 0);
  painter.drawText(right ? inner : rect, (right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                   text);
}

void TfrmFlagTimes::setActiveCol(const QPoint& at) {
  ActiveCol = dbgResults->columnAt(at.x());
  // The grid has one column even when periods_ has none, so a click there must not count as a
  // column. The value -1 means no column and disables Hide Column.
  if (ActiveCol >= periods_.columns.size()) ActiveCol = -1;
  mnuHideColumn->setEnabled(ActiveCol >= 0);
}

void TfrmFlagTimes::HideColumn() {
  if (ActiveCol >= 0) dbgResults->SetColWidth(ActiveCol, 0);
}

void TfrmFlagTimes::ResetColumns() {
  const QFontMetrics metrics(dbgResults->font());
  for (int col = 0; col < periods_.columns.size(); ++col) {
    const QString sample = FlagTimesWidthSample(periods_.columns[col].Name);
    // An empty sample hides the column. Otherwise a sample 60 pixels wide gives a column of 70.
    dbgResults->SetColWidth(col, sample.isEmpty() ? 0 : metrics.horizontalAdvance(sample) + kColumnMargin);
  }
}

// The layout file names its columns by field; a file whose fields are not all the table's is refused.
void TfrmFlagTimes::LoadLayout() {
  const auto layout = ReadGridColumnFile(FlagTimesLayoutFile());
  if (!layout) return;
  // Widths are gathered here first and applied at the end, so a refused file leaves the grid
  // unchanged. The value -1 marks a column that the file does not name, which keeps its present
  // width.
  QList<int> widths(periods_.columns.size(), -1);
  for (const GridColumnLayout& column : *layout) {
    const auto field = std::find_if(periods_.columns.begin(), periods_.columns.end(),
                                    [&](const ColumnDef& c) { return c.Name == column.Field; });
    if (field == periods_.columns.end()) return;
    // A column marked as not visible gets 0 whatever width the file gives. If a field appears
    // twice, the later entry counts.
    widths[field - periods_.columns.begin()] = column.Visible ? column.Width : 0;
  }
  for (int col = 0; col < widths.size(); ++col) {
    if (widths[col] >= 0) dbgResults->SetColWidth(col, widths[col]);
  }
}

void TfrmFlagTimes::SaveLayout() const {
  // With two columns or fewer nothing is written, so a layout file saved earlier stays as it is.
  if (dbgResults->ColCount() <= 2) return;
  QList<GridColumnLayout> layout;
  for (int col = 0; col < periods_.columns.size(); ++col) {
    const int width = dbgResults->ColWidth(col);
    // Visibility is derived from the width, so a hidden column is stored with width 0 and loses
    // the width it had before.
    layout.append({periods_.columns[col].Name, periods_.columns[col].Name, width, width > 0, col});
  }
  WriteGridColumnFile(FlagTimesLayoutFile(), layout);
}

void TfrmFlagTimes::SetFont() {
  const std::optional<QFont> chosen = ChooseFont(dbgResults->font());
  if (!chosen) return;
  UseFont(*chosen);
  RefreshContents(DataChange::Shown);
}

void TfrmFlagTimes::UseFont(const QFont& font) {
  // Each column keeps its share of its sample text: a column at its reset width takes the reset width
  // of the new font, so a larger font does not cut the texts.
  const QFontMetrics before(dbgResults->font());
  // Both metrics are needed before the font is changed below. If a sample grows from 60 to 90
  // pixels, the scale is 100 / 70: a column of 70 becomes 100, and one narrowed to 35 becomes 50.
  const QFontMetrics after(font);
  for (int col = 0; col < periods_.columns.size(); ++col) {
    const int width = dbgResults->ColWidth(col);
    // Hidden columns stay hidden.
    if (width <= 0) continue;
    QString sample = FlagTimesWidthSample(periods_.columns[col].Name);
    // A column that is hidden by default but has a width now, for example from a layout file, has
    // no sample of its own and is scaled by the sample for an empty name.
    if (sample.isEmpty()) sample = FlagTimesWidthSample({});
    const double scale = double(after.horizontalAdvance(sample) + kColumnMargin) /
                         double(before.horizontalAdvance(sample) + kColumnMargin);
    dbgResults->SetColWidth(col, RoundToInt(width * scale));
  }
  setFont(font);
  dbgResults->setFont(font);
  // Rows follow the font too: a text height of 16 gives rows of 20.
  dbgResults->SetDefaultRowHeight(after.height() + 4);
}

void TfrmFlagTimes::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Font"), dbgResults->font().family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), dbgResults->font().pointSize());
  // The widths go to the layout file and not to the ini section, so the two together make up the
  // saved look.
  SaveLayout();
}

void TfrmFlagTimes::LoadOwnSettings(const IniFile& ini, const QString& section) {
  QFont font = dbgResults->font();
  // A missing key falls back to the font in use, so a first start without settings keeps it.
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  UseFont(font);
  // Must follow UseFont: the stored widths are final, and loading them first would scale them a
  // second time for the font.
  LoadLayout();
}

void TfrmFlagTimes::SaveCSV() {
  FileDialogOptions options{"Save CSV", "CSV|*.csv|All Files|*.*", {}, {}, "csv"};
  const QString fileName = AppDialogs().SaveFileName(options);
  // An empty name means that no file was chosen, so nothing is written.
  if (fileName.isEmpty()) return;
  // Every field and record of the table, not only the visible columns, as stored.
  GridCells cells(int(periods_.columns.size()), int(periods_.rows.size()) + 1);
  for (int col = 0; col < periods_.columns.size(); ++col) {
    // Names take row 0, which moves each record down by one, as in the grid.
    cells.SetCell(col, 0, periods_.columns[col].Name);
    for (int row = 0; row < periods_.rows.size(); ++row)
      cells.SetCell(col, row + 1, periods_.rows[row].value(col).toString());
  }
  QFile file(fileName);
  // Truncate discards the old contents as soon as the file opens. A failed open and a write error,
  // which Qt reports as -1, lead to the same message.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(GridCsvText(cells).toUtf8()) < 0) {
    AppDialogs().ShowMessage(MessageKind::Error, "Save CSV", "Could not write " + fileName);
  }
}

// The columns on screen only: a hidden column (IDX and SessionCode after a reset) is left out.
void TfrmFlagTimes::CopyToClipboard() { CopyGridToClipboard(*dbgResults, false, QString()); }

}  // namespace tarvik
