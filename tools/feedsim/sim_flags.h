#pragma once
// The flag periods of a synthetic session: green from the start, a few yellows planned ahead (the
// cars' pace depends on them), and the checkered flag once the winner is known.
#include <QList>
#include <cstdint>

namespace tarvik {

class SimRandom;

struct SimFlagPeriod {
  int64_t start = 0;  // elapsed time units
  char flag = 'G';
};

class SimFlags {
 public:
  SimFlags();

  // Yellow periods spread over the first 85% of the expected race, each 2 to 3 yellow laps long.
  void PlanYellows(int count, int64_t expectedDuration, int64_t yellowLap, SimRandom& random);
  // From `start` on the flag is checkered; later periods are dropped.
  void Checkered(int64_t start);

  char At(int64_t elapsed) const;
  // Number (1-based) of the period in force at `elapsed`.
  int PeriodAt(int64_t elapsed) const;
  const QList<SimFlagPeriod>& Periods() const { return periods_; }

 private:
  QList<SimFlagPeriod> periods_;
};

}  // namespace tarvik
