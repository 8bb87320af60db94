// The main thread's event latency of the program fed the 24-hour race (60 cars, 800 laps of the road
// course) over loopback as fast as the server can send it: a main window as the program opens it, its
// feed connected to a server on a thread of its own, as the feedsim program would serve it from its
// own process. A probe thread posts an event to the main thread every 10 ms and notes how long each
// waited before it ran: p50, p99 and the longest wait are printed beside their goals (p99 at most
// 150 ms, the longest at most 500 ms), with the main thread's processor time per message.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench_decoder.h"
#include "bench_program.h"
#include "feed_simulator.h"
#include "latency_probe.h"
#include "scale_race.h"

namespace tarvik {
namespace {

using Clock = std::chrono::steady_clock;
using bench::LatencyProbe;
using bench::Percentile;

constexpr double kP99GoalMs = 150;
constexpr double kMaxGoalMs = 500;
// The race ends well within this on a loaded machine; a run that takes longer is reported as failed.
constexpr auto kLongestRun = std::chrono::minutes(10);
// The processing tick drains the input buffer only when it holds more than this.
constexpr qsizetype kLeftInTheBuffer = 5;

// Sends the whole race to the first client as fast as the socket takes it, then waits for the client
// to close.
class RaceServer {
 public:
  explicit RaceServer(QByteArray race) : race_(std::move(race)) {
    thread_ = std::thread([this] { Serve(); });
    while (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RaceServer() {
    stop_ = true;
    thread_.join();
  }
  quint16 Port() const { return port_; }
  bool Sent() const { return sent_; }

 private:
  void Serve() {
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    port_ = listener.serverPort();
    while (!stop_ && !listener.waitForNewConnection(100)) {
    }
    if (stop_) return;
    std::unique_ptr<QTcpSocket> socket(listener.nextPendingConnection());
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; at < race_.size() && !stop_; at += kPiece) {
      socket->write(race_.constData() + at, std::min(kPiece, race_.size() - at));
      while (!stop_ && socket->bytesToWrite() > 0) socket->waitForBytesWritten(100);
    }
    sent_ = true;
    while (!stop_ && socket->state() == QAbstractSocket::ConnectedState) socket->waitForReadyRead(100);
  }

  QByteArray race_;
  std::thread thread_;
  std::atomic<quint16> port_{0};
  std::atomic<bool> sent_{false};
  std::atomic<bool> stop_{false};
};

struct LiveRun {
  std::vector<double> waits;
  double mainThreadSeconds = 0;
  double wallSeconds = 0;
  int64_t messages = 0;
  int64_t carLaps = 0;
  bool completed = false;
};

QByteArray RaceBytes(int64_t& messages) {
  QByteArray race;
  for (const FeedSimEvent& event : FeedSimulator(bench::ScaleRaceOptions()).Generate().events) {
    race += event.line;
    race += "\r\n";
    ++messages;
  }
  return race;
}

int64_t CarLaps() {
  int64_t laps = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) laps += car.Laps;
  return laps;
}

// The program as the race day sees it, from its connection to the last message decoded: the server has
// sent everything and the input buffer stayed empty for a second.
LiveRun RunLiveRace(const QByteArray& race, int64_t messages) {
  BenchProgram program;
  LiveRun run;
  run.messages = messages;
  {
    RaceServer server(race);
    TfrmMain form(program.Environment());
    form.resize(1400, 800);
    form.show();
    QCoreApplication::processEvents();
    form.CreateInputThread();
    form.FeedConnection()->InputThread()->SetSocketServer("127.0.0.1", QString::number(server.Port()));
    form.Item("mnuCombineQ")->setChecked(false);
    form.mnuConnecttoTimingScoring->setChecked(true);
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadSeconds();
    LatencyProbe probe(form);
    form.ConnectToTimingScoring(nullptr);
    // The processing tick leaves the last few bytes of the buffer (no whole message) where they are.
    Clock::time_point drained = Clock::time_point::max();
    while (Clock::now() - start < kLongestRun) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (!server.Sent() || InputLength() > kLeftInTheBuffer) {
        drained = Clock::time_point::max();
      } else if (drained == Clock::time_point::max()) {
        drained = Clock::now();
      } else if (Clock::now() - drained > std::chrono::seconds(1)) {
        run.completed = true;
        break;
      }
    }
    run.wallSeconds = std::chrono::duration<double>(std::min(drained, Clock::now()) - start).count();
    run.mainThreadSeconds = ThreadSeconds() - cpuStart;
    probe.Stop();
    QCoreApplication::processEvents();
    run.waits = probe.Waits();
    run.carLaps = CarLaps();
    form.mnuConnecttoTimingScoring->setChecked(false);
  }
  return run;
}

void BM_ScaleMainThreadLatencyLive(benchmark::State& state) {
  int64_t messages = 0;
  const QByteArray race = RaceBytes(messages);
  LiveRun run;
  for (auto _ : state) {
    run = RunLiveRace(race, messages);
    state.SetIterationTime(run.wallSeconds);
  }
  if (!run.completed)
    state.SkipWithError((std::string("the race was not decoded to its end in time: ") + std::to_string(run.carLaps) +
                        " car-laps after " + std::to_string(run.wallSeconds) + " s")
                            .c_str());
  state.counters["p50_ms"] = Percentile(run.waits, 0.5);
  state.counters["p99_ms"] = Percentile(run.waits, 0.99);
  state.counters["max_ms"] = Percentile(run.waits, 1.0);
  state.counters["goal_p99_ms"] = kP99GoalMs;
  state.counters["goal_max_ms"] = kMaxGoalMs;
  state.counters["messages"] = double(run.messages);
  state.counters["car_laps"] = double(run.carLaps);
  state.counters["main_thread_s"] = run.mainThreadSeconds;
  state.counters["main_us/message"] = run.mainThreadSeconds * 1e6 / double(std::max<int64_t>(run.messages, 1));
}
BENCHMARK(BM_ScaleMainThreadLatencyLive)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
