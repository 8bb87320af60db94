#pragma once
// The embedded database layer: one SQLite file per database (the files keep the ".abs" extension),
// opened in WAL mode with synchronous=NORMAL.
//
// Every routine passes its errors to the caller as a DatabaseError. Every value reaches SQL through a
// bound parameter; identifiers (table and column names) come from code and are quoted with "".
//
// Three levels of access:
// - Statement: a prepared statement with typed binds and column reads (the fast path for hot inserts).
//   Database::Prepare hands one out from a cache keyed by the SQL text and takes it back when it is
//   destroyed, so a statement in a loop is compiled once.
// - Query: SQL text, bound parameters (by index or :name), rows read as QVariant by name or index.
// - Table: the row-at-a-time table object (append, locate by key columns, edit, post, iterate).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/storage_health.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tarvik {

class DatabaseError : public std::runtime_error {
 public:
  // message: SQLite's (or our own) error text; sql: the statement that failed, empty when none.
  DatabaseError(const QString& message, const QString& sql = {}, int code = 0, int systemError = 0);

  const QString& Message() const { return message_; }
  const QString& Sql() const { return sql_; }
  int Code() const { return code_; }  // SQLite's (extended) result code, 0 for errors of this layer
  int SystemError() const { return system_error_; }  // the system's error number behind it, or 0

 private:
  QString message_;
  QString sql_;
  int code_;
  int system_error_;
};

// True when the storage refused the write (a full disk, a read-only file or folder, an input/output
// error, the file locked by another program): the same write can go through later.
bool IsStorageFailure(const DatabaseError& error);
// Why the storage refused it: "disk full", "read-only", or the error's own text.
QString StorageFailureText(const DatabaseError& error);

class BackgroundWriter;
// The state shared by a database and the statements it handed out, so that a statement that outlives
// its database (or a reopen) finalises itself instead of touching a closed connection.
struct DatabaseConnection;

// An SQL text that a writer prepares over and over: the statement cache finds its statements by a
// number the text gets once, instead of hashing the text at every prepare and release. Made once (a
// static of its writer): each one keeps its number, and a place in every connection's cache, for the
// life of the process.
class CachedSql {
 public:
  explicit CachedSql(QString sql);
  const QString& Text() const { return sql_; }
  int Slot() const { return slot_; }

 private:
  QString sql_;
  int slot_;
};

// A prepared statement. Bind indexes are 1-based (as "?1" in SQL); column indexes are 0-based.
// Move-only; a statement from Database::Prepare goes back to the cache, reset, when destroyed.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool IsValid() const { return stmt_ != nullptr; }
  const QString& Sql() const { return sql_; }

  void BindNull(int index);
  void BindInt64(int index, int64_t value);
  void BindDouble(int index, double value);
  void BindText(int index, QStringView value);
  // Single-byte (Latin-1) text, such as feed fields: stored as text, not as a blob.
  void BindLatin1(int index, QByteArrayView value);
  // Text the caller knows to be plain ASCII (no byte of 0x80 or more).
  void BindAscii(int index, QByteArrayView value);
  void BindBlob(int index, QByteArrayView value);
  // QVariant: null or invalid -> NULL; bool and integers -> INTEGER; double -> REAL; QDateTime and
  // QDate -> REAL days since 1899-12-30; QByteArray -> Latin-1 text; anything else -> its text.
  void Bind(int index, const QVariant& value);
  void Bind(const QString& name, const QVariant& value);  // name with its prefix, e.g. ":Number"
  // Binds ?1..?n in order; raises unless there is exactly one value per parameter.
  void BindAll(const QVariantList& values);
  int ParameterCount() const;
  // True when the statement cannot change the database (sqlite3_stmt_readonly).
  bool IsReadOnly() const;
  int ParameterIndex(const QString& name) const;  // 0 when the statement has no such parameter

  // Runs one step: true when a row is ready to read, false when the statement has finished.
  bool Step();
  // Runs to the end, then resets (keeping the bindings): for INSERT, UPDATE, DELETE and DDL.
  void Execute();
  // Rewinds the statement; bindings stay until ClearBindings.
  void Reset();
  void ClearBindings();

  int ColumnCount() const;
  QString ColumnName(int column) const;
  int ColumnIndex(const QString& name) const;  // case-insensitive; -1 when missing
  bool IsNull(int column) const;
  int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  QString ColumnText(int column) const;
  QByteArray ColumnBlob(int column) const;
  QVariant Column(int column) const;  // by storage class: qint64, double, QString, QByteArray or null

 private:
  friend class Database;
  Statement(std::shared_ptr<DatabaseConnection> connection, sqlite3_stmt* stmt, QString sql, int slot);
  void Release() noexcept;
  void CheckBind(int rc, int index) const;
  void Check(int rc) const;
  // Waits for the writes handed to the connection's writing thread before a column is read.
  void SettleReads() const;
  // Room for `size` bytes of a bound text that stays where it is until the bindings are cleared;
  // null when the room is used up.
  char* KeptTextRoom(qsizetype size);

  std::shared_ptr<DatabaseConnection> connection_;
  sqlite3_stmt* stmt_ = nullptr;
  QString sql_;
  int slot_ = -1;  // the CachedSql's slot it was prepared from, -1 for a plain text
  // Short texts bound since the bindings were last cleared: SQLite reads them here instead of copying
  // each into a buffer of its own, allocated at the bind and freed at the next.
  std::unique_ptr<char[]> keptTexts_;
  qsizetype keptTextsUsed_ = 0;
};

class Database {
 public:
  // kReadOnly: an existing file through a connection that cannot write (its journal settings are left
  // as the writer set them).
  enum class OpenMode { kOpenOrCreate, kOpenExisting, kReadOnly };

  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (closing any open file first) and sets WAL journal, synchronous=NORMAL and a busy timeout.
  // kOpenExisting fails when the file does not exist. A file that is no database fails here.
  void Open(const QString& fileName, OpenMode mode = OpenMode::kOpenOrCreate);
  // Opens a read-only in-memory database holding a copy of an image from Serialize.
  void OpenReadOnlyImage(const QByteArray& image);
  // The whole database as bytes (the file image of its main schema).
  QByteArray Serialize() const;
  // Rolls back an open transaction (committed rows stay) and closes. Safe when already closed.
  void Close() noexcept;
  bool IsOpen() const;
  const QString& FileName() const { return fileName_; }

  // A prepared statement from the cache (or newly compiled), reset with no bindings.
  Statement Prepare(const QString& sql);
  Statement Prepare(const CachedSql& sql);
  // Runs one statement with the values bound in order (?1, ?2 ...), exactly one value per
  // parameter; returns the rows changed.
  int64_t Execute(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or a null QVariant when there is no row.
  QVariant QueryValue(const QString& sql, const QVariantList& params = {});
  // Runs several statements without parameters (schema scripts written in code).
  void ExecuteScript(const QString& sql);

  // Hands the checkpoints of the write-ahead log to a thread and a connection of their own (see
  // WalCheckpointer), so that commits do not wait for them: PASSIVE checkpoints while the log holds
  // `thresholdFrames` frames or more; the writer copies the rest itself when twice as long. A failed
  // checkpoint goes to `onError` on this connection's thread after the next commit, once until a checkpoint
  // succeeds again. Close stops the thread; closing the last connection then folds the rest of the log into
  // the file. Nothing for a database without a log (in memory).
  void CheckpointInBackground(int thresholdFrames, std::function<void(const QString& error)> onError);
  // Checkpoints the background thread has run to the end.
  int64_t BackgroundCheckpoints() const;

  // Nested transactions: only the outermost Commit commits. A Rollback at any depth rolls back the
  // whole transaction at once; the work done after it up to the outermost end is discarded too, and
  // the outermost Commit then raises a DatabaseError (nothing was committed).
  void Begin();
  void Commit();
  void Rollback();
  int TransactionDepth() const;

  // Runs this connection's deferred writes and transactions on a thread of its own (see
  // BackgroundWriter) until Close: Defer, Begin, Commit and Rollback called on any other thread hand
  // their work over and return; every other use of the database, its statements and its tables first
  // waits for what was handed over. A failure of a handed-over Begin, Commit or Rollback is raised by
  // the next Commit. While the thread is behind, the transactions it commits one after the other are
  // held open and committed together once it has caught up or kHeldWrites writes have run since the
  // last commit (about three replay drains' worth: each commit writes every page it changed into the log
  // once more); a Rollback still undoes only its own transaction.
  void WriteInBackground();
  static constexpr int64_t kHeldWrites = 15000;
  // A write that needs nothing back from the database: handed over to the writing thread when there
  // is one, else run now. A DatabaseError it throws goes to `onFailure` (on the calling thread, later
  // when handed over), or is raised here when there is no `onFailure`.
  void Defer(std::function<void()> write, std::function<void()> onFailure = {});
  // Returns once every write handed to the writing thread so far has run.
  void Settle() const;
  // True when a transaction's work goes to the writing thread (there is one, and this is another thread).
  bool HandsOver() const;
  // A write that runs on the writing thread may be kept back there, so that a write soon after can
  // still change what it writes (a row appended and rewritten a moment later is then written once).
  // True while the calling thread runs the handed-over writes.
  bool CanKeepBack() const;
  // Keeps `write` back behind the writes kept before it: they run in the order kept before the writing
  // thread's next Begin, Commit or Rollback, before the thread reports that it has run every write (so
  // that every read sees them), or at WriteKeptBack. Each one's failure is handled as a handed-over
  // write's.
  void KeepBack(std::function<void()> write, std::function<void()> onFailure);
  void WriteKeptBack();
  // True while a write is kept back.
  bool KeepsBack() const { return !keptWrites_.empty(); }
  // The processor time the writing thread has taken so far; 0 without one.
  double BackgroundWriteSeconds() const;
  // What the writing thread reports about writes the storage refused (see BackgroundWriter): they wait
  // and are written once the storage takes them again, or reported lost when the file closes first.
  StorageHealth& Health() { return health_; }
  // While handed-over writes wait for the storage: tries them again when a second has passed since the
  // last try. The owner's thread calls it now and then (the processing tick).
  void RetryStalledWrites();

  int64_t LastInsertRowId() const;
  int64_t Changes() const;

  QStringList TableNames() const;  // in creation order, without SQLite's own tables
  bool HasTable(const QString& table) const;
  QStringList ColumnNames(const QString& table) const;
  bool HasColumn(const QString& table, const QString& column) const;  // case-insensitive
  QStringList IndexNames(const QString& table) const;

  // The identifier in double quotes; raises for an empty name or one holding a double quote or NUL.
  static QString QuoteIdentifier(const QString& name);

  sqlite3* Handle() const;

 private:
  sqlite3* CheckedHandle() const;
  // An idle statement of `sql` from `idle` (may be null), or a newly compiled one.
  Statement Reuse(std::vector<sqlite3_stmt*>* idle, const QString& sql, int slot);
  Statement Compile(const QString& sql, int slot);
  void OpenConnection(const QString& fileName, int flags);
  void ExecuteText(const char* sql);
  void ReportCheckpointError() const;
  QStringList StringColumn(const QString& sql, const QVariantList& params) const;

  // The connection's writing thread, or null.
  BackgroundWriter* Writer() const;
  // Wakes the writing thread for what was handed over, once no transaction handed over is open.
  void WakeWriterOutsideTransactions();
  // Runs the follow-ups of the writing thread's failed writes; with `raise`, raises its first other
  // failure.
  void HandOnBackgroundFailures(bool raise);
  // Hands over the end (`commit` or rollback) of a transaction handed over.
  void HandOverEnd(std::function<void()> end, bool commit);
  // `endsInCommit`: set once the caller has handed over the outermost commit of the transaction, with
  // no rollback in it.
  void BeginHere(const std::atomic<bool>* endsInCommit = nullptr);
  void CommitHere();
  void RollbackHere();
  void CommitNow();
  // On the writing thread once it has caught up: commits the transactions held open.
  void CommitHeld();
  // On the writing thread after the storage refused a write: rolls back what is not committed and
  // forgets the transactions and the write kept back, so that the writes can run again from there.
  void UndoUnstoredWrites();

  std::shared_ptr<DatabaseConnection> connection_;
  QString fileName_;
  int depth_ = 0;
  bool rolledBack_ = false;
  int handedOverDepth_ = 0;  // the transactions handed over and not yet ended, on the caller's side
  // The caller's outermost transaction handed over: whether it is known to end in a commit, and
  // whether a rollback was handed over in it.
  std::shared_ptr<std::atomic<bool>> handedOverEnd_;
  bool rollbackHandedOver_ = false;
  // A write the writing thread keeps back, with its follow-up for a failure.
  struct KeptWrite {
    std::function<void()> write;
    std::function<void()> onFailure;
  };
  std::vector<KeptWrite> keptWrites_;  // in the order kept
  // The writing thread's held commits: `held_` while the transaction stays open after outermost
  // commits; `joined_` while a transaction runs inside the held one, under the savepoint "joined".
  bool held_ = false;
  int64_t writesAtCommit_ = 0;  // the writing thread's writes run at the last commit
  bool joined_ = false;
  StorageHealth health_;
};

// Rolls back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();
  void Rollback();

 private:
  Database& db_;
  bool done_ = false;
};

// A query object: set the SQL, bind, then Open and iterate, or ExecSql for statements without rows.
class Query {
 public:
  explicit Query(Database& db);

  void SetSql(const QString& sql);  // compiles now, so errors in the SQL surface here
  const QString& Sql() const { return statement_.Sql(); }
  void Bind(int index, const QVariant& value);            // 1-based
  void Bind(const QString& name, const QVariant& value);  // ":name"

  void Open();  // runs the statement and moves to the first row
  void Close();
  bool IsOpen() const { return open_; }
  bool Eof() const { return eof_; }
  void Next();

  int FieldCount() const;
  QString FieldName(int index) const;
  bool HasField(const QString& name) const;
  QVariant Field(int index) const;
  QVariant Field(const QString& name) const;  // raises for an unknown name
  // Typed reads of the current row.
  const Statement& Row() const { return statement_; }

  int64_t ExecSql();  // runs a statement without rows; returns the rows changed

 private:
  void CheckRow() const;
  Database& db_;
  Statement statement_;
  bool open_ = false;
  bool eof_ = true;
};

// The table object: a cursor over one table in rowid order with an edit buffer for one row.
class Table {
 public:
  enum class State { kInactive, kBrowse, kInsert, kEdit };

  Table() = default;
  Table(Database& db, const QString& tableName);
  void Open(Database& db, const QString& tableName);  // raises when the table does not exist
  void Close();
  bool IsOpen() const { return state_ != State::kInactive; }
  State GetState() const { return state_; }
  const QString& TableName() const { return name_; }
  const QStringList& ColumnNames() const { return columns_; }
  bool HasColumn(const QString& column) const { return ColumnIndex(column) >= 0; }

  // Navigation in rowid order; each returns whether the cursor is on a row.
  bool First();
  bool Last();
  bool Next();
  bool Eof() const { return eof_; }
  // Moves to the first row (in rowid order) whose key columns equal the values (exact,
  // case-sensitive; a null value matches null). Stays put and returns false when none does.
  bool Locate(const QStringList& keyColumns, const QVariantList& values);
  int64_t RecordCount();
  void EmptyTable();  // removes every row
  void Delete();      // the current row; moves to the next one

  void Append();  // a new row to fill and Post (an INSERT of the fields set)
  void Edit();    // edit the current row and Post (an UPDATE of the fields set, by rowid)
  void Post();
  void Cancel();
  void SetField(const QString& column, const QVariant& value);
  QVariant Field(const QString& column) const;  // raises for an unknown column
  int64_t RowId() const { return rowId_; }

 private:
  int ColumnIndex(const QString& column) const;
  int CheckedColumn(const QString& column) const;
  bool Fetch(const QString& sql, const QVariantList& params);
  void CheckBrowse(const char* action) const;
  Database& Db() const;

  Database* db_ = nullptr;
  QString name_;
  QString quoted_;
  QStringList columns_;
  QHash<QString, int> columnIndex_;  // lower-case name -> position
  State state_ = State::kInactive;
  bool eof_ = true;
  int64_t rowId_ = 0;
  QVariantList values_;
  std::vector<bool> changed_;
};

}  // namespace tarvik
