#include "setup/track_editor.h"

#include "model/model_globals.h"
#include "model/track_fixture.h"
#include "model/track_registry.h"
#include "setup_test_fixture.h"

namespace tarvik {
namespace {

using fixture::kMetresPerMile;

using fixture::Line;
using fixture::Section;

TTimeLine PitLaneLine(const char* name, double metres) {
  TTimeLine line = Line(name, metres);
  line.HasTrackTimeLine = true;
  return line;
}

// Row cells: SEC, ALIAS, START, END, Length, MinTime, PHY, LOG, SPD, PIT, INT, CUS.
QStringList Row(const char* name, const char* alias, const char* length, const char* flags) {
  QStringList row = {name, alias, "", "", length, "0.0000"};
  for (const char* f = flags; *f; ++f) row << (*f == 'Y' ? "Y" : "");
  return row;
}

class TrackEditor : public SetupLogicTest {
 protected:
  void SetUp() override {
    SetupLogicTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    TrackData.TrackLength = LiveSessionInfo.TrackLength = 1;
    TrackData.TimeLines = {Line("SF", 0), Line("T1", 500), PitLaneLine("PI", 700), Line("T2", 1200)};
    TrackData.SectionList = {Section("S1", "SF", "T1", 500 / kMetresPerMile, "S"),
                             Section("STOPTIME", "PI", "PO", 0, "LP"),
                             Section("I2", "T1", "SF", 1109.344 / kMetresPerMile, "IT")};
  }
  TrackEditorEdits Edits() const {
    TrackEditorEdits edits;
    edits.trackLength = "1.0000";
    edits.controlLine = "SF";
    edits.pitLane = "L2";
    return edits;
  }
};

TEST_F(TrackEditor, UnitsShowAndReadBack) {
  EXPECT_EQ(LengthText(0.25, DistanceUnit::Inches), "15840");
  EXPECT_DOUBLE_EQ(*LengthFromText("15840", DistanceUnit::Inches), 0.25);
  EXPECT_EQ(DistanceText(804.672, DistanceUnit::Miles), "0.500000");
  EXPECT_EQ(DistanceText(804.672, DistanceUnit::Metres), "804.6720");
  EXPECT_DOUBLE_EQ(*DistanceFromText("0.5", DistanceUnit::Miles), 804.672);
  EXPECT_FALSE(LengthFromText("1/4", DistanceUnit::Miles));
}

TEST_F(TrackEditor, SectionRowsHideStopTimeAndShowTypeFlags) {
  TrackData.SectionList[2].Alias.clear();
  const QList<QStringList> rows = SectionTableRows(DistanceUnit::Metres);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1][0], "I2");
  EXPECT_EQ(rows[1][1], "I2");  // an empty alias shows (and becomes) the name
  EXPECT_EQ(TrackData.SectionList[2].Alias, "I2");
  EXPECT_EQ(rows[1].mid(6), (QStringList{"", "", "Y", "", "Y", ""}));
}

TEST_F(TrackEditor, TypeLettersFromFlagColumns) {
  const struct {
    const char* flags;
    const char* type;
  } cases[] = {{"YY....", "S"}, {"..YY..", "TP"}, {".Y...Y", "LC"}, {"......", ""}, {"YYYYYY", "STPIC"}};
  for (const auto& c : cases) EXPECT_EQ(SectionTypeOfRow(Row("S1", "", "", c.flags)), c.type) << c.flags;
}

TEST_F(TrackEditor, TowTimelineListsGetTheirCommas) {
  EXPECT_EQ(NormalisedTowTimeLines(""), "");
  EXPECT_EQ(NormalisedTowTimeLines("SF,T1"), ",SF,T1,");
  EXPECT_EQ(NormalisedTowTimeLines(",SF,T1,"), ",SF,T1,");
}

TEST_F(TrackEditor, SaveTakesTheTableAndTheEdits) {
  TrackEditorEdits edits = Edits();
  edits.towTimeLines = "SF,T1";
  const QList<QStringList> rows = {Row("S1", "Turn 1", "15840", "YY...."), Row("I2", "", "", "..YY..")};
  ASSERT_FALSE(SaveTrackTable(rows, edits, DistanceUnit::Inches));
  const TSectionData& s1 = TrackData.SectionList[FindSection("S1")];
  EXPECT_DOUBLE_EQ(s1.Length, 0.25);
  EXPECT_EQ(s1.Alias, "Turn 1");
  EXPECT_EQ(s1.SectionType, "S");
  const TSectionData& i2 = TrackData.SectionList[FindSection("I2")];
  EXPECT_EQ(i2.Alias, "I2");
  EXPECT_EQ(i2.SectionType, "TP");
  EXPECT_EQ(TrackData.SectionList[FindSection("STOPTIME")].SectionType, "");
  EXPECT_EQ(TowTimeLines, ",SF,T1,");
}

TEST_F(TrackEditor, SaveChecksEveryRowBeforeChangingAnything) {
  const QList<QStringList> rows = {Row("S1", "New", "12", "YY...."), Row("I2", "", "far", "......")};
  const std::optional<QString> problem = SaveTrackTable(rows, Edits(), DistanceUnit::Inches);
  ASSERT_TRUE(problem);
  EXPECT_TRUE(problem->contains("far"));
  EXPECT_EQ(TrackData.SectionList[0].Alias, "");
  EXPECT_EQ(TrackData.SectionList[0].Length, 500 / kMetresPerMile);
  EXPECT_EQ(TrackData.SectionList[2].SectionType, "IT");
}

TEST_F(TrackEditor, CustomSectionsAcrossTheFinish) {
  const CustomSection forward = CustomSectionBetween("C1", "T1", "T2");
  EXPECT_TRUE(forward.startFound && forward.endFound);
  EXPECT_DOUBLE_EQ(forward.section.Length, 700 / kMetresPerMile);
  EXPECT_EQ(forward.section.SectionType, "C");
  // Across the finish line, or from a line to itself: a track length more.
  EXPECT_DOUBLE_EQ(CustomSectionBetween("C2", "T2", "T1").section.Length, 1 - 700 / kMetresPerMile);
  EXPECT_DOUBLE_EQ(CustomSectionBetween("C3", "T1", "T1").section.Length, 1);
  const CustomSection missing = CustomSectionBetween("C4", "T1", "T9");
  EXPECT_TRUE(missing.startFound);
  EXPECT_FALSE(missing.endFound);
  EXPECT_EQ(missing.section.Length, 0);

  PlaceCustomSection(forward.section);
  EXPECT_EQ(TrackData.SectionList[FindSection("C1")].SectionType, "C");
  EXPECT_EQ(TrackData.Sections, TrackData.SectionList.size());
}

TEST_F(TrackEditor, TimelinesBecomePhysicalSections) {
  TrackData.MapLapLength = 0;
  ASSERT_TRUE(ApplyTimelinesToSections());
  QStringList physical;
  for (const TSectionData& section : TrackData.SectionList) {
    if (section.SectionType == u"S") physical << section.Name + ":" + section.Start + "-" + section.End;
  }
  EXPECT_EQ(physical, (QStringList{"S01:SF-T1", "S02:T1-T2", "S03:T2-SF"}));
  const TSectionData& last = TrackData.SectionList[FindSection("S03")];
  EXPECT_NEAR(last.Length, (kMetresPerMile - 1200) / kMetresPerMile, 1e-9);
  EXPECT_GE(FindSection("L2"), 0);  // the pit lane section is added
  EXPECT_GE(FindSection("I2"), 0);  // a section of another type stays

  TrackData.TimeLines.clear();
  const QList<TSectionData> before = TrackData.SectionList;
  EXPECT_FALSE(ApplyTimelinesToSections());
  EXPECT_EQ(TrackData.SectionList.size(), before.size());
}

TEST_F(TrackEditor, SectionNumbersPast99StayUnique) {
  TrackData.TimeLines.clear();
  for (int k = 0; k < 120; ++k) TrackData.TimeLines << Line(qPrintable(QString("L%1").arg(k)), k * 10.0);
  TrackData.TrackLength = 1;
  ASSERT_TRUE(ApplyTimelinesToSections());
  EXPECT_GE(FindSection("S99"), 0);
  EXPECT_GE(FindSection("S100"), 0);
  EXPECT_GE(FindSection("S120"), 0);
}

TEST_F(TrackEditor, TimelineEditsAndReset) {
  EXPECT_TRUE(SetTimelineDistance("T1", "15840", DistanceUnit::Inches));
  EXPECT_NEAR(TrackData.TimeLines[1].Distance, kMetresPerMile / 4, 1e-9);
  EXPECT_FALSE(SetTimelineDistance("T1", "far", DistanceUnit::Inches));
  EXPECT_NEAR(TrackData.TimeLines[1].Distance, kMetresPerMile / 4, 1e-9) << "not a number: unchanged";
  EXPECT_FALSE(SetTimelineDistance("T9", "1", DistanceUnit::Metres));

  // An edited label adds a timeline; the old one stays.
  PlaceTimeline("T1b", 450, "T1");
  ASSERT_EQ(TrackData.TimeLines.size(), 5);
  EXPECT_EQ(TrackData.TimeLines[4].Name, "T1b");
  EXPECT_TRUE(TrackData.TimeLines[4].HasTrackTimeLine);
  PlaceTimeline("T1", 480, "T1");
  EXPECT_EQ(TrackData.TimeLines.size(), 5);
  EXPECT_EQ(TrackData.TimeLines[1].Distance, 480);
  EXPECT_FALSE(TrackData.TimeLines[1].HasTrackTimeLine);

  EXPECT_TRUE(RemoveTimeline("PI"));
  EXPECT_EQ(TrackData.TimeLines[2].Name, "T2");
  EXPECT_FALSE(RemoveTimeline("PI"));

  TrackData.TrackDefinitionText = "$T...";
  ResetTrackModel();
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_TRUE(TrackData.TimeLines.isEmpty());
  EXPECT_TRUE(TrackData.TrackDefinitionText.isEmpty())
      << "the next definition is decoded even when it repeats";
}

TEST(TrackDefinitionOverride, OnlyAReadableDefinitionIsTaken) {
  const auto line = [](std::initializer_list<QByteArray> fields) {
    QByteArray text;
    for (const QByteArray& field : fields) text += (text.isEmpty() ? "" : "\xA6") + field;
    return text;
  };
  const struct {
    QByteArray text;
    bool decodes;
  } cases[] = {{line({"$T", "1", "0", "R2", "Short", "R", "2.5", "0"}), true},
               {line({"$T", "1", "0", "R2", "Short", "R", "2.5", "2", "S1", "1", "SF", "T1"}), true},
               {line({"$T", "1", "0", "R2", "Short", "R", "nan", "1"}), false},
               {line({"$T", "1", "0", "R2", "Short", "R", "2.5", "7FFFFFFF"}), false},
               {line({"$T", "1", "0", "R2", "Short", "R", "2.5"}), false},
               {line({"$H", "1", "0", "R2", "Short", "R", "2.5", "0"}), false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(TrackDefinitionDecodes(c.text), c.decodes) << c.text.toStdString();
}

}  // namespace
}  // namespace tarvik
