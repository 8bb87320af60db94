/*
 * Turns one set of options into a complete script of timed feed lines, together with a record of
 * the facts behind them and the final standings. All cars are simulated over the full distance
 * first, because the finish time is known only when every run is there to compare. Flags,
 * passages, heartbeats, weather and telemetry are then merged into one list sorted by time and
 * played through once. The handlers update shared car, leader and lap counters as they go and read
 * them back for the next message, so each line shows the standing at its own moment and the order
 * of handling matters.
 */
#include "feed_simulator.h"

#include <algorithm>

#include "car_run.h"
#include "common/rounding.h"
#include "feed_line.h"
#include "feed_messages.h"
#include "series_messages.h"
#include "sim_field.h"
#include "sim_flags.h"
#include "sim_random.h"
#include "sim_telemetry.h"

namespace tarvik {

namespace {

constexpr int kMaxCars = 200;
// Keeps every elapsed time of a race below 2^31 time units (59 hours at 0.1 ms): the feed's crossing and
// lap fields are 32-bit numbers.
constexpr int kMaxLaps = 2000;
constexpr int kMaxYellows = 10;
constexpr int kSecondsPerDay = 86400;
// A race ("R") or qualifying ("Q") of the series letter "I"; the decoder keeps session codes of this
// form for its rows.
constexpr char kRaceSessionCode[] = "R.I";
constexpr char kQualifyingSessionCode[] = "Q.I";
constexpr char kPracticeSessionCode[] = "P.I";
constexpr int kMinTelemetryMs = 100;
constexpr int kMaxTelemetryMs = 60000;
// One biometric message goes with every this many telemetry messages of a car.
constexpr int kTelemetryPerBiometric = 10;

// What the timing server knows of a car while the race runs.
struct CarState {
  int laps = -1;           // laps completed; -1 until the start crossing
  QList<int64_t> lapEnds;  // elapsed time at the end of each lap, by lap number (0 = start)
  // 0 means no timed lap yet; the ranking methods test for a value above 0 before they compare
  // times.
  int64_t bestLapTime = 0;
  int bestLap = 0;
  // Elapsed time at which the best lap ended; it decides between two equal best laps.
  int64_t bestSetAt = 0;
  // Counted when a lap marked as a pit lap is completed, while the list of stops grows when a
  // passage carries a stop time.
  int pitStops = 0;
  int lastPitLap = 0;
  int lapsLed = 0;
  QList<FeedPitStop> stops;
  QString driver;               // the driver in the car; empty: the entry's driver
  QList<int64_t> lastCrossing;  // per timing line, -1 when never crossed
  // 0 before the first report, which is also the rank OverallRankOf gives a car without a best
  // lap, so such a car does not look as if it had moved.
  int reportedQualifyingRank = 0;
  int reportedPosition = 0;  // the position the car's last message gave it
  FeedCompletedLap lastLap;  // the car's last completed-lap message
};

// The weather station drifts a little from one reading to the next.
struct WeatherState {
  int ambient = 0;
  int humidity = 0;
  int pressure = 0;
  int windSpeed = 0;
  int windDirection = 0;
  QList<FeedLineTemperature> lines;
};

// Something the server sends at a moment of the session; at the same moment flags go first, then
// the cars, then the clock and the weather.
struct Happening {
  // The order of these values is the sending order at equal times, because Build compares the
  // kinds as numbers.
  enum Kind { Flag, Passage, Heartbeat, Weather, Telemetry };
  int64_t time;
  Kind kind;
  int index;  // the flag period, the passage or the car; for a heartbeat, 1 marks the last one (sent cold)
};

const char* SessionCode(SessionKind kind) {
  switch (kind) {
    case SessionKind::Qualifying:
      return kQualifyingSessionCode;
    case SessionKind::Practice:
      return kPracticeSessionCode;
    case SessionKind::Race:
      break;
  }
  return kRaceSessionCode;
}

// The first letter of the name also becomes the run type in SendPreamble (R, Q or P), so changing
// a name can change the type.
QString RunName(SessionKind kind) {
  switch (kind) {
    case SessionKind::Qualifying:
      return QStringLiteral("Qualifying");
    case SessionKind::Practice:
      return QStringLiteral("Practice");
    case SessionKind::Race:
      break;
  }
  return QStringLiteral("Race");
}

// Good for one Build: the call fills the members and moves the session out at the end. writer_
// must stay declared before series_, which takes its session code from it during construction.
class SessionBuilder {
 public:
  explicit SessionBuilder(const FeedSimOptions& options)
      : options_(options),
        track_(BuildSimTrack(options.track, options.splits)),
        writer_(SessionCode(options.session)),
        series_(writer_.SessionCode()),
        weatherRandom_(SimRandom::Stream(options.seed, 2)) {}

  FeedSimSession Build();

 private:
  // Feed time units in a second: 1000 (milliseconds) at time factor 1, 10000 (0.1 ms) at factor
  // 10. Elapsed times in this class are in these units, while options_.startTime is in whole
  // seconds.
  int64_t UnitsPerSecond() const { return 1000LL * options_.timeFactor; }
  bool Qualifying() const { return options_.session == SessionKind::Qualifying; }
  QString EventName() const {
    return options_.track == TrackKind::Oval ? QStringLiteral("Eastvale 300")
                                             : QStringLiteral("Harlow Park Grand Prix");
  }
  // Time since midnight in feed units, wrapping at midnight. At factor 1, a start at second 86390
  // plus 20000 units gives 86410000, which wraps to 10000, ten seconds past midnight.
  int64_t TimeOfDay(int64_t elapsed) const {
    const int64_t day = kSecondsPerDay * UnitsPerSecond();
    return ((options_.startTime % kSecondsPerDay) * UnitsPerSecond() + elapsed) % day;
  }
  // Only appends, so the events are in time order because the handlers are called in time order.
  void Send(int64_t elapsed, QByteArray line) { session_.events.append({elapsed, std::move(line)}); }

  void PlanRace();
  void SendPreamble();
  void ChangeDriver(const SimPassage& passage);
  void SendHeartbeat(int64_t elapsed, bool cold);
  FeedFlag FlagTotalsAt(int64_t elapsed) const;
  void SendFlag(int64_t elapsed);
  void SendWeather(int64_t elapsed);
  void Announce(int64_t elapsed, int number, const QString& text, bool deleted = false);
  void AnnouncePitLane(int64_t elapsed);
  void SendWeatherReport(int64_t elapsed);
  void SendRaceControl(const SimPassage& passage, const FeedCompletedLap& lap, int previousLeader);
  void SendSeriesPreamble();
  void SendSeriesHeartbeat(int64_t elapsed);
  void SendQualifying(int car, int64_t elapsed);
  void SendQualifyingStandings(int car, int64_t elapsed);
  void SendTelemetry(int car, int64_t elapsed);
  void PlanTelemetry(QList<Happening>& happenings) const;
  void OnPassage(const SimPassage& passage);
  void SendSections(const SimPassage& passage);
  void CompleteLap(const SimPassage& passage);
  void SendMovedPositions(int car, int64_t elapsed);
  bool BestLapAhead(int car, int other) const;
  int PositionOf(int car) const;
  int CarAhead(int car) const;
  int OverallRankOf(int car) const;
  void BuildStandings();

  FeedSimOptions options_;
  SimTrack track_;
  FeedMessageWriter writer_;
  SeriesMessageWriter series_;
  SimRandom weatherRandom_;
  QList<SimCar> field_;
  SimFlags flags_;
  QList<SimPassage> passages_;
  QList<CarState> cars_;
  WeatherState weather_;
  // Index of the leading car, -1 until the first car completes lap 0. It changes only when a car
  // completes a lap in position 1.
  int leader_ = -1;
  int leadChanges_ = 0;
  // Laps of the leader, not of the field; a lap that does not end under yellow counts as green,
  // the one ending under the checkered flag included.
  int greenLaps_ = 0;
  int yellowLaps_ = 0;
  FeedSimSession session_;
};

// PlanRace must come first, since the preamble already needs the field and the flag periods.
// BuildStandings comes last, when the car states have reached their final values.
FeedSimSession SessionBuilder::Build() {
  session_.timeFactor = options_.timeFactor;
  session_.sessionCode = writer_.SessionCode();
  session_.record.track = track_;
  session_.record.startTimeOfDay = TimeOfDay(0);
  PlanRace();
  SendPreamble();

  QList<Happening> happenings;
  // Period 0 is left out because SendPreamble has already sent the flag in force at time 0.
  for (int i = 1; i < flags_.Periods().size(); ++i)
    happenings.append({flags_.Periods()[i].start, Happening::Flag, i});
  for (int i = 0; i < passages_.size(); ++i) happenings.append({passages_[i].time, Happening::Passage, i});
  const int64_t last = passages_.isEmpty() ? 0 : passages_.last().time;
  // Heartbeats go on a little past the last passage. At factor 1, a last passage at 95400 gives 95
  // + 3 = 98, so the cold heartbeat that ends the session goes out at 98 s, 2.6 s after it.
  const int64_t endSecond = last / UnitsPerSecond() + 3;
  for (int64_t second = 1; second <= endSecond; ++second) {
    happenings.append({second * UnitsPerSecond(), Happening::Heartbeat, second == endSecond ? 1 : 0});
    if (second % 60 == 0) happenings.append({second * UnitsPerSecond(), Happening::Weather, 0});
  }
  PlanTelemetry(happenings);
  // The sort has to be stable: passages of the same moment keep the car order PlanRace gave them,
  // and telemetry of the same moment keeps the order of the field.
  std::stable_sort(happenings.begin(), happenings.end(), [](const Happening& a, const Happening& b) {
    return a.time != b.time ? a.time < b.time : a.kind < b.kind;
  });
  for (const Happening& happening : happenings) {
    switch (happening.kind) {
      case Happening::Flag:
        SendFlag(happening.time);
        AnnouncePitLane(happening.time);
        break;
      case Happening::Passage:
        OnPassage(passages_[happening.index]);
        break;
      case Happening::Heartbeat:
        SendHeartbeat(happening.time, happening.index == 1);
        if (Qualifying()) SendSeriesHeartbeat(happening.time);
        break;
      case Happening::Weather:
        SendWeather(happening.time);
        break;
      case Happening::Telemetry:
        SendTelemetry(happening.index, happening.time);
        break;
    }
  }
  BuildStandings();
  return std::move(session_);
}

// Fixes everything that happens on track before a line is sent: the field, the yellow periods,
// each car's run and the finish. The yellows must be planned before the runs, because the
// simulation of a car takes the flags as input.
void SessionBuilder::PlanRace() {
  field_ = BuildField(options_.seed, options_.cars, options_.classes);
  SimRandom raceRandom = SimRandom::Stream(options_.seed, 3);
  const int64_t lapUnits = Round(track_.lapSeconds * UnitsPerSecond());
  int yellows = options_.yellowFlags;
  // A negative count means automatic: none below 5 laps, otherwise one to three, but at most one
  // for every five laps. A race of 12 laps gets no more than 12 / 5 = 2.
  if (yellows < 0) yellows = options_.laps < 5 ? 0 : std::min(1 + raceRandom.Below(3), options_.laps / 5);
  flags_.PlanYellows(yellows, lapUnits * options_.laps, Round(track_.yellowLapSeconds * UnitsPerSecond()),
                     raceRandom);

  SimRunPlan plan;
  plan.laps = options_.laps;
  plan.timeFactor = options_.timeFactor;
  // Without a given interval the cars stop about every third of the distance, rounded up, but not
  // more often than every 5 laps: 100 laps give 34, while 10 laps give 4, raised to 5.
  plan.pitEvery = options_.pitEvery > 0 ? options_.pitEvery : std::max(5, (options_.laps + 2) / 3);
  QList<QList<SimPassage>> runs;
  int64_t finish = -1;
  for (int car = 0; car < field_.size(); ++car) {
    // Each car draws from a generator of its own, so a change in how one car's run uses random
    // numbers does not shift the draws of the others.
    SimRandom carRandom = SimRandom::Stream(options_.seed, 100 + static_cast<uint64_t>(car));
    runs.append(SimulateCarRun(track_, field_[car], car, plan, flags_, carRandom));
    // Every run covers the full distance at this point, so its last passage is the car's finish
    // and the smallest one is the winner's.
    const int64_t end = runs.last().last().time;
    if (finish < 0 || end < finish) finish = end;
  }
  // The first car to complete the distance takes the checkered flag; every other car finishes the
  // next time it completes a lap.
  flags_.Checkered(finish);
  for (QList<SimPassage>& run : runs) {
    EndRunAtFlag(run, finish);
    passages_.append(run);
  }
  // Cars passing at the same moment are put in order of their index. This decides who counts as
  // earlier in the race order, because OnPassage handles them one after the other.
  std::stable_sort(passages_.begin(), passages_.end(), [](const SimPassage& a, const SimPassage& b) {
    return a.time != b.time ? a.time < b.time : a.car < b.car;
  });
  cars_.resize(field_.size());
  // SendSections reads an entry for any line of the track, so the list needs its full length
  // before the first passage, with -1 as the mark for not crossed.
  for (CarState& car : cars_) car.lastCrossing.fill(-1, track_.lines.size());
}

// Sends all that a client needs before the first crossing, at time 0. The series lines go out for
// qualifying only, and their version line comes before everything else. The weather is drawn here,
// so both weather messages must stay after the draws.
void SessionBuilder::SendPreamble() {
  if (Qualifying()) Send(0, series_.WriteVersion());
  SendHeartbeat(0, false);
  FeedRunInfo run;
  run.runId = options_.runId;
  run.eventName = EventName();
  run.eventShortName =
      options_.track == TrackKind::Oval ? QStringLiteral("EASTVALE") : QStringLiteral("HARLOW");
  run.runName = RunName(options_.session);
  run.runType = run.runName.left(1).toLatin1();
  run.startTime = options_.startTime;
  session_.record.run = run;
  Send(0, writer_.Write(run));
  Send(0, writer_.WriteTrackDefinition(track_));
  Send(0, writer_.WriteTrackTimelines(track_));
  for (const SimCar& car : field_) {
    const FeedEntry entry{car.number, car.transponder, car.driver, car.gridPosition, EntryFieldsOf(car)};
    session_.record.entries.append(entry);
    Send(0, writer_.Write(entry));
  }
  SendFlag(0);
  AnnouncePitLane(0);
  if (Qualifying()) SendSeriesPreamble();

  weather_.ambient = 68 + weatherRandom_.Below(17);
  weather_.humidity = 3500 + weatherRandom_.Below(3000);
  weather_.pressure = 2970 + weatherRandom_.Below(40);
  weather_.windSpeed = 3 + weatherRandom_.Below(10);
  // A full circle is 256 steps, so 16 steps make one compass point: 64 is index 4, "E", in
  // SendWeatherReport.
  weather_.windDirection = weatherRandom_.Below(256);
  // Two places are measured: the control line and the line in the middle of the list of track
  // lines.
  for (int line : {track_.controlLine, track_.trackLines[track_.trackLines.size() / 2]})
    weather_.lines.append({track_.lines[line].name, 3000 + weatherRandom_.Below(1500)});
  SendWeatherReport(0);
  SendWeather(0);
}

void SessionBuilder::SendHeartbeat(int64_t elapsed, bool cold) {
  FeedHeartbeat heartbeat;
  heartbeat.flagPeriod = flags_.PeriodAt(elapsed);
  // The closing heartbeat reports 'C' whatever the flag periods say.
  heartbeat.flag = cold ? 'C' : flags_.At(elapsed);
  heartbeat.timeOfDay = options_.startTime + elapsed / UnitsPerSecond();
  heartbeat.elapsed = elapsed;
  // A leader has completed at least lap 0, so its lap count is not negative here; before there is
  // a leader the full distance is still to go.
  const int leaderLaps = leader_ < 0 ? 0 : cars_[leader_].laps;
  heartbeat.lapsToGo = std::max(0, options_.laps - leaderLaps);
  Send(elapsed, writer_.Write(heartbeat));
}

// The flag in force at `elapsed` with the time spent under green and yellow up to then.
FeedFlag SessionBuilder::FlagTotalsAt(int64_t elapsed) const {
  FeedFlag flag;
  flag.period = flags_.PeriodAt(elapsed);
  flag.flag = flags_.At(elapsed);
  const QList<SimFlagPeriod>& periods = flags_.Periods();
  // Adds up the periods that have begun, cutting the current one off at `elapsed`. With green from
  // 0 and yellow from 300 s, a call at 360 s gives 300 s of green, 60 s of yellow and one yellow
  // period, which counts from its start.
  for (int i = 0; i < periods.size() && periods[i].start <= elapsed; ++i) {
    const int64_t end = i + 1 < periods.size() ? std::min(periods[i + 1].start, elapsed) : elapsed;
    if (periods[i].flag == 'G') flag.greenTime += end - periods[i].start;
    if (periods[i].flag == 'Y') {
      flag.yellowTime += end - periods[i].start;
      ++flag.yellowPeriods;
    }
  }
  return flag;
}

void SessionBuilder::SendFlag(int64_t elapsed) {
  FeedFlag flag = FlagTotalsAt(elapsed);
  flag.greenLaps = greenLaps_;
  flag.yellowLaps = yellowLaps_;
  flag.leadChanges = leadChanges_;
  // Before the leader has completed lap 1 there is no distance to take an average from, so leader
  // and speed keep their defaults.
  if (leader_ >= 0 && cars_[leader_].laps > 0) {
    const CarState& leader = cars_[leader_];
    flag.leader = field_[leader_].number;
    // Miles per hour over the time since the session began. Ten laps of 1.5 miles completed at 300
    // s are 15 miles in 1/12 hour, which is 180.
    const double hours = static_cast<double>(leader.lapEnds[leader.laps]) / UnitsPerSecond() / 3600.0;
    flag.averageSpeed = leader.laps * track_.miles / hours;
  }
  Send(elapsed, writer_.Write(flag));
}

void SessionBuilder::SendWeather(int64_t elapsed) {
  // The message at time 0 gives the starting values unchanged; each later one first moves every
  // value by a small random step within its limits. The draws share one generator, so another
  // order of these lines would change all later readings for the same seed.
  if (elapsed > 0) {
    weather_.ambient = std::clamp(weather_.ambient + weatherRandom_.Below(3) - 1, 50, 100);
    weather_.humidity = std::clamp(weather_.humidity + weatherRandom_.Below(101) - 50, 1000, 9500);
    weather_.pressure = std::clamp(weather_.pressure + weatherRandom_.Below(5) - 2, 2900, 3100);
    weather_.windSpeed = std::clamp(weather_.windSpeed + weatherRandom_.Below(3) - 1, 0, 30);
    // Turns the wind by -8 to +8 steps. 248 is 256 - 8, which keeps the sum from going negative
    // before the remainder is taken: direction 3 with a draw of 0 becomes 251, eight steps back
    // across north.
    weather_.windDirection = (weather_.windDirection + weatherRandom_.Below(17) + 248) % 256;
    for (FeedLineTemperature& line : weather_.lines)
      line.hundredthsCelsius = std::clamp(line.hundredthsCelsius + weatherRandom_.Below(81) - 40, 1000, 6000);
  }
  FeedWeather weather;
  weather.timeOfDay = TimeOfDay(elapsed);
  weather.ambient = weather_.ambient;
  weather.humidityHundredths = weather_.humidity;
  weather.pressureHundredths = weather_.pressure;
  weather.windSpeed = weather_.windSpeed;
  weather.windDirection = weather_.windDirection;
  weather.lineTemperatures = weather_.lines;
  // SendWeatherReport uses the same offsets for heat index and dew point; the two messages agree
  // only while both places match.
  weather.heatIndex = weather_.ambient + 2;
  weather.dewPoint = weather_.ambient - 18;
  Send(elapsed, writer_.Write(weather));
}

// The number identifies the announcement, so sending a number again replaces its text or, with
// `deleted`, withdraws it. The time is in whole seconds, counted on the same scale as the start
// time.
void SessionBuilder::Announce(int64_t elapsed, int number, const QString& text, bool deleted) {
  Send(elapsed, writer_.Write(FeedAnnouncement{number, deleted, text,
                                               options_.startTime + elapsed / UnitsPerSecond()}));
}

// Announcement 1 tells the pit lane state: closed under yellow, open otherwise; the chequered flag
// withdraws it.
void SessionBuilder::AnnouncePitLane(int64_t elapsed) {
  switch (flags_.At(elapsed)) {
    case 'Y':
      return Announce(elapsed, 1, QStringLiteral("PITS ARE CLOSED"));
    case 'K':
      return Announce(elapsed, 1, QStringLiteral("PITS ARE CLOSED"), true);
    default:
      return Announce(elapsed, 1, QStringLiteral("PITS ARE OPEN"));
  }
}

// Announcement 2: the weather station's report in words, "TEMP:" ambient and track temperature
// (Fahrenheit), time of day, humidity (%), pressure (inHg), wind speed and direction, dew point and
// heat index.
void SessionBuilder::SendWeatherReport(int64_t elapsed) {
  static const char* const kCompass[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                         "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  double track = 0;
  for (const FeedLineTemperature& line : weather_.lines) track += line.hundredthsCelsius / 100.0;
  // Mean of the measured lines, from Celsius to Fahrenheit: 3000 and 4000 hundredths add up to 70,
  // the mean is 35 and the result 95.0. The lower limit of 1 avoids a division by zero when there
  // are no lines.
  track = track / std::max<qsizetype>(1, weather_.lines.size()) * 9 / 5 + 32;
  const int64_t second = TimeOfDay(elapsed) / UnitsPerSecond();
  // Each arg() fills the lowest marker still open, so the calls must stay in the order of the
  // numbers. Second 32703 of the day comes out as 9:05:03: the hour is not padded.
  const QString report = QStringLiteral("TEMP:%1,%2,%3:%4:%5,%6,%7,%8 %9,%10,%11")
                             .arg(weather_.ambient)
                             .arg(track, 0, 'f', 1)
                             .arg(second / 3600)
                             .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(second % 60, 2, 10, QLatin1Char('0'))
                             .arg(weather_.humidity / 100)
                             .arg(weather_.pressure / 100.0, 0, 'f', 2)
                             .arg(weather_.windSpeed)
                             .arg(QLatin1String(kCompass[weather_.windDirection / 16]))
                             .arg(weather_.ambient - 18)
                             .arg(weather_.ambient + 2);
  Announce(elapsed, 2, report);
}

// After a completed lap: the car's projected position, a new leader, and the in-lap of a car's first
// stop withdrawn (slower than the car's best, so it never was and never will be its best lap).
void SessionBuilder::SendRaceControl(const SimPassage& passage, const FeedCompletedLap& lap,
                                     int previousLeader) {
  // CompleteLap calls this after it has moved leader_ and counted the lead change, which is why
  // the earlier leader has to be passed in.
  const int64_t now = passage.time;
  Send(now, writer_.Write(FeedCarPosition{lap.number, lap.position, lap.laps, lap.lapsBehindLeader,
                                          lap.timeBehindLeader}));
  // The first car to take the start is announced too, with an empty previous leader.
  if (lap.position == 1 && previousLeader != passage.car) {
    const QByteArray previous = previousLeader < 0 ? QByteArray() : field_[previousLeader].number;
    Send(now, writer_.Write(FeedNewLeader{lap.number, previous, lap.laps, now, leadChanges_}));
  }
  // By now the best lap already takes this lap into account. If this lap is the best, the two
  // times are equal and it is not withdrawn; the start crossing has 0 on both sides and is left
  // alone as well.
  if (lap.pitLap && lap.pitStops == 1 && lap.lapTime > lap.bestLapTime) {
    const FeedWithdrawnLap withdrawn{lap.number, lap.transponder, lap.laps, now};
    session_.record.withdrawnLaps.append(withdrawn);
    for (QByteArray& line : writer_.Write(withdrawn)) Send(now, std::move(line));
  }
}

// Sends the crossing first, then what follows from it: section times, the completed lap and the
// pit stop. The car's state changes on the way, so these steps cannot be swapped freely.
void SessionBuilder::OnPassage(const SimPassage& passage) {
  const SimCar& car = field_[passage.car];
  const SimTimeline& line = track_.lines[passage.line];
  const FeedCrossing crossing{car.number,   car.transponder,         line.name,
                              passage.time, flags_.At(passage.time), line.pit};
  // The record holds the laps completed so far, while passage.lap is the lap being driven: a
  // crossing in the middle of lap 5 is stored with 4, the one that ends lap 5 with 5.
  session_.record.crossings.append({crossing, TimeOfDay(passage.time),
                                    passage.completesLap ? passage.lap : passage.lap - 1,
                                    passage.pitLap && !passage.completesLap});
  Send(passage.time, writer_.Write(crossing));
  SendSections(passage);
  if (passage.completesLap) CompleteLap(passage);
  // This has to follow CompleteLap, which sets lastPitLap: if the same passage ends the in-lap,
  // the stop is filed under that lap. The message repeats all stops of the car so far.
  if (passage.stopTime > 0) {
    CarState& state = cars_[passage.car];
    state.stops.append({state.lastPitLap, passage.stopTime});
    Send(passage.time, writer_.Write(FeedPitStopTimes{car.number, state.stops}));
    const int every = options_.driverChangeEvery;
    // With an interval of 2 the driver changes at stops 2, 4, 6 and so on; 0 means no changes.
    if (every > 0 && state.stops.size() % every == 0) ChangeDriver(passage);
  }
}

// The co-driver takes over the car (or hands it back) at a stop: the driver message names the driver
// by the car's transponder and the driver's place in the team (0 the entry's driver, 1 the co-driver).
// A co-driver's name holds the car's number, so two cars' co-drivers are never one person by name
// (their entry drivers may share a last name).
void SessionBuilder::ChangeDriver(const SimPassage& passage) {
  const SimCar& car = field_[passage.car];
  CarState& state = cars_[passage.car];
  // An empty name stands for the entry's driver, so the first change brings the co-driver in and
  // later ones alternate. A lap completed by the same passage has already gone out under the
  // earlier name.
  const bool coDriverIn = state.driver.isEmpty() || state.driver == car.driver;
  state.driver = coDriverIn ? QStringLiteral("Relief ") + car.driver.section(u' ', 1) + u'-' +
                                  QString::fromLatin1(car.number)
                            : car.driver;
  QByteArray line = "$Cordane:DRIVERID";
  for (const QByteArray& field : {QByteArray("x"), QByteArray::number(car.transponder), QByteArray("y"),
                                  QByteArray::number(coDriverIn ? 1 : 0), FeedText(state.driver)}) {
    line += kFeedSeparator + field;
  }
  Send(passage.time, line + "\r\n");
}

// A section is timed when the car crossed its start line and has not crossed its end line since.
void SessionBuilder::SendSections(const SimPassage& passage) {
  const SimCar& car = field_[passage.car];
  CarState& state = cars_[passage.car];
  for (const SimSection& section : track_.sections) {
    if (!section.reported || section.endLine != passage.line) continue;
    const int64_t started = state.lastCrossing[section.startLine];
    // Skips a car that has not crossed the start line, and one that has crossed the end line
    // since. With the start at 1000 and the end line last crossed at 900, a passage at 1500 gives
    // 500. A section that starts and ends on the same line compares equal and is not timed here.
    if (started < 0 || state.lastCrossing[passage.line] >= started) continue;
    const FeedSectionTime time{
        car.number,     car.transponder, section.name, TimeOfDay(passage.time), passage.time - started,
        passage.lap - 1};
    session_.record.sections.append({time, flags_.At(passage.time)});
    Send(passage.time, writer_.Write(time));
  }
  // Must come after the loop, which still needs the previous crossing of this line; stored
  // earlier, the current time would make every section look as if it had already ended.
  state.lastCrossing[passage.line] = passage.time;
}

// Practice and qualifying order: the best lap first (of two equal ones the earlier), then the cars
// without one by laps and by who completed that lap earlier, then by entry.
bool SessionBuilder::BestLapAhead(int car, int other) const {
  const CarState& a = cars_[car];
  const CarState& b = cars_[other];
  // Each test below is reached only when the ones above are tied. The last one, the car index,
  // cannot tie for two different cars, so the order is strict: it can serve as a sort comparison
  // and gives no two cars the same position.
  if ((a.bestLapTime > 0) != (b.bestLapTime > 0)) return a.bestLapTime > 0;
  if (a.bestLapTime > 0 && a.bestLapTime != b.bestLapTime) return a.bestLapTime < b.bestLapTime;
  if (a.bestLapTime > 0 && a.bestSetAt != b.bestSetAt) return a.bestSetAt < b.bestSetAt;
  if (a.laps != b.laps) return a.laps > b.laps;
  // Both cars have the same number of laps here; the test for 0 is needed because a car that has
  // not started has no lap ends at all.
  if (a.laps >= 0 && a.lapEnds[a.laps] != b.lapEnds[b.laps]) return a.lapEnds[a.laps] < b.lapEnds[b.laps];
  return car < other;
}

// Race order: more laps first, then who completed that lap earlier (cars handled earlier at the
// same moment count as earlier). In practice and qualifying every car has a position of its own, 1 to
// the number of cars, by best lap.
int SessionBuilder::PositionOf(int car) const {
  int ahead = 0;
  for (int other = 0; other < cars_.size(); ++other) {
    if (other == car) continue;
    // In a race this holds only for a car that has just completed its lap: others on the same lap
    // were handled before it and are therefore ahead. If it reaches lap 5 while the others have 6,
    // 5 and 4, two are ahead and it is third.
    if (options_.session == SessionKind::Race ? cars_[other].laps >= cars_[car].laps
                                              : BestLapAhead(other, car))
      ++ahead;
  }
  return ahead + 1;
}

// Finds the car directly in front by laps and time, whatever the session, or -1 if no other car
// has as many laps. Of the cars with at least as many laps it takes those with the fewest and,
// among them, the last to complete that lap.
int SessionBuilder::CarAhead(int car) const {
  const int laps = cars_[car].laps;
  int ahead = -1;
  for (int other = 0; other < cars_.size(); ++other) {
    if (other == car || cars_[other].laps < laps) continue;
    // On equal times the later index wins, because cars of the same moment are handled in index
    // order and the later one is the nearer.
    if (ahead < 0 || cars_[other].laps < cars_[ahead].laps ||
        (cars_[other].laps == cars_[ahead].laps &&
         cars_[other].lapEnds[cars_[other].laps] >= cars_[ahead].lapEnds[cars_[ahead].laps]))
      ahead = other;
  }
  return ahead;
}

// Rank by best lap among the cars that have one, 0 for a car without. Equal times go to the lap
// set earlier, then to the lower index, so no rank is given twice.
int SessionBuilder::OverallRankOf(int car) const {
  const CarState& mine = cars_[car];
  if (mine.bestLapTime <= 0) return 0;
  int rank = 1;
  for (int other = 0; other < cars_.size(); ++other) {
    const CarState& theirs = cars_[other];
    if (other == car || theirs.bestLapTime <= 0) continue;
    if (theirs.bestLapTime < mine.bestLapTime ||
        (theirs.bestLapTime == mine.bestLapTime &&
         (theirs.bestSetAt < mine.bestSetAt || (theirs.bestSetAt == mine.bestSetAt && other < car))))
      ++rank;
  }
  return rank;
}

// The centre of the state changes: the car's lap data is updated first, since position, leader and
// ranks are all worked out from it, and the messages follow. Lap 0 is the start crossing and
// passes through here as well.
void SessionBuilder::CompleteLap(const SimPassage& passage) {
  const int lap = passage.lap;
  const int64_t now = passage.time;
  CarState& state = cars_[passage.car];
  state.laps = lap;
  state.lapEnds.resize(lap + 1);
  state.lapEnds[lap] = now;
  // The start crossing has no lap before it, so its lap time is 0 and it is kept out of the best
  // lap below.
  const int64_t lapTime = lap > 0 ? now - state.lapEnds[lap - 1] : 0;
  // The comparison is strict, so a later lap of the same time does not replace the earlier one.
  if (lap > 0 && (state.bestLapTime == 0 || lapTime < state.bestLapTime)) {
    state.bestLapTime = lapTime;
    state.bestLap = lap;
    state.bestSetAt = now;
  }
  if (passage.pitLap) {
    ++state.pitStops;
    state.lastPitLap = lap;
  }
  // Depends on state.laps being set above: the race order counts the others that have reached this
  // lap already.
  const int position = PositionOf(passage.car);
  if (session_.lapOrders.size() <= lap) session_.lapOrders.resize(lap + 1);
  // Cars are added as they complete the lap, so each list is in the order of completion.
  session_.lapOrders[lap].append(field_[passage.car].number);
  const char flag = flags_.At(now);
  const int previousLeader = leader_;
  if (position == 1) {
    // Neither the first leader nor a new leader at the start crossing counts as a lead change.
    if (leader_ >= 0 && leader_ != passage.car && lap > 0) ++leadChanges_;
    leader_ = passage.car;
    if (lap > 0) {
      ++state.lapsLed;
      ++(flag == 'Y' ? yellowLaps_ : greenLaps_);
    }
  }

  const SimCar& car = field_[passage.car];
  FeedCompletedLap message;
  // A key of its own for each car and lap: the car's index plus one above the low 16 bits, the lap
  // within them. The car at index 2 on lap 5 gets 0x30005. The limit of 2000 laps keeps the lap
  // from running into the car's part.
  message.lapKey = FeedHex((static_cast<int64_t>(passage.car) + 1) * 0x10000 + lap);
  message.position = position;
  message.number = car.number;
  message.transponder = car.transponder;
  message.laps = lap;
  message.elapsed = now;
  message.lapTime = lapTime;
  message.pitLap = passage.pitLap;
  message.bestLapTime = state.bestLapTime;
  message.bestLap = state.bestLap;
  const CarState& leader = cars_[leader_];
  message.timeBehindLeader = now - leader.lapEnds[lap];
  message.lapsBehindLeader = leader.laps - lap;
  const int ahead = CarAhead(passage.car);
  // The car found has at least as many laps, so its end of this same lap exists. If it completed
  // the lap at 400.0 s and this car at 402.5 s, the gap is 2.5 s, even if it has driven further
  // laps since.
  if (ahead >= 0) {
    message.timeBehindAhead = now - cars_[ahead].lapEnds[lap];
    message.lapsBehindAhead = cars_[ahead].laps - lap;
  }
  message.overallRank = OverallRankOf(passage.car);
  message.overallBestTime = state.bestLapTime;
  message.status = passage.pitLap ? QStringLiteral("In Pit") : QStringLiteral("Active");
  message.flag = flag;
  message.pitStops = state.pitStops;
  message.lastPitLap = state.lastPitLap;
  message.startPosition = car.gridPosition;
  message.lapsLed = state.lapsLed;
  message.driver = state.driver.isEmpty() ? car.driver : state.driver;
  session_.record.laps.append(message);
  Send(now, writer_.Write(message));
  state.reportedPosition = position;
  // Kept so that SendMovedPositions can repeat the message when another car's lap changes this
  // car's place.
  state.lastLap = message;
  // When the order goes by best lap, one lap can move other cars too, and these calls report them.
  // They run after this car's own position has been stored.
  if (Qualifying()) {
    SendQualifyingStandings(passage.car, now);
  } else if (options_.session == SessionKind::Practice) {
    SendMovedPositions(passage.car, now);
  }
  SendRaceControl(passage, message, previousLeader);
  // A flag change of the same moment is sent before the lap is counted, so this message brings the
  // leader, the lap counts and the average speed up to date.
  if (position == 1 && lap > 0) SendFlag(now);
}

// The series' opening texts (its manufacturer points and the pit lane opening) and its first heartbeat.
void SessionBuilder::SendSeriesPreamble() {
  Send(0, series_.Write(
              FeedSeriesMessage{'N', ' ', options_.startTime,
                                QStringLiteral("Manufacturer Points: Corvane 120, Haruda 95, Lorent 80")}));
  Send(0, series_.Write(FeedSeriesMessage{'N', ' ', options_.startTime, QStringLiteral("PITS ARE OPEN")}));
  SendSeriesHeartbeat(0);
}

void SessionBuilder::SendSeriesHeartbeat(int64_t elapsed) {
  const FeedFlag totals = FlagTotalsAt(elapsed);
  FeedSeriesHeartbeat beat;
  beat.eventName = EventName();
  beat.trackName = track_.name;
  beat.miles = track_.miles;
  beat.oval = options_.track == TrackKind::Oval;
  // The series heartbeat carries whole seconds here, so fractions of a second are dropped.
  beat.greenSeconds = totals.greenTime / UnitsPerSecond();
  beat.yellowSeconds = totals.yellowTime / UnitsPerSecond();
  beat.flag = totals.flag;
  // Period numbers count from 1, the list from 0.
  beat.flagStart = flags_.Periods()[totals.period - 1].start;
  beat.timeOfDay = options_.startTime + elapsed / UnitsPerSecond();
  beat.elapsed = elapsed / UnitsPerSecond();
  beat.startOfDay = TimeOfDay(0);
  beat.totalLaps = options_.laps;
  // Can be fixed because Build and SendPreamble send this heartbeat only in qualifying.
  beat.runType = "Q";
  beat.status = QStringLiteral("Running");
  Send(elapsed, series_.Write(beat));
}

// The car's qualifying standing after each of its laps: ranked by best lap, the first lap its warm-up
// and the next four its timed laps.
void SessionBuilder::SendQualifying(int car, int64_t elapsed) {
  // Stores the rank and position it is about to send, which is how SendQualifyingStandings later
  // sees whether a car has moved. It can be called for a car without a completed lap; its lap
  // count is then raised from -1 to 0.
  CarState& state = cars_[car];
  const SimCar& sim = field_[car];
  FeedQualifying q;
  q.transponder = sim.transponder;
  q.position = PositionOf(car);
  q.qualifyingPosition = OverallRankOf(car);
  state.reportedQualifyingRank = q.qualifyingPosition;
  state.reportedPosition = q.position;
  q.startPosition = sim.gridPosition;
  q.bestLapTime = state.bestLapTime;
  q.bestLap = state.bestLap;
  q.laps = std::max(0, state.laps);
  q.lastLapTime = q.laps > 0 ? state.lapEnds[q.laps] - state.lapEnds[q.laps - 1] : 0;
  q.elapsed = elapsed;
  constexpr int kQualifyingLaps = 5;
  for (int lap = 1; lap <= std::min(q.laps, kQualifyingLaps); ++lap)
    q.qualifyingLapTimes[lap - 1] = state.lapEnds[lap] - state.lapEnds[lap - 1];
  // The time from the end of the warm-up to the end of lap 5. With lap ends at 60 s for lap 1 and
  // 252 s for lap 5, the four timed laps took 192 s.
  if (q.laps >= kQualifyingLaps) q.qualifyingTime = state.lapEnds[kQualifyingLaps] - state.lapEnds[1];
  q.status = flags_.At(elapsed) == 'K' ? 204 : 200;  // "Four Lap" once the session is over
  // leaderBest becomes the fastest best lap of all, aheadBest the slowest one that is still faster
  // than this car's. With 40.0 and 40.5 against its own 41.0, the gaps are 1.0 to the leader and
  // 0.5 to the car ahead.
  int64_t leaderBest = state.bestLapTime;
  int64_t aheadBest = 0;
  for (const CarState& other : cars_) {
    if (other.bestLapTime <= 0) continue;
    leaderBest = leaderBest <= 0 ? other.bestLapTime : std::min(leaderBest, other.bestLapTime);
    if (other.bestLapTime < state.bestLapTime) aheadBest = std::max(aheadBest, other.bestLapTime);
  }
  // As many decimals as the time unit can show: four at 0.1 ms, three at 1 ms.
  const int digits = options_.timeFactor == 10 ? 4 : 3;
  auto gap = [&](int64_t units) {
    return state.bestLapTime <= 0
               ? QByteArray("--.---")
               : QByteArray::number(static_cast<double>(units) / UnitsPerSecond(), 'f', digits);
  };
  q.gapToLeader = gap(state.bestLapTime - leaderBest);
  // No faster car leaves aheadBest at 0, and the gap is then given as zero instead of the whole
  // lap time.
  q.gapToAhead = gap(aheadBest > 0 ? state.bestLapTime - aheadBest : 0);
  q.pitStops = state.pitStops;
  q.lastPitLap = state.lastPitLap;
  q.number = sim.number;
  q.firstName = sim.driver.section(u' ', 0, 0);
  q.lastName = sim.driver.section(u' ', 1);
  q.className = EntryFieldsOf(sim).first();
  q.makerCode = sim.makerCode;
  q.team = sim.team;
  q.qualifyingId = car + 1;
  Send(elapsed, series_.Write(q));
}

// After a lap the car's standing, then that of every car the lap moved to another place.
void SessionBuilder::SendQualifyingStandings(int car, int64_t elapsed) {
  SendQualifying(car, elapsed);
  for (int other = 0; other < cars_.size(); ++other) {
    const CarState& state = cars_[other];
    // Both places are compared because cars without a best lap all have rank 0 but still hold
    // different positions. A car with no position reported yet is not sent for a change of
    // position alone.
    if (other != car && (state.reportedQualifyingRank != OverallRankOf(other) ||
                         (state.reportedPosition > 0 && state.reportedPosition != PositionOf(other))))
      SendQualifying(other, elapsed);
  }
}

// After a practice lap, the last lap message again of every car the lap moved to another place, with
// its new position.
void SessionBuilder::SendMovedPositions(int car, int64_t elapsed) {
  for (int other = 0; other < cars_.size(); ++other) {
    CarState& state = cars_[other];
    const int position = PositionOf(other);
    // A reported position of 0 means the car has no lap message yet that could be repeated.
    if (other == car || state.reportedPosition == 0 || state.reportedPosition == position) continue;
    // Only position and rank are renewed; the lap's own figures stay as they were. The repeat goes
    // out as a line but is not added to the recorded laps.
    state.lastLap.position = position;
    state.lastLap.overallRank = OverallRankOf(other);
    state.reportedPosition = position;
    Send(elapsed, writer_.Write(state.lastLap));
  }
}

// Every telemetryMs while the car is on track, from its first timing line to its last.
void SessionBuilder::PlanTelemetry(QList<Happening>& happenings) const {
  if (options_.telemetryMs == 0) return;
  const int64_t step = int64_t{options_.telemetryMs} * options_.timeFactor;
  QList<int64_t> first(field_.size(), -1);
  QList<int64_t> last(field_.size(), -1);
  for (const SimPassage& passage : passages_) {
    if (first[passage.car] < 0) first[passage.car] = passage.time;
    last[passage.car] = passage.time;
  }
  for (int car = 0; car < field_.size(); ++car) {
    if (first[car] < 0) continue;
    // Starts at the first multiple of the step that is not before the car's first passage: 1234
    // with a step of 500 gives 1733 / 500 = 3, so 1500. All cars thus share the same sample times.
    for (int64_t time = (first[car] + step - 1) / step * step; time <= last[car]; time += step)
      happenings.append({time, Happening::Telemetry, car});
  }
}

void SessionBuilder::SendTelemetry(int car, int64_t elapsed) {
  const CarState& state = cars_[car];
  const QByteArray& number = field_[car].number;
  const int64_t second = elapsed / UnitsPerSecond();
  Send(elapsed, series_.Write(SimTelemetryAt(number, car, second, state.pitStops, state.lastPitLap)));
  // Exact, because PlanTelemetry places samples on multiples of this interval. At 500 ms every
  // tenth sample falls on a multiple of 5 s, where each car on track also gets a biometric
  // message. With an interval of 0 nothing is planned, so the division is not reached.
  const int64_t sample = elapsed / (int64_t{options_.telemetryMs} * options_.timeFactor);
  if (sample % kTelemetryPerBiometric == 0) Send(elapsed, series_.Write(SimBiometricAt(number, car, second)));
}

void SessionBuilder::BuildStandings() {
  QList<int> order(cars_.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  // A car that did not take the start has no lap ends, so its total is 0.
  auto total = [this](int car) { return cars_[car].laps < 0 ? 0 : cars_[car].lapEnds[cars_[car].laps]; };
  // Cars level on laps and time keep their index order, as the list starts out sorted by index and
  // the sort is stable.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (options_.session != SessionKind::Race) return BestLapAhead(a, b);
    return cars_[a].laps != cars_[b].laps ? cars_[a].laps > cars_[b].laps : total(a) < total(b);
  });
  for (int i = 0; i < order.size(); ++i) {
    const CarState& state = cars_[order[i]];
    session_.standings.append({i + 1, field_[order[i]].number, std::max(0, state.laps), total(order[i]),
                               state.bestLapTime, state.bestLap, state.pitStops, state.lapsLed});
  }
}

}  // namespace

// Returns the first broken rule as text, or an empty string when the options can be used. Generate
// takes the options as they are, so these ranges are preconditions for SessionBuilder, such as a
// time factor above 0 for its divisions and the lap limit for the lap keys.
QString FeedSimOptions::Validate() const {
  if (cars < 1 || cars > kMaxCars) return QStringLiteral("cars must be 1 to %1").arg(kMaxCars);
  if (laps < 1 || laps > kMaxLaps) return QStringLiteral("laps must be 1 to %1").arg(kMaxLaps);
  if (splits < kMinSplits || splits > kMaxSplits)
    return QStringLiteral("splits must be %1 to %2").arg(kMinSplits).arg(kMaxSplits);
  if (timeFactor != 1 && timeFactor != 10) return QStringLiteral("the time factor must be 1 or 10");
  if (pitEvery < 0) return QStringLiteral("pit stop interval must not be negative");
  if (yellowFlags < -1 || yellowFlags > kMaxYellows)
    return QStringLiteral("yellow flags must be -1 (automatic) to %1").arg(kMaxYellows);
  if (startTime < 0) return QStringLiteral("the start time must not be before 1970");
  if (driverChangeEvery < 0) return QStringLiteral("the driver change interval must not be negative");
  if (runId < 1) return QStringLiteral("the run id must be above 0");
  if (classes < 1 || classes > kMaxClasses) return QStringLiteral("classes must be 1 to %1").arg(kMaxClasses);
  if (telemetryMs != 0 && (telemetryMs < kMinTelemetryMs || telemetryMs > kMaxTelemetryMs))
    return QStringLiteral("the telemetry interval must be 0 (none) or %1 to %2 ms")
        .arg(kMinTelemetryMs)
        .arg(kMaxTelemetryMs);
  return {};
}

FeedSimulator::FeedSimulator(FeedSimOptions options) : options_(std::move(options)) {}

// Each call starts a new builder from the stored options, so nothing carries over from one session
// to the next.
FeedSimSession FeedSimulator::Generate() const { return SessionBuilder(options_).Build(); }

}  // namespace tarvik
