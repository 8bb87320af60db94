#pragma once
// The rows of the pit lane monitor, apart from the window: the cars in the pit lane now (the model's
// pit-lane order, or by pit-in time), then the cars back on the circuit with their most recent stop,
// latest first. Each row holds its texts in the monitor's default column order ("#", "Nr", "Driver",
// "Gap", "Lap", "Line", "Elapsed", "P", "PitIn", "PitLane", "CountDown"); the window writes each text
// into the column that holds its title. Read from the view copy, once per refresh: the work follows the
// number of cars, never the length of the race.
#include <QList>
#include <QStringList>

namespace tarvik {

struct PitLaneMonitorOptions {
  bool showAllCars = true;    // else only the team cars and the cars checked by the user
  bool showLastStops = true;  // also the cars on the circuit that have stopped, by their last stop
  bool hideInactive = false;  // leave out the cars in the pit lane with no stop under way (garage)
  bool sortByPitIn = false;   // the cars in the pit lane by pit-in time instead of pit-lane order
};

QList<QStringList> PitLaneMonitorRows(const PitLaneMonitorOptions& options);

}  // namespace tarvik
