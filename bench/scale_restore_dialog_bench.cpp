// The settings dialog's two restores of the shared 24-hour race (60 cars, 800 laps), as its user starts
// them in the running program: Select Session on the race's SessionInfo row (the session database
// read back into the emptied model) and Restore Session on the race's file (read beside the open
// session database, merged into the live model). Each figure is the longest time the main thread was
// held in one go from the click to the restore's end, beside the goal of one display tick (500 ms),
// and the whole restore's wall-clock seconds.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "model/model_checkpoint.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "scale_race.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"

namespace tarvik::bench {
namespace {

constexpr double kDisplayTickMs = 500;

// Runs the event loop from `start` until `done`, noting the longest stretch in which the main thread
// ran no timer: a timer due every millisecond shows every block of the loop beyond that.
struct Blocks {
  double LongestMs = 0;
  double Seconds = 0;
};
Blocks RunMeasured(const std::function<void()>& start, const std::function<bool()>& done) {
  Blocks blocks;
  QElapsedTimer clock;
  QElapsedTimer sinceTick;
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    blocks.LongestMs = std::max(blocks.LongestMs, double(sinceTick.nsecsElapsed()) / 1e6);
    sinceTick.restart();
    if (done()) loop.quit();
  });
  tick.start(1);
  QTimer::singleShot(0, &loop, [&] {
    clock.start();
    sinceTick.start();
    start();
  });
  loop.exec();
  blocks.Seconds = double(clock.nsecsElapsed()) / 1e9;
  return blocks;
}

QMap<QString, double> MeasureDialogRestores() {
  QMap<QString, double> figures;
  // The race's rows as a file of their own; the race's model and database are given back at the end.
  SessionDatabase.Settle();
  const QString raceFile = SessionDatabaseFileName();
  QTemporaryDir dir;
  const QString copy = dir.filePath("race.abs");
  SessionDatabase.Execute(QStringLiteral("VACUUM INTO ?1"), {copy});
  const ModelCheckpoint race;
  CloseSessionDatabase();

  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  {
    TfrmMain form(StartupEnvironment{dir.filePath("bin/tarvik"), dir.filePath("data"), dir.filePath("user"),
                                     dir.filePath("registry.ini"), false});
    form.show();
    TfrmSetup setup;
    setup.SetMainWindow(&form);
    Forms.frmSetup = &setup;
    setup.pgMain->setCurrentWidget(setup.tabDatabase);
    setup.show();
    race.Restore();

    OpenSessionDatabase(copy, false, true);
    setup.cbxTablesChange(QStringLiteral("SessionInfo"));
    setup.dbgSelectedTable->setCurrentCell(setup.dbgSelectedTable->rowCount() - 1, 0);
    const auto ended = [&] { return !form.RestoreRunning(); };
    const Blocks selected = RunMeasured([&] { setup.SelectSession(setup.mnuSelectSession); }, ended);
    figures[QStringLiteral("select_block_ms")] = selected.LongestMs;
    figures[QStringLiteral("select_s")] = selected.Seconds;
    figures[QStringLiteral("select_cars")] = double(Competitors.size());

    dialogs.QueueFileName(copy);
    const Blocks restored = RunMeasured([&] { setup.btnSelectDatabase->click(); }, ended);
    figures[QStringLiteral("restore_block_ms")] = restored.LongestMs;
    figures[QStringLiteral("restore_s")] = restored.Seconds;
    double laps = 0;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) laps += car.Laps;
    figures[QStringLiteral("restore_car_laps")] = laps;
    Forms.frmSetup = nullptr;
    form.close();
  }
  InstallDialogs(nullptr);
  CloseSessionDatabase();
  race.Restore();
  OpenSessionDatabase(raceFile, false, true);
  return figures;
}

const bool kRegistered = RegisterScaleFinish(QStringLiteral("RestoreDialog"), MeasureDialogRestores);

double Figure(const QString& name) { return ScaleFinishFigures(QStringLiteral("RestoreDialog")).value(name); }

void Report(benchmark::State& state, const QString& stage) {
  const double blockMs = Figure(stage + QStringLiteral("_block_ms"));
  for (auto _ : state) state.SetIterationTime(blockMs / 1000);
  state.counters["longest_block_ms"] = blockMs;
  state.counters["goal_ms"] = kDisplayTickMs;
  state.counters["whole_restore_s"] = Figure(stage + QStringLiteral("_s"));
}

void BM_ScaleSelectSessionFromTheDialog(benchmark::State& state) {
  Report(state, QStringLiteral("select"));
  state.counters["cars"] = Figure(QStringLiteral("select_cars"));
}

void BM_ScaleRestoreSessionFromTheDialog(benchmark::State& state) {
  Report(state, QStringLiteral("restore"));
  state.counters["car_laps"] = Figure(QStringLiteral("restore_car_laps"));
}

BENCHMARK(BM_ScaleSelectSessionFromTheDialog)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleRestoreSessionFromTheDialog)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik::bench
