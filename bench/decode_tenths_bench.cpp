// A long race decoded from memory, timed over each tenth of its messages: 60 cars and 600 laps on the
// simulated oval (about 730,000 messages), without the database (the "Disable DB" option) and with it
// at a live race's drains (50 messages) and at a replay's or a catch-up's (5,000). The cost of a
// message must not grow with the race: "last/first" compares the last tenth with the first. Costs are
// the decoding thread's processor time, so that other work on a loaded machine does not count, and
// each tenth's is the least of three decodes. The database's rows are written by a thread of its own:
// "db share" is what the database adds to the decoding thread's time without it (measured in the same
// run), "writer share" the writing thread's processor time ("writer s") against that same time, "db
// wall share" what the database adds to the wall-clock time of the whole decode, up to the last row
// written (the least of three), "log MB" what the commits wrote into the log and "file MB" the session
// file with its log at the end; "close s" is the closing of the session file, which builds the
// indexes deferred while the feed writes. "peak MB" is the largest resident set during the decode, "start MB"
// the resident set before it (the session's text in memory) and "decode MB" the difference: what the
// decoded model holds at its peak.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "bench_decoder.h"
#include "feed_simulator.h"
#include "model_memory.h"

namespace tarvik {
namespace {

using bench::ResetPeakResident;
using bench::ResidentMegabytes;
using bench::ReturnFreePages;

constexpr int kTenths = 10;

struct Drains {
  QList<QByteArrayView> texts;  // pieces of the race's text
  QList<int64_t> messages;      // messages in each text
  int64_t total = 0;
};

// The race's messages as one text, the way a replay or a catch-up holds it. The simulator's event list
// is dropped and its memory handed back, so that the resident set before a decode is this text.
const QByteArray& LongRace() {
  static const QByteArray text = [] {
    FeedSimOptions options;
    options.seed = 60;
    options.cars = 60;
    options.laps = 600;
    options.track = TrackKind::Oval;
    QByteArray race;
    {
      const QList<FeedSimEvent> events = FeedSimulator(options).Generate().events;
      qsizetype size = 0;
      for (const FeedSimEvent& event : events) size += event.line.size();
      race.reserve(size);
      for (const FeedSimEvent& event : events) race += event.line;
    }
    ReturnFreePages();
    return race;
  }();
  return text;
}

// Each feed line ends with a line feed.
Drains MakeDrains(int perDrain) {
  Drains drains;
  const QByteArray& race = LongRace();
  qsizetype from = 0;
  int64_t inDrain = 0;
  for (qsizetype end = race.indexOf('\n'); end >= 0; end = race.indexOf('\n', end + 1)) {
    ++drains.total;
    if (++inDrain < perDrain && end + 1 < race.size()) continue;
    drains.texts.append(QByteArrayView(race).sliced(from, end + 1 - from));
    drains.messages.append(inDrain);
    from = end + 1;
    inDrain = 0;
  }
  return drains;
}

// The run without the database, for the database's shares.
double secondsWithoutDatabase = 0;
double wallSecondsWithoutDatabase = 0;

// What one decode of the race measured.
struct DecodeRun {
  std::array<double, kTenths> seconds{};
  std::array<int64_t, kTenths> messages{};
  double peak = 0;
  double before = 0;
  double wallSeconds = 0;    // the whole decode, up to the last row written
  double writerSeconds = 0;  // the database's writing thread
  double logMegabytes = 0;
  double fileMegabytes = 0;
  double closeSeconds = 0;
};

DecodeRun DecodeOnce(const Drains& drains, bool withDatabase) {
  DecodeRun run;
  ReturnFreePages();  // what the decode before this one left
  ResetPeakResident();
  run.before = ResidentMegabytes("VmRSS:");
  BenchDecoder decoder(withDatabase);
  int64_t decoded = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  for (qsizetype i = 0; i < drains.texts.size(); ++i) {
    const int tenth = int(std::min<int64_t>(kTenths - 1, decoded * kTenths / drains.total));
    const double start = ThreadSeconds();
    decoder.Drain(drains.texts.at(i));
    run.seconds[tenth] += ThreadSeconds() - start;
    run.messages[tenth] += drains.messages.at(i);
    decoded += drains.messages.at(i);
  }
  decoder.Settle();
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  run.peak = ResidentMegabytes("VmHWM:");
  run.writerSeconds = decoder.WriterSeconds();
  run.logMegabytes = double(decoder.PagesWritten()) * 1024.0 / (1 << 20);
  run.fileMegabytes = decoder.FileMegabytes();
  run.closeSeconds = decoder.CloseDatabase();
  return run;
}

// The race is decoded kRepeats times and each tenth keeps its least cost (the wall-clock time and the
// writing thread theirs): on a shared machine a tenth is only ever slowed by other work, so the least
// is the closest to its own cost, and one slowed tenth no longer decides "last/first". The memory figures are
// the first decode's, started once the heap has handed its free pages back.
constexpr int kRepeats = 3;

void BM_DecodeLongRaceTenths(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  const Drains drains = MakeDrains(int(state.range(1)));
  DecodeRun best;
  for (auto _ : state) {
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
      const DecodeRun run = DecodeOnce(drains, withDatabase);
      if (repeat == 0) {
        best = run;
        continue;
      }
      for (int t = 0; t < kTenths; ++t) best.seconds[t] = std::min(best.seconds[t], run.seconds[t]);
      best.wallSeconds = std::min(best.wallSeconds, run.wallSeconds);
      best.writerSeconds = std::min(best.writerSeconds, run.writerSeconds);
      best.closeSeconds = std::min(best.closeSeconds, run.closeSeconds);
    }
  }
  const std::array<double, kTenths>& seconds = best.seconds;
  const std::array<int64_t, kTenths>& messages = best.messages;
  double total = 0;
  for (int t = 0; t < kTenths; ++t) {
    total += seconds[t];
    state.counters["us/msg " + std::to_string(t + 1)] = seconds[t] * 1e6 / double(messages[t]);
  }
  state.counters["last/first"] =
      (seconds[kTenths - 1] / double(messages[kTenths - 1])) / (seconds[0] / double(messages[0]));
  state.counters["messages"] = double(drains.total);
  state.counters["messages/s"] = double(drains.total) / total;
  state.counters["peak MB"] = best.peak;
  state.counters["start MB"] = best.before;
  state.counters["decode MB"] = best.peak - best.before;
  if (!withDatabase) {
    secondsWithoutDatabase = total;
    wallSecondsWithoutDatabase = best.wallSeconds;
  }
  if (withDatabase) state.counters["writer s"] = best.writerSeconds;
  if (withDatabase && secondsWithoutDatabase > 0) {
    state.counters["db share"] = total / secondsWithoutDatabase - 1;
    state.counters["writer share"] = best.writerSeconds / secondsWithoutDatabase;
    state.counters["db wall share"] = best.wallSeconds / wallSecondsWithoutDatabase - 1;
    state.counters["log MB"] = best.logMegabytes;
    state.counters["file MB"] = best.fileMegabytes;
    state.counters["close s"] = best.closeSeconds;
  }
}
// Without the database first: the runs with it report their share of its time.
BENCHMARK(BM_DecodeLongRaceTenths)
    ->ArgNames({"database", "per drain"})
    ->Args({0, 50})
    ->Args({1, 50})
    ->Args({1, 5000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace tarvik
