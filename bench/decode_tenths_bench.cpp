// A long race decoded from memory, timed over each tenth of its messages: 60 cars and 600 laps on the
// simulated oval (about 730,000 messages), without the database (the "Disable DB" option) and with it
// at a live race's drains (50 messages) and at a replay's or a catch-up's (5,000). The cost of a
// message must not grow with the race: "last/first" compares the last tenth with the first, and
// "db share" is what the database adds to the decode without it (measured in the same run), "commit
// share" the part of it that the drains' commits take. Costs are
// the decoding thread's processor time, so that other work on a loaded machine does not count. "peak
// MB" is the largest resident set during the decode, "start MB" the resident set before it (the
// session's text in memory).
#include <benchmark/benchmark.h>

#include <QFile>
#include <array>
#include <cstring>

#include "bench_decoder.h"
#include "feed_simulator.h"

namespace tarvik {
namespace {

constexpr int kTenths = 10;

struct Drains {
  QList<QByteArray> texts;
  QList<int64_t> messages;  // messages in each text
  int64_t total = 0;
};

const QList<FeedSimEvent>& LongRace() {
  static const QList<FeedSimEvent> events = [] {
    FeedSimOptions options;
    options.seed = 60;
    options.cars = 60;
    options.laps = 600;
    options.track = TrackKind::Oval;
    return FeedSimulator(options).Generate().events;
  }();
  return events;
}

Drains MakeDrains(int perDrain) {
  Drains drains;
  QByteArray text;
  for (const FeedSimEvent& event : LongRace()) {
    text += event.line;
    if (++drains.total % perDrain == 0) {
      drains.texts.append(text);
      drains.messages.append(perDrain);
      text.clear();
    }
  }
  if (!text.isEmpty()) {
    drains.texts.append(text);
    drains.messages.append(drains.total % perDrain);
  }
  return drains;
}

// The resident set's high-water mark is set back to the current resident set.
void ResetPeakResident() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

double ResidentMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(int(strlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

double secondsWithoutDatabase = 0;  // the run without the database, for the database's share

void BM_DecodeLongRaceTenths(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  const Drains drains = MakeDrains(int(state.range(1)));
  std::array<double, kTenths> seconds{};
  std::array<int64_t, kTenths> messages{};
  double peak = 0;
  double before = 0;
  double commitSeconds = 0;
  for (auto _ : state) {
    seconds.fill(0);
    messages.fill(0);
    ResetPeakResident();
    before = ResidentMegabytes("VmRSS:");
    BenchDecoder decoder(withDatabase);
    int64_t decoded = 0;
    for (qsizetype i = 0; i < drains.texts.size(); ++i) {
      const int tenth = int(std::min<int64_t>(kTenths - 1, decoded * kTenths / drains.total));
      const double start = ThreadSeconds();
      decoder.Drain(drains.texts.at(i));
      seconds[tenth] += ThreadSeconds() - start;
      messages[tenth] += drains.messages.at(i);
      decoded += drains.messages.at(i);
    }
    peak = ResidentMegabytes("VmHWM:");
    commitSeconds = decoder.CommitSeconds();
  }
  double total = 0;
  for (int t = 0; t < kTenths; ++t) {
    total += seconds[t];
    state.counters["us/msg " + std::to_string(t + 1)] = seconds[t] * 1e6 / double(messages[t]);
  }
  state.counters["last/first"] =
      (seconds[kTenths - 1] / double(messages[kTenths - 1])) / (seconds[0] / double(messages[0]));
  state.counters["messages"] = double(drains.total);
  state.counters["messages/s"] = double(drains.total) / total;
  state.counters["peak MB"] = peak;
  state.counters["start MB"] = before;
  if (!withDatabase) secondsWithoutDatabase = total;
  if (withDatabase && secondsWithoutDatabase > 0) {
    state.counters["db share"] = total / secondsWithoutDatabase - 1;
    state.counters["commit share"] = commitSeconds / secondsWithoutDatabase;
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
