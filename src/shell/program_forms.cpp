#include "shell/program_forms.h"

#include "common/widgets/alert_form.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/window_manager_form.h"
#include "exchange/csv_importer_form.h"
#include "exchange/excel_interface_form.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"
#include "reports/time_card_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/linear_map_form.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/quenby_updater.h"
#include "shell/replay_remote_form.h"
#include "strategy/driver_performance_form.h"
#include "strategy/post_pit_car_form.h"
#include "strategy/running_order_form.h"
#include "trackmap/legend_form.h"

namespace tarvik {

ProgramForms Forms;

namespace {

template <typename Form>
Form* Create(QWidget* parent) {
  auto* form = new Form(parent);
  Forms.All.append(form);
  return form;
}

}  // namespace

void CreateProgramForms(QWidget* mainForm) {
  QWidget* parent = mainForm;
  Forms.QuenbyUpdater = Create<TQuenbyUpdater>(parent);
  Forms.frmDockHost = Create<TfrmDockHost>(parent);
  Forms.F1 = Create<TF1>(parent);
  Forms.F2 = Create<TF2>(parent);
  Forms.F3 = Create<TF3>(parent);
  Forms.F4 = Create<TF4>(parent);
  Forms.frmAlert = Create<TfrmAlert>(parent);
  Forms.frmReplayRemote = Create<TfrmReplayRemote>(parent);
  Forms.frmTimeCard = Create<TfrmTimeCard>(parent);
  Forms.frmGraphAnalysis = Create<TfrmGraphAnalysis>(parent);
  Forms.frmLapChart = Create<TfrmLapChart>(parent);
  Forms.frmLapChartGraph = Create<TfrmLapChartGraph>(parent);
  Forms.frmQuickPrint = Create<TfrmQuickPrint>(parent);
  Forms.frmRunningOrder = Create<TfrmRunningOrder>(parent);
  Forms.F7 = Create<TF7>(parent);
  Forms.frmCSVImporter = Create<TfrmCSVImporter>(parent);
  Forms.frmWindowManager = Create<TfrmWindowManager>(parent);
  Forms.frmExcelInterface = Create<TfrmExcelInterface>(parent);
  Forms.frmLegend = Create<TfrmLegend>(parent);
  Forms.frmFlagTimes = Create<TfrmFlagTimes>(parent);
  Forms.frmLinearMap = Create<TfrmLinearMap>(parent);
  Forms.frmPostPitCar = Create<TfrmPostPitCar>(parent);
  if (auto* main = qobject_cast<TfrmMain*>(mainForm)) {
    Forms.frmPostPitCar->TeamCarsChanged = [main] { main->setTeamCar(nullptr); };
  }
  Forms.frmDriverPerformance = Create<TfrmDriverPerformance>(parent);
  Forms.frmSetup = Create<TfrmSetup>(parent);
  Forms.frmSetup->SetMainWindow(qobject_cast<TfrmMain*>(mainForm));
}

void DestroyProgramForms() {
  const QList<QPointer<QWidget>> forms = Forms.All;
  Forms = ProgramForms();
  for (qsizetype i = forms.size() - 1; i >= 0; --i) delete forms[i];
}

}  // namespace tarvik
