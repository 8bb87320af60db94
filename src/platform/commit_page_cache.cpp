#include "platform/commit_page_cache.h"

#include <sqlite3.h>

namespace tarvik {
namespace {

// SQLite's default page cache, which the layer forwards to.
sqlite3_pcache_methods2& Inner() {
  static sqlite3_pcache_methods2 methods{};
  return methods;
}

// The file offset SQLite locks at; its page is never a page of the database.
constexpr unsigned kLockByteOffset = 0x40000000;

struct Cache {
  sqlite3_pcache* inner;
  unsigned lockPage;
  unsigned highestKey;  // the highest page number in use, the lock page's passing swaps aside
};

Cache& Of(sqlite3_pcache* cache) { return *reinterpret_cast<Cache*>(cache); }

int Init(void* arg) { return Inner().xInit(arg); }
void Shutdown(void* arg) { Inner().xShutdown(arg); }

sqlite3_pcache* Create(int pageSize, int extraSize, int purgeable) {
  sqlite3_pcache* inner = Inner().xCreate(pageSize, extraSize, purgeable);
  if (inner == nullptr) return nullptr;
  auto* cache = static_cast<Cache*>(sqlite3_malloc(sizeof(Cache)));
  if (cache == nullptr) {
    Inner().xDestroy(inner);
    return nullptr;
  }
  *cache = {inner, kLockByteOffset / unsigned(pageSize) + 1, 0};
  return reinterpret_cast<sqlite3_pcache*>(cache);
}

void CacheSize(sqlite3_pcache* cache, int pages) { Inner().xCachesize(Of(cache).inner, pages); }
int PageCount(sqlite3_pcache* cache) { return Inner().xPagecount(Of(cache).inner); }

sqlite3_pcache_page* Fetch(sqlite3_pcache* cache, unsigned key, int create) {
  Cache& c = Of(cache);
  sqlite3_pcache_page* page = Inner().xFetch(c.inner, key, create);
  if (page != nullptr && key > c.highestKey) c.highestKey = key;
  return page;
}

void Unpin(sqlite3_pcache* cache, sqlite3_pcache_page* page, int discard) {
  Inner().xUnpin(Of(cache).inner, page, discard);
}

// A page split renumbers its pages through the lock page (old -> lock page -> new), all at once.
void Rekey(sqlite3_pcache* cache, sqlite3_pcache_page* page, unsigned oldKey, unsigned newKey) {
  Cache& c = Of(cache);
  Inner().xRekey(c.inner, page, oldKey, newKey);
  if (newKey != c.lockPage && newKey > c.highestKey) c.highestKey = newKey;
}

void Truncate(sqlite3_pcache* cache, unsigned limit) {
  Cache& c = Of(cache);
  if (limit > c.highestKey) return;  // no page at `limit` or beyond
  Inner().xTruncate(c.inner, limit);
  c.highestKey = limit > 0 ? limit - 1 : 0;
}

void Destroy(sqlite3_pcache* cache) {
  Inner().xDestroy(Of(cache).inner);
  sqlite3_free(cache);
}

void Shrink(sqlite3_pcache* cache) { Inner().xShrink(Of(cache).inner); }

}  // namespace

bool InstallCommitPageCache() {
  static const bool installed = [] {
    if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &Inner()) != SQLITE_OK) return false;
    static const sqlite3_pcache_methods2 methods{1,         Inner().pArg, Init,  Shutdown, Create,
                                                 CacheSize, PageCount,    Fetch, Unpin,    Rekey,
                                                 Truncate,  Destroy,      Shrink};
    return sqlite3_config(SQLITE_CONFIG_PCACHE2, &methods) == SQLITE_OK;
  }();
  return installed;
}

}  // namespace tarvik
