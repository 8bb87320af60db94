/*
 * Exercises the way from a column header to a cell text: number and time formatting first, then
 * the match of a header to a writer, then the texts the writers give. The cells depend on globals
 * such as LiveSessionInfo, Competitors and TrackData, which the fixture rebuilds before each test.
 * The cell table goes further and rebuilds them before every case, so a case states only what
 * differs from the standard session. The header table shares one session and changes only the lap
 * count between rows.
 */
#include "grids/results_field_codes.h"

#include <gtest/gtest.h>

#include <functional>

#include "grids/results_formats.h"
#include "results_fixture.h"

namespace tarvik {
namespace {

// Precision counts significant digits and digits counts decimals. With precision 7, 1234.56789 is
// first cut to 1234.568 and then padded to four decimals, giving 1234.5680. 12345678 has eight
// digits before the point, more than the precision of 7, so it turns to exponent form.
TEST_F(ResultsTest, FixedNotationRoundsToTheCoarserOfDigitsAndPrecision) {
  struct Case {
    double value;
    int precision;
    int digits;
    const char* text;
  } cases[] = {
      {1.5, 7, 3, "1.500"},    {83.4567, 7, 4, "83.4567"},       {1234.56789, 7, 4, "1234.5680"},
      {-0.25, 7, 3, "-0.250"}, {58.8, 6, 3, "58.800"},           {123456.789, 6, 3, "123457.000"},
      {0.75, 15, 3, "0.750"},  {12345678, 7, 3, "1.234568E+07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits), QString::fromLatin1(c.text)) << c.value;
  }
  // The separator is global state outside the model; the fixture's TearDown puts it back for the
  // tests that follow.
  SetDecimalSeparator(u',');
  EXPECT_EQ(FormatFixed(1.5, 7, 3), QStringLiteral("1,500"));
}

TEST_F(ResultsTest, TimeTextFollowsTheSessionUnitsAndMinutesOption) {
  LiveSessionInfo.TimeFactor = 10;
  LiveSessionInfo.TimeDigits = 4;
  ResultsDigits = 3;
  // A factor of 10 means ten units per millisecond: 835000 / 10 = 83500 ms, or 83.500 s. The three
  // decimals follow ResultsDigits, not the session's TimeDigits of 4.
  EXPECT_EQ(ResultsTimeText(835000, LiveSessionInfo), QStringLiteral("83.500"));
  ShowMinutes = true;
  EXPECT_EQ(ResultsTimeText(835000, LiveSessionInfo), QStringLiteral("1:23.500"));
  LiveSessionInfo.TimeFactor = 0;  // a session record before the feed set its units
  ShowMinutes = false;
  // A zero factor must not end in a division by zero; the value is then read as plain
  // milliseconds.
  EXPECT_EQ(ResultsTimeText(1500, LiveSessionInfo), QStringLiteral("1.500"));
}

TEST_F(ResultsTest, HeadersMatchExactCodesBeforeNumberedAndSectionCodes) {
  TSectionData s1;
  s1.Name = QStringLiteral("S1");
  TSectionData lsp;
  lsp.Name = QStringLiteral("LSP");
  // LSP is both a field code and a section name here, so its row in the table proves that the
  // exact code wins over the section.
  TrackData.SectionList = {s1, lsp};
  Car(0).Laps = 25;
  // Number is the lap, rank or count taken from the header, and Section is an index into
  // SectionList, or -1 when no section is meant. 2ndFTime has the form of a numbered code but is
  // listed as an exact one, while FTime alone has no number to read.
  struct Case {
    const char* header;
    int laps;
    FieldKind kind;
    int number;
    int section;
  } cases[] = {
      {"3rdFTime", 25, FieldKind::NthBestLap, 3, -1},
      {"1stFTime", 25, FieldKind::NthBestLap, 1, -1},
      {"FTime", 25, FieldKind::BadNumber, 0, -1},
      {"2ndFTime", 25, FieldKind::Exact, 0, -1},
      {"TOP_10%", 25, FieldKind::BestLapsAverage, 2, -1},
      {"TOP_10%", 35, FieldKind::BestLapsAverage, 4, -1},
      {"TOP_10%", 0, FieldKind::BestLapsAverage, 1, -1},
      {"TOP_0", 25, FieldKind::BestLapsAverage, 0, -1},
      {"LAP_12", 25, FieldKind::LapTime, 12, -1},
      {"LAP_x", 25, FieldKind::BadNumber, 0, -1},
      {"LRank_5", 25, FieldKind::LapRank, 5, -1},
      {"QRank_2", 25, FieldKind::QualifyingLapRank, 2, -1},
      {"S1", 25, FieldKind::SectionTime, 0, 0},
      {"BL_S1", 25, FieldKind::BestLapSection, 0, 0},
      {"S1BL_", 25, FieldKind::BestLapSection, 0, 0},  // the first "BL_" goes wherever it stands
      {"BSD_S1", 25, FieldKind::BestSectionDelta, 0, 0},
      {"LSP", 25, FieldKind::Exact, 0, -1},
      {"NR", 25, FieldKind::Unknown, 0, -1},
      {"Whatever", 25, FieldKind::Unknown, 0, -1},
      {"QL3", 25, FieldKind::Exact, 3, -1},
  };
  for (const Case& c : cases) {
    // The percentage codes depend on the car's laps. Ten percent of 25 is 2.5 and gives 2, ten
    // percent of 35 is 3.5 and gives 4, so halves go to the even number; with no laps the count is
    // still 1.
    Car(0).Laps = c.laps;
    const FieldMatch match = MatchFieldCode(QString::fromLatin1(c.header), Car(0));
    EXPECT_EQ(match.Kind, c.kind) << c.header;
    // An exact code may carry a number, as QL3 does. A zero in the table leaves the number of an
    // exact code unchecked.
    if (c.kind != FieldKind::Exact || c.number) {
      EXPECT_EQ(match.Number, c.number) << c.header;
    }
    EXPECT_EQ(match.Section, c.section) << c.header;
    // Unknown and misnumbered headers need a writer too, because callers such as CellText run it
    // without a test for null.
    ASSERT_NE(match.Writer, nullptr) << c.header;
  }
  EXPECT_EQ(ResultsFieldCodes().size(), 128);
  // PR at index 127 of 128 is the last code, so a code added after it or taken out before it shows
  // up here.
  EXPECT_EQ(ResultsFieldCodes().indexOf(QStringLiteral("PR")), 127);
}

TEST_F(ResultsTest, StandingTimeAndIdentityCodes) {
  const ResultsOptions fullName{.FullName = true};
  const ResultsOptions asSpeed{.ShowAsSpeed = true};
  // Each case shows slot 1 as MakeCar built it: number 11, rank 2, last lap 60000, best lap 59500,
  // crossing at 1203000, in a race on a 2.5 mile track. Expected texts that the setup doesn't
  // explain come from these values.
  ExpectCellTexts({
      {"chequered car, chequered session",
       [] {
         // The K prefix needs both the car and the session to be chequered; the next case sets
         // only the car and gets the bare number.
         Car(1).TrackStatus = "K";
         LiveSessionInfo.TrackStatus = "K";
       },
       "Nr", "K11"},
      {"chequered car, green session", [] { Car(1).TrackStatus = "K"; }, "Nr", "11"},
      {"gained place, fresh lap",
       [] {
         // The session clock stands at 1300 s and the car crossed at 1250 s, so the change is 50 s
         // old and still marked. A crossing at 1200 s is 100 s old, longer than the 60 s lap, and
         // the mark is gone.
         Car(1).Rank = 5;
         Car(1).PrevRank = 6;
         Car(1).ElapsedTime = 1250000;
       },
       "P", "*5"},
      {"gained place, previous rank",
       [] {
         Car(1).Rank = 5;
         Car(1).PrevRank = 6;
         Car(1).ElapsedTime = 1250000;
       },
       "PR", "*6"},
      {"gained place, lap over",
       [] {
         Car(1).Rank = 5;
         Car(1).PrevRank = 6;
         Car(1).ElapsedTime = 1200000;
       },
       "P", "5"},
      {"lost place",
       [] {
         Car(1).Rank = 6;
         Car(1).PrevRank = 5;
         Car(1).ElapsedTime = 1250000;
       },
       "P", "-6"},
      {"best position reached now", [] { Car(1).BestPosition = 2; }, "BP", "*2"},
      {"practice speed gap",
       [] {
         // The gap is taken to the car ahead: 181.25 - 180.5 = 0.75. The metric case below turns
         // the same difference into km/h, 0.75 * 1.609 = 1.207.
         LiveSessionInfo.RunType = "P";
         Car(0).BestSpeed = 181.25;
         Car(1).BestSpeed = 180.5;
       },
       "Gap SPD", "0.750"},
      {"practice speed gap metric",
       [] {
         LiveSessionInfo.RunType = "P";
         LiveSessionInfo.Metric = true;
         Car(0).BestSpeed = 181.25;
         Car(1).BestSpeed = 180.5;
       },
       "Gap SPD", "1.207"},
      {"race speed gap",
       [] {
         Car(0).BestSpeed = 181.25;
         Car(1).BestSpeed = 180.5;
       },
       "Gap SPD", ""},
      {"leader speed gap",
       [] {
         // One mile in 30 s is 120 mph and in 36 s is 100 mph, hence a difference of 20.
         LiveSessionInfo.RunType = "P";
         LiveSessionInfo.TrackLength = 1;
         Car(0).FastTime = 30000;
         Car(1).FastTime = 36000;
       },
       "Diff SPD", "20.000"},
      {"OR zero", [] { Car(1).OverallRank = 0; }, "OR", ""},
      {"OR 65535", [] { Car(1).OverallRank = 65535; }, "OR", ""},
      {"OR 65534", [] { Car(1).OverallRank = 65534; }, "OR", "65534"},
      {"no best lap", [] { Car(1).FastTime = 3599000; }, "FastTime", ""},
      {"no best lap, last minus best", [] { Car(1).FastTime = 3599000; }, "\u00B1 FLT", ""},
      {"no best lap, last lap", [] { Car(1).FastTime = 3599000; }, "LapTime", "60.000"},
      {"last minus best", [] {}, "\u00B1 FLT", "0.500"},
      {"qualifying lap falls back to the lap list",
       [] {
         LiveSessionInfo.QLaps = 4;
         Car(1).LapTimes.resize(3);
       },
       "QL1", "N/A"},
      {"qualifying lap from the lap list",
       [] {
         // Index 0 of the lap lists is not a lap, so lap 1 needs a size of 2 or more. A lap
         // without a time shows N/A when read from LapTimes but a dash when read from QLapTimes.
         LiveSessionInfo.QLaps = 4;
         Car(1).LapTimes.resize(3);
         Car(1).LapTimes[1].LapTime = 41000;
       },
       "QL1", "41.000"},
      {"qualifying record",
       [] {
         LiveSessionInfo.QLaps = 1;
         Car(1).QLapTimes.resize(2);
         Car(1).QLapTimes[1].LapTime = 40000;
       },
       "QL1", "40.000"},
      {"qualifying record, lap not run",
       [] {
         LiveSessionInfo.QLaps = 1;
         Car(1).QLapTimes.resize(2);
       },
       "QL1", "-"},
      {"qualifying record shorter than the lap",
       [] {
         LiveSessionInfo.QLaps = 1;
         Car(1).QLapTimes.resize(2);
       },
       "QL4", "N/A"},
      {"qualifying lap as speed",
       [] {
         // 2.5 miles in 36 s is 250 mph.
         LiveSessionInfo.QLaps = 1;
         Car(1).QLapTimes.resize(2);
         Car(1).QLapTimes[1].LapTime = 36000;
       },
       "QL1", "250.000", asSpeed},
      {"retired car while racing", [] { Car(1).Status = "Retired"; }, "Diff", "Retired"},
      {"retired car after the race",
       [] {
         // Retired hides the gap only while the race runs; once it is FINISHED the car's own gap
         // text returns. The class difference below keeps Retired even then.
         Car(1).Status = "Retired";
         Car(1).TimeBLeader = "2 L";
         LiveSessionInfo.SessionStatus = "FINISHED";
       },
       "Diff", "2 L"},
      {"retired car, class diff after the race",
       [] {
         Car(1).Status = "Retired";
         LiveSessionInfo.SessionStatus = "FINISHED";
       },
       "CLSDiff", "Retired"},
      {"gap of an active car", [] { Car(1).TimeBPrec = "1.234"; }, "Gap", "1.234"},
      {"pace without a leader", [] { LiveRunningOrder.resize(1); }, "Pace", "-.---"},
      {"pace against the leader", [] { Car(1).LapTime = 61500; }, "Pace", "1.500"},
      {"pace as speed", [] { Car(1).Pace = -1.25; }, "Pace", "-1.250", asSpeed},
      {"two drivers in the last name",
       [] {
         // A slash in the last name marks a shared car, and the whole Driver text replaces the
         // initial and last name.
         Car(1).LastName = "Smith/Jones";
         Car(1).Driver = "B. Smith / C. Jones";
       },
       "Name", "B. Smith / C. Jones"},
      {"short name", [] {}, "Name", "A Driver2"},
      {"full name", [] {}, "Name", "Ann Driver2", fullName},
      {"no first name", [] { Car(1).FirstName.clear(); }, "Name", "Driver2"},
      {"laps down in a race", [] { Car(1).LapsBLeader = 2; }, "LD", "2"},
      {"laps down outside races", [] { LiveSessionInfo.RunType = "P"; }, "LapsDown", "---"},
      {"class from the registry",
       [] {
         // The fixture leaves ClassNr at -1, so the registry entry must exist and the index must
         // point to it.
         ClassLeaders.resize(1);
         ClassLeaders[0].ClassName = "GTP";
         Car(1).ClassNr = 0;
       },
       "CLASS", "GTP"},
      {"push to pass active",
       [] {
         Car(1).OT_Status = true;
         Car(1).OT_Event = 3;
         Car(1).PushToPass = 150;
       },
       "P2P", "*3/150"},
      {"push to pass idle", [] { Car(1).PushToPass = 150; }, "P2P", "150"},
      {"time of day of the crossing", [] { LiveSessionInfo.StartTime = 3600000; }, "TOD", "1:20:03.000"},
      {"no crossing yet", [] { Car(1).ElapsedTime = -1; }, "ElapsedTime", ""},
      {"selected car", [] { Car(1).Selected = true; }, "CK", "X"},
      {"status", [] { Car(1).Status = "Off-Track"; }, "Status", "Off-Track"},
      {"maintained text", [] {}, "MNT", "<keeps>"},
      {"positions gained", [] { Car(1).StartPosition = 7; }, "Imp", "5"},
      {"no team car", [] {}, "Gap2Us", ""},
  });
}

}  // namespace
}  // namespace tarvik
