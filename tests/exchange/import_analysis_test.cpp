// The import analysis: best sections and optimal laps, fast laps, crossing times, gaps on track at
// lines and in sections with pit stops, the lap pass with positions, and the race rank.
#include "model/class_registry.h"
#include "model/lap_validation.h"
#include "model/session_row_writers.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

class ImportAnalysis : public ReportImportTest {
 protected:
  void SetUp() override {
    ReportImportTest::SetUp();
    for (const char* name : {"S1", "S2", "TSF"}) {
      TSectionData section;
      section.Name = QString::fromLatin1(name);
      section.SectionType = name[0] == 'S' ? QStringLiteral("S") : QStringLiteral("T");
      TrackData.SectionList.append(section);
    }
    importer_.Options = {false, false, false, false, false};
    Competitors.reserve(8);  // the tests hold references to cars while they add others
  }

  TCompetitorInfo& AddCar(const char* number, QList<int64_t> lapTimes) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(QString::fromLatin1(number), -1, true)];
    car.LapTimes.resize(lapTimes.size());
    for (int lap = 0; lap < lapTimes.size(); ++lap) {
      car.LapTimes[lap].Lap = lap;
      car.LapTimes[lap].LapTime = lapTimes[lap];
    }
    car.Laps = static_cast<int32_t>(lapTimes.size()) - 1;
    return car;
  }
  static void SetSections(TCompetitorInfo& car, int lap, QList<int32_t> times) {
    car.LapTimes[lap].Sections.resize(times.size());
    for (int s = 0; s < times.size(); ++s) car.LapTimes[lap].Sections[s].SectionTime = times[s];
  }
  void InsertRow(const char* table, const QStringList& columns, const QVariantList& values) {
    tarvik::InsertRow(SessionDatabase, QString::fromLatin1(table), columns, values);
  }
  QVariantList Column(const QString& sql) {
    QVariantList values;
    Query query(SessionDatabase);
    query.SetSql(sql);
    for (query.Open(); !query.Eof(); query.Next()) values.append(query.Field(0));
    return values;
  }
};

TEST_F(ImportAnalysis, BestSectionsOptimalLapsAndFastLaps) {
  TCompetitorInfo& a = AddCar("5", {0, 80000, 78000, 78000, 79000});
  SetSections(a, 1, {30000, 0, 9000});
  SetSections(a, 2, {29000, 25000, 8000});
  TCompetitorInfo& b = AddCar("8", {0, 0, 0});  // laps without times
  SetSections(b, 1, {0, 24000, 0});
  b.SecondFastTime = 1;
  TCompetitorInfo& c = AddCar("9", {0});  // no lap completed: keeps what it had
  c.FastTime = 70000;
  a.OptimalLap.Sections.resize(3);
  a.OptimalLap.Sections[0].SectionTime = 28500;  // an earlier best stays lower
  importer_.CalculateImport();

  EXPECT_EQ(a.OptimalLap.Sections[0].SectionTime, 28500);
  EXPECT_EQ(a.OptimalLap.Sections[1].SectionTime, 25000);
  EXPECT_EQ(a.OptimalLap.Sections[1].SectionIndex, 2);
  EXPECT_EQ(a.OptimalLap.LapTime, 53500);  // the "S" sections only
  EXPECT_EQ(a.FastLap, 2);                 // the earlier of two equal laps
  EXPECT_EQ(a.FastTime, 78000);
  EXPECT_EQ(a.SecondFastLap, 3);
  EXPECT_EQ(a.SecondFastTime, 78000);
  EXPECT_EQ(a.FastLapData.Lap, 2);
  EXPECT_EQ(a.SortedLaps.size(), 5);

  EXPECT_EQ(b.OptimalLap.LapTime, 0);  // S1 has no time: the sum is 0 although S2 has one
  EXPECT_EQ(b.FastTime, 0);            // no placeholder becomes a best time
  EXPECT_EQ(b.FastLap, 0);
  EXPECT_EQ(b.SecondFastTime, 0);
  EXPECT_EQ(c.FastTime, 70000);

  // A lap section not taken for the car (28500 stayed its best) is not offered to the session.
  EXPECT_EQ(SessionBestLap.Sections[0].SectionTime, 0);
  EXPECT_EQ(SessionBestLap.Sections[1].SectionTime, 24000);
  EXPECT_EQ(SessionBestLap.Sections[2].SectionTime, 8000);
  EXPECT_EQ(SessionBestLap.LapTime, 0);
  ASSERT_FALSE(importer_.Memo().isEmpty());
  EXPECT_EQ(importer_.Memo().first(), QStringLiteral("Calculate BestSplits."));
}

TEST_F(ImportAnalysis, CrossingElapsedTimesNeedAKnownStart) {
  TCompetitorInfo& car = AddCar("5", {0, 80000});
  car.LapTimes[1].Crossings.resize(2);
  car.LapTimes[1].Crossings[0].TOD = 36080000;
  car.LapTimes[1].Crossings[0].ElapsedTime = 5;
  LiveSessionInfo.StartTime = -1;
  importer_.CalculateImport();
  EXPECT_EQ(car.LapTimes[1].Crossings[0].ElapsedTime, 5);
  LiveSessionInfo.StartTime = 36000000;
  importer_.CalculateImport();
  EXPECT_EQ(car.LapTimes[1].Crossings[0].ElapsedTime, 80000);
  EXPECT_EQ(car.LapTimes[1].Crossings[1].ElapsedTime, 0);  // a crossing that never happened
}

TEST_F(ImportAnalysis, GapsOnTrackAtTimingLinesHaveNoneForTheFirstCrossing) {
  OpenDatabase();
  for (const char* name : {"SF", "S'1"}) {
    TTimeLine line;
    line.Name = QString::fromLatin1(name);
    TrackData.TimeLines.append(line);
  }
  AddCar("5", {0, 0});
  AddCar("8", {0, 0});
  const QStringList columns{"Number", "TimeLine", "Lap", "TOD"};
  InsertRow("LineCrossingLog", columns, {"8", "S'1", 1, 1000});
  InsertRow("LineCrossingLog", columns, {"5", "S'1", 1, 1300});
  InsertRow("LineCrossingLog", columns, {"9", "S'1", 1, 1350});  // a car the model does not know
  InsertRow("LineCrossingLog", columns, {"8", "S'1", 2, 1500});
  InsertRow("LineCrossingLog", columns, {"8", "SF", 1, 900});
  importer_.Options.Crossings = true;
  importer_.CalculateImport();
  EXPECT_EQ(Column("SELECT GapOnTrack FROM LineCrossingLog WHERE TimeLine = 'S''1' ORDER BY TOD"),
            QVariantList({QVariant(), 300, 50, 150}));
  EXPECT_TRUE(Column("SELECT GapOnTrack FROM LineCrossingLog WHERE TimeLine = 'SF'").first().isNull());
  EXPECT_EQ(Car("5").LapTimes[1].Crossings[1].GapOnTrack, 300);
  EXPECT_EQ(Car("5").LapTimes[1].MinimumGap, 300);
  EXPECT_EQ(Car("8").LapTimes[1].Crossings[1].GapOnTrack, 0);
  EXPECT_EQ(Car("8").LapTimes[1].MinimumGap, 0);
  EXPECT_EQ(Car("8").LapTimes.size(), 3);  // grown to the row's lap
  EXPECT_EQ(LogWith("GapOnTrack for TimeLine: S'1 complete, 4 crossings.").size(), 1);
}

// The gaps the import finds at the timing lines mark the laps driven in another car's tow: car 8 runs
// 0.3 s behind car 5 through its fastest lap, which then is not its fastest lap out of the tow.
TEST_F(ImportAnalysis, GapsOnTrackAtTheLinesKeepATowedLapFromTheNonTowBest) {
  OpenDatabase();
  for (const char* name : {"SF", "T1"}) {
    TTimeLine line;
    line.Name = QString::fromLatin1(name);
    TrackData.TimeLines.append(line);
  }
  TowTimeLines.clear();  // every line counts
  TowThreshold = 1000;
  AddCar("5", {0, 80000, 79000, 80000});
  TCompetitorInfo& towed = AddCar("8", {0, 82000, 79500, 81000});
  towed.FastTime = 79500;
  towed.LapTime = 81000;
  const QStringList columns{"Number", "TimeLine", "Lap", "TOD"};
  for (const auto& [lap, gap] : {std::pair(1, 5000), std::pair(2, 300), std::pair(3, 5000)}) {
    const int tod = 36000000 + lap * 80000;
    InsertRow("LineCrossingLog", columns, {"5", "T1", lap, tod});
    InsertRow("LineCrossingLog", columns, {"8", "T1", lap, tod + gap});
  }
  importer_.Options.Crossings = true;
  importer_.CalculateImport();
  ValidateLaps();
  const TCompetitorInfo& car = Car("8");
  EXPECT_EQ(car.LapTimes[2].MinGapOnStraights, 300);
  EXPECT_EQ(car.NTFLap, 3);
  EXPECT_EQ(car.NTFTime, 81000);
}

TEST_F(ImportAnalysis, SectionGapsAndThePitStopsOfThePitLane) {
  OpenDatabase();
  TSectionData lane;
  lane.Name = QStringLiteral("L2");
  TrackData.SectionList.append(lane);
  TrackData.SameControlLine = true;
  AddCar("5", {0, 0, 0, 0});
  AddCar("8", {0, 0, 0, 0});
  const QStringList columns{"Number", "Section", "Lap", "TOD", "TrackStatus", "SectionTime", "ElapsedTime"};
  InsertRow("SectionLog", columns, {"5", "S1", 1, 100, "G", 20, 100});
  InsertRow("SectionLog", columns, {"5", "L2", 1, 200, QVariant(), 30, 200});  // carries "G" on
  InsertRow("SectionLog", columns, {"8", "L2", 3, 250, "G", 31, 250});
  InsertRow("SectionLog", columns, {"8", "L2", 3, 260, "G", 32, 260});  // a second crossing of that stop
  InsertRow("SectionLog", columns, {"5", "L2", 3, 300, "K", 33, 300});  // under the chequered flag
  importer_.Options.Sections = importer_.Options.PitStops = true;
  importer_.CalculateImport();
  EXPECT_EQ(Column("SELECT GapOnTrack FROM SectionLog WHERE Section = 'L2' ORDER BY TOD"),
            QVariantList({QVariant(), 50, 10, 40}));
  const TCompetitorInfo& five = Car("5");
  // A row's lap is the lap the car entered the pit lane in, even when the pit lane spans the control line.
  ASSERT_EQ(five.PitStopTimes.size(), 1);
  EXPECT_EQ(five.PitStopTimes[0].SectionIndex, 1);
  EXPECT_EQ(five.LapTimes[1].LapStatus, QStringLiteral("P"));
  EXPECT_EQ(five.PitStopTimes[0].StartElapsed, 170);
  EXPECT_EQ(five.PitStopTimes[0].Status, QStringLiteral("In Pit"));
  const TCompetitorInfo& eight = Car("8");
  ASSERT_EQ(eight.PitStopTimes.size(), 1);
  EXPECT_EQ(eight.PitStopTimes[0].SectionIndex, 3);
  EXPECT_EQ(eight.PitStopTimes[0].SectionTime, 31);
  EXPECT_EQ(eight.LapTimes[3].LapStatus, QStringLiteral("P"));
  EXPECT_EQ(eight.LapTimes[3].Sections[3].GapOnTrack, 10);
}

TEST_F(ImportAnalysis, TheLapPassRanksEveryLapAndTheRaceRankOrdersEachLap) {
  OpenDatabase();
  LiveSessionInfo.RunType = ViewSessionInfo.RunType = QStringLiteral("R");
  TCompetitorInfo& a = AddCar("5", {0, 80000, 79000, 81000});
  TCompetitorInfo& b = AddCar("8", {0, 81000, 78000, 77000});
  a.LapTimes[2].LapStatus = QStringLiteral("P");
  a.PrevBestTime = 79500;  // the report's best: a faster lap is not taken as the fast lap
  a.ClassNr = FindOrAddClass(QStringLiteral("PRO"), true);
  b.ClassNr = -1;
  const QStringList columns{"Number", "Laps", "TOD", "ElapsedTime", "LapTime"};
  const int64_t start = 36000000;
  for (const auto& [car, times] : {std::pair{&a, QList<int64_t>{80000, 159000, 240000}},
                                   std::pair{&b, QList<int64_t>{81000, 159000, 236000}}}) {
    for (int lap = 1; lap <= 3; ++lap) {
      car->LapTimes[lap].ElapsedTime = times[lap - 1];
      InsertRow("SessionLog", columns,
                {car->Number, lap, qint64(start + times[lap - 1] + (car == &b ? 1 : 0)),
                 qint64(times[lap - 1]), qint64(car->LapTimes[lap].LapTime)});
    }
  }
  InsertRow("SessionLog", columns,
            {"8", 2, qint64(start + 300000), 10, 78000});  // elapsed below the lap time
  importer_.Options.Laps = importer_.Options.RaceRank = true;
  ViewCompetitors = &Competitors;
  importer_.CalculateImport();

  EXPECT_EQ(a.PitStops, 1);
  EXPECT_EQ(a.LastPitLap, 2);
  EXPECT_EQ(a.FastTime, 80000);
  EXPECT_EQ(a.FastLap, 1);
  EXPECT_EQ(b.FastTime, 77000);
  EXPECT_EQ(b.SecondFastTime, 78000);
  EXPECT_EQ(a.LapTimes[1].Rank, 1);
  EXPECT_EQ(b.LapTimes[1].Rank, 2);
  EXPECT_EQ(b.LapTimes[3].Rank, 1);
  EXPECT_EQ(Column("SELECT LapStatus || Status FROM SessionLog WHERE Number = '5' AND Laps = 2").first(),
            QVariant("PIn Pit"));
  EXPECT_EQ(Column("SELECT Rank FROM SessionLog WHERE Number = '5' ORDER BY Laps"), QVariantList({1, 1, 2}));
  EXPECT_TRUE(Column("SELECT TimeBLeader FROM SessionLog WHERE ElapsedTime = 10").first().isNull());
  EXPECT_EQ(Column("SELECT TimeBLeader FROM SessionLog WHERE Number = '8' AND Laps < 3 AND ElapsedTime > 10 "
                   "ORDER BY Laps"),
            QVariantList({1000, 0}));
  EXPECT_EQ(Column("SELECT ClassRank FROM SessionLog WHERE Number = '5' ORDER BY Laps"),
            QVariantList({1, 1, 1}));
  EXPECT_TRUE(Column("SELECT ClassRank FROM SessionLog WHERE Number = '8' AND Laps = 1").first().isNull());
  EXPECT_EQ(a.LapsLed, 2);  // laps 1 and 2 (equal elapsed, earlier time of day)
  EXPECT_EQ(b.LapsLed, 1);
  EXPECT_EQ(a.LapTimes[1].ClassPosition, 1);
}

TEST_F(ImportAnalysis, UntickingAPhaseStopsItAfterTheCurrentRow) {
  OpenDatabase();
  AddCar("5", QList<int64_t>(301, 80000));
  for (int lap = 1; lap <= 300; ++lap)
    InsertRow("SessionLog", {"Number", "Laps", "TOD", "ElapsedTime", "LapTime"},
              {"5", lap, lap * 80000, lap * 80000, 80000});
  ViewCompetitors = &Competitors;
  // The user unticks "Laps/PQRank" while the pass runs: progress is offered every third row.
  TReportImporter* self = nullptr;
  TReportImporter importer(ReportImportHooks{.Progress = [&self](double) {
    self->Options.Laps = false;
    return true;
  }});
  self = &importer;
  importer.Options = {false, false, false, true, false};
  importer.CalculateImport();
  EXPECT_EQ(Car("5").Laps, 3);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM SessionLog WHERE Rank IS NOT NULL").first(), 3);
}

}  // namespace
}  // namespace tarvik
