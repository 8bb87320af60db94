/*
 * Loads and saves the look of a map window in the settings file. ReadMapSettings asks
 * LayeredReader for most keys, applies limits and fills both the window's own struct and a few
 * globals, so loading one window also changes the values that all windows share. Where a key falls
 * back on the value already in the struct, that struct must be filled before the call.
 * WriteMapSettings puts everything into a single section, under the key names the reader looks up.
 */
#include "trackmap/map_settings.h"

#include <QFileInfo>
#include <algorithm>

#include "common/bounded_reads.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

const QString kTrackMap = QStringLiteral("TrackMap");

// Reads a key from "TrackMap" and then, for a window other than the primary map, from its own
// section with the "TrackMap" value as default.
class LayeredReader {
 public:
  LayeredReader(const IniFile& ini, const TMapSettingsScope& scope) : ini_(ini), scope_(scope) {}

  int32_t Integer(const QString& key, int32_t fallback) const {
    const int32_t shared = ini_.ReadInteger(kTrackMap, key, fallback);
    // The shared value serves as default of the second read: with 7 in "TrackMap", a window
    // without the key gets 7, and one whose own section says 3 gets 3.
    return scope_.primary ? shared : ini_.ReadInteger(scope_.ownSection, key, shared);
  }
  TColor Color(const QString& key, TColor fallback) const {
    // Colours are kept as signed integers; this cast undoes the one in WriteColor.
    return static_cast<TColor>(Integer(key, static_cast<int32_t>(fallback)));
  }
  double Float(const QString& key, double fallback) const {
    const double shared = ini_.ReadFloat(kTrackMap, key, fallback);
    return scope_.primary ? shared : ini_.ReadFloat(scope_.ownSection, key, shared);
  }
  bool Bool(const QString& key, bool fallback) const {
    const bool shared = ini_.ReadBool(kTrackMap, key, fallback);
    return scope_.primary ? shared : ini_.ReadBool(scope_.ownSection, key, shared);
  }
  QString String(const QString& key, const QString& fallback) const {
    const QString shared = ini_.ReadString(kTrackMap, key, fallback);
    return scope_.primary ? shared : ini_.ReadString(scope_.ownSection, key, shared);
  }
  // The map, custom and temperature fonts come from "TrackMap" on the first load only; the window's
  // own section is read every time.
  TMapFont Font(const QString& prefix, const TMapFont& current, bool sharedEveryLoad) const {
    // When "TrackMap" is not read again, the font in use stays as it is for the primary map and is
    // the default for another window's own section.
    TMapFont font = current;
    // Keys absent from "TrackMap" take the values of a fresh TMapFont here, not those of the
    // current font.
    if (sharedEveryLoad || scope_.firstLoad) font = ReadFont(kTrackMap, prefix, TMapFont());
    return scope_.primary ? font : ReadFont(scope_.ownSection, prefix, font);
  }
  // A map-wide key: "TrackMap" only.
  const IniFile& Shared() const { return ini_; }

 private:
  // Each part falls back separately: a section holding only "CarFontSize" changes the size and
  // keeps the name, colour and style of the fallback.
  TMapFont ReadFont(const QString& section, const QString& prefix, const TMapFont& fallback) const {
    TMapFont font;
    font.Name = ini_.ReadString(section, prefix + "Name", fallback.Name);
    font.Size = ReadFontSize(ini_, section, prefix + "Size", fallback.Size);
    font.Color = static_cast<TColor>(
        ini_.ReadInteger(section, prefix + "Color", static_cast<int32_t>(fallback.Color)));
    font.Style = ini_.ReadInteger(section, prefix + "Style", fallback.Style);
    return font;
  }

  // Both members are references, so the file and the scope must outlive the reader.
  const IniFile& ini_;
  const TMapSettingsScope& scope_;
};

// The four key endings must match those in ReadFont, or a saved font would not be found again.
void WriteFont(IniFile& ini, const QString& section, const QString& prefix, const TMapFont& font) {
  ini.WriteString(section, prefix + "Name", font.Name);
  ini.WriteInteger(section, prefix + "Size", font.Size);
  ini.WriteInteger(section, prefix + "Color", static_cast<int32_t>(font.Color));
  ini.WriteInteger(section, prefix + "Style", font.Style);
}

void WriteColor(IniFile& ini, const QString& section, const QString& key, TColor color) {
  ini.WriteInteger(section, key, static_cast<int32_t>(color));
}

}  // namespace

// Values up to 10, negative ones included, become 10; 11 is the first to pass unchanged, and there
// is no upper limit.
int32_t SmoothFactorWithin(int32_t value) { return value < 11 ? 10 : value; }
int32_t TrackWidthWithin(int32_t value) { return value == 0 ? 5 : value; }
int32_t RefreshIntervalWithin(int32_t value) { return value < 1 ? 100 : value; }

QFont TMapFont::ToQFont() const {
  QFont font(Name);
  // Qt accepts only point sizes above zero, so a stored 0 or less is shown as 1 while Size itself
  // keeps its value.
  font.setPointSize(std::max(Size, 1));
  // The style bits add up: Style 5 is bold (1) with underline (4).
  font.setBold(Style & 1);
  font.setItalic(Style & 2);
  font.setUnderline(Style & 4);
  font.setStrikeOut(Style & 8);
  return font;
}

void TMapFont::Take(const QFont& font) {
  Name = font.family();
  // Qt reports -1 for a font whose size was set in pixels; the previous Size then stays.
  if (font.pointSize() > 0) Size = font.pointSize();
  Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
          (font.strikeOut() ? 8 : 0);
}

void ReadMapSettings(const IniFile& ini, const TMapSettingsScope& scope, TMapSettings& s) {
  const LayeredReader read(ini, scope);
  s.SmoothFactor = SmoothFactorWithin(read.Integer("SmoothFactor", 10));
  s.TrackColor = read.Color("TrackColor", 12632256);
  PitColor = read.Color("PitColor", 16711680);
  s.LabelColor = read.Color("LabelColor", 16711680);
  s.BGColor = read.Color("BGColor", s.BGColor);
  s.LeaderColor = read.Color("LeaderColor", 65280);
  s.SlowColor = read.Color("SlowColor", 65535);
  s.TeamCarColor = read.Color("TeamCarColor", 42495);
  // Must follow the read of TeamCarColor: without a key of its own, the post-pit car takes the
  // team colour just loaded.
  s.PostPitCarColor = read.Color("PostPitCarColor", s.TeamCarColor);
  // Kept before the global is overwritten, since the last step needs both colours to find the cars
  // to repaint.
  const TColor oldDefault = DefaultCarColor;
  DefaultCarColor = read.Color("CarColor", 32768);
  AlternateTireColor = static_cast<TColor>(
      read.Shared().ReadInteger(kTrackMap, "AlternateTireColor", static_cast<int32_t>(0x0000FF)));
  s.Caution = read.Color("Caution", 65535);
  s.Top6 = read.Color("Top6", 32768);
  s.NonTop6 = read.Color("NonTop6", 65535);
  s.Bump = read.Color("Bump", 65280);
  s.ProjP1 = read.Color("ProjP1", 16777215);
  // Limited to the range of an alpha channel: 300 becomes 255 and -5 becomes 0.
  s.CarAlpha = std::clamp(read.Integer("CarAlpha", 191), 0, 255);
  s.PostPitSize = read.Integer("PostPitSize", 5);
  s.GapThreshold = read.Integer("GapThreshold", 500);
  s.FlagLeft = read.Integer("FlagLeft", s.FlagLeft);
  s.FlagTop = read.Integer("FlagTop", s.FlagTop);
  s.EdgeWidth = read.Integer("EdgeWidth", 1);
  s.GPSSize = read.Integer("GPSSize", 8);
  s.GPSSpeedThreshold = read.Shared().ReadFloat(kTrackMap, "GPSSpeedThreshold", 0);
  s.MapFont = read.Font("Font", s.MapFont, false);
  s.CustomFont = read.Font("CustomFont", s.CustomFont, false);
  s.TemperatureFont = read.Font("TemperatureFont", s.TemperatureFont, false);
  // Unlike the three fonts above, this one is read from "TrackMap" on every load, so the current
  // CarFont has no influence on the result.
  s.CarFont = read.Font("CarFont", s.CarFont, true);
  s.MinSpacing = read.Float("MinSpacing", 0);
  // The key has to stay spelled as it is, or a value stored under it would be missed and 1.5 used
  // instead.
  s.SlowThreshold = read.Shared().ReadFloat(kTrackMap, "SlowTheshold", 1.5);
  s.RefreshInterval = read.Integer("RefreshInterval", s.RefreshInterval);
  s.PiOffset = read.Float("PiOffset", s.PiOffset);
  s.Angle = read.Float("Angle", s.Angle);
  s.HidePitCars = read.Bool("HidePitCars", false);
  s.CautionSpeed = read.Float("CautionSpeed", 50);
  // A stored 0 counts as not set.
  if (s.CautionSpeed == 0) s.CautionSpeed = 50;
  s.TrackWidth = TrackWidthWithin(read.Integer("TrackWidth", 5));
  s.RegNr1 = read.String("RegNr1", {});
  s.RegNr2 = read.String("RegNr2", {});
  s.BackgroundImage = read.Shared().ReadString(kTrackMap, "BackgroundImage", {});
  // The current lines are the default, so a file without the key leaves them alone.
  TowTimeLines = read.Shared().ReadString(kTrackMap, "TowTimeLines", TowTimeLines);
  if (DefaultCarColor != oldDefault) RecolourDefaultCars(oldDefault, DefaultCarColor);
}

void WriteMapSettings(IniFile& ini, const TMapSettingsScope& scope, const TMapSettings& s) {
  // A window other than the primary map also writes out the values it inherited. From then on its
  // own section holds those keys, and a later change in "TrackMap" no longer reaches the window
  // through them.
  const QString section = scope.primary ? kTrackMap : scope.ownSection;
  WriteFont(ini, section, "Font", s.MapFont);
  WriteFont(ini, section, "CarFont", s.CarFont);
  WriteFont(ini, section, "CustomFont", s.CustomFont);
  WriteFont(ini, section, "TemperatureFont", s.TemperatureFont);
  ini.WriteFloat(section, "MinSpacing", s.MinSpacing);
  ini.WriteInteger(section, "RefreshInterval", s.RefreshInterval);
  ini.WriteFloat(section, "PiOffset", s.PiOffset);
  ini.WriteFloat(section, "Angle", s.Angle);
  if (scope.primary) {
    ini.WriteString(section, "Path", MapPath);
    // Only the name goes here, without its folder: "maps/oval.csv" is stored as "oval.csv".
    ini.WriteString(section, "filename", QFileInfo(TrackMapFileName).fileName());
  }
  ini.WriteInteger(section, "TrackWidth", s.TrackWidth);
  ini.WriteInteger(section, "EdgeWidth", s.EdgeWidth);
  ini.WriteInteger(section, "PostPitSize", s.PostPitSize);
  ini.WriteBool(section, "Spacing", s.Spacing);
  ini.WriteBool(section, "HidePitCars", s.HidePitCars);
  ini.WriteFloat(section, "CautionSpeed", s.CautionSpeed);
  // PitColor and DefaultCarColor are globals, yet they are saved with each window because the
  // reader layers them like the window's own colours.
  const std::pair<const char*, TColor> colours[] = {
      {"TrackColor", s.TrackColor},     {"PitColor", PitColor},
      {"LabelColor", s.LabelColor},     {"BGColor", s.BGColor},
      {"LeaderColor", s.LeaderColor},   {"SlowColor", s.SlowColor},
      {"TeamCarColor", s.TeamCarColor}, {"PostPitCarColor", s.PostPitCarColor},
      {"CarColor", DefaultCarColor}};
  for (const auto& [key, colour] : colours) WriteColor(ini, section, key, colour);
  // Saved by the primary map alone, as the reader looks for it in "TrackMap" only.
  if (scope.primary) WriteColor(ini, section, "AlternateTireColor", AlternateTireColor);
  WriteColor(ini, section, "Caution", s.Caution);
  ini.WriteString(section, "TowTimeLines", TowTimeLines);
  // The first entry has to name std::pair: the element type of the list is deduced from it, and
  // the plain braces after it rely on that.
  for (const auto& [key, colour] :
       {std::pair{"Top6", s.Top6}, {"NonTop6", s.NonTop6}, {"Bump", s.Bump}, {"ProjP1", s.ProjP1}})
    WriteColor(ini, section, key, colour);
  ini.WriteInteger(section, "GapThreshold", s.GapThreshold);
  ini.WriteInteger(section, "FlagLeft", s.FlagLeft);
  ini.WriteInteger(section, "FlagTop", s.FlagTop);
  ini.WriteString(section, "RegNr1", s.RegNr1);
  ini.WriteString(section, "RegNr2", s.RegNr2);
  ini.WriteInteger(section, "SmoothFactor", s.SmoothFactor);
  ini.WriteInteger(section, "CarAlpha", s.CarAlpha);
  ini.WriteInteger(section, "GPSSize", s.GPSSize);
  // Primary map only, for the same reason as AlternateTireColor.
  if (scope.primary) ini.WriteFloat(section, "GPSSpeedThreshold", s.GPSSpeedThreshold);
}

// Cars are matched by colour alone, so a car deliberately given the old default colour changes
// too; cars of another colour keep theirs.
void RecolourDefaultCars(TColor oldDefault, TColor newDefault) {
  for (TCompetitorInfo& car : Competitors) {
    if (car.CarColor == oldDefault) car.CarColor = newDefault;
  }
}

}  // namespace tarvik
