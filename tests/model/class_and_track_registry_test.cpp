/*
 * Checks the name lookups for classes, track sections and time lines, and what a session reset
 * clears or keeps. The lookups return an index into their global list, or -1 when nothing matches
 * or the name is empty; for classes and time lines an add flag decides whether an unknown name is
 * appended. How strictly names compare differs by list: classes ignore case and outer blanks,
 * sections ignore case in the name but not in the alias, and time lines need the exact text.
 */
#include <utility>

#include "model/class_registry.h"
#include "model/model_globals.h"
#include "model/session_reset.h"
#include "model/track_registry.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

using ClassRegistry = ModelTest;

TEST_F(ClassRegistry, ClassesAreNamedByTrimmedNameWithoutRegardToCase) {
  struct Case {
    const char* name;
    QString className;
    bool add;
    int32_t index;
  };
  // The rows run in order against the same class list, so an index depends on the adds before it:
  // "GTD" takes 0, the find-only "LMP2" leaves nothing behind, and " GT Daytona " therefore gets
  // 1.
  const Case cases[] = {
      {"new class", QStringLiteral("GTD"), true, 0},
      {"blanks and case", QStringLiteral("  gtd "), true, 0},
      {"find-only finds", QStringLiteral("Gtd"), false, 0},
      {"find-only never adds", QStringLiteral("LMP2"), false, -1},
      {"second class", QStringLiteral(" GT Daytona "), true, 1},
      {"inner blanks count", QStringLiteral("GTDaytona"), false, -1},
      {"empty", QString(), true, -1},
      {"blanks only", QStringLiteral("   "), true, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindOrAddClass(c.className, c.add), c.index) << c.name;
  EXPECT_EQ(FindClass(QStringLiteral("gt daytona")), 1);
  ASSERT_EQ(ClassLeaders.size(), 2);
  EXPECT_EQ(GetClassName(1), QStringLiteral("GT Daytona"));
  EXPECT_EQ(GetClassName(2), QString());
  EXPECT_EQ(GetClassName(-1), QString());
  EXPECT_EQ(ClassLeaders.at(0).Color, 0x80FF80u) << "a new class takes its colour when it is added";
}

using TrackRegistry = ModelTest;

TEST_F(TrackRegistry, SectionsByNameThenExactAlias) {
  EXPECT_EQ(FindSection(QStringLiteral("S1")), -1) << "no sections";
  // The alias of S2 equals the name of S1 but for case, so "s1" tells the two lookups apart:
  // FindSection tries names first and returns 0, while FindSectionByAlias returns 1. "Turn 1" is
  // no section's name, so FindSection falls back to the alias and returns 0.
  for (const auto& [name, alias] :
       {std::pair{"S1", "Turn 1"}, std::pair{"S2", "s1"}, std::pair{"Back", "BS"}}) {
    TSectionData section;
    section.Name = QString::fromLatin1(name);
    section.Alias = QString::fromLatin1(alias);
    TrackData.SectionList.append(section);
  }
  struct Case {
    QString text;
    int32_t byName;
    int32_t byAlias;
  };
  const Case cases[] = {
      {QStringLiteral("s1"), 0, 1},
      {QStringLiteral("back"), 2, -1},
      {QStringLiteral("Turn 1"), 0, 0},
      {QStringLiteral("turn 1"), -1, -1},
      {QStringLiteral("BS"), 2, 2},
      {QStringLiteral("bs"), -1, -1},
      {QString(), -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSection(c.text), c.byName) << c.text.toStdString();
    EXPECT_EQ(FindSectionByAlias(c.text), c.byAlias) << c.text.toStdString();
  }
}

TEST_F(TrackRegistry, TimeLinesByExactName) {
  EXPECT_EQ(FindOrAddTimeLine(QStringLiteral("SF"), true), 0);
  EXPECT_EQ(TrackData.TimeLines.at(0).Distance, -1.0);
  EXPECT_EQ(FindOrAddTimeLine(QStringLiteral("T1"), true), 1);
  EXPECT_EQ(FindOrAddTimeLine(QStringLiteral("SF"), true), 0);
  EXPECT_EQ(FindTimeLine(QStringLiteral("sf")), -1);
  EXPECT_EQ(FindOrAddTimeLine(QStringLiteral("T2"), false), -1);
  EXPECT_EQ(FindOrAddTimeLine(QString(), true), -1);
  EXPECT_EQ(TrackData.TimeLines.size(), 2);
}

using SessionReset = ModelTest;

TEST_F(SessionReset, ResetKeepsWhatSurvivesASessionChange) {
  TSessionInfo& s = LiveSessionInfo;
  s.SessionCode = QStringLiteral("R1");
  s.Series = QStringLiteral("Indy");
  s.TimeFactor = 10;
  s.EventName = QStringLiteral("Grand Prix");
  s.TrackTemp = 31.5;
  s.RunNr = s.LeaderLap = s.TotalLaps = s.LapsToGo = 9;
  s.ElapsedTime = s.GreenTime = s.FlagStartTime = 120.0;
  s.FirstCarSlot = 4;
  s.WarningThreshold = 20;
  ClassLeaders.append(TClassLeader{});

  ResetSessionInfo();

  EXPECT_TRUE(s.SessionCode.isEmpty());
  EXPECT_EQ(s.Series, QStringLiteral("Indy"));
  EXPECT_EQ(s.TimeFactor, 10);
  EXPECT_EQ(s.EventName, QStringLiteral("Grand Prix"));
  EXPECT_EQ(s.TrackTemp, 31.5);
  EXPECT_EQ(s.WarningThreshold, 20);
  EXPECT_EQ(s.TimeToGoText, QStringLiteral("0"));
  EXPECT_EQ(s.TODText, QStringLiteral("0:00:00"));
  EXPECT_EQ(s.TrackStatus, QStringLiteral("U"));
  EXPECT_EQ(s.PreviousTrackStatus, QStringLiteral("U"));
  EXPECT_EQ(s.SessionStatus, QStringLiteral("Waiting to Begin"));
  // The four counters held 9 each, so a single one left as it was while the others went to 0 would
  // make the sum 9.
  EXPECT_EQ(s.RunNr + s.LeaderLap + s.TotalLaps + s.LapsToGo, 0);
  EXPECT_EQ(s.ElapsedTime + s.GreenTime + s.FlagStartTime, 0.0);
  EXPECT_EQ(s.SpareCounter2, 1);
  EXPECT_EQ(s.FirstCarSlot, -1);
  EXPECT_TRUE(ClassLeaders.isEmpty());

  // From a default record the same call ends with "Series" and 1, whereas the values set above,
  // "Indy" and 10, came through the reset unchanged.
  s = TSessionInfo{};
  ResetSessionInfo();
  EXPECT_EQ(s.Series, QStringLiteral("Series"));
  EXPECT_EQ(s.TimeFactor, 1);
}

}  // namespace
}  // namespace tarvik
