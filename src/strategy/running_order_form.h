#pragma once
// The running order window: the field in track order during a race, under caution from the safety car
// on, with the gap to the car ahead, the last line crossed, laps down and since the pit stop, and the
// gaps from the team car with the post-pit rejoin point. It follows line crossings while its own update
// timer is off (interval 0); a failing refresh shows "Error updating field" in the main window's
// caption. The rows come from TRunningOrder, the grid's contents from RunningOrderGrid.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"
#include "strategy/running_order.h"
#include "strategy/running_order_grid.h"

namespace tarvik {

class TfrmRunningOrder : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmRunningOrder(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;
  // "frmMain" and "pnlTop": docked at the right edge of the main window or beside the results.
  bool DockAtSite(const QString& dockSite, int width) override;

  void RefreshRunningOrder();
  // A cell's text as the grid shows it: a marked value without its colour letters.
  QString ShownText(int col, int row) const;
  GridCells ShownCells() const;

  void FillRunningOrderGrid();
  // Pit-in and blend-line crossings of a car (its live record).
  void UpdateLineOrder(const TCompetitorInfo& car);
  void UpdateBlendedFreeze(const TCompetitorInfo& car);
  // The columns: from "RunningOrder.fields" in the data folder, or the default headers.
  void UpdateTitles(bool defaultColumns = false);
  void toggleMenuItem(QAction* sender);
  void mnuRefreshClick();
  void tmrUpdateTimer();
  // "Refresh Rate": the update timer's interval in ms; 0 stops it, and below 100 ms counts as 100.
  void SetRefreshRate(const QString& answer);
  void SetHighlightGap(const QString& answer);
  void SetGapPrecision(const QString& answer);
  void HideCarAt(int col, int row);
  // "Dock to Main" and "Dock to Results" (one unchecks the other): the window docks at the right edge
  // of the main window or of the results panel as the items say, and floats again when neither is
  // checked.
  void DocktoMain(QAction* sender);
  // "> Pass Around Color": the colour dialog for PassAroundColor.
  void setPassAroundColor();
  // The grid's header colour as the show routine sets it: silver while a freeze is in force, the title
  // colour without a frozen order, aqua with BlendLine, else yellow.
  TColor HeaderColor = 0;

  StringGrid* sgdResults = new StringGrid(this);
  QTimer* tmrUpdate = new QTimer(this);
  TRunningOrder Order;
  RunningOrderGrid Grid{sgdResults->Cells()};
  int32_t GapThreshold = 0;
  int32_t CautionGapThreshold = 0;
  int32_t DisplayPrecision = 3;
  bool FillingGrid = false;
  int ClickedCol = 0;
  int ClickedRow = 0;

  QMenu* ppmMenu = nullptr;
  QAction *mnuClearFreeze, *mnuFreezeField, *mnuUndo, *mnuBlendLine, *mnuPause, *mnuRestart, *mnuStartGrid,
      *mnuSetLeader, *mnuShowDetails, *mnuShowSpeed, *mnuGap2Us, *mnuGapPrecision, *mnuShowDriver,
      *mnuShowLastName, *mnuHighlightGap, *mnuHighlightLeadLap, *mnuHighlightPassAround, *mnuPassAroundColor,
      *mnuHighlightLL, *mnuCautionOnly, *mnuTeamClassOnly, *mnuLapDownAFTERCaution, *mnuLiveRank,
      *mnuShadedRows, *mnuHideInactive, *mnuAutoFreezeField, *mnuShowLastCaronLap, *mnuPostPitCar,
      *mnuHighlightLSP, *mnuLSPThresholds, *mnuHighlightTeamCars, *mnuHideColumn, *mnuExcludeOtherClasses,
      *mnuIncludeClassLeaders, *mnuClasses, *mnuAll, *mnuHighlightTeamClassLeaderOnly,
      *mnuExcludeEmergencyCars, *mnuFont, *mnuTimedRefreshes, *mnuSaveCSV, *mnuPrint, *mnuClose, *mnuRefresh,
      *mnuResetColumns, *mnuSaveLayout, *mnuCopyDatatoClipboard, *mnuCopyImageToClipboard, *mnuOpenOnCaution;
  QAction* mnuDocktoMain = nullptr;
  QAction* mnuDocktoResults = nullptr;

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenu();
  QAction* Item(const char* name, const QString& caption, const QString& shortcut, bool checkable,
                bool checked = false);
  void SyncOptions();
  void ApplyOrder();
  void ClearFreeze();
  void sgdResultsMouseUp(int col, int row, Qt::MouseButton button);
  // The window's own colour, which the data cells take.
  void SetBackground(TColor color);
  // The right-edge holder the window is docked at, or none.
  QWidget* EdgeHolder() const;
  void sgdResultsDrawCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter);
  RunningOrderFillOptions FillOptions() const;
  void SaveLayout();
  void SetFont();
  int SampleWidth(const QString& sample) const;
};

}  // namespace tarvik
