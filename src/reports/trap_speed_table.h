#pragma once
// The trap speed analysis without its window: the in-memory table "TrapSpeed" with one row per car
// (or, in the driver mode, per car and driver) holding, for every speed trap of the track (its timed
// "T" sections, in track order), the row's best time through the trap, its speed deficit to the
// fastest row per mile of trap, its rank in the trap and where the time was set, and the row's best
// lap, top speed over all traps, engine and class.
//
// A trap's fields are named by its position among the timed sections ("S1" for the second trap's
// time, "Delta1", "SR1", "S1_Lap" ...), never by the trap's name, so that no section name from the
// feed becomes a field, index or filter; Traps() says which trap each position held when the fields
// were built. A row without a time in a trap holds nothing there.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/mem_table.h"

namespace tarvik {

// One trap: a timed section of the track, found in the section list by its name.
struct TrapSection {
  QString Name;
  int32_t Section = -1;  // index in the track's section list, -1 when not found
  double Length = 0;     // miles
  bool Pit = false;      // a "P" in the section's type
  // Only a named trap of the section list with a length is measured.
  bool Usable() const { return !Name.isEmpty() && Section >= 0 && Length > 0; }
};

// The track's traps now, in the order of its timed sections (unusable ones keep their position).
QList<TrapSection> TrackTraps();

// The speed of `time` (time units of the view's session) over `miles`, in mph; 0 for no time.
double TrapSpeed(double miles, int64_t time);

// The options of the window that decide the rows.
struct TrapSpeedOptions {
  bool ShowAll = false;                 // "Show All": else only the cars ticked in the results grid
  bool ShowByDrivers = false;           // "Show By Drivers": one row per car and driver
  bool IncludeInvalidatedLaps = false;  // trap times from every lap, not the car's valid bests
  bool ExcludeOtherClasses = false;     // only the team car's class
  bool ShowPitTraps = false;            // pit traps get deltas and ranks against the shown rows
  bool SortByTopSpeed = false;
  // The driver mode counts a lap of this driver (his rating is shown); none counts every lap.
  std::function<bool(const QString& driver)> DriverCounts;
};

// The field names of trap position j.
QString TrapTimeField(int j);   // "S" + j
QString TrapDeltaField(int j);  // "Delta" + j
QString TrapRankField(int j);   // "SR" + j

class TrapSpeedTable {
 public:
  TrapSpeedTable();
  ~TrapSpeedTable();

  MemTable* Table() { return table_.get(); }
  const MemTable* Table() const { return table_.get(); }
  // The traps the fields were built for, by position.
  const QList<TrapSection>& Traps() const { return traps_; }
  // Whether the table has the fields of trap position j for the trap named `name`.
  bool HasTrap(int j, const QString& name) const;

  QString SortSpec;
  QString PreviousSortSpec;

  // Rebuilds the rows (and, with rebuildFields or no table, the fields for the track's traps now; the
  // sort is then applied again, else the current order stays). Returns false when no row was built
  // while only the selected cars were asked for: the caller then shows all cars and builds again.
  bool Build(const TrapSpeedOptions& options, bool rebuildFields);
  // Orders the rows: by top speed (the sort field breaking ties) or by the sort and previous sort.
  void ApplySort(bool sortByTopSpeed);
  // The table is gone (a new session); the next build creates it with the new track's traps.
  void Delete();

 private:
  void CreateTable();
  void FillCarRows(const TrapSpeedOptions& options);
  void FillDriverRows(const TrapSpeedOptions& options);
  void RankTraps(const TrapSpeedOptions& options);

  std::unique_ptr<MemTable> table_;
  QList<TrapSection> traps_;
};

}  // namespace tarvik
