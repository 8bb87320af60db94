#pragma once
#include <cstdint>

namespace tarvik {

// Fills CarPalette with `count` distinct car colours. Hue 0 spreads the hues by the golden ratio and
// lightness 0 takes it from a table of 13-colour bands; a non-zero hue or lightness is used for every
// entry.
void MakeCarPalette(int32_t count, float hue, float lightness, float saturation);

}  // namespace tarvik
