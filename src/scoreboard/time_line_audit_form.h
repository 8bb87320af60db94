#pragma once
// The time line audit window: monitors side by side, each listing the crossings of one timing line
// (chosen with the monitor's line buttons or typed after a double click on its title), so that the
// crossings at several lines can be compared for one moment of the session. The rows come from
// TTimeLineMonitorRows; the window adds the new ones after every drain with line crossings and when
// it is shown. Each monitor is at least as wide as its columns and the monitors share the window's
// width and height; a window narrower than them scrolls sideways.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <memory>
#include <vector>

#include "common/widgets/dockable_form.h"
#include "platform/mem_table_model.h"
#include "scoreboard/time_line_audit.h"

class QHBoxLayout;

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
  QScrollArea* sbxMonitors = nullptr;
  std::vector<std::unique_ptr<TTimeLineMonitor>> Monitors;
  // The grid last pressed: the monitor "Delete Monitor" removes.
  QPointer<QWidget> RememberedControl;
  // The car and moment of the row last double-clicked; the car's rows are painted in the team car
  // colour.
  QString SelectedCar;
  int64_t SelectedTime = 0;

  bool Follows(DataChange change) const override { return change == DataChange::Crossings; }
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  void AddMonitor();
  void DeleteMonitor();
  // A line button of a monitor was clicked: the monitor audits that line, then every monitor takes
  // the crossings that arrived since its last refresh.
  void ChooseTimeline(TTimeLineMonitor& monitor, const QString& timeLine);
  void RefreshMonitors();
  // Double click on a monitor's title: a line typed in is looked up on the track, never added to it.
  void SelectTimeline(TTimeLineMonitor& monitor);
  // Double click on a row: every monitor shows the row nearest that row's moment, and the car's rows
  // stand out.
  void SelectRow(TTimeLineMonitor& monitor, int record);
  // Empties every monitor (the main window's data clear, or the menu's "Clear Data"); the next refresh
  // lists the new session's crossings.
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
  // Places the line buttons (as wide as their names, in rows), the title and the grid in the box.
  void LayoutMonitor(TTimeLineMonitor& monitor);
  // The box is never narrower than its grid's columns.
  void FitMonitorWidth(TTimeLineMonitor& monitor);
  void ReadLayout(const IniFile& ini, const QString& section);
  void WriteLayout(IniFile& ini, const QString& section) const;

  QWidget* pnlMonitors = nullptr;
  QHBoxLayout* monitorLayout_ = nullptr;
};

}  // namespace tarvik
