#pragma once
// The scoreboard (timing window): the standings in large type in one or two grids, with a session
// panel, logos and the flag. F7 is created with the program and refreshes when shown, on Refresh and
// when its options change; "Scoreboard" opens the extra ones, each named "F7_" + its number with its
// settings in section "TimingWindow_" + that number, refreshed at every display tick. F7 keeps its
// settings in section "F7" and its own table, apart from the first extra window.
//
// The rows come from the window's ScoreboardTable; the column titles pick its fields
// (scoreboard_cells.h); columns are chosen from the menu or a ".fields" file named after the session.
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <functional>
#include <memory>

#include "common/widgets/dockable_form.h"
#include "model/session_records.h"
#include "scoreboard/scoreboard_session_texts.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPainter;

namespace tarvik {

class ScoreboardTable;
class StringGrid;

class TF7 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF7(QWidget* owner = nullptr);
  ~TF7() override;

  // The window's number among the extra scoreboards; -1 for F7 itself.
  int Tag = -1;
  QString Section;
  QString SettingsSection() const override { return Section.isEmpty() ? objectName() : Section; }

  // --- components ---------------------------------------------------------------------------------
  StringGrid* sgdResults = nullptr;
  StringGrid* sgdResults2 = nullptr;
  QFrame* pnlSessionInfo = nullptr;
  QLabel *labSession, *valSession, *labSessionTime, *valSessionTime, *labTimeToGo, *valTimeToGo,
      *labGreenTime, *valGreenTime, *labYellowTime, *valYellowTime, *labYellowPeriods, *valYellowPeriods,
      *labTimeOfDay, *valTimeOfDay, *labTotalLaps, *valTotalLaps;
  QLabel *imgLogo1, *imgLogo2, *imgFlag;
  QComboBox* cbxFieldList = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuRefresh, *mnuAddToLaptimeChart, *mnuEditColumn, *mnuAddColumn, *mnuDeleteColumn, *mnuFullScreen,
      *mnuSetFont, *mnuSessionFont, *mnuTopRow, *mnuApplyToAll, *mnuBackgroundColor, *mnuPrint, *mnuSaveCSV,
      *mnuSaveFields, *mnuLoadFields, *mnuCopyFieldsfromSessionResults, *mnuCopyToClipboard, *mnuClose,
      *mnuResetColumnWidths;
  QAction *mnuAutoDisplayMode, *mnuAutosize, *mnuShowAll, *mnuShadeRows, *mnuGridBorders, *mnuHideBorders,
      *mnuShowSpeed, *mnuExcludeOtherClasses, *mnuClasses, *mnuAllClasses;

  // --- state --------------------------------------------------------------------------------------
  int ClickedCol = -1, ClickedRow = -1;
  QString SortField, PreviousSortField;
  // A title double-clicked chose the order: Auto Display Mode keeps it until the next session or
  // until the mode is chosen again.
  bool SortChosen = false;
  int CarColumn = -1;
  int RowSpace = 0;
  int TopRow = 0;
  bool ResetPending = false;
  QString LatestCar() const;

  // --- refresh ------------------------------------------------------------------------------------
  void RefreshContents(DataChange change) override;
  // The refresh: rebuilds the table from the view copy (emptied first on a reset or with
  // `emptyFirst`, the Refresh command) and fills the grids.
  void FormShow(bool emptyFirst = false);
  void FillGrid();
  void UpdateSessionInfo();
  // The table; created by the first refresh. Null while creating it keeps failing.
  ScoreboardTable* ResultsTable() const { return results_table_.get(); }
  // Makes the table (a test may make it fail); a failure is retried a few times per refresh.
  std::function<std::unique_ptr<ScoreboardTable>()> CreateTable;

  // --- columns ------------------------------------------------------------------------------------
  void SetupColumns();
  void SetupAutoColumns();
  void AutosizeColumns(StringGrid* grid = nullptr);
  void FindCarColumn();
  void ResetColumns();
  QStringList ColumnTitles() const;

  // --- commands -----------------------------------------------------------------------------------
  void InsertColumn();
  void EditColumn();
  void ChangeField();  // the field list was left: its text becomes the clicked column's title
  void DeleteColumn();
  void SaveFields(bool withDialog);
  void LoadFields();
  void CopyFieldsfromSessionResults();
  void mnuSetFontClick();
  void setSessionFont();
  void mnuTopRowClick();
  void mnuApplyToAllClick();
  void mnuBackgroundColorClick();
  void mnuFullScreenClick();
  // Double-click on the window: maximized without a border, or back to normal with one.
  void toggleFullScreenMode();
  // Double-click on the session panel: a window without a border gets one, any other loses it.
  void toggleBorders();
  // Double-click on a logo: a picture chosen for it is kept under [F7] Logo1 or Logo2.
  void setDefaultLogo();
  void imgLogo2DblClick();
  void mnuPrintClick();
  void mnuSaveCSVClick();
  void CopyToClipboard();
  void toggleMenuItem();
  void ppmMenuPopup();
  void UpdateMenuItem(QAction* clicked);
  // A release over a cell (grid rows, the header row 0): a header release saves the settings; on a car
  // number Ctrl chooses the car's colours and Shift toggles its check mark; Ctrl on a car's row opens
  // a time card or adds the car to the newest one.
  void sgdResultsMouseUp(const StringGrid& grid, int col, int row, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers);
  // A double-click: the header sorts, a car's row opens its time card.
  void sgdResultsDblClick(const StringGrid& grid, int col, int row);
  // A column dragged to another place: the column list is written and the car column found again.
  void sgdResultsColumnMoved();
  // Header double-click sort on a column ("POS" sorts by "P").
  void SortByColumn(int col);
  // The row filter of the class items: every class while "Classes" is hidden or "All" applies.
  bool ClassShown(const QString& className) const;

  // --- settings -----------------------------------------------------------------------------------
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // The cell painter of both grids.
  void sgdResultsDrawCell(const StringGrid& grid, int col, int row, const QRect& rect, QPainter& painter);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Double-clicks on the logos and the session panel; Esc and leaving the field list.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildComponents();
  void BuildMenu();
  void BuildSessionPanel();
  // The area inside the window's border width, where the panel and the grids lie.
  QRect ClientArea() const;
  void LayoutGrids();
  void ResetSessionInfo();
  // The session panel as a column beside the grid, or as a banner across the top.
  void LayoutSessionColumn(const QRect& area);
  void LayoutSessionBanner(const QRect& area);
  void SetPanelColours();
  // The field list closes: its choice is taken once.
  void LeaveFieldList();
  void ChooseLogo(QLabel* logo, const QString& key);
  void LoadLogos();
  void ChooseCarColours(const QString& number);
  bool EnsureTable();
  QAction* AddCommand(const char* name, const QString& caption, void (TF7::*handler)(),
                      const QKeySequence& shortcut = {});
  QAction* AddOption(const char* name, const QString& caption, bool checked);
  void SetTitles(const QStringList& titles);
  void WriteDefaultFieldsFile();
  void SaveOwnSettingsToFile();
  void ApplyBorders();
  void AutosizeWindow();
  QAction* ClassItem(const QString& className);
  const QImage* EnginePicture(const QString& engine);
  void ShowFlagPicture(ScoreboardFlag flag);

  std::unique_ptr<ScoreboardTable> results_table_;
  QPointer<QWidget> owner_;
  bool oval_seen_ = false;
  QString session_code_seen_;
  int flag_shown_ = -1;
  QHash<QString, QImage> engine_pictures_;
  bool seriesRoadQualifying_ = false;
};

}  // namespace tarvik
