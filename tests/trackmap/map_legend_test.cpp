// The map legend's rows: which glyphs a race and a practice show, the live car numbers in them, the
// columns that wrap at the window's height and the colour of the track bar.
#include "trackmap/map_legend.h"

#include <gtest/gtest.h>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

class LegendTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    look_.Font.Name = "Sans Serif";
    look_.Font.Size = 10;
    look_.Background = 0x202020;
  }
  void TearDown() override { ResetModelGlobals(); }

  QList<TLegendItem> Items(int height = 1000) const {
    return LegendItems(look_, QFontMetrics(look_.Font.ToQFont()), height);
  }
  QStringList Labels(int height = 1000) const {
    QStringList labels;
    for (const TLegendItem& item : Items(height)) labels.append(item.Label);
    return labels;
  }

  TLegendLook look_;
};

TEST_F(LegendTest, TheRowsFollowTheSessionAndTheMapsOptions) {
  const QStringList bars = {"TRACK", "YELLOW FLAG", "RED FLAG", "PIT LANE"};
  struct Case {
    const char* name;
    const char* runType;
    bool leaderInPQ, hidePitCars;
    QStringList glyphs;
  };
  const Case cases[] = {
      {"practice", "P", false, false, {"On Track", "In Pit Lane", "Out Lap"}},
      {"practice with the leader", "P", true, false, {"Leader", "On Track", "In Pit Lane", "Out Lap"}},
      {"race", "R", false, false, {"Race Leader", "On Track", "In Pit Lane", "Lapped Cars"}},
      {"race without pit cars", "R", false, true, {"Race Leader", "On Track", "Lapped Cars"}},
  };
  for (const Case& c : cases) {
    LiveSessionInfo.RunType = c.runType;
    look_.HighlightLeaderInPQ = c.leaderInPQ;
    look_.HidePitCars = c.hidePitCars;
    EXPECT_EQ(Labels(), c.glyphs + bars) << c.name;
  }
}

TEST_F(LegendTest, TheGlyphsShowTheRunningOrdersCars) {
  LiveSessionInfo.RunType = "R";
  const auto numbers = [this] {
    QStringList shown;
    for (const TLegendItem& item : Items()) {
      if (item.Shape != TLegendShape::Bar) shown.append(item.Number);
    }
    return shown;
  };
  EXPECT_EQ(numbers(), QStringList({"", "", "", ""})) << "an empty order shows no numbers";
  LiveRunningOrder.resize(1);
  for (const char* number : {"8", "21", "4"}) {
    LiveRunningOrder.append(TScoreboard());
    LiveRunningOrder.last().Slot = FindOrAddCompetitor(number, -1, true);
  }
  EXPECT_EQ(numbers(), QStringList({"8", "21", "21", "4"}));
}

TEST_F(LegendTest, RowsWrapIntoColumnsRightOfTheWidestLabel) {
  LiveSessionInfo.RunType = "R";
  const QFontMetrics metrics(look_.Font.ToQFont());
  const int u = RoundToInt(metrics.height() * 0.75);
  const auto right = [&](const QList<TLegendItem>& items, int rows) {
    int widest = 0;
    for (int i = 0; i < rows; ++i)
      widest = std::max(widest, items[i].At.x() + 2 * u + metrics.horizontalAdvance(items[i].Label));
    return widest;
  };
  // Room for two rows: the third starts the next column three units right of the widest label.
  const QList<TLegendItem> twoRows = Items(7 * u);
  EXPECT_EQ(twoRows[1].At, QPoint(2 * u, 5 * u));
  EXPECT_EQ(twoRows[2].At, QPoint(right(twoRows, 2) + 3 * u, 2 * u));
  // Room for one row: after the first row the next column is two units right of it.
  const QList<TLegendItem> oneRow = Items(5 * u);
  EXPECT_EQ(oneRow[1].At, QPoint(right(oneRow, 1) + 2 * u, 2 * u));
}

TEST_F(LegendTest, TheTrackBarTakesTheFlagColourOnDarkAndLight) {
  look_.TrackColor = 0xC0C0C0;
  const auto trackBar = [this] { return Items().at(Items().size() - 4).Fill; };
  EXPECT_EQ(trackBar(), 0xC0C0C0u);
  look_.TrackColorIsFlag = true;
  EXPECT_EQ(trackBar(), 0x00FF00u) << "lime on a dark background";
  look_.Background = 0xF0F0F0;
  EXPECT_EQ(trackBar(), 0x008000u) << "green on a light one";
}

}  // namespace
}  // namespace tarvik
