/*
 * Holds one process-wide error number, 0 at the start, that any thread may set or read.
 */
#include "platform/write_faults.h"

#include <atomic>

namespace tarvik {
namespace {

// Relaxed order is enough, since no other data is published with the number.
std::atomic<int> injected{0};

}  // namespace

void SetInjectedWriteFault(int systemError) { injected.store(systemError, std::memory_order_relaxed); }

int InjectedWriteFault() { return injected.load(std::memory_order_relaxed); }

}  // namespace tarvik
