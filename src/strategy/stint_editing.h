#pragma once
// Corrections of the stints the model derived from the feed, as the stint report offers them: edit a
// stint's laps, start and end (as time of day or session elapsed time) and driver, insert a stint
// behind one, delete one by folding it into its neighbour. Each command works on the live model,
// keeps the two neighbouring stints from overlapping, recomputes the car's stint statistics and
// rewrites the session's Stints rows from the model in one transaction. A rewrite the database refuses
// is announced with its reason and leaves the car's stints and the rows as they were. Questions go
// through the Dialogs seam, so the commands run without a window.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/mem_table.h"

namespace tarvik {

// The stint a report row names: its car, first and last lap and driver.
struct StintRowKey {
  QString car;
  int32_t lapIn = 0;
  int32_t lapOut = 0;
  QString driver;
};
StintRowKey StintKeyOfRow(const MemTable& table, int row);

// The prompts chosen by the field: none asks start lap, start time of day, driver, end lap and end
// time of day; "TOD_IN"/"Lap_IN" the start lap and time of day; "Elapsed_IN" the start lap and
// elapsed time; "Driver" the driver; "TOD_OUT"/"Lap_OUT" and "Elapsed_OUT" the same for the end. An
// answer that cannot be read keeps the value; a stint that would end before it starts is refused
// with a message and stays as it was. True when the model changed.
bool EditStintField(const StintRowKey& key, const QString& field);

// A new stint behind the named one, starting as its copy, with start lap, start time of day, driver,
// end lap and end time of day asked. True when the model changed.
bool InsertStint(const StintRowKey& key);

// After the user agreed: the stint is folded into the one before it (which runs on to its end under
// its driver), or, for a first stint, the next one into it. The Stints rows are rewritten from the
// model in every case. True when the model changed.
bool DeleteStint(const StintRowKey& key);

// Removes from the cars' stints every stint recorded twice: one of the same car with the same driver
// starting at the same time as an earlier one (counted twice, it would double the driver's time). The
// Stints rows are rewritten from the model when any was removed. True when the model changed.
bool CleanDuplicateStints(const QStringList& cars);

// The stints CleanDuplicateStints would remove from the cars' stints.
int CountDuplicateStints(const QStringList& cars);

}  // namespace tarvik
