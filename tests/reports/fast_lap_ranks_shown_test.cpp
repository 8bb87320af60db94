// In a race, the best lap analysis (F4) and the exported "Fast Lap Ranking" place the cars by their
// best laps, both from the fast-lap ranks the model keeps: the car with the session's fastest lap
// first, each car once, in the order of the best valid lap times of the session file; not by the
// running order, which a race does not keep in the order of the best laps.
#include <gtest/gtest.h>

#include "decoded_race_fixture.h"
#include "exchange/fake_spreadsheet.h"
#include "exchange/spreadsheet/report_export.h"
#include "reports/best_lap_table.h"
#include "session_log_best_laps.h"

namespace tarvik {
namespace {

class FastLapRanksShownTest : public DecodedRace {};

TEST_F(FastLapRanksShownTest, BestLapAnalysisAndExportedRankingFollowTheBestLapTimes) {
  FeedSimOptions options = RaceOptions();
  options.seed = 11;
  options.cars = 30;
  options.laps = 12;
  DecodeRace(options);
  ViewSessionInfo = LiveSessionInfo;
  ASSERT_EQ(LiveSessionInfo.RunType, "R");
  const QMap<QString, int64_t> best = BestLapsFromSessionLog();
  ASSERT_EQ(best.size(), 30);

  BestLapTable analysis;
  BestLapOptions all;
  all.ShowAll = true;
  analysis.Build(all, true);
  const MemTable& table = *analysis.Table();
  QMap<QString, int32_t> shownRank;
  for (int row = 0; row < table.RowCount(); ++row)
    shownRank.insert(table.Value(row, "No").toString().trimmed(), table.Value(row, "Rank").toInt());
  ASSERT_EQ(shownRank.size(), best.size());

  FakeSpreadsheet workbook;
  workbook.names = {QStringLiteral("Laps"), QStringLiteral("Fast")};
  ASSERT_EQ(ExportReport(&workbook, ReportKind::FastLap, {QStringLiteral("Fast"), "A1"}, {}).status,
            ReportOutcome::Status::Written);

  bool runningOrderDiffers = false;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    SCOPED_TRACE("car " + car.Number.toStdString());
    const auto [first, last] = PlacesOfBestLap(best, best.value(car.Number));
    const int32_t rank = shownRank.value(car.Number);
    EXPECT_GE(rank, first);
    EXPECT_LE(rank, last);
    EXPECT_EQ(workbook.At(2, 1 + rank, 1), SheetValue::Value(rank)) << "the P the export writes";
    EXPECT_EQ(workbook.At(2, 1 + rank, 2), SheetValue::Literal(car.Number)) << "the export's row";
    runningOrderDiffers |= car.Rank < first || car.Rank > last;
  }
  EXPECT_TRUE(runningOrderDiffers)
      << "a race whose running order is the order of the best laps shows nothing";
}

}  // namespace
}  // namespace tarvik
