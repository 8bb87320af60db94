#include "model/pit_status.h"

#include <QStringList>

#include "model/model_globals.h"
#include "model_fixture.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

class PitStatus : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetDecimalSeparator(u'.');
    ViewSessionInfo.RunType = QStringLiteral("P");
    ViewSessionInfo.TrackStatus = QStringLiteral("G");
  }
  void TearDown() override {
    ResetDecimalSeparator();
    ModelTest::TearDown();
  }

  // A car at track line `trackLine` that crossed it at `lineTod`, on lap `lap` with `laps` completed.
  static int32_t AddCarAt(const char* number, int32_t trackLine, int32_t lineTod = 0, int32_t laps = 1,
                          const char* status = "Active") {
    const int32_t slot = AddCar(QString::fromLatin1(number), QString::fromLatin1(status));
    TCompetitorInfo& car = Competitors[slot];
    car.Telemetry.TrackTimeLineIndex = trackLine;
    car.Telemetry.TimeLineIndex = trackLine;
    car.Telemetry.LastLineTOD = lineTod;
    car.Laps = laps;
    car.CurrentLap = laps + 1;
    car.ElapsedTime = 1000;
    return slot;
  }
  static TCompetitorInfo& Car(int32_t slot) { return Competitors[slot]; }
};

TEST_F(PitStatus, GapOnTrackMarksCloseness) {
  TrackData.TimeLines.resize(4);
  LiveSessionInfo.TimeDigits = 3;
  LiveSectionDigits = 3;
  struct Case {
    const char* name;
    const char* status;
    int32_t line;
    int32_t gap;
    int32_t timeFactor;
    int32_t sectionDigits;
    const char* text;
  };
  const Case cases[] = {
      {"very close", "Active", 1, 90, 1, 3, "**0.090"},
      {"close", "Active", 1, 100, 1, 3, "+0.100"},
      {"close to the limit", "Active", 1, 249, 1, 3, "+0.249"},
      {"near", "Active", 1, 250, 1, 3, "*0.250"},
      {"clear", "Active", 1, 500, 1, 3, "0.500"},
      {"tenth-millisecond timing", "Active", 1, 900, 10, 3, "**0.090"},
      {"fewer section digits", "Active", 1, 1234, 1, 2, "1.23"},
      {"not active", "IN PIT", 1, 90, 1, 3, ""},
      {"no such line", "Active", 4, 90, 1, 3, ""},
      {"no line", "Active", -1, 90, 1, 3, ""},
      {"no gap", "Active", 1, 0, 1, 3, "kept"},
  };
  for (const Case& c : cases) {
    LiveSessionInfo.TimeFactor = c.timeFactor;
    LiveSectionDigits = c.sectionDigits;
    TCompetitorInfo car;
    car.Status = QString::fromLatin1(c.status);
    car.Telemetry.TimeLineIndex = c.line;
    car.GapOnTrack = c.gap;
    car.GapOnTrackText = QStringLiteral("kept");
    FormatGapOnTrack(car);
    EXPECT_EQ(car.GapOnTrackText, QString::fromLatin1(c.text)) << c.name;
  }
}

TEST_F(PitStatus, CircuitPitLaneOrNeither) {
  BlendLine = QStringLiteral("PO");
  struct Case {
    const char* number;
    const char* status;
    const char* lastLine;
    char where;  // 'T' on the circuit, 'P' in the pit lane, '-' in no order
  };
  const Case cases[] = {
      {"1", "Active", "", 'T'},     {"2", "IN PIT", "PO", 'T'},   {"3", "in pit", "T3", 'T'},
      {"4", "IN PIT", "PT2", 'T'},  {"5", "IN PIT", "PSS1", 'T'}, {"6", "IN PIT", "SFP", 'P'},
      {"7", "IN PIT", "PI", 'P'},   {"8", "IN PIT", "", 'P'},     {"9", "Retired", "T3", '-'},
      {"PPS", "IN PIT", "PI", '-'}, {"", "Active", "T3", '-'},
  };
  for (const Case& c : cases) {
    const int32_t slot = AddCar(QString::fromLatin1(c.number), QString::fromLatin1(c.status));
    Car(slot).Telemetry.LastLine = QString::fromLatin1(c.lastLine);
    Car(slot).TrackPosition = 99;
  }
  UpdatePitStatus(false);
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const char where = SlotsOf(OnTrackOrder).contains(slot)   ? 'T'
                       : SlotsOf(PitLaneOrder).contains(slot) ? 'P'
                                                              : '-';
    EXPECT_EQ(where, cases[slot].where) << cases[slot].number;
    EXPECT_EQ(Car(slot).TrackPosition == 0, where == '-') << cases[slot].number;
  }
  EXPECT_EQ(TrackPositionOrder.size(), OnTrackOrder.size() + PitLaneOrder.size() - 1);
}

TEST_F(PitStatus, TrackOrderByLineThenCrossingThenPosition) {
  LiveSessionInfo.StartDateTime = 45000.5;
  const int32_t later = AddCarAt("later", 3, 5000);
  const int32_t earlier = AddCarAt("earlier", 3, 4000);
  const int32_t furthest = AddCarAt("furthest", 5, 9000);
  const int32_t second = AddCarAt("second", 0, 0, 0);
  const int32_t first = AddCarAt("first", 0, 0, 0);
  Car(second).Rank = 2;
  Car(second).ElapsedTime = -1;
  Car(second).Telemetry.TelemetryTime = 45000.6;  // reported after the start: on lap 1
  Car(first).Rank = 1;
  Car(first).ElapsedTime = -1;  // no time, no report: on lap 0
  Car(later).Laps = 0;          // timed, no lap completed: on lap 1
  Car(later).CurrentLap = 7;

  UpdatePitStatus(false);

  EXPECT_EQ(NumbersOf(OnTrackOrder), (QStringList{"furthest", "earlier", "later", "first", "second"}));
  EXPECT_EQ(NumbersOf(TrackPositionOrder), NumbersOf(OnTrackOrder));
  EXPECT_EQ(Car(furthest).TrackPosition, 1);
  EXPECT_EQ(Car(second).TrackPosition, 5);
  EXPECT_EQ(Car(later).CurrentLap, 1);
  EXPECT_EQ(Car(second).CurrentLap, 1);
  EXPECT_EQ(Car(first).CurrentLap, 0);
  EXPECT_EQ(Car(earlier).CurrentLap, 2);  // a car with a completed lap keeps its lap
  EXPECT_EQ(OnTrackOrder.at(3).Value, 1);
}

// The order is built again at each crossing from the last one: each build gives the order of the cars
// as they stand, whatever moved since, with cars equal by the rule in slot order.
TEST_F(PitStatus, EachTrackOrderBuildFollowsTheCarsAsTheyStand) {
  const int32_t a = AddCarAt("a", 1, 100);
  const int32_t b = AddCarAt("b", 2, 200);
  const int32_t c = AddCarAt("c", 3, 300);
  const int32_t d = AddCarAt("d", 3, 300);
  const struct {
    const char* name;
    int32_t slot;
    int32_t line;
    int32_t lineTod;
    const char* status;
    QStringList order;
  } steps[] = {
      {"first build", a, 1, 100, "Active", {"c", "d", "b", "a"}},
      {"a crosses ahead of everyone", a, 4, 400, "Active", {"a", "c", "d", "b"}},
      {"d goes into the pit", d, 3, 300, "IN PIT", {"a", "c", "b"}},
      {"b moves up to c's line, crossing it earlier", b, 3, 250, "Active", {"a", "b", "c"}},
      {"d comes back equal to c: by slot", d, 3, 300, "Active", {"a", "b", "c", "d"}},
      {"c drops to the last line", c, 0, 500, "Active", {"a", "b", "d", "c"}},
      {"c comes up equal to d, which stood above it: by slot", c, 3, 300, "Active", {"a", "b", "c", "d"}},
  };
  for (const auto& step : steps) {
    TCompetitorInfo& car = Car(step.slot);
    car.Telemetry.TrackTimeLineIndex = step.line;
    car.Telemetry.LastLineTOD = step.lineTod;
    car.Status = QString::fromLatin1(step.status);
    UpdatePitStatus(false);
    EXPECT_EQ(NumbersOf(OnTrackOrder), step.order) << step.name;
  }
}

// Cars that crossed no line yet go above one another by the earlier time or by the better position, so
// two of them may each belong above the other: the order is then the one inserting them in slot order
// gives, as with any other field.
TEST_F(PitStatus, CarsThatCrossedNoLineKeepTheOrderOfTheirInsertion) {
  const struct {
    const char* number;
    int32_t lineTod;
    int32_t rank;
  } cars[] = {{"a", -1, 1}, {"b", 800, 3}, {"c", -2, 5}, {"d", -1, 2}};
  for (const auto& car : cars) Car(AddCarAt(car.number, 0, car.lineTod, 0)).Rank = car.rank;

  UpdatePitStatus(false);

  EXPECT_EQ(NumbersOf(OnTrackOrder), (QStringList{"c", "a", "d", "b"}));
}

// Laps down are counted against the reference car, or, when no reference car is on track, against
// the race leader (here in the pit), never against the first car on the road, which may be lapped.
TEST_F(PitStatus, RaceTrackPositionsStartAtTheReferenceCar) {
  struct Case {
    const char* name;
    const char* trackStatus;
    const char* rankedFirst;
    QStringList order;
  };
  const Case cases[] = {
      {"first car on the lead lap",
       "G",
       "leader",
       {"leader", "same lap", "lapped behind", "lapped ahead", "pit"}},
      {"unflagged: the car ranked first",
       "U",
       "same lap",
       {"same lap", "lapped behind", "lapped ahead", "leader", "pit"}},
      {"no reference on track: track order",
       "U",
       "pit",
       {"lapped ahead", "leader", "same lap", "lapped behind", "pit"}},
  };
  for (const Case& c : cases) {
    Competitors.clear();
    ViewSessionInfo.RunType = QStringLiteral("R");
    ViewSessionInfo.TrackStatus = QString::fromLatin1(c.trackStatus);
    const int32_t ahead = AddCarAt("lapped ahead", 9, 0, 4);
    AddCarAt("leader", 7, 0, 5);
    AddCarAt("same lap", 5, 0, 5);
    const int32_t behind = AddCarAt("lapped behind", 2, 0, 4);
    AddCarAt("pit", 8, 0, 5, "IN PIT");
    Car(ahead).LapsBLeader = 7;
    int32_t first = -1;
    for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
      const bool ranksFirst = Car(slot).Number == QLatin1String(c.rankedFirst);
      Car(slot).Rank = ranksFirst ? 1 : 3;
      if (ranksFirst) first = slot;
    }
    LiveRunningOrder = {kEmptyOrderEntry, {first, 5}};

    UpdatePitStatus(false);

    EXPECT_EQ(NumbersOf(TrackPositionOrder), c.order) << c.name;
    for (qsizetype place = 1; place < TrackPositionOrder.size(); ++place) {
      EXPECT_EQ(Car(TrackPositionOrder.at(place).Slot).TrackPosition, place) << c.name;
    }
    EXPECT_EQ(Car(behind).LapsBLeader, 1) << c.name;  // a lap down and behind on the road
    EXPECT_EQ(Car(ahead).LapsBLeader, 7) << c.name;   // ahead within the lap: left as it was
  }
}

TEST_F(PitStatus, PitLaneOrders) {
  PitInLineIndex = 4;
  struct Stop {
    const char* number;
    int32_t trackLine;
    double reported;
    QList<int32_t> stopStarts;
  };
  const Stop cars[] = {
      {"short of pit-in", 2, 0.1, {900, 1000}},
      {"reported later", 5, 0.5, {}},
      {"reported earlier", 5, 0.4, {500}},
      {"furthest", 6, 0.9, {0}},
  };
  for (const Stop& s : cars) {
    const int32_t slot = AddCarAt(s.number, s.trackLine, 0, 3, "IN PIT");
    Car(slot).Telemetry.LastLine = QStringLiteral("PI");
    Car(slot).Telemetry.TelemetryTime = s.reported;
    for (int32_t start : s.stopStarts) {
      TSectionTimes stop;
      stop.StartElapsed = start;
      Car(slot).PitStopTimes.append(stop);
    }
  }
  UpdatePitStatus(false);
  EXPECT_EQ(NumbersOf(PitLaneOrder),
            (QStringList{"furthest", "reported earlier", "reported later", "short of pit-in"}));
  EXPECT_EQ(PitLaneOrder.at(1).Value, 4);
  EXPECT_EQ(Car(0).TrackPosition, 4);

  // By the start of the last stop; a car without a started stop stands after those with one.
  UpdatePitStatus(true);
  EXPECT_EQ(NumbersOf(PitLaneOrder),
            (QStringList{"reported earlier", "short of pit-in", "reported later", "furthest"}));
}

TEST_F(PitStatus, TeamCarCopyFollowsItsSlot) {
  const int32_t slot = AddCarAt("7", 1);
  Car(slot).LapsToGo = 12;
  TeamCarSlot = -1;
  TeamCar.Number = QStringLiteral("untouched");
  UpdatePitStatus(false);
  EXPECT_EQ(TeamCar.Number, QStringLiteral("untouched"));

  TeamCarSlot = slot;
  UpdatePitStatus(false);
  EXPECT_EQ(TeamCar.Number, QStringLiteral("7"));
  EXPECT_EQ(TeamCar.TrackPosition, 1);
  EXPECT_EQ(TeamCar.LapsToGo, 12);
}

}  // namespace
}  // namespace tarvik
