// Every code of the field-code table has its writer: over a car that has a value for everything, a
// column of each code shows a text (or, for "MNT", keeps its own).
#include <gtest/gtest.h>

#include "results_fixture.h"

namespace tarvik {
namespace {

void GiveEverything() {
  LiveSessionInfo.RunType = "P";  // the speed gaps show outside races
  LiveSessionInfo.QLaps = 4;
  GiveTrackSections();
  TrackData.TrackLength = 2.5;
  LiveSessionInfo.LapsToGo = 20;
  for (int slot = 0; slot < Competitors.size(); ++slot) {
    TCompetitorInfo& car = Car(slot);
    car.BestSpeed = 180 - slot;
    car.LapTimes.resize(21);
    for (int lap = 0; lap <= 20; ++lap) {
      TLapTimes& l = car.LapTimes[lap];
      l.LapTime = lap == 0 ? 0 : 60000 + lap;
      l.Rank = slot + 1;
      l.TrackStatus = "G";
      l.P2PUsed = lap % 2;
      l.FuelUsed = lap * 0.5;
      l.MinimumGap = 700;
      l.Sections.resize(2);
      l.Sections[0].SectionTime = 20000 + slot;
      l.Sections[1].SectionTime = 2000 + slot;
    }
    car.CurrentLap = 21;
    for (TLapTimes* list : {&car.FastLapData, &car.OptimalLap}) {
      list->LapTime = 59000;
      list->Sections = car.LapTimes[20].Sections;
    }
    car.SortedLaps = car.LapTimes.mid(1);
    car.FastTime = 60001;
    car.FastLap = 1;
    car.RollingLap.LapTime = 59500;
    car.RollAvg = 60000 + slot * 100;
    car.TimeBPrec = car.TimeBLeader = car.CLSGap = car.CLSDiff = "1.234";
    car.Selected = true;
    car.Class = "GT";
    car.OverallRank = slot + 1;
    car.TireType = "P";
    car.QStatus = "Qualifying";
    car.QLaps = 2;
    car.QTime = 80000;
    car.QLapTimes.resize(3);
    car.QLapTimes[1].Rank = 1;
    car.ProjectedQTotal = 160000;
    car.ProjectedLapTime = 59800;
    car.ProjectedPosition = car.ProjectedClassPosition = car.LinePositionRank = 1;
    car.TeamName = car.Make = car.Engine = car.Sponsor = car.Chassis = car.Aero = car.Tires = "Maker";
    car.Marker = 4;
    car.FuelCapacity = 18.5;
    car.Telemetry.LastLine = "SF";
    car.LastPitLap = 5;
    car.PitStops = 1;
    car.TireChangeLap = 5;
    TStint stint;
    stint.StartLap = 1;
    stint.EndLap = 5;
    car.Stints = {stint};
    car.StintStartTime = 600000;
  }
  TeamCarSlot = 0;
  TeamCar = Car(0);
}

TEST_F(ResultsTest, EveryCodeOfTheTableShowsAValue) {
  GiveEverything();
  PointViewAtSources();
  // Texts that are empty by rule for every car: the driver classification is never known and the
  // fuel counter of the last-lap economy is filled by nothing.
  const QStringList emptyByRule = {"License", "LMPG"};
  QStringList codes = ResultsFieldCodes();
  codes << "3rdFTime"
        << "LAP_3"
        << "LRank_3"
        << "QRank_1"
        << "TOP_3"
        << "TOP_10%"
        << "S1"
        << "T1"
        << "BL_S1"
        << "BLD_S1"
        << "BS_T1"
        << "BSD_T1";
  for (const QString& code : codes) {
    const QString text = CellText(code, 1, ResultsOptions{.LiveGapOnTrack = true});
    if (emptyByRule.contains(code)) {
      EXPECT_TRUE(text.isEmpty()) << code.toStdString();
    } else {
      EXPECT_FALSE(text.isEmpty()) << code.toStdString() << " has no value";
    }
  }
}

}  // namespace
}  // namespace tarvik
