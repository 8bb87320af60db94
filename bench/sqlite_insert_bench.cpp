// Insert rates of the session database: bare SQLite as the baseline, then our layer's typed path and
// the table object's locate-and-update, which the feed decoder's row writes go through.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "platform/database.h"

namespace tarvik {
namespace {

constexpr int kRows = 200000;
constexpr const char* kCreate =
    "CREATE TABLE SessionLog (IDX INTEGER PRIMARY KEY AUTOINCREMENT, SessionCode TEXT, Number TEXT, "
    "Laps INTEGER, ElapsedTime INTEGER, TOD INTEGER, LapTime INTEGER, Speed REAL, TimeStamp REAL, Status "
    "TEXT)";
constexpr const char* kInsert =
    "INSERT INTO SessionLog (SessionCode, Number, Laps, ElapsedTime, TOD, LapTime, Speed, TimeStamp, Status) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db));
}

void BM_SqliteInsertBare(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.filePath("bare.abs").toUtf8().constData(), &db);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, kCreate);
    state.ResumeTiming();

    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    Exec(db, "BEGIN");
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_text(insert, 1, "R1", 2, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, "12", 2, SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, i / 40);
      sqlite3_bind_int(insert, 4, i * 1000);
      sqlite3_bind_int64(insert, 5, INT64_C(50000000) + i);
      sqlite3_bind_int(insert, 6, 90000 + i % 1000);
      sqlite3_bind_double(insert, 7, 200.5 + i % 7);
      sqlite3_bind_double(insert, 8, 45000.5 + i / 86400.0);
      sqlite3_bind_text(insert, 9, "RUNNING", 7, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(insert);

    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SqliteInsertBare)->Unit(benchmark::kMillisecond);

void BM_SqliteInsertTypedLayer(benchmark::State& state) {
  const QString number = QStringLiteral("12");
  const QByteArray sessionCode("R1");
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    Database db;
    db.Open(dir.filePath("layer.abs"));
    db.ExecuteScript(kCreate);
    state.ResumeTiming();

    Transaction transaction(db);
    Statement insert = db.Prepare(kInsert);
    for (int i = 0; i < kRows; ++i) {
      insert.BindLatin1(1, sessionCode);
      insert.BindText(2, number);
      insert.BindInt64(3, i / 40);
      insert.BindInt64(4, i * 1000);
      insert.BindInt64(5, INT64_C(50000000) + i);
      insert.BindInt64(6, 90000 + i % 1000);
      insert.BindDouble(7, 200.5 + i % 7);
      insert.BindDouble(8, 45000.5 + i / 86400.0);
      insert.BindText(9, u"RUNNING");
      insert.Execute();
    }
    transaction.Commit();

    state.PauseTiming();
    db.Close();
    state.ResumeTiming();
  }
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SqliteInsertTypedLayer)->Unit(benchmark::kMillisecond);

// The decoder's upsert of a car's standing: locate by session code and number, then edit and post.
void BM_TableLocateEditPost(benchmark::State& state) {
  constexpr int kCars = 40;
  QTemporaryDir dir;
  Database db;
  db.Open(dir.filePath("table.abs"));
  db.ExecuteScript(kCreate);
  db.ExecuteScript("CREATE INDEX SessionLog_Number ON SessionLog (Number)");
  for (int car = 0; car < kCars; ++car)
    db.Execute("INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('R1', ?1, 0)",
               {QString::number(car)});
  Table table(db, "SessionLog");
  QStringList numbers;
  for (int car = 0; car < kCars; ++car) numbers.append(QString::number(car));
  const QStringList keys{"SessionCode", "Number"};
  int lap = 0;
  Transaction transaction(db);
  for (auto _ : state) {
    const QString& number = numbers[lap % kCars];
    if (!table.Locate(keys, {QStringLiteral("R1"), number})) {
      table.Append();
      table.SetField("SessionCode", "R1");
      table.SetField("Number", number);
    } else {
      table.Edit();
    }
    table.SetField("Laps", ++lap);
    table.SetField("LapTime", 90000 + lap % 1000);
    table.SetField("Speed", 201.25);
    table.Post();
  }
  transaction.Commit();
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableLocateEditPost);

}  // namespace
}  // namespace tarvik
