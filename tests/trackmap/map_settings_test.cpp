// Map window settings: the map-wide "TrackMap" section, an extra map's own section on top of it, the
// values the reader corrects, and the default car colour handed on to the cars still showing it.
#include "trackmap/map_settings.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

class MapSettingsTest : public testing::Test {
 protected:
  void SetUp() override { ResetModelGlobals(); }
  void TearDown() override { ResetModelGlobals(); }
  static TMapSettingsScope Extra() { return {false, "Map_0", true}; }
};

TEST_F(MapSettingsTest, TheReaderCorrectsSmallAndZeroValues) {
  for (const auto& [written, read] : {std::pair{4, 10}, {10, 10}, {11, 11}, {15, 15}}) {
    IniFile ini;
    ini.WriteInteger("TrackMap", "SmoothFactor", written);
    TMapSettings settings;
    ReadMapSettings(ini, {}, settings);
    EXPECT_EQ(settings.SmoothFactor, read) << written;
  }
  IniFile zeros;
  zeros.WriteFloat("TrackMap", "CautionSpeed", 0);
  zeros.WriteInteger("TrackMap", "TrackWidth", 0);
  TMapSettings settings;
  ReadMapSettings(zeros, {}, settings);
  EXPECT_EQ(settings.CautionSpeed, 50);
  EXPECT_EQ(settings.TrackWidth, 5);
  EXPECT_EQ(settings.PostPitCarColor, settings.TeamCarColor);  // follows the team colour by default
}

TEST_F(MapSettingsTest, AnExtraMapReadsItsOwnSectionOnTopOfTheTrackMapOne) {
  IniFile ini;
  TMapSettings primary;
  primary.TrackColor = 0x123456;
  primary.Angle = 30;
  primary.RefreshInterval = 200;
  WriteMapSettings(ini, {}, primary);
  TMapSettings own;
  own.TrackColor = 0x123456;
  own.NonTop6 = 65535;
  own.Angle = -45;
  own.RefreshInterval = 50;
  own.CautionSpeed = 65;
  own.HidePitCars = true;
  WriteMapSettings(ini, Extra(), own);
  ini.DeleteKey("Map_0", "TrackColor");
  IniFile reread;
  reread.SetText(ini.Text());
  TMapSettings extra;
  ReadMapSettings(reread, Extra(), extra);
  EXPECT_EQ(extra.TrackColor, 0x123456u);  // missing in its section: the TrackMap value
  EXPECT_EQ(extra.Angle, -45);             // its own values come back
  EXPECT_EQ(extra.RefreshInterval, 50);
  EXPECT_EQ(extra.CautionSpeed, 65);
  EXPECT_TRUE(extra.HidePitCars);
  TMapSettings main;
  ReadMapSettings(reread, {}, main);
  EXPECT_EQ(main.Angle, 30);
  EXPECT_EQ(main.RefreshInterval, 200);
  // Written and read again any number of times, a colour stays as it is.
  for (int i = 0; i < 3; ++i) {
    IniFile cycle;
    WriteMapSettings(cycle, Extra(), extra);
    ReadMapSettings(cycle, Extra(), extra);
  }
  EXPECT_EQ(extra.NonTop6, 65535u);
}

TEST_F(MapSettingsTest, ANewDefaultCarColourRecoloursOnlyTheCarsShowingTheOldOne) {
  DefaultCarColor = 32768;
  Competitors.resize(3);
  Competitors[0].CarColor = 32768;
  Competitors[1].CarColor = 0x00FFFF;
  Competitors[2].CarColor = 32768;
  IniFile ini;
  ini.WriteInteger("TrackMap", "CarColor", 255);
  TMapSettings settings;
  ReadMapSettings(ini, {}, settings);
  EXPECT_EQ(DefaultCarColor, 255u);
  EXPECT_EQ(Competitors[0].CarColor, 255u);
  EXPECT_EQ(Competitors[1].CarColor, 0x00FFFFu);
  EXPECT_EQ(Competitors[2].CarColor, 255u);
}

}  // namespace
}  // namespace tarvik
