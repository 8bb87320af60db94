#pragma once
// The shared input buffer: feed lines (each ended by CR LF) received by the input thread or read by
// the replay, waiting for the input dispatcher. Every access goes through InputLock; the input thread
// holds it only for one append, the dispatcher only for one decoder call.
#include <QByteArray>
#include <QByteArrayView>
#include <mutex>

namespace tarvik {

extern QByteArray InputBuffer;
extern std::mutex InputLock;

// Each of these takes InputLock for its own duration.
void AppendInput(QByteArrayView text);
void ClearInput();
qsizetype InputLength();

}  // namespace tarvik
