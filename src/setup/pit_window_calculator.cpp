#include "setup/pit_window_calculator.h"

#include <QSet>
#include <cmath>
#include <limits>

#include "common/rounding.h"
#include "model/order_building.h"

namespace tarvik {

namespace {

// The settle loop of the green race gives up after this many corrections.
constexpr int kSettleRounds = 64;

int64_t Ceil(double value) { return Trunc(std::ceil(value)); }

// The stop count with the pace laps at the green economy: the test that the green race has settled.
double SettleStops(const PitCalculatorInputs& in, int64_t laps) {
  return (laps + in.paceLaps) / (in.capacity / (in.trackLength / in.greenEconomy)) - 1;
}

int64_t LapsAfterStops(const PitCalculatorInputs& in, double stops) {
  return Ceil(static_cast<double>(in.duration - Ceil(stops) * in.pitTime) / in.greenLapTime);
}

int64_t GreenFinish(const PitCalculatorInputs& in, int64_t laps) {
  return laps * in.greenLapTime + Ceil(StopsFor(in, laps, 0)) * in.pitTime;
}

// Among lap counts the settle loop went round: the longest race that ends within the duration, else
// the one that ends first.
int64_t ChooseSettledLaps(const PitCalculatorInputs& in, const QSet<int64_t>& tried) {
  int64_t best = -1;
  int64_t earliest = *tried.cbegin();
  for (const int64_t laps : tried) {
    if (GreenFinish(in, laps) <= in.duration && laps > best) best = laps;
    if (GreenFinish(in, laps) < GreenFinish(in, earliest)) earliest = laps;
  }
  return best >= 0 ? best : earliest;
}

struct GreenRace {
  int64_t laps = 0;
  double stops = 0;
};

// Laps fit into the duration less the stops they need; the stops change with the laps, so the count
// is corrected until the stops agree. Counts that alternate around a whole stop end the loop.
GreenRace SettleGreenRace(const PitCalculatorInputs& in) {
  GreenRace race;
  race.laps = Ceil(static_cast<double>(in.duration) / in.greenLapTime);
  race.stops = StopsFor(in, race.laps, 0);
  race.laps = LapsAfterStops(in, race.stops);
  QSet<int64_t> tried;
  for (int round = 0; Ceil(race.stops) != Ceil(SettleStops(in, race.laps)); ++round) {
    if (tried.contains(race.laps) || round == kSettleRounds) {
      tried.insert(race.laps);
      race.laps = ChooseSettledLaps(in, tried);
      race.stops = StopsFor(in, race.laps, 0);
      break;
    }
    tried.insert(race.laps);
    race.stops = StopsFor(in, race.laps, 0);
    race.laps = LapsAfterStops(in, race.stops);
  }
  return race;
}

int64_t YellowFinish(const PitCalculatorInputs& in, int64_t greenLaps, double stops) {
  return greenLaps * in.greenLapTime + in.yellowLaps * in.yellowLapTime + Ceil(stops) * in.pitTime;
}

// Adds green laps until the race with the yellow laps fills the duration.
void FillDuration(const PitCalculatorInputs& in, int64_t& greenLaps, double& stops) {
  while (YellowFinish(in, greenLaps, stops) < in.duration) {
    ++greenLaps;
    stops = StopsFor(in, greenLaps, in.yellowLaps);
  }
}

void SetYellowRace(const PitCalculatorInputs& in, int64_t greenLaps, double stops, PitCalculation& out) {
  out.yellowRaceLaps = static_cast<int32_t>(greenLaps + in.yellowLaps);
  out.yellowStops = stops;
  out.yellowFinish = YellowFinish(in, greenLaps, stops);
}

PitCalculation TimedRace(const PitCalculatorInputs& in) {
  PitCalculation out;
  out.kind = PitCalculatorCase::Timed;
  const GreenRace green = SettleGreenRace(in);
  out.greenLaps = static_cast<int32_t>(green.laps);
  out.greenStops = green.stops;
  out.greenFinish = green.laps * in.greenLapTime + Ceil(green.stops) * in.pitTime;

  const double lapTime = static_cast<double>(in.greenLapTime);
  int64_t greenLaps = Trunc(green.laps - in.pitTime / lapTime * Ceil(green.stops) -
                            in.yellowLapTime / lapTime * in.yellowLaps + in.yellowLaps) -
                      in.yellowLaps;
  double stops = StopsFor(in, greenLaps, in.yellowLaps);
  FillDuration(in, greenLaps, stops);
  SetYellowRace(in, greenLaps, stops, out);
  return out;
}

PitCalculation LapsWithTimeLimit(const PitCalculatorInputs& in) {
  PitCalculation out;
  out.kind = PitCalculatorCase::LapsWithTimeLimit;
  GreenRace green = SettleGreenRace(in);
  if (green.laps > in.raceLaps) green = {in.raceLaps, StopsFor(in, in.raceLaps, 0)};
  out.greenLaps = static_cast<int32_t>(green.laps);
  out.greenStops = green.stops;
  out.greenFinish = green.laps * in.greenLapTime + Trunc(green.stops + 1) * in.pitTime;

  const double lapTime = static_cast<double>(in.greenLapTime);
  const int64_t greenDuration = in.duration - in.yellowLaps * in.yellowLapTime;
  int64_t greenLaps = Ceil(greenDuration / lapTime);
  double stops = StopsFor(in, greenLaps, in.yellowLaps);
  greenLaps = Ceil((greenDuration - Ceil(stops * in.pitTime)) / lapTime);
  stops = StopsFor(in, greenLaps, in.yellowLaps);
  FillDuration(in, greenLaps, stops);
  if (greenLaps + in.yellowLaps > in.raceLaps) {
    greenLaps = in.raceLaps - in.yellowLaps;
    stops = StopsFor(in, greenLaps, in.yellowLaps);
  }
  SetYellowRace(in, greenLaps, stops, out);
  return out;
}

PitCalculation LapsRace(const PitCalculatorInputs& in) {
  PitCalculation out;
  out.kind = PitCalculatorCase::Laps;
  out.greenLaps = in.raceLaps;
  out.greenStops = StopsFor(in, in.raceLaps, 0);
  out.greenFinish = in.raceLaps * in.greenLapTime + Ceil(out.greenStops) * in.pitTime;
  const int64_t greenLaps = in.raceLaps - in.yellowLaps;
  SetYellowRace(in, greenLaps, StopsFor(in, greenLaps, in.yellowLaps), out);
  return out;
}

bool FuelUsable(const PitCalculatorInputs& in) {
  return in.capacity > 0 && in.greenEconomy > 0 && in.yellowEconomy > 0 && in.trackLength > 0 &&
         std::isfinite(in.capacity) && std::isfinite(in.greenEconomy) && std::isfinite(in.yellowEconomy) &&
         std::isfinite(in.trackLength);
}

// A duration of more laps than any race has would keep the lap-by-lap loops going for ever.
bool DurationPlausible(const PitCalculatorInputs& in) {
  return in.duration / in.greenLapTime <= kMaxPlausibleIndex && in.raceLaps <= kMaxPlausibleIndex;
}

}  // namespace

double StopsFor(const PitCalculatorInputs& in, double greenLaps, double yellowLaps) {
  return (greenLaps / in.greenEconomy + (yellowLaps + in.paceLaps) / in.yellowEconomy) * in.trackLength /
             in.capacity -
         1;
}

PitCalculation CalculatePitWindows(const PitCalculatorInputs& in) {
  PitCalculation out;
  const bool timed = in.raceLaps == 0 && in.duration > 0;
  const bool limited = in.raceLaps > 0 && in.duration > 0 && in.greenLapTime > 0;
  if (!timed && in.raceLaps <= 0) {
    out.kind = PitCalculatorCase::DistanceOrDuration;
    return out;
  }
  if (!FuelUsable(in) || ((timed || limited) && (in.greenLapTime <= 0 || !DurationPlausible(in))) ||
      in.raceLaps > kMaxPlausibleIndex) {
    return out;
  }
  if (timed) return TimedRace(in);
  if (limited) return LapsWithTimeLimit(in);
  return LapsRace(in);
}

}  // namespace tarvik
