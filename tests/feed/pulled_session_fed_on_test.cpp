// A copy of the program that joins a race late and pulls the session of a copy that followed it from
// the start (the snapshot as the relay serves it), then decodes on top of it the feed that followed the
// snapshot's last lines, and goes on with the live feed: its model and its session file hold the race
// as the first copy's do. The pulls fall in the middle of a pit stop, and twice into one session.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_snapshot.h"
#include "platform/database.h"

namespace tarvik {
namespace {

// What a pull is: the snapshot of the first copy after `sent` lines (the first line from `after` on at
// which a car is in the pit lane), taken while the late copy had decoded `ahead` lines more.
struct Pull {
  qsizetype after = 0;
  qsizetype ahead = 0;
  qsizetype sent = 0;
  QByteArray snapshot;
};

// The key of every row of a log table, with how often it is there.
QMap<QString, int> RowKeys(const QString& table, const QString& key) {
  QMap<QString, int> keys;
  Query query(SessionDatabase);
  query.SetSql(QStringLiteral("SELECT %1 FROM %2").arg(key, table));
  for (query.Open(); !query.Eof(); query.Next()) {
    QStringList fields;
    for (int i = 0; i < query.FieldCount(); ++i) fields.append(query.Field(i).toString());
    ++keys[fields.join(u'/')];
  }
  return keys;
}

const QString kCrossingKey = QStringLiteral("Number, TimeLine, ElapsedTime");

class PulledSessionFedOnTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    folders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders = {dir_.path() + u'/', dir_.filePath("tarvik"), dir_.filePath("tarvik")};
    DatabasePath = dir_.path() + u'/';
    FeedSimOptions options;
    options.seed = 31;
    options.cars = 8;
    options.laps = 12;
    options.pitEvery = 4;
    options.yellowFlags = 1;
    for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) lines_.append(event.line);
  }
  void TearDown() override {
    CloseSessionDatabase();
    TheSessionDatabaseFolders = folders_;
    ResetModelGlobals();
  }
  // The lines from..to through `decoder`, one drain.
  void Decode(TKastrow& decoder, qsizetype from, qsizetype to) {
    QByteArray buffer;
    SessionDatabase.Begin();
    for (qsizetype i = from; i < std::min(to, lines_.size()); ++i) {
      buffer += lines_[i];
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    SessionDatabase.Commit();
  }
  // The first line after `from` at which a car is in the pit lane (its pit-lane section open).
  qsizetype InThePitLane(TKastrow& decoder, qsizetype from, qsizetype after) {
    for (qsizetype at = from; at < lines_.size(); ++at) {
      Decode(decoder, at, at + 1);
      if (at < after) continue;
      for (const TCompetitorInfo& car : std::as_const(Competitors))
        for (const TSectionTimes& s : std::as_const(car.LapTimes).value(car.CurrentLap).Sections)
          if (s.Name == PitLane && s.StartElapsed > 0 && s.EndElapsed == 0) return at + 1;
    }
    return lines_.size();
  }
  QByteArray Snapshot() {
    QByteArray stream;
    EXPECT_TRUE(SaveSessionSnapshot(stream));
    return stream;
  }
  // The first copy follows the whole race; the snapshots of the pulls are taken on the way.
  ArrayOfCompetitors FollowTheWholeRace(QList<Pull>& pulls) {
    OpenSessionDatabase(QStringLiteral("first.abs"), true);
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("first.ini")));
    qsizetype at = 0;
    for (Pull& pull : pulls) {
      pull.sent = InThePitLane(decoder, at, pull.after);
      at = pull.sent;
      pull.snapshot = Snapshot();
    }
    Decode(decoder, at, lines_.size());
    flagRowsWithoutSession_ =
        SessionDatabase
            .QueryValue(QStringLiteral("SELECT COUNT(*) FROM FlagTimes WHERE COALESCE(SessionCode, '') = ''"))
            .toInt();
    flagRows_ = SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM FlagTimes")).toInt();
    CloseSessionDatabase();
    return Competitors;
  }

  QTemporaryDir dir_;
  SessionDatabaseFolders folders_;
  QList<QByteArray> lines_;
  int flagRows_ = 0;
  int flagRowsWithoutSession_ = 0;
};

TEST_F(PulledSessionFedOnTest, TheLateCopyHoldsTheRaceAsTheFirstDoes) {
  QList<Pull> pulls = {{.after = 600, .ahead = 30, .sent = 0, .snapshot = {}},
                       {.after = 1500, .ahead = 25, .sent = 0, .snapshot = {}}};
  const ArrayOfCompetitors first = FollowTheWholeRace(pulls);
  ASSERT_LT(pulls.last().sent, lines_.size()) << "no pit stop to pull in";
  EXPECT_GT(flagRows_, 1);
  EXPECT_EQ(flagRowsWithoutSession_, 0) << "every flag period's row names its session";

  // The late copy: started on the relay some lines before the first pull, its own file.
  ResetModelGlobals();
  OpenSessionDatabase(QStringLiteral("late.abs"), true);
  TKastrow decoder;
  decoder.LoadSettings(dir_.filePath(QStringLiteral("late.ini")));
  qsizetype decoded = pulls.first().sent - 100;
  for (const Pull& pull : pulls) {
    Decode(decoder, decoded, pull.sent + pull.ahead);
    QString error;
    ASSERT_TRUE(LoadSessionSnapshot(pull.snapshot, &error)) << error.toStdString();
    // The lines that followed the snapshot's last ones come again on top of it.
    decoded = pull.sent;
  }
  Decode(decoder, decoded, lines_.size());

  // Every crossing once in the file, as in the first copy's.
  const QMap<QString, int> crossings = RowKeys("LineCrossingLog", kCrossingKey);
  for (auto row = crossings.cbegin(); row != crossings.cend(); ++row)
    EXPECT_EQ(row.value(), 1) << "crossing " << row.key().toStdString() << " written " << row.value() << " times";

  ASSERT_EQ(Competitors.size(), first.size());
  for (const TCompetitorInfo& theirs : first) {
    SCOPED_TRACE("car " + theirs.Number.toStdString());
    const TCompetitorInfo* ours = nullptr;
    for (const TCompetitorInfo& car : std::as_const(Competitors))
      if (car.Number == theirs.Number) ours = &car;
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->AverageLapTime, theirs.AverageLapTime);
    EXPECT_GT(ours->AverageLapTime, 0);
    EXPECT_EQ(ours->PitStops, theirs.PitStops);
    ASSERT_EQ(ours->LapTimes.size(), theirs.LapTimes.size());
    for (qsizetype lap = 0; lap < theirs.LapTimes.size(); ++lap) {
      const TLapTimes &a = std::as_const(ours->LapTimes)[lap], &b = theirs.LapTimes[lap];
      for (qsizetype d = 0; d < std::min(a.Crossings.size(), b.Crossings.size()); ++d) {
        const TCrossingInfo &x = a.Crossings[d], &y = b.Crossings[d];
        EXPECT_EQ(x.ElapsedTime, y.ElapsedTime) << "lap " << lap << " line " << d;
        EXPECT_EQ(x.GapOnTrack, y.GapOnTrack) << "lap " << lap << " line " << d;
        EXPECT_EQ(x.PriorCar, y.PriorCar) << "lap " << lap << " line " << d;
      }
      for (qsizetype s = 0; s < std::min(a.Sections.size(), b.Sections.size()); ++s)
        EXPECT_EQ(a.Sections[s].SectionTime, b.Sections[s].SectionTime)
            << "lap " << lap << " section " << s;
    }
  }
}

}  // namespace
}  // namespace tarvik
