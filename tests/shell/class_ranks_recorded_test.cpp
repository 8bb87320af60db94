// The class positions the main window records while a two-class session comes through its feed: in
// practice and qualifying each SessionLog row's ClassRank is the car's place in its class by best lap
// (the order that sets Rank there), as the rows themselves show it at that moment.
#include <gtest/gtest.h>

#include <QHash>

#include "feed_simulator.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "shell/connected_main_window.h"

namespace tarvik {
namespace {

// One SessionLog row as the file holds it, in the order the rows were written.
struct LapRow {
  QString number;
  QString cls;
  int64_t laps = 0;
  int64_t fastTime = 0;
  int64_t classRank = 0;
};

QList<LapRow> LapRows(const QString& file) {
  Database db;
  db.Open(file, Database::OpenMode::kReadOnly);
  Statement select = db.Prepare(
      "SELECT Number, Class, Laps, FastTime, ClassRank FROM SessionLog WHERE Laps > 0 ORDER BY IDX");
  QList<LapRow> rows;
  while (select.Step())
    rows.append({select.ColumnText(0), select.ColumnText(1), select.ColumnInt64(2), select.ColumnInt64(3),
                 select.ColumnInt64(4)});
  return rows;
}

class ClassRanksRecordedTest : public test::ConnectedMainWindowTest,
                               public testing::WithParamInterface<SessionKind> {};

// Each row's place in class by best lap: one more than the cars of its class whose best lap, as their
// rows written before it give it, is faster. Rows whose best lap ties another car's, or that have none,
// are passed over (the order's finer rules place them).
TEST_P(ClassRanksRecordedTest, EachLapsClassRankIsTheCarsPlaceInItsClassByBestLap) {
  FeedSimOptions options;
  options.seed = 23;
  options.cars = 10;
  options.laps = 8;
  options.classes = 2;
  options.session = GetParam();
  const FeedSimSession session = FeedSimulator(options).Generate();
  Connect();
  SendAndDrain(session.events);
  const QList<LapRow> rows = LapRows(SessionDatabaseFileName());
  ASSERT_FALSE(rows.isEmpty());

  QHash<QString, const LapRow*> latest;  // each car's row written last so far
  int checked = 0;
  QStringList wrong;
  for (const LapRow& row : rows) {
    latest[row.number] = &row;
    if (row.fastTime <= 0) continue;
    int place = 1;
    bool tied = false;
    for (const LapRow* rival : std::as_const(latest)) {
      if (rival->number == row.number || rival->cls != row.cls || rival->fastTime <= 0) continue;
      place += rival->fastTime < row.fastTime;
      tied |= rival->fastTime == row.fastTime;
    }
    if (tied) continue;
    ++checked;
    if (row.classRank != place)
      wrong << QStringLiteral("car %1 lap %2: %3, not %4")
                   .arg(row.number)
                   .arg(row.laps)
                   .arg(row.classRank)
                   .arg(place);
  }
  EXPECT_GT(checked, rows.size() / 2);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of " << checked
                               << " rows, first: " << wrong.mid(0, 5).join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, ClassRanksRecordedTest,
                         testing::Values(SessionKind::Practice, SessionKind::Qualifying),
                         [](const testing::TestParamInfo<SessionKind>& info) {
                           return info.param == SessionKind::Practice ? "Practice" : "Qualifying";
                         });

}  // namespace
}  // namespace tarvik
