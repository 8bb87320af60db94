// The compact form of a lap's section and crossing lists gives back every record bit for bit: each
// field of the packed layout and the members it leaves out, odd values, empty slots and texts that
// are null or empty, for lists made up here and for every lap of a decoded race.
#include "model/record_list_codec.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <array>
#include <limits>
#include <numeric>
#include <vector>

#include "model/model_globals.h"
#include "model/packed_fields.h"
#include "race_session_fixture.h"

namespace tarvik {
namespace {

// The bytes of every field of a record as it holds them (a text by its pool number), the members the
// packed layout leaves out included.
class FieldBytes {
 public:
  QByteArray bytes;

  template <typename Field>
  void operator()(const Field& field) {
    if constexpr (UnusedBytesRun<Field>) {
      std::array<uint8_t, Field::kSize> run;
      field.CopyTo(run.data());
      bytes.append(reinterpret_cast<const char*>(run.data()), run.size());
    } else {
      static_assert(std::is_trivially_copyable_v<Field>);
      bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
    }
  }
};

QByteArray BytesOf(const TSectionTimes& record) {
  FieldBytes visit;
  PackedFields(record, visit);
  visit(record.TimeBase);
  return visit.bytes;
}

QByteArray BytesOf(const TCrossingInfo& record) {
  FieldBytes visit;
  PackedFields(record, visit);
  return visit.bytes;
}

// Encodes `records` into a buffer that holds other bytes and decodes them into a list that holds other
// records, and checks that the list comes back bit for bit and without spare room.
template <typename Record>
void ExpectRoundTrip(const QList<Record>& records) {
  std::vector<uint8_t> bytes(300, 0xAB);
  EncodeRecordList(records, bytes);
  QList<Record> decoded(3);
  DecodeRecordList(bytes.data(), bytes.size(), decoded);
  ASSERT_EQ(decoded.size(), records.size());
  EXPECT_EQ(decoded.capacity(), decoded.size());
  for (qsizetype i = 0; i < records.size(); ++i)
    EXPECT_EQ(BytesOf(decoded.at(i)).toHex(), BytesOf(records.at(i)).toHex()) << "record " << i;
}

// Sets the field numbered `target` of the packed layout to a value unlike its default.
class SetOneField {
 public:
  explicit SetOneField(int target) : target_(target) {}
  int fields = 0;

  template <typename Field>
  void operator()(Field& field) {
    if (fields++ != target_) return;
    if constexpr (UnusedBytesRun<Field>) {
      std::array<uint8_t, Field::kSize> run;
      std::iota(run.begin(), run.end(), uint8_t{1});
      field.Assign(run.data());
    } else if constexpr (std::same_as<Field, TInternedText>) {
      field = TInternedText(QStringLiteral("field %1").arg(target_));
    } else if constexpr (std::same_as<Field, bool>) {
      field = true;
    } else if constexpr (std::same_as<Field, double>) {
      field = -0.0;
    } else {
      field = std::numeric_limits<Field>::min();
    }
  }

 private:
  int target_;
};

// A list with one record per field of the packed layout, each differing from the default record in
// that field alone, with a default record between them.
template <typename Record>
QList<Record> EachFieldSetAlone() {
  QList<Record> records;
  for (int target = 0;; ++target) {
    Record record;
    SetOneField set(target);
    PackedFields(record, set);
    if (target >= set.fields) return records;
    records.append(record);
    records.append(Record());
  }
}

TEST(RecordListCodec, EveryFieldSetAloneComesBack) {
  ExpectRoundTrip(EachFieldSetAlone<TSectionTimes>());
  ExpectRoundTrip(EachFieldSetAlone<TCrossingInfo>());
}

TEST(RecordListCodec, AnEmptyListTakesNoBytes) {
  std::vector<uint8_t> bytes(4, 1);
  EncodeRecordList(QList<TSectionTimes>(), bytes);
  EXPECT_TRUE(bytes.empty());
  EncodeRecordList(QList<TCrossingInfo>(), bytes);
  EXPECT_TRUE(bytes.empty());
  ExpectRoundTrip(QList<TSectionTimes>());
  ExpectRoundTrip(QList<TCrossingInfo>());
}

// Two sections of a lap as the decoder makes them: the second starts where the first ended.
TEST(RecordListCodec, SectionListsComeBack) {
  const TSectionTimes s1{.TOD = 15580183,
                         .StartDateTime = 45244.017924028,
                         .EndDateTime = 45244.018032619,
                         .SectionIndex = 101,
                         .Name = "S1",
                         .SectionTime = 93823,
                         .ElapsedTime = 79580183,
                         .StartElapsed = 15486360,
                         .EndElapsed = 15580183,
                         .GapOnTrack = 4865,
                         .PriorCar = "34",
                         .Status = "T",
                         .TrackStatus = "G",
                         .Rank = 18};
  TSectionTimes s2 = s1;
  s2.Name = "S2";
  s2.SectionTime = 101741;
  s2.ElapsedTime += s2.SectionTime;
  s2.TOD += s2.SectionTime;
  s2.StartElapsed = s1.EndElapsed;
  s2.EndElapsed = s2.TOD;
  s2.StartDateTime = s1.EndDateTime;
  s2.EndDateTime = 45244.018150375;
  TSectionTimes renamed = s2;  // equal to an earlier record but for one field
  renamed.Name = "TSF";
  TSectionTimes nullName = s2;
  nullName.Name = TInternedText();
  TSectionTimes emptyName = s2;
  emptyName.Name = QString("");
  TSectionTimes odd = s1;
  odd.TOD = std::numeric_limits<int64_t>::min();
  odd.SectionTime = std::numeric_limits<int32_t>::min();
  odd.ElapsedTime = std::numeric_limits<int32_t>::max();
  odd.StartElapsed = -1;
  odd.StartDateTime = std::numeric_limits<double>::quiet_NaN();
  odd.EndDateTime = -std::numeric_limits<double>::max();
  odd.TimeBase = -5;
  odd.P2PActive = true;
  const std::array<uint8_t, 28> unused{0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  odd.Unused101.Assign(unused.data());
  TSectionTimes negativeZero;
  negativeZero.EndDateTime = -0.0;
  TSectionTimes timeBaseOnly;
  timeBaseOnly.TimeBase = 1;
  TSectionTimes signalingNaN;
  signalingNaN.StartDateTime = std::numeric_limits<double>::signaling_NaN();

  struct Case {
    const char* name;
    QList<TSectionTimes> records;
  };
  const Case cases[] = {
      {"all empty", {TSectionTimes(), TSectionTimes(), TSectionTimes()}},
      {"empty slots in the middle and at the end", {s1, {}, s2, {}, {}}},
      {"a record equal to an earlier one but for its name", {s1, s2, renamed}},
      {"a null text and an empty one", {nullName, emptyName, nullName}},
      {"extreme values, NaN, unused bytes and the time base", {s1, odd, s2, odd}},
      {"a record that is -0.0, a signaling NaN or a time base alone",
       {negativeZero, timeBaseOnly, signalingNaN, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.records);
  }
  std::vector<uint8_t> bytes;
  EncodeRecordList(QList<TSectionTimes>{nullName, emptyName}, bytes);
  QList<TSectionTimes> decoded;
  DecodeRecordList(bytes.data(), bytes.size(), decoded);
  EXPECT_TRUE(decoded.at(0).Name.isNull());
  EXPECT_FALSE(decoded.at(1).Name.isNull());
}

TEST(RecordListCodec, CrossingListsComeBack) {
  const TCrossingInfo sf{.ElapsedTime = 79486360,
                         .TOD = 879486360,
                         .GapOnTrack = 5888,
                         .CrossingDateTime = 45245.017924028,
                         .Unused = {},
                         .Number = "78",
                         .TrackStatus = "G",
                         .CrossingStatus = "T",
                         .LineField = "1",
                         .Lap = 101,
                         .PriorCar = "34",
                         .TimeLine = "SF",
                         .GapToNext = 18};
  TCrossingInfo ss1 = sf;
  ss1.ElapsedTime = 79580183;
  ss1.TOD = 879580183;
  ss1.TimeLine = "SS1";
  ss1.CrossingDateTime = 45245.018032619;
  TCrossingInfo odd = ss1;
  odd.ElapsedTime = std::numeric_limits<int64_t>::min();
  odd.TOD = std::numeric_limits<int64_t>::max();
  odd.GapOnTrack = -1;
  odd.CrossingDateTime = -std::numeric_limits<double>::infinity();
  std::array<uint8_t, 16> unused{};
  unused[15] = 0xFF;
  odd.Unused.At<1, 16>().Assign(unused.data());
  TCrossingInfo emptyText;
  emptyText.PriorCar = QString("");

  struct Case {
    const char* name;
    QList<TCrossingInfo> records;
  };
  const Case cases[] = {
      {"all empty", {TCrossingInfo(), TCrossingInfo()}},
      {"empty slots in the middle and at the end", {sf, {}, ss1, {}}},
      {"extreme values, infinity and unused bytes", {sf, odd, ss1, odd}},
      {"an empty text alone", {emptyText, {}, emptyText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.records);
  }
}

// Every lap of a decoded race, the one still running included.
TEST(RecordListCodec, ADecodedRacesListsComeBack) {
  test::DecodedRace race;
  race.Decode(test::RaceWithPitStops(6, 12));
  int laps = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    for (const TLapTimes& lap : car.LapTimes.List()) {
      SCOPED_TRACE(QStringLiteral("car %1 lap %2").arg(car.Number).arg(lap.Lap).toStdString());
      ExpectRoundTrip(lap.Sections.List());
      ExpectRoundTrip(lap.Crossings.List());
      laps += lap.Sections.isEmpty() ? 0 : 1;
    }
  }
  EXPECT_GT(laps, 6 * 10);
}

}  // namespace
}  // namespace tarvik
