#pragma once
// The frame the analysis windows (best splits F1, trap speeds F2, lap times F3, best laps F4) share: a
// dockable pop-up filled by one owner-drawn string grid with a popup menu of option items and
// commands, the cell of the last mouse press, a double click, the window's font kept in its settings,
// and the outputs: the grid printed between the header and footer lines, saved as CSV, copied.
#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPagedPaintDevice>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"
#include "grids/cell_look_painter.h"

namespace tarvik {

class TAnalysisForm : public TDockableForm {
  Q_OBJECT

 public:
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // The handler of every option item, given the item clicked (its check already changed).
  virtual void toggleMenuItem(QAction* sender) = 0;
  // Before the popup menu opens.
  virtual void ppmMenuPopup() {}
  virtual void sgdResultsMouseUp(int col, int row);
  virtual void sgdResultsDblClick() {}
  // "Print": the grid under the caption, the title naming the document.
  virtual void PrintTo(QPagedPaintDevice& printer);
  void mnuPrintClick();
  // "Save CSV": the grid's shown columns.
  virtual void mnuSaveCSVClick();
  // "Copy to Clipboard": the grid as text, sections under their alternate names when those are on.
  void CopytoClipboard();

  StringGrid* sgdResults = nullptr;
  QMenu* ppmMenu = nullptr;
  int ClickCol = -1;
  int ClickRow = -1;

 protected:
  TAnalysisForm(QWidget* owner, const QString& name, const QString& caption, const QString& hint,
                DockableTraits traits = {});

  QAction* AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut = {});
  // An option item: checkable, saved with the window's settings, handled by toggleMenuItem.
  QAction* AddOption(const char* name, const QString& caption, bool checked = false,
                     const QKeySequence& shortcut = {});
  // Paints a cell; a failure leaves the cell as far as it was painted.
  virtual void DrawCell(int col, int row, const QRect& rect, QPainter& painter) const = 0;
  // Paints a decided look into a cell of the grid, in the grid's font.
  void PaintLook(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look) const;
  // Opens or brings up the time card of the car; a failure there leaves the analysis as it is.
  void OpenTimeCardOf(const QString& number);
  // "Save CSV" with the dialog's title and file types.
  void SaveGridCsv(const QString& title, const QString& fileTypes);
  // The font dialog; true when a font was chosen (the window has it then).
  bool ChooseWindowFont();
  // The window's font and the grid's default height of a row in it.
  void ApplyFont(const QFont& font);
  const QFont& WindowFont() const { return font_; }

 private:
  QFont font_;
  mutable CellLookPainter cell_painter_;  // painting keeps the texts it laid out
};

}  // namespace tarvik
