#pragma once
// The graph window: one chart of timing data for a list of cars, with every command in the chart's
// pop-up menu "ppmChart" and the per-car style edits in "ppmEditCar". The window shows a GraphAnalysis
// (options, chart and values, see graph_analysis.h) and hands each command to the window-free code;
// it only builds the menus, shows the chart and asks the frame for docking and settings. The first
// graph window is created with the program; "Add Graph" opens more, kept in GraphWindows. A graph
// follows completed laps, and line crossings while "Current Lap" is checked, once per display tick
// whatever the number of drains since the last one.
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

#include "common/widgets/dockable_form.h"
#include "graphs/graph_analysis.h"

class QAction;
class QMenu;
class QPrinter;

namespace tarvik {

class ChartView;
class TBrelvinTimer;

class TfrmGraphAnalysis : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmGraphAnalysis(QWidget* owner = nullptr, const QString& name = "frmGraphAnalysis");

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // Redraws the chart: `sender` is the clicked item's name, an empty text for another sender (the
  // window shown, its timer), none for a refresh with no sender (refused while paused).
  void RefreshChart(const std::optional<QString>& sender);
  // What clicking a chart menu item does.
  void ClickItem(const QString& name);
  // The option rules and a redraw; sender empty for none.
  void toggleChartMenuItem(const QString& sender);
  // The settings dialog's calls after it stored a new line width or point size (no sender).
  void setLineWidth(const QString& sender);
  void setPointSize(const QString& sender);

  // Output.
  void SaveCSV();
  void CopyDatatoClipboard();
  void CopyImageToClipboard1Click();
  void mnuPrintClick();
  void PrintChart(QPrinter& printer);
  void SaveChartSettings();
  void LoadChartSettings();

  // Chart events.
  void HighlightSeries(int index, const ChartPoint& point, Qt::KeyboardModifiers modifiers);
  void dbcLapTimesClickLegend(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void dbcLapTimesClickTitle();
  void dbcLapTimesMouseWheel(double fromTop, double length, int delta);
  void SetMinMax(const std::optional<QString>& sender);
  void ppmChartPopup();

  // The menu item of an option, for tests and the main window; none for an unknown name.
  QAction* Item(const QString& name) const { return items_.value(name); }

  GraphAnalysis Graph;
  ChartView* dbcLapTimes = nullptr;
  QMenu* ppmChart = nullptr;
  QMenu* ppmEditCar = nullptr;
  TBrelvinTimer* tmrUpdate = nullptr;
  // The slot in GraphWindows; 0 for the first window.
  int Tag = 0;

 private:
  void BuildMenus();
  QMenu* MenuOf(const QString& parent);
  void ShowOptions();
  void ShowChart();
  void EditCarStyle(int what);
  void toggleMenuItem();
  void togglDarkMode();
  void ShowContextMenu(const QPoint& at);

  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QString refresh_error_;
  bool edit_car_menu_ = false;
};

// The graph windows opened besides the first one; a slot may hold a hidden window or none.
extern QList<QPointer<TfrmGraphAnalysis>> GraphWindows;

// "Add Graph": shows the first hidden extra window, or a new one behind the others, with the settings
// read afresh from "Graph_" + its slot + ".ini" in the data folder.
TfrmGraphAnalysis* AddGraphWindow(QWidget* owner);

// The extra window of a slot, as the main window re-creates them from its settings: named, and so
// keeping its settings in the section, "Graph_" + the slot.
TfrmGraphAnalysis* CreateGraphWindow(QWidget* owner, int slot);

}  // namespace tarvik
