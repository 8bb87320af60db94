// How the server writes race control's messages.
#include "feed_line.h"
#include "feed_messages.h"

namespace tarvik {

// A message that is not deleted writes an empty text in the "D" place, so the time and the text
// after it keep their positions.
QByteArray FeedMessageWriter::Write(const FeedAnnouncement& message) {
  FeedLine line('A');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Hex(message.number);
  line.Text(message.deleted ? "D" : "").Empty().Hex(message.time).Text(message.text);
  return line.Finish();
}

// The car numbers go out as text, while laps, elapsed time and lead changes are hexadecimal.
QByteArray FeedMessageWriter::Write(const FeedNewLeader& message) {
  FeedLine line('N');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  line.Text(message.previousLeader).Hex(message.laps).Hex(message.elapsed).Hex(message.leadChanges);
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedCarPosition& message) {
  FeedLine line('Y');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  line.Hex(message.position).Hex(message.laps).Hex(message.lapsBehindLeader).Hex(message.timeBehindLeader);
  return line.Finish();
}

// One withdrawal becomes three lines, to be sent in list order: the invalid crossing first, then
// the lap's deletion twice, with action "I" and then "D". Each line calls NextSequence() for
// itself. The lap number appears only in the deletions; the first line identifies the crossing by
// transponder and elapsed time.
QList<QByteArray> FeedMessageWriter::Write(const FeedWithdrawnLap& message) {
  FeedLine invalid('I');
  invalid.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  invalid.Hex(message.transponder).Hex(message.elapsed);
  QList<QByteArray> lines{invalid.Finish()};
  for (const char* action : {"I", "D"}) {
    FeedLine deleted('D');
    deleted.Text(action).Text(NextSequence()).Text(sessionCode_).Hex(message.transponder).Empty();
    deleted.Text(message.number).Hex(message.lap).Hex(message.elapsed);
    lines.append(deleted.Finish());
  }
  return lines;
}

}  // namespace tarvik
