#pragma once
// The shared input buffer: feed lines (each ended by CR LF) received by the input thread or read by
// the replay, waiting for the input dispatcher. Every access goes through InputLock, which the
// dispatcher holds for one decoder call. Appended lines wait apart, under a lock of their own, until
// the holder of InputLock moves them into the buffer (TakeArrivedInput): the input thread never waits
// for a message's decoding, and the decoder never has to wake it.
//
// The feed appended to the buffer is also kept for a while after it was decoded (its newest
// kInputTailBytes), so that a session pulled from another copy can be
// brought up to date: the copy that sends a snapshot names the last lines its model holds
// (DecodedTail), and the copy that receives it decodes on top of the snapshot every line that
// followed them (RequeueAfter). Both copies read the same feed (one relays it to the other, or both
// follow the same timing server), so the lines match byte for byte.
#include <QByteArray>
#include <QByteArrayView>
#include <mutex>

namespace tarvik {

extern QByteArray InputBuffer;
extern std::mutex InputLock;

inline constexpr qsizetype kInputTailBytes = qsizetype(4) * 1024 * 1024;
// Lines DecodedTail names: enough that the same lines do not come again in a feed.
inline constexpr int kDecodedTailLines = 4;

// Each of these takes the locks it needs for its own duration; InputLength counts what arrived too.
void AppendInput(QByteArrayView text);
void ClearInput();
qsizetype InputLength();
// Moves the lines that arrived to the end of InputBuffer; the caller holds InputLock.
void TakeArrivedInput();
// Everything waiting to be decoded, the lines that arrived included.
QByteArray WaitingInput();

// The last whole lines (at most kDecodedTailLines, CR LF included) taken off the buffer, as the model
// holds them once decoded; empty when nothing taken off is kept any more.
QByteArray DecodedTail();
// Puts back into the buffer every kept line that follows the latest place where `tail` stands as
// whole lines, in place of what the buffer holds (the buffer is always the end of the kept feed);
// false, and the buffer untouched, when `tail` is empty or not kept.
bool RequeueAfter(QByteArrayView tail);
// Forgets the kept feed (tests).
void ResetInputTail();

}  // namespace tarvik
