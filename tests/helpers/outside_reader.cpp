// Reads a database as another program does (a viewer, a backup): through SQLite's own file layer in a
// process of its own, on a connection that could write, closing as the file's last user would. It
// prints whether another process had the write-ahead log's index in use when it came, then the first
// column of the first row of its query.
// Usage: outside_reader FILE SQL
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// 1 when a process holds the byte of the "-shm" that SQLite's users keep locked while they use it,
// 0 when none does, -1 when there is no index to look at.
int LogIndexInUse(const std::string& database) {
  const int descriptor = open((database + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 128;
  lock.l_len = 1;
  const int inUse = fcntl(descriptor, F_GETLK, &lock) == 0 ? lock.l_type != F_UNLCK : -1;
  close(descriptor);
  return inUse;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: outside_reader FILE SQL\n");
    return 2;
  }
  std::printf("index in use: %d\n", LogIndexInUse(argv[1]));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
  }
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, argv[2], -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    std::printf("result: %s\n", text != nullptr ? text : "");
  } else {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], sqlite3_errmsg(db));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rc == SQLITE_ROW ? 0 : 1;
}
