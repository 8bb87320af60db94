// The generated race must be deterministic and tell one consistent story: the completed laps, the
// crossings and the section times add up, and the intended standings are what the laps say.
#include "feed_simulator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "feed_reading.h"

namespace tarvik {
namespace {

using test::Fields;
using test::Hex;

// What the feed says about one car, read back from the lines.
struct CarStory {
  QList<int> laps;                     // field 8 of each "$C", in order
  QList<int64_t> lapEnds;              // field 9
  QList<int64_t> lapTimes;             // field 10
  QList<QByteArray> lapStatus;         // field 11
  QList<QList<QByteArray>> completed;  // every "$C", split
  QList<int64_t> crossings;            // "$L" times in order
  QMap<int, int64_t> splitSum;         // by lap: sum of the S1..Sn section times
  QMap<int, int> splitCount;
  int stopsReported = 0;  // stops listed in the car's last "$G"
};

QMap<QByteArray, CarStory> ReadStories(const FeedSimSession& session) {
  static const QRegularExpression split("^S\\d+$");
  QMap<QByteArray, CarStory> cars;
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    if (f[0] == "$C") {
      CarStory& car = cars[f[5]];
      car.laps.append(static_cast<int>(Hex(f[7])));
      car.lapEnds.append(Hex(f[8]));
      car.lapTimes.append(Hex(f[9]));
      car.lapStatus.append(f[10]);
      car.completed.append(f);
    } else if (f[0] == "$L") {
      cars[f[4]].crossings.append(Hex(f[8]));
    } else if (f[0] == "$S" && split.match(QString::fromLatin1(f[6])).hasMatch()) {
      const int lap = static_cast<int>(Hex(f[9])) + 1;
      cars[f[4]].splitSum[lap] += Hex(f[8]);
      ++cars[f[4]].splitCount[lap];
    } else if (f[0] == "$G") {
      cars[f[4]].stopsReported = static_cast<int>(Hex(f[5]));
    }
  }
  return cars;
}

FeedSimOptions Options(TrackKind track, int cars, int laps, int factor, uint64_t seed) {
  FeedSimOptions options;
  options.track = track;
  options.cars = cars;
  options.laps = laps;
  options.timeFactor = factor;
  options.seed = seed;
  return options;
}

TEST(FeedSimulator, SameOptionsGiveTheSameSession) {
  const FeedSimOptions options = Options(TrackKind::Road, 8, 15, 10, 42);
  const FeedSimSession first = FeedSimulator(options).Generate();
  const FeedSimSession second = FeedSimulator(options).Generate();
  ASSERT_EQ(first.events.size(), second.events.size());
  for (int i = 0; i < first.events.size(); ++i) {
    ASSERT_EQ(first.events[i].elapsed, second.events[i].elapsed) << i;
    ASSERT_EQ(first.events[i].line, second.events[i].line) << i;
  }
  ASSERT_EQ(first.standings.size(), second.standings.size());
  for (int i = 0; i < first.standings.size(); ++i) {
    EXPECT_EQ(first.standings[i].number, second.standings[i].number);
    EXPECT_EQ(first.standings[i].totalTime, second.standings[i].totalTime);
  }

  FeedSimOptions other = options;
  other.seed = 43;
  const FeedSimSession different = FeedSimulator(other).Generate();
  bool differs = different.events.size() != first.events.size();
  for (int i = 0; !differs && i < first.events.size(); ++i)
    differs = first.events[i].line != different.events[i].line;
  EXPECT_TRUE(differs) << "another seed gave the same session";
}

TEST(FeedSimulator, StandingsMatchTheLapsSent) {
  struct Case {
    const char* name;
    FeedSimOptions options;
  };
  for (const Case& c : {Case{"road race", Options(TrackKind::Road, 20, 30, 10, 1)},
                        Case{"oval race in ms", Options(TrackKind::Oval, 33, 60, 1, 7)},
                        Case{"short race, no stops", Options(TrackKind::Road, 6, 4, 10, 3)},
                        Case{"single lap", Options(TrackKind::Oval, 3, 1, 10, 5)},
                        Case{"lone car", Options(TrackKind::Road, 1, 12, 10, 9)}}) {
    SCOPED_TRACE(c.name);
    const FeedSimSession session = FeedSimulator(c.options).Generate();
    const QMap<QByteArray, CarStory> stories = ReadStories(session);
    ASSERT_EQ(session.standings.size(), c.options.cars);
    ASSERT_EQ(stories.size(), c.options.cars);

    int lapsLed = 0;
    int stops = 0;
    const int64_t winnerTime = session.standings.first().totalTime;
    for (int i = 0; i < session.standings.size(); ++i) {
      const FeedSimStanding& standing = session.standings[i];
      SCOPED_TRACE("car " + standing.number.toStdString());
      EXPECT_EQ(standing.position, i + 1);
      if (i > 0) {
        const FeedSimStanding& ahead = session.standings[i - 1];
        EXPECT_TRUE(ahead.laps > standing.laps ||
                    (ahead.laps == standing.laps && ahead.totalTime <= standing.totalTime));
      }
      const CarStory& car = stories[standing.number];
      // One completed lap per lap, from the start crossing (lap 0) to the finish, under the checkered flag.
      ASSERT_EQ(car.laps.size(), standing.laps + 1);
      for (int lap = 0; lap <= standing.laps; ++lap) ASSERT_EQ(car.laps[lap], lap);
      const QList<QByteArray>& last = car.completed.last();
      EXPECT_EQ(last[20], "K");
      EXPECT_GE(standing.totalTime, winnerTime);
      EXPECT_EQ(car.lapEnds.last(), standing.totalTime);
      EXPECT_EQ(Hex(last[4]), standing.position) << "final position sent";
      EXPECT_EQ(Hex(last[11]), standing.bestLapTime);
      EXPECT_EQ(Hex(last[12]), standing.bestLap);
      EXPECT_EQ(Hex(last[24]), standing.lapsLed);
      EXPECT_EQ(Hex(last[21]), standing.pitStops);

      // Lap times are the differences of the lap ends; the best lap is the first fastest one.
      int64_t best = 0;
      int bestLap = 0;
      int pitLaps = 0;
      for (int lap = 1; lap <= standing.laps; ++lap) {
        EXPECT_EQ(car.lapTimes[lap], car.lapEnds[lap] - car.lapEnds[lap - 1]) << "lap " << lap;
        EXPECT_GT(car.lapTimes[lap], 0);
        if (best == 0 || car.lapTimes[lap] < best) {
          best = car.lapTimes[lap];
          bestLap = lap;
        }
        if (car.lapStatus[lap] == "P") ++pitLaps;
      }
      EXPECT_EQ(best, standing.bestLapTime);
      EXPECT_EQ(bestLap, standing.bestLap);
      EXPECT_EQ(pitLaps, standing.pitStops);
      EXPECT_EQ(car.stopsReported, standing.pitStops) << "pit stop time messages";

      // Crossings move forward in time; the splits of a clean lap add up to its lap time.
      EXPECT_TRUE(std::is_sorted(car.crossings.begin(), car.crossings.end()));
      EXPECT_EQ(car.crossings.last(), standing.totalTime) << "the last crossing ends the race";
      int cleanLaps = 0;
      for (auto it = car.splitCount.begin(); it != car.splitCount.end(); ++it) {
        if (it.value() != c.options.splits) continue;
        EXPECT_EQ(car.splitSum[it.key()], car.lapTimes[it.key()]) << "lap " << it.key();
        ++cleanLaps;
      }
      EXPECT_GE(cleanLaps, standing.laps - 2 * standing.pitStops - 1);
      lapsLed += standing.lapsLed;
      stops += standing.pitStops;
    }
    // Every lap of the race was led by exactly one car, and the winner ran the full distance.
    EXPECT_EQ(session.standings.first().laps, c.options.laps);
    EXPECT_EQ(lapsLed, c.options.laps);
    if (c.options.laps >= 15) {
      EXPECT_GT(stops, 0) << "a long race has pit stops";
    }
  }
}

// The gaps of every completed lap point at real cars: the leader (the car with the most laps) and a
// car ahead, each at the line on the same lap that many time units earlier.
TEST(FeedSimulator, GapsPointAtTheCarsAhead) {
  const FeedSimSession session = FeedSimulator(Options(TrackKind::Road, 10, 12, 10, 21)).Generate();
  QMap<QByteArray, QMap<int, int64_t>> lapEnd;  // car -> lap -> elapsed
  auto carAt = [&lapEnd](const QByteArray& self, int lap, int64_t elapsed) {
    for (auto it = lapEnd.begin(); it != lapEnd.end(); ++it)
      if (it.key() != self && it.value().value(lap, -1) == elapsed) return it.key();
    return QByteArray();
  };
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    if (f[0] != "$C") continue;
    const int lap = static_cast<int>(Hex(f[7]));
    const int64_t now = Hex(f[8]);
    lapEnd[f[5]][lap] = now;
    if (Hex(f[4]) == 1) {
      EXPECT_EQ(Hex(f[13]) + Hex(f[14]) + Hex(f[15]) + Hex(f[16]), 0) << "the leader has no gaps";
      continue;
    }
    const QByteArray leader = carAt(f[5], lap, now - Hex(f[13]));
    const QByteArray ahead = carAt(f[5], lap, now - Hex(f[15]));
    ASSERT_FALSE(leader.isEmpty()) << "lap " << lap;
    ASSERT_FALSE(ahead.isEmpty()) << "lap " << lap;
    EXPECT_EQ(Hex(f[14]), lapEnd[leader].lastKey() - lap);
    EXPECT_EQ(Hex(f[16]), lapEnd[ahead].lastKey() - lap);
    for (const auto& other : lapEnd)
      EXPECT_LE(other.lastKey(), lapEnd[leader].lastKey()) << "leader has most laps";
    EXPECT_GE(Hex(f[13]), Hex(f[15]));
  }
}

// Race control tells the story of the laps: a new leader when the leader changes, a projected position
// with every lap, the pit lane closed exactly under yellow, and only slow in-laps withdrawn.
TEST(FeedSimulator, RaceControlFollowsTheRace) {
  const FeedSimSession session = FeedSimulator(Options(TrackKind::Road, 8, 24, 10, 3)).Generate();
  QMap<QByteArray, CarStory> cars = ReadStories(session);
  QByteArray leader;
  char flag = 'G';
  int withdrawn = 0;
  int positions = 0;
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    if (f[0] == "$C" && Hex(f[4]) == 1) {
      const bool changed = f[5] != leader;
      leader = f[5];
      if (changed) {
        const QByteArray next = session.events[&event - session.events.data() + 2].line;
        EXPECT_TRUE(next.startsWith("$N\xA6N\xA6")) << "a new leader after lap " << f[7].constData();
        EXPECT_EQ(Fields(next)[4], leader);
      }
    }
    if (f[0] == "$Y") ++positions;
    if (f[0] == "$F") flag = f[4][0];
    if (f[0] == "$A" && Hex(f[4]) == 1 && f[5].isEmpty()) {
      EXPECT_EQ(f[8], flag == 'Y' ? "PITS ARE CLOSED" : "PITS ARE OPEN");
    }
    if (f[0] == "$I") {
      ++withdrawn;
      const CarStory& car = cars[f[4]];
      const qsizetype lap = car.lapEnds.indexOf(Hex(f[6]));
      ASSERT_GE(lap, 0) << "the withdrawn lap was completed";
      EXPECT_EQ(car.lapStatus[lap], "P") << "an in-lap";
      EXPECT_NE(car.lapTimes[lap], *std::min_element(car.lapTimes.begin() + 1, car.lapTimes.end()))
          << "never the car's best lap";
    }
  }
  int lapsSent = 0;
  for (const CarStory& car : cars) lapsSent += car.laps.size();
  EXPECT_EQ(positions, lapsSent);
  EXPECT_GT(withdrawn, 0);
}

// A recorded session that other tests can replay as a feed fragment; it must stay what the generator
// makes, so a change of the feed's format shows up here first.
TEST(FeedSimulator, RecordedSessionIsWhatTheGeneratorMakes) {
  FeedSimOptions options = Options(TrackKind::Oval, 3, 8, 10, 6);
  options.splits = 6;
  options.startTime = 1700000000;
  QByteArray generated;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) generated.append(event.line);
  QFile recorded(TARVIK_TEST_DATA "/feedsim/oval_3cars_8laps_seed6.log");
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  EXPECT_TRUE(recorded.readAll() == generated)
      << "regenerate with: feedsim --seed 6 --cars 3 --laps 8 --track oval --splits 6 --start 1700000000 "
         "--speed 0 --out tests/data/feedsim/oval_3cars_8laps_seed6.log";
}

// A practice runs like a race under its own code, run name and run type, without the series'
// messages.
TEST(FeedSimulator, PracticeHasItsOwnCodeAndNames) {
  FeedSimOptions options = Options(TrackKind::Road, 3, 2, 10, 11);
  options.session = SessionKind::Practice;
  const FeedSimSession session = FeedSimulator(options).Generate();
  EXPECT_EQ(session.sessionCode, QByteArray("P.I"));
  EXPECT_EQ(session.record.run.runName, "Practice");
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    EXPECT_NE(f[0], QByteArray("$Q"));
    if (f[0] == "$R") {
      EXPECT_EQ(f[7], QByteArray("P"));
    }
    if (f[0] == "$H") {
      EXPECT_EQ(f[3], QByteArray("P.I"));
    }
  }
}

// A qualifying session carries the series' messages: its version first, a qualifying standing after
// every completed lap (and for every car the lap moved), a series heartbeat with every heartbeat and
// the series' opening texts.
TEST(FeedSimulator, QualifyingCarriesTheSeriesMessages) {
  FeedSimOptions options = Options(TrackKind::Road, 5, 6, 10, 11);
  options.session = SessionKind::Qualifying;
  const FeedSimSession session = FeedSimulator(options).Generate();
  EXPECT_EQ(session.sessionCode, QByteArray("Q.I"));
  QMap<QByteArray, int> tags;
  QMap<QByteArray, QList<QByteArray>> lastStanding;
  QByteArray previousTag;
  QByteArray previousCar;
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    ++tags[f[0]];
    if (f[0] == "$R") {
      EXPECT_EQ(f[7], QByteArray("Q"));
    }
    if (f[0] == "$Q") {
      EXPECT_EQ(f.size(), 53);
      if (previousTag == "$C") {
        EXPECT_EQ(f[29], previousCar) << "a lap's standing comes first";
      }
      EXPECT_TRUE(previousTag == "$C" || previousTag == "$Q");
      lastStanding[f[29]] = f;
    }
    previousTag = f[0];
    if (f[0] == "$C") previousCar = f[5];
  }
  EXPECT_TRUE(
      session.events.first().line.startsWith("$V\xA6N\xA6"
                                             "1\xA6Q.I\xA6"
                                             "1\xA6"
                                             "4\xA6\xA6"
                                             "1.5.3"));
  EXPECT_GE(tags["$Q"], tags["$C"]);
  EXPECT_EQ(tags["$X"], tags["$H"]);
  EXPECT_EQ(tags["$M"], 2);
  EXPECT_EQ(tags["$P"], 0) << "telemetry only when asked for";

  // The last standing of each car ranks it by best lap among the cars that set one.
  QList<FeedSimStanding> byBestLap = session.standings;
  std::stable_sort(
      byBestLap.begin(), byBestLap.end(),
      [](const FeedSimStanding& a, const FeedSimStanding& b) { return a.bestLapTime < b.bestLapTime; });
  for (int rank = 1; rank <= byBestLap.size(); ++rank) {
    const FeedSimStanding& car = byBestLap[rank - 1];
    const QList<QByteArray>& q = lastStanding[car.number];
    SCOPED_TRACE(car.number.toStdString());
    EXPECT_EQ(Hex(q[8]), rank);
    EXPECT_EQ(Hex(q[10]), car.bestLapTime);
    EXPECT_EQ(Hex(q[13]), car.laps);
    EXPECT_EQ(q[21], QByteArray("204")) << "the session is over";
  }
}

// In practice and qualifying the cars hold the positions 1 to N by best lap whenever the next crossing
// comes: the server sends every car a lap moved (its lap message again in practice, its qualifying
// standing in qualifying), so no position repeats or goes missing.
TEST(FeedSimulator, PracticeAndQualifyingPositionsAreOneToNByBestLap) {
  for (const SessionKind kind : {SessionKind::Practice, SessionKind::Qualifying}) {
    SCOPED_TRACE(kind == SessionKind::Practice ? "practice" : "qualifying");
    FeedSimOptions options = Options(TrackKind::Road, 10, 5, 10, 13);
    options.session = kind;
    const FeedSimSession session = FeedSimulator(options).Generate();
    QMap<QByteArray, int64_t> position;  // the last one each car was sent
    QMap<QByteArray, int64_t> best;
    int checks = 0;
    const auto check = [&] {
      QList<int64_t> held = position.values();
      std::sort(held.begin(), held.end());
      for (int i = 0; i < held.size(); ++i) ASSERT_EQ(held[i], i + 1) << "at check " << checks;
      for (auto a = position.cbegin(); a != position.cend(); ++a) {
        for (auto b = position.cbegin(); b != position.cend(); ++b) {
          if (best[a.key()] > 0 && (best[b.key()] == 0 || best[a.key()] < best[b.key()])) {
            EXPECT_LT(a.value(), b.value()) << a.key().constData() << " before " << b.key().constData();
          }
        }
      }
      ++checks;
    };
    for (const FeedSimEvent& event : session.events) {
      const QList<QByteArray> f = Fields(event.line);
      if (f[0] == "$L" && !position.isEmpty()) check();
      if (f[0] == "$C") {
        position[f[5]] = Hex(f[4]);
        best[f[5]] = Hex(f[11]);
      } else if (f[0] == "$Q") {
        position[f[29]] = Hex(f[7]);
      }
    }
    check();
    EXPECT_EQ(position.size(), options.cars);
    EXPECT_GT(checks, 100);
    for (const FeedSimStanding& standing : session.standings)
      EXPECT_EQ(position[standing.number], standing.position) << standing.number.constData();
  }
}

// Telemetry follows each car while it is on track, one message every interval, with a biometric
// message every tenth.
TEST(FeedSimulator, TelemetryFollowsEachCarOnTrack) {
  FeedSimOptions options = Options(TrackKind::Oval, 4, 5, 10, 12);
  options.telemetryMs = 500;
  const FeedSimSession session = FeedSimulator(options).Generate();
  const int64_t step = 500 * 10;
  QMap<QByteArray, QList<int64_t>> telemetry;
  QMap<QByteArray, int> biometric;
  QMap<QByteArray, int64_t> firstCrossing;
  QMap<QByteArray, int64_t> lastCrossing;
  for (const FeedSimEvent& event : session.events) {
    const QList<QByteArray> f = Fields(event.line);
    if (f[0] == "$L") {
      if (!firstCrossing.contains(f[4])) firstCrossing[f[4]] = event.elapsed;
      lastCrossing[f[4]] = event.elapsed;
    } else if (f[0] == "$P") {
      ASSERT_EQ(f.size(), 6);
      EXPECT_LE(f[4].toInt(), 200);
      telemetry[f[1]].append(event.elapsed);
    } else if (f[0] == "$B") {
      ASSERT_EQ(f.size(), 10);
      ++biometric[f[1]];
    }
  }
  ASSERT_EQ(telemetry.size(), 4);
  for (auto car = telemetry.cbegin(); car != telemetry.cend(); ++car) {
    SCOPED_TRACE(car.key().toStdString());
    const QList<int64_t>& times = car.value();
    EXPECT_EQ(times.first(), (firstCrossing[car.key()] + step - 1) / step * step);
    EXPECT_LE(times.last(), lastCrossing[car.key()]);
    EXPECT_GT(times.last() + step, lastCrossing[car.key()]);
    for (int i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], step);
    EXPECT_NEAR(biometric[car.key()], times.size() / 10.0, 1.0);
  }
  options.telemetryMs = 50;
  EXPECT_FALSE(options.Validate().isEmpty());
}

// The recorded qualifying session with telemetry that the decoder's tests replay.
TEST(FeedSimulator, RecordedQualifyingIsWhatTheGeneratorMakes) {
  FeedSimOptions options = Options(TrackKind::Oval, 3, 5, 10, 7);
  options.splits = 6;
  options.startTime = 1700000000;
  options.session = SessionKind::Qualifying;
  options.telemetryMs = 3000;
  QByteArray generated;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) generated.append(event.line);
  QFile recorded(TARVIK_TEST_DATA "/feedsim/qualifying_oval_3cars_5laps_seed7.log");
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  EXPECT_TRUE(recorded.readAll() == generated) << "regenerate with: feedsim --session qualifying --telemetry "
                                                  "3000 --seed 7 --cars 3 --laps 5 --track oval "
                                                  "--splits 6 --start 1700000000 --speed 0 --out "
                                                  "tests/data/feedsim/qualifying_oval_3cars_5laps_seed7.log";
}

}  // namespace
}  // namespace tarvik
