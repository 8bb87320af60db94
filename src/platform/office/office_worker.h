#pragma once
// One thread that owns every reference into the office: callers hand it work and wait for the
// result, so the office's objects are never touched from two threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tarvik {

class OfficeWorker {
 public:
  OfficeWorker();
  ~OfficeWorker();
  OfficeWorker(const OfficeWorker&) = delete;
  OfficeWorker& operator=(const OfficeWorker&) = delete;

  // Runs `work` on the worker and returns its result; what it throws reaches the caller.
  template <typename F>
  auto Run(F work) -> decltype(work()) {
    using R = decltype(work());
    std::packaged_task<R()> task(std::move(work));
    std::future<R> result = task.get_future();
    Post([&task] { task(); });
    return result.get();
  }

 private:
  void Post(std::function<void()> work);
  void Loop();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tarvik
