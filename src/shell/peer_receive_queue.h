#pragma once
// What the program at the other end of a TCP connection has not read yet, when that program runs on
// this machine: its socket's receive queue, as the system's socket diagnostics report it. Over the
// network the peer's system takes bytes into its queue whether its program reads them or not, and
// nothing in TCP tells the two apart; on this machine the peer's queue can be looked at.
#include <QtGlobal>
#include <optional>

namespace tarvik {

// The bytes waiting unread at the other end of the connected socket `descriptor`; nothing when the
// peer's socket is not one of this machine's (or the system cannot say).
std::optional<qint64> PeerUnreadBytes(qintptr descriptor);

}  // namespace tarvik
