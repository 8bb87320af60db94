// Decoding and storing a whole synthetic session from memory, as the input dispatcher drains the feed:
// 50 messages per drain, one database transaction per drain. Three feeds: a race of 33 cars and 200
// laps alone, the same race with every car's telemetry once a second, and a qualifying session of 33
// cars and 20 laps with the series' standings, heartbeats and texts and the telemetry. Reports messages and
// stored rows per second, and their ratio to bare SQLite inserting the very rows the decoder stored into the
// same schema, with as many rows per transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QVariant>
#include <chrono>

#include "bench_decoder.h"
#include "bench_race.h"
#include "platform/database.h"

namespace tarvik {
namespace {

constexpr int kMessagesPerDrain = 50;

enum class BenchFeed { Race, RaceWithTelemetry, QualifyingWithTelemetry };
constexpr int kTelemetryMs = 1000;

QList<QByteArray> MakeDrains(BenchFeed feed) {
  FeedSimOptions options = BenchRaceOptions();
  if (feed != BenchFeed::Race) options.telemetryMs = kTelemetryMs;
  if (feed == BenchFeed::QualifyingWithTelemetry) {
    options.session = SessionKind::Qualifying;
    options.laps = 20;
  }
  return SessionDrains(options, kMessagesPerDrain);
}

// The session as the drains see it: each entry is the text appended before one drain.
const QList<QByteArray>& Drains(BenchFeed feed) {
  static QList<QByteArray> drains[3];
  QList<QByteArray>& made = drains[static_cast<int>(feed)];
  if (made.isEmpty()) made = MakeDrains(feed);
  return made;
}

int64_t Messages(BenchFeed feed) {
  int64_t count = 0;
  for (const QByteArray& drain : Drains(feed)) count += drain.count("\r\n");
  return count;
}

// The rows the decoder stored, table by table, with the statements that made the schema.
struct StoredSession {
  QStringList schema;
  QList<QPair<QString, QList<QVariantList>>> tables;  // name, rows (every column but the row id)
  QList<QStringList> columns;
  int64_t rows = 0;
};

StoredSession ReadStoredSession() {
  StoredSession stored;
  Query schema(SessionDatabase);
  schema.SetSql(
      QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'"));
  for (schema.Open(); !schema.Eof(); schema.Next()) stored.schema.append(schema.Field(0).toString());
  for (const QString& table : SessionDatabase.TableNames()) {
    QStringList columns = SessionDatabase.ColumnNames(table);
    columns.removeFirst();  // the row id
    Query rows(SessionDatabase);
    QStringList quoted;
    for (const QString& column : columns) quoted.append(Database::QuoteIdentifier(column));
    columns = quoted;
    rows.SetSql(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + table);
    QList<QVariantList> values;
    for (rows.Open(); !rows.Eof(); rows.Next()) {
      QVariantList row;
      for (int i = 0; i < columns.size(); ++i) row.append(rows.Field(i));
      values.append(row);
    }
    stored.rows += values.size();
    stored.tables.append({table, values});
    stored.columns.append(columns);
  }
  return stored;
}

void BindBare(sqlite3_stmt* insert, int index, const QVariant& value, QByteArray& text) {
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
      sqlite3_bind_int64(insert, index, value.toLongLong());
      return;
    case QMetaType::Double:
      sqlite3_bind_double(insert, index, value.toDouble());
      return;
    case QMetaType::QString:
      text = value.toString().toUtf8();
      sqlite3_bind_text(insert, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      return;
    default:
      sqlite3_bind_null(insert, index);
  }
}

// Seconds bare SQLite takes to insert the same rows into the same schema, `perTransaction` at a time.
double BareInsertSeconds(const StoredSession& stored, int64_t perTransaction) {
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  sqlite3_open(dir.filePath("bare.abs").toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  for (const QString& statement : stored.schema)
    sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
  QByteArray text;
  int64_t inTransaction = 0;
  const auto start = std::chrono::steady_clock::now();
  for (qsizetype t = 0; t < stored.tables.size(); ++t) {
    const QStringList& columns = stored.columns.at(t);
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i) marks.append(u'?' + QString::number(i));
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + stored.tables.at(t).first + u'(' +
                            columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')')
                               .toUtf8();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    for (const QVariantList& row : stored.tables.at(t).second) {
      if (inTransaction == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (int i = 0; i < row.size(); ++i) BindBare(insert, i + 1, row.at(i), text);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      if (++inTransaction == perTransaction) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        inTransaction = 0;
      }
    }
    sqlite3_finalize(insert);
  }
  if (inTransaction > 0) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  sqlite3_close(db);
  return seconds.count();
}

void BM_DecodeRace(benchmark::State& state) {
  const bool withDatabase = state.range(0) != 0;
  const BenchFeed feed = static_cast<BenchFeed>(state.range(1));
  const int64_t messages = Messages(feed);
  StoredSession stored;
  double decodeSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchDecoder decoder(withDatabase);
      state.ResumeTiming();

      const auto start = std::chrono::steady_clock::now();
      for (const QByteArray& drain : Drains(feed)) decoder.Drain(drain);
      decoder.Settle();
      decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

      state.PauseTiming();
      if (withDatabase) stored = ReadStoredSession();
    }
    state.ResumeTiming();
  }
  state.counters["messages/s"] =
      benchmark::Counter(double(messages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["messages"] = double(messages);
  if (withDatabase && stored.rows > 0) {
    const double rows = double(stored.rows);
    const double rowsPerSecond = rows * state.iterations() / decodeSeconds;
    const int64_t perDrain = std::max<int64_t>(1, stored.rows / Drains(feed).size());
    const double bareRowsPerSecond = rows / BareInsertSeconds(stored, perDrain);
    state.counters["rows"] = rows;
    state.counters["rows/s"] = rowsPerSecond;
    state.counters["bare rows/s"] = bareRowsPerSecond;
    state.counters["ratio to bare"] = rowsPerSecond / bareRowsPerSecond;
  }
}
// feed: 0 the race, 1 the race with telemetry, 2 qualifying with the series' messages and telemetry.
BENCHMARK(BM_DecodeRace)
    ->ArgNames({"database", "feed"})
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace tarvik
