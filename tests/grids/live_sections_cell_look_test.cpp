// The colour and mark rules of the live sections painter and of the best splits grid's cells, as
// tables of cases: what background, text colour and text a stored cell paints with.
#include "grids/live_sections_cell_look.h"

#include <gtest/gtest.h>

#include <functional>

#include "grids/best_splits_cell_look.h"
#include "live_sections_fixture.h"
#include "model/competitor_registry.h"

namespace tarvik::test {
namespace {

constexpr TColor kRed = RGBToColor(255, 0, 0);
constexpr TColor kYellow = RGBToColor(255, 255, 0);
constexpr TColor kLime = RGBToColor(0, 255, 0);

// Gives each colour setting a value of its own, so that a matching background shows which rule
// chose it. `CarOf` returns a pointer into `Competitors`, or null for a number that is not found,
// so the pointer is good only while that list stays as it is.
class CellLookTest : public LiveSectionsTest {
 protected:
  void SetUp() override {
    LiveSectionsTest::SetUp();
    TeamCarColor = RGBToColor(255, 165, 0);
    HighlightColor = RGBToColor(255, 200, 120);
    LappedCarColor = RGBToColor(128, 128, 128);
    TitleColor = RGBToColor(60, 60, 60);
    context_.Race = true;
    context_.CarOf = [](const QString& number) -> const TCompetitorInfo* {
      const int slot = FindCompetitor(number);
      return slot >= 0 ? &Competitors[slot] : nullptr;
    };
  }
  LiveSectionsPaintContext context_;
};

// The marks are read by column, so the same prefix means different things. In a section column
// "**" is the session best and "*" the personal best. In "Proj." and "± FLT" it is the "+" that
// gives the session best colour, while "**" only turns the text red. In "Gap" and "Lap" the stars
// choose between light blue and the lapped car colour.
TEST_F(CellLookTest, MarksBecomeColoursAndLeaveTheText) {
  struct Case {
    const char* header;
    QString text;
    TColor background;
    TColor textColor;  // before it is made readable on the background
    QString shown;
  };
  // Worked through, "**+-0.100" under "± FLT" loses "**" (red text) and "+" (session best
  // background) and leaves "-0.100", so the minus sign must survive. A leading "Y" gives a yellow
  // background whatever follows; a star after it turns the text red. In "Nr" the trailing letter
  // picks the background and is cut off. "Driver10" shows that a column without marks keeps its
  // text whole.
  const QList<Case> cases = {
      {"± P1", "-0.123", SessionBestColor, kBlack, "-0.123"},
      {"Proj.", "*+60.300", SessionBestColor, kBlack, "60.300"},
      {"Proj.", "**60.300", PersonalBestColor, kRed, "60.300"},
      {"Proj.", "*60.300", PersonalBestColor, kBlack, "60.300"},
      {"± FLT", "**+-0.100", SessionBestColor, kRed, "-0.100"},
      {"P+", "*3-1", PersonalBestColor, kBlack, "3-1"},
      {"S1", "**20.040", SessionBestColor, kBlack, "20.040"},
      {"S1", "*20.040", PersonalBestColor, kBlack, "20.040"},
      {"DS1", "**-0.060", SessionBestColor, kBlack, "-0.060"},
      {"DS1", "-0.060", kWhite, kBlack, "-0.060"},
      {"S1", "Y*20.040", kYellow, kRed, "20.040"},
      {"S1", "Y20.040", kYellow, kBlack, "20.040"},
      {"Nr", "12K", kBlack, kBlack, "12"},  // white on black once readable
      {"Nr", "12C", kBlack, kBlack, "12"},
      {"Nr", "12Y", kYellow, kBlack, "12"},
      {"Nr", "12R", kRed, kBlack, "12"},
      {"Gap", "**1.500", kLightBlue, kBlack, "1.500"},
      {"Gap", "*1.500", LappedCarColor, kBlack, "1.500"},
      {"Lap", "**6", kLightBlue, kBlack, "6"},
      {"Lap", "*5", LappedCarColor, kBlack, "5"},
      {"Name", "Driver10", kWhite, kBlack, "Driver10"},
      {"S1", "  ", kWhite, kBlack, ""},
  };
  for (const Case& c : cases) {
    // Row 1 is an unshaded row and car 99 brings no colour of its own, so any background other
    // than white comes from the mark in the text.
    const LiveSectionsCellLook look = LookOfLiveSectionsCell(c.header, 1, c.text, "99", context_);
    EXPECT_EQ(look.Background, c.background) << c.header << " " << c.text.toStdString();
    // The table holds the colour the rule asks for; the cell carries it after the readability
    // step, so the expected value goes through the same function.
    EXPECT_EQ(look.TextColor, ReadableFontColor(c.background, c.textColor))
        << c.header << " " << c.text.toStdString();
    EXPECT_EQ(look.Text, c.shown) << c.header << " " << c.text.toStdString();
    EXPECT_EQ(look.Align,
              QLatin1String(c.header) == QLatin1String("Name") ? CellAlign::Left : CellAlign::Right);
  }
  // Outside races the lapped marks are only removed.
  context_.Race = false;
  // The star still has to go from the text although it no longer colours the cell.
  const LiveSectionsCellLook gap = LookOfLiveSectionsCell("Gap", 1, "*1.500", "99", context_);
  EXPECT_EQ(gap.Background, kWhite);
  EXPECT_EQ(gap.Text, "1.500");
}

// Checks which rule wins for a plain cell: shading by row, then the colours of listed team cars,
// then the car's own colour where it is switched on.
TEST_F(CellLookTest, RowBackgroundsShadingTeamCarsAndCarColours) {
  TeamCars = "12,10";
  GrowFont = 2;
  BoldFont = true;
  const auto look = [this](int row, const QString& car) {
    return LookOfLiveSectionsCell("S1", row, "20.000", car, context_);
  };
  // Shading alternates in bands of `RowsToShade` rows counted from row 1. With bands of one, row 2
  // is shaded and row 3 is not; with bands of two, rows 1 and 2 are plain and row 3 starts the
  // shaded band.
  EXPECT_EQ(look(1, "11").Background, kWhite);
  EXPECT_EQ(look(2, "11").Background, ShadedColor);
  EXPECT_EQ(look(3, "11").Background, kWhite);
  RowsToShade = 2;
  EXPECT_EQ(look(2, "11").Background, kWhite);
  EXPECT_EQ(look(3, "11").Background, ShadedColor);

  // Only the first car of the list gets the team colour with the larger, bold font. The second
  // one, car 10, gets the highlight colour at normal size.
  const LiveSectionsCellLook first = look(1, "12");
  EXPECT_EQ(first.Background, TeamCarColor);
  EXPECT_EQ(first.FontGrow, 2);
  EXPECT_TRUE(first.Bold);
  EXPECT_EQ(look(1, "10").Background, HighlightColor);
  EXPECT_EQ(look(1, "10").FontGrow, 0);
  // Car 1 is not in "12,10", though its digit occurs there: numbers must match whole.
  EXPECT_EQ(look(1, "1").Background, kWhite);

  // Slot 1 holds car 11. Setting its colour changes nothing in the row until `CarColorRows` is on.
  Competitors[1].CarColor = RGBToColor(20, 40, 200);
  EXPECT_EQ(look(1, "11").Background, kWhite);
  context_.CarColorRows = true;
  EXPECT_EQ(look(1, "11").Background, RGBToColor(20, 40, 200));
  // The number cell takes the car's colours even without "Car Color Rows".
  context_.CarColorRows = false;
  EXPECT_EQ(LookOfLiveSectionsCell("Nr", 1, "11", "11", context_).Background, RGBToColor(20, 40, 200));

  // The header row: the title colour, centred, no marks read.
  const LiveSectionsCellLook header = LookOfLiveSectionsCell("S1", 0, "S1", {}, context_);
  EXPECT_EQ(header.Background, TitleColor);
  EXPECT_EQ(header.TextColor, ReadableFontColor(TitleColor, kBlack));
  EXPECT_EQ(header.Align, CellAlign::Centre);
  // A column shown as speed is titled as in the best splits grid; aliases when asked for.
  EXPECT_EQ(LookOfLiveSectionsCell("S1*", 0, "S1*", {}, context_).Text, "S1");
  // The alias lookup has to drop the speed star first: "S1*" is matched to the section "S1", whose
  // alias "Turn 1" is then shown without a star.
  TSectionData s1;
  s1.Name = "S1";
  s1.Alias = "Turn 1";
  TrackData.SectionList = {s1};
  context_.UseAlternateSectionNames = true;
  EXPECT_EQ(LookOfLiveSectionsCell("S1*", 0, "S1*", {}, context_).Text, "Turn 1");
}

// The flash needs both the stop to be due and the blink to be in its lit phase; otherwise the row
// keeps the team car colour.
TEST_F(CellLookTest, TheFirstTeamCarsRowFlashesWhileItsStopIsDue) {
  TeamCars = "12";
  TeamCar = Competitors[2];
  TeamCar.Status = "Active";
  // With 5 laps done the car is on lap 6, the lap of its stop, and its last stop on lap 2 lies
  // before that, so the stop is due. A last stop on lap 6 means it has been made, and with 4 laps
  // done the stop is still two laps off.
  TeamCar.GreenFlagStops = 6;
  TeamCar.LastPitLap = 2;
  TeamCar.Laps = 5;
  struct Case {
    const char* name;
    std::function<void()> set;
    bool due;
  };
  for (const Case& c : QList<Case>{{"due", [] {}, true},
                                   {"already stopped", [] { TeamCar.LastPitLap = 6; }, false},
                                   {"two laps ahead", [] { TeamCar.Laps = 4; }, false},
                                   {"in the pits", [] { TeamCar.Status = "In Pit"; }, false}}) {
    // Each case changes the global `TeamCar`, so it is put back at the end of the round; otherwise
    // the next case would start from the previous one's change.
    const TCompetitorInfo kept = TeamCar;
    c.set();
    EXPECT_EQ(PitFlashDue(TeamCar, true), c.due) << c.name;
    context_.FlashPhase = true;
    EXPECT_EQ(LookOfLiveSectionsCell("S1", 1, "1", "12", context_).Background,
              c.due ? context_.FlashColor : TeamCarColor)
        << c.name;
    context_.FlashPhase = false;
    EXPECT_EQ(LookOfLiveSectionsCell("S1", 1, "1", "12", context_).Background, TeamCarColor) << c.name;
    TeamCar = kept;
  }
  // The same car that was due above is not due once the second argument is false.
  EXPECT_FALSE(PitFlashDue(TeamCar, false));
}

// In this grid the row number decides what a value means, so the same "S1" cell is coloured by a
// different rule in each row. Rows 1 and 4 belong to the reference, 2 and 3 to the team car's
// optimal lap, 5 and 6 to its best lap, and 7 to the live differences.
TEST_F(CellLookTest, BestSplitsRowsByMeaning) {
  TeamCars = "11";
  TeamCar = Competitors[1];
  // The lists hold one entry, for S1 alone. The S2 cases therefore look up a section beyond the
  // end of the list and must fall back to the row's plain colour.
  TeamCar.OptimalVsSessionBest.Sections = QList<TSectionTimes>{TSectionTimes{}};
  TeamCar.OptimalVsSessionBest.Sections[0].SectionTime = 150;
  // Rank 1 marks the section with the largest loss and takes `DeltaR1Color`; the rank 5 set below
  // takes the paler `DeltaRColor`.
  TeamCar.OptimalVsSessionBest.Sections[0].Rank = 1;
  TeamCar.FastLapDelta.Sections = QList<TSectionTimes>{TSectionTimes{}};
  TeamCar.FastLapDelta.Sections[0].SectionTime = 80;
  TeamCar.FastLapDelta.Sections[0].Rank = 5;
  DeltaR1Color = RGBToColor(255, 0, 0);
  DeltaRColor = RGBToColor(255, 192, 203);
  BestSplitsPaintContext context;
  context.Row = context_;
  struct Case {
    const char* name;
    int row;
    QString header, liveHeader, text, number;
    LiveSectionsReference reference;
    TColor background;
  };
  // A reference row is lit only while it is the one being compared with: row 1 for `BestSplits`,
  // row 4 for `P1Lap`. In row 7 the sign of a gain depends on the unit: -0.100 s is a gain in
  // time, while a speed column gains with +1.234. "Time" holds a whole lap time there, so its
  // minus sign is not read as a gain.
  const QList<Case> cases = {
      {"reference optimal, compared with", 1, "S1", "S1", "20.100", "", LiveSectionsReference::BestSplits,
       SessionBestColor},
      {"reference optimal, not compared with", 1, "S1", "S1", "20.100", "", LiveSectionsReference::BestLap,
       kWhite},
      {"reference best lap, compared with", 4, "S1", "S1", "20.100", "10", LiveSectionsReference::P1Lap,
       SessionBestColor},
      {"team car's split: its worst section", 2, "S1", "S1", "0.150", "11", LiveSectionsReference::BestLap,
       DeltaR1Color},
      {"team car's rank", 3, "S1*", "S1*", "1", "", LiveSectionsReference::BestLap, DeltaR1Color},
      {"team car's rank, a section without a delta", 3, "S2", "S2", "", "", LiveSectionsReference::BestLap,
       kWhite},
      {"team car's best-lap rank", 6, "S1", "S1", "5", "", LiveSectionsReference::BestLap, DeltaRColor},
      {"team car's best lap, no delta", 5, "S2", "S2", "0.100", "11", LiveSectionsReference::BestLap,
       TeamCarColor},
      {"live gain", 7, "S1", "S1", "-0.100", "", LiveSectionsReference::BestLap, kLime},
      {"live loss", 7, "S1", "S1", "0.100", "", LiveSectionsReference::BestLap, kWhite},
      {"live speed gain", 7, "SP*", "SP*", "1.234", "", LiveSectionsReference::BestLap, kLime},
      {"live lap time", 7, "Time", "Time", "-61.000", "", LiveSectionsReference::BestLap, kWhite},
  };
  for (const Case& c : cases) {
    context.Reference = c.reference;
    const LiveSectionsCellLook look =
        LookOfBestSplitsCell(c.header, c.liveHeader, c.row, c.text, c.number, context);
    EXPECT_EQ(look.Background, c.background) << c.name;
  }
  const LiveSectionsCellLook rank = LookOfBestSplitsCell("S1", "S1", 6, "5", "", context);
  // The rank text starts from white, not from black as in the live grid, before it is made
  // readable.
  EXPECT_EQ(rank.TextColor, ReadableFontColor(DeltaRColor, kWhite));
  const LiveSectionsCellLook header = LookOfBestSplitsCell("S1*", "S1*", 0, "S1*", "", context);
  EXPECT_EQ(header.Text, "S1");
  EXPECT_EQ(header.Background, TitleColor);
  // Alignment differs by column here too: the projection is set right, the section cells centred.
  EXPECT_EQ(LookOfBestSplitsCell("Proj.", "Proj.", 1, "1", "", context).Align, CellAlign::Right);
  EXPECT_EQ(LookOfBestSplitsCell("S1", "S1", 1, "1", "", context).Align, CellAlign::Centre);
}

}  // namespace
}  // namespace tarvik::test
