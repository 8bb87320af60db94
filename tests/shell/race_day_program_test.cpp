// A race day as the program meets it at a track: the built program, started the way its user starts it
// (a data folder with its settings file and a track map, so that start-up loads the map), takes a
// practice, a qualifying and a race from one timing server connection. The qualifying is announced by
// its heartbeat, the race by its run information. Each session must end up in its own
// "<event>_<code>.abs" with its own rows and nothing else, whatever the new session's clear reloads.
#include <gtest/gtest.h>

#include <QDir>

#include "completed_laps.h"
#include "feed_simulator.h"
#include "program_run_fixture.h"

namespace tarvik {
namespace {

struct DaySession {
  SessionKind kind;
  int cars;
  int laps;
  QString code;
};

// Each session has its own number of cars, so a car left over from the one before shows.
const QList<DaySession> kDay = {
    {SessionKind::Practice, 5, 3, "P.I"},
    {SessionKind::Qualifying, 4, 2, "Q.I"},
    {SessionKind::Race, 3, 4, "R.I"},
};

const QString kEvent = QStringLiteral("Harlow Park Grand Prix");

FeedSimSession Generate(const DaySession& day, int run) {
  FeedSimOptions options;
  options.seed = 33;
  options.cars = day.cars;
  options.laps = day.laps;
  options.session = day.kind;
  options.runId = run;
  return FeedSimulator(options).Generate();
}

// The session's lines as the simulator sends them (a heartbeat with the new code opens the session),
// or, with `runFirst`, opened by its run information instead: "$R $R $T $R" and then the rest.
QByteArray SessionLines(const FeedSimSession& session, bool runFirst) {
  QList<QByteArray> lines;
  for (const FeedSimEvent& event : session.events) lines.append(event.line);
  if (!runFirst) return lines.join();
  const auto takeFirst = [&lines](const char* tag) {
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [tag](const QByteArray& line) { return line.startsWith(tag); });
    return lines.takeAt(at - lines.begin());
  };
  const QByteArray run = takeFirst("$R");
  const QByteArray track = takeFirst("$T");
  return run + run + track + run + lines.join();
}

class RaceDayProgramTest : public test::ProgramRunTest {};

TEST_F(RaceDayProgramTest, EachSessionOfTheDayIsKeptInItsOwnFile) {
  QList<FeedSimSession> sessions;
  for (int i = 0; i < kDay.size(); ++i) sessions.append(Generate(kDay[i], i + 1));
  Start();
  ASSERT_TRUE(WaitForConnection()) << "the program never connected";
  for (int i = 0; i < sessions.size(); ++i) {
    // The race follows a qualifying: announced by a heartbeat it would be joined to it.
    client_->write(SessionLines(sessions[i], kDay[i].kind == SessionKind::Race));
    client_->flush();
    ASSERT_TRUE(WaitForLaps(DatabaseFolder() + kEvent + "_" + kDay[i].code + ".abs",
                            test::CompletedLaps(sessions[i])))
        << kDay[i].code.toStdString() << " never got its laps; files: "
        << QDir(DatabaseFolder()).entryList({"*.abs"}).join(", ").toStdString();
  }
  program_.terminate();
  ASSERT_TRUE(program_.waitForFinished(60000));

  for (int i = 0; i < sessions.size(); ++i) {
    SCOPED_TRACE(kDay[i].code.toStdString());
    const QString database = DatabaseFolder() + kEvent + "_" + kDay[i].code + ".abs";
    const QString other = "SessionCode <> '" + kDay[i].code + "'";
    EXPECT_EQ(test::QueryNumber(database, "SELECT COUNT(*) FROM SessionLog"),
              test::CompletedLaps(sessions[i]));
    EXPECT_EQ(test::QueryNumber(database, "SELECT COUNT(*) FROM Competitors"), kDay[i].cars);
    for (const char* table : {"SessionLog", "Competitors", "LineCrossingLog", "SectionLog", "SectionInfo"})
      EXPECT_EQ(
          test::QueryNumber(database, QStringLiteral("SELECT COUNT(*) FROM ") + table + " WHERE " + other), 0)
          << table;
    EXPECT_EQ(test::QueryNumber(database, "SELECT COUNT(*) FROM SessionInfo WHERE SessionCode = '" +
                                              kDay[i].code + "' AND TrackName IS NOT NULL"),
              1);
  }
  // No session file is named from a cleared session (the series and the run name before).
  QStringList databases = QDir(DatabaseFolder()).entryList({"*.abs"});
  databases.removeIf(
      [](const QString& name) { return name.endsWith("_Weather.abs") || name == "tarvik.abs"; });
  databases.sort();
  EXPECT_EQ(databases, QStringList({kEvent + "_P.I.abs", kEvent + "_Q.I.abs", kEvent + "_R.I.abs"}));
}

}  // namespace
}  // namespace tarvik
