/*
 * Checks the colour helpers against worked values: how channels are packed into a number, how
 * system colours resolve through the application palette, and how brightness, contrast, shifts and
 * HSL conversion are computed. Four of the tests hold a table of cases and run it in one loop,
 * printing the inputs on failure so that the row can be found. The palette test is the one that
 * changes state shared by the whole application, so it saves the palette first and puts it back
 * last.
 */
#include "common/colours.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <cstdlib>

namespace tarvik {
namespace {

constexpr TColor kRed = RGBToColor(255, 0, 0);
constexpr TColor kGreen = RGBToColor(0, 255, 0);
constexpr TColor kBlue = RGBToColor(0, 0, 255);
constexpr TColor kYellow = RGBToColor(255, 255, 0);

TEST(Colours, StoredOrderHasRedInTheLowestByte) {
  EXPECT_EQ(RGBToColor(0x11, 0x22, 0x33), 0x00332211u);
  EXPECT_EQ(ColorRed(0x00332211), 0x11);
  EXPECT_EQ(ColorGreen(0x00332211), 0x22);
  EXPECT_EQ(ColorBlue(0x00332211), 0x33);
  EXPECT_EQ(ColorToQColor(kRed), QColor(255, 0, 0));
  // The alpha of 0x44 is dropped: the top byte of a plain colour is zero, not a transparency.
  EXPECT_EQ(QColorToColor(QColor(0x11, 0x22, 0x33, 0x44)), 0x00332211u);
  // A QColor held as HSV has to be converted to RGB before its channels are packed; hue 240 at
  // full saturation and value is pure blue.
  EXPECT_EQ(QColorToColor(QColor::fromHsv(240, 255, 255)), kBlue);
}

TEST(Colours, SystemAndPaletteColoursResolveToPlainColours) {
  // The palette belongs to the application, so a change left behind would alter the system colours
  // seen by later tests. The checks below are EXPECTs, which go on after a failure and so still
  // reach the restoring call.
  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Base, QColor(10, 20, 30));
  palette.setColor(QPalette::Button, QColor(40, 50, 60));
  QGuiApplication::setPalette(palette);
  // The window colour is looked up in the palette's Base role and the button face in its Button
  // role, at the time of the call.
  EXPECT_EQ(ColorToRGB(kWindowColor), RGBToColor(10, 20, 30));
  EXPECT_EQ(ColorToRGB(kButtonFaceColor), RGBToColor(40, 50, 60));
  EXPECT_EQ(ColorToQColor(kButtonFaceColor), QColor(40, 50, 60));
  // A top byte of 0x02 is no system colour: it is masked off and the lower three bytes stay as
  // they are.
  EXPECT_EQ(ColorToRGB(0x02123456), 0x00123456u);
  EXPECT_EQ(ColorToRGB(kYellow), kYellow);
  // A dark window colour behind black text: the text turns white, as a plain colour.
  EXPECT_EQ(ReadableFontColor(kWindowColor, kBlack), kWhite);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::white);
  QGuiApplication::setPalette(palette);
  // Both system colours now resolve to white, so the pair is unreadable although the two constants
  // differ. The comparison has to be made after resolving them.
  EXPECT_EQ(ReadableFontColor(kWindowColor, kWindowTextColor), kBlack);
  QGuiApplication::setPalette(saved);
}

TEST(Colours, BrightnessWeighsGreenTwice) {
  struct Case {
    TColor color;
    double brightness;
  };
  // Brightness is (R + 2G + B) / 4 as a percentage of 255. Yellow gives (255 + 510 + 0) / 4 =
  // 191.25, which is 75 percent.
  const Case cases[] = {{kBlack, 0},
                        {kWhite, 100},
                        {kRed, 25},
                        {kBlue, 25},
                        {kGreen, 50},
                        {kYellow, 75},
                        {RGBToColor(128, 128, 128), 50.196078431372548}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ColorBrightness(c.color), c.brightness) << std::hex << c.color;
}

TEST(Colours, LightenBrightenAndDarkenStayWithinChannels) {
  struct Case {
    // The three functions share one signature, so a single table can run them all.
    TColor (*shift)(TColor, int);
    TColor color;
    int percent;
    TColor result;
  };
  // Lighten multiplies a channel, so black stays black: 100 * 1.25 = 125, and 250 * 1.25 = 312.5
  // is capped at 255. Brighten adds a share of 255, so it lifts black too: 100 + 25.5 = 125.5,
  // rounded to 126. Darken scales down, 255 * 0.75 = 191.25 giving 191, and more than 100 percent
  // stops at 0.
  const Case cases[] = {
      {LightenColor, RGBToColor(100, 200, 250), 25, RGBToColor(125, 250, 255)},
      {BrightenColor, RGBToColor(100, 200, 250), 10, RGBToColor(126, 226, 255)},
      {DarkenColor, kYellow, 25, RGBToColor(191, 191, 0)},
      {LightenColor, kBlack, 25, kBlack},
      {LightenColor, RGBToColor(2, 6, 10), 25, RGBToColor(2, 8, 12)},  // 2.5 and 7.5 and 12.5: ties to even
      {BrightenColor, kBlack, 10, RGBToColor(26, 26, 26)},
      {BrightenColor, kBlack, -10, kBlack},
      {DarkenColor, kWhite, 100, kBlack},
      {DarkenColor, kWhite, 150, kBlack},
      {LightenColor, 0xFF123456, 0, 0x00123456},  // the top byte never survives
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.shift(c.color, c.percent), c.result) << std::hex << c.color << " " << c.percent;
}

TEST(Colours, ReadableFontColorKeepsContrast) {
  struct Case {
    TColor background;
    TColor font;
    TColor result;
  };
  const TColor lightGrey = RGBToColor(220, 220, 220);
  // Each quarter step starts from the rounded result of the last one. Yellow on white goes 255,
  // 191, 143, 107, and the dark grey on black goes 64, 80, 100, 125. Scaling cannot move black, so
  // black on black has to switch to white.
  const Case cases[] = {
      {kBlack, kBlack, kWhite},
      {kWhite, kWhite, kBlack},
      {kYellow, kBlack, kBlack},
      {kGreen, kWhite, kBlack},                                  // brightness 50 counts as light
      {kBlack, RGBToColor(0, 255, 10), RGBToColor(0, 255, 10)},  // readable as it is
      // Darkened or lightened a quarter at a time until it reads: the font keeps its hue.
      {kWhite, kRedColor, RGBToColor(191, 0, 0)},
      {kWhite, kYellow, RGBToColor(107, 107, 0)},
      {kBlack, RGBToColor(64, 64, 64), RGBToColor(125, 125, 125)},
      {kGreen, RGBToColor(0, 200, 0), RGBToColor(0, 112, 0)},
      // The dark theme's light grey text over the silver of shaded rows.
      {kSilverColor, lightGrey, RGBToColor(70, 70, 70)},
      // White on red never reads: black does.
      {kRedColor, kWhite, kBlack},
  };
  for (const auto& c : cases) {
    const TColor font = ReadableFontColor(c.background, c.font);
    EXPECT_EQ(font, c.result) << std::hex << c.background << " " << c.font;
    // Checks the promise itself besides the exact colour, so a new row with a wrongly worked
    // result that does not read fails here as well.
    EXPECT_GE(ContrastRatio(c.background, font), kReadableContrastRatio) << std::hex << c.background;
  }
}

TEST(Colours, ContrastRatioFollowsTheAccessibilityGuidelines) {
  EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kWhite), 1.0);
  // The grey's relative luminance is about 0.181, so the ratio is (1 + 0.05) / (0.181 + 0.05),
  // about 4.54.
  EXPECT_NEAR(ContrastRatio(kWhite, RGBToColor(118, 118, 118)), 4.54, 0.01);
  EXPECT_NEAR(ContrastRatio(kSilverColor, RGBToColor(220, 220, 220)), 1.33, 0.01);
  // The ratio must resolve a system colour first, or the constant's own bytes would be measured as
  // channels.
  EXPECT_EQ(ContrastRatio(kWindowColor, kBlack), ContrastRatio(ColorToRGB(kWindowColor), kBlack));
}

TEST(Colours, SetReadableFontColorChangesThePen) {
  QImage image(2, 2, QImage::Format_RGB32);
  QPainter canvas(&image);
  canvas.setBrush(QColor(Qt::black));
  // Width 3 differs from the default of 1, so a pen built anew from the colour alone would be
  // noticed.
  canvas.setPen(QPen(QColor(Qt::black), 3));
  SetReadableFontColor(canvas);
  EXPECT_EQ(canvas.pen().color(), QColor(Qt::white));
  EXPECT_EQ(canvas.pen().width(), 3);
}

TEST(Colours, HslToColorFollowsTheStandardConversion) {
  struct Case {
    float hue, saturation, lightness;
    TColor color;
  };
  // Hue is a fraction of the full circle, not degrees: a third is green and two thirds blue. With
  // saturation 0 the hue has no effect, and lightness 0.5 gives 127.5, rounded to 128.
  const Case cases[] = {
      {0, 1, 0.5f, kRed},         {1.0f / 3, 1, 0.5f, kGreen},
      {2.0f / 3, 1, 0.5f, kBlue}, {0.7f, 0, 0.5f, RGBToColor(128, 128, 128)},
      {0.3f, 1, 0, kBlack},       {0.3f, 1, 1, kWhite},
      {1.0f, 1, 0.5f, kRed},  // hue wraps
      {-1.0f, 1, 0.5f, kRed},     {1.0f / 6, 1, 0.5f, kYellow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HSLToColor(c.hue, c.saturation, c.lightness), c.color)
        << c.hue << " " << c.saturation << " " << c.lightness;

  // Across the whole range it agrees with Qt's HSL model to within one step of rounding.
  for (int h = 0; h < 20; ++h)
    for (int s = 0; s <= 4; ++s)
      for (int l = 0; l <= 8; ++l) {
        // Hue stops at 19/20 because 1.0 is the same colour as 0, while saturation and lightness
        // include both ends of their range.
        const float hue = h / 20.0f, saturation = s / 4.0f, lightness = l / 8.0f;
        const TColor ours = HSLToColor(hue, saturation, lightness);
        const QColor qt = QColor::fromHslF(hue, saturation, lightness);
        EXPECT_LE(std::abs(ColorRed(ours) - qt.red()), 1) << hue << " " << saturation << " " << lightness;
        EXPECT_LE(std::abs(ColorGreen(ours) - qt.green()), 1) << hue << " " << saturation << " " << lightness;
        EXPECT_LE(std::abs(ColorBlue(ours) - qt.blue()), 1) << hue << " " << saturation << " " << lightness;
      }
}

}  // namespace
}  // namespace tarvik
