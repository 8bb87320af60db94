#pragma once
// A decoder over a fresh model in a temporary data folder, with or without a session database (off:
// the "Disable DB" option), for the benchmarks that decode whole sessions from memory.
#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>

#include "feed/kastrow.h"
#include "model/lap_list_settling.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/input_buffer.h"

namespace tarvik {

// The calling thread's processor time, so that other work on a loaded machine does not count.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class BenchDecoder {
 public:
  explicit BenchDecoder(bool withDatabase) : withDatabase_(withDatabase) {
    ResetModelGlobals();
    ClearInput();
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = dir_.path() + u'/';
    if (withDatabase) OpenSessionDatabase(QStringLiteral("race.abs"), true);
    UpdateDatabase = withDatabase;
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
  }
  ~BenchDecoder() {
    CloseSessionDatabase();
    ClearInput();
    ResetModelGlobals();
  }
  BenchDecoder(const BenchDecoder&) = delete;
  BenchDecoder& operator=(const BenchDecoder&) = delete;

  TKastrow& Decoder() { return decoder_; }

  // Appends one drain's text and decodes every whole message in it, in one transaction, after settling
  // the lap lists, as the input dispatcher does.
  void Drain(QByteArrayView text) {
    SettleLapLists();
    buffer_.append(text);
    if (withDatabase_) SessionDatabase.Begin();
    while (buffer_.size() > 4 && decoder_.ProcessMessage(buffer_) != pmNoMessage) {
    }
    if (withDatabase_) SessionDatabase.Commit();
  }

  // Waits until the database's writing thread has written every row handed to it.
  void Settle() const {
    if (withDatabase_) SessionDatabase.Settle();
  }
  // Closes the session database (which builds the indexes deferred while the feed writes); returns the
  // wall-clock seconds that took.
  double CloseDatabase() {
    const auto start = std::chrono::steady_clock::now();
    CloseSessionDatabase();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The processor time the database's writing thread took so far.
  double WriterSeconds() const { return withDatabase_ ? SessionDatabase.BackgroundWriteSeconds() : 0; }
  // The database pages written into the log so far.
  int64_t PagesWritten() const {
    if (!withDatabase_) return 0;
    int current = 0;
    int highWater = 0;
    sqlite3_db_status(SessionDatabase.Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &current, &highWater, 0);
    return current;
  }
  // The size of the session file and its log now, in megabytes.
  double FileMegabytes() const {
    const QString file = SessionDatabase.FileName();
    return double(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size()) / (1 << 20);
  }

 private:
  bool withDatabase_;
  QTemporaryDir dir_;
  TKastrow decoder_;
  QByteArray buffer_;
};

}  // namespace tarvik
