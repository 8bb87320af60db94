/*
 * Checks the colours, font style and text that results cells get from the marks in their text, the
 * car in their row and the global settings. StyleOf puts one cell into a tiny grid and styles it,
 * and a table of cases runs through it; the later tests look at whole rows, italics and header
 * text. Styling reads shared globals such as TeamCars and HoldTime, so they must be set after the
 * fixture is built and before the cell is styled.
 */
#include "grids/results_cell_style.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

// Colours are written blue, green, red from the high byte down: 0x0000FF is red and 0x00A5FF is
// orange.
constexpr TColor kGrid = 0xF0F0F0;

ColouringOptions Options() {
  ColouringOptions options;
  options.GridColor = kGrid;
  options.GridFont = kBlack;
  return options;
}

// A results grid whose row 1 shows car 11 (slot 1) with the cell under test in column 3.
CellStyle StyleOf(const QString& header, const QString& text, const ColouringOptions& options = Options()) {
  GridCells cells(4, 3);
  const QStringList headers = {"P", "Nr", "QStatus", header};
  // Row 0 holds the headers. When the header under test is "Nr" the grid has two such columns: the
  // plain 11 in column 1 and the marked number in column 3.
  for (int col = 0; col < 4; ++col) cells.SetCell(col, 0, headers[col]);
  cells.SetCell(1, 1, "11");
  cells.SetCell(3, 1, text);
  return StyleResultsCell(cells, 3, 1, options);
}

// One cell to style. `setup` adjusts the fresh fixture, `text` goes in with its marks, and `shown`
// is what is left once they are taken off, as "**1:23P" becomes "1:23".
struct StyleCase {
  const char* name;
  std::function<void()> setup;
  const char* header;
  QString text;
  TColor background;
  TColor font;
  QString shown;
};

TEST_F(ResultsTest, CellsTakeTheirColoursFromMarksCarsAndSettings) {
  const auto vantorRoadQualifying = [] {
    ViewSessionInfo.SessionCode = "Q1";
    ViewSessionInfo.Series = "VANTOR";
    ViewSessionInfo.RunType = "Q";
    Car(1).Rank = 4;
  };
  // The session clock stands at 1300000 ms, so a crossing 49 s ago is inside a HoldTime of 50000
  // and one 51 s ago is outside. With laps of about 60 s, the overdue cases at 130, 100 and 70 s
  // lie past 2, 1.5 and 1 laps.
  const auto crossedAgo = [](int seconds) {
    return [seconds] { Car(1).ElapsedTime = 1300000 - seconds * 1000; };
  };
  // Car 0 is the leader. An own time of 19500 against 20000 is 500 / 20000 = 2.5% faster.
  const auto heatMap = [](int64_t leader, int64_t own) {
    return [leader, own] {
      TSectionData s1;
      s1.Name = "S1";
      TrackData.SectionList = {s1};
      HeatMap = BuildHeatMap();
      Car(0).FastLapData.Sections.resize(1);
      Car(0).FastLapData.Sections[0].SectionTime = leader;
      Car(1).FastLapData.Sections.resize(1);
      Car(1).FastLapData.Sections[0].SectionTime = own;
    };
  };
  // The fuel cases use a capacity of 20, which puts the limits at 18, 19 and 19.5. 18.00 stays
  // white because the 90% limit itself does not count; 18.01 turns yellow, 19.10 orange and 19.60
  // red.
  const StyleCase cases[] = {
      {"plain row", [] {}, "Laps", "20", kGrid, kBlack, "20"},
      {"first team car", [] { TeamCars = "11,12"; }, "Laps", "20", 0x00A5FF, kBlack, "20"},
      {"other team car", [] { TeamCars = "12,11"; }, "Laps", "20", 0xC0FFFF, kBlack, "20"},
      {"checkered car number on a coloured row", [] {}, "Nr", "K11", kBlack, kWhite, "11"},
      {"checkered car number on a black row",
       [] {
         // A "K" number is normally white on black, which would be lost on a black car's row, so
         // the two colours swap.
         Car(1).CarColor = kBlack;
         DefaultCarColor = kWhite;
       },
       "Nr", "K11", kWhite, kBlack, "11"},
      {"cold car number", [] {}, "Nr", "C11", kBlack, kAquaColor, "11"},
      {"car's own colours", [] { Car(1).CarColor = 0x3366CC, Car(1).PenColor = kWhite; }, "Nr", "11",
       0x3366CC, kBlack, "11"},  // the white outline does not read on that orange
      {"fuel at 90%", [] { Car(1).FuelCapacity = 20; }, "FuelUsed", "18.00", kWhite, kBlack, "18.00"},
      {"fuel a hair above 90%", [] { Car(1).FuelCapacity = 20; }, "FuelUsed", "18.01", kYellowColor, kBlack,
       "18.01"},
      {"fuel above 95%", [] { Car(1).FuelCapacity = 20; }, "FuelUsed", "19.10", kOrangeColor, kBlack,
       "19.10"},
      {"fuel above 97.5%", [] { Car(1).FuelCapacity = 20; }, "FuelUsed", "19.60", kRedColor, kBlack, "19.60"},
      {"lost place in VANTOR road qualifying", vantorRoadQualifying, "P", "-4", kRedColor, kBlack, "4"},
      {"top six in VANTOR road qualifying", vantorRoadQualifying, "P", "4", kAquaColor, kBlack, "4"},
      {"gained place", [] {}, "P", "*2", kLimeColor, kBlack, "2"},
      {"pit stop in the lap time remaining", [] { PitColor = 0x0080FF; }, "LTR", "**1:23P", kRedColor, kBlack,
       "1:23"},  // no shade of the pit colour reads on red
      {"lap time remaining close", [] {}, "LTR", "*3", 0xC0C0C0, kBlack, "3"},
      {"name just after a crossing", [&] { HoldTime = 50000, crossedAgo(49)(); }, "Name", "A Driver2", kBlack,
       kGrid, "A Driver2"},
      {"name a while after a crossing", [&] { HoldTime = 50000, crossedAgo(51)(); }, "Name", "A Driver2",
       kGrid, kBlack, "A Driver2"},
      {"overdue twice a lap", crossedAgo(130), "ElapsedTime", "21:10.000", kRedColor, kBlack, "21:10.000"},
      {"overdue one and a half laps", crossedAgo(100), "ElapsedTime", "21:10.000", kOrangeColor, kBlack,
       "21:10.000"},
      {"overdue one lap", crossedAgo(70), "ElapsedTime", "21:10.000", kYellowColor, kBlack, "21:10.000"},
      {"in the pit", [] {}, "Status", "In Pit", kRedColor, kBlack, "In Pit"},
      {"other status", [] {}, "Status", "Off-Track", kGrid, 0x6C6C6C, "Off-Track"},  // silver, darkened
      {"alternate tyres", [] { AlternateTireColor = 0x0000C0; }, "Tire", "A", 0x0000C0, kWhite, "A"},
      {"wet tyres", [] {}, "Tire", "W", kSilverColor, kBlack, "W"},
      {"personal best section under yellow",
       [] {
         // Two marks act together here: the Y makes the background yellow and the star gives the
         // font the personal best colour.
         TSectionData s1;
         s1.Name = "S1";
         TrackData.SectionList = {s1};
         PersonalBestColor = 0x800000;
       },
       "S1", "*Y21.000", kYellowColor, 0x800000, "21.000"},
      {"session best section",
       [] {
         TSectionData s1;
         s1.Name = "S1";
         TrackData.SectionList = {s1};
         SessionBestColor = kLimeColor;
       },
       "S1", "**21.000", kLimeColor, kBlack, "21.000"},
      {"best position gained",
       [] {
         // The gains are listed in ascending order, so the best one is the last entry.
         PositionGains = {0, 1, 2, 5};
       },
       "Imp", "5", kLimeColor, kBlack, "5"},
      {"fourth best gain",
       [] {
         PositionGains = {0, 1, 2, 5};
       },
       "Imp", "1", kYellowColor, kBlack, "1"},
      {"gains with fewer than four entries",
       [] {
         // With only two entries no gain is coloured, not even one that is in the list.
         PositionGains = {2, 5};
       },
       "Imp", "2", kGrid, kBlack, "2"},
      {"lapped car", [] { LappedCarColor = kSilverColor; }, "Diff", "*1 L", kSilverColor, kBlack, "1 L"},
      {"projected place lost", [] {}, "P+", "-6", kRedColor, kBlack, "6"},
      {"projection beats the leader", [] { SessionBestColor = kLimeColor; }, "Proj.", "**58.000", kLimeColor,
       kBlack, "58.000"},
      {"pit stop still running", [] {}, "ThisPit", "25", kRedColor, kBlack, "25"},
      {"laps since the stop past the warning",
       [] { LiveSessionInfo.WarningThreshold = 32, LiveSessionInfo.AlertThreshold = 34; }, "LST", "(33)",
       0x00A5FF, kBlack, "(33)"},
      {"laps since the stop past the alert",
       [] { LiveSessionInfo.WarningThreshold = 32, LiveSessionInfo.AlertThreshold = 34; }, "LST", "34",
       0x0000FF, kBlack, "34"},
      {"heat map 2.5% faster than the leader", heatMap(20000, 19500), "BL_S1", "19.500", 0x7FFF00, kBlack,
       "19.500"},
      {"heat map level with the leader", heatMap(20000, 20000), "BL_S1", "20.000", 0x800080, kWhite,
       "20.000"},
      {"selected car", [] {}, "CK", "X", kGrid, kBlack, "X"},
  };
  for (const StyleCase& c : cases) {
    // Built anew for each case, since the setups write to shared globals.
    BuildResultsFixture();
    ViewSessionInfo = LiveSessionInfo;
    // These defaults go in before `setup` so that a case can override them. The LST cases set
    // limits of 32 and 34: "(33)" is over the first and takes WarnColor, while 34 reaches the
    // second and takes AlertColor.
    HighlightColor = 0xC0FFFF;
    TeamCarColor = 0x00A5FF;
    WarnColor = 0x00A5FF;
    AlertColor = 0x0000FF;
    c.setup();
    ColouringOptions options = Options();
    options.HeatMapCells = QString(c.header).startsWith("BL_");
    const CellStyle style = StyleOf(QString::fromUtf8(c.header), c.text, options);
    EXPECT_EQ(style.Background, c.background) << c.name;
    EXPECT_EQ(style.Font, c.font) << c.name;
    EXPECT_EQ(style.Text, c.shown) << c.name;
  }
}

TEST_F(ResultsTest, RowsShadeInBandsAndFollowTheirCar) {
  RowsToShade = 2;
  ShadedColor = kSilverColor;
  GridCells cells(3, 7);
  cells.SetCell(2, 0, "Nr");
  // Bands of two rows, the first one plain: rows 1 and 2 keep the grid colour, 3 and 4 are shaded,
  // 5 and 6 are plain again.
  const bool shaded[] = {false, false, true, true, false, false};
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(StyleRowBase(cells, row, Options()).Background, shaded[row - 1] ? kSilverColor : kGrid) << row;
  }
  cells.SetCell(2, 1, "K11");
  Car(1).OnTrack = true;
  Car(1).CarColor = 0x3366CC;
  TeamCars = "11";
  GrowFont = 2;
  ColouringOptions carColours = Options();
  carColours.CarColorRows = true;
  // Car 11 is also the team car, yet with CarColorRows on the row takes the car's own colour. The
  // K mark is dropped from the number.
  const RowBase base = StyleRowBase(cells, 1, carColours);
  EXPECT_EQ(base.CarNumber, "11");
  EXPECT_EQ(base.Slot, 1);
  EXPECT_TRUE(base.Italic);
  EXPECT_EQ(base.GrowFont, 2);
  EXPECT_EQ(base.Background, 0x3366CC);
  // Row 2 has no car number, so it belongs to no slot.
  EXPECT_EQ(StyleRowBase(cells, 2, Options()).Slot, -1);
}

TEST_F(ResultsTest, LapTimeRemainingPitMarkIsItalicAndHeadersShowSectionAliases) {
  EXPECT_TRUE(StyleOf("LTR", "30P").Italic);
  EXPECT_FALSE(StyleOf("LTR", "30").Italic);
  TSectionData s1;
  s1.Name = "S1";
  s1.Alias = "Turn 1";
  TrackData.SectionList = {s1};
  // The star is dropped from either end of the header, and the alias appears only when the second
  // argument asks for it.
  EXPECT_EQ(ShownHeader("S1*", false), "S1");
  EXPECT_EQ(ShownHeader("*S1", true), "Turn 1");
}

}  // namespace
}  // namespace tarvik
