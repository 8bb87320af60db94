// Feed latency: from the moment the feed simulator writes a line to the socket until the dispatcher
// has decoded it into the model (the processing timer's wait and the drain with its database commit
// included), over the first seconds of a live-rate session (real-time pacing, a full field).
// Reported as p50 and p99 in ms, beside the processing timer's 125 ms tick.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "common/brelvin_timer.h"
#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_pacing.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/input_thread.h"
#include "shell/processing_timer.h"
#include "shell/raw_feed_log.h"

namespace tarvik {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSessionSeconds = 30;

// The socket as the simulator's pacing writes to it, noting when each line leaves.
class StampingDevice : public QIODevice {
 public:
  StampingDevice(QTcpSocket& socket, std::vector<Clock::time_point>& written)
      : socket_(socket), written_(written) {
    open(QIODevice::WriteOnly);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const qint64 sent = socket_.write(data, size);
    while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(1000)) {
    }
    const Clock::time_point now = Clock::now();
    for (qint64 i = 0; i < sent; ++i)
      if (data[i] == '\n') written_.push_back(now);
    return sent;
  }

 private:
  QTcpSocket& socket_;
  std::vector<Clock::time_point>& written_;
};

// The first seconds of a 40-car road race.
FeedSimSession LiveSession() {
  FeedSimOptions options;
  options.seed = 11;
  options.cars = 40;
  options.laps = 20;
  FeedSimSession session = FeedSimulator(options).Generate();
  const int64_t end = static_cast<int64_t>(kSessionSeconds * 1000 * session.timeFactor);
  session.events.erase(std::remove_if(session.events.begin(), session.events.end(),
                                      [end](const FeedSimEvent& e) { return e.elapsed > end; }),
                       session.events.end());
  return session;
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void BM_FeedLineToModel(benchmark::State& state) {
  const FeedSimSession session = LiveSession();
  const size_t lines = static_cast<size_t>(session.events.size());
  for (auto _ : state) {
    ResetModelGlobals();
    ClearInput();
    QTemporaryDir dir;
    DataFolder = dir.path() + "/";
    LogPath = DataFolder + "logs/";
    DatabasePath = DataFolder;
    TheSessionDatabaseFolders = {DataFolder, DataFolder + "tarvik", DataFolder + "tarvik"};
    OpenSessionDatabase(DataFolder + "session.abs", true);
    TKastrow decoder;
    decoder.LoadSettings(dir.filePath("tarvik.ini"));
    TInputDispatcher dispatcher(decoder);
    std::vector<Clock::time_point> decoded;
    decoded.reserve(lines);
    dispatcher.DecodeMessage = [&](QByteArray& buffer) {
      const int32_t result = decoder.ProcessMessage(buffer);
      if (result != pmNoMessage) decoded.push_back(Clock::now());  // every simulated line decodes
      return result;
    };
    TBrelvinTimer timer;
    StartProcessingTimer(timer, dispatcher);

    // The simulator's server runs on its own thread, as the feedsim program would in its own process.
    std::vector<Clock::time_point> written;
    written.reserve(lines);
    std::atomic<quint16> port{0};
    std::thread server([&] {
      QTcpServer listener;
      listener.listen(QHostAddress::LocalHost, 0);
      port = listener.serverPort();
      if (!listener.waitForNewConnection(10000)) return;
      std::unique_ptr<QTcpSocket> socket(listener.nextPendingConnection());
      StampingDevice device(*socket, written);
      WriteSessionPaced(device, session, 1.0);
      socket->waitForBytesWritten(1000);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    while (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    InputThreadSettings settings;
    settings.primaryAddr = "127.0.0.1";
    settings.primaryPort = QString::number(port);
    TInputThread thread(settings);
    thread.Start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (decoded.size() >= lines) loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(static_cast<int>(kSessionSeconds * 1000) + 10000, &loop, &QEventLoop::quit);
    loop.exec();
    server.join();
    thread.Stop();
    timer.SetEnabled(false);
    CloseSessionDatabase();
    TheRawFeedLog.Close();

    const size_t n = std::min({written.size(), decoded.size(), lines});
    std::vector<double> latency;
    for (size_t i = 0; i < n; ++i)
      latency.push_back(std::chrono::duration<double, std::milli>(decoded[i] - written[i]).count());
    if (latency.empty()) {
      state.SkipWithError("no line reached the model");
      return;
    }
    state.counters["lines"] = static_cast<double>(n);
    state.counters["p50_ms"] = Percentile(latency, 0.50);
    state.counters["p99_ms"] = Percentile(latency, 0.99);
    state.counters["max_ms"] = Percentile(latency, 1.0);
    state.counters["tick_ms"] = kProcessingInterval;
    std::printf("feed line to model over %zu lines: p50 %.1f ms, p99 %.1f ms (processing tick %u ms)\n", n,
                state.counters["p50_ms"].value, state.counters["p99_ms"].value, kProcessingInterval);
  }
}
BENCHMARK(BM_FeedLineToModel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarvik
