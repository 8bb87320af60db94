// The results grid's default columns as the program starts with them: at a first start, when a race's
// columns take the place of a practice's on one connection, and after Exit with Save Settings and a new
// start, every column of the default layout is wide enough for every value it shows (no Diff cut to
// its last digits, no lap time without its minutes).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <tuple>
#include <utility>

#include "artifacts.h"
#include "feed_simulator.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "program_window_fixture.h"
#include "shell/input_buffer.h"

namespace tarvik {
namespace {

class ResultsColumnsFitTest : public test::ProgramWindowTest {
 protected:
  static FeedSimSession Session(SessionKind kind, uint64_t seed) {
    FeedSimOptions options;
    options.seed = seed;
    options.cars = 16;
    options.laps = 6;
    options.pitEvery = 3;
    options.session = kind;
    return FeedSimulator(options).Generate();
  }
  // The session through the main window's processing tick, as the live feed brings it.
  void Feed(const FeedSimSession& session) {
    for (qsizetype i = 0; i < session.events.size(); ++i) {
      AppendInput(session.events[i].line);
      if (i % 50 == 49) form_->ProcessInputTimer();
    }
    for (int tick = 0; tick < 100 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  }
  // Every header and cell of every column within its column, as the grid paints it (5 pixels in).
  void ExpectEveryValueFits(const QString& when) {
    SCOPED_TRACE(when.toStdString());
    ASSERT_TRUE(form_->UpdateDisplays());
    const SessionResultsGrid& grid = *form_->sgdSessionResults;
    ASSERT_TRUE(grid.ShowsDefaultColumns());
    QFont italic = grid.font();
    italic.setItalic(true);
    const QFontMetrics regular(grid.font());
    const QFontMetrics slanted(italic);
    int values = 0;
    for (int col = 0; col < grid.ColCount(); ++col) {
      const QString header = grid.Cell(col, 0);
      EXPECT_LE(regular.horizontalAdvance(header), grid.ColWidth(col)) << header.toStdString();
      QString widest;
      int widestWidth = 0;
      for (int row = 1; row < grid.RowCount(); ++row) {
        const QString text = grid.Cell(col, row);
        if (text.isEmpty()) continue;
        ++values;
        const int width = std::max(regular.horizontalAdvance(text), slanted.horizontalAdvance(text)) + 5;
        if (width > widestWidth) std::tie(widest, widestWidth) = std::pair(text, width);
      }
      EXPECT_LE(widestWidth, grid.ColWidth(col))
          << header.toStdString() << " \"" << widest.toStdString() << '"';
    }
    EXPECT_GT(values, 100);
    test::SaveArtifact(form_->grab().toImage(), "results_columns_" + when);
  }
};

TEST_F(ResultsColumnsFitTest, EveryDefaultColumnHoldsItsWidestValue) {
  Start();
  Feed(Session(SessionKind::Practice, 3));
  ExpectEveryValueFits("practice_at_the_first_start");
  Feed(Session(SessionKind::Race, 4));
  EXPECT_EQ(LiveSessionInfo.RunType, "R");
  ExpectEveryValueFits("race_after_the_practice");

  ExitSavingSettings();
  ResetModelGlobals();
  Start();
  Feed(Session(SessionKind::Qualifying, 5));
  ExpectEveryValueFits("qualifying_after_a_restart");
  Feed(Session(SessionKind::Race, 6));
  ExpectEveryValueFits("race_after_a_restart");
}

}  // namespace
}  // namespace tarvik
