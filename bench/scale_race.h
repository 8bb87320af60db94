#pragma once
// The 24-hour race the scale benchmarks share: 60 cars and 800 laps of the simulated road course,
// decoded once into the live model and the session database, 50 messages per drain as the processing
// timer takes them. Each window benchmark registers a probe: while the race is decoded, the probe's
// window is opened when the leader reaches lap 50 and again at lap 780, then refreshed after each of
// the next drains in which a lap was completed, as the main window does, and painted into a picture
// each time. The benchmarks print the figures of both stages beside their goals and the late/early
// ratio, so that work growing with the race shows.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "feed_simulator.h"
#include "model_memory.h"

class QWidget;

namespace tarvik::bench {

// One window measured at scale.
class ScaleProbe {
 public:
  virtual ~ScaleProbe() = default;
  // Opens the window and fills it the way opening it does.
  virtual void Open() = 0;
  // The window's refresh after a drain in which a lap was completed.
  virtual void Refresh() = 0;
  // What a repaint draws.
  virtual QWidget& Painted() = 0;
};

// What a probe measured at one stage, in milliseconds of the main thread's processor time.
struct StageFigures {
  double OpenMs = 0;      // opening and its first paint
  QList<double> Refresh;  // each refresh after a lap
  QList<double> Paint;    // each paint after a refresh

  double MedianRefresh() const;
  double MedianPaint() const;
};

struct ProbeFigures {
  StageFigures Early;  // opened at the leader's lap 50
  StageFigures Late;   // opened at the leader's lap 780
};

// What the whole decode took, the probes' work left out.
struct RaceFigures {
  double DecodeSeconds = 0;  // the decoding thread's processor time
  double WriterSeconds = 0;  // the database writing thread's
  // Wall-clock seconds from the first message to the last row written, the probes' work left out.
  double ReplaySeconds = 0;
  int64_t Messages = 0;
  int64_t CarLaps = 0;
  double PeakRssMegabytes = 0;
  int64_t HeapGrowthBytes = 0;  // the heap in use after the decode less before it
  QList<MemoryShare> Memory;    // what the model holds at the end, by record
};

// The race's options: 60 cars, 800 laps of the road course.
FeedSimOptions ScaleRaceOptions();

using ProbeFactory = std::function<std::unique_ptr<ScaleProbe>()>;

// Adds a probe measured by the next decode; a benchmark file calls it while statics are set up.
bool RegisterScaleProbe(const QString& name, ProbeFactory factory);

// Decodes the race with every registered probe on first use; later calls return what was measured.
const ProbeFigures& ScaleFigures(const QString& name);
const RaceFigures& ScaleRaceFigures();

// Work measured once on the finished race, after every probe, with the model and the session database
// as the race left them (every row written); it gives its figures by name. It may change the model and
// the database: the measures run in the order they were registered.
using FinishMeasure = std::function<QMap<QString, double>()>;
bool RegisterScaleFinish(const QString& name, FinishMeasure measure);
const QMap<QString, double>& ScaleFinishFigures(const QString& name);

// Reports a probe's figures as a benchmark: one iteration per late refresh with its refresh and paint
// as the iteration's time, and as counters both stages' medians, the goal, the late/early ratio and
// the late opening.
void ReportScaleProbe(benchmark::State& state, const QString& name, double goalMs);

// The process's peak resident memory so far, in megabytes.
double PeakRssMegabytes();

}  // namespace tarvik::bench
