#pragma once
// The pit stop analysis table, built without a window from the live model (RefreshPitStops): one row
// per pit stop of every car shown, with the in-lap, pit-lane and out-lap times, their total, the
// average per lap and the time lost against a base lap, the lap times around the stop, the laps since
// the previous stop (green and yellow) with the fuel used over them, the positions before and after,
// and the section times of the in-lap and out-lap sides; with "Add Pit Stop At Checker", one more row
// per car for the laps run since its last stop once the session has ended. Times are seconds.
//
// The section columns are addressed by the section's index: their storage names are "IN_<index>" and
// "OUT_<index>", and their headers ("IN-" + section name, "OUT-" + section name) are labels kept apart,
// so a section name can never reach another column.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/mem_table.h"

namespace tarvik {

// The window's options that the table build reads.
struct PitStopOptions {
  bool ShowAllCars = false;
  bool TimeLostVsLeader = false;
  bool ShowPrePitLaptimes = true;
  bool ShowPostPitLaptimes = true;
  bool AddPitStopAtChecker = true;
};

// The table's name: the process id, "_PitStop_" and the window's tag.
QString PitStopTableName(int tag);

// The column layout file the window's "Save layout" writes and "Load Layout" reads: "SF2_PitStops.dbg"
// in the data folder; empty while there is no data folder.
QString PitStopLayoutFile();

// A new, empty table with the columns for the current track's sections and the indexes "Car", "Lap",
// "ElapsedTime" and "TOD"; "ElapsedTime" orders it.
std::unique_ptr<MemTable> CreatePitStopTable(const QString& name);

// The header a column shows: its name, or "IN-"/"OUT-" and the section's name for a section column.
QString PitStopColumnLabel(const QString& field);
// The section index of a section column, or nothing.
std::optional<int> PitStopColumnSection(const QString& field);

// Adds and updates the rows of the cars taken (checked, team cars, or every car with "Show All Cars"):
// rows are keyed by car and lap; a row whose "Pit+4" holds a value is complete and left alone; then
// Total, Average and TimeLost are worked out. Returns the window caption: "Pit Stops " followed by the
// numbers of the cars taken when not every car is shown and the window floats.
QString RefreshPitStopRows(MemTable& table, const PitStopOptions& options, bool docked);

// "Set Base Laptime": every row of the lap takes the base lap time (seconds), and every row's time
// lost is worked out again with the same rule as the table build.
void SetBaseLapTime(MemTable& table, int32_t lap, double seconds);

// The column options of the window: which lap-time, engine and section columns are shown.
struct PitStopColumnOptions {
  bool ShowPrePitLaptimes = true;
  bool ShowPostPitLaptimes = true;
  bool Engine = true;
  bool ShowAllLogicalSections = false;
  bool ShowPhysicalSections = false;
  bool ShowIntermediateSections = false;
  bool ShowCustomSections = false;
};

// Whether the options hide a column: the lap times before or after the stop, the engine, and the
// section columns whose section type is of a class not shown (logical "L"/"P", physical "S" or "T",
// intermediate "I", custom "C").
bool PitStopColumnHidden(const QString& field, const PitStopColumnOptions& options);

// The columns that keep a narrow width ("000"), and the sample text whose width a column gets.
QString PitStopColumnSample(const QString& field);

// How many base laps a stop costs: 2 when the pit lane has a finish line of its own (the stop spans
// two laps), else 1.
int BaseLapsPerStop();

}  // namespace tarvik
