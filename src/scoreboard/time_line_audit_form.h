#pragma once
// The time line audit window: monitors side by side, each listing the crossings of one timing line
// (chosen with the monitor's line buttons or typed after a double click on its title), so that the
// crossings at several lines can be compared for one moment of the session. The rows come from
// TTimeLineMonitorRows; the window refreshes them when a line is chosen or the window is shown.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <vector>

#include "common/widgets/dockable_form.h"
#include "platform/mem_table_model.h"
#include "scoreboard/time_line_audit.h"

namespace tarvik {

// One monitor: its rows and the controls that show them. The controls go first, so that no grid asks
// the rows' table for a header while it is being torn down.
struct TTimeLineMonitor {
  TTimeLineMonitor() = default;
  TTimeLineMonitor(const TTimeLineMonitor&) = delete;
  TTimeLineMonitor& operator=(const TTimeLineMonitor&) = delete;
  ~TTimeLineMonitor() { delete Box; }

  TTimeLineMonitorRows Rows;
  QGroupBox* Box = nullptr;
  QTableView* Grid = nullptr;
  MemTableModel* Source = nullptr;
  QLabel* TitleLabel = nullptr;
  QList<QPushButton*> Buttons;
};

class TfrmTimeLineAudit : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmTimeLineAudit(QWidget* owner = nullptr);
  ~TfrmTimeLineAudit() override;

  QMenu* ppmMenu = nullptr;
  QAction *mnuAddMonitor, *mnuDeleteMonitor, *mnuSaveLayout, *mnuLoadLayout, *mnuTeamCarOnly,
      *mnuCopyDataToClipboard, *mnuCopyImagetoClipboard, *mnuClearData, *mnuStayOnTop;
  std::vector<std::unique_ptr<TTimeLineMonitor>> Monitors;
  // The grid last pressed: the monitor "Delete Monitor" removes.
  QPointer<QWidget> RememberedControl;

  void RefreshContents(DataChange change) override;

  void AddMonitor();
  void DeleteMonitor();
  // A line button of a monitor was clicked: the monitor audits that line, then every monitor takes
  // the crossings that arrived since its last refresh.
  void ChooseTimeline(TTimeLineMonitor& monitor, const QString& timeLine);
  void RefreshMonitors();
  // Double click on a monitor's title: a line typed in is looked up on the track, never added to it.
  void SelectTimeline(TTimeLineMonitor& monitor);
  void ClearData();
  void toggleMenuItem();
  void SaveLayout();
  void LoadLayout();
  void CopyDataToClipboard();
  void CopyImagetoClipboard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildButtons(TTimeLineMonitor& monitor);
  void PlaceMonitors();
};

}  // namespace tarvik
