/*
 * Judges the field by length and dot alone: "1.2" is taken, "12" is not.
 */
#include "feed/feed_session_code.h"

#include "model/model_globals.h"

namespace tarvik {

QString RowSessionCode(const QByteArray& field) {
  if (field.size() >= 3 && field.size() <= 5 && field.contains('.')) return QString::fromLatin1(field);
  return LiveSessionInfo.SessionCode;
}

}  // namespace tarvik
