// The unused runs of the packed layout: a stream written elsewhere may hold other bytes than zero
// there, and a record read from it writes them back unchanged; zero runs hold no memory.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarvik
