#include "model/record_list_codec.h"

#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <type_traits>

namespace tarvik {

// The form of a list of n slots:
//   varint n, varint time units per millisecond, the residual bytes of the fields, the bit section,
//   and last the bit section's length as a varint read backwards from the end.
// For each slot the bit section holds 0 for an empty slot (a default record) or 1 and the reference
// record: 0 for the previous non-empty record, else 1 and two bits, 0 for the default record or k
// for the (k+1)-th previous non-empty one. Then each field, in the order CodeRecord lists them, is 0
// when it equals its first prediction (made from the reference and the fields before it), or 1, the
// number of the prediction nearest to it, and among the bytes its difference to that one as a zigzag
// varint. A group of fields that seldom change starts with one bit that says whether they all equal
// their first predictions. Fields are coded by their 64 bits (integers sign-extended, doubles bit for
// bit, texts by their pool number), so every value, NaN and -0.0 included, comes back exactly
// whatever the predictions are; the predictions only make the differences small.

namespace {

static_assert(std::is_trivially_copyable_v<TInternedText> && sizeof(TInternedText) == sizeof(uint32_t),
              "a text is coded by its 4-byte pool number");
static_assert(sizeof(TSectionTimes) == 104 && sizeof(TCrossingInfo) == 80,
              "a member added to the records needs its place in their CodeRecord");

constexpr double kMillisecondsPerDay = 86400000.0;
// How far back a record may find its reference among the list's non-empty records.
constexpr int kReferenceReach = 4;
constexpr int kReferenceBits = 2;

// A field as the 64 bits it is coded by.
template <typename T>
uint64_t Code(const T& field) {
  if constexpr (std::same_as<T, double>)
    return std::bit_cast<uint64_t>(field);
  else if constexpr (std::same_as<T, TInternedText>)
    return std::bit_cast<uint32_t>(field);
  else
    return static_cast<uint64_t>(static_cast<int64_t>(field));
}

template <typename T>
T FieldOfCode(uint64_t code) {
  if constexpr (std::same_as<T, double>)
    return std::bit_cast<double>(code);
  else if constexpr (std::same_as<T, TInternedText>)
    return std::bit_cast<TInternedText>(static_cast<uint32_t>(code));
  else if constexpr (std::same_as<T, bool>)
    return code != 0;
  else
    return static_cast<T>(code);
}

uint64_t ZigZag(uint64_t difference) { return (difference << 1) ^ (0 - (difference >> 63)); }
uint64_t UnZigZag(uint64_t coded) { return (coded >> 1) ^ (0 - (coded & 1)); }

// The bytes of a varint, one per 7 significant bits: 9/64 is a little more than 1/7, and the division
// by 64 a shift.
int VarintSize(uint64_t value) { return (std::bit_width(value | 1) * 9 + 64) / 64; }

// The bits that number one of `count` predictions.
constexpr int SelectorWidth(size_t count) { return count <= 1 ? 0 : std::bit_width(count - 1); }

// The date `units` time units after `date`: predicts a time stamp from another one of the list and
// the difference of their elapsed times.
double Later(double date, int64_t units, double daysPerUnit) {
  return date + static_cast<double>(units) * daysPerUnit;
}

// What a record's predictions take besides its reference record: the days of one time unit of the
// list, and how many slots the record comes after its reference (0 for the default record). A
// track's section and line names are pooled in the order of their slots, so a name is predicted as
// far after the reference's name in the pool.
struct Context {
  double daysPerUnit;
  uint64_t slotsAfterReference;
};

// a - b on 64 bits, wrapping: a prediction may overflow, its difference to the field is exact anyway.
int64_t Difference(uint64_t a, uint64_t b) { return static_cast<int64_t>(a - b); }

// The fields of a section in coding order, each with its predictions from the reference and the
// fields coded before it. Io is a FieldWriter (Section const) or a FieldReader.
template <typename Io, typename Section>
void CodeRecord(Io& io, Section& r, const TSectionTimes& ref, const Context& context) {
  io.Field(r.Name, Code(ref.Name) + context.slotsAfterReference, Code(ref.Name));
  io.Field(r.SectionTime, Code(ref.SectionTime), uint64_t{0});
  // A section ends its time after the reference ended, or where the reference ended (a section
  // that spans several others ends with the last of them).
  io.Field(r.ElapsedTime, Code(ref.ElapsedTime) + Code(r.SectionTime), Code(ref.ElapsedTime));
  // The time of day is on the reference's base, or the elapsed time after the session's start.
  io.Field(r.TOD, Code(r.ElapsedTime) + Code(ref.TOD) - Code(ref.ElapsedTime),
           Code(r.ElapsedTime) + Code(ref.TimeBase));
  io.Field(r.EndElapsed, Code(r.TOD) + Code(ref.EndElapsed) - Code(ref.TOD), Code(r.ElapsedTime),
           uint64_t{0});
  io.Field(r.StartElapsed, Code(r.EndElapsed) - Code(r.SectionTime), Code(ref.EndElapsed),
           Code(ref.StartElapsed), Code(r.TOD));
  io.Field(r.StartDateTime, Code(ref.EndDateTime), Code(ref.StartDateTime),
           Code(Later(ref.StartDateTime, Difference(Code(r.StartElapsed), Code(ref.StartElapsed)),
                      context.daysPerUnit)));
  io.Field(
      r.EndDateTime,
      Code(Later(r.StartDateTime, Difference(Code(r.EndElapsed), Code(r.StartElapsed)), context.daysPerUnit)),
      Code(ref.EndDateTime));
  io.Field(r.GapOnTrack, Code(ref.GapOnTrack));
  io.Field(r.PriorCar, Code(ref.PriorCar));
  io.Field(r.Rank, Code(ref.Rank));
  io.Field(r.TimeBase, Code(ref.TimeBase), uint64_t{0});
  io.Group([&](auto& group) {
    group.Field(r.SectionIndex, Code(ref.SectionIndex));
    group.Field(r.Status, Code(ref.Status));
    group.Field(r.TrackStatus, Code(ref.TrackStatus));
  });
  io.Group([&](auto& group) {
    group.Field(r.Passes, Code(ref.Passes));
    group.Field(r.Passed, Code(ref.Passed));
    group.Field(r.PushToPass, Code(ref.PushToPass));
    group.Field(r.P2PUsed, Code(ref.P2PUsed));
    group.Field(r.P2PActive, Code(ref.P2PActive));
    group.Unused(r.Unused101);
  });
}

template <typename Io, typename Crossing>
void CodeRecord(Io& io, Crossing& r, const TCrossingInfo& ref, const Context& context) {
  io.Field(r.ElapsedTime, Code(ref.ElapsedTime));
  io.Field(r.TOD, Code(r.ElapsedTime) + Code(ref.TOD) - Code(ref.ElapsedTime));
  io.Field(r.CrossingDateTime,
           Code(Later(ref.CrossingDateTime, Difference(Code(r.ElapsedTime), Code(ref.ElapsedTime)),
                      context.daysPerUnit)),
           Code(ref.CrossingDateTime));
  io.Field(r.PriorCar, Code(ref.PriorCar));
  io.Field(r.TimeLine, Code(ref.TimeLine) + context.slotsAfterReference, Code(ref.TimeLine));
  io.Field(r.GapOnTrack, Code(ref.GapOnTrack));
  io.Field(r.GapToNext, Code(ref.GapToNext));
  io.Group([&](auto& group) {
    group.Field(r.Number, Code(ref.Number));
    group.Field(r.Lap, Code(ref.Lap));
    group.Field(r.TrackStatus, Code(ref.TrackStatus));
    group.Field(r.CrossingStatus, Code(ref.CrossingStatus));
    group.Field(r.LineField, Code(ref.LineField));
    group.Field(r.OT_Event, Code(ref.OT_Event));
    group.Field(r.OT_Remain, Code(ref.OT_Remain));
    group.Unused(r.Unused);
  });
}

// The time units per millisecond that the list's time stamps and elapsed times show, so that one
// time stamp predicts another from their elapsed times; 1 when the list shows none.
int64_t UnitsPerMillisecond(double units, double days) {
  const double ratio = units / (days * kMillisecondsPerDay);
  return ratio >= 1 && ratio <= 1e6 ? std::llround(ratio) : 0;
}

int64_t UnitsPerMillisecond(const QList<TSectionTimes>& records) {
  for (const TSectionTimes& r : records)
    if (const int64_t found = UnitsPerMillisecond(double(r.EndElapsed) - double(r.StartElapsed),
                                                  r.EndDateTime - r.StartDateTime))
      return found;
  return 1;
}

int64_t UnitsPerMillisecond(const QList<TCrossingInfo>& records) {
  for (qsizetype i = 1; i < records.size(); ++i) {
    const TCrossingInfo& from = records.at(i - 1);
    const TCrossingInfo& to = records.at(i);
    if (const int64_t found = UnitsPerMillisecond(double(to.ElapsedTime) - double(from.ElapsedTime),
                                                  to.CrossingDateTime - from.CrossingDateTime))
      return found;
  }
  return 1;
}

// Where the encoder puts a list: varints and raw bytes at the end of `bytes`, bits into `bits`
// (EndBits writes the last of them).
class ListSink {
 public:
  ListSink(std::vector<uint8_t>& bytes, std::vector<uint8_t>& bits) : bytes_(bytes), bits_(bits) {}

  void Bit(bool bit) {
    pending_ |= uint64_t(bit) << pendingCount_;
    if (++pendingCount_ == 64) WritePending(64);
  }
  void Bits(uint64_t value, int width) {
    for (int i = 0; i < width; ++i) Bit((value >> i) & 1);
  }
  void EndBits() { WritePending(pendingCount_); }
  void Varint(uint64_t value) {
    for (; value >= 0x80; value >>= 7) bytes_.push_back(static_cast<uint8_t>(value) | 0x80);
    bytes_.push_back(static_cast<uint8_t>(value));
  }
  void Raw(const uint8_t* bytes, size_t size) { bytes_.insert(bytes_.end(), bytes, bytes + size); }
  static constexpr bool Exhausted() { return false; }

 private:
  // The pending bits, first bit lowest, in as many bytes as they need.
  void WritePending(int count) {
    for (int shift = 0; shift < count; shift += 8) bits_.push_back(static_cast<uint8_t>(pending_ >> shift));
    pending_ = 0;
    pendingCount_ = 0;
  }

  std::vector<uint8_t>& bytes_;
  std::vector<uint8_t>& bits_;
  uint64_t pending_ = 0;
  int pendingCount_ = 0;
};

// What a record would take, in bits, and whether any of its fields missed its first prediction. Once
// the bits pass `limit` the record cannot be the cheapest and its remaining fields are not counted.
class CostSink {
 public:
  explicit CostSink(size_t limit) : limit_(limit) {}

  void Bit(bool bit) {
    ++bits;
    missed = missed || bit;
  }
  void Bits(uint64_t, int width) { bits += size_t(width); }
  void Varint(uint64_t value) { bits += 8 * size_t(VarintSize(value)); }
  void Raw(const uint8_t*, size_t size) { bits += 8 * size; }
  bool Exhausted() const { return bits > limit_; }

  size_t bits = 0;
  bool missed = false;

 private:
  size_t limit_;
};

template <typename Sink>
class FieldWriter {
 public:
  explicit FieldWriter(Sink& sink) : sink_(sink) {}

  template <typename T, std::same_as<uint64_t>... More>
  void Field(const T& field, uint64_t first, More... more) {
    if (sink_.Exhausted()) return;
    const uint64_t code = Code(field);
    if (code == first) {
      sink_.Bit(false);
      return;
    }
    sink_.Bit(true);
    const std::array<uint64_t, 1 + sizeof...(More)> predictions{first, more...};
    size_t best = 0;
    uint64_t bestResidual = ZigZag(code - first);
    for (size_t i = 1; i < predictions.size(); ++i) {
      const uint64_t residual = ZigZag(code - predictions[i]);
      if (residual < bestResidual) {
        best = i;
        bestResidual = residual;
      }
    }
    sink_.Bits(best, SelectorWidth(predictions.size()));
    sink_.Varint(bestResidual);
  }

  // Fields that mostly all meet their first predictions: one bit says whether they do, and only
  // when they do not are they coded one by one.
  template <typename Fields>
  void Group(const Fields& fields) {
    if (sink_.Exhausted()) return;
    CostSink check(SIZE_MAX);
    FieldWriter<CostSink> checker(check);
    fields(checker);
    sink_.Bit(check.missed);
    if (check.missed) fields(*this);
  }

  template <UnusedBytesRun Run>
  void Unused(const Run& run) {
    UnusedBytes(run, run.IsZero());
  }
  // All the unused runs of a record: they are zero when they hold no bytes, which needs no copy.
  template <int Size>
  void Unused(const TUnusedRuns<Size>& runs) {
    UnusedBytes(runs.template At<0, Size>(), runs == TUnusedRuns<Size>());
  }

 private:
  template <UnusedBytesRun Run>
  void UnusedBytes(const Run& run, bool zero) {
    if (sink_.Exhausted()) return;
    sink_.Bit(!zero);
    if (zero) return;
    std::array<uint8_t, Run::kSize> bytes;
    run.CopyTo(bytes.data());
    sink_.Raw(bytes.data(), bytes.size());
  }

  Sink& sink_;
};

// Reads a list's form: varints and raw bytes from the front, bits from the bit section.
class ListSource {
 public:
  ListSource(const uint8_t* bytes, size_t size) : bytes_(bytes) {
    size_t end = size - 1;
    uint64_t bitBytes = bytes[end] & 0x7f;
    for (int shift = 7; bytes[end] & 0x80; shift += 7) bitBytes |= uint64_t(bytes[--end] & 0x7f) << shift;
    bits_ = bytes + end - bitBytes;
  }

  bool Bit() {
    const bool bit = (bits_[bitCount_ >> 3] >> (bitCount_ & 7)) & 1;
    ++bitCount_;
    return bit;
  }
  uint64_t Bits(int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= uint64_t(Bit()) << i;
    return value;
  }
  uint64_t Varint() {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = bytes_[read_++];
      value |= uint64_t(byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
    }
  }
  const uint8_t* Raw(size_t size) {
    const uint8_t* bytes = bytes_ + read_;
    read_ += size;
    return bytes;
  }

 private:
  const uint8_t* bytes_;
  const uint8_t* bits_ = nullptr;
  size_t read_ = 0;
  size_t bitCount_ = 0;
};

class FieldReader {
 public:
  explicit FieldReader(ListSource& source) : source_(source) {}

  template <typename T, std::same_as<uint64_t>... More>
  void Field(T& field, uint64_t first, More... more) {
    if (!source_.Bit()) {
      field = FieldOfCode<T>(first);
      return;
    }
    const std::array<uint64_t, 1 + sizeof...(More)> predictions{first, more...};
    const uint64_t which = source_.Bits(SelectorWidth(predictions.size()));
    field = FieldOfCode<T>(predictions[which] + UnZigZag(source_.Varint()));
  }

  template <typename Fields>
  void Group(const Fields& fields) {
    if (source_.Bit()) {
      fields(*this);
      return;
    }
    PredictedFields predicted;
    fields(predicted);
  }

  template <UnusedBytesRun Run>
  void Unused(Run& run) {
    if (source_.Bit()) run.Assign(source_.Raw(Run::kSize));
  }
  template <int Size>
  void Unused(TUnusedRuns<Size>& runs) {
    auto all = runs.template At<0, Size>();
    Unused(all);
  }

 private:
  // Gives each field its first prediction.
  struct PredictedFields {
    template <typename T, std::same_as<uint64_t>... More>
    void Field(T& field, uint64_t first, More...) {
      field = FieldOfCode<T>(first);
    }
    // A record is decoded into a default record, whose unused bytes are zero already.
    template <typename Runs>
    void Unused(Runs&) {}
  };

  ListSource& source_;
};

template <typename Record>
const Record kDefaultRecord{};

// The last non-empty records of a list, by slot, that a record may take as its reference: back 0
// is the default record, back k the k-th last.
template <typename Record>
class RecentRecords {
 public:
  int Count() const { return count_; }
  void Add(qsizetype slot) {
    slots_[next_] = slot;
    next_ = (next_ + 1) % kReferenceReach;
    count_ = std::min(count_ + 1, kReferenceReach);
  }
  const Record& At(const QList<Record>& list, int back) const {
    return back == 0 ? kDefaultRecord<Record> : list.at(SlotOf(back));
  }
  Context ContextOf(int back, qsizetype slot, double daysPerUnit) const {
    return {daysPerUnit, back == 0 ? 0 : uint64_t(slot - SlotOf(back))};
  }

 private:
  qsizetype SlotOf(int back) const { return slots_[(next_ + kReferenceReach - back) % kReferenceReach]; }

  std::array<qsizetype, kReferenceReach> slots_{};
  int next_ = 0;
  int count_ = 0;
};

// One bit for the previous record, which most records take.
size_t ReferenceBits(int back) { return back == 1 ? 1 : 1 + kReferenceBits; }

// The reference among the recent records that codes the record in `slot` in the fewest bits, or
// kEmptySlot when the record is the default record. The default record is tried last: it is rarely
// the cheapest, and then the bits of the cheapest cut its count short (a default record that a
// recent one predicts in as few bits is coded against that one).
constexpr int kEmptySlot = -1;
template <typename Record>
int BestReference(const QList<Record>& list, qsizetype slot, const RecentRecords<Record>& recent,
                  double daysPerUnit) {
  int best = 0;
  size_t bestBits = SIZE_MAX;
  for (int tried = 1; tried <= recent.Count() + 1; ++tried) {
    const int back = tried <= recent.Count() ? tried : 0;
    CostSink cost(bestBits - std::min(bestBits, ReferenceBits(back)));
    FieldWriter writer(cost);
    CodeRecord(writer, list.at(slot), recent.At(list, back), recent.ContextOf(back, slot, daysPerUnit));
    if (cost.Exhausted()) continue;
    // Every prediction from the default record and the fields before it is the default's field while
    // they are, so a record that meets all of them is the default record.
    if (back == 0 && !cost.missed) return kEmptySlot;
    if (cost.bits + ReferenceBits(back) < bestBits) {
      best = back;
      bestBits = cost.bits + ReferenceBits(back);
    }
  }
  return best;
}

template <typename Record>
void EncodeList(const QList<Record>& records, std::vector<uint8_t>& out) {
  out.clear();
  if (records.isEmpty()) return;
  thread_local std::vector<uint8_t> bits;
  bits.clear();
  ListSink sink(out, bits);
  const int64_t unitsPerMillisecond = UnitsPerMillisecond(records);
  sink.Varint(uint64_t(records.size()));
  sink.Varint(uint64_t(unitsPerMillisecond));
  const double daysPerUnit = 1 / (kMillisecondsPerDay * double(unitsPerMillisecond));
  FieldWriter writer(sink);
  RecentRecords<Record> recent;
  for (qsizetype slot = 0; slot < records.size(); ++slot) {
    const int back = BestReference(records, slot, recent, daysPerUnit);
    sink.Bit(back != kEmptySlot);
    if (back == kEmptySlot) continue;
    if (back == 1) {
      sink.Bit(false);
    } else {
      sink.Bit(true);
      sink.Bits(uint64_t(back == 0 ? 0 : back - 1), kReferenceBits);
    }
    CodeRecord(writer, records.at(slot), recent.At(records, back), recent.ContextOf(back, slot, daysPerUnit));
    recent.Add(slot);
  }
  sink.EndBits();
  out.insert(out.end(), bits.begin(), bits.end());
  // The bit section's length, lowest group last, so that it reads backwards from the end.
  std::array<uint8_t, 10> groups;
  size_t count = 0;
  for (uint64_t length = bits.size();; length >>= 7) {
    groups[count++] = static_cast<uint8_t>(length & 0x7f) | (length >= 0x80 ? 0x80 : 0);
    if (length < 0x80) break;
  }
  out.insert(out.end(), groups.rend() - count, groups.rend());
}

template <typename Record>
void DecodeList(const uint8_t* bytes, size_t size, QList<Record>& records, qsizetype count) {
  QList<Record> list;
  if (size > 0) {
    ListSource source(bytes, size);
    const auto slotCount = std::min(static_cast<qsizetype>(source.Varint()), count);
    const double daysPerUnit = 1 / (kMillisecondsPerDay * double(source.Varint()));
    list.reserve(slotCount);
    FieldReader reader(source);
    RecentRecords<Record> recent;
    for (qsizetype slot = 0; slot < slotCount; ++slot) {
      if (!source.Bit()) {
        list.emplaceBack();
        continue;
      }
      const int back = !source.Bit() ? 1 : [&] {
        const int coded = int(source.Bits(kReferenceBits));
        return coded == 0 ? 0 : coded + 1;
      }();
      Record record;
      CodeRecord(reader, record, recent.At(list, back), recent.ContextOf(back, slot, daysPerUnit));
      list.append(std::move(record));
      recent.Add(slot);
    }
  }
  records = std::move(list);
}

}  // namespace

void EncodeRecordList(const QList<TSectionTimes>& records, std::vector<uint8_t>& out) {
  EncodeList(records, out);
}
void EncodeRecordList(const QList<TCrossingInfo>& records, std::vector<uint8_t>& out) {
  EncodeList(records, out);
}
void DecodeRecordList(const uint8_t* bytes, size_t size, QList<TSectionTimes>& records, qsizetype count) {
  DecodeList(bytes, size, records, count);
}
void DecodeRecordList(const uint8_t* bytes, size_t size, QList<TCrossingInfo>& records, qsizetype count) {
  DecodeList(bytes, size, records, count);
}

}  // namespace tarvik
