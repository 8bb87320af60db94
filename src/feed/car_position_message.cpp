// The car position message "$Y": a position figure for one car already known, which the results grid
// shows in its projected-position columns during races. It never adds a car.
#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"

namespace tarvik {

void TKastrow::ProcessCarPosition(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(4);
  const QString number = fields.NextText();
  const int32_t slot = FindOrAddFeedCar(*this, number, -1, false);
  if (slot < 0 || slot >= Competitors.size()) return;
  // Fields 7 to 9 are checked, not kept: a message with any of them no number stores nothing.
  const int32_t position = fields.NextHex();
  for (int i = 7; i <= 9; ++i) fields.NextHex();
  Competitors[slot].YPosition = position;
}

}  // namespace tarvik
