#pragma once
// Colours as the settings files store them (TColor: 0x00BBGGRR, red in the lowest byte) and the
// colour arithmetic that cell painting, labels and printouts share. A non-zero top byte marks a
// system colour (0xFF0000nn, nn a system colour index) or a palette colour; ColorToRGB resolves both.
#include <QColor>
#include <cstdint>

class QPainter;

namespace tarvik {

using TColor = uint32_t;

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
// System colours as stored in settings files.
constexpr TColor kSystemColorFlag = 0xFF000000;
constexpr TColor kWindowColor = kSystemColorFlag | 5;
constexpr TColor kWindowTextColor = kSystemColorFlag | 8;
constexpr TColor kButtonFaceColor = kSystemColorFlag | 15;

constexpr TColor RGBToColor(int red, int green, int blue) {
  return TColor(red & 0xFF) | TColor(green & 0xFF) << 8 | TColor(blue & 0xFF) << 16;
}
// The standard named colours the grids and banners paint with.
constexpr TColor kRedColor = RGBToColor(255, 0, 0);
constexpr TColor kLimeColor = RGBToColor(0, 255, 0);
constexpr TColor kBlueColor = RGBToColor(0, 0, 255);
constexpr TColor kYellowColor = RGBToColor(255, 255, 0);
constexpr TColor kAquaColor = RGBToColor(0, 255, 255);
constexpr TColor kSilverColor = RGBToColor(192, 192, 192);
constexpr TColor kOrangeColor = RGBToColor(255, 165, 0);
constexpr TColor kFuchsiaColor = RGBToColor(255, 0, 255);
constexpr int ColorRed(TColor color) { return color & 0xFF; }
constexpr int ColorGreen(TColor color) { return (color >> 8) & 0xFF; }
constexpr int ColorBlue(TColor color) { return (color >> 16) & 0xFF; }

// The plain red-green-blue value of a colour: system colours come from the application's palette
// (or the standard light colours when no application runs), palette colours drop their top byte.
TColor ColorToRGB(TColor color);

// Conversions for painting; an alpha channel is dropped on the way back.
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

// Perceived brightness from 0 (black) to 100 (white): (R + 2G + B) / 4 as a percentage of 255.
double ColorBrightness(TColor color);

// Each channel c grows by percent of c (LightenColor), grows by percent of 255 (BrightenColor) or
// shrinks by percent of c (DarkenColor), rounded half to even and kept within 0..255.
TColor LightenColor(TColor color, int percent);
TColor BrightenColor(TColor color, int percent);
TColor DarkenColor(TColor color, int percent);

// Relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21), as the
// web accessibility guidelines measure them.
double RelativeLuminance(TColor color);
double ContrastRatio(TColor a, TColor b);
// The contrast ratio text needs to be read easily on its background.
constexpr double kReadableContrastRatio = 4.5;

// The font colour itself when it stands out from the background by the readable contrast ratio;
// otherwise white for black on a dark background, black for white on a light one, else the font
// lightened (on a dark background) or darkened (on a light one) a quarter at a time until it reaches
// the ratio, or black or white when that never comes.
TColor ReadableFontColor(TColor background, TColor font);

// Sets the painter's pen (its text colour) to a colour readable on its brush colour.
void SetReadableFontColor(QPainter& canvas);

// The standard HSL conversion, each argument from 0 to 1, computed in single precision.
TColor HSLToColor(float hue, float saturation, float lightness);

}  // namespace tarvik
