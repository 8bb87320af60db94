// The lap times analysis without its window: the row layout, lap cells and their marks, interval rows,
// stints, two-decimal times, the laps to average and the rankings, and what a new calculation keeps.
#include "reports/lap_times_calculation.h"

#include <functional>

#include "reports/lap_times_look.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

class LapTimesTest : public ReportsTest {
 protected:
  // Laps of the given times, each ending at the sum of the times so far.
  static QList<TLapTimes> Laps(std::initializer_list<int64_t> times) {
    QList<TLapTimes> laps;
    int64_t elapsed = 0;
    for (int64_t time : times) {
      elapsed += time;
      laps.append(TimedLap(int32_t(laps.size() + 1), time, elapsed, {}));
    }
    return laps;
  }
  // A ticked car in the running order whose lap i is laps[i - 1]; its best lap is its fastest.
  static TCompetitorInfo& Car(const char* number, const QList<TLapTimes>& laps) {
    const int32_t slot = CarWithLaps(number, {});
    TCompetitorInfo& car = Competitors[slot];
    car.Selected = true;
    for (const TLapTimes& lap : laps) car.LapTimes.append(lap);
    car.Laps = int32_t(laps.size());
    for (qsizetype i = 1; i < car.LapTimes.size(); ++i) {
      car.LapTimes[i].Lap = int32_t(i);
      if (car.FastTime == 0 || car.LapTimes[i].LapTime < car.FastTime) car.FastTime = car.LapTimes[i].LapTime;
    }
    if (LiveRunningOrder.isEmpty()) LiveRunningOrder.append(TScoreboard());
    TScoreboard entry;
    entry.Slot = slot;
    LiveRunningOrder.append(entry);
    return car;
  }
  bool Calculate(LapTimesOptions options = {}) {
    PointViewAtSources();
    ViewSessionInfo = LiveSessionInfo;
    return calc_.Calculate(cells_, options);
  }
  QStringList Column(int col, int from) const {
    QStringList texts;
    for (int row = from; row < cells_.RowCount(); ++row) texts.append(cells_.Cell(col, row));
    return texts;
  }

  LapTimesCalculation calc_;
  GridCells cells_;
};

TEST_F(LapTimesTest, TheCarRowAndFirstLapRowFollowTheSummaryRows) {
  Car("4", Laps({90000, 91000}));
  struct Case {
    const char* name;
    int sections;
    bool oval;
    bool highlightTow;
    bool showAverages;
    int carRow;
    int firstDataRow;
  };
  const Case cases[] = {
      {"oval with tow rows", 6, true, false, true, 7, 10},
      {"road course highlighting tow laps", 6, false, true, true, 7, 10},
      {"few sections: no tow rows", 4, true, false, true, 5, 8},
      {"no averages", 6, true, false, false, 1, 2},
  };
  for (const Case& c : cases) {
    TrackData.Sections = c.sections;
    TrackData.Oval = c.oval;
    LapTimesOptions options;
    options.HighlightTow = c.highlightTow;
    options.ShowAverages = c.showAverages;
    ASSERT_TRUE(Calculate(options)) << c.name;
    EXPECT_EQ(calc_.CarRow, c.carRow) << c.name;
    EXPECT_EQ(calc_.FirstDataRow, c.firstDataRow) << c.name;
    EXPECT_EQ(cells_.Cell(1, c.carRow), "4") << c.name;
    EXPECT_EQ(cells_.Cell(0, c.carRow), "Lap/Car") << c.name;
    EXPECT_EQ(cells_.Cell(1, c.firstDataRow), "90.000") << c.name;
  }
}

TEST_F(LapTimesTest, LapCellsCarryTheirMarksBesideTheText) {
  QList<TLapTimes> laps = Laps({90000, 91000, 120000, 95000});
  laps[1].TrackStatus = QStringLiteral("Y");
  laps[2].LapStatus = QStringLiteral("P");
  laps[2].TrackStatus = QStringLiteral("Y");
  laps[3].MinimumGap = 500;
  laps[3].MinGapOnStraights = 500;
  Car("4", laps);
  LapTimesOptions options;
  options.HighlightTow = true;
  ASSERT_TRUE(Calculate(options));
  const int first = calc_.FirstDataRow;
  EXPECT_EQ(Column(1, first), (QStringList{"90.000", "91.000Y", "120.000PY", "95.000T"}));
  EXPECT_EQ(calc_.Marks(1, first + 2), kLapMarkPit | kLapMarkYellow);
  EXPECT_EQ(calc_.Value(cells_, 1, first + 2), "120.000");
  EXPECT_EQ(calc_.LapOf(1, first + 3), 4);

  LapTimesPaintOptions paint;
  paint.HighlightTow = true;
  EXPECT_EQ(LookOfLapTimesCell(cells_, calc_, 1, first + 2, paint).Look.Background, 0x0000FFu)
      << "red for the pit lap, tested after yellow";
  const LapTimesCellLook tow = LookOfLapTimesCell(cells_, calc_, 1, first + 3, paint);
  EXPECT_EQ(tow.Look.Text, "95.000");
  EXPECT_EQ(tow.Look.TextColor, ReadableFontColor(tow.Look.Background, 0x808080));
}

TEST_F(LapTimesTest, IntervalRowsLabelTheirEndTime) {
  SessionBestLap.LapTime = 100000;  // 100 s intervals
  Car("4", {TimedLap(1, 110000, 110000, {}), TimedLap(2, 140000, 250000, {})});
  LapTimesOptions options;
  options.VsLaps = false;
  options.ShowAverages = false;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.Cell(0, 1), "Time/Car");
  EXPECT_EQ(cells_.Cell(1, 4), "140.000") << "a lap ending at 250 s is in the third interval";
  EXPECT_EQ(cells_.Cell(0, 4), "00:05:00");
  options.TimeOfDay = true;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.Cell(0, 4), "10:05:00");
}

// Three laps and the lap into the pit lane count five in their stint.
TEST_F(LapTimesTest, StintsAreEmptiedWhenShortAndAveragedInTheirPitLap) {
  QList<TLapTimes> laps = Laps({90000, 91000, 92000, 100000, 93000});
  laps[3].LapStatus = QStringLiteral("P");
  Car("4", laps);
  LapTimesOptions options;
  options.ShowAverages = false;
  options.ExcludeShortStint = true;
  options.MinStintLaps = 6;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(Column(1, 2), (QStringList{"", "", "", "P", "93.000"}));
  options.MinStintLaps = 5;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(Column(1, 2), (QStringList{"90.000", "91.000", "92.000", "100.000P", "93.000"}));
  options.ExcludeShortStint = false;
  options.StintAverages = true;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.Cell(1, 5), "94.600P");
}

TEST_F(LapTimesTest, HundredthsCutTimesButNotSpeeds) {
  Car("4", Laps({834567}));
  LiveSessionInfo.TimeFactor = 10;
  LapTimesOptions options;
  options.ShowAverages = false;
  options.Hundredths = true;
  struct Case {
    int digits;
    bool speed;
    const char* text;
  };
  for (const Case& c : {Case{4, false, "83.45"}, Case{2, false, "83.46"}, Case{4, true, "64.704"}}) {
    LiveSessionInfo.TimeDigits = c.digits;
    options.ShowAsSpeed = c.speed;
    ASSERT_TRUE(Calculate(options));
    EXPECT_EQ(cells_.Cell(1, 2), c.text) << c.digits << (c.speed ? " speed" : "");
  }
}

TEST_F(LapTimesTest, LapsToAverageFollowTheLeaderOrTheTeamCarsClass) {
  Car("4", Laps({90000, 91000}));
  LiveSessionInfo.LeaderLap = 40;
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(calc_.AveragedLaps, 39);
  EXPECT_EQ(calc_.LapsToAverageCaption, "# Laps To Average (39Laps, 100%)");

  // The team car's class is led by the first car of the running order in it.
  ClassLeaders.resize(1);
  Competitors[0].ClassNr = 0;
  Competitors[0].Laps = 30;
  TeamCar = Competitors[0];
  TeamCar.ClassNr = 0;
  calc_.SetLapsToAverage("50%");
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(calc_.AveragedLaps, 15);
  EXPECT_EQ(calc_.LapsToAverageCaption, "# Laps To Average (15Laps, 50%)");

  calc_.SetLapsToAverage("12");
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(calc_.AveragedLaps, 12);
  EXPECT_EQ(calc_.LapsToAverageCaption, "# Laps To Average (12Laps)");
  calc_.SetLapsToAverage("twelve");
  EXPECT_EQ(calc_.AveragedLaps, 12);
  EXPECT_EQ(calc_.AveragedLapsFraction, 0);
  EXPECT_EQ(calc_.LapsToAverageProposal(), "12");
}

// With a number of best laps to average, each car after the first shows how much slower its average is
// in percent of its own; a struck lap is left out of the average.
TEST_F(LapTimesTest, BestLapsAverageRankingNamesTheGap) {
  Car("5", Laps({100000, 100000, 101000}));
  QList<TLapTimes> laps = Laps({100857, 100857, 99000});
  laps[2].LapStatus = QStringLiteral("INVALIDATED");
  Car("12", laps).FastTime = 100857;
  calc_.SetLapsToAverage("2");
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(cells_.Cell(1, 1), "5");
  EXPECT_EQ(cells_.Cell(2, 1), "12 (0.85)");
  EXPECT_EQ(cells_.Cell(2, 2), "100.857");
  EXPECT_EQ(cells_.Cell(1, 3), "5") << "ranked by best lap";
  EXPECT_EQ(cells_.Cell(2, 3), "12");
  EXPECT_TRUE(LapTimesHint(cells_, calc_, 2, 1, true).startsWith("#12 - "));
}

// The slow-lap limit of the calculation is one and a half session-best laps; the setting stays.
TEST_F(LapTimesTest, TheCalculationNeverRaisesTheSlowLapSetting) {
  MaxLapTime = 60000;
  SessionBestLap.LapTime = 90000;
  Car("4", Laps({90000, 100000, 100000}));
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(MaxLapTime, 60000);
  EXPECT_EQ(cells_.Cell(1, calc_.CarRow + 1), "100.000") << "green laps below the raised limit count";
}

TEST_F(LapTimesTest, ANewCalculationShowsOnlyTheCarsShownNow) {
  Car("4", Laps({90000, 91000, 92000}));
  Car("22", Laps({93000, 94000, 95000}));
  LapTimesOptions options;
  options.ShowAll = false;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.ColCount(), 3);
  Competitors[1].Selected = false;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.ColCount(), 2);
  EXPECT_EQ(calc_.AverageTimesTable().RowCount(), 1) << "the ranking holds the cars shown";
  EXPECT_EQ(cells_.Cell(1, 3), "4");
  Competitors[0].Selected = false;
  EXPECT_FALSE(Calculate(options)) << "nothing ticked: the window shows all cars instead";
}

// Every cell with its marks and the lap it shows, a line each.
std::string Drawn(const LapTimesCalculation& calc, const GridCells& cells) {
  QStringList drawn;
  for (int row = 0; row < cells.RowCount(); ++row) {
    for (int col = 0; col < cells.ColCount(); ++col)
      drawn.append(QStringLiteral("%1,%2 %3 %4 %5")
                       .arg(col)
                       .arg(row)
                       .arg(cells.Cell(col, row))
                       .arg(calc.Marks(col, row))
                       .arg(calc.LapOf(col, row)));
  }
  return drawn.join(u'\n').toStdString();
}

// The options a calculation after changes is tried with.
struct OptionCase {
  const char* name;
  std::function<void(LapTimesOptions&)> set;
};

class LapTimesChangesTest : public LapTimesTest, public testing::WithParamInterface<OptionCase> {};

// A calculation after the race went on draws what a calculation from scratch draws, whatever changed:
// laps added, a lap written in the middle, a pit lap, a car's best and rolling run, the order of the
// cars, the laps averaged, a car left out; and a car whose laps did not change keeps its column as it
// was drawn.
TEST_P(LapTimesChangesTest, ACalculationAfterChangesDrawsWhatOneFromScratchDraws) {
  TrackData.Sections = 6;
  Car("4", Laps({90000, 91000, 92000, 150000, 90500}));
  Car("22", Laps({93000, 94000, 95000}));
  Car("7", Laps({96000, 97000, 98000, 99000, 96500, 97500}));
  Competitors[0].LapTimes[4].LapStatus = QStringLiteral("P");
  Competitors[0].LapTimes[2].MinimumGap = 500;
  Competitors[0].LapTimes[2].MinGapOnStraights = 500;
  LapTimesOptions options;
  options.ShowAverages = true;
  GetParam().set(options);
  // Each car one lap further, the last in its order first.
  const auto lapForEveryCar = [] {
    for (TCompetitorInfo& car : Competitors) {
      const TLapTimes& last = car.LapTimes.last();
      car.LapTimes.append(TimedLap(car.Laps + 1, 91000 + car.Laps * 700, last.ElapsedTime + 91000, {}));
      ++car.Laps;
    }
    LiveRunningOrder.move(LiveRunningOrder.size() - 1, 1);
  };
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"nothing", [] {}},
      {"a lap added",
       [] {
         TCompetitorInfo& car = Competitors[1];
         car.LapTimes.append(TimedLap(4, 92500, 374500, {}));
         car.Laps = 4;
       }},
      {"a lap for every car and the order", lapForEveryCar},
      {"a lap in the middle rewritten", [] { Competitors[2].LapTimes[2].LapTime = 95000; }},
      {"a yellow lap", [] { Competitors[0].LapTimes[2].TrackStatus = QStringLiteral("Y"); }},
      {"a lap in the middle into the pit lane",
       [] { Competitors[2].LapTimes[4].LapStatus = QStringLiteral("P"); }},
      {"a new best", [] { Competitors[2].FastTime = 95000; }},
      {"a rolling run", [] { Competitors[2].RollingAvgLap = 2; }},
      {"the rolling run moved", [] { Competitors[2].RollingAvgLap = 4; }},
      {"the order", [] { std::swap(LiveRunningOrder[1], LiveRunningOrder[3]); }},
      {"another lap for every car and the order", lapForEveryCar},
      {"the laps averaged", [this] { calc_.SetLapsToAverage(QStringLiteral("2")); }},
      {"a car left out", [] { Competitors[1].Selected = false; }},
  };
  ViewSessionInfo.QLaps = 2;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    c.apply();
    if (QLatin1String(c.change) == QLatin1String("a car left out")) options.ShowAll = false;
    ASSERT_TRUE(Calculate(options));
    LapTimesCalculation scratch;
    scratch.SetLapsToAverage(calc_.LapsToAverageProposal());
    GridCells fresh;
    ASSERT_TRUE(scratch.Calculate(fresh, options));
    EXPECT_EQ(Drawn(calc_, cells_), Drawn(scratch, fresh));
    EXPECT_EQ(calc_.AverageTimesTable().RowCount(), scratch.AverageTimesTable().RowCount());
  }
  if (!options.VsLaps || options.SortByLapTimes) return;
  // A column of unchanged laps is not drawn again; a changed car's is.
  const int changed = cells_.Cell(1, calc_.CarRow) == "4" ? 1 : 2;
  const int unchanged = 3 - changed;
  cells_.SetCell(changed, calc_.FirstDataRow, QStringLiteral("kept"));
  cells_.SetCell(unchanged, calc_.FirstDataRow, QStringLiteral("kept"));
  Competitors[0].LapTimes[1].LapTime = 91500;
  ASSERT_TRUE(Calculate(options));
  EXPECT_EQ(cells_.Cell(unchanged, calc_.FirstDataRow), "kept");
  EXPECT_EQ(cells_.Cell(changed, calc_.FirstDataRow), "91.500");
}

INSTANTIATE_TEST_SUITE_P(
    Options, LapTimesChangesTest,
    testing::Values(OptionCase{"Laps", [](LapTimesOptions&) {}},
                    OptionCase{"Intervals", [](LapTimesOptions& o) { o.VsLaps = false; }},
                    OptionCase{"ShortStintsEmptiedAndAveraged",
                               [](LapTimesOptions& o) {
                                 o.ExcludeShortStint = true;
                                 o.MinStintLaps = 4;
                                 o.StintAverages = true;
                               }},
                    OptionCase{"TowLapsHighlighted", [](LapTimesOptions& o) { o.HighlightTow = true; }},
                    OptionCase{"SortedByLapTime", [](LapTimesOptions& o) { o.SortByLapTimes = true; }}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvik
