#pragma once
// The session file handed with the session from one copy of the program to another (a late joiner's
// "Get Session"): its image, the bytes of the file as they stand after every row handed to the
// writing thread up to the moment it is asked for, so that it holds exactly the rows of the session
// snapshot taken at that moment; and the copy another copy of the program makes of it before the file
// takes the place of its own (it comes from another machine). The rows the live decoding wrote (the
// standings at each lap's end, the crossings' leader laps, the entries as the feed named them) are thus
// the sender's, value by value, where the snapshot alone would give only what its records hold.
#include <QByteArray>
#include <QString>
#include <future>

#include "model/session_records.h"

namespace tarvik {

// The image of the open session file with every write handed over so far, taken on the writing thread
// once it comes to it; empty when no session file is open or it cannot be read.
std::shared_future<QByteArray> TakeSessionFileImage();

// The session tables' rows of `image` copied value by value into a session file of this program's own
// layout, as an image: nothing else of `image` comes with them (no trigger, view, other table or
// column, no constraint or default of its own). Empty, with the reason, when `image` is no database, a
// damaged one, one without a session table or column, or the file of another session than `session`
// (the one the file is to hold): it must hold a "SessionInfo" row of the session's code, of its event
// when the row names one. Runs on any thread.
QByteArray CleanSessionFileImage(const QByteArray& image, const TSessionInfo& session, QString* problem);

}  // namespace tarvik
