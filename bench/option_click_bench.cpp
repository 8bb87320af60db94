// One click of an option item in the main window (here "Shade Rows") on a simulated race of 40 cars
// and 200 laps: the option handler copies every option into its globals, validates every lap, finds
// the best sections again, refreshes the grids and the pop-ups. The display refreshes every 500 ms;
// the goal for a click is 50 ms or less. With the settings dialog shown (on its Pit Stops page, whose
// grid has a row per car) the click also refreshes the dialog: at most 10 ms more than hidden.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QTemporaryDir>

#include "bench_race.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"

namespace tarvik {
namespace {

void BM_OptionClick(benchmark::State& state) {
  QTemporaryDir dir;
  ResetModelGlobals();
  TfrmMain form(StartupEnvironment{dir.filePath("bin/tarvik"), dir.filePath("data"), dir.filePath("user"),
                                   dir.filePath("registry.ini"), false});
  form.resize(1400, 800);
  form.show();
  FeedSimOptions options = BenchRaceOptions();
  options.cars = 40;
  TKastrow decoder;
  decoder.LoadSettings(dir.filePath("kastrow.ini"));
  for (const QByteArray& drain : SessionDrains(options, 1000)) {
    QByteArray buffer = drain;
    while (buffer.size() > 4) {
      const qsizetype before = buffer.size();
      if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
    }
  }
  TfrmSetup setup;
  setup.SetMainWindow(&form);
  Forms.frmSetup = &setup;
  if (state.range(0) == 1) {
    setup.pgMain->setCurrentWidget(setup.tabPitStops);
    setup.show();
  }
  QAction* shadeRows = form.Item("mnuShadeRows");
  for (auto _ : state) shadeRows->trigger();
  Forms.frmSetup = nullptr;
  state.counters["cars"] = double(Competitors.size());
  state.counters["dialog_shown"] = double(state.range(0));
  CloseSessionDatabase();
  ResetModelGlobals();
}
BENCHMARK(BM_OptionClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
