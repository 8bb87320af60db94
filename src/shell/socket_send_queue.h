#pragma once
// What a TCP socket's own send queue holds: the bytes the system took from the program and the peer
// has not acknowledged yet. A peer that stops reading closes its window, and these bytes stay.
#include <QtGlobal>

namespace tarvik {

// The bytes in the send queue of the connected socket `descriptor`; 0 when the system cannot say.
qint64 SocketSendQueueBytes(qintptr descriptor);

}  // namespace tarvik
