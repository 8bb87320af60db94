// The session database's write rate for a whole race as the decoder writes it: 33 cars, 200 laps;
// per car and lap 12 line crossings, 15 section times, one completed lap and the car's standing,
// committed one drain at a time. The argument is the rows of a drain: about 50 at a live race's
// rate, hundreds to thousands when a replay or a reconnect hands over a backlog. Compare its rows/s
// with BM_SqliteInsertBare.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {
namespace {

constexpr int kCars = 33;
constexpr int kLaps = 200;
constexpr int kLines = 12;
constexpr int kSections = 15;

void BM_SessionDatabaseRace(benchmark::State& state) {
  const int64_t rowsPerDrain = state.range(0);
  QStringList numbers, lines, sections;
  for (int car = 0; car < kCars; ++car) numbers.append(QString::number(car + 1));
  for (int line = 0; line < kLines; ++line) lines.append(QStringLiteral("T%1").arg(line));
  for (int section = 0; section < kSections; ++section) sections.append(QStringLiteral("S%1").arg(section));
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    TheSessionDatabaseFolders = {dir.path() + '/', dir.path() + "/tarvik", dir.path() + "/tarvik"};
    DatabasePath = dir.path() + '/';
    OpenSessionDatabase(QStringLiteral("race.abs"), true);
    state.ResumeTiming();

    int64_t inDrain = 0;
    SessionDatabase.Begin();
    auto rowWritten = [&] {
      ++rows;
      if (++inDrain < rowsPerDrain) return;
      SessionDatabase.Commit();
      SessionDatabase.Begin();
      inDrain = 0;
    };
    LineCrossingLogRow crossing;
    crossing.SessionCode = QStringLiteral("R1");
    crossing.TrackStatus = QStringLiteral("G");
    crossing.CrossingStatus = QStringLiteral("T");
    crossing.Driver = QStringLiteral("Driver Name");
    SectionLogRow section;
    section.SessionCode = crossing.SessionCode;
    section.TrackStatus = crossing.TrackStatus;
    section.Status = crossing.CrossingStatus;
    section.Driver = crossing.Driver;
    SessionLogRow lap;
    lap.SessionCode = section.SessionCode.ToString();
    lap.TrackStatus = section.TrackStatus.ToString();
    lap.Driver = section.Driver.ToString();
    const QStringList sessionKeys{"SessionCode", "Number"};
    const QStringList sessionColumns{"Laps",     "Rank",        "ElapsedTime", "LapTime",
                                     "FastTime", "TrackStatus", "TimeStamp"};
    for (int l = 1; l <= kLaps; ++l) {
      for (int car = 0; car < kCars; ++car) {
        const int64_t lapStart = int64_t(l) * 90000 + car * 500;
        for (int line = 0; line < kLines; ++line) {
          crossing.Number = numbers[car];
          crossing.TimeLine = lines[line];
          crossing.ElapsedTime = lapStart + line * 7000;
          crossing.TOD = 36000000 + crossing.ElapsedTime;
          crossing.Lap = l;
          crossing.TimeStamp = 45000.5;
          AppendLineCrossingLogRow(SessionDatabase, crossing);
          rowWritten();
        }
        for (int s = 0; s < kSections; ++s) {
          section.Number = numbers[car];
          section.Section = sections[s];
          section.ElapsedTime = lapStart + s * 6000;
          section.TOD = 36000000 + *section.ElapsedTime;
          section.SectionTime = 6000 + s;
          section.Lap = l;
          AppendSectionLogRow(SessionDatabase, section);
          rowWritten();
        }
        lap.Number = numbers[car];
        lap.Laps = l;
        lap.ElapsedTime = lapStart + 90000;
        lap.LapTime = 90000 + car;
        lap.TimeStamp = 45000.5;
        AppendSessionLogRow(SessionDatabase, lap);
        rowWritten();
        UpsertRow(SessionDatabase, QStringLiteral("Session"), sessionKeys, {lap.SessionCode, numbers[car]},
                  sessionColumns,
                  {l, car + 1, qint64(lap.ElapsedTime), qint64(lap.LapTime), 89000, "G", 45000.5});
        rowWritten();
      }
    }
    SessionDatabase.Commit();

    state.PauseTiming();
    CloseSessionDatabase();
    state.ResumeTiming();
  }
  state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SessionDatabaseRace)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
