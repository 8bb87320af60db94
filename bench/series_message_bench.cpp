// A hostile series message: one line of manufacturer points of 128 KiB up to the longest line the
// feed accepts (1 MiB). Reading it must cost its length once, so the time per byte stays flat.
#include <benchmark/benchmark.h>

#include "bench_decoder.h"

namespace tarvik {
namespace {

QByteArray PointsLine(qsizetype bytes) {
  QByteArray line =
      "$M\xA6N\xA6"
      "1\xA6R2\xA6"
      "0\xA6\xA6\xA6Manufacturer Points:";
  for (int i = 0; line.size() < bytes; ++i)
    line += " M" + QByteArray::number(i % 300) + " " + QByteArray::number(i) + ",";
  return line + "\r\n";
}

void BM_ManufacturerPointsLine(benchmark::State& state) {
  BenchDecoder bench(false);
  const QByteArray line = PointsLine(state.range(0));
  for (auto _ : state) bench.Drain(line);
  state.SetBytesProcessed(int64_t(state.iterations()) * line.size());
}
BENCHMARK(BM_ManufacturerPointsLine)
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
