#include "model/session_snapshot.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <utility>

#include "common/parallel_for.h"
#include "common/piecewise_compression.h"
#include "common/stream_compression.h"
#include "model/model_globals.h"
#include "model/session_file_write.h"
#include "model/snapshot_codec.h"
#include "model/snapshot_skipper.h"
#include "model/track_bounds.h"
#include "platform/memory_hints.h"

namespace tarvik {

namespace {

void SetError(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
}

template <typename T>
qsizetype BlockSize(const T& value) {
  EncodedSizeVisit size;
  size(value);
  return kSnapshotHeaderSize + size.size;
}

// Grows the stream once for the block, then writes it.
template <typename T>
void AppendBlock(QByteArray& stream, const T& value) {
  const qsizetype start = stream.size();
  const qsizetype size = BlockSize(value);
  stream.resize(start + size);
  AdviseLargePages(stream.data() + start, size);
  SnapshotEncoder encoder(stream.data() + start);
  encoder.Header();
  encoder(value);
  if (encoder.Position() != stream.data() + start + size)
    throw SnapshotFormatError("a block's size was not computed right");
}

// The competitor table's block, the bulk of a long race's stream. Its cars are sized, then written
// each into its own place of the block, several cars at once: the writers only read the cars, while
// the caller (the main thread, which alone changes the model) waits.
void AppendCompetitorsBlock(QByteArray& stream, const ArrayOfCompetitors& cars) {
  // A car's sorted laps are sorted when first read: sorted here, before they are read side by side.
  for (const TCompetitorInfo& car : cars) car.SortedLaps.Settle();
  QList<qsizetype> offsets(cars.size() + 1);
  ParallelFor(cars.size(), [&](qsizetype i) {
    EncodedSizeVisit size;
    size(cars.at(i));
    offsets[i + 1] = size.size;
  });
  offsets[0] = kSnapshotHeaderSize + kArrayCountSize;
  std::partial_sum(offsets.cbegin(), offsets.cend(), offsets.begin());

  const qsizetype start = stream.size();
  stream.resize(start + offsets.last());
  char* block = stream.data() + start;
  AdviseLargePages(block, offsets.last());
  SnapshotEncoder encoder(block);
  encoder.Header();
  encoder(int64_t(cars.size()));
  ParallelFor(cars.size(), [&](qsizetype i) {
    SnapshotEncoder car(block + offsets[i]);
    car(cars.at(i));
    if (car.Position() != block + offsets[i + 1]) throw SnapshotFormatError("a car's size was not computed right");
  });
}

// Hands one small block to the sink whole.
template <typename T>
void WriteBlock(const SnapshotSink& sink, const T& value) {
  QByteArray block;
  AppendBlock(block, value);
  sink(block);
}

// The cars WriteCompetitorsBlock encodes side by side. A car of a long race encodes to megabytes, and
// the encodings are held until the sink has them: more cars at once would write sooner, but the memory
// a session close takes beside the model's would pass half of the model's.
constexpr qsizetype kCarsEncodedAtOnce = 4;

// The competitor table's block as AppendCompetitorsBlock lays it out, a window of cars at a time: the
// cars of a window are sized and encoded side by side, each into a buffer of its own that the next
// window reuses, then handed to the sink in order.
void WriteCompetitorsBlock(const SnapshotSink& sink, const ArrayOfCompetitors& cars) {
  QByteArray head(kSnapshotHeaderSize + kArrayCountSize, Qt::Uninitialized);
  SnapshotEncoder encoder(head.data());
  encoder.Header();
  encoder(int64_t(cars.size()));
  sink(head);
  const qsizetype window = std::min<qsizetype>(kCarsEncodedAtOnce, ParallelThreads());
  QList<QByteArray> encoded(window);
  for (qsizetype first = 0; first < cars.size(); first += window) {
    const qsizetype count = std::min(window, cars.size() - first);
    ParallelFor(count, [&](qsizetype i) {
      const TCompetitorInfo& car = cars.at(first + i);
      EncodedSizeVisit size;
      size(car);
      QByteArray& out = encoded[i];
      out.resize(size.size);
      SnapshotEncoder writer(out.data());
      writer(car);
      if (writer.Position() != out.data() + size.size)
        throw SnapshotFormatError("a car's size was not computed right");
    });
    for (qsizetype i = 0; i < count; ++i) sink(encoded.at(i));
  }
}

template <typename T>
void ReadBlock(SnapshotDecoder& decoder, int number, const char* name, T& value) {
  try {
    if (!decoder.Header())
      throw SnapshotFormatError(
          QStringLiteral("no block header of this program at offset %1").arg(decoder.Offset()).toStdString());
    decoder(value);
  } catch (const SnapshotFormatError& e) {
    throw SnapshotFormatError(QStringLiteral("block %1 (%2): %3")
                                  .arg(number)
                                  .arg(QLatin1String(name), QString::fromStdString(e.what()))
                                  .toStdString());
  }
}

// The competitor table's block decoded several cars at once: the block is walked first to find where
// each car's bytes are, then each car is decoded from its own bytes by a decoder of its own. A stream
// that is not well formed is left to the caller's decoder (false, nothing read), which finds what is
// wrong and says where, as it would have without this.
bool ReadCompetitorsSideBySide(SnapshotDecoder& decoder, ArrayOfCompetitors& cars) {
  const QByteArrayView block = decoder.Rest();
  SnapshotSkipper skipper(block);
  skipper.Header();
  const qsizetype count = skipper.Count<TCompetitorInfo>();
  QList<qsizetype> offsets(count + 1);
  for (qsizetype i = 0; i < count && skipper.Ok(); ++i) {
    offsets[i] = skipper.Offset();
    skipper.Skip<TCompetitorInfo>();
  }
  if (!skipper.Ok()) return false;
  offsets[count] = skipper.Offset();
  ArrayOfCompetitors read(count);
  TCompetitorInfo* car = read.data();
  try {
    ParallelFor(count, [&](qsizetype i) {
      SnapshotDecoder carDecoder(block.sliced(offsets[i], offsets[i + 1] - offsets[i]));
      carDecoder(car[i]);
      if (carDecoder.Left() != 0) throw SnapshotFormatError("a car was not read to its end");
    });
  } catch (const SnapshotFormatError&) {
    return false;
  }
  cars = std::move(read);
  decoder.Advance(offsets[count]);
  return true;
}

}  // namespace

bool SaveSessionSnapshot(QByteArray& stream, QString* error) {
  try {
    AppendBlock(stream, TrackData);
    AppendBlock(stream, LiveSessionInfo);
    AppendCompetitorsBlock(stream, Competitors);
    AppendBlock(stream, FlagPeriods);
    return true;
  } catch (const std::bad_alloc&) {
    SetError(error, QStringLiteral("The session snapshot does not fit in memory."));
  } catch (const std::exception& e) {
    SetError(error, QStringLiteral("The session snapshot could not be written: ") +
                        QString::fromStdString(e.what()));
  }
  return false;
}

SessionSnapshot CaptureSessionSnapshot() {
  SessionSnapshot snapshot{TrackData, LiveSessionInfo, {}, FlagPeriods};
  snapshot.Competitors.reserve(Competitors.size());
  for (const TCompetitorInfo& car : Competitors) {
    car.SortedLaps.Settle();
    TLapTimesArray laps;
    laps.reserve(car.LapTimes.size());
    for (const TLapTimes& lap : car.LapTimes) laps.append(lap);
    // The copy keeps the laps as they were for its sorted laps (TLapList keeps them aside when its
    // laps are replaced), then holds its own records.
    snapshot.Competitors.emplace_back(car).LapTimes = std::move(laps);
  }
  return snapshot;
}

void WriteSessionSnapshot(const SessionSnapshot& snapshot, const SnapshotSink& sink) {
  WriteBlock(sink, snapshot.Track);
  WriteBlock(sink, snapshot.Session);
  WriteCompetitorsBlock(sink, snapshot.Competitors);
  WriteBlock(sink, snapshot.FlagPeriods);
}

QByteArray CompressSnapshotStream(QByteArrayView stream) {
  return CompressBytesPiecewise(stream, kSnapshotCompressionLevel);
}

QByteArray CompressedSessionSnapshot(QString* error) {
  QByteArray stream;
  if (!SaveSessionSnapshot(stream, error)) return {};
  try {
    return CompressSnapshotStream(stream);
  } catch (const std::exception& e) {
    SetError(error, QStringLiteral("The session snapshot could not be compressed: ") +
                        QString::fromStdString(e.what()));
    return {};
  }
}

bool ReadSessionSnapshot(QByteArrayView stream, SessionSnapshot& snapshot, QString* error) {
  try {
    SnapshotDecoder decoder(stream);
    ReadBlock(decoder, 1, "track", snapshot.Track);
    ReadBlock(decoder, 2, "session", snapshot.Session);
    if (!ReadCompetitorsSideBySide(decoder, snapshot.Competitors))
      ReadBlock(decoder, 3, "competitors", snapshot.Competitors);
    ReadBlock(decoder, 4, "flag periods", snapshot.FlagPeriods);
    if (decoder.Left() > 0)
      throw SnapshotFormatError(
          QStringLiteral("%1 bytes follow the fourth block").arg(decoder.Left()).toStdString());
    // The sections are rebuilt from these on load: a value no track has is refused here.
    const QString trackProblem = TrackProblem(snapshot.Track);
    if (!trackProblem.isEmpty()) throw SnapshotFormatError(trackProblem.toStdString());
    return true;
  } catch (const std::bad_alloc&) {
    SetError(error, QStringLiteral("The session snapshot does not fit in memory."));
  } catch (const std::exception& e) {
    SetError(error,
             QStringLiteral("The session snapshot cannot be read: ") + QString::fromStdString(e.what()));
  }
  return false;
}

bool LoadSessionSnapshot(QByteArrayView stream, QString* error) {
  SessionSnapshot snapshot;
  if (!ReadSessionSnapshot(stream, snapshot, error) || !ApplySessionSnapshot(std::move(snapshot), error))
    return false;
  FinishSessionFileWrite();
  return true;
}

qint64 SnapshotInflationLimit(qint64 compressedSize) {
  return InflationLimit(compressedSize, kMaxSnapshotInflationRatio, kSnapshotInflationFloor,
                        kMaxSnapshotSize);
}

bool ReadCompressedSessionSnapshot(QByteArrayView compressed, SessionSnapshot& snapshot, QString* error,
                                   std::optional<qint64> maxSize) {
  QByteArray stream;
  const qint64 limit = maxSize.value_or(SnapshotInflationLimit(compressed.size()));
  try {
    stream = DecompressBytes(compressed, limit);
  } catch (const InflationLimitError&) {
    SetError(error, QStringLiteral("The session snapshot cannot be unpacked: its %1 bytes inflate to more "
                                   "than %2 bytes, more than a session snapshot of that size holds.")
                        .arg(compressed.size())
                        .arg(limit));
    return false;
  } catch (const std::exception& e) {
    SetError(error,
             QStringLiteral("The session snapshot cannot be unpacked: ") + QString::fromStdString(e.what()));
    return false;
  }
  return ReadSessionSnapshot(stream, snapshot, error);
}

bool LoadCompressedSessionSnapshot(QByteArrayView compressed, QString* error, std::optional<qint64> maxSize) {
  SessionSnapshot snapshot;
  if (!ReadCompressedSessionSnapshot(compressed, snapshot, error, maxSize) ||
      !ApplySessionSnapshot(std::move(snapshot), error))
    return false;
  FinishSessionFileWrite();
  return true;
}

int32_t LoadTelemetryLog(QIODevice& file) {
  const QByteArray bytes = file.readAll();
  SnapshotDecoder decoder(bytes);
  TelemetryLog.resize(Competitors.size());
  for (ArrayOfTelemetryData& entry : TelemetryLog) {
    ArrayOfTelemetryData read;
    try {
      if (!decoder.Header()) break;
      decoder(read);
    } catch (const std::exception&) {
      break;
    }
    entry = std::move(read);
  }
  return 0;
}

}  // namespace tarvik
