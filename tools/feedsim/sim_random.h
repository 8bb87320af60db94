#pragma once
// A small random generator whose sequence is the same on every platform and compiler (the standard
// distributions are not), so one seed always gives byte-for-byte the same session.
#include <cstdint>

namespace tarvik {

class SimRandom {
 public:
  explicit SimRandom(uint64_t seed) : state_(seed) {}

  // An independent stream for one part of the session (a car, the weather...), so that adding a car
  // or a message kind does not shift the numbers of every other part.
  static SimRandom Stream(uint64_t seed, uint64_t stream) {
    SimRandom mixer(seed ^ (stream * 0xD1B54A32D192ED03ull));
    return SimRandom(mixer.Next());
  }

  // SplitMix64.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Uniform in [0, count); count must be above 0.
  int Below(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }

 private:
  uint64_t state_;
};

}  // namespace tarvik
