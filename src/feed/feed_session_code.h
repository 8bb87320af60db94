#pragma once
#include <QByteArray>
#include <QString>

namespace tarvik {

// The session code that database rows of a lap or crossing message carry: the message's own when it
// has 3 to 5 characters and contains ".", else the live session's.
QString RowSessionCode(const QByteArray& field);

}  // namespace tarvik
