/*
 * Checks how LoadCustomSections() adds sections from a track's ini file to a track that already
 * has some, and when it rebuilds the section data. The fixture puts four sections into the global
 * TrackData and builds them, then each test points TrackMapFileName at a .bmp whose ini file of
 * the same base name is read. Results are read back from TrackData and MinimumSectionTimes. One
 * test also listens to the program log's announcements to see a refused section count.
 */
#include "model/custom_sections.h"

#include <QFile>
#include <QTemporaryDir>

#include "common/program_log.h"
#include "model/sections_from_timelines.h"
#include "model/track_registry.h"
#include "model_test_fixture.h"
#include "platform/ini_file.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// The three main sections add up to the 2.0 mile lap (0.5 + 0.7 + 0.8), and L2 lies on the pit
// lane. Expected lengths of custom sections can be worked out from these numbers.
class CustomSections : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    SetTrack(2.0, {Section("S1", "SF", "T1", 0.5), Section("S2", "T1", "T2", 0.7),
                   Section("S3", "T2", "SF", 0.8), Section("L2", "PI", "PO", 0.3, "L")});
    BuildSections(true);
  }
};

TEST_F(CustomSections, FromTheTrackDefinitionFile) {
  TrackMapFileName = QStringLiteral(TARVIK_TEST_DATA "/model/tracks/Ring.bmp");
  LoadCustomSections();
  ASSERT_EQ(TrackData.SectionList.size(), 6) << "FAST and WRAP added; S1 is no custom section";
  EXPECT_EQ(TrackData.Sections, 6);
  const TSectionData& fast = TrackData.SectionList.at(FindSection(QStringLiteral("FAST")));
  EXPECT_EQ(fast.Alias, QStringLiteral("Fast Run"));
  EXPECT_EQ(fast.Start, QStringLiteral("T1"));
  EXPECT_EQ(fast.SectionType, QStringLiteral("C"));
  // FAST starts at T1, so its length is S2 plus S3: 0.7 + 0.8 = 1.5.
  EXPECT_NEAR(fast.Length, 1.5, 1e-9) << "to the control line";
  const TSectionData& wrap = TrackData.SectionList.at(FindSection(QStringLiteral("WRAP")));
  EXPECT_EQ(wrap.Alias, QStringLiteral("WRAP"));
  EXPECT_NEAR(wrap.Length, 1.3, 1e-9) << "across the control line, also after the sections are rebuilt";
  // The distances are not folded back at the control line: end minus start is the full 1.3 miles
  // in metres, the length of S3 plus S1 (0.8 + 0.5), and not a negative number.
  EXPECT_NEAR(wrap.EndDistance - wrap.StartDistance, 1.3 * kMetresPerMile, 1e-6);
  // L2 was set up with "L", so loading also changes the type of a section that already exists.
  EXPECT_EQ(TrackData.SectionList.at(FindSection(QStringLiteral("L2"))).SectionType, QStringLiteral("C"));
  EXPECT_EQ(MinimumSectionTimes.size(), 6) << "the sections were rebuilt";
}

// A section count no file can hold (a damaged or hostile file) reads the sections the file lists and
// refuses the rest with a message.
TEST_F(CustomSections, ACountBeyondWhatTheFileHoldsIsRefused) {
  // The ini file is changed in a temporary copy, which leaves the shared test data as it is for
  // the other tests.
  QTemporaryDir dir;
  QFile::copy(QStringLiteral(TARVIK_TEST_DATA "/model/tracks/Ring.ini"), dir.filePath("Ring.ini"));
  IniFile ini(dir.filePath("Ring.ini"));
  ini.WriteInteger("Track", "Sections", 2081468555);
  // The changed count must be in the file before LoadCustomSections() reads it, so a failed write
  // ends the test here.
  ASSERT_TRUE(ini.UpdateFile());
  ResetProgramLog();
  QStringList announced;
  TheProgramLogHooks.Announce = [&](const QString& text) { announced.append(text); };
  TrackMapFileName = dir.filePath("Ring.bmp");
  LoadCustomSections();
  // The hook holds a reference to the local list announced. It is dropped before the ASSERT below,
  // which can leave the function early and would otherwise leave a global hook pointing at a dead
  // variable.
  TheProgramLogHooks = {};
  EXPECT_EQ(TrackData.SectionList.size(), 6) << "FAST and WRAP added";
  ASSERT_EQ(announced.size(), 1);
  EXPECT_TRUE(announced[0].startsWith(dir.filePath("Ring.ini") +
                                      ": [Track] Sections=2081468555 is more than the file can hold; "))
      << announced[0].toStdString();
}

TEST_F(CustomSections, RebuildOnlyWhenNeeded) {
  struct Case {
    const char* name;
    const char* mapFile;
    bool customDefined;
    bool rebuilt;
  };
  const Case cases[] = {
      {"no file: the sections are rebuilt all the same", "/model/tracks/Missing.bmp", false, true},
      {"a custom defined track with its lines keeps them", "/model/tracks/Missing.bmp", true, false},
  };
  for (const Case& c : cases) {
    TrackMapFileName = QStringLiteral(TARVIK_TEST_DATA) + QString::fromLatin1(c.mapFile);
    TrackData.CustomDefined = c.customDefined;
    // Complete serves as the marker: it is set to true here and a rebuild leaves it false. The
    // section count cannot tell the cases apart, since it is 4 either way.
    TrackData.Complete = true;
    LoadCustomSections();
    EXPECT_EQ(TrackData.SectionList.size(), 4) << c.name;
    EXPECT_EQ(TrackData.Complete, !c.rebuilt) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
