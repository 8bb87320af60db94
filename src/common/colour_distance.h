#pragma once
// How far apart two colours look, for choosing colours that tell things apart at a glance.
#include "common/colours.h"

namespace tarvik {

// Their distance in the CIE L*a*b* space: 0 the same colour, about 2 the least difference an eye sees
// side by side, 100 black and white.
double ColourDistance(TColor a, TColor b);
// The distance at which two lines of a chart are told apart at a glance.
constexpr double kDistinctColourDistance = 20;

}  // namespace tarvik
