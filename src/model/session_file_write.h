#pragma once
// Writing a whole session that was made live at once (a pulled or loaded snapshot) into its session
// file, as the live decoding would have written it lap by lap: the Competitors, SessionInfo and Session
// rows, and every lap, section time, crossing and flag period. The lap rows go through the session
// database's writing thread a piece at a time, each piece handed over once the one before it is written,
// so that the main thread never waits for more than a piece when it uses the database meanwhile, and the
// live decoding goes on all the while. The captions show the progress (TheModelHooks.SetMainCaption).
//
// Runs on the main thread (the model's); the pieces read a copy of the session taken at the start, never
// the live model.
#include <QString>
#include <cstdint>

#include "model/session_file_rows.h"

namespace tarvik {

// The rows one piece holds at most (about 10 ms of the writing thread's work).
inline constexpr int32_t kSessionFileRowsPerPiece = 1500;

// Starts writing the live session into the open session database (crossings only `withCrossings`): the
// car and session rows now, the rest behind. A write still running for an earlier session is dropped
// (the new one holds all it would have added). Without a writing thread the whole write runs now.
void StartSessionFileWrite(bool withCrossings);

// True while pieces of the session are still to be written.
bool SessionFileWriteRunning();

// What the last write added so far.
SessionFileRowCounts SessionFileWriteCounts();

// Writes what is left now and returns once all is written (a close of the session, tests).
void FinishSessionFileWrite();

// Stops a write under way: what is written stays, the rest is not written (its file is replaced).
void StopSessionFileWrite();

}  // namespace tarvik
