#pragma once
// What the results grid's selection and team-car commands do to the model: the "CK" tick of a car
// (kept in CarColors.ini), selecting and clearing every shown car, the team car list edited by
// Shift-click and Find Car, and the manual status a car gets from the grid. Window-free; the main
// window asks the questions through Dialogs and refreshes the grid afterwards.
#include <QHash>
#include <QList>
#include <QString>

#include "common/widgets/grid_cells.h"
#include "model/competitor_records.h"

namespace tarvik {

// The car number a grid cell shows: its first "K" and its first "C" (flag marks) removed, trimmed.
QString CarNumberFromCell(const QString& text);

// Inverts the car's tick and writes it to CarColors.ini; the car's live slot, or -1 when no car has
// that number (nothing changes then).
int ToggleCarSelection(const QString& number);

// Ticks every car shown in the grid's rows and writes CarColors.ini once.
void SelectShownCars(const GridCells& results);

// Clears the tick of every car of the running order, except cars of a class whose item in the
// "Classes" menu is unchecked (when there is more than one class); written to CarColors.ini once.
void ClearSelectedCars(const QHash<QString, bool>& classChecks);

// The team list after a Shift-click on a car: the car is removed when listed, else put first (the
// main team car) or, with Alt, appended.
QString ToggleTeamListCar(const QString& teamCars, const QString& number, bool append);

// The team list after a Find Car answer: "X" empties it, "x" + number removes that car, any other
// answer (car numbers separated by commas or blanks) goes first, numbers already listed moving to
// the front. The result is tidied.
QString FindCarTeamList(const QString& teamCars, const QString& answer);

// Sets TeamCars (tidied) and looks its first car up without adding: TeamCarSlot and the TeamCar copy
// follow it. With none listed, no team car; a listed car not in the table leaves TeamCarSlot at -1
// and the copy cleared when clearMissing is set, else the old copy.
void ApplyTeamCars(const QString& teamCars, bool clearMissing);

// A hand-set status from the grid: "Active" (or "In Pit" in any case) becomes "(Active)"; for any
// other status the caller asks for the new text. True when the car's status was set here.
bool SetActiveByHand(TCompetitorInfo& car);

}  // namespace tarvik
