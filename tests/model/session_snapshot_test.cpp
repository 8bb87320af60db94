// The session snapshot stream: its encoding, a whole decoded race through a snapshot and back, and
// the streams a load must refuse without touching the live model.
#include "model/session_snapshot.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "common/stream_compression.h"
#include "decoded_race.h"
#include "model/frozen_cache_hold.h"
#include "model/lap_list_settling.h"
#include "model/lap_summary.h"
#include "model/model_hooks.h"
#include "model/snapshot_codec.h"
#include "model/snapshot_skipper.h"
#include "model/track_registry.h"
#include "record_compare.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

template <typename T>
void ExpectPackedWidth(const char* name) {
  EXPECT_EQ(PackedWidth<T>(), T::kPackedSize) << name;
}

TEST(SnapshotLayout, EveryStreamedRecordHasItsPackedWidth) {
  ExpectPackedWidth<TSectionTimes>("TSectionTimes");
  ExpectPackedWidth<TCrossingInfo>("TCrossingInfo");
  ExpectPackedWidth<TLapTimes>("TLapTimes");
  ExpectPackedWidth<TTeamDriver>("TTeamDriver");
  ExpectPackedWidth<TStint>("TStint");
  ExpectPackedWidth<TTelemetryData>("TTelemetryData");
  ExpectPackedWidth<ArrayOfTelemetryData>("ArrayOfTelemetryData");
  ExpectPackedWidth<TCompetitorInfo>("TCompetitorInfo");
  ExpectPackedWidth<TSessionInfo>("TSessionInfo");
  ExpectPackedWidth<TSectionData>("TSectionData");
  ExpectPackedWidth<TTimeLine>("TTimeLine");
  ExpectPackedWidth<TTrackData>("TTrackData");
  ExpectPackedWidth<TFlagInfo>("TFlagInfo");
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}

TEST(SnapshotEncoding, TextsAreCountedUtf16) {
  EXPECT_EQ(Encoded(QString()), Bytes({0, 0, 0, 0}));
  EXPECT_EQ(Encoded(QStringLiteral("12")), Bytes({2, 0, 0, 0, 0x31, 0, 0x32, 0}));
}

// A car's sorted laps share each lap's section and crossing lists with its laps: the writer encodes a
// shared list once and copies its bytes, which must be the bytes of a list of its own.
TEST(SnapshotEncoding, ListsSharedByCopiesOfARecordAreWrittenAsTheirOwnWouldBe) {
  TLapTimes lap;
  lap.Lap = 3;
  lap.Sections.resize(2);
  lap.Sections[1].Name = QStringLiteral("S1");
  lap.Sections[1].SectionTime = 12345;
  lap.Crossings.resize(1);
  lap.Crossings[0].TimeLine = QStringLiteral("SF");
  TLapTimes other = lap;
  other.Lap = 4;
  other.Sections.append(TSectionTimes{});  // a list of its own, one longer
  TCompetitorInfo shared;
  shared.LapTimes = TLapTimesArray{lap, other, lap};
  shared.SortedLaps = TLapTimesArray{other, lap, lap};
  shared.FastLapData = lap;

  TCompetitorInfo own = shared;
  const auto detach = [](TLapTimes& l) {
    l.Sections.detach();
    l.Crossings.detach();
  };
  for (TLapTimes& l : own.LapTimes) detach(l);
  for (TLapTimes& l : own.SortedLaps) detach(l);
  detach(own.FastLapData);
  ASSERT_NE(own.LapTimes.at(0).Sections.constData(), shared.LapTimes.at(0).Sections.constData());
  EXPECT_EQ(Encoded(shared).toHex().toStdString(), Encoded(own).toHex().toStdString());
}

TEST(SnapshotEncoding, AFlagPeriodIsItsRawRunsWithItsTextsInPlace) {
  TFlagInfo flag;
  flag.FlagNumber = 0x01020304;
  flag.TrackStatus = QStringLiteral("Y");
  flag.StartElapsed = 7;
  flag.Leader = QStringLiteral("9");
  flag.LeaderLap = 12;
  flag.AverageSpeed = 1.5;
  flag.SpareText1 = QStringLiteral("x");
  QByteArray expected = Bytes({4, 3, 2, 1}) + Encoded(flag.TrackStatus);
  expected += QByteArray(8, '\0') + Bytes({7, 0, 0, 0}) + Encoded(flag.Leader);  // bytes 12 to 23
  QByteArray raw32to79(48, '\0');                                                // bytes 32 to 79
  raw32to79[0] = 12;
  std::memcpy(raw32to79.data() + 32, &flag.AverageSpeed, 8);
  expected += raw32to79 + Encoded(flag.SpareText1);
  EXPECT_EQ(Encoded(flag).toHex(' '), expected.toHex(' '));
}

class SnapshotTest : public SessionDbTest {
 protected:
  void DecodeRace(int cars, int laps) { DecodeFeedsimRace(Folder() + "tarvik.ini", FeedsimRace(cars, laps)); }

  static QByteArray LiveSnapshot() {
    QByteArray stream;
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    return stream;
  }
  // Where each block starts in a stream of the live model.
  static QList<qsizetype> BlockStarts() {
    const qsizetype track = kSnapshotHeaderSize + Encoded(TrackData).size();
    const qsizetype session = kSnapshotHeaderSize + Encoded(LiveSessionInfo).size();
    const qsizetype cars = kSnapshotHeaderSize + Encoded(Competitors).size();
    return {0, track, track + session, track + session + cars};
  }
};

TEST_F(SnapshotTest, AnEmptyCompetitorTableIsItsHeaderAndACountOfZero) {
  const QByteArray stream = LiveSnapshot();
  EXPECT_EQ(stream.mid(BlockStarts()[2], 12), Bytes({2, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SnapshotTest, ValuePairsAreWrittenEmptyAndKeptInTheLiveSession) {
  LiveSessionInfo.ValuePairs.append({QStringLiteral("Fuel"), 12.5});
  SessionSnapshot read;
  ASSERT_TRUE(ReadSessionSnapshot(LiveSnapshot(), read));
  EXPECT_TRUE(read.Session.ValuePairs.isEmpty());
  EXPECT_EQ(LiveSessionInfo.ValuePairs.size(), 1);
}

// A car's laps without what a load recomputes from the crossings by its own rules (lap validation):
// each lap's smallest gaps.
TLapTimesArray WithoutRecomputedGaps(TLapTimesArray laps) {
  for (TLapTimes& lap : laps) lap.MinimumGap = lap.MinGapOnStraights = 0;
  return laps;
}

// The best section times of a reference lap, the pseudo sections "LAP" and "STOPTIME" among them:
// the lap each was set in and the time. A load rebuilds the records around them with the
// best-section routine, which copies more of each section record than the live path does.
QList<std::pair<int32_t, int32_t>> BestSectionTimes(const TLapTimes& lap) {
  QList<std::pair<int32_t, int32_t>> times;
  for (const TSectionTimes& section : lap.Sections) times.append({section.SectionIndex, section.SectionTime});
  return times;
}

// What a load must keep of every car (matched by number, since the load re-sorts the table). The
// fastest lap without tow is left out: the live path computes it only under the tow filter, the load
// (lap validation) from every lap.
void ExpectSameTiming(const ArrayOfCompetitors& original) {
  ASSERT_EQ(Competitors.size(), original.size());
  for (const TCompetitorInfo& before : original) {
    SCOPED_TRACE("car " + before.Number.toStdString());
    const auto after = std::find_if(Competitors.cbegin(), Competitors.cend(),
                                    [&](const TCompetitorInfo& car) { return car.Number == before.Number; });
    ASSERT_NE(after, Competitors.cend());
    EXPECT_EQ(FirstDifference(WithoutRecomputedGaps(after->LapTimes), WithoutRecomputedGaps(before.LapTimes)),
              "");
    EXPECT_EQ(FirstDifference(after->PitStopTimes, before.PitStopTimes), "");
    EXPECT_EQ(FirstDifference(after->Stints, before.Stints), "");
    EXPECT_EQ(after->FastLapData.Lap, before.FastLapData.Lap);
    EXPECT_EQ(after->FastLapData.LapTime, before.FastLapData.LapTime);
    EXPECT_EQ(BestSectionTimes(after->OptimalLap), BestSectionTimes(before.OptimalLap));
    EXPECT_EQ(after->SecondFastLap, before.SecondFastLap);
    EXPECT_EQ(after->Laps, before.Laps);
    EXPECT_EQ(after->Rank, before.Rank);
    EXPECT_EQ(after->FastLap, before.FastLap);
    EXPECT_EQ(after->FastTime, before.FastTime);
    EXPECT_EQ(after->ElapsedTime, before.ElapsedTime);
    EXPECT_EQ(after->PitStops, before.PitStops);
  }
}

// The fast-lap order as each position's best time, and as the cars with each time: cars with equal
// times stand in slot order, which the load changes (it sorts the table by car number).
std::pair<QList<int64_t>, QStringList> FastLapOrderOf(const TArrayOfScoreboard& order,
                                                      const ArrayOfCompetitors& cars) {
  QList<int64_t> times;
  QStringList numbers;
  for (const TScoreboard& entry : order) {
    if (entry.Slot < 0 || entry.Slot >= cars.size()) continue;
    times.append(cars.at(entry.Slot).OverallBestTime);
    numbers.append(QString::number(times.last()) + ' ' + cars.at(entry.Slot).Number);
  }
  numbers.sort();
  return {times, numbers};
}

// An order as the car numbers in it, position by position.
QStringList OrderNumbers(const TArrayOfScoreboard& order, const ArrayOfCompetitors& cars) {
  QStringList numbers;
  for (const TScoreboard& entry : order)
    numbers.append(entry.Slot >= 0 && entry.Slot < cars.size() ? cars.at(entry.Slot).Number : QString());
  return numbers;
}

TEST_F(SnapshotTest, ARaceGoesThroughASnapshotAndBackFieldByField) {
  CloseSessionDatabase();  // the stream does not need the decoder's rows
  DecodeRace(33, 200);
  const ArrayOfCompetitors cars = Competitors;
  const TTrackData track = TrackData;
  const TSessionInfo session = LiveSessionInfo;
  const ArrayOfFlagInfo flags = FlagPeriods;
  const TLapTimes sessionBest = SessionBestLap;
  const QStringList runningOrder = OrderNumbers(LiveRunningOrder, cars);
  const auto fastLapOrder = FastLapOrderOf(FastLapOrder, cars);
  ASSERT_EQ(cars.size(), 33);
  ASSERT_GE(cars.first().LapTimes.size(), 150);
  // The live best of the whole-lap section is the best lap, as a load finds it.
  const int32_t wholeLap = FindSection("LAP");
  ASSERT_GE(wholeLap, 0);
  for (const TCompetitorInfo& car : cars)
    EXPECT_EQ(car.OptimalLap.Sections.value(wholeLap).SectionTime, car.FastTime)
        << "car " << car.Number.toStdString();

  const QByteArray compressed = CompressedSessionSnapshot();
  ASSERT_FALSE(compressed.isEmpty());
  EXPECT_TRUE(compressed.startsWith("\x78\x01")) << "one zlib stream at the snapshot's level";

  // The stream itself holds every packed field of the four values.
  SessionSnapshot read;
  QString error;
  ASSERT_TRUE(ReadSessionSnapshot(DecompressBytes(compressed), read, &error)) << error.toStdString();
  EXPECT_EQ(FirstDifference(read.Track, track), "");
  EXPECT_EQ(FirstDifference(read.Session, session), "");
  EXPECT_EQ(FirstDifference(read.FlagPeriods, flags), "");
  ASSERT_EQ(read.Competitors.size(), cars.size());
  for (qsizetype slot = 0; slot < cars.size(); ++slot)
    EXPECT_EQ(FirstDifference(read.Competitors.at(slot), cars.at(slot)), "") << "slot " << slot;
  // As in the live model, the lists of a car's sorted laps are its laps' lists, not copies of them.
  for (const TCompetitorInfo& car : std::as_const(read.Competitors)) {
    QSet<const void*> lapLists;
    for (const TLapTimes& lap : car.LapTimes) lapLists << lap.Sections.constData() << lap.Crossings.constData();
    for (const TLapTimes& lap : car.SortedLaps.List())
      ASSERT_TRUE(lapLists.contains(lap.Sections.constData()) && lapLists.contains(lap.Crossings.constData()))
          << "car " << car.Number.toStdString() << " lap " << lap.Lap;
  }

  // Loaded into a model that held nothing, the race is rebuilt as the feed left it.
  ResetModelGlobals();
  DatabasePath = Folder() + "db/";
  ASSERT_TRUE(LoadCompressedSessionSnapshot(compressed, &error)) << error.toStdString();
  ExpectSameTiming(cars);
  EXPECT_EQ(OrderNumbers(LiveRunningOrder, Competitors).join(',').toStdString(),
            runningOrder.join(',').toStdString());
  EXPECT_EQ(FastLapOrderOf(FastLapOrder, Competitors), fastLapOrder);
  EXPECT_EQ(BestSectionTimes(SessionBestLap), BestSectionTimes(sessionBest));
  EXPECT_EQ(FirstDifference(FlagPeriods, flags), "");
  EXPECT_EQ(ViewCompetitors, &Competitors);
  EXPECT_TRUE(SessionDatabase.IsOpen());
}

// A snapshot taken apart from the model is written a piece at a time on another thread as the whole
// stream of the session as it was taken, while the model's thread goes on: it completes and freezes
// laps, drops read caches, writes laps and finally clears the model for the next session.
TEST_F(SnapshotTest, ASnapshotTakenApartIsWrittenInPiecesAsTheSessionWasWhileTheModelGoesOn) {
  CloseSessionDatabase();
  DecodeRace(12, 40);
  for (const TCompetitorInfo& car : std::as_const(Competitors))
    for (const TLapTimes& lap : car.LapTimes) (void)lap.Crossings.size(), (void)lap.Sections.List();
  const QByteArray whole = LiveSnapshot();
  std::optional<FrozenCacheHold> hold(std::in_place);
  const SessionSnapshot taken = CaptureSessionSnapshot();

  QByteArray written;
  int pieces = 0;
  std::thread writer([&] {
    WriteSessionSnapshot(taken, [&](QByteArrayView bytes) {
      written.append(bytes);
      ++pieces;
    });
  });
  for (int drain = 0; drain < 6; ++drain) {
    for (TCompetitorInfo& car : Competitors) {
      TLapTimes next = car.LapTimes.last();
      next.Lap += 1;
      car.LapTimes.append(next);
      car.LapTimes[1].Sections.Edit().clear();
    }
    SettleLapLists();
  }
  DropFrozenListCaches();
  ResetModelGlobals();
  writer.join();
  hold.reset();
  EXPECT_GT(pieces, 12);
  EXPECT_EQ(written.size(), whole.size());
  EXPECT_TRUE(written == whole) << "the pieces differ from the stream of the session as it was taken";
}

// A damaged copy of a stream and what the load must say about it.
struct Damage {
  const char* name;
  std::function<QByteArray(const QByteArray& stream, const QList<qsizetype>& blocks)> apply;
  const char* reason;
};

QByteArray Patched(QByteArray stream, qsizetype at, QByteArray bytes) {
  stream.replace(at, bytes.size(), bytes);
  return stream;
}

TEST_F(SnapshotTest, ADamagedStreamIsRefusedAndTheLiveModelStaysAsItWas) {
  DecodeRace(4, 6);
  const QByteArray stream = LiveSnapshot();
  const QList<qsizetype> blocks = BlockStarts();
  const qint64 maxCount = std::numeric_limits<qint64>::max();
  const Damage damages[] = {
      {"cut inside the track block", [](auto& s, auto&) { return s.left(40); }, "block 1"},
      {"cut inside the competitors", [](auto& s, auto& b) { return s.left((b[2] + b[3]) / 2); }, "block 3"},
      {"cut before the flag periods", [](auto& s, auto& b) { return s.left(b[3]); }, "block 4"},
      {"cut one byte short", [](auto& s, auto&) { return s.chopped(1); }, "ends early"},
      {"foreign type version",
       [](auto& s, auto&) {
         return Patched(s, 2, Bytes({2, 0}));
       },
       "block 1"},
      {"32-bit array lengths",
       [](auto& s, auto& b) {
         return Patched(s, b[2], Bytes({1, 0x19}));
       },
       "block 3"},
      {"a text longer than the stream",
       [](auto& s, auto&) {
         return Patched(s, 14, Bytes({0xFF, 0xFF, 0xFF, 0x7F}));
       },
       "a text of 2147483647 characters"},
      {"a negative text length",
       [](auto& s, auto&) {
         return Patched(s, 14, Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
       },
       "a text of -1 characters"},
      {"more cars than bytes",
       [&](auto& s, auto& b) {
         return Patched(s, b[2] + 4, QByteArray(reinterpret_cast<const char*>(&maxCount), 8));
       },
       "a list of 9223372036854775807 entries"},
      {"bytes after the last block", [](auto& s, auto&) { return s + QByteArray(3, '\0'); },
       "3 bytes follow"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    QString error;
    EXPECT_FALSE(LoadSessionSnapshot(damage.apply(stream, blocks), &error));
    EXPECT_TRUE(error.contains(QLatin1String(damage.reason))) << error.toStdString();
    EXPECT_EQ(LiveSnapshot(), stream);
  }
}

bool InflatesUnchanged(const QByteArray& compressed, const QByteArray& stream) {
  try {
    return DecompressBytes(compressed, kMaxSnapshotSize) == stream;
  } catch (const std::exception&) {
    return false;
  }
}

TEST_F(SnapshotTest, ADamagedCompressedSnapshotIsRefusedAndTheLiveModelStaysAsItWas) {
  DecodeRace(4, 6);
  const QByteArray stream = LiveSnapshot();
  const QByteArray compressed = CompressedSessionSnapshot();
  // A bit in the middle that the inflater reads: the padding before a stored block is skipped unread,
  // so a flip there leaves the same snapshot (the race's compressed bytes differ from run to run).
  QByteArray flipped;
  for (qsizetype at = compressed.size() / 2; at < compressed.size(); ++at) {
    flipped = compressed;
    flipped[at] = char(flipped[at] ^ 0x10);
    if (!InflatesUnchanged(flipped, stream)) break;
  }
  const struct {
    const char* name;
    QByteArray bytes;
    qint64 limit;
  } cases[] = {{"a flipped bit", flipped, kMaxSnapshotSize},
               {"cut short", compressed.left(compressed.size() - 9), kMaxSnapshotSize},
               {"larger than the limit once inflated", compressed, stream.size() - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_FALSE(LoadCompressedSessionSnapshot(c.bytes, &error, c.limit));
    EXPECT_TRUE(error.startsWith(QLatin1String("The session snapshot cannot be unpacked: ")))
        << error.toStdString();
    EXPECT_EQ(LiveSnapshot(), stream);
  }
}

// A count inside a list is read against the bytes left once the list's later entries have their
// smallest encodings set aside: a first entry cannot claim what the others need (and the memory for it).
// The walk that lets a load decode the cars side by side: it steps over exactly each car's encoding
// (laps, sorted laps sharing their lists, stints, texts), and a block cut anywhere stops it.
TEST_F(SnapshotTest, TheWalkOverTheCompetitorBlockEndsEachCarWhereItsEncodingEnds) {
  DecodeRace(4, 6);
  const QByteArray stream = LiveSnapshot();
  const QByteArrayView block = QByteArrayView(stream).sliced(BlockStarts()[2]);
  SnapshotSkipper skipper(block);
  skipper.Header();
  ASSERT_EQ(skipper.Count<TCompetitorInfo>(), Competitors.size());
  qsizetype end = kSnapshotHeaderSize + kArrayCountSize;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    end += Encoded(car).size();
    skipper.Skip<TCompetitorInfo>();
    ASSERT_TRUE(skipper.Ok());
    EXPECT_EQ(skipper.Offset(), end);
  }
  const qsizetype blockSize = BlockStarts()[3] - BlockStarts()[2];
  for (const qsizetype cut : {blockSize / 3, blockSize - 1}) {
    SCOPED_TRACE(cut);
    SnapshotSkipper cutShort(block.first(cut));
    cutShort.Header();
    const qsizetype cars = cutShort.Count<TCompetitorInfo>();
    for (qsizetype i = 0; i < cars; ++i) cutShort.Skip<TCompetitorInfo>();
    EXPECT_FALSE(cutShort.Ok());
  }
}

TEST(SnapshotDecoding, AListInsideAListCannotClaimTheBytesItsLaterEntriesNeed) {
  QByteArray bytes;
  const auto count = [&bytes](int64_t n) { bytes += QByteArray(reinterpret_cast<const char*>(&n), 8); };
  count(1000);  // 1000 lists of texts, at least 8 bytes each
  count(1999);  // the first list's texts: all the bytes but those of the other 999 lists
  bytes += QByteArray(8000, '\0');
  QList<QList<QString>> lists;
  SnapshotDecoder decoder(bytes);
  try {
    decoder(lists);
    ADD_FAILURE() << "the stream was read";
  } catch (const SnapshotFormatError& e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("a list of 1999 entries before offset 16"))
        << e.what();
  }
}

// Peak resident memory of this process in KB; the peak starts again from now when `reset` is set.
int64_t PeakResidentKb(bool reset = false) {
  if (reset) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  }
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// About 39 KB of zlib that inflate to 40 MB of cars with every field empty: a stream far larger than
// a snapshot of that size can be is refused as soon as it passes its limit, before it is decoded.
TEST_F(SnapshotTest, ACraftedSnapshotThatInflatesFarBeyondItsSizeIsRefusedWithLittleMemory) {
  const QByteArray empty = LiveSnapshot();
  const qsizetype competitorsCount = BlockStarts()[2] + kSnapshotHeaderSize;
  const int64_t cars = (int64_t(40) << 20) / MinimumEncodedSize<TCompetitorInfo>();
  QByteArray stream = empty.left(competitorsCount) + QByteArray(reinterpret_cast<const char*>(&cars), 8);
  stream += QByteArray(qsizetype(cars * MinimumEncodedSize<TCompetitorInfo>()), '\0');
  stream += empty.right(kSnapshotHeaderSize + 8);  // the flag periods: none
  const QByteArray compressed = CompressBytes(stream);
  stream.clear();
  stream.squeeze();
  ASSERT_LT(compressed.size(), 64 * 1024);

  const int64_t before = PeakResidentKb(true);
  QString error;
  EXPECT_FALSE(LoadCompressedSessionSnapshot(compressed, &error));
  const int64_t grown = PeakResidentKb() - before;
  std::printf("a %lld-byte crafted snapshot refused; peak resident memory grew by %lld KB\n",
              static_cast<long long>(compressed.size()), static_cast<long long>(grown));
  EXPECT_EQ(error, QStringLiteral("The session snapshot cannot be unpacked: its %1 bytes inflate to more "
                                  "than %2 bytes, more than a session snapshot of that size holds.")
                       .arg(compressed.size())
                       .arg(kSnapshotInflationFloor));
  EXPECT_LT(grown, 64 * 1024);
  EXPECT_EQ(LiveSnapshot(), empty);
}

// The sections are rebuilt from the snapshot's track on load: a length or distance that no track has is
// refused with its reason before anything is rebuilt (the rebuild once counted such a lap lap by lap).
TEST_F(SnapshotTest, ATrackValueThatNoTrackHasIsRefusedWithItsReason) {
  DecodeRace(2, 3);
  const QByteArray live = LiveSnapshot();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<void(TTrackData&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"a lap of a few atoms", [](TTrackData& t) { t.TrackLength = 1e-12; },
       "the track length 1E-12 miles is out of range"},
      {"a lap beyond any track", [](TTrackData& t) { t.TrackLength = 1e6; },
       "the track length 1000000 miles is out of range"},
      {"a negative lap", [](TTrackData& t) { t.TrackLength = -2; },
       "the track length -2 miles is out of range"},
      {"a lap that is no number", [](TTrackData& t) { t.TrackLength = NAN; }, "is no finite number"},
      {"a line far beyond", [](TTrackData& t) { t.TimeLines[1].Distance = 1e300; }, "the distance 1E300 m"},
      {"a section end at infinity", [&](TTrackData& t) { t.SectionList[0].EndDistance = inf; },
       "the distance inf is no finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTrackData kept = TrackData;
    c.damage(TrackData);
    const QByteArray damaged = LiveSnapshot();
    TrackData = kept;
    QString error;
    EXPECT_FALSE(LoadSessionSnapshot(damaged, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("The session snapshot cannot be read: ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    EXPECT_EQ(LiveSnapshot(), live);
  }
}

// Streams the snapshot fuzz target found, each of which kept the section rebuild busy for good.
TEST_F(SnapshotTest, RecordedSnapshotsThatHungTheLoadAreRefused) {
  DecodeRace(2, 3);
  const QByteArray live = LiveSnapshot();
  for (const char* name : {"sort_sections.snapshot", "sort_timelines.snapshot"}) {
    SCOPED_TRACE(name);
    QFile file(QStringLiteral(TARVIK_TEST_DATA "/hostile/") + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    EXPECT_FALSE(LoadSessionSnapshot(file.readAll(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("out of range")) || error.contains(QLatin1String("no finite")))
        << error.toStdString();
    EXPECT_EQ(LiveSnapshot(), live);
  }
}

TEST_F(SnapshotTest, ALoadOpensTheSessionsOwnDatabaseInTheDatabaseFolderAndCanSaveItsCrossings) {
  DecodeRace(3, 4);
  LiveSessionInfo.EventName = QStringLiteral("../../Grand Prix: Day/2");
  const QByteArray stream = LiveSnapshot();
  ResetModelGlobals();
  QStringList captions;
  TheModelHooks.Confirm = [](const QString& question) {
    return question == QLatin1String("Save Line Crossing Log? Used with Line Chart");
  };
  TheModelHooks.SetMainCaption = [&](const QString& caption) { captions.append(caption); };
  DatabasePath = Folder() + "db/";
  QString error;
  ASSERT_TRUE(LoadSessionSnapshot(stream, &error)) << error.toStdString();

  const QFileInfo file(SessionDatabaseFileName());
  EXPECT_EQ(file.absolutePath(), QDir(Folder() + "db").absolutePath());
  EXPECT_TRUE(file.fileName().endsWith(QLatin1String("_") + LiveSessionInfo.SessionCode + ".abs"));
  ASSERT_GE(captions.size(), 2);  // the crossing-log save shows its own progress in between
  EXPECT_EQ(captions.first().toStdString(), "Saving Line Crossings to database.");
  EXPECT_EQ(captions.last().toStdString(), "Saved Line Crossings to database.");
  EXPECT_GT(
      Count("SELECT COUNT(*) FROM LineCrossingLog WHERE SessionCode = ?1", {LiveSessionInfo.SessionCode}), 0);
  EXPECT_GT(Count("SELECT COUNT(*) FROM Stints WHERE SessionCode = ?1", {LiveSessionInfo.SessionCode}), 0);
}

TEST(LapSummary, SortedLapsGiveTheAverageAndTheSecondBestLap) {
  TCompetitorInfo car;
  car.SecondFastLap = 9;
  car.SecondFastTime = 99;
  for (int64_t time : {0, 90000, 80000}) {
    TLapTimes lap;
    lap.Lap = int32_t(car.LapTimes.size());
    lap.LapTime = time;
    car.LapTimes.append(lap);
  }
  car.FastTime = 80000;
  car.FastLap = 2;
  UpdateLapSummary(car);
  ASSERT_FALSE(car.SortedLaps.isEmpty());
  EXPECT_EQ(car.SortedLaps.first().LapTime, 80000);
  EXPECT_EQ(car.AverageLapTime, 85000);
  EXPECT_EQ(car.SecondFastLap, 1);
  EXPECT_EQ(car.SecondFastTime, 90000);

  // A car whose sorted laps hold only its best lap keeps its second-best lap.
  car.LapTimes = {car.LapTimes.at(2)};
  car.SecondFastLap = 9;
  UpdateLapSummary(car);
  EXPECT_EQ(car.SecondFastLap, 9);
}

TEST(TelemetryLog, BlocksAreReadSlotBySlotUntilOneCannotBe) {
  ResetModelGlobals();
  Competitors.resize(3);
  QByteArray file;
  for (const char* number : {"7", "12"}) {
    ArrayOfTelemetryData entry;
    entry.Number = QString::fromLatin1(number);
    entry.Entries.resize(2);
    entry.Entries[1].LastLine = QStringLiteral("SF");
    file += Bytes({2, 9, 1, 0}) + Encoded(entry);
  }
  file += Bytes({2, 9, 2, 0});  // a foreign header ends the reading
  QBuffer device(&file);
  device.open(QIODevice::ReadOnly);
  EXPECT_EQ(LoadTelemetryLog(device), 0);
  ASSERT_EQ(TelemetryLog.size(), 3);
  EXPECT_EQ(TelemetryLog[1].Number, "12");
  EXPECT_EQ(TelemetryLog[1].Entries.at(1).LastLine, "SF");
  EXPECT_TRUE(TelemetryLog[2].Number.isEmpty());
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik
