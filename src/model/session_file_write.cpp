#include "model/session_file_write.h"

#include <QList>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

#include "model/frozen_cache_hold.h"
#include "model/model_hooks.h"
#include "model/session_database.h"

namespace tarvik {

namespace {

// How long the main thread lets the writing thread work before it looks whether a piece is written.
constexpr int kLookAgainMs = 5;

// Laps `first` to `last` of the car in slot `slot`; slot -1 is the flag periods.
struct Piece {
  qsizetype slot = -1;
  qsizetype first = 0;
  qsizetype last = 0;
};

// What the writing thread reports back, read by the main thread.
struct Progress {
  std::atomic<qsizetype> written{0};
  std::atomic<int64_t> laps{0};
  std::atomic<int64_t> sections{0};
  std::atomic<int64_t> crossings{0};
  std::atomic<bool> failed{false};
};

// The write under way, on the main thread. The pieces handed over hold the session, the cache hold and
// the progress themselves: a write dropped here ends with its last piece.
struct SessionFileWriteState {
  std::shared_ptr<const SessionSnapshot> session;
  std::shared_ptr<FrozenCacheHold> hold;
  std::shared_ptr<Progress> progress = std::make_shared<Progress>();
  QList<Piece> pieces;
  qsizetype handed = 0;
  bool withCrossings = false;
  QString file;
  uint64_t generation = 0;
};

SessionFileWriteState Write;

QList<Piece> PiecesOf(const SessionSnapshot& session, bool withCrossings) {
  const qsizetype rowsPerLap =
      session.Track.SectionList.size() + (withCrossings ? session.Track.TimeLines.size() : 0) + 1;
  const qsizetype lapsPerPiece = std::max<qsizetype>(1, kSessionFileRowsPerPiece / rowsPerLap);
  QList<Piece> pieces{Piece{}};
  for (qsizetype slot = 0; slot < session.Competitors.size(); ++slot)
    for (qsizetype first = 0; first < session.Competitors.at(slot).LapTimes.size(); first += lapsPerPiece)
      pieces.append({slot, first, first + lapsPerPiece - 1});
  return pieces;
}

void WritePiece(const SessionSnapshot& session, const Piece& piece, bool withCrossings, Progress& progress) {
  if (piece.slot < 0) return WriteFlagTimesRows(SessionDatabase, session);
  const SessionFileRowCounts added =
      WriteLapRows(SessionDatabase, session, piece.slot, piece.first, piece.last, withCrossings);
  progress.laps += added.laps;
  progress.sections += added.sections;
  progress.crossings += added.crossings;
}

void HandOver(const Piece& piece) {
  SessionDatabase.Begin();
  // A piece that fails is reported once all are through; the rows it wrote before stay, as rows the
  // feed writes do.
  SessionDatabase.Defer([session = Write.session, hold = Write.hold, progress = Write.progress, piece,
                         withCrossings = Write.withCrossings] {
    try {
      WritePiece(*session, piece, withCrossings, *progress);
    } catch (const DatabaseError&) {
      progress->failed = true;
    }
    ++progress->written;
  });
  SessionDatabase.Commit();
}

void Drop() {
  Write.session.reset();
  Write.hold.reset();
  Write.pieces.clear();
}

void Finish() {
  const bool crossings = Write.withCrossings;
  const bool failed = Write.progress->failed;
  Drop();
  if (failed)
    TheModelHooks.SetMainCaption(QStringLiteral("The session was not saved to database in full."));
  else
    TheModelHooks.SetMainCaption(crossings ? QStringLiteral("Saved Line Crossings to database.")
                                           : QStringLiteral("Saved Session to database."));
}

void ShowProgress(const Piece& piece) {
  if (piece.slot < 0) return;
  const qsizetype cars = Write.session->Competitors.size();
  TheModelHooks.SetMainCaption(QStringLiteral("Saving Session to database: Car #%1 (%2/%3)")
                                   .arg(Write.session->Competitors.at(piece.slot).Number)
                                   .arg(piece.slot + 1)
                                   .arg(cars));
}

// One look from the main thread: hands the next piece over once the last one is written. False when
// the write is over (written, or dropped because the session file changed).
bool Step() {
  if (!Write.session) return false;
  try {
    if (SessionDatabaseFileName() != Write.file) {
      Drop();
      return false;
    }
    if (Write.progress->written < Write.handed) return true;
    if (Write.handed == Write.pieces.size()) {
      Finish();
      return false;
    }
    const Piece& piece = Write.pieces.at(Write.handed++);
    ShowProgress(piece);
    HandOver(piece);
  } catch (const DatabaseError&) {
    // A transaction of the feed's that failed on the writing thread is raised here: the write stops,
    // and what is written stays.
    Write.progress->failed = true;
    Finish();
    return false;
  }
  return true;
}

void Pump(uint64_t generation) {
  if (generation != Write.generation || !Step()) return;
  QTimer::singleShot(kLookAgainMs, [generation] { Pump(generation); });
}

}  // namespace

void StartSessionFileWrite(bool withCrossings) {
  Drop();
  ++Write.generation;
  Write.progress = std::make_shared<Progress>();
  Write.handed = 0;
  if (!SessionDatabase.IsOpen()) return;
  // The hold comes first: the copy shares the frozen lap lists whose caches the pieces read.
  Write.hold = std::make_shared<FrozenCacheHold>();
  Write.session = std::make_shared<const SessionSnapshot>(CaptureSessionSnapshot());
  Write.withCrossings = withCrossings;
  Write.file = SessionDatabaseFileName();
  Write.pieces = PiecesOf(*Write.session, withCrossings);
  TheModelHooks.SetMainCaption(withCrossings ? QStringLiteral("Saving Line Crossings to database.")
                                             : QStringLiteral("Saving Session to database."));
  if (!SessionDatabase.HandsOver()) return FinishSessionFileWrite();
  Pump(Write.generation);
}

bool SessionFileWriteRunning() { return Write.session != nullptr; }

SessionFileRowCounts SessionFileWriteCounts() {
  const Progress& progress = *Write.progress;
  return {progress.laps, progress.sections, progress.crossings};
}

void StopSessionFileWrite() {
  Drop();
  ++Write.generation;
}

void FinishSessionFileWrite() {
  while (Step()) SessionDatabase.Settle();
}

}  // namespace tarvik
