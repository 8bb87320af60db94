#pragma once
// The records in which the model keeps each car: the competitor with its laps, the section times and
// line crossings of each lap, its team drivers, stints and live telemetry state, and the small records
// of the lap chart and the line chart.
//
// Records are values: a copy copies every field; a QList inside a record is shared by the copies until
// one of them changes it (copy on write), so copying a car costs the same whatever its number of laps.
// Field order, widths (kPackedSize) and the TUnusedBytes runs follow the packed layout of the session
// snapshot stream; new fields of our own go after the packed ones and are not streamed.
// Times are in time units: milliseconds times the session's TimeFactor.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "model/interned_text.h"
#include "model/record_kinds.h"
#include "model/record_list.h"
#include "platform/date_time.h"

namespace tarvik {

// One section time within a lap; also one pit stop of a car and one per-section minimum.
struct TSectionTimes {
  static constexpr int kPackedSize = 129;

  // Members are held widest first so that the many records of a race hold no padding; the packed
  // layout lists them in its own order.
  int64_t TOD = 0;
  TDateTime StartDateTime = 0;
  TDateTime EndDateTime = 0;
  TUnusedBytes<28> Unused101{};
  int32_t SectionIndex = 0;  // number of the lap the time belongs to
  TInternedText Name;
  int32_t SectionTime = 0;
  int32_t ElapsedTime = 0;
  int32_t StartElapsed = 0;
  int32_t EndElapsed = 0;
  int32_t GapOnTrack = 0;
  TInternedText PriorCar;
  TInternedText Status;  // "T" on track, "P" in pit, "U" other
  TInternedText TrackStatus;
  int32_t Rank = 0;
  int32_t Passes = 0;
  int32_t Passed = 0;
  int32_t PushToPass = 0;
  int32_t P2PUsed = 0;
  // Not streamed: the session's StartTime when the first of StartElapsed and EndElapsed was taken
  // from a crossing's time of day, so that a section is never timed across a change of the session
  // start (the times of day of its two ends would be on different bases).
  int32_t TimeBase = 0;
  bool P2PActive = false;
};

// One crossing of a timing line.
struct TCrossingInfo {
  static constexpr int kPackedSize = 121;

  // Widest members first, as in TSectionTimes.
  int64_t ElapsedTime = 0;
  int64_t TOD = 0;
  int64_t GapOnTrack = 0;
  TDateTime CrossingDateTime = 0;
  // The packed layout's unused runs at 68 (1 byte), 85 (16) and 105 (8), in that order.
  TUnusedRuns<25> Unused;
  TInternedText Number;
  TInternedText TrackStatus;
  TInternedText CrossingStatus;
  TInternedText LineField;
  int32_t Lap = 0;
  TInternedText PriorCar;
  int32_t OT_Event = 0;
  int32_t OT_Remain = 0;
  TInternedText TimeLine;
  int32_t GapToNext = 0;  // the car's TrackPosition at the crossing
};

}  // namespace tarvik

// The records hold only Qt's implicitly shared containers and plain values, so a list may move them
// in memory as bytes: inserting into a long lap list moves its tail at once instead of record by
// record.
Q_DECLARE_TYPEINFO(tarvik::TSectionTimes, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvik::TCrossingInfo, Q_RELOCATABLE_TYPE);

namespace tarvik {

// One lap of a car; also a single reference lap (best, optimal, rolling, deltas: then the time fields
// hold differences).
struct TLapTimes {
  static constexpr int kPackedSize = 318;

  // Widest members first, as in TSectionTimes.
  // Indexed by section index and by timeline index; frozen once the lap is completed (TLapList).
  TRecordList<TSectionTimes> Sections;
  TRecordList<TCrossingInfo> Crossings;
  int64_t LapTime = 0;
  int64_t ElapsedTime = 0;
  int64_t TOD = 0;
  // The packed layout's unused runs at 120 (20 bytes), 177 (5), 230 (8) and 262 (8), in that order.
  TUnusedRuns<41> Unused;
  double FuelUsed = 0;
  double FuelTotal = 0;
  double TrackTemp = 0;
  double AmbTemp = 0;
  double Humidity = 0;
  double Pressure = 0;
  double WindSpeed = 0;
  double WindChill = 0;
  double RainToday = 0;
  double RainYesterday = 0;
  double DewPoint = 0;
  double HeatIndex = 0;
  TObjectBytes LapObject = 0;
  int64_t LapChartValue = 0;
  int32_t Rank = 0;
  int32_t ClassPosition = 0;
  int32_t Lap = 0;
  int32_t Passes = 0;
  int32_t Passed = 0;
  TInternedText LapStatus;    // "T", "P", "INVALIDATED", "TOWLAP" ...
  TInternedText TrackStatus;  // "G", "Y", "W", "K", "R", "U"
  TInternedText Driver;
  int32_t GapOnTrack = 0;
  int32_t MinimumGap = 0;
  int32_t MinGapOnStraights = 0;
  TInternedText PriorCar;
  TInternedText MinimumGapCar;
  int32_t LeaderLap = 0;
  int32_t ClassLeaderLap = 0;
  TInternedText TireType;
  int32_t OT_Event = 0;
  int32_t PushToPass = 0;
  int32_t P2PUsed = 0;
  TInternedText WindDirection;
  TInternedText TimeBLeader;  // gap to the leader, a time or a number of laps and "L"
  TInternedText TimeBPrec;
  bool P2PUsedFlag = false;
};

}  // namespace tarvik

Q_DECLARE_TYPEINFO(tarvik::TLapTimes, Q_RELOCATABLE_TYPE);

namespace tarvik {

using TLapTimesArray = QList<TLapTimes>;

// The readers that keep running results over a car's laps (see TLapList). CopyOfList is the list that
// TLapList::CopyFrom keeps in step with this one; Freezer, the laps FreezeCompletedLaps has yet to look at;
// LapTimesWindow, the lap times window's columns, drawn from the view copy.
enum class TLapReader {
  BestSections,
  StintStats,
  SortedLaps,
  CopyOfList,
  SectionScans,
  Freezer,
  LapTimesWindow,
  AverageLapTime,
  Count
};

// A car's laps (LapTimes, indexed by lap number): a QList of lap records that remembers, for each
// reader of TLapReader, the lowest index handed out for writing since that reader last asked. Any
// access that can write (a non-const index, iterator, insert, remove or resize) counts as a write, so a
// reader that keeps results over laps 1..n knows when it must read its laps again and otherwise reads
// only the new ones. A reference handed out for writing is used at once, never kept past a reader's
// visit.
//
// The list also keeps its laps as they were when the car's sorted laps last took them (KeepAsOfNow):
// a lap is copied aside just before it is first handed out for writing, and a write that may change
// many laps copies the whole list aside (the list keeps its storage). TSortedLapList reads them
// through Kept, so it holds lap numbers instead of copies of the records.
class TLapList {
 public:
  using value_type = TLapTimes;
  using const_iterator = TLapTimesArray::const_iterator;
  using iterator = TLapTimesArray::iterator;
  static constexpr qsizetype kNoneWritten = std::numeric_limits<qsizetype>::max();

  TLapList() = default;
  TLapList(const TLapTimesArray& laps) : laps_(laps) {}
  TLapList(const TLapList&) = default;
  TLapList(TLapList&&) = default;
  // A list assigned from another takes the laps that list keeps too: a car assigned whole reads the
  // sorted laps of the car it copies.
  TLapList& operator=(const TLapList& other) {
    *this = other.laps_;
    TakeKeptLaps(other);
    return *this;
  }
  TLapList& operator=(TLapList&& other) {
    *this = std::move(other.laps_);
    TakeKeptLaps(other);
    return *this;
  }
  TLapList& operator=(const TLapTimesArray& laps) {
    WrittenFrom(0);
    laps_ = laps;
    return *this;
  }
  TLapList& operator=(TLapTimesArray&& laps) {
    WrittenFrom(0);
    laps_ = std::move(laps);
    return *this;
  }
  operator const TLapTimesArray&() const { return laps_; }
  const TLapTimesArray& List() const { return laps_; }

  // The lowest lap index written since the reader last asked (kNoneWritten when none), and forgets it.
  // Bookkeeping of the readers, not content: a window reads it through the const view copy.
  qsizetype TakeFirstWritten(TLapReader reader) const {
    return std::exchange(firstWritten_[static_cast<size_t>(reader)], kNoneWritten);
  }

  qsizetype size() const { return laps_.size(); }
  qsizetype count() const { return laps_.size(); }
  qsizetype capacity() const { return laps_.capacity(); }
  bool isEmpty() const { return laps_.isEmpty(); }
  const TLapTimes& at(qsizetype i) const { return laps_.at(i); }
  const TLapTimes& operator[](qsizetype i) const { return laps_.at(i); }
  TLapTimes value(qsizetype i) const { return laps_.value(i); }
  const TLapTimes& first() const { return laps_.first(); }
  const TLapTimes& last() const { return laps_.last(); }
  const TLapTimes& constFirst() const { return laps_.constFirst(); }
  const TLapTimes& constLast() const { return laps_.constLast(); }
  TLapTimesArray mid(qsizetype from, qsizetype length = -1) const { return laps_.mid(from, length); }
  const_iterator begin() const { return laps_.begin(); }
  const_iterator end() const { return laps_.end(); }
  const_iterator cbegin() const { return laps_.cbegin(); }
  const_iterator cend() const { return laps_.cend(); }

  TLapTimes& operator[](qsizetype i) {
    Written(i);
    return laps_[i];
  }
  TLapTimes& first() {
    Written(0);
    return laps_.first();
  }
  TLapTimes& last() {
    Written(laps_.size() - 1);
    return laps_.last();
  }
  iterator begin() {
    WrittenFrom(0);
    return laps_.begin();
  }
  iterator end() {
    WrittenFrom(0);
    return laps_.end();
  }
  // The lap is taken by value: it may be one of this list's own laps, which growing the list moves.
  void append(TLapTimes lap) {
    WrittenFrom(laps_.size());
    MakeRoom(laps_.size() + 1);
    laps_.append(std::move(lap));
  }
  void resize(qsizetype size) {
    WrittenFrom(std::min(size, laps_.size()));
    MakeRoom(size);
    laps_.resize(size);
  }
  // A QList keeps room at the front after a change at its front and then grows to twice its size
  // when the end is full, so a change at the front moves the records instead: all room stays at the end.
  void insert(qsizetype i, TLapTimes lap) {
    WrittenFrom(i);
    MakeRoom(laps_.size() + 1);
    if (i > 0 || laps_.isEmpty()) {
      laps_.insert(i, std::move(lap));
      return;
    }
    laps_.append(std::move(lap));
    std::rotate(laps_.begin(), laps_.end() - 1, laps_.end());
  }
  void remove(qsizetype i) {
    WrittenFrom(i);
    if (i > 0) {
      laps_.remove(i);
      return;
    }
    std::rotate(laps_.begin(), laps_.begin() + 1, laps_.end());
    laps_.removeLast();
  }
  void reserve(qsizetype size) { laps_.reserve(size); }
  void clear() {
    WrittenFrom(0);
    laps_.clear();
  }

  void swap(TLapList& other) noexcept {
    laps_.swap(other.laps_);
    std::swap(firstWritten_, other.firstWritten_);
    std::swap(state_, other.state_);
    std::swap(copyTakenAt_, other.copyTakenAt_);
    std::swap(keepBelow_, other.keepBelow_);
    keptList_.swap(other.keptList_);
    keptLaps_.swap(other.keptLaps_);
  }

  // From now on the laps the list holds are kept as they are now, until the next call or StopKeeping.
  void KeepAsOfNow();
  void StopKeeping();
  // Lap `lap` (below the size at KeepAsOfNow) as it was then.
  const TLapTimes& Kept(qsizetype lap) const;
  // A lap kept as it was before it was first written.
  struct KeptLap {
    qsizetype Lap = 0;
    TLapTimes Record;
  };
  // The heap the kept laps take (the memory benchmark counts them).
  const TLapTimesArray& KeptList() const { return keptList_; }
  const QList<KeptLap>& KeptLaps() const { return keptLaps_; }

  // Freezes the section and crossing lists of the laps before the last kLiveLaps that were written
  // since the last call (see TRecordList): the lists of a completed lap are rarely written again. A copy
  // of the list that CopyFrom keeps takes the frozen lists at its next copy. Changes how the laps hold
  // their lists, not what they hold; call it only where no reference into a lap's lists is held.
  void FreezeCompletedLaps() const;
  static constexpr qsizetype kLiveLaps = 3;

  // Makes this list hold the records of source in a buffer of its own, so that source's next write
  // copies nothing. Only the records source wrote since this list was last brought to it are copied
  // when nothing else wrote this list in between; any other case copies them all. A kept copy of a
  // car's laps thus costs the laps that changed, and the car's lists never detach because of it.
  void CopyFrom(const TLapList& source);

 private:
  // Lap `lap` is handed out for writing.
  void Written(qsizetype lap) {
    Track(lap);
    if (lap < keepBelow_) KeepLap(lap);
  }
  // The laps from `lap` on may be written.
  void WrittenFrom(qsizetype lap) {
    Track(lap);
    if (lap < keepBelow_) KeepAll();
  }
  void Track(qsizetype lap) {
    state_ = kUnknownState;
    for (qsizetype& first : firstWritten_) first = std::min(first, std::max<qsizetype>(lap, 0));
  }
  void KeepLap(qsizetype lap);
  void KeepAll();
  void TakeKeptLaps(const TLapList& other);
  // The stamp of the content the list holds now; a list written since its last stamp gets a new one.
  uint64_t State() const;
  // Room for `size` laps. A full list grows by an eighth, not to twice its size as a QList would: a
  // car's laps come one at a time for the whole race, and doubling would leave up to half of a long
  // race's lap lists unused. A list held by this car alone moves its laps into the grown storage
  // (QList::reserve would copy each record and destroy the original); a shared list is copied, as it
  // must be.
  void MakeRoom(qsizetype size) {
    if (size <= laps_.capacity()) return;
    const qsizetype room = std::max(size, laps_.capacity() + laps_.capacity() / 8 + kLeastGrowth);
    if (!laps_.isDetached()) {
      laps_.reserve(room);
      return;
    }
    TLapTimesArray grown;
    grown.reserve(room);
    for (TLapTimes& lap : laps_) grown.append(std::move(lap));
    laps_.swap(grown);
  }

  static constexpr uint64_t kUnknownState = 0;
  static constexpr qsizetype kLeastGrowth = 16;

  TLapTimesArray laps_;
  // The copy bookkeeping (state_, copyTakenAt_ and the CopyOfList entry) says what the list holds,
  // not what it is: it changes when a copy reads the list, so it is mutable.
  mutable std::array<qsizetype, static_cast<size_t>(TLapReader::Count)> firstWritten_{};
  // A stamp of the content: lists with the same stamp hold the same records (a stamp is never handed
  // out twice; copies of a list keep it until written). kUnknownState: not stamped since written.
  mutable uint64_t state_ = kUnknownState;
  // The stamp this list had when CopyOfList last read it.
  mutable uint64_t copyTakenAt_ = kUnknownState;
  // Between two sorts a car's writes touch a lap or two, so the laps written are kept one by one; a
  // list that has kept this many keeps the whole list at the next lap written instead.
  static constexpr qsizetype kMostKeptLaps = 8;

  // Laps below keepBelow_ are kept before they are written: all of them in keptList_ when it is not
  // empty, else those written since in keptLaps_. A lap in keptLaps_ is older than keptList_'s copy.
  qsizetype keepBelow_ = 0;
  TLapTimesArray keptList_;
  QList<KeptLap> keptLaps_;
};

// One driver of a car's team.
struct TTeamDriver {
  static constexpr int kPackedSize = 92;

  TUnusedBytes<4> Unused0{};
  int32_t DriverID = 0;
  QString FirstName;
  QString SpareText1;
  QString LastName;
  QString SpareText2;
  QString DisplayName;
  QString Hometown;
  QString Nationality;
  QString Grade;
  int32_t FastLapTime = 0;
  int32_t FastLap = 0;
  TUnusedBytes<12> Unused80{};
};

// One driver stint of a car. The averages and the fastest lap time are in seconds.
struct TStint {
  static constexpr int kPackedSize = 132;

  QString SessionCode;
  QString Number;
  int32_t TransponderID = 0;
  QString DriverName;
  int32_t StartLap = 0;
  int32_t EndLap = 0;  // 0 while the stint runs
  TDateTime StartTOD = 0;
  TDateTime EndTOD = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;  // 0 or less while the stint runs
  int32_t Duration = 0;
  QString TireType;
  int32_t StartRank = 0;
  int32_t EndRank = 0;
  int32_t GreenLaps = 0;
  int32_t OtherLaps = 0;
  int32_t FastestLap = 0;
  double AverageLap = 0;
  double AverageGreenLap = 0;
  double AverageOtherLap = 0;
  double FastestLapTime = 0;
  QString SpareText2;
};

// The live telemetry and track-position state of a car; also one entry of the telemetry log.
struct TTelemetryData {
  static constexpr int kPackedSize = 590;

  bool CrossingFlag = false;
  TDateTime TelemetryTime = 0;
  TUnusedBytes<20> Unused9{};
  // Never set by the program but read (track map, tyre-change test, line crossings): they read zero
  // unless a stream brought other bytes.
  double UnsetValue29 = 0;
  TUnusedBytes<8> Unused37{};
  double UnsetValue45 = 0;
  double UnsetValue53 = 0;
  TUnusedBytes<104> Unused61{};
  QString SpareText1;
  QString SpareText2;
  QString SpareText3;
  QString SpareText4;
  TUnusedBytes<8> Unused197{};
  double P2PRemaining = 0;
  TUnusedBytes<8> Unused213{};
  double Biometric1 = 0;
  double Biometric2 = 0;
  double Biometric3 = 0;
  double Biometric4 = 0;
  double Biometric5 = 0;
  double Biometric6 = 0;
  double Biometric7 = 0;
  TUnusedBytes<8> Unused277{};
  QString TireText;  // first character the tyre type, characters 2 to 6 the lap of the change
  double P2PEvent = 0;
  bool P2PActive = false;
  int32_t StateCode = 0;
  TUnusedBytes<8> Unused306{};
  // The track map's position estimate (its EstDistance and EstTime): metres from the control line of
  // the last line crossed (0 after a completed lap), moved on by the map between crossings, and the
  // wall-clock time of that crossing or of the map's last step.
  double LastLineDistance = 0;
  TDateTime LastLineTime = 0;
  TUnusedBytes<8> Unused330{};
  double SectionPaceRatio = 0;
  TUnusedBytes<8> Unused346{};
  int32_t SectionIndex = 0;
  int32_t TimeLineIndex = 0;
  int32_t TrackTimeLineIndex = 0;
  QString LastLine;  // a line name or a pit location code ("IN PIT", "SFP", "PT", "PSS" ...)
  QString LastLineStatus;
  int32_t LastLineTOD = 0;  // elapsed time of the last crossing, time units
  TUnusedBytes<132> Unused386{};
  QString SpareText5;
  TUnusedBytes<64> Unused526{};
  // Not streamed: the distance (metres) the track map draws the car at, behind the car ahead.
  double ShownDistance = 0;
};

// One car's entry in the telemetry log (a record, despite its name).
struct ArrayOfTelemetryData {
  static constexpr int kPackedSize = 20;

  QString Number;
  TUnusedBytes<4> Unused8{};
  QList<TTelemetryData> Entries;
};

using ArrayOfTelemLog = QList<ArrayOfTelemetryData>;

// One car (a slot of the competitor table).
// A car's best time of one section over its laps 1..Through, kept between messages with the filter
// settings it was taken under, so that a new lap is compared with it instead of every lap being read.
struct TBestSectionScan {
  qsizetype Through = 0;  // 0: no lap read yet
  int32_t Best = 0;       // OneHour while no lap counted
  int32_t BestLap = 0;    // 0 while no lap counted
  int32_t OneHour = 0;
  bool IgnoreUntimedLaps = false;
  bool TowFilter = false;
  int32_t TowThreshold = 0;
  // The best over laps 1..BestLap-1 (Best before BestLap was read) and its lap; -1: not known.
  int32_t PriorBest = 0;
  int32_t PriorBestLap = -1;
  // The section's ElapsedTime and TOD in lap ReadLap as last read from it (-1: none, or that lap was
  // written since), so that a best lap far back in a long race is not read again at every message.
  int32_t ReadLap = -1;
  int32_t ReadElapsedTime = 0;
  int64_t ReadTOD = 0;
};

// What the section handlers keep of a car's laps in one section between messages, so that a message
// reads only the laps written since: the last lap with a time among laps 1..TimedThrough and the last
// lap where the section was started among laps 1..StartedThrough (0: none), and the laps
// 1..NoCautionLapThrough, none of which counts for the caution average.
struct TSectionLapScan {
  qsizetype TimedThrough = 0;
  qsizetype LastTimedLap = 0;
  qsizetype StartedThrough = 0;
  qsizetype LastStartedLap = 0;
  qsizetype NoCautionLapThrough = 0;
};

// A stint's lap counts and sums over its laps From..Through.
struct TStintLapStats {
  int32_t greenLaps = 0, otherLaps = 0, fastestLap = 0;
  int32_t timedCount = 0, greenCount = 0;
  int64_t sum = 0, greenSum = 0, otherSum = 0, fastest = std::numeric_limits<int32_t>::max();
};

// One place of a car's SortedLaps: the lap it holds (an index of the car's LapTimes) and the time it
// was sorted by (3599999 for a missing time the sort moved last).
struct TSortedLapPlace {
  qsizetype Lap = 0;
  int64_t LapTime = 0;
};

// The lap after the first sorted lap not faster than a time: its Lap and its sorted LapTime.
struct TSortedLapAfter {
  int32_t Lap = 0;
  int64_t LapTime = 0;
};

// A car's laps sorted by lap time (its SortedLaps): its lap list as its last completed lap left it,
// sorted. It holds the order, not copies of the records: each place names a lap of the car's LapTimes,
// which keeps the laps written since as they were (TLapList::Kept); only a lap whose sorted time is
// not its own (a missing time the sort moved last) is held as a copy with that time. A completed lap
// brings the lap times to sort by up to date (SortCarLaps, see lap_sorts.h); the sort itself is taken
// when the list is next read, so a long race does not sort every car's laps at every lap for a list
// that is read far less often. A list given records (an assignment, a stream, any write through it)
// holds them as given until the next completed lap.
class TSortedLapList {
 public:
  using value_type = TLapTimes;
  using iterator = TLapTimesArray::iterator;
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TLapTimes;
    using difference_type = qsizetype;
    using pointer = const TLapTimes*;
    using reference = const TLapTimes&;
    const_iterator() = default;
    const_iterator(const TSortedLapList* list, qsizetype place) : list_(list), place_(place) {}
    const TLapTimes& operator*() const { return list_->at(place_); }
    const TLapTimes* operator->() const { return &list_->at(place_); }
    const_iterator& operator++() {
      ++place_;
      return *this;
    }
    const_iterator operator++(int) { return {list_, place_++}; }
    bool operator==(const const_iterator&) const = default;

   private:
    const TSortedLapList* list_ = nullptr;
    qsizetype place_ = 0;
  };

  // A list of records of its own, with no lap list to read.
  TSortedLapList() = default;
  // The sorted list of `laps`, a member of the same car: every copy of the car finds its own lap list
  // at the same distance from its sorted list.
  explicit TSortedLapList(const TLapList& laps)
      : lapsAt_(reinterpret_cast<const char*>(&laps) - reinterpret_cast<const char*>(this)) {}
  TSortedLapList(const TSortedLapList&) = default;
  TSortedLapList(TSortedLapList&&) = default;
  // Takes other's order or records and keeps reading its own car's lap list (a car is assigned whole,
  // its lap list with the laps it keeps, see TLapList).
  TSortedLapList& operator=(const TSortedLapList& other);
  TSortedLapList& operator=(TSortedLapList&& other) { return *this = std::as_const(other); }
  // The records as given (already in order).
  TSortedLapList& operator=(const TLapTimesArray& laps);

  TLapTimesArray List() const;
  operator TLapTimesArray() const { return List(); }  // NOLINT: reads as a lap list
  qsizetype size() const { return holding_ ? held_.size() : times_.size(); }
  bool isEmpty() const { return size() == 0; }
  const TLapTimes& at(qsizetype i) const;
  const TLapTimes& operator[](qsizetype i) const { return at(i); }
  const TLapTimes& first() const { return at(0); }
  const_iterator begin() const {
    Settle();
    return {this, 0};
  }
  const_iterator end() const { return {this, size()}; }

  // Writes: the list holds its records from then on, in the order they stand; the next completed lap
  // sorts the car's laps again.
  TLapTimes& operator[](qsizetype i);
  iterator begin();
  iterator end();
  void append(TLapTimes lap);  // by value, as TLapList::append
  void resize(qsizetype size);
  void clear();

  // The lap after the first sorted lap whose time is not below `time` (a tie counts); nothing when no
  // lap follows it. Takes only as much of a due sort as it needs.
  std::optional<TSortedLapAfter> AfterFirstNotBelow(int64_t time) const;

  // At a completed lap: the list is to be `laps` sorted; `firstWritten` is the lowest lap written
  // since the last update (TLapList::TakeFirstWritten). Reads the times of the laps written since.
  void Update(const TLapList& laps, qsizetype firstWritten);

  // Brings this list to source (TLapList::CopyFrom brings the car's lap list along).
  void CopyFrom(const TSortedLapList& source);

  // Takes the sort that is due, if one is: reads from several threads at once may follow.
  void Settle() const;

  // What the list holds on the heap (the memory benchmark counts it).
  const QList<TSortedLapPlace>& Places() const { return places_; }
  const QList<int64_t>& Times() const { return times_; }
  const QHash<qsizetype, TLapTimes>& Retimed() const { return retimed_; }
  const TLapTimesArray& Held() const { return held_; }

 private:
  const TLapList* CarLaps() const {
    return lapsAt_ == 0 ? nullptr
                        : reinterpret_cast<const TLapList*>(reinterpret_cast<const char*>(this) + lapsAt_);
  }
  // The car's lap list for writing: the car is being written when its sorted list is.
  TLapList* CarLaps() { return const_cast<TLapList*>(std::as_const(*this).CarLaps()); }
  // The sorted record at a settled place.
  const TLapTimes& Record(const TSortedLapPlace& place) const;
  // From now on the list holds its records: those it reads (Hold) or none yet (DropOrder).
  void Hold();
  void DropOrder();

  ptrdiff_t lapsAt_ = 0;  // where the car's lap list is, from this list; 0: none
  // The order: the places, sorted once no sort is due.
  mutable QList<TSortedLapPlace> places_;
  QList<int64_t> times_;  // the lap times the due or last sort takes, by lap
  // Copies of the laps the sort gave another time than their own, with that time, by lap.
  mutable QHash<qsizetype, TLapTimes> retimed_;
  mutable bool due_ = false;  // places_ are not yet the order of times_
  // The records, while the list holds them.
  TLapTimesArray held_;
  bool holding_ = true;
};

struct TStintLapScan {
  int32_t From = -1;  // -1: nothing read yet
  qsizetype Through = -1;
  TStintLapStats Stats;
};

// The sum and the count of the lap times from 1 to below Upper of a car's laps 0..Through-1, which
// no write touched since they were added (TLapReader::AverageLapTime).
struct TLapTimeSum {
  qsizetype Through = 0;
  int64_t Upper = 0;
  int64_t Total = 0;
  int32_t Counted = 0;
};

struct TCompetitorInfo {
  static constexpr int kPackedSize = 6998;

  QString Number;             // as received; first key of the competitor registry
  QString CarNo;              // the text used to compare cars
  int32_t TransponderID = 0;  // negative = unknown
  TUnusedBytes<4> Unused20{};
  QString LapMessageKey;
  QString FirstName;
  QString LastName;
  QString EntryListText;
  QString LapStatus;
  QString Make;
  QString Driver;
  QList<TTeamDriver> TeamDrivers;
  int32_t ClassNr = 0;  // index into ClassLeaders; -1 = no class
  int32_t Rank = 0;
  int32_t PrevRank = 0;
  int32_t Laps = 0;
  int32_t FastLap = 0;
  int32_t SecondFastLap = 0;
  int32_t TrackPosition = 0;  // 0 = not on track
  int32_t GapOnTrack = 0;
  int32_t MinimumGap = 0;
  int32_t MinGapOnStraights = 0;
  int32_t TrackGap2Us = 0;
  TUnusedBytes<8> Unused132{};
  int32_t LapsToGo = 0;
  int64_t ElapsedTime = 0;
  int64_t LapTime = 0;
  int64_t FastTime = 0;
  int64_t SecondFastTime = 0;
  int64_t TOD = 0;
  int64_t LapsLed = 0;
  int64_t StartPosition = 0;
  int64_t PitStops = 0;
  int64_t LastPitLap = 0;
  int32_t TireChangeLap = 0;
  int32_t NTFTime = 0;
  int32_t NTFLap = 0;
  int32_t NTR = 0;
  int32_t AverageLapTime = 0;
  int32_t RollAvg = 0;
  int32_t OverrideAvgLapTime = 0;
  QString TimeBLeader;
  QString TimeBPrec;
  QString Status;
  QString Gap2UsText;
  int32_t LapsBLeader = 0;
  int32_t LapsBPrec = 0;
  int64_t TimeBLeaderValue = 0;
  int64_t TimeBPrecValue = 0;
  QString SpareText1;
  QString GapOnTrackText;
  QString PriorCar;
  QString MinimumGapCar;
  double LastSpeed = 0;
  double BestSpeed = 0;
  double Pace = 0;
  int32_t ClassPosition = 0;
  int32_t ClassLapsDown = 0;
  TUnusedBytes<17> Unused364{};
  bool MapHighlight = false;
  QString TrackStatus;
  int32_t Points = 0;
  int32_t UnshownPTS = 0;
  int32_t EntrantPTS = 0;
  int32_t ChassisPTS = 0;
  int32_t EnginePTS = 0;
  bool OnTrack = false;  // set while the qualifying and overall messages report the car off the track
  TUnusedBytes<8> Unused411{};
  QString SpareText2;
  QString HomeTown;
  QString Chassis;
  QString Aero;
  QString Engine;
  QString Tires;
  QString Nation;
  QString Sponsor;
  QString TeamName;
  QString Class;
  QString SpareText3;
  bool Rookie = false;
  TUnusedBytes<10> Unused508{};
  int64_t OverallBestTime = 0;
  TUnusedBytes<8> Unused526{};
  int64_t PrevBestTime = 0;
  int64_t OverallSecondBestTime = 0;
  int32_t QRank = 0;
  int32_t OverallRank = 0;
  int32_t OverallBestLap = 0;
  int32_t RollingAvgLap = 0;
  TUnusedBytes<4> Unused566{};
  QString CLSDiff;
  QString CLSGap;
  TUnusedBytes<28> Unused586{};
  QList<QString> EntryFields;
  TUnusedBytes<32> Unused622{};
  double PitOrderKey = 0;
  TUnusedBytes<20> Unused662{};
  int32_t GreenFlagStops = 0;
  int32_t PushToPass = 0;
  int32_t Marker = 0;
  TLapList LapTimes;                    // indexed by lap number
  TSortedLapList SortedLaps{LapTimes};  // LapTimes sorted by LapTime ascending
  QList<TSectionTimes> PitStopTimes;
  TLapTimes FastLapData;
  TLapTimes FastLapDelta;
  TLapTimes OptimalLap;
  TLapTimes OptimalLapDelta;
  TLapTimes OptimalVsSessionBest;
  TLapTimes RollingLap;
  TLapTimes RollingLapDelta;
  TLapTimes LastGreenLap;
  TLapTimes LastLapL3;
  TLapTimes LastLapL4;
  TLapTimes NTFLapData;
  bool Selected = false;
  double FuelEconomyGreen = 0;
  double FuelEconomyYellow = 0;
  double FuelCapacity = 0;
  QList<int32_t> PitWindowLaps;
  int32_t LineChartRow = 0;
  int32_t CurrentLap = 0;
  TUnusedBytes<1> Unused4257{};
  TColor CarColor = 0;
  TColor PenColor = 0;
  // The car-number picture (null = none). Implicitly shared, so record copies share one picture; a
  // stream carries 8 meaningless bytes here and a record read from one has no picture.
  QImage CarNumberImage;
  TColor GraphColor = 0;  // -1 = none
  int32_t GraphShape = 0;
  int32_t GraphSize = 0;
  int32_t GraphWidth = 0;
  int32_t StintStartTime = 0;
  TUnusedBytes<8> Unused4294{};
  QList<TStint> Stints;
  int64_t LapStartTime = 0;
  int64_t SectionStartTime = 0;
  int64_t TimeIntoLap = 0;
  int32_t LinePosition = 0;
  int32_t LastLapRank = 0;
  TUnusedBytes<4> Unused4342{};
  int32_t YPosition = 0;
  int32_t LineDeltaToRef = 0;
  int32_t LineDeltaToBest = 0;
  int32_t LineDeltaToSections = 0;
  int32_t ProjectedLapTime = 0;
  int32_t ProjectedBestTime = 0;
  int32_t ProjectedQTotal = 0;
  int32_t ProjectedPosition = 0;
  int32_t LinePositionRank = 0;
  int32_t ProjectedClassPosition = 0;
  int32_t RollingLapTime = 0;
  QString SpareText4;
  int32_t QLaps = 0;
  TLapTimesArray QLapTimes;  // 0 warm-up, 1 to 4 the timed laps
  int32_t QTime = 0;
  QString QStatus;
  int32_t QAttempt = 0;
  bool QFlag = false;
  int32_t QDay = 0;
  int32_t QualID = 0;  // below 1 = unknown
  QString TireType;
  int32_t OT_Event = 0;
  bool OT_Status = false;
  int32_t Passes = 0;
  int32_t QExtra = 0;
  int32_t BestPosition = 0;
  int32_t WorstPosition = 0;
  QString LineCrossingStatus;
  int32_t LineValue = 0;
  TTelemetryData Telemetry;
  TUnusedBytes<2> Unused5066{};
  TTelemetryData SpareTelemetry;
  TObjectBytes SpareObject1 = 0;
  TObjectBytes SpareObject2 = 0;
  TLapTimes SpareLap1;
  TLapTimes ReferenceLap;
  TLapTimes SpareLap2;
  TLapTimes SpareLap3;
  TUnusedBytes<24> Unused6946{};
  QString SpareText5;
  TUnusedBytes<4> Unused6978{};
  int32_t DriverIndex = 0;
  TUnusedBytes<12> Unused6986{};
  // Running results over the laps, kept between messages and not streamed (see TLapList).
  QList<TBestSectionScan> BestSectionScans;  // indexed by section index
  QList<TSectionLapScan> SectionLapScans;    // indexed by section index
  QList<TStintLapScan> StintLapScans;        // indexed like Stints
  TLapTimeSum AverageLapSum;
};

using ArrayOfCompetitors = QList<TCompetitorInfo>;

// One cell of the lap chart table: the car at one position on one lap.
struct TLapInfo {
  static constexpr int kPackedSize = 44;

  int64_t TOD = 0;
  int64_t ChartValue = 0;
  TInternedText Number{};  // empty = no car
  TInternedText TrackStatus{};
  TInternedText LapStatus{};
  int32_t ElapsedTime = 0;
};

// One car's crossings in arrival order.
struct TLineCrossings {
  static constexpr int kPackedSize = 40;

  QString Number;
  QString SpareText1;
  TUnusedBytes<16> Unused16{};
  QList<TCrossingInfo> Crossings;
};

// One lap of the line chart.
struct TLapDetails {
  static constexpr int kPackedSize = 16;

  int32_t Lap = 0;
  TUnusedBytes<4> Unused4{};
  QList<TLineCrossings> LineCrossings;
};

// A name and a value of any scalar or text kind (extension message pairs; never streamed).
struct TValuePair {
  QString Name;
  QVariant Value;
};

}  // namespace tarvik
