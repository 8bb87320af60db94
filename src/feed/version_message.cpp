// The version message "$V": the feed's protocol version and the version of the series messages.
#include "feed/feed_fields.h"
#include "feed/kastrow.h"

namespace tarvik {

void TKastrow::ProcessVersion(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(4);
  const QByteArray major = fields.Next();
  const QByteArray minor = fields.Next();
  FeedVersion = major + '.' + minor;
  fields.Skip(1);
  SeriesVersion = fields.Next();
}

}  // namespace tarvik
