#include "common/colours.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/colour_distance.h"
#include "common/rounding.h"

namespace tarvik {
namespace {

constexpr TColor kChannelsMask = 0x00FFFFFF;
constexpr double kDarkBackgroundBelow = 50.0;
constexpr int kReadableShiftPercent = 25;
constexpr int kReadableShifts = 6;

// A channel's share of the light it gives, the sRGB curve undone; a table, as every painted cell asks.
double LinearChannel(int channel) {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      values[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return values;
  }();
  return table[channel & 0xFF];
}

struct SystemColor {
  uint32_t index;
  QPalette::ColorRole role;
  TColor light_default;  // used when no application palette exists
};

// System colour indexes of the settings files and the palette roles that play their part here.
constexpr SystemColor kSystemColors[] = {
    {0, QPalette::Dark, RGBToColor(200, 200, 200)},       // scroll bar
    {1, QPalette::Window, RGBToColor(0, 0, 0)},           // desktop
    {2, QPalette::Highlight, RGBToColor(153, 180, 209)},  // active caption
    {3, QPalette::Mid, RGBToColor(191, 205, 219)},        // inactive caption
    {4, QPalette::Window, RGBToColor(240, 240, 240)},     // menu
    {5, QPalette::Base, RGBToColor(255, 255, 255)},       // window
    {6, QPalette::Shadow, RGBToColor(100, 100, 100)},     // window frame
    {7, QPalette::WindowText, RGBToColor(0, 0, 0)},       // menu text
    {8, QPalette::Text, RGBToColor(0, 0, 0)},             // window text
    {9, QPalette::HighlightedText, RGBToColor(0, 0, 0)},  // caption text
    {10, QPalette::Mid, RGBToColor(180, 180, 180)},       // active border
    {11, QPalette::Mid, RGBToColor(244, 247, 252)},       // inactive border
    {12, QPalette::Mid, RGBToColor(171, 171, 171)},       // application workspace
    {13, QPalette::Highlight, RGBToColor(0, 120, 215)},   // highlight
    {14, QPalette::HighlightedText, RGBToColor(255, 255, 255)},
    {15, QPalette::Button, RGBToColor(240, 240, 240)},           // button face
    {16, QPalette::Dark, RGBToColor(160, 160, 160)},             // button shadow
    {17, QPalette::PlaceholderText, RGBToColor(109, 109, 109)},  // grey text
    {18, QPalette::ButtonText, RGBToColor(0, 0, 0)},
    {19, QPalette::Text, RGBToColor(0, 0, 0)},            // inactive caption text
    {20, QPalette::Light, RGBToColor(255, 255, 255)},     // button highlight
    {21, QPalette::Shadow, RGBToColor(105, 105, 105)},    // 3D dark shadow
    {22, QPalette::Midlight, RGBToColor(227, 227, 227)},  // 3D light
    {23, QPalette::ToolTipText, RGBToColor(0, 0, 0)},
    {24, QPalette::ToolTipBase, RGBToColor(255, 255, 225)},
    {26, QPalette::Link, RGBToColor(0, 102, 204)},         // hot light
    {27, QPalette::Highlight, RGBToColor(185, 209, 234)},  // gradient active caption
    {28, QPalette::Mid, RGBToColor(215, 228, 242)},        // gradient inactive caption
    {29, QPalette::Highlight, RGBToColor(0, 120, 215)},    // menu highlight
    {30, QPalette::Window, RGBToColor(240, 240, 240)},     // menu bar
};

TColor ResolveSystemColor(uint32_t index) {
  const auto* entry = std::find_if(std::begin(kSystemColors), std::end(kSystemColors),
                                   [index](const SystemColor& c) { return c.index == index; });
  if (entry == std::end(kSystemColors)) return kBlack;
  if (qGuiApp == nullptr) return entry->light_default;
  return QColorToColor(QGuiApplication::palette().color(QPalette::Active, entry->role));
}

int ClampChannel(double value) { return std::clamp(RoundToInt(value), 0, 255); }

template <typename ChannelRule>
TColor MapChannels(TColor color, ChannelRule rule) {
  return RGBToColor(ClampChannel(rule(ColorRed(color))), ClampChannel(rule(ColorGreen(color))),
                    ClampChannel(rule(ColorBlue(color))));
}

float HueChannel(float m1, float m2, float x) {
  const float f = x - std::floor(x);
  if (6.0f * f < 1.0f) return m1 + (m2 - m1) * 6.0f * f;
  if (2.0f * f < 1.0f) return m2;
  if (3.0f * f < 2.0f) return m1 + (m2 - m1) * (2.0f / 3.0f - f) * 6.0f;
  return m1;
}

int ChannelOf(float share) { return ClampChannel(255.0f * share); }

}  // namespace

TColor ColorToRGB(TColor color) {
  if ((color & kSystemColorFlag) == kSystemColorFlag) return ResolveSystemColor(color & 0xFF);
  return color & kChannelsMask;
}

QColor ColorToQColor(TColor color) {
  const TColor plain = ColorToRGB(color);
  return QColor(ColorRed(plain), ColorGreen(plain), ColorBlue(plain));
}

TColor QColorToColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return RGBToColor(rgb.red(), rgb.green(), rgb.blue());
}

double ColorBrightness(TColor color) {
  return (ColorRed(color) + 2.0 * ColorGreen(color) + ColorBlue(color)) / 4.0 * 100.0 / 255.0;
}

TColor LightenColor(TColor color, int percent) {
  return MapChannels(color, [percent](int c) { return c + percent * c / 100.0; });
}

TColor BrightenColor(TColor color, int percent) {
  return MapChannels(color, [percent](int c) { return c + percent / 100.0 * 255.0; });
}

TColor DarkenColor(TColor color, int percent) {
  return MapChannels(color, [percent](int c) { return c - percent * c / 100.0; });
}

double RelativeLuminance(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return 0.2126 * LinearChannel(ColorRed(rgb)) + 0.7152 * LinearChannel(ColorGreen(rgb)) +
         0.0722 * LinearChannel(ColorBlue(rgb));
}

double ContrastRatio(TColor a, TColor b) {
  const double first = RelativeLuminance(a);
  const double second = RelativeLuminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

namespace {

struct Lab {
  double l = 0, a = 0, b = 0;
};

// sRGB to L*a*b* under the D65 white point.
Lab ToLab(TColor color) {
  const TColor rgb = ColorToRGB(color);
  const double r = LinearChannel(ColorRed(rgb)), g = LinearChannel(ColorGreen(rgb)),
               b = LinearChannel(ColorBlue(rgb));
  const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
  const double fx = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const double fy = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const double fz = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

}  // namespace

double ColourDistance(TColor a, TColor b) {
  const Lab x = ToLab(a), y = ToLab(b);
  return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

TColor ReadableFontColor(TColor background, TColor font) {
  const TColor back = ColorToRGB(background);
  const TColor fore = ColorToRGB(font);
  if (ContrastRatio(back, fore) >= kReadableContrastRatio) return fore;
  // On a dark background black turns white, on a light one white turns black; any other font keeps
  // its hue, lightened or darkened a quarter at a time until it reads. Else black or white, whichever
  // stands out more (one of them always reaches the ratio).
  const bool dark = ColorBrightness(back) < kDarkBackgroundBelow;
  if (fore == (dark ? kBlack : kWhite)) return dark ? kWhite : kBlack;
  TColor shifted = fore;
  for (int step = 0; step < kReadableShifts; ++step) {
    shifted =
        dark ? LightenColor(shifted, kReadableShiftPercent) : DarkenColor(shifted, kReadableShiftPercent);
    if (ContrastRatio(back, shifted) >= kReadableContrastRatio) return shifted;
  }
  return ContrastRatio(back, kBlack) >= ContrastRatio(back, kWhite) ? kBlack : kWhite;
}

void SetReadableFontColor(QPainter& canvas) {
  const TColor font =
      ReadableFontColor(QColorToColor(canvas.brush().color()), QColorToColor(canvas.pen().color()));
  QPen pen = canvas.pen();
  pen.setColor(ColorToQColor(font));
  canvas.setPen(pen);
}

TColor HSLToColor(float hue, float saturation, float lightness) {
  if (saturation == 0.0f) {
    const int grey = ChannelOf(lightness);
    return RGBToColor(grey, grey, grey);
  }
  const float m2 =
      lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
  const float m1 = 2.0f * lightness - m2;
  return RGBToColor(ChannelOf(HueChannel(m1, m2, hue + 1.0f / 3.0f)), ChannelOf(HueChannel(m1, m2, hue)),
                    ChannelOf(HueChannel(m1, m2, hue - 1.0f / 3.0f)));
}

}  // namespace tarvik
