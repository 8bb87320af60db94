/*
 * Works out a car's push-to-pass use, tyre code and body readings by plain arithmetic on its
 * arguments. SimTelemetryAt counts the bursts begun so far, turns them into seconds used and takes
 * those from the budget.
 */
#include "sim_telemetry.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr int kPushToPassBudget = 200;  // seconds per session
constexpr int64_t kBurstEvery = 60;     // seconds
constexpr int64_t kBurstLength = 8;

}  // namespace

FeedTelemetry SimTelemetryAt(const QByteArray& number, int carIndex, int64_t second, int pitStops,
                             int lastPitLap) {
  // Car 0 starts at second 0, car 1 at 49, car 2 at 38; the outer remainder turns 60 back into 0.
  const int64_t firstBurst = (kBurstEvery - (11 * carIndex) % kBurstEvery) % kBurstEvery;
  int64_t used = 0;
  int bursts = 0;
  bool inBurst = false;
  if (second >= firstBurst) {
    const int64_t since = second - firstBurst;
    bursts = static_cast<int>(since / kBurstEvery) + 1;
    inBurst = since % kBurstEvery < kBurstLength;
    // Earlier bursts count in full, the latest up to its length: 70 seconds after the first start,
    // 8 + 8 = 16 are used.
    used = (bursts - 1) * kBurstLength + std::min(kBurstLength, since % kBurstEvery);
  }
  FeedTelemetry telemetry;
  telemetry.number = number;
  telemetry.tyre = QByteArray(pitStops % 2 == 0 ? "P" : "A") + "X" + QByteArray::number(lastPitLap);
  telemetry.pushToPassLeft = static_cast<int>(std::max<int64_t>(0, kPushToPassBudget - used));
  telemetry.overtakeActive = inBurst && telemetry.pushToPassLeft > 0;
  // The count stops at 200 / 8 = 25 once the budget is gone.
  telemetry.overtakeEvents = telemetry.pushToPassLeft > 0 ? bursts : kPushToPassBudget / kBurstLength;
  return telemetry;
}

FeedBiometric SimBiometricAt(const QByteArray& number, int carIndex, int64_t second) {
  FeedBiometric biometric;
  biometric.number = number;
  biometric.heartRate = 135 + (second + carIndex) % 30 + 0.5 * (carIndex % 2);
  biometric.respirationRate = 28 + (second / 7 + carIndex) % 10;
  biometric.skinTemperature = 34.5 + 0.1 * (carIndex % 10);
  return biometric;
}

}  // namespace tarvik
