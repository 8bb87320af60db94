// The delete-lap message "$D" withdraws a lap of a car: action "I" invalidates the lap in the car's lap
// list, action "D" marks the lap's SessionLog rows "DELETED". A field that is no number fails the
// message.
#include <QLatin1String>

#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_session_code.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

struct DeletedLap {
  QByteArray Action;
  QByteArray Session;
  QByteArray Transponder;
  QString Number;
  QByteArray Lap;
  QByteArray Elapsed;
};

void InvalidateLap(TKastrow& decoder, const DeletedLap& d) {
  const int32_t transponder = TKastrow::ParseNumber(d.Transponder, true);
  const int32_t slot = FindOrAddFeedCar(decoder, d.Number, -1, false, transponder);
  if (slot < 0) return;
  const int32_t lap = TKastrow::ParseNumber(d.Lap, true);
  TKastrow::ParseNumber(d.Elapsed, true);  // checked, not used
  TLapList& laps = Competitors[slot].LapTimes;
  if (lap >= 0 && lap < laps.size()) laps[lap].LapStatus = QStringLiteral("Invalidated");
}

// The rows are found as the completed-lap message keyed them; every value is bound.
void MarkRowsDeleted(const DeletedLap& d) {
  const int32_t lap = TKastrow::ParseNumber(d.Lap, true);
  const int32_t elapsed = TKastrow::ParseNumber(d.Elapsed, true);
  if (!SessionRowsWanted(SessionLogTable)) return;
  SessionDatabase.Execute(QStringLiteral("UPDATE SessionLog SET Status='DELETED' "
                                         "WHERE SessionCode=? AND Number=? AND Laps=? AND ElapsedTime=?"),
                          {RowSessionCode(d.Session), d.Number, lap, qint64{elapsed}});
}

}  // namespace

void TKastrow::ProcessDeleteLap(const QByteArray& message) {
  FeedFields fields(message);
  QByteArray f[10];
  for (int i = 1; i <= 9; ++i) f[i] = TrimFeedText(fields.Next());
  const DeletedLap d{f[2], f[4], f[5], QString::fromLatin1(f[7]), f[8], f[9]};
  if (d.Action == "I") InvalidateLap(*this, d);
  if (d.Action == "D") MarkRowsDeleted(d);
}

}  // namespace tarvik
