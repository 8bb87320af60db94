#pragma once
// The main thread's event latency as a user feels it: a probe thread posts an event to the main thread
// every 10 ms and notes how long each waited before it ran; the longest wait is the longest time the
// main thread did not handle its events.
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tarvik::bench {

class LatencyProbe {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kInterval = std::chrono::milliseconds(10);

  explicit LatencyProbe(QObject& mainThreadObject) : target_(mainThreadObject) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const Clock::time_point posted = Clock::now();
        QMetaObject::invokeMethod(
            &target_,
            [this, posted] {
              waits_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            },
            Qt::QueuedConnection);
        std::this_thread::sleep_for(kInterval);
      }
    });
  }
  ~LatencyProbe() { Stop(); }
  LatencyProbe(const LatencyProbe&) = delete;
  LatencyProbe& operator=(const LatencyProbe&) = delete;
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Only once stopped and the posted events have run.
  const std::vector<double>& Waits() const { return waits_; }

 private:
  QObject& target_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<double> waits_;
};

// The value below which the share `p` (0 to 1) of the values lie; 1 gives the largest.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

}  // namespace tarvik::bench
