#pragma once
// The windows the program creates at start, after the main window, in their order of creation.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace tarvik {

class TQuenbyUpdater;
class TfrmDockHost;
class TF1;
class TF2;
class TF3;
class TF4;
class TfrmAlert;
class TfrmReplayRemote;
class TfrmTimeCard;
class TfrmGraphAnalysis;
class TfrmLapChart;
class TfrmLapChartGraph;
class TfrmQuickPrint;
class TfrmRunningOrder;
class TF7;
class TfrmCSVImporter;
class TfrmWindowManager;
class TfrmExcelInterface;
class TfrmLegend;
class TfrmFlagTimes;
class TfrmLinearMap;
class TfrmPostPitCar;
class TfrmDriverPerformance;
class TfrmSetup;
class TfrmPitStopAnalysis;
class TfrmPitWindows;
class TfrmDriveTimesReport;
class TfrmStintReport;
class TfrmPitLaneMonitor;
class TfrmLineChart;
class TfrmTimeLineAudit;

struct ProgramForms {
  TQuenbyUpdater* QuenbyUpdater = nullptr;
  TfrmDockHost* frmDockHost = nullptr;
  TF1* F1 = nullptr;
  TF2* F2 = nullptr;
  TF3* F3 = nullptr;
  TF4* F4 = nullptr;
  TfrmAlert* frmAlert = nullptr;
  TfrmReplayRemote* frmReplayRemote = nullptr;
  TfrmTimeCard* frmTimeCard = nullptr;
  TfrmGraphAnalysis* frmGraphAnalysis = nullptr;
  TfrmLapChart* frmLapChart = nullptr;
  TfrmLapChartGraph* frmLapChartGraph = nullptr;
  TfrmQuickPrint* frmQuickPrint = nullptr;
  TfrmRunningOrder* frmRunningOrder = nullptr;
  TF7* F7 = nullptr;
  TfrmCSVImporter* frmCSVImporter = nullptr;
  TfrmWindowManager* frmWindowManager = nullptr;
  TfrmExcelInterface* frmExcelInterface = nullptr;
  TfrmLegend* frmLegend = nullptr;
  TfrmFlagTimes* frmFlagTimes = nullptr;
  TfrmLinearMap* frmLinearMap = nullptr;
  TfrmPostPitCar* frmPostPitCar = nullptr;
  TfrmDriverPerformance* frmDriverPerformance = nullptr;
  TfrmSetup* frmSetup = nullptr;
  // Created on first use by the PopUps menu (or at start when the settings say they were open).
  TfrmPitStopAnalysis* frmPitStopAnalysis = nullptr;
  TfrmPitWindows* frmPitWindows = nullptr;
  TfrmDriveTimesReport* frmDriveTimesReport = nullptr;
  TfrmStintReport* frmStintReport = nullptr;
  TfrmPitLaneMonitor* frmPitLaneMonitor = nullptr;
  QPointer<TfrmLineChart> frmLineChart;  // null again once the main window deleted it
  QPointer<TfrmTimeLineAudit> frmTimeLineAudit;

  // Every form created, in creation order; an entry turns null when its form is deleted with the main
  // window.
  QList<QPointer<QWidget>> All;
};

extern ProgramForms Forms;

// Creates the 24 forms in the program's order, owned by the main window (they close with it); under
// the "detach" switch the pop-ups float as windows of their own (see TDockableForm).
void CreateProgramForms(QWidget* mainForm);
// Deletes those still there, last first.
void DestroyProgramForms();

}  // namespace tarvik
