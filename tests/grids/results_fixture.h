#pragma once
// A small live session for the results grid tests: cars in running order with laps, gaps and a team
// car, all in the model's globals; every test starts from it and leaves the globals reset.
#include <gtest/gtest.h>

#include <functional>

#include "grids/results_field_codes.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"
#include "platform/number_conversion.h"

namespace tarvik {

// The car at a slot, for setting up a case.
inline TCompetitorInfo& Car(int slot) { return Competitors[slot]; }

inline TCompetitorInfo MakeCar(const QString& number, int rank, const QString& lastName) {
  TCompetitorInfo car;
  car.Number = car.CarNo = number;
  car.Rank = car.PrevRank = rank;
  car.FirstName = QStringLiteral("Ann");
  car.LastName = lastName;
  car.Driver = QStringLiteral("Ann ") + lastName;
  car.Status = QStringLiteral("Active");
  car.Laps = 20;
  car.LapTime = 60000;
  car.FastTime = 59000 + rank * 250;
  car.ElapsedTime = 1200000 + rank * 1500;
  car.StartPosition = rank;
  car.TrackPosition = rank;
  car.GapOnTrack = 1500;
  car.ClassNr = -1;
  return car;
}

inline void BuildResultsFixture(int cars = 4) {
  ResetModelGlobals();
  SetDecimalSeparator(u'.');
  LiveSessionInfo.RunType = QStringLiteral("R");
  LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.ElapsedTime = 1300;
  ViewSessionInfo = LiveSessionInfo;
  ResultsDigits = 3;
  LiveRunningOrder = {TScoreboard{}};
  TrackPositionOrder = {TScoreboard{}};
  FastLapOrder = {TScoreboard{}};
  LiveRunningOrder[0].Slot = TrackPositionOrder[0].Slot = FastLapOrder[0].Slot = -1;
  for (int i = 0; i < cars; ++i) {
    Competitors.append(MakeCar(QString::number(10 + i), i + 1, QStringLiteral("Driver%1").arg(i + 1)));
    TScoreboard entry;
    entry.Slot = i;
    LiveRunningOrder.append(entry);
    TrackPositionOrder.append(entry);
    FastLapOrder.append(entry);
  }
  TeamCarSlot = -1;
}

// A split section "S1" (half a mile, from "SF") and a speed trap "T1" (a tenth of a mile).
inline void GiveTrackSections() {
  TSectionData s1;
  s1.Name = QStringLiteral("S1");
  s1.SectionType = QStringLiteral("S");
  s1.Length = 0.5;
  s1.Start = QStringLiteral("SF");
  TSectionData trap;
  trap.Name = QStringLiteral("T1");
  trap.SectionType = QStringLiteral("T");
  trap.Length = 0.1;
  TrackData.SectionList = {s1, trap};
  SessionBestLap.Sections.resize(2);
}

// The text a column headed `header` shows for the car at `slot`; "<keeps>" when it writes nothing.
inline QString CellText(const QString& header, int slot, const ResultsOptions& options = {}) {
  const TCompetitorInfo car = Car(slot);
  const FieldMatch match = MatchFieldCode(header, car);
  const ColumnContext context{car, LiveSessionInfo, options, match.Number, match.Section};
  return match.Writer(context).value_or(QStringLiteral("<keeps>"));
}

// One case of a table of cell texts: what the fixture is changed to, the header, the text.
struct CellCase {
  const char* name;
  std::function<void()> setup;
  const char* header;
  QString expected;
  ResultsOptions options = {};
};

// Runs each case on car slot 1 of a fresh fixture.
inline void ExpectCellTexts(std::initializer_list<CellCase> cases) {
  for (const CellCase& c : cases) {
    BuildResultsFixture();
    c.setup();
    EXPECT_EQ(CellText(QString::fromUtf8(c.header), 1, c.options), c.expected) << c.name;
  }
}

class ResultsTest : public testing::Test {
 protected:
  void SetUp() override { BuildResultsFixture(); }
  void TearDown() override {
    ResetModelGlobals();
    ResetDecimalSeparator();
  }
};

}  // namespace tarvik
