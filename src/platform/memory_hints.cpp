#include "platform/memory_hints.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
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

}  // namespace tarvik
