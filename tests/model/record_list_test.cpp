// A completed lap holds its section and crossing lists frozen: reads must see the same records, writes
// must thaw only the list written, and copies must share the frozen form.
#include <gtest/gtest.h>

#include "model/competitor_records.h"

namespace tarvik {
namespace {

TSectionTimes Section(const char* name, int32_t time) {
  TSectionTimes section;
  section.Name = name;
  section.SectionTime = time;
  section.ElapsedTime = 1000 + time;
  section.TOD = int64_t(1) << 40;
  section.EndDateTime = 45244.0195;
  section.TimeBase = 7;
  return section;
}

QList<TSectionTimes> ThreeSections() { return {Section("S1", 93766), TSectionTimes{}, Section("S2", 101451)}; }

void ExpectSections(const QList<TSectionTimes>& got, const QList<TSectionTimes>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (qsizetype i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got.at(i).Name, want.at(i).Name);
    EXPECT_EQ(got.at(i).SectionTime, want.at(i).SectionTime);
    EXPECT_EQ(got.at(i).ElapsedTime, want.at(i).ElapsedTime);
    EXPECT_EQ(got.at(i).TOD, want.at(i).TOD);
    EXPECT_EQ(got.at(i).EndDateTime, want.at(i).EndDateTime);
    EXPECT_EQ(got.at(i).TimeBase, want.at(i).TimeBase);
  }
}

class RecordListTest : public testing::Test {
 protected:
  void TearDown() override { DropFrozenListCaches(); }
};

TEST_F(RecordListTest, AFrozenListReadsItsRecordsBeforeAndAfterItsCacheIsDropped) {
  TRecordList<TSectionTimes> list = ThreeSections();
  ASSERT_TRUE(list.Freeze());
  EXPECT_TRUE(list.IsFrozen());
  EXPECT_FALSE(list.Freeze());
  EXPECT_EQ(list.size(), 3);
  EXPECT_EQ(FrozenListCacheBytes(), 0);  // the size is read without decoding

  ExpectSections(list, ThreeSections());
  EXPECT_GT(FrozenListCacheBytes(), 0);
  const TSectionTimes* cached = &list.at(0);
  for (int drop = 0; drop < kUnreadDropsKept; ++drop) DropUnreadFrozenListCaches();
  EXPECT_EQ(&list.at(0), cached);  // read lately: kept
  for (int drop = 0; drop < kUnreadDropsKept; ++drop) DropUnreadFrozenListCaches();
  EXPECT_GT(FrozenListCacheBytes(), 0);
  DropUnreadFrozenListCaches();  // not read during the last calls: dropped
  EXPECT_EQ(FrozenListCacheBytes(), 0);
  ExpectSections(list, ThreeSections());
  EXPECT_TRUE(list.IsFrozen());

  int read = 0;
  DropFrozenListCaches();
  list.Read([&](const QList<TSectionTimes>& records) {
    ExpectSections(records, ThreeSections());
    ++read;
  });
  EXPECT_EQ(read, 1);
  EXPECT_EQ(FrozenListCacheBytes(), 0);  // a walk does not fill the cache
}

// ReadAt decodes a frozen list only up to the record asked for: each record, the empty slot among them,
// must come out as the whole list holds it, live, frozen and with the cache filled.
TEST_F(RecordListTest, ReadAtGivesEachRecordOfALiveOrFrozenListWithoutFillingTheCache) {
  TRecordList<TSectionTimes> list = ThreeSections();
  const auto expectEach = [&] {
    QList<TSectionTimes> each;
    for (qsizetype i = 0; i < list.size(); ++i) each.append(list.ReadAt(i));
    ExpectSections(each, ThreeSections());
  };
  expectEach();
  ASSERT_TRUE(list.Freeze());
  expectEach();
  EXPECT_EQ(FrozenListCacheBytes(), 0);
  ExpectSections(list, ThreeSections());  // fills the cache, which ReadAt then reads
  expectEach();
}

TEST_F(RecordListTest, CopiesShareTheFrozenFormUntilOneIsWritten) {
  TRecordList<TSectionTimes> list = ThreeSections();
  list.Freeze();
  TRecordList<TSectionTimes> copy = list;
  EXPECT_EQ(copy.Identity(), list.Identity());
  ExpectSections(copy, ThreeSections());

  copy[1].SectionTime = 5;  // a write through a cached read
  EXPECT_FALSE(copy.IsFrozen());
  EXPECT_NE(copy.Identity(), list.Identity());
  EXPECT_EQ(copy.at(1).SectionTime, 5);
  EXPECT_EQ(list.at(1).SectionTime, 0);
  EXPECT_TRUE(list.IsFrozen());

  DropFrozenListCaches();
  list.append(Section("S3", 1));  // a write without a cache
  EXPECT_FALSE(list.IsFrozen());
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list.at(3).Name, QStringLiteral("S3"));
  EXPECT_EQ(list.at(2).SectionTime, 101451);
}

TEST_F(RecordListTest, AnEmptyListFreezesToNothingAndAssignmentsReplaceTheRecords) {
  TRecordList<TCrossingInfo> crossings;
  EXPECT_FALSE(crossings.Freeze());
  crossings.resize(2);
  crossings.clear();
  EXPECT_TRUE(crossings.isEmpty());
  EXPECT_EQ(crossings.HeapBlock(), nullptr);

  TRecordList<TSectionTimes> list = ThreeSections();
  list.Freeze();
  list = QList<TSectionTimes>{Section("T1", 3)};
  EXPECT_FALSE(list.IsFrozen());
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.at(0).Name, QStringLiteral("T1"));
}

TEST_F(RecordListTest, ALapListFreezesItsCompletedLapsAndAgainThoseWrittenSince) {
  TLapList laps;
  for (int lap = 0; lap < 6; ++lap) {
    TLapTimes record;
    record.Lap = lap;
    record.Sections = ThreeSections();
    record.Crossings.resize(2);
    laps.append(record);
  }
  TLapList copy;
  copy.CopyFrom(laps);

  laps.FreezeCompletedLaps();
  const qsizetype completed = laps.size() - TLapList::kLiveLaps;
  for (qsizetype lap = 0; lap < laps.size(); ++lap) {
    SCOPED_TRACE(lap);
    EXPECT_EQ(laps.at(lap).Sections.IsFrozen(), lap < completed);
    EXPECT_EQ(laps.at(lap).Crossings.IsFrozen(), lap < completed);
    ExpectSections(laps.at(lap).Sections, ThreeSections());
  }

  copy.CopyFrom(laps);  // the copy takes the frozen lists
  EXPECT_EQ(copy.at(0).Sections.Identity(), laps.at(0).Sections.Identity());

  laps[1].Sections[0].SectionTime = 1;
  EXPECT_FALSE(laps.at(1).Sections.IsFrozen());
  laps.append(TLapTimes{});
  laps.FreezeCompletedLaps();
  EXPECT_TRUE(laps.at(1).Sections.IsFrozen());
  EXPECT_TRUE(laps.at(completed).Sections.IsFrozen());
  EXPECT_EQ(laps.at(1).Sections.at(0).SectionTime, 1);
  EXPECT_EQ(copy.at(1).Sections.at(0).SectionTime, 93766);
}

}  // namespace
}  // namespace tarvik
