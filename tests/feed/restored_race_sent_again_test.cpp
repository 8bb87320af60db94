// A session brought back from its database (a restart of the program, then Restore Session) while the
// timing server sends the race again from its start: each crossing, lap and section time it sends a
// second time is recognised and takes the row it had, with the lap and time of day it had.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_restore.h"
#include "model/track_configuration.h"
#include "platform/database.h"

namespace tarvik {
namespace {

// A crossing's row as the file holds it: what identifies it, and the lap and time of day it was given.
using CrossingRows = QMap<QString, QString>;

CrossingRows ReadCrossingRows() {
  CrossingRows rows;
  Query query(SessionDatabase);
  query.SetSql(
      QStringLiteral("SELECT SessionCode, Number, TimeLine, ElapsedTime, Lap, TOD FROM LineCrossingLog"));
  for (query.Open(); !query.Eof(); query.Next()) {
    const QString key = QStringList{query.Field(0).toString(), query.Field(1).toString(),
                                    query.Field(2).toString(), query.Field(3).toString()}
                            .join(u'/');
    const QString value = QStringList{query.Field(4).toString(), query.Field(5).toString()}.join(u'/');
    EXPECT_FALSE(rows.contains(key)) << "crossing " << key.toStdString() << " written twice";
    rows.insert(key, value);
  }
  return rows;
}

int64_t Rows(const char* table) {
  return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
      .toLongLong();
}

int64_t Distinct(const char* columns, const char* table) {
  return SessionDatabase
      .QueryValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2)")
                      .arg(QLatin1String(columns), QLatin1String(table)))
      .toLongLong();
}

class RestoredRaceSentAgainTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    folders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders = {dir_.path() + u'/', dir_.filePath("tarvik"), dir_.filePath("tarvik")};
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    FeedSimOptions options;
    options.seed = 31;
    options.cars = 6;
    options.laps = 8;
    options.pitEvery = 3;
    options.yellowFlags = 1;
    for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) lines_.append(event.line);
  }
  void TearDown() override {
    CloseSessionDatabase();
    TheSessionDatabaseFolders = folders_;
    ResetModelGlobals();
  }
  // The feed lines from..to through a decoder of a program just started, one drain.
  void Decode(qsizetype from, qsizetype to) {
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("kastrow.ini")));
    QByteArray buffer;
    SessionDatabase.Begin();
    for (qsizetype i = from; i < to; ++i) {
      buffer += lines_[i];
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        const QString track = TrackData.TrackDefinitionText;
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
        // The program stores a new track with its session, as it does when a definition arrives.
        if (TrackData.TrackDefinitionText != track) SaveTrackConfiguration();
      }
    }
    SessionDatabase.Commit();
  }
  // A stop of the program at `line` or after it, where a car has crossed the finish line and the lap it
  // completed there has not come: the file holds the crossing and not the lap.
  qsizetype BeforeACompletedLap(qsizetype line) const {
    const auto finishLine = [this](qsizetype i) {
      return lines_[i].startsWith("$L") && lines_[i].contains("\xa6SF\xa6");
    };
    while (line < lines_.size() && !finishLine(line)) ++line;
    while (line < lines_.size() && !lines_[line].startsWith("$C")) ++line;
    return line;
  }
  // The program stops and starts again: the model is empty, the session comes back from its file.
  void Restart() {
    ResetModelGlobals();
    ASSERT_TRUE(RestoreSessionFromDatabase({}, 0).Completed);
  }

  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
  QList<QByteArray> lines_;
};

TEST_F(RestoredRaceSentAgainTest, EveryCrossingLapAndSectionTimeKeepsOneRowWithItsLapAndTimeOfDay) {
  Decode(0, lines_.size());
  const CrossingRows live = ReadCrossingRows();
  const int64_t laps = Rows("SessionLog"), sections = Rows("SectionLog");
  ASSERT_GT(live.size(), 100);

  // The same race in a file of its own: the program is stopped in the middle of it and started again,
  // each time the server sends the race again from its start. The first restart is stopped again while
  // the race is sent again: the standings the file holds then stand laps behind its crossings and
  // sections. The others see the whole race sent again.
  ResetModelGlobals();
  OpenSessionDatabase(QStringLiteral("restarted.abs"), true);
  Decode(0, BeforeACompletedLap(lines_.size() / 2));
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    Restart();
    Decode(0, restart == 1 ? BeforeACompletedLap(lines_.size() / 4) : lines_.size());
    if (restart == 1) continue;
    const CrossingRows again = ReadCrossingRows();
    EXPECT_EQ(again.size(), live.size());
    for (auto row = live.cbegin(); row != live.cend(); ++row)
      EXPECT_EQ(again.value(row.key()).toStdString(), row.value().toStdString())
          << "crossing " << row.key().toStdString() << " (lap/time of day)";
    EXPECT_EQ(Rows("SessionLog"), laps);
    EXPECT_EQ(Distinct("Number, Laps", "SessionLog"), laps);
    EXPECT_EQ(Rows("SectionLog"), sections);
  }
}

}  // namespace
}  // namespace tarvik
