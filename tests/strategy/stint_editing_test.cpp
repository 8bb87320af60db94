// Stint corrections on the live model through the prompts a user answers: insert, edit by time of day
// across midnight, neighbours kept apart, deletes, refusals, and the Stints rows that follow the model.
#include "strategy/stint_editing.h"

#include "model/session_database.h"
#include "strategy_session_fixture.h"

namespace tarvik {
namespace {

// Each test puts one car's stints into the live model, queues the answers to the prompts, calls
// InsertStint, EditStintField or DeleteStint, and checks the laps, times and drivers left behind.
// The answers must be queued before the call, in the order of the prompts, because the call
// consumes them while it runs. Stint times in the model are milliseconds since the session start,
// whereas the Stint() helper takes seconds and the prompts take clock text. Where the Stints rows
// matter, they are read back with SQL and compared with rows worked out from the model.
constexpr int32_t kHourMs = 3600000;

class StintEditingTest : public test::StrategySessionTest {
 protected:
  void SetUp() override {
    StrategySessionTest::SetUp();
    // Set after the base SetUp, which resets the model globals. A typed time of day becomes a
    // stint time by subtracting this start.
    LiveSessionInfo.StartTime = 10 * kHourMs;  // 10:00:00
  }
  // Holds the stint's laps and driver as they are now, so take a new key after an edit that
  // changes one of them.
  static StintRowKey Key(const TStint& stint, const QString& car = "7") {
    return {car, stint.StartLap, stint.EndLap, stint.DriverName};
  }
  QList<TStint>& Stints() { return Competitors[0].Stints; }
  // The session's Stints rows (driver, start lap, end lap, start time, end time) in start-lap order.
  static QList<QVariantList> Rows() {
    QList<QVariantList> rows;
    Statement query = SessionDatabase.Prepare(
        "SELECT DriverName, StartLap, EndLap, StartTime, EndTime FROM Stints WHERE SessionCode='R1' ORDER BY "
        "StartLap");
    while (query.Step()) {
      QVariantList row;
      for (int c = 0; c < 5; ++c) row.append(query.Column(c));
      rows.append(row);
    }
    return rows;
  }
  // The model's stints as the rows should hold them.
  QList<QVariantList> ModelRows() {
    QList<QVariantList> rows;
    for (const TStint& s : Stints()) {
      // An end of 0 marks a running stint, for which the row is expected to hold NULL and not 0.
      rows.append({s.DriverName, qint64(s.StartLap), s.EndLap > 0 ? QVariant(qint64(s.EndLap)) : QVariant(),
                   qint64(s.StartTime), s.EndTime > 0 ? QVariant(qint64(s.EndTime)) : QVariant()});
    }
    return rows;
  }
};

TEST_F(StintEditingTest, InsertingAtLap31SplitsTheStintAndTheRowsFollowTheModel) {
  AddCar("7", 60, {Stint("Ann", 1, 60, 0, 6000)});
  // Queued in prompt order: start lap, start time of day, driver, end lap, end time of day.
  dialogs_.QueueInput("31");
  dialogs_.QueueInput("10:50:00");  // 3000 s after the start
  dialogs_.QueueInput("Bob");
  dialogs_.QueueInput("60");
  dialogs_.QueueInput(std::nullopt);  // the end time of day as proposed
  ASSERT_TRUE(InsertStint(Key(Stints().at(0))));
  ASSERT_EQ(Stints().size(), 2);
  EXPECT_EQ(Stints().at(0).EndLap, 30);
  EXPECT_EQ(Stints().at(0).EndTime, 3000000) << "the stint before ends where the new one starts";
  EXPECT_EQ(Stints().at(1).StartLap, 31);
  EXPECT_EQ(Stints().at(1).EndLap, 60);
  EXPECT_EQ(Stints().at(1).StartTime, 3000000);
  EXPECT_EQ(Stints().at(1).DriverName, "Bob");
  EXPECT_EQ(Rows(), ModelRows());
  const QStringList prompts = [&] {
    QStringList texts;
    for (const ScriptedDialogs::Call& call : dialogs_.Calls()) texts.append(call.text);
    return texts;
  }();
  EXPECT_EQ(prompts.first(), "StartLap (>1)");
  EXPECT_EQ(prompts.at(1), "TOD Start Time (Pit Out for Lap 31)");
}

TEST_F(StintEditingTest, AStartTypedAfterMidnightIsADayLater) {
  LiveSessionInfo.StartTime = 23 * kHourMs;  // a session that began at 23:00
  AddCar("7", 60, {Stint("Ann", 1, 30, 0, 1000), Stint("Bob", 31, 60, 1000, 9000)});
  dialogs_.QueueInput("31");
  dialogs_.QueueInput("00:30:00");
  // 00:30 is earlier in the day than the 23:00 start, so it counts as 24:30, which is 1.5 h or
  // 5400000 ms into the session.
  ASSERT_TRUE(EditStintField(Key(Stints().at(1)), "TOD_IN"));
  EXPECT_EQ(Stints().at(1).StartTime, 5400000) << "1.5 h after 23:00";
  // A neighbour moves only on overlap: Ann's end at 1000000 lies before Bob's new start, so the
  // gap between them stays.
  EXPECT_EQ(Stints().at(0).EndTime, 1000000) << "the stint before ended earlier and stays";
}

TEST_F(StintEditingTest, NeighboursAreClampedAndOnlyThey) {
  AddCar("7", 90,
         {Stint("Ann", 1, 30, 0, 3000), Stint("Bob", 31, 60, 3000, 6000), Stint("Cy", 61, 90, 6000, 9000)});
  // Bob now starts on lap 25 at 2700 s, inside Ann's stint, so Ann is cut back to lap 24 and
  // 2700000 ms.
  dialogs_.QueueInput("25");       // start lap before the first stint's end
  dialogs_.QueueInput("0:45:00");  // elapsed, before its end
  ASSERT_TRUE(EditStintField(Key(Stints().at(1)), "Elapsed_IN"));
  EXPECT_EQ(Stints().at(0).EndLap, 24);
  EXPECT_EQ(Stints().at(0).EndTime, 2700000);
  // Bob's end passes Cy's start on lap 61 at 6000 s, so Cy is pushed to lap 71 and 6600 s. The key
  // below is built again because Bob's start lap has changed.
  dialogs_.QueueInput("70");
  dialogs_.QueueInput("1:50:00");
  ASSERT_TRUE(EditStintField(Key(Stints().at(1)), "Elapsed_OUT"));
  EXPECT_EQ(Stints().at(2).StartLap, 71);
  EXPECT_EQ(Stints().at(2).StartTime, 6600000);
  EXPECT_EQ(Stints().at(0).EndLap, 24) << "a stint two away is not touched";
  EXPECT_EQ(Rows(), ModelRows());
}

TEST_F(StintEditingTest, UnreadableAnswersKeepTheValueAndAnEndBeforeTheStartIsRefused) {
  AddCar("7", 60, {Stint("Ann", 1, 30, 0, 3000), Stint("Bob", 31, 60, 3000, 6000)});
  dialogs_.QueueInput("x");     // lap: kept
  dialogs_.QueueInput("soon");  // time: kept
  ASSERT_TRUE(EditStintField(Key(Stints().at(1)), "Elapsed_IN"));
  EXPECT_EQ(Stints().at(1).StartLap, 31);
  EXPECT_EQ(Stints().at(1).StartTime, 3000000);
  const QList<TStint> before = Stints();
  // Unlike unreadable text, a readable lap that contradicts the start refuses the whole edit.
  dialogs_.QueueInput("20");  // an end lap before the start lap 31
  dialogs_.QueueInput(std::nullopt);
  EXPECT_FALSE(EditStintField(Key(Stints().at(1)), "Elapsed_OUT"));
  EXPECT_EQ(Stints().at(1).EndLap, 60) << "the stint stays as it was";
  EXPECT_EQ(Stints().at(0).EndLap, before.at(0).EndLap);
  EXPECT_TRUE(dialogs_.Texts().last().contains("end before it starts"));
}

TEST_F(StintEditingTest, DeletesFoldAStintIntoItsNeighbour) {
  struct Case {
    const char* name;
    QList<TStint> stints;
    int deleted;
    QList<std::tuple<QString, int, int>> left;  // driver, start lap, end lap
  };
  const QList<TStint> three{Stint("Ann", 1, 30, 0, 3000), Stint("Bob", 31, 60, 3000, 6000),
                            Stint("Cy", 61, 90, 6000, 9000)};
  const Case cases[] = {
      {"the second of three: the first runs on under its driver", three, 1, {{"Bob", 1, 60}, {"Cy", 61, 90}}},
      {"the first of two: it runs on under its own driver", three.mid(0, 2), 0, {{"Ann", 1, 60}}},
      {"the only stint", three.mid(0, 1), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stints() reads the first competitor, so the previous case's car has to go first.
    Competitors.clear();
    AddCar("7", 90, c.stints);
    dialogs_.QueueAnswer(YesButton);
    EXPECT_TRUE(DeleteStint(Key(Stints().at(c.deleted))));
    QList<std::tuple<QString, int, int>> left;
    for (const TStint& s : Stints()) left.append({s.DriverName, s.StartLap, s.EndLap});
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(Rows(), ModelRows());
  }
  EXPECT_EQ(dialogs_.Texts().last(), "Delete Stint for Car #7 from Lap 1 to Lap 30.");
  // The last case left no rows, so finding three below shows that a declined delete still writes
  // them.
  Competitors.clear();
  AddCar("7", 90, three);
  dialogs_.QueueAnswer(NoAnswerButton);
  EXPECT_FALSE(DeleteStint(Key(Stints().at(1))));
  EXPECT_EQ(Stints().size(), 3);
  EXPECT_EQ(Rows(), ModelRows()) << "the rows are written from the unchanged model";
}

}  // namespace
}  // namespace tarvik
