#pragma once
// The feed's message kinds as the timing server writes them. Each kind has a plain struct with the
// values it carries and one Write overload that lays them out field by field; a new message kind is a
// new struct and a new overload. Times are in time units (milliseconds x time factor) unless named
// otherwise; the writer numbers the messages of a session in field 3 where the message has no other
// use for it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "sim_track.h"

namespace tarvik {

// Field 2 of every message: the kind of send. The server sends each message once ("N"); "R" would
// mark a repeat that some handlers ignore.
constexpr char kFreshMessage[] = "N";

struct FeedHeartbeat {
  int flagPeriod = 1;     // number of the flag period in force
  char flag = 'G';        // G Y R W K U, C when the session is cold
  int64_t timeOfDay = 0;  // seconds since 1970-01-01 UTC
  int64_t elapsed = 0;
  int lapsToGo = 0;  // -1: not a lap race (written as FFFF)
};

struct FeedFlag {
  int period = 1;
  char flag = 'G';
  int64_t greenTime = 0;
  int greenLaps = 0;
  int64_t yellowTime = 0;
  int yellowLaps = 0;
  int64_t redTime = 0;
  int yellowPeriods = 0;
  QByteArray leader;  // car number, empty before the first lap
  int leadChanges = 0;
  double averageSpeed = 0;  // mph, written with "." and three decimals
};

struct FeedRunInfo {
  int runId = 1;
  QString eventName;
  QString eventShortName;
  QString runName;
  QByteArray runType;     // one letter: R race, P practice, Q qualifying
  int64_t startTime = 0;  // seconds since 1970-01-01 UTC
};

struct FeedEntry {
  QByteArray number;
  uint32_t transponder = 0;
  QString driver;
  int startPosition = 0;
  QStringList fields;  // e0 class, e3 maker code, e5 team, e7 engine, e9 home town, others free
};

struct FeedCrossing {
  QByteArray number;
  uint32_t transponder = 0;
  QByteArray line;
  int64_t elapsed = 0;
  char flag = 'G';
  bool pitLane = false;  // crossing status "P" instead of "T"
};

struct FeedSectionTime {
  QByteArray number;
  uint32_t transponder = 0;
  QByteArray section;
  int64_t timeOfDay = 0;  // at the section end, time units since midnight
  int64_t sectionTime = 0;
  int lapsCompleted = 0;  // the section belongs to lap lapsCompleted + 1
};

struct FeedCompletedLap {
  QByteArray lapKey;  // the same for every send of one lap
  int position = 0;
  QByteArray number;
  uint32_t transponder = 0;
  int laps = 0;
  int64_t elapsed = 0;
  int64_t lapTime = 0;
  bool pitLap = false;  // lap status "P" instead of "T"
  int64_t bestLapTime = 0;
  int bestLap = 0;
  int64_t timeBehindLeader = 0;
  int lapsBehindLeader = 0;
  int64_t timeBehindAhead = 0;
  int lapsBehindAhead = 0;
  int overallRank = 0;  // 0: no timed lap yet, fields 18 and 19 left empty
  int64_t overallBestTime = 0;
  QString status;  // "Active", "In Pit"
  char flag = 'G';
  int pitStops = 0;
  int lastPitLap = 0;
  int startPosition = 0;
  int lapsLed = 0;
  QString driver;
};

struct FeedPitStop {
  int lap = 0;  // the in-lap, whose lap record holds the stop
  int64_t stopTime = 0;
};

struct FeedPitStopTimes {
  QByteArray number;
  QList<FeedPitStop> stops;  // every stop of the car so far
};

struct FeedLineTemperature {
  QByteArray line;
  int hundredthsCelsius = 0;
};

struct FeedWeather {
  int64_t timeOfDay = 0;  // of the line readings, time units since midnight
  int ambient = 0;        // whole degrees
  int humidityHundredths = 0;
  int pressureHundredths = 0;
  int windSpeed = 0;
  int windDirection = 0;  // 0 to 255 for a full turn from north
  QList<FeedLineTemperature> lineTemperatures;
  int heatIndex = 0;
  int dewPoint = 0;
};

// Race control's messages: announcements, the leader, projected positions and withdrawn laps.
struct FeedAnnouncement {
  int number = 0;  // the announcement's place in the list; a later one of the same number replaces it
  bool deleted = false;
  QString text;
  int64_t time = 0;  // seconds since 1970-01-01 UTC
};

struct FeedNewLeader {
  QByteArray number;
  QByteArray previousLeader;
  int laps = 0;
  int64_t elapsed = 0;
  int leadChanges = 0;
};

struct FeedCarPosition {
  QByteArray number;
  int position = 0;  // projected finishing position
  int laps = 0;
  int lapsBehindLeader = 0;
  int64_t timeBehindLeader = 0;
};

// A lap that does not count: its log row is marked invalid ("$I"), the lap itself invalidated
// ("$D" action I) and its log row deleted ("$D" action D).
struct FeedWithdrawnLap {
  QByteArray number;
  uint32_t transponder = 0;
  int lap = 0;
  int64_t elapsed = 0;  // at the end of the lap
};

class FeedMessageWriter {
 public:
  explicit FeedMessageWriter(QByteArray sessionCode);

  const QByteArray& SessionCode() const { return sessionCode_; }

  QByteArray Write(const FeedHeartbeat& message);
  QByteArray Write(const FeedFlag& message);
  QByteArray Write(const FeedRunInfo& message);
  QByteArray Write(const FeedEntry& message);
  QByteArray Write(const FeedCrossing& message);
  QByteArray Write(const FeedSectionTime& message);
  QByteArray Write(const FeedCompletedLap& message);
  QByteArray Write(const FeedPitStopTimes& message);
  QByteArray Write(const FeedWeather& message);
  QByteArray Write(const FeedAnnouncement& message);
  QByteArray Write(const FeedNewLeader& message);
  QByteArray Write(const FeedCarPosition& message);
  // "$I", then "$D" with action I and with action D.
  QList<QByteArray> Write(const FeedWithdrawnLap& message);
  // The track definition "$T" and the track timeline message "$U" that places its lines.
  QByteArray WriteTrackDefinition(const SimTrack& track);
  QByteArray WriteTrackTimelines(const SimTrack& track);

 private:
  QByteArray NextSequence();

  QByteArray sessionCode_;
  int64_t sequence_ = 0;
};

// A pit stop time as the feed carries it: the decoder multiplies a value below 20000 by 100, so
// stops are sent in steps of 100 time units, and a stop too long for that form in time units.
int64_t PitStopTimeField(int64_t stopTime);

}  // namespace tarvik
