/*
 * Turns each series value struct into one finished feed line by appending its fields, in the order
 * of the format, to a FeedLine. A field's meaning lies in its position, so a value that is not
 * known must still be written as an empty or fixed field, or all later ones shift. The writer
 * holds nothing but the session code and its methods are const, so no call affects another; where
 * other writers number their lines, these carry a constant "1". Telemetry and biometric lines
 * leave the session code out.
 */
#include "series_messages.h"

#include "feed_line.h"
#include "feed_messages.h"

namespace tarvik {

namespace {

// Keeps trailing zeros and uses a point whatever the locale: 2.5 with three decimals gives
// "2.500".
QByteArray Fraction(double value, int decimals) { return QByteArray::number(value, 'f', decimals); }

}  // namespace

SeriesMessageWriter::SeriesMessageWriter(QByteArray sessionCode) : sessionCode_(std::move(sessionCode)) {}

QByteArray SeriesMessageWriter::WriteVersion() const {
  FeedLine line('V');
  line.Text(kFreshMessage).Text("1").Text(sessionCode_).Text("1").Text("4").Empty().Text(kSeriesVersion);
  return line.Finish();
}

// The standard layout of 53 fields: attempt, flag, qualifying id and day in fields 50 to 53.
QByteArray SeriesMessageWriter::Write(const FeedQualifying& message) const {
  // Counting the message kind as field 1, the calls below fill fields 2 to 53. Adding or dropping
  // one moves the last four out of fields 50 to 53.
  FeedLine line('Q');
  line.Text(kFreshMessage).Text("1").Text(sessionCode_).Hex(message.transponder).Empty().Empty();
  line.Hex(message.position).Hex(message.qualifyingPosition).Hex(message.startPosition);
  line.Hex(message.bestLapTime).Hex(message.bestLap).Hex(message.lastLapTime).Hex(message.laps);
  line.Hex(message.elapsed);
  // Writes five fields in every case. After a warm-up and one timed lap, two hold times and three
  // are empty, not zero.
  for (int64_t lapTime : message.qualifyingLapTimes) lapTime > 0 ? line.Hex(lapTime) : line.Empty();
  line.Hex(message.qualifyingTime).Decimal(message.status).Text(message.gapToLeader).Text(message.gapToAhead);
  line.Empty().Hex(message.pitStops).Hex(message.lastPitLap).Empty().Empty().Text(message.number);
  line.Text(message.firstName).Text(message.lastName).Text(message.className).Text(message.makerCode);
  line.Empty().Text(message.team).Hex(0).Hex(0).Empty().Hex(0).Hex(0).Text("0");  // points, on track
  line.Empty().Empty().Empty().Text("1").Decimal(0).Empty().Empty();              // layout mark, extra
  line.Hex(1).Text("1").Hex(message.qualifyingId).Hex(1);                         // attempt, flag, id, day
  return line.Finish();
}

QByteArray SeriesMessageWriter::Write(const FeedSeriesHeartbeat& message) const {
  FeedLine line('X');
  line.Text(kFreshMessage).Text("1").Text(sessionCode_).Text(message.eventName).Text(message.trackName);
  line.Text(Fraction(message.miles, 3)).Text(message.oval ? "Oval" : "Road");
  // Units differ between neighbours: the flag durations are seconds, but flagStart and startOfDay
  // are feed time units.
  line.Decimal(message.greenSeconds).Decimal(message.yellowSeconds).Decimal(message.redSeconds);
  line.Text(QByteArray(1, message.flag)).Decimal(message.flagStart).Decimal(0).Decimal(message.totalLaps);
  line.Decimal(message.timeOfDay).Decimal(message.elapsed).Decimal(message.startOfDay);
  line.Decimal(message.totalLaps).Empty().Empty().Text(message.runType).Text(message.status).Empty();
  // Seconds into the UTC day, written as a clock time: 1700000000 leaves 80000, which gives
  // "22:13:20.00". Hours are not padded, minutes and seconds are.
  const int64_t seconds = message.timeOfDay % 86400;
  line.Text(QStringLiteral("%1:%2:%3.00")
                .arg(seconds / 3600)
                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(seconds % 60, 2, 10, QLatin1Char('0')));
  return line.Finish();
}

QByteArray SeriesMessageWriter::Write(const FeedSeriesMessage& message) const {
  FeedLine line('M');
  // The message type takes the first field, where the version, standing and heartbeat lines have
  // kFreshMessage.
  line.Text(QByteArray(1, message.type)).Text("1").Text(sessionCode_).Decimal(message.time).Empty();
  line.Text(QByteArray(1, message.category)).Text(message.text);
  return line.Finish();
}

QByteArray SeriesMessageWriter::Write(const FeedTelemetry& message) const {
  FeedLine line('P');
  line.Text(message.number).Text(message.tyre).Decimal(message.overtakeEvents);
  line.Decimal(message.pushToPassLeft).Text(message.overtakeActive ? "1" : "0");
  return line.Finish();
}

QByteArray SeriesMessageWriter::Write(const FeedBiometric& message) const {
  FeedLine line('B');
  line.Text(message.number).Text("1").Text(Fraction(message.heartRate, 1));
  line.Text(Fraction(message.respirationRate, 1)).Text("0.0").Text(Fraction(message.skinTemperature, 1));
  // Fixed readings that hold their places in the line.
  line.Text("0.0").Text("0.0").Text("0.0");
  return line.Finish();
}

}  // namespace tarvik
