#pragma once
// The pit windows window: the table of the cars in running order with their stops, fuel left, next
// stop and stops still needed, beside the chart of their stints and pit windows. It refreshes on the
// main window's display tick (UpdateDisplay); with no settings of its own it docks into pgMaster.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <optional>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"
#include "strategy/pit_windows_table.h"

namespace tarvik {

class TfrmPitWindows : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmPitWindows(QWidget* owner = nullptr);

  // The display tick: refreshes a floating visible window, or a docked one on the selected tab.
  void UpdateDisplay();
  void RefreshPitWindows();
  // "Set Minimum Pit Stop Time": asks for the minimum when the sender is the menu item, then runs the
  // fuel stints of every car again.
  void SetMinimumPitStopTime(QObject* sender);
  void SetFont();
  void FormResize();

  void RefreshContents(DataChange change) override;
  void LoadSettings(const IniFile* ini, const QString& fileName) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  bool Busy = false;
  // The chart as last painted.
  const QImage& Chart() const { return chart_; }

  StringGrid* sgdPitStops = nullptr;
  QSplitter* splPitStops = nullptr;
  QLabel* imgPitWindows = nullptr;
  QMenu* ppmPitStops = nullptr;
  QAction *mnuDrawAllPitStops, *mnuDrawTireType, *mnuDrawDriver, *mnuDrawPitLap, *mnuIncludeStintlength,
      *mnuShowAllPitWindows, *mnuUseIndividualMaxLaps, *mnuShadeRows, *mnuFullName, *mnuCarColorRows,
      *mnuPitWindowsExcludeOtherClasses, *mnuPitStopClasses, *mnuZoomInPitWindows, *mnuSetFont,
      *mnuCopyCharttoClipboard, *mnuCopyTabletoClipboard, *mnuDeletePitStop, *mnuDeleteLastPitStops,
      *mnuSetMinimumPitStopTime, *mnuRecalculate;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenu();
  // The table at the width it was given (at most three quarters of the window), the chart beside it.
  void PlaceSplitter();
  PitWindowsRefreshOptions Options() const;
  // "Exclude Other Classes" set (the table keeps to the team car's class) or cleared, shown at once.
  void KeepToTeamCarClass(bool keep);
  // A car row's colour: the car's own with "Car Color Rows", else the shade of every second band of
  // rows with "Shade Rows"; none for the standard colours.
  std::optional<TColor> RowColour(int row) const;
  void DrawTableCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) const;
  void ShowTable();

  PitWindowsTable table_;
  QImage chart_;
  bool dock_by_default_ = false;
  int table_width_ = 448;
};

}  // namespace tarvik
