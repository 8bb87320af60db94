#include "platform/memory_hints.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tarvik {

void AdviseLargePages(void* data, qsizetype size) {
#ifdef Q_OS_LINUX
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t last = (start + uintptr_t(size)) & ~(kLargePage - 1);
  // A refused hint changes nothing but speed.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  Q_UNUSED(data);
  Q_UNUSED(size);
#endif
}

void PrefaultPages(void* data, qsizetype size) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
  const auto pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = start & ~(pageSize - 1);
  // A refused request changes nothing but speed.
  if (size > 0) madvise(reinterpret_cast<void*>(first), start + uintptr_t(size) - first, MADV_POPULATE_WRITE);
#else
  Q_UNUSED(data);
  Q_UNUSED(size);
#endif
}

}  // namespace tarvik
