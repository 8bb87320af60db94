#include "strategy/pit_lane_monitor_rows.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "scoreboard/scoreboard_cell_look.h"
#include "strategy/pit_window_calculation.h"

namespace tarvik {
namespace {

enum Column { kRow, kNr, kDriver, kGap, kLap, kLine, kElapsed, kP, kPitIn, kPitLane, kCountDown, kColumns };

int TimeFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }

double Seconds(int64_t timeUnits) { return double(timeUnits) / 1000.0 / TimeFactor(); }

QString TimeText(double seconds, bool compact) {
  return FormatSeconds(seconds, compact, std::max(std::min(ViewSessionInfo.TimeDigits, PitStopDigits), 0));
}

bool InPitLane(const TCompetitorInfo& car) {
  return car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0;
}

// The stop the car is making now: its last one, entered and not yet left.
const TSectionTimes* StopUnderWay(const TCompetitorInfo& car) {
  if (car.PitStopTimes.isEmpty()) return nullptr;
  const TSectionTimes& last = car.PitStopTimes.last();
  return last.StartElapsed >= 1 && last.SectionTime < 1 ? &last : nullptr;
}

// The car's last stop once it is back on the circuit.
const TSectionTimes* CompletedLastStop(const TCompetitorInfo& car) {
  if (car.PitStopTimes.isEmpty() || InPitLane(car)) return nullptr;
  const TSectionTimes& last = car.PitStopTimes.last();
  return last.SectionTime >= 1 ? &last : nullptr;
}

// Running cars are "Active" on the circuit, or in the pit lane with a stop under way; the others sit
// in the garage, have retired or stopped crossing lines.
bool IsInactive(const TCompetitorInfo& car) {
  return InPitLane(car) ? StopUnderWay(car) == nullptr : car.Status != QLatin1String("Active");
}

bool Shown(const TCompetitorInfo& car, const PitLaneMonitorOptions& options) {
  if (options.hideInactive && IsInactive(car)) return false;
  return options.showAllCars || car.Selected || IsTeamCarNumber(car.Number);
}

// The car's gap to the leader, unless it is no gap: a time below 0 shows nothing. The running order
// gives one to a car counted a lap down that crossed their last common line ahead of the leader (a car
// in or just out of the pit lane); its gap is known again at its next crossing.
QString GapToLeader(const TCompetitorInfo& car) {
  return car.TimeBLeader.trimmed().startsWith(u'-') ? QString() : car.TimeBLeader;
}

QStringList RowTexts(const TCompetitorInfo& car, const TSectionTimes* stop, bool underWay) {
  QStringList texts(kColumns);
  texts[kNr] = car.Number;
  texts[kDriver] = car.Driver.isEmpty() ? (car.FirstName + u' ' + car.LastName).trimmed() : car.Driver;
  texts[kGap] = GapToLeader(car);
  texts[kLap] = QString::number(stop ? stop->SectionIndex : car.Laps);
  texts[kLine] = car.Telemetry.LastLine;
  if (car.Rank >= 1) texts[kP] = QString::number(car.Rank);
  if (!stop) return texts;
  if (stop->StartElapsed >= 1) {
    texts[kPitIn] = TimeText(Seconds(stop->StartElapsed), false);
    texts[kElapsed] = TimeText(
        Seconds(int64_t(stop->StartElapsed) - ViewSessionInfo.StartTime - ViewSessionInfo.ElapsedOffset), true);
  }
  if (!underWay) {
    texts[kPitLane] = TimeText(Seconds(stop->SectionTime), true);
    return texts;
  }
  const std::optional<double> inPit = SecondsSincePitEntry(*stop, ViewSessionInfo);
  if (inPit) texts[kPitLane] = TimeText(*inPit, true);
  if (MinimumRequiredPitTime >= 1)
    texts[kCountDown] = TimeText(std::max(Seconds(MinimumRequiredPitTime) - inPit.value_or(0), 0.0), true);
  return texts;
}

// The shown cars of the pit lane, in pit-lane order or by pit-in time (cars with no stop under way last).
std::vector<int32_t> PitLaneSlots(const ArrayOfCompetitors& cars, const PitLaneMonitorOptions& options) {
  std::vector<int32_t> chosen;
  for (qsizetype place = 1; place < PitLaneOrder.size(); ++place) {
    const int32_t slot = PitLaneOrder.at(place).Slot;
    if (IsValidSlot(cars, slot) && Shown(cars.at(slot), options)) chosen.push_back(slot);
  }
  if (options.sortByPitIn) {
    std::stable_sort(chosen.begin(), chosen.end(), [&cars](int32_t a, int32_t b) {
      const TSectionTimes* stopA = StopUnderWay(cars.at(a));
      const TSectionTimes* stopB = StopUnderWay(cars.at(b));
      if (!stopA || !stopB) return stopA != nullptr && stopB == nullptr;
      return stopA->StartElapsed < stopB->StartElapsed;
    });
  }
  return chosen;
}

// The shown cars back on the circuit after a stop, the latest pit-in first.
std::vector<int32_t> LastStopSlots(const ArrayOfCompetitors& cars, const PitLaneMonitorOptions& options) {
  std::vector<int32_t> chosen;
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    const TCompetitorInfo& car = cars.at(slot);
    if (CompletedLastStop(car) && Shown(car, options)) chosen.push_back(slot);
  }
  std::stable_sort(chosen.begin(), chosen.end(), [&cars](int32_t a, int32_t b) {
    return CompletedLastStop(cars.at(a))->StartElapsed > CompletedLastStop(cars.at(b))->StartElapsed;
  });
  return chosen;
}

}  // namespace

QList<QStringList> PitLaneMonitorRows(const PitLaneMonitorOptions& options) {
  const ArrayOfCompetitors& cars = *ViewCompetitors;
  QList<QStringList> rows;
  for (const int32_t slot : PitLaneSlots(cars, options)) {
    const TCompetitorInfo& car = cars.at(slot);
    rows.append(RowTexts(car, StopUnderWay(car), true));
  }
  if (options.showLastStops) {
    for (const int32_t slot : LastStopSlots(cars, options)) {
      const TCompetitorInfo& car = cars.at(slot);
      rows.append(RowTexts(car, CompletedLastStop(car), false));
    }
  }
  for (qsizetype row = 0; row < rows.size(); ++row) rows[row][kRow] = QString::number(row + 1);
  return rows;
}

}  // namespace tarvik
