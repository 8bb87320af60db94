#pragma once
// Each car's best valid lap as the session file holds it, and the places a best lap may take in a
// ranking of them: what the fast-lap ranks the model keeps (and the windows and exports that show
// them) must agree with.
#include <QMap>
#include <QString>
#include <utility>

#include "model/session_database.h"
#include "platform/database.h"

namespace tarvik {

// Each car's best valid lap time in SessionLog.
inline QMap<QString, int64_t> BestLapsFromSessionLog() {
  SessionDatabase.Settle();
  QMap<QString, int64_t> best;
  Query query(SessionDatabase);
  query.SetSql(QStringLiteral(
      "SELECT Number, MIN(LapTime) FROM SessionLog WHERE LapTime > 0 AND COALESCE(Status, '') NOT IN "
      "('Invalidated', 'DELETED') GROUP BY Number"));
  for (query.Open(); !query.Eof(); query.Next())
    best.insert(query.Field(0).toString(), query.Field(1).toLongLong());
  return best;
}

// The places a car with this best lap may hold: after every faster car, among those just as fast.
inline std::pair<int32_t, int32_t> PlacesOfBestLap(const QMap<QString, int64_t>& best, int64_t time) {
  int32_t faster = 0, equal = 0;
  for (const int64_t other : best) {
    faster += other < time;
    equal += other == time;
  }
  return {faster + 1, faster + equal};
}

}  // namespace tarvik
