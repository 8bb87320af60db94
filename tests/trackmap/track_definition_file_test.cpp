// The track definition file beside a map: written and read back, the one "_Pit" name rule, lengths
// derived from lap distances, timing lines, custom labels, and a supplied definition message that is
// used only when it parses and the user agrees.
#include "trackmap/track_definition_file.h"

#include <gtest/gtest.h>

#include <QFile>

#include "feed/kastrow.h"
#include "map_fixture.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

using test::MapFolderTest;
using test::WriteFile;

// A file that can't be opened gives the same empty array as an empty file, so a comparison with
// known text fails in both cases.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lap distance is cumulative, at the section's end, while the length is the section's own in
// miles. They are set independently: 1200.5 m with 0.75 miles (1207.008 m) shows whether a stored
// length survives instead of being worked out again. X and Y stay at their defaults.
TSectionData Section(const char* name, const char* start, const char* end, double lapDistance, double length,
                     const char* type, const char* alias) {
  TSectionData section;
  section.Name = name;
  section.Start = start;
  section.End = end;
  section.EndDistance = lapDistance;
  section.Length = length;
  section.SectionType = type;
  section.Alias = alias;
  return section;
}

class TrackDefinitionFileTest : public MapFolderTest {
 protected:
  // The map's name has to be set before a load or save, because the definition is looked for
  // beside it: Oval.csv leads to Oval.ini.
  void SetUp() override {
    MapFolderTest::SetUp();
    TrackMapFileName = Path("Oval.csv");
    ASSERT_TRUE(WriteFile(TrackMapFileName, "0,0,0,0\r\n"));
  }
  // Without a reading argument the callbacks keep their defaults; the test of supplied definitions
  // sets its own.
  QString Load(TMapView& view, QList<TLabelLocations>& labels, TrackDefinitionReading reading = {}) {
    return LoadTrackDefinition(view, labels, reading);
  }
};

TEST_F(TrackDefinitionFileTest, WhatIsWrittenIsReadBack) {
  // The comma stays in force for both the save and the load, so the file must use a decimal point
  // whatever the user's separator is: 1200.5 is expected as "1200.5", not "1200,5".
  SetDecimalSeparator(u',');
  TrackData.Venue = "O";
  TrackData.TrackName = "Eastvale";
  TrackData.TrackLength = 1.5;
  TrackData.SectionList = {Section("S1", "SF", "SS1", 1200.5, 0.75, "S", "Turn 1"),
                           Section("S2", "SS1", "SF", 2414.016, 0.75, "SC", "Back")};
  TrackData.SectionList[0].X = 40;
  TrackData.SectionList[0].Y = -25;
  TrackData.Sections = 2;
  TrackData.SSections = 2;
  BlendLine = "SS1";
  TMapView view;
  view.Scale = 0.75;
  view.OffsetX = 12;
  view.OffsetY = -340;
  TMapFont font;
  font.Name = "Serif";
  font.Size = 14;
  font.Color = 0x00FF00;
  font.Style = 3;
  // One label with a font, one without a caption and one with neither font nor positive X, so the
  // gap lies between two labels that are written.
  const QList<TLabelLocations> labels = {{10, 20, "Pit In", font}, {0, 0, {}, {}}, {-5, 7, "Bridge", {}}};
  SaveTrackDefinition(view, labels);
  const IniFile written(Path("Oval.ini"));
  EXPECT_EQ(written.ReadString("S1", "LapDistance", {}), "1200.5");
  EXPECT_EQ(written.ReadString("Track", "Length", {}), "1.5");
  EXPECT_EQ(written.ReadInteger("CustomSections", "Count", -1), 1);
  EXPECT_FALSE(written.SectionExists("CustomLabel_1"));  // no caption: counted, not written

  // The folder is copied first, so the path built after the reset doesn't depend on what the reset
  // leaves in MapPath.
  const QString folder = MapPath;
  // Clears the model so that the values checked below have to come from the file and not from the
  // assignments above.
  ResetModelGlobals();
  TrackMapFileName = folder + "Oval_Pit.csv";  // the pit lane file's definition is the map's
  TMapView loaded;
  // With AutoResize off, the view is expected to take the scale and offsets stored in the file.
  loaded.AutoResize = false;
  QList<TLabelLocations> read;
  const QString setSF = Load(loaded, read);
  ResetDecimalSeparator();
  EXPECT_EQ(setSF, "Set SF (SF/SFP)");
  EXPECT_EQ(TrackData.TrackName, "Eastvale");
  EXPECT_EQ(TrackData.TrackLength, 1.5);
  EXPECT_EQ(BlendLine, "SS1");
  EXPECT_EQ(loaded.Scale, 0.75);
  EXPECT_EQ(loaded.OffsetX, 12);
  EXPECT_EQ(loaded.OffsetY, -340);
  // Just a minimum is required, as the list may hold more sections than the two written.
  ASSERT_GE(TrackData.SectionList.size(), 2);
  const TSectionData& s1 = TrackData.SectionList.at(0);
  EXPECT_EQ(s1.Name, "S1");
  EXPECT_EQ(s1.Length, 0.75);
  EXPECT_EQ(s1.X, 40);
  EXPECT_EQ(s1.Y, -25);
  // The uncaptioned label still takes its place in the count, which keeps "Bridge" at index 2.
  ASSERT_EQ(read.size(), 3);
  EXPECT_EQ(read[0].Caption, "Pit In");
  ASSERT_TRUE(read[0].Font.has_value());
  EXPECT_EQ(*read[0].Font, font);
  EXPECT_EQ(read[1].Caption, "1");  // an unwritten label reads as its index, at 0, 0
  EXPECT_EQ(read[2].X, -5);
}

TEST_F(TrackDefinitionFileTest, ReadingNeverWritesTheFileAndNamesThePitLaneSections) {
  const QByteArray text = "[Track]\r\nPitLane=PL\r\nInLap=IN\r\nOutLap=OUT\r\nControlLine=\r\n";
  ASSERT_TRUE(WriteFile(Path("Oval.ini"), text));
  TMapView view;
  QList<TLabelLocations> labels;
  Load(view, labels);
  // Compared byte for byte, so even a rewrite with the same values in another layout would fail.
  EXPECT_EQ(FileBytes(Path("Oval.ini")), text);
  // The names PL, IN and OUT from the file give way to L2, L4 and L3.
  EXPECT_EQ(PitLane, "L2");
  EXPECT_EQ(TrackData.InLap, "L4");
  EXPECT_EQ(TrackData.OutLap, "L3");
  EXPECT_EQ(TrackData.ControlLine, "SF");  // empty in the file
  EXPECT_TRUE(labels.isEmpty());           // no [CustomLabels]
  EXPECT_EQ(TrackData.TrackDefinitionText, "");
}

TEST_F(TrackDefinitionFileTest, LengthsComeFromLapDistancesWhenTheFileHasNone) {
  ASSERT_TRUE(WriteFile(Path("Oval.ini"),
                        "[Track]\r\nSections=3\r\nCustomDefined=1\r\n[Timelines]\r\nnumber=1\r\nLine_0="
                        "SF\r\n[Sections]\r\nSection_0=A\r\nSection_1=B\r\nSection_2=C\r\n"
                        "[A]\r\nLapDistance=1200\r\n[B]\r\nLapDistance=1200\r\n[C]\r\nLapDistance=2000\r\n"));
  TMapView view;
  QList<TLabelLocations> labels;
  LiveSessionInfo.TimeFactor = 1;
  Load(view, labels);
  ASSERT_GE(TrackData.SectionList.size(), 3);
  // A length is the distance from the previous section's end, in miles. A starts at 0 and gets
  // 1200 m, and C gets 2000 - 1200 = 800 m. B would get 1200 - 1200 = 0, so its whole lap distance
  // is used instead.
  EXPECT_DOUBLE_EQ(TrackData.SectionList[0].Length, 1200 / 1609.344);
  EXPECT_DOUBLE_EQ(TrackData.SectionList[1].Length, 1200 / 1609.344);  // not the difference to A
  EXPECT_DOUBLE_EQ(TrackData.SectionList[2].Length, 800 / 1609.344);
  ASSERT_GE(MinimumSectionTimes.size(), 3);
  // 800 / 1609.344 = 0.4971 miles, and at 250 mph that takes 0.4971 / 250 * 3,600,000 = 7158 ms.
  EXPECT_EQ(MinimumSectionTimes[2].SectionTime, 7158);  // 800 m at 250 mph
}

TEST_F(TrackDefinitionFileTest, TimingLinesOfACustomTrackKeepTheirPlaces) {
  ASSERT_TRUE(WriteFile(Path("Oval.ini"),
                        "[Track]\r\nCustomDefined=1\r\n[Timelines]\r\nnumber=3\r\n"
                        "Line_0=SF\r\nLine_2=PI\r\n[PI]\r\nLapDistance=2300.5\r\nPit=1\r\n"));
  TMapView view;
  QList<TLabelLocations> labels;
  Load(view, labels);
  ASSERT_EQ(TrackData.TimeLines.size(), 3);
  EXPECT_EQ(TrackData.TimeLines[0].Name, "SF");
  // Line_1 is missing from the file, yet an entry with an empty name holds its place, so Line_2 is
  // still found at index 2.
  EXPECT_EQ(TrackData.TimeLines[1].Name, "");
  EXPECT_EQ(TrackData.TimeLines[2].Distance, 2300.5);
  EXPECT_TRUE(TrackData.TimeLines[2].HasTrackTimeLine);
}

TEST_F(TrackDefinitionFileTest, ASuppliedDefinitionIsUsedOnlyWhenItParsesAndTheUserAgrees) {
  const QByteArray bar = FeedFieldSeparator();
  // After the track's fields and the count of 2 come two sections of four fields: name, number,
  // start line and end line.
  const QByteArray message = "$T" + bar + "N" + bar + "1" + bar + "R01" + bar + "Eastvale" + bar + "O" + bar +
                             "1.5" + bar + "2" + bar + "S1" + bar + "47520" + bar + "SF" + bar + "SS1" + bar +
                             "S2" + bar + "47520" + bar + "SS1" + bar + "SF";
  struct Case {
    const char* name;
    QByteArray supplied;
    bool answer;
    bool asked;
    bool fed;
  };
  // The last two cases would answer yes, so it is the failed parse, not a refusal, that keeps them
  // from being fed. Cutting ten bytes off the message leaves S2 without its end line.
  const Case cases[] = {{"accepted", message, true, true, true},
                        {"refused or timed out", message, false, true, false},
                        {"not a track definition", "$H" + bar + "1", true, false, false},
                        {"a broken section", message.left(message.size() - 10), true, false, false}};
  for (const Case& c : cases) {
    // Cleared for each case, or the definition accepted in the first would still be there when the
    // refusal is checked.
    TrackDefinition.clear();
    TrackData.SectionList = {Section("S1", "SF", "SS1", 1200, 0.75, "S", "")};  // the feed defined the track
    ASSERT_TRUE(WriteFile(Path("Oval.ini"), "[Track]\r\nTrackDefinition=" + c.supplied + "\r\n"));
    bool asked = false;
    QList<QByteArray> fed;
    TrackDefinitionReading reading;
    reading.acceptSuppliedDefinition = [&] {
      asked = true;
      return c.answer;
    };
    // The line is just recorded, not decoded, so TrackDefinition as checked below is set by the
    // loader itself.
    reading.feedLine = [&fed](const QByteArray& line) { fed.append(line); };
    TMapView view;
    QList<TLabelLocations> labels;
    Load(view, labels, reading);
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(fed.size(), c.fed ? 1 : 0) << c.name;
    EXPECT_EQ(TrackDefinition, c.fed ? message : QByteArray()) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
