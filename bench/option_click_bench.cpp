// One click of an option item in the main window (here "Shade Rows") on a simulated race of 40 cars
// and 200 laps: the option handler copies every option into its globals, validates every lap, finds
// the best sections again, refreshes the grids and the pop-ups. The display refreshes every 500 ms;
// the goal for a click is 50 ms or less.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QTemporaryDir>

#include "bench_race.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/main_form.h"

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
  QAction* shadeRows = form.Item("mnuShadeRows");
  for (auto _ : state) shadeRows->trigger();
  state.counters["cars"] = double(Competitors.size());
  CloseSessionDatabase();
  ResetModelGlobals();
}
BENCHMARK(BM_OptionClick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
