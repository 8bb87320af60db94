#pragma once
// What the map menu's car and value commands do to the model and the map's look, without the window.
// Car numbers the user types are looked up in the live table and never added; commands that change
// cars change the live records (a replay snapshot on show is left alone).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/colours.h"
#include "trackmap/map_settings.h"

namespace tarvik {

// The car numbers of a typed answer: separated by commas or blanks.
QStringList TypedCarNumbers(const QString& answer);

// The text shown for a typed car number that is not in the table.
QString CarNotValidText(const QString& number);

// "Hide Car" for one car: an "Active" car's running stint is closed at its last crossing and its
// status bracketed; a car "In Pit" (any case) is bracketed with its stint left open; any other status
// (a hidden car's) is replaced by the answer of askStatus (given the status; none when cancelled).
// False for a number that is not in the table.
bool HideCompetitor(const QString& number,
                    const std::function<std::optional<QString>(const QString&)>& askStatus);

// "Highlight Car": the team cars become the answer, and the first of them (found, never added) the
// team car; an empty answer leaves no team car. False when the first number is not in the table (the
// team car is then left as it was).
bool SetTeamCars(const QString& answer);

// "Unstick Cars": every live car's last crossing time and every timing line's crossing count start
// again from 0.
void UnstickCars();

// "Team Color": the post-pit colour follows when it was the team colour.
void SetTeamCarColour(TMapSettings& settings, TColor colour);
// "Default Color" (cars showing the old default take the new one) and "Reset Car Colors" (every car
// takes it).
void SetDefaultCarColour(TColor colour, bool everyCar);

// The car transparency of a typed percentage: 25 to 255.
int32_t CarAlphaOf(int32_t percent);
int32_t CarAlphaPercent(int32_t alpha);

// The window opacity (0..1) of a typed transparency percentage, held to 0..100; 0 and 100 are opaque.
double WindowOpacityOf(int32_t percent);
// The percentage the transparency prompt shows for a window opacity.
int32_t TransparencyPercent(double opacity);

}  // namespace tarvik
