#pragma once
// The session snapshot: the whole live session in one byte stream, as ".bin" files hold it and as a
// copy of the program sends it to another over the relay connection. Four blocks in this order:
// TrackData (TTrackData), LiveSessionInfo (TSessionInfo), Competitors (every car with its laps,
// section times, crossings, stints and pit stops) and FlagPeriods. The encoding is in snapshot_codec.h.
//
// How to use it:
// - Save: SaveSessionSnapshot appends the uncompressed stream to a byte array;
//   CompressedSessionSnapshot gives the ".bin" / transfer form (one zlib stream). The compression may
//   run on another thread: build on the main thread, then CompressSnapshotStream anywhere.
// - Load: LoadCompressedSessionSnapshot (".bin" / transfer form) or LoadSessionSnapshot (uncompressed).
//   Both decode the whole stream into a SessionSnapshot first and touch the live model only when all
//   four blocks were read: a refused stream leaves the model exactly as it was. The two steps can be
//   called apart: ReadSessionSnapshot, then ApplySessionSnapshot.
// - The caller pauses the feed's processing around a load (the shell's ProcessingPause): the live tables
//   are replaced and rebuilt, so nothing may decode into them meanwhile.
// Every routine runs on the main thread and reports a failure as false with a reason in `error`.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// A snapshot decoded from a stream, not yet applied to the live model.
struct SessionSnapshot {
  TTrackData Track;
  TSessionInfo Session;
  ArrayOfCompetitors Competitors;
  ArrayOfFlagInfo FlagPeriods;
};

// A snapshot larger than this once inflated is refused (it can come from another machine). A 24-hour
// race of 60 cars and 800 laps is about half of it.
inline constexpr qint64 kMaxSnapshotSize = qint64(1) << 30;
// A snapshot that holds laps inflates to about 7 times its compressed size; one of an early session
// (records still mostly zeros) to more, but it is small. Beyond the floor, a stream that inflates to
// more than the ratio allows is no snapshot of this program, and is refused as soon as it passes it.
inline constexpr qint64 kMaxSnapshotInflationRatio = 64;
inline constexpr qint64 kSnapshotInflationFloor = qint64(16) << 20;
// How large a snapshot that arrived as `compressedSize` bytes (a ".bin" file, a transfer) may inflate
// to: the ratio's share of its size, at least the floor, never above kMaxSnapshotSize.
qint64 SnapshotInflationLimit(qint64 compressedSize);

// Appends the four blocks of the live session to `stream`. On failure the stream holds the blocks
// written before it. LiveSessionInfo.ValuePairs is written empty (its values have no encoding).
bool SaveSessionSnapshot(QByteArray& stream, QString* error = nullptr);

// The live session taken apart from the model, for writing its snapshot on another thread while the
// feed goes on: the copies share the model's lists (they copy on write), except each car's lap records,
// which are copied because the model's thread freezes completed laps' lists through const access (a
// lap record is small: its lists stay shared). Sorted laps are settled first. A FrozenCacheHold must
// live from before the capture until the other thread is done with the snapshot.
SessionSnapshot CaptureSessionSnapshot();

// Receives a snapshot stream a piece at a time.
using SnapshotSink = std::function<void(QByteArrayView bytes)>;

// Hands the four blocks of `snapshot` to `sink` in order, as SaveSessionSnapshot would append them,
// a piece at a time: the small blocks whole, the competitor table car by car, a few cars encoded at
// once. The memory it takes is a few cars' encodings, whatever the length of the race; it reads only
// `snapshot`, so it may run on any thread. Raises what the sink raises, SnapshotFormatError and
// std::bad_alloc.
void WriteSessionSnapshot(const SessionSnapshot& snapshot, const SnapshotSink& sink);

// The zlib level of ".bin" files and transfers. Every level inflates the same; this one compresses a
// long race's snapshot in a fraction of a second, where the best level took seconds for a few
// percent less.
inline constexpr int kSnapshotCompressionLevel = 1;

// A built snapshot stream compressed as ".bin" files and transfers hold it. Raises on failure; it
// reads nothing of the live model, so it may run on any thread.
QByteArray CompressSnapshotStream(QByteArrayView stream);

// The snapshot of the live session, compressed as ".bin" files and transfers hold it; empty on
// failure.
QByteArray CompressedSessionSnapshot(QString* error = nullptr);

// Decodes the four blocks. The stream must hold exactly them: a block of a foreign header, a
// truncated block, a count that cannot fit or bytes after the fourth block refuse it.
bool ReadSessionSnapshot(QByteArrayView stream, SessionSnapshot& snapshot, QString* error = nullptr);

// Makes the snapshot the live session and rebuilds what the stream does not carry: the sections
// from the timelines, the session database of the loaded session (reopened, rows kept), class ranks,
// orders, the lap chart, lap validation, sorted laps, averages, second-best laps, best sections, the
// stints' rows and the car and session rows; then starts writing the session's laps, sections, crossings
// and flag periods into its file (StartSessionFileWrite: behind the caller's back when the database has
// a writing thread). Asks (TheModelHooks.Confirm) whether to save the crossings to the crossing log.
// A session file that was the default file between sessions becomes the session's own file.
// Steps whose failure does not matter are skipped over; false names the first step that failed
// otherwise (the snapshot is then live, rebuilt up to that step). The session database opened is
// `databaseFile`, or, when it is empty, the event name and session code with ".abs" in DatabasePath.
// `sessionFile`: the image of the session file that goes with the snapshot (the sender's, checked with
// SessionFileImageProblem), holding every row of the session up to the snapshot: it replaces that file,
// and nothing is written into it from the snapshot (but the crossings it holds are taken out of it when
// they are not wanted). When it cannot be written, the file is filled from the snapshot.
bool ApplySessionSnapshot(SessionSnapshot&& snapshot, QString* error = nullptr,
                          const QString& databaseFile = {}, const QByteArray& sessionFile = {});

// Inflates (refusing more than maxSize bytes, by default SnapshotInflationLimit of the compressed
// size), then ReadSessionSnapshot.
bool ReadCompressedSessionSnapshot(QByteArrayView compressed, SessionSnapshot& snapshot,
                                   QString* error = nullptr, std::optional<qint64> maxSize = std::nullopt);

// ReadSessionSnapshot, then ApplySessionSnapshot, then FinishSessionFileWrite.
bool LoadSessionSnapshot(QByteArrayView stream, QString* error = nullptr);
// ReadCompressedSessionSnapshot, then ApplySessionSnapshot, then FinishSessionFileWrite.
bool LoadCompressedSessionSnapshot(QByteArrayView compressed, QString* error = nullptr,
                                   std::optional<qint64> maxSize = std::nullopt);

// Reads the telemetry log file from its current position: one block of ArrayOfTelemetryData per
// competitor slot, into TelemetryLog (sized to the competitor table). The first block that cannot be
// read ends the reading; the entries read before it stay. Always returns 0.
int32_t LoadTelemetryLog(QIODevice& file);

}  // namespace tarvik
