// The new-leader message "$N" announces a change of leader. The session's leader comes from the
// completed laps, so the message is read and changes nothing.
#include "feed/feed_fields.h"
#include "feed/kastrow.h"

namespace tarvik {

void TKastrow::ProcessNewLeader(const QByteArray& message) {
  constexpr int kFields = 9;
  FeedFields(message).Skip(kFields);
}

}  // namespace tarvik
