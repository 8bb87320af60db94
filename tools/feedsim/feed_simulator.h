#pragma once
// The synthetic timing server's session generator: from a seed it builds a whole race in the timing
// feed's own format, as the ordered list of lines a real server would send with the elapsed time at
// which it sends each one, together with the final standings the race is meant to produce, so that
// a decoder can be checked against them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "feed_messages.h"
#include "sim_track.h"

namespace tarvik {

// A race, a practice run like a race under its own code and names, or a qualifying session that also
// carries the series' qualifying standings, heartbeats and texts.
enum class SessionKind { Race, Qualifying, Practice };

struct FeedSimOptions {
  uint64_t seed = 1;
  int cars = 20;
  int laps = 50;
  TrackKind track = TrackKind::Road;
  int splits = 8;                  // split sections: the track has splits + 4 lines, splits + 7 sections
  int timeFactor = 10;             // time units per millisecond: 10 (0.1 ms) or 1 (1 ms)
  int pitEvery = 0;                // laps between pit stops; 0 picks a third of the race (at least 5)
  int yellowFlags = -1;            // yellow periods; -1 picks one to three from the seed and race length
  int64_t startTime = 1700000000;  // green flag, seconds since 1970-01-01 UTC
  int runId = 1;
  SessionKind session = SessionKind::Race;
  int telemetryMs = 0;  // one telemetry message per car on track every telemetryMs; 0 sends none
  // At every this many pit stops of a car its co-driver takes over (and hands back at the next such
  // stop), told by the sanctioning body's driver message; 0 keeps every car's driver.
  int driverChangeEvery = 0;
  int classes = 1;  // the field split into this many classes (1 to kMaxClasses), taken in turn down the grid

  // Empty when the options make a session, else what is wrong with them.
  QString Validate() const;
};

struct FeedSimEvent {
  int64_t elapsed = 0;  // time units since the green flag
  QByteArray line;      // one feed line with its CR LF
};

struct FeedSimStanding {
  int position = 0;
  QByteArray number;
  int laps = 0;
  int64_t totalTime = 0;    // elapsed time at the car's last completed lap
  int64_t bestLapTime = 0;  // 0 when the car completed no lap
  int bestLap = 0;
  int pitStops = 0;
  int lapsLed = 0;
};

// What the server sent, kept as values in sending order, so that other formats of the same session
// (the timing system's reports) can be written from it.
struct FeedSimRecord {
  struct Crossing {
    FeedCrossing crossing;
    int64_t timeOfDay = 0;  // time units since midnight
    int lapsCompleted = 0;  // by the car, this crossing included
    bool goingIn = false;   // a crossing of the in-lap before the lap ends in the pit lane
  };
  struct Section {
    FeedSectionTime section;
    char flag = 'G';  // at the section's end
  };

  SimTrack track;
  FeedRunInfo run;
  int64_t startTimeOfDay = 0;  // time units since midnight at elapsed 0
  QList<FeedEntry> entries;
  QList<Crossing> crossings;
  QList<Section> sections;
  QList<FeedCompletedLap> laps;
  QList<FeedWithdrawnLap> withdrawnLaps;  // by race control
};

struct FeedSimSession {
  int timeFactor = 10;
  QByteArray sessionCode;
  QList<FeedSimEvent> events;        // in sending order; elapsed never decreases
  QList<FeedSimStanding> standings;  // by position
  // Per lap number (0 = the start crossing), the cars in the order they completed that lap: the
  // standings at the end of each lap.
  QList<QList<QByteArray>> lapOrders;
  FeedSimRecord record;

  double ElapsedMs(const FeedSimEvent& event) const {
    return static_cast<double>(event.elapsed) / timeFactor;
  }
};

class FeedSimulator {
 public:
  explicit FeedSimulator(FeedSimOptions options);

  // The whole session; the options must be valid (see FeedSimOptions::Validate).
  FeedSimSession Generate() const;

 private:
  FeedSimOptions options_;
};

}  // namespace tarvik
