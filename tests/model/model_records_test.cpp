/*
 * Checks the model's records as plain values and its globals as a whole. Copies of a car must not
 * share later writes, the lap, section and crossing records must be packed without gaps, and fresh
 * records must start with their agreed defaults. The tests on the globals change tables, settings,
 * view pointers and hooks, then expect ResetModelGlobals to undo it all, and show which parts of
 * the view are shared with the live data.
 */
#include <QList>
#include <QSet>

#include "model/competitor_records.h"
#include "model/model_globals.h"
#include "model/model_hooks.h"
#include "model/packed_fields.h"
#include "model/session_records.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

// Each lap's time carries its index, 60000 + i, so a lap that ended up in the wrong place would
// show in its value.
TCompetitorInfo CarWithLaps(int laps) {
  TCompetitorInfo car;
  car.Number = QStringLiteral("7");
  car.LapTimes.resize(laps);
  for (int i = 0; i < laps; ++i) {
    car.LapTimes[i].Lap = i;
    car.LapTimes[i].LapTime = 60000 + i;
    car.LapTimes[i].Sections.resize(1);
    car.LapTimes[i].Sections[0].SectionTime = 20000;
  }
  return car;
}

TEST(ModelRecords, ACopiedCarIsIndependentOfItsSource) {
  // A thousand laps with a write to just one of them: the copy must take that write alone, while
  // the source and the neighbouring laps keep their values.
  const TCompetitorInfo original = CarWithLaps(1000);
  TCompetitorInfo copy = original;
  copy.LapTimes[500].LapTime = 1;
  copy.LapTimes[500].Sections[0].SectionTime = 2;
  copy.FastLapData.Sections.append(TSectionTimes{});
  copy.Number = QStringLiteral("8");

  EXPECT_EQ(original.LapTimes.at(500).LapTime, 60500);
  EXPECT_EQ(original.LapTimes.at(500).Sections.at(0).SectionTime, 20000);
  EXPECT_TRUE(original.FastLapData.Sections.isEmpty());
  EXPECT_EQ(original.Number, QStringLiteral("7"));
  EXPECT_EQ(copy.LapTimes.at(499).LapTime, 60499) << "the untouched laps are kept in the copy";
}

// The bytes the members of a record take, laid end to end.
template <typename Record>
size_t PackedMemberBytes() {
  Record record;
  size_t total = 0;
  QSet<const void*> runs;  // the record's unused runs held together, counted once
  auto add = [&](auto& field) {
    // Such a field is a view onto a run of bytes that other fields may share. Its own sizeof says
    // nothing about the record's size, so the run behind it is measured instead, and its address
    // tells whether it was already counted.
    if constexpr (UnusedRunView<std::remove_cvref_t<decltype(field)>>) {
      if (!runs.contains(&field.Runs())) total += sizeof(field.Runs());
      runs.insert(&field.Runs());
    } else {
      total += sizeof(field);
    }
  };
  // PackedFields hands the members of the record to add one after another, so the total is built
  // up by the callback.
  PackedFields(record, add);
  return total;
}

// Rounds up to the next multiple by integer division: 13 bytes at alignment 8 give (13 + 7) / 8 *
// 8 = 16, and 16 stays 16.
size_t RoundedUp(size_t bytes, size_t alignment) { return (bytes + alignment - 1) / alignment * alignment; }

// A race holds millions of these records: a member out of place would cost every one of them padding.
TEST(ModelRecords, TheLapSectionAndCrossingRecordsHoldNoPaddingBetweenMembers) {
  // TimeBase is added by hand to the bytes PackedFields reports. Only the tail padding that
  // alignment forces is allowed, so a new member in a bad position makes the sizes differ.
  const size_t sectionBytes = PackedMemberBytes<TSectionTimes>() + sizeof(TSectionTimes::TimeBase);
  EXPECT_EQ(sizeof(TSectionTimes), RoundedUp(sectionBytes, alignof(TSectionTimes)));
  EXPECT_EQ(sizeof(TCrossingInfo), RoundedUp(PackedMemberBytes<TCrossingInfo>(), alignof(TCrossingInfo)));
  EXPECT_EQ(sizeof(TLapTimes), RoundedUp(PackedMemberBytes<TLapTimes>(), alignof(TLapTimes)));
}

// For distances the unknown value is -1, since 0 is a real position on the track.
TEST(ModelRecords, FieldsThatMeanUnknownStartThatWay) {
  EXPECT_EQ(TTimeLine{}.Distance, -1.0);
  EXPECT_EQ(TSectionData{}.StartDistance, -1.0);
  EXPECT_EQ(TSectionData{}.EndDistance, -1.0);
  EXPECT_EQ(TTrackData{}.ControlLine, QStringLiteral("SF"));
  EXPECT_EQ(TTrackData{}.PitControlLine, QStringLiteral("SFP"));
  EXPECT_TRUE(TSessionInfo{}.TrackState.isNull()) << "one character, not a text";
  EXPECT_EQ(TSessionInfo{}.WarningThreshold, 32);
  EXPECT_EQ(TSessionInfo{}.AlertThreshold, 34);
  const TCompetitorInfo car;
  EXPECT_EQ(car.Unused6986, (TUnusedBytes<12>{}));
  EXPECT_TRUE(car.CLSDiff.isEmpty());
  EXPECT_EQ(car.OverallSecondBestTime, 0);
  EXPECT_EQ(car.ReferenceLap.LapTime, 0);
}

using ModelGlobals = ModelTest;

TEST_F(ModelGlobals, ResetRestoresStartUpValues) {
  Competitors.append(TCompetitorInfo{});
  LiveRunningOrder = TArrayOfScoreboard(3);
  PitStopRange = 1;
  TowTimeLines.clear();
  PitInLine = QStringLiteral("X");
  UpdateDatabase = false;
  FuelCapacity = 1;
  DeltaRColor = 0;
  TrackData.ControlLine = QStringLiteral("S1");
  ViewCompetitors = &ReplayState.Competitors;
  ViewRunningOrder = &ReplayState.RunningOrder;
  ViewSessionInfo.SessionCode = QStringLiteral("R1");
  bool hookCalled = false;
  // The hook holds a reference to a local, so it must not outlive the test; the reset has to
  // replace it.
  TheModelHooks.ShowMessage = [&](const QString&) { hookCalled = true; };

  ResetModelGlobals();

  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(LiveRunningOrder.isEmpty());
  EXPECT_EQ(PitStopRange, 5000);
  EXPECT_EQ(TowTimeLines, QStringLiteral(",SF,SFT,T1,T1T,BS,T3,T3T,FS,"));
  EXPECT_EQ(PitInLine, QStringLiteral("PI"));
  EXPECT_TRUE(UpdateDatabase);
  EXPECT_EQ(FuelCapacity, 18.5);
  EXPECT_EQ(DeltaRColor, 0xCBC0FFu);
  EXPECT_EQ(PitInLineIndex, -1);
  EXPECT_EQ(TrackData.ControlLine, QStringLiteral("SF"));
  EXPECT_EQ(ViewCompetitors, &Competitors);
  EXPECT_EQ(ViewRunningOrder, &LiveRunningOrder);
  EXPECT_TRUE(ViewSessionInfo.SessionCode.isEmpty());
  // Called after the reset to show two things: the hook is still callable, as an empty
  // std::function would throw, and it is no longer the one set above.
  TheModelHooks.ShowMessage(QStringLiteral("x"));
  EXPECT_FALSE(hookCalled);
  EXPECT_FALSE(TheModelHooks.Confirm(QStringLiteral("Save?"))) << "the default answer is No";
}

TEST_F(ModelGlobals, TheViewSharesTheLiveTableAndCopiesTheSession) {
  Competitors.append(TCompetitorInfo{});
  (*ViewCompetitors)[0].Laps = 12;
  EXPECT_EQ(Competitors.at(0).Laps, 12) << "a write to a car of the view is a write to the live table";
  LiveSessionInfo.SessionCode = QStringLiteral("R1");
  // The session is held by value, unlike the competitors, which the view reaches through a
  // pointer. The later write to the view's code therefore leaves the live one at R1.
  ViewSessionInfo = LiveSessionInfo;
  ViewSessionInfo.SessionCode = QStringLiteral("R2");
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R1"));
}

}  // namespace
}  // namespace tarvik
