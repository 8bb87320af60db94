/*
 * Builds the grid, popup menu and signal wiring of an analysis window, and leaves the content to
 * the derived class through virtual handlers. A press stores the clicked cell, a double-click
 * stores it and then calls the handler, and option items report to toggleMenuItem. Font changes go
 * through ApplyFont, whether they come from the constructor, the font dialog or the settings.
 * Printing, CSV and clipboard output work on the same grid.
 */
#include "reports/analysis_form.h"

#include <QVBoxLayout>
#include <utility>

#include "common/widgets/grid_csv.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/report_commands.h"
#include "reports/report_output.h"
#include "reports/time_card_form.h"

namespace tarvik {

// The grid must exist before ApplyFont, which sets its row height, and the menu before a derived
// constructor calls AddCommand or AddOption. The callbacks reach pure virtual methods such as
// DrawCell, so they must not run until the derived object is complete.
TAnalysisForm::TAnalysisForm(QWidget* owner, const QString& name, const QString& caption, const QString& hint,
                             DockableTraits traits)
    : TDockableForm(owner, name, caption, std::move(traits)) {
  sgdResults = new StringGrid(this);
  sgdResults->setObjectName(QStringLiteral("sgdResults"));
  sgdResults->setToolTip(hint);
  sgdResults->setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgdResults);
  sgdResults->SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    try {
      DrawCell(col, row, rect, painter);
    } catch (const std::exception&) {
      // A cell that cannot be drawn keeps what was drawn so far.
    }
  });
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName(QStringLiteral("ppmMenu"));
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is relative to the grid's viewport, as Qt reports it for scroll areas, so the
  // menu is placed against the viewport and not the outer frame.
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupOn(*ppmMenu, *sgdResults->viewport(), at); });
  // However the menu is opened (the grid's right click, the window manager's offer of the window's
  // menu), its items are set for what the window shows first.
  connect(ppmMenu, &QMenu::aboutToShow, this, [this] { ppmMenuPopup(); });
  // Despite its name the handler runs on the press, so ClickCol and ClickRow are already set when
  // a menu command or a release follows.
  connect(sgdResults, &StringGrid::CellMouseDown, this,
          [this](int col, int row, Qt::MouseButton, Qt::KeyboardModifiers) { sgdResultsMouseUp(col, row); });
  // The header row takes double-clicks too: that is where the report's sort is chosen.
  connect(sgdResults, &StringGrid::CellDoubleClicked, this, [this](int col, int row) {
    // Stored before the handler is called, so that an override can read which cell was meant.
    ClickCol = col;
    ClickRow = row;
    sgdResultsDblClick();
  });
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  ApplyFont(font);
}

void TAnalysisForm::PaintLook(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look) const {
  cell_painter_.Paint(painter, rect, look, sgdResults->font());
}

QAction* TAnalysisForm::AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut) {
  return AddMenuCommand(this, ppmMenu, name, caption, shortcut);
}

QAction* TAnalysisForm::AddOption(const char* name, const QString& caption, bool checked,
                                  const QKeySequence& shortcut) {
  QAction* item = AddCommand(name, caption, shortcut);
  item->setCheckable(true);
  item->setChecked(checked);
  // Uses triggered, not toggled: setChecked called from code leaves toggleMenuItem alone, while a
  // user's click reaches it with the check already changed.
  connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
  return item;
}

void TAnalysisForm::sgdResultsMouseUp(int col, int row) {
  ClickCol = col;
  ClickRow = row;
}

void TAnalysisForm::OpenTimeCardOf(const QString& number) {
  // Spaces around the number are dropped, and a blank cell opens nothing.
  if (number.trimmed().isEmpty()) return;
  try {
    ShowTimeCardForCars(number.trimmed(), parentWidget());
  } catch (const std::exception&) {
    // The time card shows its own failure; the analysis stays as it is.
  }
}

void TAnalysisForm::PrintTo(QPagedPaintDevice& printer) {
  PrintReportGrid(printer, *sgdResults, windowTitle(), false);
}

void TAnalysisForm::mnuPrintClick() {
  // PrintTo is virtual, so a derived window that prints differently still goes through the same
  // dialog.
  PrintWithDialog(this, [this](QPagedPaintDevice& printer) { PrintTo(printer); });
}

void TAnalysisForm::mnuSaveCSVClick() {
  SaveGridCsv(QStringLiteral("Save CSV"), QStringLiteral("CSV|*.csv|All Files|*.*"));
}

void TAnalysisForm::CopytoClipboard() { CopyReportGridToClipboard(*sgdResults); }

void TAnalysisForm::SaveGridCsv(const QString& title, const QString& fileTypes) {
  SaveCsvWithDialog(title, fileTypes,
                    [this](const QString& fileName) { SaveGridToCSV(*sgdResults, fileName); });
}

bool TAnalysisForm::ChooseWindowFont() {
  const std::optional<QFont> chosen = ChooseFont(font_);
  // A cancelled dialog leaves the font and row height as they were.
  if (chosen) ApplyFont(*chosen);
  return chosen.has_value();
}

// Keeps the stored font, the window's font and the row height in step; setting one alone would
// clip the text or save the wrong font. The grid takes the window's font as its child, and
// PaintLook reads it from there.
void TAnalysisForm::ApplyFont(const QFont& font) {
  font_ = font;
  setFont(font_);
  sgdResults->SetDefaultRowHeight(QFontMetrics(font_).height());
}

void TAnalysisForm::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // Starts from the current font, so ReadReportFont works on a copy and font_ changes only in
  // ApplyFont.
  QFont font = font_;
  ReadReportFont(ini, section, font);
  ApplyFont(font);
  // Measured after ApplyFont, since the width depends on the font just loaded: a time such as
  // "0:00.0000" plus 10 pixels.
  sgdResults->SetDefaultColWidth(QFontMetrics(font_).horizontalAdvance(QStringLiteral("0:00.0000")) + 10);
}

void TAnalysisForm::SaveOwnSettings(IniFile& ini, const QString& section) const {
  WriteReportFont(ini, section, font_);
}

}  // namespace tarvik
