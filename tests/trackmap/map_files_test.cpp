// Map point files, their pit lanes and archives: reading, padding, file name rules and unpacking.
#include "trackmap/map_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/program_log.h"
#include "map_fixture.h"
#include "model/track_files.h"
#include "platform/number_conversion.h"
#include "trackmap/map_archive.h"
#include "trackmap/map_point_file.h"

namespace tarvik {
namespace {

using test::MapFolderTest;
using test::OvalMapText;
using test::WriteFile;
using test::WriteZip;

TEST(MapPointFileTest, ReadsEveryColumnWithThePointAsDecimalMark) {
  // The comma is also the character between columns, so a reader that followed the program's
  // separator could not read 12.5. This shows the file format fixed to the point.
  SetDecimalSeparator(u',');
  const MapPointFile file = ReadMapPoints(
      "7,12.5,100.25,-3.5,0.8,T\r\n"
      "\"a,b\",13,101,-4\r\n"
      "9,14,102,-5,1.5,t\r\n",
      MapColumns::All);
  // Reading must leave the program-wide separator as it found it.
  EXPECT_EQ(DecimalSeparator(), u',');
  // Reset ahead of the first ASSERT, which returns from the test when it fails and would leave the
  // comma set for later tests.
  ResetDecimalSeparator();
  ASSERT_EQ(file.points.size(), 3);
  EXPECT_TRUE(file.badLines.isEmpty());
  const TTrackArray& first = file.points[0];
  EXPECT_EQ(first.LapDistance, 12.5);
  EXPECT_EQ(first.X, 100.25);
  EXPECT_EQ(first.Y, -3.5);
  EXPECT_EQ(first.Extra, 0.8);
  EXPECT_TRUE(first.Marked);
  EXPECT_EQ(file.points[1].Extra, 0);  // a quoted first column with a comma, no optional columns
  EXPECT_FALSE(file.points[1].Marked);
  EXPECT_FALSE(file.points[2].Marked);  // only a capital "T" marks
}

TEST(MapPointFileTest, ReadsTheLastLineSkipsBlankOnesAndTellsWhichLinesAreBad) {
  struct Case {
    const char* name;
    QByteArray text;
    qsizetype points;
    // Line numbers as an editor counts them, from 1.
    QList<int> badLines;
  };
  const Case cases[] = {
      {"last line is a point", "0,0,1,1\n1,1,2,2\n2,2,3,3", 3, {}},
      {"blank lines and LF", "\n0,0,1,1\n\n1,1,2,2\n\n", 2, {}},
      {"trailer line", "0,0,1,1\r\n1,1,2,2\r\nEND\r\n", 2, {}},
      {"bad line in the middle", "0,0,1,1\r\n1,x,2,2\r\n2,2,3,3\r\n3,3,4\r\n4,4,5,5\r\n", 3, {2, 4}},
  };
  for (const Case& c : cases) {
    const MapPointFile file = ReadMapPoints(c.text, MapColumns::All);
    EXPECT_EQ(file.points.size(), c.points) << c.name;
    EXPECT_EQ(file.badLines, c.badLines) << c.name;
  }
}

TEST(TrackOutlineTest, PadsToOneMoreThanAMultipleOfThreeFromTheFirstPointsPosition) {
  // Five points grow to 7 = 3 x 2 + 1, while 1 and 4 already fit and stay. An empty outline stays
  // empty, having no first point to copy.
  for (const auto& [read, padded] : {std::pair{1, 1}, {2, 4}, {3, 4}, {4, 4}, {5, 7}, {0, 0}}) {
    TTrackPoints points;
    for (int i = 0; i < read; ++i) points.append({double(i), 10.0 + i, 20.0 + i, 0, false});
    PadOutline(points);
    ASSERT_EQ(points.size(), padded) << read;
    if (padded > read) {
      // An added point mixes two sources: the position of the first point, which closes the
      // outline, and the lap distance of the last one read, so distances never run backwards. With
      // 5 read, the last point is at distance 4 and position (10, 20).
      EXPECT_EQ(points.last().LapDistance, read - 1);
      EXPECT_EQ(points.last().X, 10);
      EXPECT_EQ(points.last().Y, 20);
    }
  }
}

TEST(TrackOutlineTest, LengthOfAnOutlineAndTheCircleStandIn) {
  // Metres become miles rounded to four decimals: 4999 / 1609.344 = 3.10623..., which gives
  // 3.1062.
  EXPECT_DOUBLE_EQ(TrackLengthOfOutline(4999), 3.1062);
  EXPECT_DOUBLE_EQ(TrackLengthOfOutline(5002), 3.1081);
  TTrackPoints track, pit;
  MakeCircleOutlines(1.0, track, pit);
  // One mile is 1609.344 m, and the circle gets one point for each whole metre.
  ASSERT_EQ(track.size(), 1609);
  ASSERT_EQ(pit.size(), 1609);
  // The circumference is the track length, so the radius is 1609.344 / 2 pi, about 256.1 m. The
  // pit lane is a circle of 0.8 times that radius with just as many points.
  const double radius = 1609.344 / 6.283185307179586;
  EXPECT_NEAR(track[0].X, -radius, 1e-9);  // the leftmost point, then clockwise on screen
  EXPECT_NEAR(track[0].Y, 0, 1e-9);
  // Map Y grows upwards, so a positive Y soon after the leftmost point means the circle runs
  // clockwise.
  EXPECT_GT(track[100].Y, 0);
  EXPECT_NEAR(pit[0].X, -0.8 * radius, 1e-9);
}

TEST(MapFileNameTest, PitLaneAndDefinitionFilesFollowTheMap) {
  EXPECT_EQ(PitLaneFileName("/m/Oval.csv"), "/m/Oval_Pit.csv");
  for (const auto& [map, definition] : {std::pair{"/m/Oval.csv", "/m/Oval.ini"},
                                        {"/m/Oval_Pit.csv", "/m/Oval.ini"},
                                        {"/m/Oval_pit.csv", "/m/Oval_pit.ini"}}) {  // matched as written
    // The definition's name is derived from this global, not from an argument, so each case has to
    // set it first.
    TrackMapFileName = map;
    EXPECT_EQ(TrackDefinitionFileName(), definition);
  }
  // This test has no fixture to reset the global, so it clears the name itself.
  TrackMapFileName.clear();
}

TEST_F(MapFolderTest, ChosenNamesLeadToTheMap) {
  ASSERT_TRUE(WriteFile(Path("Oval.csv"), "0,0,0,0\r\n"));
  ASSERT_TRUE(WriteFile(Path("Road.ini"), "[Track]\r\n"));
  EXPECT_EQ(ResolveMapFileName(Path("Oval_Pit.csv"), MapPath), Path("Oval.csv"));
  EXPECT_EQ(ResolveMapFileName(Path("Oval.ini"), MapPath), Path("Oval.csv"));
  EXPECT_EQ(ResolveMapFileName(Path("Road.ini"), MapPath), Path("Road.ini"));  // no Road.csv
  // No map.csv was written, so a folder resolves to the default name whether or not that file
  // exists.
  EXPECT_EQ(ResolveMapFileName(MapPath, MapPath), Path("map.csv"));
}

TEST_F(MapFolderTest, ARealSizedMapAndItsPitLaneWithCrLf) {
  ASSERT_TRUE(WriteFile(Path("Harlow.csv"), OvalMapText(6500)));
  ASSERT_TRUE(WriteFile(Path("Harlow_Pit.csv"), OvalMapText(700, "\n")));
  // Loading by the pit lane's name must still read the map as the track and its partner as the pit
  // lane.
  const MapOutlineLoad load = LoadMapOutline(Path("Harlow_Pit.csv"));
  EXPECT_EQ(load.status, MapOutlineStatus::Loaded);
  EXPECT_EQ(TrackMapFileName, Path("Harlow.csv"));
  ASSERT_EQ(TrackPoints.size(), 6502);  // 6500 read, padded to 3 x 2167 + 1
  EXPECT_EQ(TrackPoints[6499].LapDistance, 6499);
  EXPECT_EQ(TrackPoints[6501].X, TrackPoints[0].X);
  // 700 = 3 x 233 + 1, so this count needs no padding.
  EXPECT_EQ(PitPoints.size(), 700);
  EXPECT_TRUE(dialogs_.Calls().isEmpty());
}

TEST_F(MapFolderTest, WithoutAPitFileTheMapIsThePitLane) {
  ASSERT_TRUE(WriteFile(Path("map.csv"), OvalMapText(100)));
  EXPECT_EQ(LoadMapOutline(MapPath).status, MapOutlineStatus::Loaded);
  // 100 = 3 x 33 + 1 already fits, so both sizes equal the number of lines in the file.
  EXPECT_EQ(TrackPoints.size(), 100);
  EXPECT_EQ(PitPoints.size(), 100);
  EXPECT_EQ(PitPoints[42].X, TrackPoints[42].X);
}

// Points whose numbers are unreadable or not finite are dropped; the message and the announcements
// (which an unattended start shows too) name the file and how many were dropped.
TEST_F(MapFolderTest, BadLinesAreReportedAndTheRestIsRead) {
  QByteArray text = OvalMapText(10);
  text.replace("4,4,", "4,four,");
  // Number parsers may accept nan and inf, and 1e999 is too large for a double, so being readable
  // is not enough: a value must be finite too.
  text.replace("6,6,", "6,nan,");
  text.replace("7,7,", "7,inf,");
  text.replace("8,8,", "8,1e999,");
  ASSERT_TRUE(WriteFile(Path("map.csv"), text));
  QStringList announced;
  TheProgramLogHooks.Announce = [&](const QString& line) { announced.append(line); };
  EXPECT_EQ(LoadMapOutline(Path("map.csv")).status, MapOutlineStatus::Loaded);
  // The hook refers to the local list, so it is removed before any ASSERT can leave the test and
  // end that list's life.
  TheProgramLogHooks = {};
  ResetProgramLog();
  EXPECT_EQ(TrackPoints.size(), 7);       // 6 read, padded
  ASSERT_EQ(dialogs_.Texts().size(), 2);  // the map and, read again as pit lane, the same lines
  // The dialog names the first bad line and counts the others, 3, whereas the announcement below
  // counts all 4 dropped points.
  EXPECT_TRUE(
      dialogs_.Texts()[0].startsWith("error in trackmap:" + Path("map.csv") + " on line 5 and 3 more lines;"))
      << dialogs_.Texts()[0].toStdString();
  EXPECT_TRUE(dialogs_.Texts()[1].startsWith("error in Pitmap:" + Path("map.csv") + " on line 5"));
  ASSERT_EQ(announced.size(), 2);
  EXPECT_TRUE(
      announced[0].startsWith("Track map " + Path("map.csv") +
                              ": 4 points dropped, their numbers unreadable or not finite (first on line 5)"))
      << announced[0].toStdString();
  EXPECT_TRUE(announced[1].startsWith("Pit lane map " + Path("map.csv") + ": 4 points dropped"));
}

TEST_F(MapFolderTest, AMissingMapChangesNothingAndAnEmptyOneIsReported) {
  TrackMapFileName = "before";
  EXPECT_EQ(LoadMapOutline(Path("none.csv")).status, MapOutlineStatus::Missing);
  EXPECT_EQ(TrackMapFileName, "before");
  ASSERT_TRUE(WriteFile(Path("empty.csv"), "\r\n"));
  EXPECT_EQ(LoadMapOutline(Path("empty.csv")).status, MapOutlineStatus::Failed);
  EXPECT_TRUE(TrackPoints.isEmpty());
  // Texts from both loads add up here, so a single one means the missing file was passed over
  // without a dialog.
  ASSERT_EQ(dialogs_.Texts().size(), 1);
}

TEST_F(MapFolderTest, AnArchiveGivesItsMapFilesAndNothingElse) {
  const QString archive = Path("Harlow.zip");
  ASSERT_TRUE(WriteZip(archive, {{"Harlow/Harlow.csv", OvalMapText(6500)},
                                 {"Harlow/Harlow_Pit.csv", OvalMapText(700)},
                                 {"Harlow/Harlow.ini", "[Track]\r\nLength=4.0386\r\n"},
                                 {"../escape.csv", "0,0,0,0"},
                                 {"/absolute.csv", "0,0,0,0"},
                                 {"readme.txt", "hello"},
                                 {"link.csv", "/etc/passwd", true}}));
  const MapOutlineLoad load = LoadMapOutline(archive);
  EXPECT_EQ(load.status, MapOutlineStatus::Loaded);
  // The entry's folder is dropped: Harlow/Harlow.csv lands directly in the map folder.
  EXPECT_EQ(load.fileName, Path("Harlow.csv"));
  EXPECT_EQ(TrackPoints.size(), 6502);
  EXPECT_EQ(PitPoints.size(), 700);
  // QDir::System widens the listing beyond regular files, so the exact comparison also notices a
  // dangling link.
  const QStringList files = QDir(MapPath).entryList(QDir::Files | QDir::System, QDir::Name);
  EXPECT_EQ(files, QStringList({"Harlow.csv", "Harlow.ini", "Harlow.zip", "Harlow_Pit.csv"}));
  // This path lies above the map folder, where the listing cannot see it.
  EXPECT_FALSE(QFileInfo::exists(QDir(MapPath).absoluteFilePath("../escape.csv")));
}

TEST_F(MapFolderTest, AnArchiveReplacesADifferentFileOnlyWhenTheUserAgrees) {
  ASSERT_TRUE(WriteZip(Path("a.zip"), {{"Oval.csv", "0,0,0,0\n1,1,1,1\n"}, {"Oval.ini", "[Track]\r\n"}}));
  ASSERT_TRUE(WriteFile(Path("Oval.csv"), "0,0,5,5\n"));
  ASSERT_TRUE(WriteFile(Path("Oval.ini"), "[Track]\r\n"));  // the same: no question
  const MapArchiveExtraction kept =
      ExtractMapArchive(Path("a.zip"), MapPath, [](const QString&) { return false; });
  // Declining keeps the user's file, yet the result still names it as the map to load.
  EXPECT_EQ(kept.mapFile, Path("Oval.csv"));
  QFile old(Path("Oval.csv"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "0,0,5,5\n");
  QStringList asked;
  ExtractMapArchive(Path("a.zip"), MapPath, [&asked](const QString& name) {
    asked.append(name);
    return true;
  });
  // Only Oval.csv differs from its entry. Oval.ini has the same bytes and is not asked about even
  // when the answer would be yes.
  EXPECT_EQ(asked, QStringList{"Oval.csv"});
  // A second QFile reads by path from the start, as the first is still open at the end of what it
  // read.
  QFile replaced(Path("Oval.csv"));
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_EQ(replaced.readAll(), "0,0,0,0\n1,1,1,1\n");
}

TEST_F(MapFolderTest, AnArchiveWithoutAMapIsReported) {
  ASSERT_TRUE(WriteZip(Path("b.zip"), {{"notes.txt", "x"}}));
  EXPECT_EQ(LoadMapOutline(Path("b.zip")).status, MapOutlineStatus::Failed);
  EXPECT_EQ(dialogs_.Texts(), QStringList{"No mapfile in archive. Please select another file."});
  ASSERT_TRUE(WriteFile(Path("c.zip"), "not a zip"));
  EXPECT_EQ(LoadMapOutline(Path("c.zip")).status, MapOutlineStatus::Failed);
  // The unreadable archive adds one message of its own to the one above.
  EXPECT_EQ(dialogs_.Texts().size(), 2);
}

}  // namespace
}  // namespace tarvik
