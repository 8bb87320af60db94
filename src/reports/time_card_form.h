#pragma once
// The time card window: a dockable pop-up whose grid shows its card's table (or the result of a
// filter query) with the card's option menu. frmTimeCard is created with the program, carries the
// "F6" settings and never shows data; every card that shows cars is opened by ShowTimeCardForCars and
// kept in TimeCardWindows. The display tick refreshes the visible cards whose cars changed ("Live
// Update"). The table, its sources, filters and cell looks are window-free (time_card*.h); this class
// wires them to the grid, the menu and the dialogs.
#include <QAction>
#include <QFont>
#include <QList>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <memory>

#include "common/widgets/dockable_form.h"
#include "common/widgets/grid_printing.h"
#include "grids/cell_look_painter.h"
#include "platform/mem_table_model.h"
#include "reports/time_card.h"
#include "reports/time_card_look.h"
#include "reports/time_card_query.h"

namespace tarvik {

class TfrmTimeCard : public TDockableForm {
  Q_OBJECT

  TimeCard card_{-1};  // first: the fields below refer to it

 public:
  explicit TfrmTimeCard(QWidget* owner = nullptr, const QString& name = "frmTimeCard");
  ~TfrmTimeCard() override;

  // -1 for the card created with the program, 1 and up for the cards that show cars.
  int& Tag = card_.Tag;
  // The car text the card was opened with (the key for reuse), and its cars.
  QString CarListText;
  QStringList& CarList = card_.CarList;
  // True while the card rebuilds.
  bool Refreshing = false;
  // The sort of the shown table by a title click.
  QString SortSpec;
  QString PreviousSortSpec;
  // The grid column under the last mouse press, -1 when none.
  int ActiveColumn = -1;
  // The filter query (kept between uses, so the last filter is offered again).
  QString QueryText;

  QTableView* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuAddtoLaptimeChart, *mnuRefresh, *mnuUpdateCarList, *mnuPrint, *mnuSaveCSV, *mnuCopyToClipboard,
      *mnuCopyImageToClipboard, *mnuClose, *mnuHideColumn, *mnuResetColumns, *mnuCompare2Laps,
      *mnuAllSections;
  QAction *mnuTrackSections, *mnuTrackTrapSections, *mnuPitSections, *mnuLogicalSections,
      *mnuIntermediateSections, *mnuCustomSections, *mnuWeather, *mnuEngine, *mnuTeam;
  QAction *mnuLiveUpdate, *mnuShowSpeed, *mnuExcludeTowLaps, *mnuIncludeInvalid, *mnuShowAll,
      *mnuCarColorRows, *mnuMPG, *mnuStintFuel, *mnuIncludeSessionSummary;
  QAction *mnuCustomQuery, *mnuTopLapsFilter, *mnuP2PLaps, *mnuNonP2PLaps, *mnuGreenLaps, *mnuNonGreenLaps;
  QAction *Savelayout1, *LoadLayout1, *mnuSetFont;

  TimeCard& Card() { return card_; }
  // The table the grid shows: the card's, or a filter result; none before the first refresh.
  const MemTable* ShownTable() const;
  bool ShowsFilterResult() const { return static_cast<bool>(query_result_); }

  // The card's cars: none (every car) with "Show All Cars", else its own.
  QStringList ShownCars() const;
  // Whether a change of these cars concerns the card: every car with "Show All Cars", else its own.
  bool ShowsAnyOf(const QSet<QString>& cars) const;
  // Adds the cars of a comma list ("" = every car) to the card and refreshes their rows.
  void RefreshTimeCard(const QString& cars);
  // Empties the card's rows when the session shown goes; its cars and columns stay, and the next refresh
  // writes the laps of the session shown then.
  void ClearLaps();
  void AddCarToTimeCard(const QString& car);
  // The menu commands.
  virtual void Compare2Laps();
  void UpdateCarList();
  void setCustomQuery();
  void TopLapsFilter();
  void ResetColumns();
  void UpdateMenuItem();
  void SelectIndex(int column);
  void HideColumn();
  void ToggleAllSections();
  void LoadLayout();
  void SaveLayout();
  // Print: the shown table (or filter result) as printed under the window's caption; the command asks
  // for the printer first. Save CSV: the card's table (never a filter result).
  void PrintTo(QPagedPaintDevice& printer);
  // The shown table's columns as the grid shows them (width and label).
  QList<DBGridColumn> GridColumns() const;
  // The window's table's columns as the grid shows them; while a filter result is shown, as the
  // card's layout shows the table.
  QList<DBGridColumn> TableColumns(const MemTable& table) const;
  void mnuPrintClick();
  void SaveCSVTo(const QString& fileName);
  void mnuSaveCSVClick();

  // The settings: "F6" (shared by every card) holds the place, size and font; the window's own
  // section its docking and option items.
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;
  void RefreshContents(DataChange change) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  QAction* AddCommand(const char* name, const QString& caption, const QKeySequence& shortcut = {});
  QAction* AddOption(const char* name, const QString& caption, bool checked = false);
  QAction* AddLayoutItem(const char* name, const QString& caption, bool checked = false);
  TimeCardOptions Options() const;
  TimeCardLayout Layout() const;
  // Builds the table when the card has none and shows it in the grid.
  void EnsureTable();
  void ShowTable();
  void ShowQueryResult(std::unique_ptr<MemTable> result);
  void RunQuery();
  void PresetFilter(TimeCardPreset preset);
  void DropTable();
  QString SessionCaption() const;
  void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  int RecordRowToRestore() const;
  void RestoreRecordRow(int recNo);

  MemTableModel* model_ = nullptr;
  std::unique_ptr<MemTable> query_result_;
  QVariantMap query_parameters_;
  QFont font_;
  mutable CellLookPainter cell_painter_;  // painting keeps the texts it laid out
};

// The time cards that show cars, in creation order.
extern QList<QPointer<TfrmTimeCard>> TimeCardWindows;

// Opens (or reuses, for the same car text) a time card for a comma list of car numbers, shows it in
// front with "Show All Cars" unchecked and refreshes it. New cards belong to the owner.
TfrmTimeCard* ShowTimeCardForCars(const QString& cars, QWidget* owner);

}  // namespace tarvik
