#pragma once
// A synthetic race from the feed simulator decoded into the live model and a fresh session database,
// one message per decoder call as the input dispatcher drains the buffer. For the windows' tests.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik::test {

class DecodedRace {
 public:
  // Decodes the whole race; the database lives in the object's own folder until it is destroyed.
  FeedSimSession Decode(const FeedSimOptions& options) {
    folders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    EXPECT_TRUE(SessionDatabase.IsOpen());
    FeedSimSession session = FeedSimulator(options).Generate();
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("kastrow.ini")));
    QByteArray buffer;
    SessionDatabase.Begin();
    for (const FeedSimEvent& event : session.events) {
      buffer += event.line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    SessionDatabase.Commit();
    EXPECT_EQ(decoder.ErrorCount, 0) << decoder.ResultText.toStdString();
    return session;
  }
  // The session database the race was decoded into.
  QString DatabaseFile() const { return dir_.filePath(QStringLiteral("session.abs")); }
  ~DecodedRace() {
    CloseSessionDatabase();
    if (!folders_.DataFolder.isEmpty()) TheSessionDatabaseFolders = folders_;
  }

 private:
  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
};

// Options of a race with pit stops and a caution: `cars` cars over `laps` laps, stops every 4 laps.
inline FeedSimOptions RaceWithPitStops(int cars, int laps) {
  FeedSimOptions options;
  options.seed = 23;
  options.cars = cars;
  options.laps = laps;
  options.pitEvery = 4;
  options.yellowFlags = 1;
  return options;
}

}  // namespace tarvik::test
