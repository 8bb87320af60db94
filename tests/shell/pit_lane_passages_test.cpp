// Each pit stop of a race fed through the main window is one pass through the pit lane: one pit lane
// time in the session file's SectionLog and in the car's laps, on the in-lap the stop belongs to (where
// the timing server puts it), and one in the car's time card, even though the pit lane goes over the
// control line and its time comes once from the line crossings and once from its own message.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "fed_race_window_test.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_registry.h"
#include "platform/database.h"
#include "reports/time_card_form.h"
#include "tools/feed_reading.h"

namespace tarvik {
namespace {

using test::Fields;
using test::Hex;

class PitLanePassagesTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 21;
    options.cars = 8;
    options.laps = 12;
    options.pitEvery = 4;
    options.yellowFlags = 1;
    StartRace(options, QSize(1200, 700));
  }
  // The in-lap of every stop of each car, as the server's last pit stop message lists them.
  QMap<QString, QList<int>> StopLaps() const {
    QMap<QString, QList<int>> laps;
    for (const FeedSimEvent& event : race_.events) {
      const QList<QByteArray> f = Fields(event.line);
      if (f[0] != "$G") continue;
      QList<int>& stops = laps[QString::fromLatin1(f[4])];
      stops.clear();
      for (int stop = 0; stop < Hex(f[5]); ++stop) stops.append(int(Hex(f[6 + 2 * stop])));
    }
    return laps;
  }
};

TEST_F(PitLanePassagesTest, EachStopIsOnePitLaneTimeOnItsInLap) {
  FeedAll();
  const QMap<QString, QList<int>> stops = StopLaps();
  ASSERT_GE(stops.size(), 6);
  const int lane = FindSection(PitLane);
  ASSERT_GE(lane, 0);
  SessionDatabase.Settle();
  for (auto car = stops.cbegin(); car != stops.cend(); ++car) {
    SCOPED_TRACE("car " + car.key().toStdString());
    QList<int> stored;
    Query rows(SessionDatabase);
    rows.SetSql("SELECT Lap FROM SectionLog WHERE Number = ?1 AND Section = ?2 ORDER BY Lap");
    rows.Bind(1, car.key());
    rows.Bind(2, PitLane);
    for (rows.Open(); !rows.Eof(); rows.Next()) stored.append(rows.Field(0).toInt());
    EXPECT_EQ(stored, car.value()) << "the file's pit lane rows";
    const TCompetitorInfo& model = Competitors.at(FindCompetitor(car.key()));
    QList<int> timed;
    for (int lap = 0; lap < model.LapTimes.size(); ++lap) {
      const auto& sections = model.LapTimes.at(lap).Sections;
      if (lane < sections.size() && sections.at(lane).SectionTime > 0) timed.append(lap);
    }
    EXPECT_EQ(timed, car.value()) << "the laps' pit lane times";
  }

  // The time card of a car with two stops shows two pit lane times.
  const auto twice =
      std::find_if(stops.cbegin(), stops.cend(), [](const QList<int>& laps) { return laps.size() == 2; });
  ASSERT_NE(twice, stops.cend());
  dialogs_.QueueInput(twice.key());
  Item("mnuTimeCard")->trigger();
  ASSERT_FALSE(TimeCardWindows.isEmpty());
  const MemTable& card = *TimeCardWindows.last()->ShownTable();
  int shown = 0;
  for (int record = 1; record <= card.RecordCount(); ++record)
    shown += card.Value(card.RowOfRecord(record), PitLane).toDouble() > 0 ? 1 : 0;
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace tarvik
