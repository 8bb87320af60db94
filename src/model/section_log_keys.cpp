#include "model/section_log_keys.h"

#include <sqlite3.h>

#include <QHashFunctions>
#include <atomic>
#include <mutex>
#include <vector>

#include "model/columns_of.h"

namespace tarvik {
namespace {

// 1 MB of bits: the section times of a 24-hour race set about one in seven, so a section time never
// written is taken for a written one (and looked up) about once in a hundred.
constexpr size_t kFilterWords = size_t{1} << 17;
constexpr int kBitsPerKey = 3;

// The hook below changes `complete` from whichever thread runs a statement, so it takes no lock; the
// rest is read and changed under the mutex, which is never held while a statement runs (a statement may
// wait for the database's writing thread, which may be about to take it).
struct KeyFilter {
  std::mutex mutex;
  sqlite3* connection = nullptr;     // the connection whose writes the filter follows (only compared)
  std::atomic<bool> complete{false};  // every row of the file's SectionLog is in the filter
  int64_t dataVersion = 0;           // changes when another connection commits into the file
  std::vector<uint64_t> words;
};

KeyFilter& Filter() {
  static KeyFilter filter;
  return filter;
}

// Set on the thread that runs a write of the section log's own writers.
thread_local bool ownWrite = false;

// Any other insert or update of a SectionLog row may have written a section time the filter lacks.
void OnRowChange(void* filter, int change, const char* database, const char* table, sqlite3_int64) {
  if (ownWrite || change == SQLITE_DELETE) return;
  if (sqlite3_stricmp(database, "main") != 0 || sqlite3_stricmp(table, "SectionLog") != 0) return;
  static_cast<KeyFilter*>(filter)->complete.store(false, std::memory_order_relaxed);
}

// The key's texts as the file stores them, cut to their column's width; false for a text that is not
// plain ASCII, whose stored form the filter does not follow.
bool StoredText(const RowText& text, int width, QByteArray& stored) {
  return text.Read([&](auto whole) {
    const auto kept = width > 0 ? whole.left(width) : whole;
    stored.resize(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
      const char16_t c = QChar(kept[i]).unicode();
      if (c >= 0x80) return false;
      stored[i] = char(c);
    }
    return true;
  });
}

bool KeyHash(const SectionLogRow& row, size_t& hash) {
  static const int codeWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("SessionCode"));
  static const int numberWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("Number"));
  static const int sectionWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("Section"));
  thread_local QByteArray code, number, section;
  if (!StoredText(row.SessionCode, codeWidth, code) || !StoredText(row.Number, numberWidth, number) ||
      !StoredText(row.Section, sectionWidth, section))
    return false;
  hash = qHashMulti(0, code, number, section, row.TransponderID, row.Lap, row.SectionTime);
  return true;
}

// The bits of a key, from its hash: each a step of a 64-bit mixing sequence.
template <typename Visit>
void ForEachBit(size_t hash, Visit visit) {
  uint64_t state = hash;
  for (int i = 0; i < kBitsPerKey; ++i) {
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t mixed = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    mixed ^= mixed >> 31;
    const uint64_t bit = mixed % (kFilterWords * 64);
    visit(bit / 64, uint64_t{1} << (bit % 64));
  }
}

int64_t DataVersion(Database& db) {
  static const CachedSql sql(QStringLiteral("PRAGMA data_version"));
  Statement s = db.Prepare(sql);
  return s.Step() ? s.ColumnInt64(0) : -1;
}

bool SectionLogEmpty(Database& db) {
  static const CachedSql sql(QStringLiteral("SELECT 1 FROM SectionLog LIMIT 1"));
  Statement s = db.Prepare(sql);
  return !s.Step();
}

bool AllBitsSet(const KeyFilter& filter, size_t hash) {
  bool all = true;
  ForEachBit(hash, [&](size_t word, uint64_t bit) { all = all && (filter.words[word] & bit) != 0; });
  return all;
}

// Starts following `connection` (whose SectionLog holds `empty` rows): from an empty table on, every row
// written through the section log's writers goes into the filter.
void Follow(KeyFilter& filter, sqlite3* connection, bool empty, int64_t version) {
  const std::lock_guard lock(filter.mutex);
  sqlite3_update_hook(connection, OnRowChange, &filter);
  filter.connection = connection;
  filter.words.assign(kFilterWords, 0);
  filter.dataVersion = version;
  filter.complete.store(empty, std::memory_order_relaxed);
}

}  // namespace

bool SectionLogSurelyLacks(Database& db, const SectionLogRow& row) {
  size_t hash = 0;
  if (!KeyHash(row, hash)) return false;
  KeyFilter& filter = Filter();
  try {
    sqlite3* const connection = db.Handle();
    if (connection == nullptr) return false;
    const int64_t version = DataVersion(db);
    {
      const std::lock_guard lock(filter.mutex);
      // The hook names the filter on a connection it follows; a new connection has none.
      if (sqlite3_update_hook(connection, OnRowChange, &filter) == &filter &&
          filter.connection == connection) {
        if (version != filter.dataVersion) filter.complete.store(false, std::memory_order_relaxed);
        return filter.complete.load(std::memory_order_relaxed) && !AllBitsSet(filter, hash);
      }
    }
    const bool empty = SectionLogEmpty(db);
    Follow(filter, connection, empty, version);
    return empty;
  } catch (const DatabaseError&) {
    return false;  // the look-up that follows reports what is wrong
  }
}

SectionLogKeyWrite::SectionLogKeyWrite(Database& db, const SectionLogRow& row) {
  ownWrite = true;
  size_t hash = 0;
  if (!KeyHash(row, hash)) return;
  sqlite3* const connection = db.Handle();
  KeyFilter& filter = Filter();
  // Taken before the write runs: a section time in the filter whose row was not written costs a look-up.
  const std::lock_guard lock(filter.mutex);
  if (filter.connection != connection || filter.words.empty()) return;
  ForEachBit(hash, [&](size_t word, uint64_t bit) { filter.words[word] |= bit; });
}

SectionLogKeyWrite::~SectionLogKeyWrite() { ownWrite = false; }

}  // namespace tarvik
