// Snapshot compression and decompression of a stream of fixed-width records padded with zeros, as
// the snapshot writes them (level 9 is slow on such long runs: this keeps an eye on it).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QRandomGenerator>

#include "common/stream_compression.h"

namespace tarvik {
namespace {

QByteArray SnapshotLike(int size) {
  QRandomGenerator random(42);
  QByteArray bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    QByteArray record(120, '\0');
    for (int i = 0; i < 16; ++i) record[i * 7] = static_cast<char>(random.bounded(256));
    bytes += record;
  }
  bytes.truncate(size);
  return bytes;
}

void BM_CompressStream(benchmark::State& state) {
  QBuffer source;
  source.setData(SnapshotLike(static_cast<int>(state.range(0))));
  source.open(QIODevice::ReadOnly);
  for (auto _ : state) {
    QBuffer destination;
    destination.open(QIODevice::ReadWrite);
    CompressStream(source, destination);
    benchmark::DoNotOptimize(destination.size());
  }
  state.SetBytesProcessed(state.range(0) * state.iterations());
}
BENCHMARK(BM_CompressStream)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_DecompressStream(benchmark::State& state) {
  QBuffer raw;
  raw.setData(SnapshotLike(static_cast<int>(state.range(0))));
  raw.open(QIODevice::ReadOnly);
  QBuffer packed;
  packed.open(QIODevice::ReadWrite);
  CompressStream(raw, packed);
  for (auto _ : state) {
    packed.seek(0);
    QBuffer destination;
    destination.open(QIODevice::ReadWrite);
    DecompressStream(packed, destination);
    benchmark::DoNotOptimize(destination.size());
  }
  state.SetBytesProcessed(state.range(0) * state.iterations());
}
BENCHMARK(BM_DecompressStream)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
