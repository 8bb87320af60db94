#include "platform/database.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/background_writer.h"
#include "platform/commit_page_cache.h"
#include "platform/date_time.h"
#include "platform/gathered_log_writes.h"
#include "platform/kept_file_locks.h"
#include "platform/storage_health.h"
#include "platform/wal_checkpointer.h"

namespace tarvik {

// A statement cache entry is kept per SQL text; a few idle copies cover the rare re-entrant use.
constexpr int kIdleStatementsPerSql = 4;
constexpr int kBusyTimeoutMs = 2000;
// Writes that may wait for the writing thread: a few drains of a replay.
constexpr size_t kBackgroundQueueLimit = 20000;

struct DatabaseConnection {
  sqlite3* db = nullptr;
  QHash<QString, std::vector<sqlite3_stmt*>> idle;
  std::vector<std::vector<sqlite3_stmt*>> idleBySlot;  // by CachedSql slot

  // Where a released statement of `sql` (or of the CachedSql `slot`) waits for its next use.
  std::vector<sqlite3_stmt*>& IdleList(const QString& sql, int slot) {
    if (slot < 0) return idle[sql];
    if (size_t(slot) >= idleBySlot.size()) idleBySlot.resize(size_t(slot) + 1);
    return idleBySlot[size_t(slot)];
  }
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::function<void(const QString&)> onCheckpointError;
  // The writing thread, when the connection has one: owned here, and published for the threads that
  // use the connection once it is made.
  std::unique_ptr<BackgroundWriter> ownedWriter;
  std::atomic<BackgroundWriter*> writer{nullptr};
  // Held while the connection writes a file in WAL mode (see SharedFileLock).
  std::unique_ptr<SharedFileLock> sharedLock;

  BackgroundWriter* Writer() const { return writer.load(std::memory_order_acquire); }
  // Waits for the writes handed to the writing thread, so that the caller may use the connection.
  void Settle() const {
    if (BackgroundWriter* w = Writer()) w->Settle();
  }

  void Close() noexcept {
    writer.store(nullptr, std::memory_order_release);
    ownedWriter.reset();
    // First: its connection must be gone for the close below to fold the log into the file.
    if (db != nullptr) sqlite3_wal_hook(db, nullptr, nullptr);
    checkpointer.reset();
    // Before the close: the last connection's close takes the exclusive lock to fold the log in.
    sharedLock.reset();
    for (auto& list : idle)
      for (sqlite3_stmt* stmt : list) sqlite3_finalize(stmt);
    idle.clear();
    for (auto& list : idleBySlot)
      for (sqlite3_stmt* stmt : list) sqlite3_finalize(stmt);
    idleBySlot.clear();
    // close_v2 keeps the handle alive until statements still held by callers are finalised.
    sqlite3_close_v2(db);
    db = nullptr;
  }
};

namespace {

// The system's error number behind a failure of the connection: SQLite's, else that of the log write
// that failed.
int SystemErrorOf(sqlite3* db) {
  const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
  return error != 0 ? error : LastLogWriteError();
}

QString ErrorText(sqlite3* db, int rc) {
  if (db != nullptr && sqlite3_errcode(db) == rc) return QString::fromUtf8(sqlite3_errmsg(db));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// An exec callback that keeps the first column of the first row.
int KeepFirstValue(void* first, int columns, char** values, char**) {
  auto* kept = static_cast<QByteArray*>(first);
  if (kept->isEmpty() && columns > 0 && values[0] != nullptr) *kept = values[0];
  return SQLITE_OK;
}

int ToBindLength(qsizetype size) {
  if (size > std::numeric_limits<int>::max()) throw DatabaseError(QStringLiteral("value too large to store"));
  return static_cast<int>(size);
}

bool IsAscii(QByteArrayView bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Texts up to this length that are plain ASCII are bound as UTF-8, from the statement's kept texts
// while they have room, else from a buffer on the stack that SQLite copies.
constexpr qsizetype kShortText = 256;
// What a statement keeps of the short texts bound to it: a row's texts fit.
constexpr qsizetype kKeptTextRoom = 1024;

// Copies a plain-ASCII text of at most kShortText characters into `bytes`; false for any other text.
bool CopyShortAscii(QStringView text, char* bytes) {
  if (text.size() > kShortText) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80) return false;
    bytes[i] = char(c);
  }
  return true;
}

}  // namespace

DatabaseError::DatabaseError(const QString& message, const QString& sql, int code, int systemError)
    : std::runtime_error(
          (sql.isEmpty() ? message : message + QStringLiteral(" [SQL: ") + sql + u']').toStdString()),
      message_(message),
      sql_(sql),
      code_(code),
      system_error_(systemError) {}

bool IsStorageFailure(const DatabaseError& error) {
  switch (error.Code() & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
      return true;
    default:
      return false;
  }
}

QString StorageFailureText(const DatabaseError& error) {
  if ((error.Code() & 0xFF) == SQLITE_FULL) return QStringLiteral("disk full");
  if ((error.Code() & 0xFF) == SQLITE_READONLY) return QStringLiteral("read-only");
  if (error.SystemError() != 0) return StorageFailureReason(error.SystemError());
  return error.Message();
}

// ---------------------------------------------------------------------------------------------
// Statement

CachedSql::CachedSql(QString sql) : sql_(std::move(sql)) {
  static std::atomic<int> slotsTaken{0};
  slot_ = slotsTaken++;
}

Statement::Statement(std::shared_ptr<DatabaseConnection> connection, sqlite3_stmt* stmt, QString sql,
                     int slot)
    : connection_(std::move(connection)), stmt_(stmt), sql_(std::move(sql)), slot_(slot) {}

Statement::Statement(Statement&& other) noexcept
    : connection_(std::move(other.connection_)),
      stmt_(other.stmt_),
      sql_(std::move(other.sql_)),
      slot_(other.slot_),
      keptTexts_(std::move(other.keptTexts_)),
      keptTextsUsed_(std::exchange(other.keptTextsUsed_, 0)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Release();
    connection_ = std::move(other.connection_);
    stmt_ = other.stmt_;
    sql_ = std::move(other.sql_);
    slot_ = other.slot_;
    keptTexts_ = std::move(other.keptTexts_);
    keptTextsUsed_ = std::exchange(other.keptTextsUsed_, 0);
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { Release(); }

void Statement::Release() noexcept {
  if (stmt_ == nullptr) return;
  if (connection_) connection_->Settle();
  if (connection_ && connection_->db != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    auto& list = connection_->IdleList(sql_, slot_);
    if (static_cast<int>(list.size()) < kIdleStatementsPerSql) {
      list.push_back(stmt_);
      stmt_ = nullptr;
    }
  }
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  keptTextsUsed_ = 0;
  connection_.reset();
}

char* Statement::KeptTextRoom(qsizetype size) {
  if (size > kKeptTextRoom - keptTextsUsed_) return nullptr;
  if (!keptTexts_) keptTexts_ = std::make_unique_for_overwrite<char[]>(kKeptTextRoom);
  char* room = keptTexts_.get() + keptTextsUsed_;
  keptTextsUsed_ += size;
  return room;
}

void Statement::Check(int rc) const {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  sqlite3* db = sqlite3_db_handle(stmt_);
  throw DatabaseError(ErrorText(db, rc), sql_, rc, SystemErrorOf(db));
}

void Statement::CheckBind(int rc, int index) const {
  if (rc == SQLITE_OK) return;
  if (rc == SQLITE_RANGE)
    throw DatabaseError(QStringLiteral("parameter %1 out of range").arg(index), sql_, rc);
  Check(rc);
}

static sqlite3_stmt* Usable(sqlite3_stmt* stmt, const std::shared_ptr<DatabaseConnection>& c,
                            const QString& sql) {
  if (stmt == nullptr) throw DatabaseError(QStringLiteral("statement not prepared"), sql);
  if (!c || c->db == nullptr) throw DatabaseError(QStringLiteral("database is closed"), sql);
  c->Settle();
  return stmt;
}

void Statement::BindNull(int index) {
  CheckBind(sqlite3_bind_null(Usable(stmt_, connection_, sql_), index), index);
}

void Statement::BindInt64(int index, int64_t value) {
  CheckBind(sqlite3_bind_int64(Usable(stmt_, connection_, sql_), index, value), index);
}

void Statement::BindDouble(int index, double value) {
  CheckBind(sqlite3_bind_double(Usable(stmt_, connection_, sql_), index, value), index);
}

void Statement::BindText(int index, QStringView value) {
  auto* stmt = Usable(stmt_, connection_, sql_);
  // Nearly every text the feed writes is short and ASCII: bound as UTF-8 (the file's encoding), SQLite
  // stores it without converting it from UTF-16 into a buffer of its own first.
  if (value.size() <= kShortText) {
    char* const kept = KeptTextRoom(value.size());
    char local[kShortText];
    char* const ascii = kept != nullptr ? kept : local;
    if (CopyShortAscii(value, ascii)) {
      return CheckBind(
          sqlite3_bind_text(stmt, index, ascii, int(value.size()), kept ? SQLITE_STATIC : SQLITE_TRANSIENT),
          index);
    }
  }
  const int bytes = ToBindLength(value.size() * 2);
  // A null view would bind NULL; an empty text must stay an empty text.
  const void* data = value.isNull() ? u"" : static_cast<const void*>(value.utf16());
  CheckBind(sqlite3_bind_text16(stmt, index, data, bytes, SQLITE_TRANSIENT), index);
}

void Statement::BindLatin1(int index, QByteArrayView value) {
  if (IsAscii(value))
    BindAscii(index, value);
  else
    BindText(index, QString::fromLatin1(value));
}

void Statement::BindAscii(int index, QByteArrayView value) {
  auto* stmt = Usable(stmt_, connection_, sql_);
  const char* data = value.isNull() ? "" : value.data();
  if (char* const kept = value.size() <= kShortText ? KeptTextRoom(value.size()) : nullptr) {
    std::memcpy(kept, data, size_t(value.size()));
    return CheckBind(sqlite3_bind_text(stmt, index, kept, int(value.size()), SQLITE_STATIC), index);
  }
  CheckBind(sqlite3_bind_text(stmt, index, data, ToBindLength(value.size()), SQLITE_TRANSIENT), index);
}

void Statement::BindBlob(int index, QByteArrayView value) {
  auto* stmt = Usable(stmt_, connection_, sql_);
  const char* data = value.isNull() ? "" : value.data();
  CheckBind(sqlite3_bind_blob(stmt, index, data, ToBindLength(value.size()), SQLITE_TRANSIENT), index);
}

void Statement::Bind(int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return BindNull(index);
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return BindInt64(index, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong v = value.toULongLong();
      if (v > static_cast<qulonglong>(std::numeric_limits<int64_t>::max()))
        throw DatabaseError(QStringLiteral("integer out of range for parameter %1").arg(index), sql_);
      return BindInt64(index, static_cast<int64_t>(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return BindDouble(index, value.toDouble());
    case QMetaType::QDateTime:
      return BindDouble(index, ToTDateTime(value.toDateTime()));
    case QMetaType::QDate:
      return BindDouble(index, ToTDateTime(value.toDate().startOfDay()));
    case QMetaType::QByteArray:
      return BindLatin1(index, value.toByteArray());
    case QMetaType::QString:
      return BindText(index, value.toString());
    default:
      if (!value.canConvert<QString>())
        throw DatabaseError(
            QStringLiteral("cannot store a value of type %1").arg(QString::fromLatin1(value.typeName())),
            sql_);
      return BindText(index, value.toString());
  }
}

int Statement::ParameterIndex(const QString& name) const {
  return sqlite3_bind_parameter_index(Usable(stmt_, connection_, sql_), name.toUtf8().constData());
}

void Statement::Bind(const QString& name, const QVariant& value) {
  const int index = ParameterIndex(name);
  if (index == 0) throw DatabaseError(QStringLiteral("no parameter named %1").arg(name), sql_);
  Bind(index, value);
}

bool Statement::IsReadOnly() const { return sqlite3_stmt_readonly(Usable(stmt_, connection_, sql_)) != 0; }

int Statement::ParameterCount() const {
  return sqlite3_bind_parameter_count(Usable(stmt_, connection_, sql_));
}

bool Statement::Step() {
  const int rc = sqlite3_step(Usable(stmt_, connection_, sql_));
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  Check(rc);
  return false;
}

void Statement::Execute() {
  while (Step()) {
  }
  Reset();
}

void Statement::Reset() { sqlite3_reset(Usable(stmt_, connection_, sql_)); }

void Statement::ClearBindings() {
  sqlite3_clear_bindings(Usable(stmt_, connection_, sql_));
  keptTextsUsed_ = 0;
}

int Statement::ColumnCount() const { return sqlite3_column_count(Usable(stmt_, connection_, sql_)); }

QString Statement::ColumnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(Usable(stmt_, connection_, sql_), column));
}

int Statement::ColumnIndex(const QString& name) const {
  const int count = ColumnCount();
  for (int i = 0; i < count; ++i)
    if (ColumnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Statement::SettleReads() const {
  if (connection_) connection_->Settle();
}

bool Statement::IsNull(int column) const {
  SettleReads();
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::ColumnInt64(int column) const {
  SettleReads();
  return sqlite3_column_int64(stmt_, column);
}

double Statement::ColumnDouble(int column) const {
  SettleReads();
  return sqlite3_column_double(stmt_, column);
}

QString Statement::ColumnText(int column) const {
  SettleReads();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::ColumnBlob(int column) const {
  SettleReads();
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

QVariant Statement::Column(int column) const {
  SettleReads();
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qint64>(ColumnInt64(column)));
    case SQLITE_FLOAT:
      return QVariant(ColumnDouble(column));
    case SQLITE_TEXT:
      return QVariant(ColumnText(column));
    case SQLITE_BLOB:
      return QVariant(ColumnBlob(column));
    default:
      return QVariant();
  }
}

// ---------------------------------------------------------------------------------------------
// Database

Database::Database() = default;

Database::~Database() { Close(); }

sqlite3* Database::Handle() const {
  if (!connection_) return nullptr;
  connection_->Settle();
  return connection_->db;
}

// Only Open and Close change the handle, on the caller's thread: no need to wait for the writes.
bool Database::IsOpen() const { return connection_ && connection_->db != nullptr; }

sqlite3* Database::CheckedHandle() const {
  sqlite3* db = Handle();
  if (db == nullptr) throw DatabaseError(QStringLiteral("database is not open"));
  return db;
}

void Database::Open(const QString& fileName, OpenMode mode) {
  Close();
  if (mode != OpenMode::kOpenOrCreate && !QFileInfo::exists(fileName))
    throw DatabaseError(QStringLiteral("database file does not exist: %1").arg(fileName));
  // No SQLITE_OPEN_URI: a file name from the settings is a path, never a URI with options.
  int flags = SQLITE_OPEN_NOMUTEX;
  flags |= mode == OpenMode::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::kOpenOrCreate) flags |= SQLITE_OPEN_CREATE;
  OpenConnection(fileName, flags);
  try {
    if (mode == OpenMode::kReadOnly) {
      // The first statement reads the file header, so a file that is no database fails here.
      ExecuteText("PRAGMA schema_version");
      return;
    }
    // A live drain's rows land on scattered pages of the session log's indexes, and a commit writes
    // each page it touched whole into the log: small pages halve what a commit writes and make the
    // file smaller. It takes effect only on a new file; an existing one keeps its page size.
    ExecuteText("PRAGMA page_size=1024");
    QByteArray journal;
    if (sqlite3_exec(CheckedHandle(), "PRAGMA journal_mode=WAL", KeepFirstValue, &journal, nullptr) !=
        SQLITE_OK)
      ExecuteText("PRAGMA journal_mode=WAL");  // raises SQLite's error
    if (journal == "wal") connection_->sharedLock = SharedFileLock::Take(fileName);
    ExecuteText("PRAGMA synchronous=NORMAL");
    // A session file with its log indexes outgrows SQLite's default 2 MB page cache within a race;
    // pages evicted mid-drain are read back for the next index insert.
    ExecuteText("PRAGMA cache_size=-65536");
    // The writing thread's held transactions put each joined one under a savepoint, whose journal of
    // the pages it changes stays in memory instead of going through a temporary file.
    ExecuteText("PRAGMA temp_store=MEMORY");
  } catch (...) {
    Close();
    throw;
  }
}

void Database::OpenConnection(const QString& fileName, int flags) {
  // SQLite counts every allocation under a process-wide lock unless told not to before its first use;
  // nothing here reads those counts, and the feed's writes allocate on every row.
  static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  Q_UNUSED(uncounted);
  InstallCommitPageCache();
  KeepLogIndexLocks();
  auto connection = std::make_shared<DatabaseConnection>();
  const int rc =
      sqlite3_open_v2(fileName.toUtf8().constData(), &connection->db, flags, GatheredLogWritesVfs());
  if (rc != SQLITE_OK) {
    const QString message = ErrorText(connection->db, rc);
    connection->Close();
    throw DatabaseError(QStringLiteral("cannot open %1: %2").arg(fileName, message), {}, rc);
  }
  sqlite3_extended_result_codes(connection->db, 1);
  sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
  connection_ = std::move(connection);
  fileName_ = fileName;
}

void Database::OpenReadOnlyImage(const QByteArray& image) {
  Close();
  OpenConnection(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  // SQLite owns the copy and frees it with the connection.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.size())));
  if (copy == nullptr && !image.isEmpty()) {
    Close();
    throw DatabaseError(QStringLiteral("out of memory for a database image"));
  }
  if (!image.isEmpty()) std::memcpy(copy, image.constData(), static_cast<size_t>(image.size()));
  // An image of a WAL database says so in its header (bytes 18 and 19); a copy in memory has no WAL
  // file, so it is read as a database with a rollback journal.
  if (image.size() > 19 && copy[18] == 2 && copy[19] == 2) copy[18] = copy[19] = 1;
  const int rc = sqlite3_deserialize(connection_->db, "main", copy, image.size(), image.size(),
                                     SQLITE_DESERIALIZE_READONLY | SQLITE_DESERIALIZE_FREEONCLOSE);
  if (rc != SQLITE_OK) {
    const QString message = ErrorText(connection_->db, rc);
    Close();
    throw DatabaseError(QStringLiteral("cannot load a database image: %1").arg(message), {}, rc);
  }
  try {
    ExecuteText("PRAGMA schema_version");
  } catch (...) {
    Close();
    throw;
  }
}

QByteArray Database::Serialize() const {
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(CheckedHandle(), "main", &size, 0);
  if (bytes == nullptr) {
    if (size == 0) return {};
    throw DatabaseError(QStringLiteral("cannot serialize the database"));
  }
  QByteArray image(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  sqlite3_free(bytes);
  return image;
}

void Database::Close() noexcept {
  if (connection_) {
    // Every write handed over is written, and what the writing thread holds committed is kept (the
    // thread writes what it kept back and commits once it has run every write).
    if (BackgroundWriter* writer = connection_->Writer()) {
      writer->Stop();
      try {
        WriteKeptBack();  // never left for the next file this object opens
      } catch (const DatabaseError&) {
        health_.Lost(1);
      }
      health_.Closed();
    }
    if (joined_) {
      sqlite3_exec(connection_->db, "ROLLBACK TO joined; RELEASE joined; COMMIT", nullptr, nullptr, nullptr);
    }
    if (connection_->db != nullptr && !sqlite3_get_autocommit(connection_->db))
      sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    try {
      ReportCheckpointError();
    } catch (...) {
      // Closing goes on whatever the report does.
    }
    connection_->Close();
    connection_.reset();
  }
  fileName_.clear();
  depth_ = 0;
  rolledBack_ = false;
  held_ = false;
  joined_ = false;
  handedOverDepth_ = 0;
  writesAtCommit_ = 0;
}

void Database::ExecuteText(const char* sql) {
  char* error = nullptr;
  sqlite3* db = CheckedHandle();
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const QString message = error != nullptr ? QString::fromUtf8(error) : ErrorText(db, rc);
    sqlite3_free(error);
    throw DatabaseError(message, QString::fromUtf8(sql), rc, SystemErrorOf(db));
  }
}

void Database::ExecuteScript(const QString& sql) { ExecuteText(sql.toUtf8().constData()); }

Statement Database::Prepare(const QString& sql) {
  CheckedHandle();
  // Looked up, not added: a text that fails to compile leaves no entry behind.
  auto it = connection_->idle.find(sql);
  return Reuse(it != connection_->idle.end() ? &*it : nullptr, sql, -1);
}

Statement Database::Prepare(const CachedSql& sql) {
  CheckedHandle();
  return Reuse(&connection_->IdleList(sql.Text(), sql.Slot()), sql.Text(), sql.Slot());
}

Statement Database::Reuse(std::vector<sqlite3_stmt*>* idle, const QString& sql, int slot) {
  if (idle == nullptr || idle->empty()) return Compile(sql, slot);
  sqlite3_stmt* stmt = idle->back();
  idle->pop_back();
  return Statement(connection_, stmt, sql, slot);
}

Statement Database::Compile(const QString& sql, int slot) {
  sqlite3* db = CheckedHandle();
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db, utf8.constData(), ToBindLength(utf8.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) throw DatabaseError(ErrorText(db, rc), sql, rc);
  if (stmt == nullptr) throw DatabaseError(QStringLiteral("no statement in the SQL text"), sql);
  Statement result(connection_, stmt, sql, slot);
  // One statement per text: a second one would be silently ignored by SQLite.
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    if (!QChar::isSpace(static_cast<unsigned char>(*tail)) && *tail != ';')
      throw DatabaseError(QStringLiteral("more than one statement in the SQL text"), sql);
  }
  return result;
}

void Statement::BindAll(const QVariantList& values) {
  if (values.size() != ParameterCount())
    throw DatabaseError(
        QStringLiteral("%1 values given for %2 parameters").arg(values.size()).arg(ParameterCount()), sql_);
  for (int i = 0; i < values.size(); ++i) Bind(i + 1, values[i]);
}

int64_t Database::Execute(const QString& sql, const QVariantList& params) {
  Statement statement = Prepare(sql);
  statement.BindAll(params);
  statement.Execute();
  return Changes();
}

QVariant Database::QueryValue(const QString& sql, const QVariantList& params) {
  Statement statement = Prepare(sql);
  statement.BindAll(params);
  return statement.Step() ? statement.Column(0) : QVariant();
}

namespace {

int TellCheckpointer(void* checkpointer, sqlite3* db, const char*, int logFrames) {
  static_cast<WalCheckpointer*>(checkpointer)->Committed(db, logFrames);
  return SQLITE_OK;
}

}  // namespace

void Database::CheckpointInBackground(int thresholdFrames, std::function<void(const QString&)> onError) {
  sqlite3* db = CheckedHandle();
  if (QueryValue(QStringLiteral("PRAGMA journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) != 0)
    return;
  sqlite3_wal_hook(db, nullptr, nullptr);
  connection_->checkpointer.reset();
  connection_->checkpointer = std::make_unique<WalCheckpointer>(fileName_, thresholdFrames);
  connection_->onCheckpointError = std::move(onError);
  // Replaces SQLite's own checkpoint after commits (the automatic checkpoint is such a hook).
  sqlite3_wal_hook(db, TellCheckpointer, connection_->checkpointer.get());
}

int64_t Database::BackgroundCheckpoints() const {
  return connection_ && connection_->checkpointer ? connection_->checkpointer->Checkpoints() : 0;
}

void Database::ReportCheckpointError() const {
  if (!connection_->checkpointer) return;
  if (const std::optional<QString> error = connection_->checkpointer->TakeError())
    if (connection_->onCheckpointError) connection_->onCheckpointError(*error);
}

void Database::WriteInBackground() {
  CheckedHandle();
  if (connection_->Writer() != nullptr) return;
  if (depth_ > 0) throw DatabaseError(QStringLiteral("cannot write in the background inside a transaction"));
  BackgroundWriter::Owner owner;
  owner.onIdle = [this] {
    WriteKeptBack();
    CommitHeld();
  };
  owner.stored = [db = connection_->db] { return sqlite3_get_autocommit(db) != 0; };
  owner.undo = [this] { UndoUnstoredWrites(); };
  owner.health = &health_;
  owner.fileName = fileName_;
  connection_->ownedWriter = std::make_unique<BackgroundWriter>(kBackgroundQueueLimit, std::move(owner));
  connection_->writer.store(connection_->ownedWriter.get(), std::memory_order_release);
}

BackgroundWriter* Database::Writer() const { return connection_ ? connection_->Writer() : nullptr; }

bool Database::HandsOver() const {
  const BackgroundWriter* writer = Writer();
  return writer != nullptr && !writer->OnWritingThread();
}

void Database::Settle() const {
  if (connection_) connection_->Settle();
}

double Database::BackgroundWriteSeconds() const {
  const BackgroundWriter* writer = Writer();
  return writer != nullptr ? writer->ProcessorSeconds() : 0;
}

void Database::RetryStalledWrites() {
  if (BackgroundWriter* writer = Writer()) writer->Poke();
}

void Database::HandOnBackgroundFailures(bool raise) {
  for (const std::function<void()>& followUp : connection_->Writer()->TakeFailureFollowUps()) followUp();
  if (!raise) return;
  if (const std::optional<QString> error = connection_->Writer()->TakeError()) throw DatabaseError(*error);
}

void Database::WakeWriterOutsideTransactions() {
  if (handedOverDepth_ == 0) connection_->Writer()->Wake();
}

bool Database::CanKeepBack() const {
  const BackgroundWriter* writer = Writer();
  return writer != nullptr && writer->OnWritingThread();
}

void Database::UndoUnstoredWrites() {
  keptWrites_.clear();
  if (!sqlite3_get_autocommit(connection_->db))
    sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
  depth_ = 0;
  rolledBack_ = false;
  held_ = false;
  joined_ = false;
}

void Database::KeepBack(std::function<void()> write, std::function<void()> onFailure) {
  keptWrites_.push_back({std::move(write), std::move(onFailure)});
}

void Database::WriteKeptBack() {
  if (keptWrites_.empty()) return;
  // Taken first: a refusal of the storage leaves none kept, and the writes run again from the kept
  // writes' own hand-overs.
  std::vector<KeptWrite> kept = std::exchange(keptWrites_, {});
  for (KeptWrite& write : kept)
    connection_->Writer()->RunHandlingFailure(write.write, std::move(write.onFailure));
}

void Database::Defer(std::function<void()> write, std::function<void()> onFailure) {
  if (HandsOver()) {
    connection_->Writer()->Post(std::move(write), std::move(onFailure));
    return WakeWriterOutsideTransactions();
  }
  try {
    write();
  } catch (const DatabaseError& e) {
    // On the writing thread a refusal of the storage fails the write that runs now: it waits with it.
    if (!onFailure || (IsStorageFailure(e) && CanKeepBack())) throw;
    onFailure();
  }
}

void Database::Begin() {
  if (!HandsOver()) return BeginHere();
  HandOnBackgroundFailures(false);
  if (handedOverDepth_ == 0) {
    handedOverEnd_ = std::make_shared<std::atomic<bool>>(false);
    rollbackHandedOver_ = false;
  }
  connection_->Writer()->PostStep([this, endsInCommit = handedOverEnd_] { BeginHere(endsInCommit.get()); });
  ++handedOverDepth_;
}

void Database::HandOverEnd(std::function<void()> end, bool commit) {
  if (!commit) rollbackHandedOver_ = true;
  // The outermost end of a transaction without a rollback anywhere in it: a Begin the writing thread
  // has not run yet may join it to a held transaction without a savepoint.
  if (handedOverDepth_ == 1 && !rollbackHandedOver_ && handedOverEnd_)
    handedOverEnd_->store(true, std::memory_order_release);
  connection_->Writer()->PostStep(std::move(end));
  handedOverDepth_ = std::max(0, handedOverDepth_ - 1);
  WakeWriterOutsideTransactions();
}

void Database::Commit() {
  if (HandsOver()) {
    HandOverEnd([this] { CommitHere(); }, true);
    HandOnBackgroundFailures(true);
  } else {
    CommitHere();
  }
  ReportCheckpointError();
}

void Database::Rollback() {
  if (!HandsOver()) return RollbackHere();
  HandOverEnd([this] { RollbackHere(); }, false);
  HandOnBackgroundFailures(false);
}

int Database::TransactionDepth() const {
  Settle();
  return depth_;
}

void Database::BeginHere(const std::atomic<bool>* endsInCommit) {
  WriteKeptBack();
  if (depth_ == 0) {
    if (held_) {
      // Inside the transaction held open, under a savepoint that a rollback goes back to. A transaction
      // already known to end in a commit needs none: keeping each page's first image for a savepoint
      // costs a page copy per page a drain touches.
      if (endsInCommit == nullptr || !endsInCommit->load(std::memory_order_acquire)) {
        ExecuteText("SAVEPOINT joined");
        joined_ = true;
      }
    } else {
      // IMMEDIATE takes the write lock now, so the COMMIT cannot fail for a lock another writer holds.
      ExecuteText("BEGIN IMMEDIATE");
    }
    rolledBack_ = false;
  }
  ++depth_;
}

void Database::CommitHere() {
  WriteKeptBack();
  if (depth_ == 0) throw DatabaseError(QStringLiteral("commit without a transaction"));
  if (--depth_ > 0) return;
  sqlite3* db = CheckedHandle();
  if (rolledBack_) {
    rolledBack_ = false;
    if (joined_) {
      joined_ = false;
      ExecuteText("ROLLBACK TO joined; RELEASE joined");
    } else if (!sqlite3_get_autocommit(db)) {
      ExecuteText("ROLLBACK");
    }
    throw DatabaseError(
        QStringLiteral("transaction was rolled back by a nested rollback; nothing was committed"));
  }
  if (joined_) {
    joined_ = false;
    ExecuteText("RELEASE joined");
  }
  // A writing thread that is behind holds the transaction open for the ones queued after it.
  if (BackgroundWriter* writer = connection_->Writer();
      writer != nullptr && writer->Backlogged() && writer->WritesRun() - writesAtCommit_ < kHeldWrites) {
    held_ = true;
    return;
  }
  CommitNow();
}

void Database::CommitNow() {
  held_ = false;
  if (const BackgroundWriter* writer = connection_->Writer()) writesAtCommit_ = writer->WritesRun();
  sqlite3* db = CheckedHandle();
  try {
    ExecuteText("COMMIT");
  } catch (...) {
    // Never leave a half-open transaction behind a failed commit: the next Begin would fail too.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Database::CommitHeld() {
  if (held_ && depth_ == 0) CommitNow();
}

void Database::RollbackHere() {
  WriteKeptBack();
  if (depth_ == 0) throw DatabaseError(QStringLiteral("rollback without a transaction"));
  --depth_;
  if (joined_) {
    // Only this transaction's work goes; the savepoint stays to hold what the outer levels still do,
    // discarded at their end.
    ExecuteText("ROLLBACK TO joined");
    rolledBack_ = depth_ > 0;
    if (depth_ == 0) {
      joined_ = false;
      ExecuteText("RELEASE joined");
    }
    return;
  }
  sqlite3* db = CheckedHandle();
  if (!sqlite3_get_autocommit(db)) ExecuteText("ROLLBACK");
  if (depth_ > 0) {
    // Hold what the outer levels still do in a transaction of its own, to be discarded at their end.
    rolledBack_ = true;
    ExecuteText("BEGIN IMMEDIATE");
  } else {
    rolledBack_ = false;
  }
}

int64_t Database::LastInsertRowId() const { return sqlite3_last_insert_rowid(CheckedHandle()); }

int64_t Database::Changes() const { return sqlite3_changes64(CheckedHandle()); }

QStringList Database::StringColumn(const QString& sql, const QVariantList& params) const {
  Statement statement = const_cast<Database*>(this)->Prepare(sql);
  statement.BindAll(params);
  QStringList result;
  while (statement.Step()) result.append(statement.ColumnText(0));
  return result;
}

QStringList Database::TableNames() const {
  return StringColumn(
      QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                     "ESCAPE '\\' ORDER BY rowid"),
      {});
}

bool Database::HasTable(const QString& table) const {
  return !StringColumn(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                                      "COLLATE NOCASE"),
                       {table})
              .isEmpty();
}

QStringList Database::ColumnNames(const QString& table) const {
  return StringColumn(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table});
}

bool Database::HasColumn(const QString& table, const QString& column) const {
  return ColumnNames(table).contains(column, Qt::CaseInsensitive);
}

QStringList Database::IndexNames(const QString& table) const {
  return StringColumn(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 "
                                     "COLLATE NOCASE ORDER BY rowid"),
                      {table});
}

QString Database::QuoteIdentifier(const QString& name) {
  if (name.isEmpty() || name.contains(u'"') || name.contains(QChar(0)))
    throw DatabaseError(QStringLiteral("invalid identifier: %1").arg(name));
  return u'"' + name + u'"';
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Database& db) : db_(db) { db_.Begin(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Rollback();
  } catch (...) {
    // A destructor must not throw; the database is closed or its transaction already ended.
  }
}

void Transaction::Commit() {
  if (done_) throw DatabaseError(QStringLiteral("transaction already ended"));
  done_ = true;
  db_.Commit();
}

void Transaction::Rollback() {
  if (done_) throw DatabaseError(QStringLiteral("transaction already ended"));
  done_ = true;
  db_.Rollback();
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(Database& db) : db_(db) {}

void Query::SetSql(const QString& sql) {
  Close();
  statement_ = Statement();  // back to the cache before taking the next one
  statement_ = db_.Prepare(sql);
}

void Query::Bind(int index, const QVariant& value) { statement_.Bind(index, value); }

void Query::Bind(const QString& name, const QVariant& value) { statement_.Bind(name, value); }

void Query::Open() {
  Close();
  eof_ = !statement_.Step();
  open_ = true;
}

void Query::Close() {
  if (statement_.IsValid()) statement_.Reset();
  open_ = false;
  eof_ = true;
}

void Query::Next() {
  CheckRow();
  eof_ = !statement_.Step();
}

void Query::CheckRow() const {
  if (!open_) throw DatabaseError(QStringLiteral("query is not open"), Sql());
  if (eof_) throw DatabaseError(QStringLiteral("query has no current row"), Sql());
}

int Query::FieldCount() const { return statement_.ColumnCount(); }

QString Query::FieldName(int index) const { return statement_.ColumnName(index); }

bool Query::HasField(const QString& name) const { return statement_.ColumnIndex(name) >= 0; }

QVariant Query::Field(int index) const {
  CheckRow();
  if (index < 0 || index >= FieldCount())
    throw DatabaseError(QStringLiteral("field index %1 out of range").arg(index), Sql());
  return statement_.Column(index);
}

QVariant Query::Field(const QString& name) const {
  const int index = statement_.ColumnIndex(name);
  if (index < 0) throw DatabaseError(QStringLiteral("no field named %1").arg(name), Sql());
  return Field(index);
}

int64_t Query::ExecSql() {
  Close();
  statement_.Execute();
  return db_.Changes();
}

// ---------------------------------------------------------------------------------------------
// Table

Table::Table(Database& db, const QString& tableName) { Open(db, tableName); }

Database& Table::Db() const {
  if (db_ == nullptr || state_ == State::kInactive) throw DatabaseError(QStringLiteral("table is not open"));
  return *db_;
}

void Table::Open(Database& db, const QString& tableName) {
  Close();
  const QString quoted = Database::QuoteIdentifier(tableName);
  if (!db.HasTable(tableName)) throw DatabaseError(QStringLiteral("no table named %1").arg(tableName));
  db_ = &db;
  name_ = tableName;
  quoted_ = quoted;
  columns_ = db.ColumnNames(tableName);
  for (int i = 0; i < columns_.size(); ++i) columnIndex_.insert(columns_[i], i);
  state_ = State::kBrowse;
  First();
}

void Table::Close() {
  db_ = nullptr;
  name_.clear();
  quoted_.clear();
  columns_.clear();
  columnIndex_.clear();
  state_ = State::kInactive;
  eof_ = true;
  rowId_ = 0;
  values_.clear();
  changed_.clear();
}

int Table::ColumnIndex(const QString& column) const {
  const auto it = columnIndex_.constFind(column);
  if (it != columnIndex_.constEnd()) return *it;
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int Table::CheckedColumn(const QString& column) const {
  const int index = ColumnIndex(column);
  if (index < 0) throw DatabaseError(QStringLiteral("table %1 has no column %2").arg(name_, column));
  return index;
}

void Table::CheckBrowse(const char* action) const {
  Db();
  if (state_ != State::kBrowse)
    throw DatabaseError(
        QStringLiteral("%1 on table %2 while a row is being edited").arg(QString::fromLatin1(action), name_));
}

bool Table::Fetch(const QString& sql, const QVariantList& params) {
  Statement statement = Db().Prepare(sql);
  statement.BindAll(params);
  if (!statement.Step()) return false;
  rowId_ = statement.ColumnInt64(0);
  values_.resize(columns_.size());
  for (int i = 0; i < columns_.size(); ++i) values_[i] = statement.Column(i + 1);
  eof_ = false;
  return true;
}

bool Table::First() {
  CheckBrowse("First");
  eof_ = !Fetch(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid LIMIT 1").arg(quoted_), {});
  if (eof_) values_.fill(QVariant(), columns_.size());
  return !eof_;
}

bool Table::Last() {
  CheckBrowse("Last");
  eof_ = !Fetch(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid DESC LIMIT 1").arg(quoted_), {});
  if (eof_) values_.fill(QVariant(), columns_.size());
  return !eof_;
}

bool Table::Next() {
  CheckBrowse("Next");
  if (eof_) return false;
  const QString sql =
      QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ?1 ORDER BY rowid LIMIT 1").arg(quoted_);
  eof_ = !Fetch(sql, {QVariant(static_cast<qint64>(rowId_))});
  return !eof_;
}

bool Table::Locate(const QStringList& keyColumns, const QVariantList& values) {
  CheckBrowse("Locate");
  if (keyColumns.isEmpty() || keyColumns.size() != values.size())
    throw DatabaseError(QStringLiteral("Locate on %1 needs one value per key column").arg(name_));
  QString where;
  for (int i = 0; i < keyColumns.size(); ++i) {
    CheckedColumn(keyColumns[i]);
    if (i > 0) where += QStringLiteral(" AND ");
    where += Database::QuoteIdentifier(keyColumns[i]) + QStringLiteral(" IS ?") + QString::number(i + 1);
  }
  return Fetch(QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 ORDER BY rowid LIMIT 1").arg(quoted_, where),
               values);
}

int64_t Table::RecordCount() {
  return Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted_)).toLongLong();
}

void Table::EmptyTable() {
  CheckBrowse("EmptyTable");
  Db().Execute(QStringLiteral("DELETE FROM %1").arg(quoted_));
  First();
}

void Table::Delete() {
  CheckBrowse("Delete");
  if (eof_) throw DatabaseError(QStringLiteral("Delete on %1 without a current row").arg(name_));
  const qint64 deleted = rowId_;
  Db().Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted_), {deleted});
  eof_ =
      !Fetch(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ?1 ORDER BY rowid LIMIT 1").arg(quoted_),
             {deleted});
  if (eof_) values_.fill(QVariant(), columns_.size());
}

void Table::Append() {
  CheckBrowse("Append");
  values_.fill(QVariant(), columns_.size());
  changed_.assign(columns_.size(), false);
  state_ = State::kInsert;
}

void Table::Edit() {
  CheckBrowse("Edit");
  if (eof_) throw DatabaseError(QStringLiteral("Edit on %1 without a current row").arg(name_));
  changed_.assign(columns_.size(), false);
  state_ = State::kEdit;
}

void Table::SetField(const QString& column, const QVariant& value) {
  Db();
  if (state_ != State::kInsert && state_ != State::kEdit)
    throw DatabaseError(QStringLiteral("SetField on %1 outside Append or Edit").arg(name_));
  const int index = CheckedColumn(column);
  values_[index] = value;
  changed_[index] = true;
}

QVariant Table::Field(const QString& column) const {
  Db();
  return values_.value(CheckedColumn(column));
}

void Table::Post() {
  Database& db = Db();
  if (state_ != State::kInsert && state_ != State::kEdit)
    throw DatabaseError(QStringLiteral("Post on %1 outside Append or Edit").arg(name_));
  QString names;
  QVariantList params;
  for (int i = 0; i < columns_.size(); ++i) {
    if (!changed_[i]) continue;
    params.append(values_[i]);
    const QString quotedColumn = Database::QuoteIdentifier(columns_[i]);
    if (state_ == State::kInsert) {
      names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + quotedColumn;
    } else {
      names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + quotedColumn + QStringLiteral(" = ?") +
               QString::number(params.size());
    }
  }
  int64_t rowId = rowId_;
  if (state_ == State::kInsert) {
    if (params.isEmpty()) {
      db.Execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted_));
    } else {
      QString marks;
      for (int i = 1; i <= params.size(); ++i)
        marks += (i > 1 ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(i);
      db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted_, names, marks), params);
    }
    rowId = db.LastInsertRowId();
  } else if (!params.isEmpty()) {
    params.append(QVariant(static_cast<qint64>(rowId)));
    db.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(quoted_, names).arg(params.size()),
               params);
  }
  state_ = State::kBrowse;
  // Read the row back so that values the engine assigned (the autoincrement key) are current.
  const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoted_);
  eof_ = !Fetch(sql, {QVariant(static_cast<qint64>(rowId))});
}

void Table::Cancel() {
  Db();
  if (state_ == State::kBrowse) return;
  state_ = State::kBrowse;
  if (eof_) {
    values_.fill(QVariant(), columns_.size());
    return;
  }
  const QString sql = QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoted_);
  eof_ = !Fetch(sql, {QVariant(static_cast<qint64>(rowId_))});
}

}  // namespace tarvik
