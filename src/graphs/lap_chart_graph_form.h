#pragma once
// The lap chart graph window: the race position of chosen cars lap by lap, one line per car, position
// 1 at the top. Each line is read from the session database (LapChartGraphData); at the display tick
// after drains with completed laps in a race only the new laps are read.
#include <QAction>
#include <QMenu>

#include "common/widgets/dockable_form.h"
#include "graphs/chart_view.h"
#include "graphs/lap_chart_graph_data.h"

namespace tarvik {

class TfrmLapChartGraph : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLapChartGraph(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;

  // Reads the lines' rows again: every row, or the new laps only.
  void RefreshChart(bool full);
  void AddCar();
  void AddToLapChart(const QString& number);
  void AddAllCars();
  void ClearAllCars();
  void CopyToClipboard();

  const LapChartGraphData& Data() const { return data_; }

  ChartView* DBChart = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuChartEditor, *mnuAddCar, *mnuAllCars, *mnuClearAll, *mnuExcludeOtherClasses, *mnuClasses,
      *mnuAllClasses, *mnuRefresh, *mnuPrint, *mnuSaveChartSettings, *mnuLoadChartSettings,
      *mnuCopyImageToClipboard, *mnuCopyToClipboard;

 private:
  QAction* Item(const char* name, const QString& caption, const QString& shortcut = {});
  void PrintChart();

  LapChartGraphData data_;
};

}  // namespace tarvik
