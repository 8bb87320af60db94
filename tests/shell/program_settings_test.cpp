/*
 * Checks how ProgramSettings travel between the ini text and the struct, and how the settings file
 * and the folders are picked. Reading takes the ini and the settings now in force, because some
 * missing keys fall back to the current value and others to a fixed one. Most tests therefore read
 * into a default-constructed struct, while the defaults test reads an empty ini against changed
 * settings to tell the two kinds apart. The round trip goes through a real file; the other ini
 * tests stay in memory.
 */
#include "shell/program_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarvik {
namespace {

// Builds the ini from a string with no file behind it. The texts passed in end their lines with \n
// in some tests and \r\n in others, and both have to parse.
IniFile IniFromText(const QString& text) {
  IniFile ini;
  ini.SetText(text);
  return ini;
}

// Every written key away from its default.
ProgramSettings Changed() {
  // Fields left untouched here are the keys that are only read, such as IdleTimeout and
  // SessionFilter, and the Primary and Secondary addresses. A newly written key needs a line here,
  // or the round trip cannot notice that it is lost.
  ProgramSettings s;
  s.Version = "0.1.0.0";
  s.WindowState = 2;
  s.ResultsFont = {"DejaVu Sans", 11, 1, 0x123456};
  s.PrintOrientation = 1;
  s.TimingWindows = 2;
  s.Maps = 1;
  s.Graphs = 3;
  s.TopHeight = 210;
  s.ResultsWidth = 800;
  s.MapWidth = 330;
  s.MainPageTabIndex = 1;
  s.RowsToShade = 3;
  s.TeamCars = "5,26";
  s.QRankLap = 4;
  // Each colour gets its own value, so two keys swapped in writing or reading show up: the first
  // is 0x010101, the second 0x020304 and the seventeenth 0x112131.
  TColor color = 0x010101;
  for (TColor* c : {&s.ApplicationColor, &s.SessionBestColor, &s.PersonalBestColor, &s.TeamCarColor,
                    &s.HighlightColor, &s.AnnouncementColor, &s.TitleColor, &s.FlashColor, &s.LappedCarColor,
                    &s.ShadedColor, &s.DeltaR1Color, &s.DeltaR2Color, &s.DeltaR3Color, &s.DeltaRColor,
                    &s.DeltaGColor, &s.WarnColor, &s.AlertColor}) {
    *c = color;
    color += 0x010203;
  }
  s.PitStopTime = 90000;
  s.PitStopRange = 4000;
  s.MinimumPitTime = 30000;
  s.FuelCapacity = 22.5;
  s.FuelFlowRate = 1.25;
  s.WarningThreshold = 30;
  s.AlertThreshold = 33;
  s.PitStopDigits = 2;
  s.ResultsColumns = {{"Pos", 30}, {"Nr", 40}, {"LapTime", 90}};
  s.HoldTime = 0.5;
  s.MaxLapTime = 300000;
  s.MaxTrackTime = 400000;
  s.LapFactor = 3;
  s.ResultsDigits = 2;
  s.TowThreshold = 60000;
  s.LiveSectionDigits = 3;
  s.LiveSectionsFont = {"Noto Sans", 9, 2, 0x00FF00};
  s.LiveSectionsColumns = {{"Car", 50}, {"SF-T1*", 70}};
  s.ReportDigits = 1;
  s.AnnouncementsFont = {"Sans", 8, 0, 0xFFFFFF};
  s.AnnouncementsHeight = 120;
  s.TopMargin = 0.5;
  s.BottomMargin = 0.75;
  s.LeftMargin = 1;
  s.RightMargin = 1.25;
  s.PlaybackPath = "/data/replays/";
  s.ReplaySpeed = 2.5;
  s.LogPath = "/data/logs/";
  s.DatabasePath = "/data/db/";
  s.DatabaseLoadPath = "/data/old/";
  s.ClientSocket = {"10.0.0.9", "50006"};
  s.RelayServer = {"10.0.0.5", "9100"};
  s.RelayAllowedPeers = {"10.0.0.7", "10.0.0.8"};
  s.RelayMaxClients = 3;
  return s;
}

TEST(ProgramSettingsTest, AMissingFileGivesEveryKeyItsDefault) {
  ProgramSettings current = Changed();
  // The ini is empty, so whatever comes back is a default. The last argument is the time factor
  // behind the MaxLapTime and MaxTrackTime defaults checked below.
  const ProgramSettings s = ReadProgramSettings(IniFile(), current, 10);
  // Keys whose default is what the window holds now.
  for (const auto& [read, now] : {std::pair{s.TopHeight, current.TopHeight},
                                  {s.MapWidth, current.MapWidth},
                                  {s.AnnouncementsHeight, current.AnnouncementsHeight},
                                  {s.TowThreshold, current.TowThreshold},
                                  {s.ReportDigits, current.ReportDigits}}) {
    EXPECT_EQ(read, now);
  }
  // Colours do not all share one rule: these two follow the current settings, while TeamCarColor,
  // FlashColor and others further down have fixed defaults.
  EXPECT_EQ(s.ApplicationColor, current.ApplicationColor);
  EXPECT_EQ(s.DeltaGColor, current.DeltaGColor);
  EXPECT_EQ(s.AnnouncementsFont, current.AnnouncementsFont);
  EXPECT_EQ(s.LogPath, current.LogPath);
  EXPECT_EQ(s.DatabaseLoadPath, current.DatabaseLoadPath);
  EXPECT_EQ(s.PrintOrientation, current.PrintOrientation);
  // The current settings hold three columns, yet none come back: the list ends at the first
  // missing width, here that of column 0.
  EXPECT_TRUE(s.ResultsColumns.isEmpty());
  // Fixed defaults, whatever the window holds.
  EXPECT_EQ(s.PitStopTime, 150000);
  EXPECT_EQ(s.PitStopRange, 0);
  EXPECT_EQ(s.FuelCapacity, 18.5);
  EXPECT_EQ(s.FuelFlowRate, 0);
  EXPECT_EQ(s.WarningThreshold, 32);
  EXPECT_EQ(s.AlertThreshold, 34);
  EXPECT_EQ(s.MaxLapTime, 1200000);  // time factor 10
  EXPECT_EQ(s.MaxTrackTime, 1800000);
  EXPECT_EQ(s.LapFactor, 5);
  EXPECT_EQ(s.ResultsDigits, 4);
  EXPECT_EQ(s.RowsToShade, 1);
  EXPECT_EQ(s.MainPageTabIndex, 0);
  EXPECT_EQ(s.QRankLap, -1);
  EXPECT_EQ(s.TeamCars, "");
  EXPECT_EQ(s.TeamCarColor, 42495u);
  EXPECT_EQ(s.HighlightColor, 42495u);
  EXPECT_EQ(s.AnnouncementColor, 0xFFFF00u);
  EXPECT_EQ(s.TitleColor, 0xC0C0C0u);
  EXPECT_EQ(s.ShadedColor, 0xC0C0C0u);
  EXPECT_EQ(s.LappedCarColor, 0xC0C0C0u);
  EXPECT_EQ(s.FlashColor, 255u);
  EXPECT_EQ(s.TopMargin, 0);
  EXPECT_EQ(s.RightMargin, 0);
  EXPECT_EQ(s.PlaybackPath, "");
  EXPECT_EQ(s.ReplaySpeed, 1);
  EXPECT_TRUE(s.Doublebuffered);
  EXPECT_FALSE(s.UseSectionTime);
  EXPECT_EQ(s.IdleTimeout, 10);
  EXPECT_EQ(s.GrowFont, 0);
  EXPECT_FALSE(s.BoldFont);
  EXPECT_EQ(s.FastLapMargin, 0);
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(s.ClientSocket, (ServerAddress{"127.0.0.1", "50005"}));
  EXPECT_EQ(s.RelayServer, (ServerAddress{"127.0.0.1", "9000"}));
  EXPECT_EQ(s.Primary, (ServerAddress{"127.0.0.1", "50005"}));
  EXPECT_EQ(s.PrimaryLocalAddr, "0.0.0.0");
  EXPECT_EQ(s.Secondary, ServerAddress{});
  EXPECT_EQ(s.SessionFilter, "");
}

TEST(ProgramSettingsTest, EveryKeyWrittenReadsBackFromTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("tarvik.ini");
  const ProgramSettings written = Changed();
  {
    // This object ends with the block, and the checks below open the file anew, so they see what
    // UpdateFile put on disk and not what was held in memory.
    IniFile ini(file);
    WriteProgramSettings(ini, written);
    SaveConnectionSettings(ini, {"192.168.1.20", "50010"}, {"127.0.0.1", "50005"});
    ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();
  }
  // The two addresses were saved by SaveConnectionSettings from its own arguments, so they are the
  // only fields expected to differ from the struct written.
  ProgramSettings expected = written;
  expected.Primary = {"192.168.1.20", "50010"};
  expected.Secondary = {"127.0.0.1", "50005"};
  // The current settings passed here are plain defaults on purpose. Passing the written ones would
  // hide a lost key whose fallback is the current value.
  EXPECT_EQ(ReadProgramSettings(IniFile(file), ProgramSettings()), expected);

  // Sections come out in the order the program writes them.
  EXPECT_EQ(IniFile(file).ReadSections(),
            QStringList({"Application", "Team", "Layout", "PitStops", "LiveSections", "QRank", "Reports",
                         "RelayServer", "SessionResults", "Playback", "Print", "Log", "Database",
                         "Announcements", "Colors", "ClientSocket", "Primary", "Secondary"}));
}

TEST(ProgramSettingsTest, ReadOnlyKeysAreReadAndLeftAlone) {
  // Each value differs from the default its key has in an empty file, for example Idletimeout 30
  // against 10, so a key that is not read fails its check.
  IniFile ini = IniFromText(
      "[Application]\r\nDoublebuffered=0\r\nUseSectionTime=1\r\nIdletimeout=30\r\n"
      "[Team]\r\nGrowFont=2\r\nBoldFont=1\r\n[Options]\r\nFastLapMargin=150\r\n"
      "[Kastrow]\r\nSessionFilter=R1\r\n[Primary]\r\nLocalAddr=10.1.1.1\r\n");
  const ProgramSettings s = ReadProgramSettings(ini, ProgramSettings());
  EXPECT_FALSE(s.Doublebuffered);
  EXPECT_TRUE(s.UseSectionTime);
  EXPECT_EQ(s.IdleTimeout, 30);
  EXPECT_EQ(s.GrowFont, 2);
  EXPECT_TRUE(s.BoldFont);
  EXPECT_EQ(s.FastLapMargin, 150);
  EXPECT_EQ(s.SessionFilter, "R1");
  EXPECT_EQ(s.PrimaryLocalAddr, "10.1.1.1");
  // The settings go back into the ini they came from, to show that entries already there survive a
  // write.
  WriteProgramSettings(ini, s);
  EXPECT_EQ(ini.ReadString("Application", "Idletimeout", ""), "30");
  EXPECT_EQ(ini.ReadString("Kastrow", "SessionFilter", ""), "R1");
  EXPECT_FALSE(ini.ValueExists("Options", "X"));
}

TEST(ProgramSettingsTest, ASavedFileKeepsAHandSetMaxTrackTimeAndDropsStaleColumns) {
  IniFile ini = IniFromText(
      "[SessionResults]\r\nColumnTitle_0=Pos\r\nColumnWidth_0=30\r\nColumnTitle_1=Old\r\nColumnWidth_1=50\r\n"
      "MaxTrackTime=999000\r\nDiffThreshold=1.05\r\n");
  ProgramSettings s = ReadProgramSettings(ini, ProgramSettings());
  EXPECT_EQ(s.MaxTrackTime, 999000);
  // With one column left, the write has to remove ColumnTitle_1 and ColumnWidth_1; otherwise the
  // next read would find the width and bring "Old" back.
  s.ResultsColumns.removeLast();
  WriteProgramSettings(ini, s);
  // DiffThreshold was in the text and is absent from this list, so the write also drops that
  // leftover key, while MaxTrackTime stays.
  EXPECT_EQ(ini.ReadSection("SessionResults"),
            QStringList({"ColumnTitle_0", "ColumnWidth_0", "HoldTime", "MaxLapTime", "MaxTrackTime",
                         "LapFactor", "Digits", "TowThreshold"}));
  EXPECT_EQ(ReadProgramSettings(ini, ProgramSettings()).MaxTrackTime, 999000);
}

TEST(ProgramSettingsTest, ValuesAreTidiedAsTheyAreRead) {
  struct Case {
    const char* text;
    double fuelCapacity;
    int32_t rowsToShade;
    double speed;
  };
  // A capacity of 2 gives way to 18.5 but 2.5 is kept, and text that is no number also yields
  // 18.5. Zero or negative rows and speeds become 1, while a speed of 0.5 stands.
  const Case cases[] = {
      {"[PitStops]\nFuelCapacity=2\n[Layout]\nRowsToShade=0\n[Playback]\nSpeed=0\n", 18.5, 1, 1},
      {"[PitStops]\nFuelCapacity=2.5\n[Layout]\nRowsToShade=-4\n[Playback]\nSpeed=-3\n", 2.5, 1, 1},
      {"[PitStops]\nFuelCapacity=abc\n[Layout]\nRowsToShade=2\n[Playback]\nSpeed=0.5\n", 18.5, 2, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProgramSettings s = ReadProgramSettings(IniFromText(c.text), ProgramSettings());
    EXPECT_EQ(s.FuelCapacity, c.fuelCapacity);
    EXPECT_EQ(s.RowsToShade, c.rowsToShade);
    EXPECT_EQ(s.ReplaySpeed, c.speed);
  }
  // Section and key names match in any letter case; a miss would give the default 150000.
  for (const char* key : {"time", "Time", "TIME"}) {
    EXPECT_EQ(ReadProgramSettings(IniFromText(QString("[pitstops]\n") + key + "=90000\n"), {}).PitStopTime,
              90000);
  }
  // Blanks and a trailing comma go, but three commas in a row come out as two, not one.
  const std::pair<const char*, const char*> teamCars[] = {
      {"1, 2", "1,2"}, {"1,,,2", "1,,2"}, {" 5 ", "5"}, {"", ""}, {"7,26,", "7,26"}};
  for (const auto& [text, tidy] : teamCars) EXPECT_EQ(TidyTeamCars(text), tidy) << text;
}

TEST(ProgramSettingsTest, ResultsColumnsAreReadUpToTheFirstMissingWidth) {
  // These widths are each one more than a round number, so a width taken from here cannot be
  // mistaken for one from the text.
  const ProgramSettings current = [] {
    ProgramSettings s;
    s.ResultsColumns = {{"Pos", 31}, {"Car", 41}, {"Name", 101}};
    return s;
  }();
  const ProgramSettings s = ReadProgramSettings(
      IniFromText("[SessionResults]\nColumnWidth_0=30\nColumnTitle_0=LastTime\nColumnWidth_1=40\n"
                  "ColumnTitle_2=Gap\nColumnWidth_2=\nColumnTitle_4=Nr\nColumnWidth_4=20\nColumnWidth_5=9\n"),
      current);
  // Column 0 has its title LastTime turned into LapTime. Column 1 has no title and borrows "Car";
  // column 2 has an empty width and borrows 101. Column 3 has no width key at all, which ends the
  // list, so columns 4 and 5 are ignored.
  EXPECT_EQ(s.ResultsColumns, (QList<GridColumnSetting>{{"LapTime", 30}, {"Car", 40}, {"Gap", 101}}));
}

TEST(ProgramSettingsTest, SettingsFileAndFoldersFollowTheDataFolder) {
  QTemporaryDir dir;
  const QString data = dir.path() + "/data/";
  const QString program = dir.path() + "/bin/tarvik";
  QDir().mkpath(data);
  QDir().mkpath(dir.path() + "/bin");
  // With neither file present the data folder's name is chosen. A file beside the program wins
  // only while the data folder has none, as the next two steps show by creating them in turn.
  EXPECT_EQ(ChooseSettingsFile(data + "tarvik", program), data + "tarvik.ini");
  QFile(dir.path() + "/bin/tarvik.ini").open(QIODevice::WriteOnly);
  EXPECT_EQ(ChooseSettingsFile(data + "tarvik", program), dir.path() + "/bin/tarvik.ini");
  QFile(data + "tarvik.ini").open(QIODevice::WriteOnly);
  EXPECT_EQ(ChooseSettingsFile(data + "tarvik", program), data + "tarvik.ini");

  // A plain file stands where a folder would be needed, so no folder can be created beneath it.
  QFile(dir.path() + "/file").open(QIODevice::WriteOnly);
  EXPECT_EQ(PrepareFolder(dir.path() + "/logs", "Logfiles/", data), dir.path() + "/logs/");
  EXPECT_TRUE(QFileInfo(dir.path() + "/logs").isDir());
  EXPECT_EQ(PrepareFolder(dir.path() + "/file/logs", "Logfiles/", data), data + "Logfiles/");
  EXPECT_EQ(PrepareFolder("", "databases/", data), data + "databases/");
  // Here the fallback subfolder cannot be created either, so the data folder itself is returned.
  EXPECT_EQ(PrepareFolder(dir.path() + "/file/x", "databases/", dir.path() + "/file/"),
            dir.path() + "/file/");
  // Unlike PrepareFolder, this returns the path as given, with no slash added.
  EXPECT_EQ(ExistingFolderOr(dir.path() + "/logs", data), dir.path() + "/logs");
  EXPECT_EQ(ExistingFolderOr(dir.path() + "/none", data), data);
  EXPECT_EQ(ExistingFolderOr("", data), data);
}

}  // namespace
}  // namespace tarvik
