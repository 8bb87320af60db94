#pragma once
// The look and options of one map window as the settings file keeps them. Map-wide values live in the
// section "TrackMap", which the primary map writes; every other map window writes its own section
// (its name) and reads it back on top of "TrackMap", whose values are its defaults.
#include <QFont>
#include <QString>
#include <cstdint>

#include "common/colours.h"

namespace tarvik {

class IniFile;

// A font as the settings keep it: name, size in points, colour and style bits (1 bold, 2 italic,
// 4 underline, 8 strike-out).
struct TMapFont {
  QString Name = QStringLiteral("Sans Serif");
  int Size = 8;
  TColor Color = kWhite;
  int Style = 0;

  QFont ToQFont() const;
  // Takes a chosen font's name, size and style (the colour stays).
  void Take(const QFont& font);
  bool operator==(const TMapFont&) const = default;
};

struct TMapSettings {
  TColor TrackColor = 12632256;  // silver
  TColor BGColor = kButtonFaceColor;
  TColor LeaderColor = 65280;
  TColor SlowColor = 65535;
  TColor TeamCarColor = 42495;
  TColor LabelColor = 16711680;
  TColor Top6 = 32768;
  TColor NonTop6 = 65535;
  TColor ProjP1 = 16777215;
  TColor Bump = 65280;
  TColor PostPitCarColor = 42495;
  TColor Caution = 65535;
  TMapFont MapFont;
  TMapFont CustomFont;
  TMapFont TemperatureFont;
  TMapFont CarFont;
  int32_t SmoothFactor = 10;
  int32_t TrackWidth = 5;
  int32_t EdgeWidth = 1;
  int32_t PostPitSize = 5;
  int32_t GPSSize = 8;
  int32_t CarAlpha = 191;
  int32_t GapThreshold = 500;
  int32_t FlagLeft = 0;
  int32_t FlagTop = 0;
  double CautionSpeed = 50;  // mph
  double MinSpacing = 0;     // metres
  double SlowThreshold = 1.5;
  double GPSSpeedThreshold = 0;
  double PiOffset = 0;
  double Angle = 0;               // degrees
  int32_t RefreshInterval = 100;  // ms
  bool HidePitCars = false;
  bool Spacing = false;
  QString RegNr1;
  QString RegNr2;
  QString BackgroundImage;  // picture file
};

// Which window reads or writes: the primary map keeps the map-wide keys (Path, filename,
// AlternateTireColor, GPSSpeedThreshold) and its fonts are read from "TrackMap" only on its first load.
struct TMapSettingsScope {
  bool primary = true;
  QString ownSection;     // the window's own section (windows other than the primary map)
  bool firstLoad = true;  // the map, custom and temperature fonts are read only then
};

// The limits the settings reader puts on values; typed values take them too.
int32_t SmoothFactorWithin(int32_t value);     // below 11: 10
int32_t TrackWidthWithin(int32_t value);       // 0: 5
int32_t RefreshIntervalWithin(int32_t value);  // below 1: 100 ms

// Reads the window's settings and the map-wide globals (PitColor, DefaultCarColor, AlternateTireColor,
// TowTimeLines). Absent keys keep their defaults; SmoothFactor below 11 is 10, CautionSpeed 0 is 50,
// TrackWidth 0 is 5.
void ReadMapSettings(const IniFile& ini, const TMapSettingsScope& scope, TMapSettings& settings);
// Writes them into "TrackMap" (primary) or the window's own section, with MapPath and the current
// map's file name on the primary map.
void WriteMapSettings(IniFile& ini, const TMapSettingsScope& scope, const TMapSettings& settings);

// Cars that still show the old default colour take the new one.
void RecolourDefaultCars(TColor oldDefault, TColor newDefault);

}  // namespace tarvik
