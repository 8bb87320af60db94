#pragma once
// The pit lane monitor window: a grid of the cars in the pit lane with their pit-in time, time in the
// pit lane and the count down to the minimum required pit time, then the cars back on the circuit with
// their last stop; its column order kept in "PitLaneMonitor.fields" in the data folder, its settings,
// and the commands of its pop-up menu (the rows' choices, pause and refresh rate, column undo, font,
// output, close, the pit time prompts). Its timer refreshes the rows.
#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"

namespace tarvik {

// The default titles, in order.
const QStringList& PitLaneMonitorTitles();

// The title row from a column file: the titles in the file's order; nothing when the file cannot be
// read or holds a title the monitor does not know.
std::optional<QStringList> ReadPitLaneMonitorFields(const QString& fileName);

class TfrmPitLaneMonitor : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmPitLaneMonitor(QWidget* owner = nullptr);

  // Without a sender the saved column order comes back; with one the default titles are written.
  void ResetColumns(QObject* sender);
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;
  void RefreshContents(DataChange change) override;
  // The rows from the view copy, as the menu's check marks choose them.
  void RefreshRows();

  int32_t GapThreshold = 0;
  StringGrid* sgdResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QTimer* tmrUpdate = nullptr;
  QAction *mnuUndo, *mnuPause, *mnuShowDetails, *mnuDriverName, *mnuShadedRows, *mnuHideInactive,
      *mnuSortByPitIn, *mnuResetColumns, *mnuExcludeOtherClasses, *mnuClasses, *mnuAll, *mnuShowAll,
      *mnuShowLastStops, *mnuRefreshRate;

 private:
  void BuildMenu();
  // Font, Refresh, the output commands, Close and the two pit time prompts.
  void ConnectCommands();
  // Undo, Pause, Refresh Rate and the check items that choose the rows.
  void ConnectRowCommands();
  // The widths of the titled columns as the check marks and the pit times say; the title row saved.
  void LayOutColumns();
  QStringList TitleRow() const;
  void RememberTitles(const QStringList& titles);
  // "Undo": the title row as it was before the last column move or reset.
  void UndoColumns();
  void AskRefreshRate();
  void DrawCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) const;

  QList<QStringList> title_history_;
};

// "PitLaneMonitor.fields" in the data folder.
QString PitLaneMonitorFieldsFile();

}  // namespace tarvik
