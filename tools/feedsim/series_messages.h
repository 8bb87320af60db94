#pragma once
// The series' own message kinds as the timing server writes them: the version that announces the
// series extension, the qualifying standing "$Q", the series heartbeat "$X" and text "$M", and the
// car's telemetry "$P" and the driver's biometric readings "$B". The server announces series version
// kSeriesVersion, from which the series numbers are decimal; the fields the qualifying message always
// reads as hexadecimal stay hexadecimal.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tarvik {

constexpr char kSeriesVersion[] = "1.5.3";

struct FeedQualifying {
  uint32_t transponder = 0;
  int position = 0;  // race position
  int qualifyingPosition = 0;
  int startPosition = 0;
  int64_t bestLapTime = 0;
  int bestLap = 0;
  int64_t lastLapTime = 0;
  int laps = 0;  // qualifying laps
  int64_t elapsed = 0;
  int64_t qualifyingLapTimes[5] = {};  // warm-up and four timed laps, 0 when not run
  int64_t qualifyingTime = 0;
  int status = 200;        // qualifying status code
  QByteArray gapToLeader;  // gap texts as the results show them
  QByteArray gapToAhead;
  int pitStops = 0;
  int lastPitLap = 0;
  QByteArray number;
  QString firstName;
  QString lastName;
  QString className;
  QByteArray makerCode;
  QString team;
  int qualifyingId = 0;
};

struct FeedSeriesHeartbeat {
  QString eventName;
  QString trackName;
  double miles = 0;
  bool oval = false;
  int64_t greenSeconds = 0;
  int64_t yellowSeconds = 0;
  int64_t redSeconds = 0;
  char flag = 'G';
  int64_t flagStart = 0;   // elapsed time units at which the flag period began
  int64_t timeOfDay = 0;   // seconds since 1970-01-01 UTC
  int64_t elapsed = 0;     // seconds
  int64_t startOfDay = 0;  // the session's start, time units since midnight
  int totalLaps = 0;
  QByteArray runType;
  QString status;
};

struct FeedSeriesMessage {
  char type = 'N';      // "N" and "U" are announced with the session's time of day
  char category = ' ';  // "P", "T" and "I" are announced with the message's own time
  int64_t time = 0;     // seconds since 1970-01-01 UTC
  QString text;
};

struct FeedTelemetry {
  QByteArray number;
  QByteArray tyre;  // compound letter, "X" and the lap of the last tyre change
  int overtakeEvents = 0;
  int pushToPassLeft = 0;  // seconds
  bool overtakeActive = false;
};

struct FeedBiometric {
  QByteArray number;
  double heartRate = 0;
  double respirationRate = 0;
  double skinTemperature = 0;
};

class SeriesMessageWriter {
 public:
  explicit SeriesMessageWriter(QByteArray sessionCode);

  // The version message with the feed's protocol version and the series version.
  QByteArray WriteVersion() const;
  QByteArray Write(const FeedQualifying& message) const;
  QByteArray Write(const FeedSeriesHeartbeat& message) const;
  QByteArray Write(const FeedSeriesMessage& message) const;
  QByteArray Write(const FeedTelemetry& message) const;
  QByteArray Write(const FeedBiometric& message) const;

 private:
  QByteArray sessionCode_;
};

}  // namespace tarvik
