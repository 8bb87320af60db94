// feedsim: the synthetic timing server. Writes a generated race in the timing feed's format to a file
// or stdout, or serves it over TCP on 127.0.0.1, in real time, faster, or as fast as possible.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "feed_pacing.h"
#include "feed_server.h"
#include "feed_simulator.h"
#include "sim_track_map.h"
#include "tavrel_reports.h"

namespace tarvik {
namespace {

// What the command line decides, filled in by ParseSettings and passed on as const. `port` is
// optional, not a number with a special value, because 0 already means "pick a free port"; whether
// it is set decides between Serve and WriteToFile.
struct Settings {
  FeedSimOptions options;
  bool startGiven = false;
  QString out;
  std::optional<quint16> port;
  double speed = 1.0;
  bool loop = false;
  QString mapFolder;
  QString reports;  // folder for the timing system's reports of the session
};

// Prints the message to stderr and ends the process with exit code 2. It does not return, so the
// code after a failed check may rely on the checked condition. std::exit does not unwind the
// stack: destructors of the callers' locals do not run.
void Fail(const QString& message) {
  std::fprintf(stderr, "feedsim: %s\n", qPrintable(message));
  std::exit(2);
}

// An absent option yields `fallback`. A given one must parse as a whole number and fit T: 70000
// for the quint16 port parses, but lies above 65535 and is refused instead of wrapping to 4464.
template <typename T>
T NumberOption(const QCommandLineParser& parser, const QString& name, T fallback) {
  if (!parser.isSet(name)) return fallback;
  bool ok = false;
  const qlonglong value = parser.value(name).toLongLong(&ok);
  if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
    Fail(QStringLiteral("--%1 needs a whole number, not \"%2\"").arg(name, parser.value(name)));
  return static_cast<T>(value);
}

Settings ParseSettings(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Synthetic timing server: writes or serves a generated race in the timing feed's format.\n"
      "Without --port the session goes to --out (default: stdout).");
  parser.addHelpOption();
  parser.addOptions({
      {"out", "Write the session to <file> (\"-\" for stdout).", "file"},
      {"port", "Serve the session on 127.0.0.1:<port> (0 picks a free port).", "port"},
      {"seed", "Seed of the session (default 1).", "n"},
      {"cars", "Number of cars, 1 to 200 (default 20).", "n"},
      {"laps", "Race distance in laps, 1 to 2000 (default 50).", "n"},
      {"track", "Track kind: road or oval (default road).", "kind"},
      {"session", "Session kind: race, practice, or qualifying with the series' messages (default race).",
       "kind"},
      {"telemetry", "Send each car's telemetry every <ms> milliseconds, 100 to 60000 (default: none).", "ms"},
      {"driver-changes", "A co-driver takes over at every <n>th pit stop of a car, 0 for none (default 2).",
       "n"},
      {"splits", "Split sections of the track, 6 to 20 (default 8).", "n"},
      {"classes", "Classes the field is split into, taken in turn down the grid, 1 to 4 (default 1).", "n"},
      {"time-factor", "Feed time units per millisecond: 10 or 1 (default 10).", "n"},
      {"start", "Green flag time, seconds since 1970 UTC (default: now).", "seconds"},
      {"speed", "Pace: 1 real time, 10 ten times faster, 0 as fast as possible (default 1).", "factor"},
      {"loop", "Start the session again (as a new run) whenever it ends."},
      {"map", "Write the track map of the track (map.csv, map_Pit.csv) into <folder> first.", "folder"},
      {"reports", "Also write the session's four timing-system reports (CSV) into <folder>.", "folder"},
  });
  // Prints the help or an error for an unknown option and ends the process itself, so what follows
  // sees only a command line that parsed.
  parser.process(app);
  if (!parser.positionalArguments().isEmpty())
    Fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

  Settings settings;
  FeedSimOptions& options = settings.options;
  // Parsed apart from the other numbers because a seed may use the full unsigned 64-bit range, and
  // the signed parse in NumberOption stops at 2^63 - 1.
  if (parser.isSet("seed")) {
    bool ok = false;
    options.seed = parser.value("seed").toULongLong(&ok);
    if (!ok) Fail(QStringLiteral("--seed needs a whole number, not \"%1\"").arg(parser.value("seed")));
  }
  options.cars = NumberOption<int>(parser, "cars", options.cars);
  options.laps = NumberOption<int>(parser, "laps", options.laps);
  options.splits = NumberOption<int>(parser, "splits", options.splits);
  options.classes = NumberOption<int>(parser, "classes", options.classes);
  // The fallback is 2, not the struct's own 0: a session started from the command line has
  // co-driver changes unless 0 is asked for.
  options.driverChangeEvery = NumberOption<int>(parser, "driver-changes", 2);
  options.timeFactor = NumberOption<int>(parser, "time-factor", options.timeFactor);
  // Kept beside the time itself, since a given start may equal the default value; SessionSource
  // reads the clock only when this is false.
  settings.startGiven = parser.isSet("start");
  options.startTime = NumberOption<int64_t>(parser, "start", options.startTime);
  if (parser.isSet("track")) {
    const QString kind = parser.value("track").toLower();
    if (kind != "road" && kind != "oval") Fail(QStringLiteral("--track must be road or oval"));
    options.track = kind == "oval" ? TrackKind::Oval : TrackKind::Road;
  }
  if (parser.isSet("session")) {
    const QString kind = parser.value("session").toLower();
    if (kind != "race" && kind != "qualifying" && kind != "practice")
      Fail(QStringLiteral("--session must be race, qualifying or practice"));
    options.session = kind == "qualifying" ? SessionKind::Qualifying
                      : kind == "practice" ? SessionKind::Practice
                                           : SessionKind::Race;
  }
  options.telemetryMs = NumberOption<int>(parser, "telemetry", options.telemetryMs);
  // Runs once the session options are all in place, since FeedSimulator::Generate requires options
  // that passed this check.
  if (const QString error = options.Validate(); !error.isEmpty()) Fail(error);
  // Filled only when the option is present, so `--port 0` still means serving.
  if (parser.isSet("port")) settings.port = NumberOption<quint16>(parser, "port", 0);
  if (parser.isSet("speed")) {
    bool ok = false;
    settings.speed = parser.value("speed").toDouble(&ok);
    // The form !(speed >= 0) also refuses NaN, which compares false with everything; a plain speed
    // < 0 would let it through. The upper limit keeps infinity out.
    if (!ok || !(settings.speed >= 0) || settings.speed > 1e6)
      Fail(QStringLiteral("--speed must be 0 or more"));
  }
  settings.out = parser.value("out");
  // `--out -` is not empty, so naming stdout explicitly rules out --port as well.
  if (settings.port && !settings.out.isEmpty()) Fail(QStringLiteral("choose either --out or --port"));
  settings.loop = parser.isSet("loop");
  settings.mapFolder = parser.value("map");
  settings.reports = parser.value("reports");
  // main builds the reports from options.startTime, while a feed without --start takes the clock
  // at the moment a pass is generated. Only a given start gives both the same times.
  if (!settings.reports.isEmpty() && !settings.startGiven)
    Fail(QStringLiteral("--reports needs --start, so that the reports and the feed are the same session"));
  return settings;
}

// Each pass is a new run of the same race: a new run id, and a clock that starts now unless fixed.
FeedSessionSource SessionSource(const Settings& settings) {
  // Captures a copy of the settings, so the source stays valid after the caller's object is gone.
  // The seed is left alone, which is what repeats the race; with the default run id of 1, passes
  // 0, 1 and 2 get run ids 1, 2 and 3.
  return [settings](int pass) {
    FeedSimOptions options = settings.options;
    options.runId = settings.options.runId + pass;
    if (!settings.startGiven) options.startTime = QDateTime::currentSecsSinceEpoch();
    return FeedSimulator(options).Generate();
  };
}

// Returns 0 after a single pass and 1 as soon as a pass cannot be written. With --loop a failed
// write is the only way out of the loop. The output is opened once before it, so looped passes
// follow one another in the same file instead of replacing each other.
int WriteToFile(const Settings& settings) {
  QFile out;
  if (settings.out.isEmpty() || settings.out == "-") {
    if (!out.open(stdout, QIODevice::WriteOnly)) Fail(QStringLiteral("cannot write to stdout"));
  } else {
    out.setFileName(settings.out);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      Fail(QStringLiteral("cannot write %1: %2").arg(settings.out, out.errorString()));
  }
  const FeedSessionSource source = SessionSource(settings);
  for (int pass = 0;; ++pass) {
    if (!WriteSessionPaced(out, source(pass), settings.speed)) return 1;
    // Hands over what is still buffered, so the end of a pass does not wait for the next one to
    // fill the buffer.
    out.flush();
    if (!settings.loop) return 0;
  }
}

// The track is built from its kind and split count alone, so the map needs no generated session
// and does not change with the seed.
void WriteMap(const Settings& settings) {
  const SimTrack track = BuildSimTrack(settings.options.track, settings.options.splits);
  if (const QString error = WriteSimTrackMap(track, settings.mapFolder); !error.isEmpty()) Fail(error);
}

// settings.port must be set, as it is dereferenced unchecked; main calls this only when it is.
int Serve(QCoreApplication& app, const Settings& settings) {
  FeedServer server(SessionSource(settings), settings.speed, settings.loop);
  QString error;
  if (!server.Listen(*settings.port, &error))
    Fail(QStringLiteral("cannot listen on port %1: %2").arg(*settings.port).arg(error));
  // Prints the port the server reports, not the one asked for, because with `--port 0` the number
  // is known only after Listen. It goes to stderr, like the error messages.
  std::fprintf(stderr, "feedsim: serving on 127.0.0.1:%u\n", static_cast<unsigned>(server.Port()));
  // Connected before exec() because quitting takes effect only on a running event loop; Finished
  // then ends exec() and its result becomes the exit code.
  QObject::connect(&server, &FeedServer::Finished, &app, &QCoreApplication::quit);
  return app.exec();
}

}  // namespace
}  // namespace tarvik

// The map and the reports are written before the feed starts, so a failure there ends the program
// with no line sent.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("feedsim");
  const tarvik::Settings settings = tarvik::ParseSettings(app);
  if (!settings.mapFolder.isEmpty()) tarvik::WriteMap(settings);
  QString error;
  // Generates the session separately from the feed. It equals the feed's pass 0, which has the
  // same seed, the same given start and run id + 0; later passes of a loop differ from the reports
  // in their run id.
  if (!settings.reports.isEmpty() &&
      !tarvik::WriteTavrelReportFiles(tarvik::FeedSimulator(settings.options).Generate(), settings.reports,
                                      &error))
    tarvik::Fail(QStringLiteral("cannot write the reports: ") + error);
  return settings.port ? tarvik::Serve(app, settings) : tarvik::WriteToFile(settings);
}
