// A report window's refresh: empty its result table, refill it from the model, order it by two
// columns through a sort index and read every record in that order, as the grid fill does.
#include <benchmark/benchmark.h>

#include "common/table_utilities.h"
#include "platform/mem_table.h"

namespace tarvik {
namespace {

void BM_MemTableRefillSortRead(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  MemTable table("LapAnalysis_1_0");
  const int nr = table.AddField("Nr", MemFieldType::kString);
  const int driver = table.AddField("Driver", MemFieldType::kString);
  const int lap = table.AddField("Lap", MemFieldType::kInteger);
  const int lapTime = table.AddField("LapTime", MemFieldType::kLargeint);
  const int speed = table.AddField("Speed", MemFieldType::kFloat);
  const int inPit = table.AddField("InPit", MemFieldType::kBoolean);
  const QStringList drivers{"Alpha", "bravo", "Charlie", "delta", "Echo"};
  for (auto _ : state) {
    table.EmptyTable();
    for (int i = 0; i < rows; ++i) {
      const int row = table.AppendRow();
      table.SetValue(row, nr, QString::number(i % 40));
      table.SetValue(row, driver, drivers[i % drivers.size()]);
      table.SetValue(row, lap, i / 40);
      table.SetValue(row, lapTime, 90000 + (i * 7919) % 5000);
      table.SetValue(row, speed, 200.0 + (i % 13));
      table.SetValue(row, inPit, i % 17 == 0);
    }
    table.SetIndexName(SetTableSortIndex("Driver DESC", "LapTime", table));
    qint64 sum = 0;
    for (table.First(); !table.Eof(); table.Next())
      sum += table.Value(table.CurrentRow(), lapTime).toLongLong();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemTableRefillSortRead)->Arg(1000)->Arg(20000);

}  // namespace
}  // namespace tarvik
