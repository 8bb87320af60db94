// Under a locale whose decimal separator is a comma, every number the windows show has the comma: the
// results grid's gaps as the feed sent them beside the gaps the program works out, and the stint
// report's times beside the texts the Edit Stint prompts show.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTableView>
#include <cmath>

#include "common/time_format.h"
#include "fed_race_window_test.h"
#include "grids/session_results_grid.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/stint_report_form.h"

namespace tarvik {
namespace {

class CommaSeparatorWindowsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override { SetDecimalSeparator(u','); }
  void TearDown() override {
    FedRaceWindowTest::TearDown();
    ResetDecimalSeparator();
  }
  void TheTeamCarIs(const QString& number) {
    TeamCars = number;
    form_->setTeamCar(nullptr);
  }
  // The texts of a results column below its header.
  QStringList ResultsColumn(const QString& header) const {
    const SessionResultsGrid& grid = *form_->sgdSessionResults;
    const int col = grid.Cells().FindColumn(header);
    QStringList texts;
    for (int row = 1; col >= 0 && row < grid.RowCount(); ++row) texts << grid.Cell(col, row);
    return texts;
  }
};

// Qualifying gaps are kept as the feed sends them ("0.156"); Gap2Us is worked out by the program.
TEST_F(CommaSeparatorWindowsTest, TheResultsGapsFromTheFeedHaveTheCommaAsGap2UsHas) {
  FeedSimOptions options;
  options.seed = 31;
  options.cars = 8;
  options.laps = 7;
  options.session = SessionKind::Qualifying;
  StartRace(options, QSize(1400, 700));
  FeedAll();
  TheTeamCarIs(Competitors.at(FastLapOrder.at(3).Slot).Number);
  SessionResultsGrid& grid = *form_->sgdSessionResults;
  const QStringList headers = {"P", "Nr", "Name", "Laps", "FastTime", "Gap", "Diff", "Gap2Us"};
  grid.SetColCount(int(headers.size()));
  for (int col = 0; col < headers.size(); ++col) grid.SetCell(col, 0, headers[col]);
  form_->SessionResultsColumnSizes(form_.get());
  ASSERT_TRUE(form_->UpdateDisplays());

  const QRegularExpression number("^-?\\d+(,\\d+)?$");
  for (const QString header : {"Gap", "Diff", "Gap2Us"}) {
    int withFraction = 0;
    for (const QString& text : ResultsColumn(header)) {
      if (text.trimmed().isEmpty() || text.contains("--")) continue;
      EXPECT_TRUE(number.match(text.trimmed()).hasMatch())
          << header.toStdString() << ": " << text.toStdString();
      withFraction += text.contains(u',') ? 1 : 0;
    }
    EXPECT_GT(withFraction, 0) << header.toStdString();
  }
}

// The stint report's times of day and elapsed times read as Edit Stint shows the same times.
TEST_F(CommaSeparatorWindowsTest, TheStintReportWritesItsTimesAsTheEditStintPromptsDo) {
  FeedSimOptions options;
  options.seed = 29;
  options.cars = 6;
  options.laps = 12;
  options.pitEvery = 4;
  options.driverChangeEvery = 2;
  StartRace(options, QSize(1100, 700));
  FeedAll();
  TheTeamCarIs(Competitors.first().Number);
  form_->Item("mnuStintReport")->trigger();
  TfrmStintReport& report = *Forms.frmStintReport;
  const MemTable& table = *report.StintTimesTable();
  const QAbstractItemModel& shown = *report.dbgResults->model();
  ASSERT_GE(shown.rowCount(), 2);
  const QRegularExpression clock("^\\d\\d:\\d\\d:\\d\\d,\\d{3}$");
  for (int row = 0; row < shown.rowCount(); ++row) {
    const int record = table.RowOfRecord(row + 1);
    for (const char* field : {"TOD_IN", "Elapsed_IN"}) {
      const int col = table.FieldIndex(field);
      const QString text = shown.index(row, col).data().toString();
      if (text.isEmpty()) continue;
      EXPECT_FALSE(text.contains(u'.')) << field << ": " << text.toStdString();
      if (QByteArray(field) == "TOD_IN") {
        EXPECT_TRUE(clock.match(text).hasMatch()) << text.toStdString();
        // The prompt's text of the same time of day.
        const double seconds = std::fmod(table.Value(record, field).toDouble(), 1.0) * 86400.0;
        EXPECT_EQ(text, FormatSeconds(seconds, false, 3));
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
