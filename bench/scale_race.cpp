/*
 * Plays one simulated race through a decoder and measures registered probes at two points of it,
 * so that an early refresh can be set beside a late one. Probes and finish measures are collected
 * in two lists, which have to be filled before the first request for figures, since that request
 * runs the whole race and keeps its result for the rest of the process. During the run, drains
 * that complete a lap drive the opening, refreshing and closing of the probes. The reporting
 * function replays the recorded late samples as iteration times instead of timing anything itself.
 */
#include "scale_race.h"

#include <sys/resource.h>

#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_decoder.h"
#include "feed_simulator.h"
#include "model/model_globals.h"

namespace tarvik::bench {
namespace {

constexpr int kMessagesPerDrain = 50;
// Laps of the leader at which the probes are opened. The second stage has to leave room for its
// samples before the race ends: at about a third of a lap each, 20 refreshes need some 7 of the 20
// laps left.
constexpr int kStageLaps[] = {50, 780};
// Refreshes measured per stage: drains with a completed lap, about a third of a leader's lap.
constexpr int kSamples = 20;

struct Registration {
  QString Name;
  ProbeFactory Factory;
};

QList<Registration>& Registrations() {
  // A function's static is built on first use, so registering from another file's static
  // initializer works whatever the initialization order.
  static QList<Registration> registrations;
  return registrations;
}

QList<std::pair<QString, FinishMeasure>>& FinishMeasures() {
  static QList<std::pair<QString, FinishMeasure>> measures;
  return measures;
}

// TARVIK_SCALE_PROBES (a regular expression) limits the probes measured, to profile a few windows
// without waiting for all of them; unset, every probe is measured.
bool Chosen(const QString& name) {
  // Read once per process. The match is unanchored, so part of a name is enough, and the empty
  // pattern matches every name.
  static const QRegularExpression chosen(qEnvironmentVariable("TARVIK_SCALE_PROBES"));
  return chosen.match(name).hasMatch();
}

// Takes a copy because it sorts: the caller's samples must keep their order. With an even count it
// gives the upper middle, so 20 samples yield the eleventh smallest; no samples yield 0.
double Median(QList<double> values) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  return values.at(values.size() / 2);
}

int32_t LeaderLaps() {
  // Entry 0 of the running order is not a car, so the leader is entry 1, and its slot is checked
  // before it indexes Competitors.
  if (LiveRunningOrder.size() < 2) return 0;
  const int32_t slot = LiveRunningOrder.at(1).Slot;
  return slot >= 0 && slot < Competitors.size() ? Competitors.at(slot).Laps : 0;
}

// Milliseconds of this thread's processor time that `work` takes.
template <typename Work>
double WallSeconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
double TimedMs(Work&& work) {
  const double start = ThreadSeconds();
  work();
  return (ThreadSeconds() - start) * 1000;
}

// A window paints into its backing store, which lives as long as the window; so every paint here goes
// into one picture, grown to the largest window and filled once. A new picture per paint would add the
// first touch of each of its pages to the figure: some 1,400 page faults for a window of 1600 x 900,
// each of which may have to reclaim a page when the machine is busy.
double PaintMs(QWidget& widget) {
  static QImage picture;
  // Growing happens outside the timed part. expandedTo takes the larger of each dimension: 1600 x
  // 400 followed by 800 x 900 gives 1600 x 900.
  if (picture.width() < widget.width() || picture.height() < widget.height()) {
    picture = QImage(picture.size().expandedTo(widget.size()), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
  }
  return TimedMs([&] {
    QPainter painter(&picture);
    widget.render(&painter);
  });
}

// A probe opened at one stage with the figures it fills.
struct OpenProbe {
  std::unique_ptr<ScaleProbe> Probe;
  // Points into ScaleRun's Figures map, whose entries stay in place while further names are added.
  StageFigures* Figures;
};

class ScaleRun {
 public:
  ScaleRun() : decoder_(true) {}

  void Run() {
    const FeedSimSession session = FeedSimulator(ScaleRaceOptions()).Generate();
    race_.Messages = session.events.size();
    // Taken after the feed is generated, so the growth leaves out the events themselves.
    const int64_t heapBefore = HeapBytesInUse();
    QByteArray drain;
    int messages = 0;
    for (const FeedSimEvent& event : session.events) {
      drain += event.line;
      if (++messages % kMessagesPerDrain != 0) continue;
      RunDrain(drain);
      drain.clear();
    }
    // The remainder after the last full drain: 120 messages run as 50, 50 and 20.
    RunDrain(drain);
    // Probes still open are destroyed before the heap is read, or their memory would count as the
    // race's.
    open_.clear();
    race_.ReplaySeconds += WallSeconds([&] { decoder_.Settle(); });
    race_.WriterSeconds = decoder_.WriterSeconds();
    race_.HeapGrowthBytes = HeapBytesInUse() - heapBefore;
    race_.Memory = ModelMemoryByRecord();
    for (const TCompetitorInfo& car : std::as_const(Competitors)) race_.CarLaps += car.Laps;
    race_.PeakRssMegabytes = PeakRssMegabytes();
    // Finish measures come last, so what they allocate is in neither the heap growth nor the peak.
    for (const auto& [name, measure] : std::as_const(FinishMeasures())) Finished[name] = measure();
  }

  QMap<QString, ProbeFigures> Figures;
  QMap<QString, QMap<QString, double>> Finished;
  RaceFigures Race() const { return race_; }

 private:
  void RunDrain(const QByteArray& drain) {
    // The same drain is timed twice: elapsed time for the replay, this thread's processor time for
    // the decoding.
    race_.ReplaySeconds +=
        WallSeconds([&] { race_.DecodeSeconds += TimedMs([&] { decoder_.Drain(drain); }) / 1000; });
    if (!LapCompleted) return;
    // Cleared here so that a later drain has to set it again; several laps completed in one drain
    // still give one refresh.
    LapCompleted = false;
    if (!open_.empty()) {
      RefreshOpen();
    } else if (stage_ < std::size(kStageLaps) && LeaderLaps() >= kStageLaps[stage_]) {
      OpenAll();
    }
  }

  void OpenAll() {
    for (const Registration& registration : Registrations()) {
      if (!Chosen(registration.Name)) continue;
      ProbeFigures& figures = Figures[registration.Name];
      OpenProbe open{registration.Factory(), stage_ == 0 ? &figures.Early : &figures.Late};
      open.Figures->OpenMs = TimedMs([&] { open.Probe->Open(); }) + PaintMs(open.Probe->Painted());
      open_.push_back(std::move(open));
    }
    // Advances even when no probe was chosen, so each stage is tried once.
    ++stage_;
    samples_ = 0;
  }

  void RefreshOpen() {
    for (OpenProbe& open : open_) {
      // Refresh and Paint grow together, and ReportScaleProbe relies on equal indexes belonging to
      // the same round.
      open.Figures->Refresh.append(TimedMs([&] { open.Probe->Refresh(); }));
      open.Figures->Paint.append(PaintMs(open.Probe->Painted()));
    }
    // Closing the probes lets RunDrain look for the next stage again.
    if (++samples_ == kSamples) open_.clear();
  }

  BenchDecoder decoder_;
  RaceFigures race_;
  std::vector<OpenProbe> open_;
  size_t stage_ = 0;
  int samples_ = 0;
};

struct Measured {
  QMap<QString, ProbeFigures> Figures;
  RaceFigures Race;
  QMap<QString, QMap<QString, double>> Finished;
};

const Measured& Measure() {
  static const Measured measured = [] {
    ScaleRun run;
    run.Run();
    return Measured{run.Figures, run.Race(), run.Finished};
  }();
  return measured;
}

}  // namespace

double StageFigures::MedianRefresh() const { return Median(Refresh); }
double StageFigures::MedianPaint() const { return Median(Paint); }

bool RegisterScaleProbe(const QString& name, ProbeFactory factory) {
  Registrations().append({name, std::move(factory)});
  return true;
}

const ProbeFigures& ScaleFigures(const QString& name) {
  // A name that was not registered or not chosen gets empty figures, which report as zeros.
  static const ProbeFigures none;
  const auto found = Measure().Figures.constFind(name);
  return found == Measure().Figures.constEnd() ? none : *found;
}

const RaceFigures& ScaleRaceFigures() { return Measure().Race; }

bool RegisterScaleFinish(const QString& name, FinishMeasure measure) {
  FinishMeasures().append({name, std::move(measure)});
  return true;
}

const QMap<QString, double>& ScaleFinishFigures(const QString& name) {
  static const QMap<QString, double> none;
  const auto found = Measure().Finished.constFind(name);
  return found == Measure().Finished.constEnd() ? none : *found;
}

void ReportScaleProbe(benchmark::State& state, const QString& name, double goalMs) {
  const ProbeFigures& figures = ScaleFigures(name);
  const QList<double>& refresh = figures.Late.Refresh;
  qsizetype sample = 0;
  for (auto _ : state) {
    const qsizetype at = refresh.isEmpty() ? 0 : sample++ % refresh.size();
    // SetIterationTime wants seconds: a 2 ms refresh and a 3 ms paint are passed as 0.005. The
    // samples are reused in turn when there are more iterations than samples.
    state.SetIterationTime(refresh.isEmpty() ? 0 : (refresh.at(at) + figures.Late.Paint.at(at)) / 1000);
  }
  const double early = figures.Early.MedianRefresh() + figures.Early.MedianPaint();
  const double late = figures.Late.MedianRefresh() + figures.Late.MedianPaint();
  state.counters["early_refresh_ms"] = figures.Early.MedianRefresh();
  state.counters["early_paint_ms"] = figures.Early.MedianPaint();
  state.counters["late_refresh_ms"] = figures.Late.MedianRefresh();
  state.counters["late_paint_ms"] = figures.Late.MedianPaint();
  state.counters["late_open_ms"] = figures.Late.OpenMs;
  state.counters["goal_ms"] = goalMs;
  state.counters["late/early"] = early > 0 ? late / early : 0;
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is the peak of the whole process
  // so far, not of the race alone.
  return double(usage.ru_maxrss) / 1024;
}

FeedSimOptions ScaleRaceOptions() {
  FeedSimOptions options;
  options.seed = 24;
  options.cars = 60;
  options.laps = 800;
  options.track = TrackKind::Road;
  return options;
}

}  // namespace tarvik::bench
