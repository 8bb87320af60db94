// The unused runs of the packed layout: a stream written elsewhere may hold other bytes than zero
// there, and a record read from it writes them back unchanged; zero runs hold no memory.
#include <gtest/gtest.h>

#include <array>

#include "model/snapshot_codec.h"
#include "record_compare.h"

namespace tarvik {
namespace {

template <typename T>
concept ListOfRecords = requires {
  typename T::value_type;
}
&&PackedRecord<typename T::value_type> && !IsValuePairList<T>::value;

// Fills every unused run in the encoding of a record with non-zero bytes, walking the record's fields
// and lists the way the encoder does.
class UnusedRunFiller {
 public:
  explicit UnusedRunFiller(QByteArray& stream) : stream_(stream) {}
  int runs = 0;

  template <typename T>
  void operator()(const T& field) {
    if constexpr (UnusedBytesRun<T>) {
      for (int i = 0; i < T::kSize; ++i) stream_[at_ + i] = char(1 + (at_ + i) % 251);
      at_ += T::kSize;
      ++runs;
    } else if constexpr (PackedRecord<T>) {
      PackedFields(field, *this);
    } else if constexpr (ListOfRecords<T>) {
      at_ += kArrayCountSize;
      for (const auto& element : field) (*this)(element);
    } else {
      at_ += Encoded(field).size();
    }
  }

 private:
  QByteArray& stream_;
  qsizetype at_ = 0;
};

template <typename T>
T Decoded(const QByteArray& stream) {
  T record;
  SnapshotDecoder decoder(stream);
  decoder(record);
  EXPECT_EQ(decoder.Left(), 0);
  return record;
}

// A lap whose section and crossing lists hold records, so that their runs are in the stream too.
TLapTimes LapWithSectionsAndCrossings() {
  TLapTimes lap;
  lap.Lap = 3;
  lap.Sections.resize(2);
  lap.Crossings.resize(2);
  lap.Crossings[1].Number = QStringLiteral("12");
  return lap;
}

TCompetitorInfo CarWithALap() {
  TCompetitorInfo car;
  car.Number = QStringLiteral("12");
  car.LapTimes.append(LapWithSectionsAndCrossings());
  car.FastLapData = LapWithSectionsAndCrossings();
  return car;
}

template <typename T>
void ExpectUnusedRunsWrittenBack(const T& record, const char* name) {
  SCOPED_TRACE(name);
  const QByteArray zeroStream = Encoded(record);
  QByteArray stream = zeroStream;
  UnusedRunFiller filler(stream);
  filler(record);
  ASSERT_GT(filler.runs, 0);
  ASSERT_NE(stream, zeroStream);

  const T read = Decoded<T>(stream);
  EXPECT_EQ(Encoded(read).toHex(' '), stream.toHex(' '));
  T copy = read;
  EXPECT_EQ(Encoded(copy), stream);
  copy = Decoded<T>(zeroStream);  // the copy's runs are its own: clearing them leaves the original's
  EXPECT_EQ(Encoded(copy), zeroStream);
  EXPECT_EQ(Encoded(read), stream);
}

TEST(UnusedBytes, RunsReadFromAStreamAreWrittenBackUnchangedByTheRecordAndItsCopies) {
  TSectionTimes section;
  section.Name = QStringLiteral("S1");
  ExpectUnusedRunsWrittenBack(section, "TSectionTimes");
  ExpectUnusedRunsWrittenBack(TCrossingInfo{}, "TCrossingInfo");
  ExpectUnusedRunsWrittenBack(LapWithSectionsAndCrossings(), "TLapTimes");
  ExpectUnusedRunsWrittenBack(CarWithALap(), "TCompetitorInfo");
  ExpectUnusedRunsWrittenBack(TSessionInfo{}, "TSessionInfo");
  ExpectUnusedRunsWrittenBack(TFlagInfo{}, "TFlagInfo");
}

TEST(UnusedBytes, AZeroRunWiderThanAPointerHoldsNoMemory) {
  static_assert(sizeof(TUnusedBytes<28>) == sizeof(void*));
  static_assert(sizeof(TUnusedBytes<16>) == sizeof(void*));
  static_assert(sizeof(TUnusedBytes<1>) == 1 && sizeof(TUnusedBytes<5>) == 5);

  QByteArray stream = Encoded(TSectionTimes{});
  UnusedRunFiller filler(stream);
  filler(TSectionTimes{});
  TSectionTimes section = Decoded<TSectionTimes>(stream);
  EXPECT_FALSE(section.Unused101.IsZero());

  section = Decoded<TSectionTimes>(Encoded(TSectionTimes{}));  // all zero again: the copy is dropped
  EXPECT_TRUE(section.Unused101.IsZero());
  EXPECT_EQ(section.Unused101, TUnusedBytes<28>{});
}

// A record's runs held together take memory while any one of them is not zero, and none once all are.
TEST(UnusedBytes, RunsHeldTogetherHoldMemoryOnlyWhileOneIsNotZero) {
  static_assert(sizeof(TUnusedRuns<25>) == sizeof(void*));
  const std::array<uint8_t, 16> ones = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::array<uint8_t, 16> zeros{};
  TCrossingInfo crossing;
  auto middle = crossing.Unused.At<1, 16>();
  auto last = crossing.Unused.At<17, 8>();
  middle.Assign(ones.data());
  last.Assign(ones.data());
  const auto first = crossing.Unused.At<0, 1>();
  EXPECT_TRUE(first.IsZero());
  std::array<uint8_t, 8> read{};
  last.CopyTo(read.data());
  EXPECT_EQ(read[7], 8);

  middle.Assign(zeros.data());
  EXPECT_TRUE(middle.IsZero());
  EXPECT_FALSE(crossing.Unused == TUnusedRuns<25>{}) << "the last run still holds its bytes";
  last.Assign(zeros.data());
  EXPECT_TRUE(crossing.Unused == TUnusedRuns<25>{}) << "all zero: nothing held";
}

}  // namespace
}  // namespace tarvik
