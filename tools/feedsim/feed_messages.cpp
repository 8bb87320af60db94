/*
 * Lays out each message struct as one feed line, with the fields in the fixed order a reader
 * counts on. The Write overloads share a pattern: the tag, the send kind, a third field that is
 * either a value of the message or the next sequence number, the session code, then the payload.
 * The writer's only changing state is the sequence counter, so messages should be written in the
 * order they are to be sent.
 */
#include "feed_messages.h"

#include "feed_line.h"

namespace tarvik {

namespace {

QByteArray Letter(char letter) { return QByteArray(1, letter); }

QByteArray Miles(double miles) { return QByteArray::number(miles, 'f', 3); }

}  // namespace

// Rounds to the nearest hundred: 123450 units become 1235, which the decoder turns back into
// 123500. From 1999950 units on, the rounded value reaches 20000 and would no longer be
// multiplied, so the time goes out unscaled.
int64_t PitStopTimeField(int64_t stopTime) {
  const int64_t hundreds = (stopTime + 50) / 100;
  return hundreds < 20000 ? hundreds : stopTime;
}

FeedMessageWriter::FeedMessageWriter(QByteArray sessionCode) : sessionCode_(std::move(sessionCode)) {}

// One counter serves every message kind that calls this, starting at 1 and written in hexadecimal,
// so the tenth number is A.
QByteArray FeedMessageWriter::NextSequence() { return FeedHex(++sequence_); }

QByteArray FeedMessageWriter::Write(const FeedHeartbeat& message) {
  FeedLine line('H');
  line.Text(kFreshMessage).Hex(message.flagPeriod).Text(sessionCode_).Text(Letter(message.flag));
  line.Hex(message.timeOfDay).Hex(message.elapsed);
  // Hex would write -1 as FFFFFFFF, so the marker for a session without a lap count is spelled
  // out.
  line.Text(message.lapsToGo < 0 ? QByteArray("FFFF") : FeedHex(message.lapsToGo));
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedFlag& message) {
  FeedLine line('F');
  // The empty field holds a place; without it all the values after it would move up by one.
  line.Text(kFreshMessage).Hex(message.period).Text(sessionCode_).Text(Letter(message.flag)).Empty();
  line.Hex(message.greenTime).Hex(message.greenLaps).Hex(message.yellowTime).Hex(message.yellowLaps);
  line.Hex(message.redTime).Hex(message.yellowPeriods).Text(message.leader).Hex(message.leadChanges);
  line.Text(QByteArray::number(message.averageSpeed, 'f', 3));
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedRunInfo& message) {
  FeedLine line('R');
  line.Text(kFreshMessage).Hex(message.runId).Text(sessionCode_).Text(message.eventName);
  line.Text(message.eventShortName).Text(message.runName).Text(message.runType).Hex(message.startTime);
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedEntry& message) {
  FeedLine line('E');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  line.Hex(message.transponder).Text(message.driver).Hex(message.startPosition);
  // This is the index of the last field, not the count: eleven fields give A. An empty list and a
  // single field both give 0.
  line.Hex(message.fields.isEmpty() ? 0 : message.fields.size() - 1);
  for (const QString& field : message.fields) line.Text(field);
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedCrossing& message) {
  FeedLine line('L');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  line.Hex(message.transponder).Text(message.line).Text("1").Hex(message.elapsed);
  line.Text(Letter(message.flag)).Text(message.pitLane ? "P" : "T");
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedSectionTime& message) {
  FeedLine line('S');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  line.Hex(message.transponder).Text(message.section).Hex(message.timeOfDay).Hex(message.sectionTime);
  line.Hex(message.lapsCompleted);
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedCompletedLap& message) {
  FeedLine line('C');
  // The lap key takes the place of the sequence number, so repeated sends of one lap can be
  // recognized and the counter does not advance.
  line.Text(kFreshMessage).Text(message.lapKey).Text(sessionCode_).Hex(message.position);
  line.Text(message.number).Hex(message.transponder).Hex(message.laps).Hex(message.elapsed);
  line.Hex(message.lapTime).Text(message.pitLap ? "P" : "T").Hex(message.bestLapTime).Hex(message.bestLap);
  line.Hex(message.timeBehindLeader).Hex(message.lapsBehindLeader);
  line.Hex(message.timeBehindAhead).Hex(message.lapsBehindAhead);
  // Both branches write exactly two fields, which keeps the status and everything after it in
  // place for a car without a timed lap.
  if (message.overallRank > 0)
    line.Hex(message.overallRank).Hex(message.overallBestTime);
  else
    line.Empty().Empty();
  line.Text(message.status).Text(Letter(message.flag)).Hex(message.pitStops).Hex(message.lastPitLap);
  line.Hex(message.startPosition).Hex(message.lapsLed).Text(message.driver);
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedPitStopTimes& message) {
  FeedLine line('G');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(message.number);
  // The count tells the reader how many pairs of lap and stop time follow; a car without stops
  // gets 0 and no pairs.
  line.Hex(message.stops.size());
  for (const FeedPitStop& stop : message.stops) line.Hex(stop.lap).Hex(PitStopTimeField(stop.stopTime));
  return line.Finish();
}

QByteArray FeedMessageWriter::Write(const FeedWeather& message) {
  FeedLine line('W');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Hex(message.timeOfDay);
  line.Hex(message.ambient).Hex(message.humidityHundredths).Hex(message.pressureHundredths);
  // The number of line readings is decimal, unlike the hexadecimal counts in the other messages:
  // twelve readings are written as 12, not C.
  line.Hex(message.windSpeed).Hex(message.windDirection).Decimal(message.lineTemperatures.size());
  for (const FeedLineTemperature& reading : message.lineTemperatures)
    line.Text(reading.line).Hex(reading.hundredthsCelsius);
  line.Hex(message.heatIndex).Hex(message.dewPoint);
  return line.Finish();
}

QByteArray FeedMessageWriter::WriteTrackDefinition(const SimTrack& track) {
  FeedLine line('T');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(track.name).Text(track.venue);
  line.Text(Miles(track.miles)).Hex(track.sections.size());
  // Distances are decimal here while the section count before them is hexadecimal.
  for (const SimSection& section : track.sections)
    line.Text(section.name).Decimal(section.inches).Text(section.start).Text(section.end);
  return line.Finish();
}

QByteArray FeedMessageWriter::WriteTrackTimelines(const SimTrack& track) {
  FeedLine line('U');
  line.Text(kFreshMessage).Text(NextSequence()).Text(sessionCode_).Text(track.name).Text(track.venue);
  line.Text(Miles(track.miles)).Hex(track.lines.size());
  for (int i = 0; i < track.lines.size(); ++i) {
    const SimTimeline& timeline = track.lines[i];
    // Both the track's control line and the one in the pit lane get the asterisk after their name,
    // as a lap can be completed at either.
    const bool control = i == track.controlLine || i == track.pitControlLine;
    line.Text(control ? timeline.name + "*" : timeline.name).Text(timeline.pit ? "P" : "T");
    line.Decimal(timeline.inches);
  }
  return line.Finish();
}

}  // namespace tarvik
