#include "common/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik {

namespace {
constexpr int kMostThreads = 8;
}

int ParallelThreads() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostThreads)); }

void ParallelFor(qsizetype count, const std::function<void(qsizetype)>& work, int threads) {
  if (threads <= 0) threads = ParallelThreads();
  threads = int(std::min<qsizetype>(threads, count));
  std::atomic<qsizetype> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto take = [&] {
    for (qsizetype i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(take);
  take();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarvik
