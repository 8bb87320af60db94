#pragma once
// Which cars the session results grid shows, in which rows: by running order (the default), by
// non-tow rank, by qualifying rank, or at their rank on one qualifying lap; with the class filter of
// the "Classes" menu. Also the in-pit banner text, the feed alarm and the positions-gained table.
// Works on the grid's cell store and the view copy, without a window.
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "common/widgets/grid_cells.h"
#include "grids/results_field_codes.h"
#include "grids/results_row_builder.h"

namespace tarvik {

enum class ResultsSortMode { RunningOrder, QualifyingRank, NonTowRank, QualifyingLapRank };

struct ScoreboardOptions {
  ResultsSortMode SortMode = ResultsSortMode::RunningOrder;
  int QRankLap = -1;  // the qualifying lap of QualifyingLapRank; below 0 switches that mode off
  // Check states of the "Classes" menu by class name; a class without an item is shown.
  QHash<QString, bool> ClassChecks;
  bool SortScoreboard = false;  // "Sort Scoreboard": rebuild the running order when it is out of step
  std::function<void()> RebuildRunningOrder = [] {};
};

struct ScoreboardFill {
  int ActiveCars = 0;        // cars whose status is exactly "Active" among those walked
  int LastRow = 0;           // the last row given to a car (or left blank for one)
  bool SortModeOff = false;  // QualifyingLapRank asked for with no lap: the caller unchecks it
};

// Fills the grid's rows and empties the rows below the last one used (at least 4 car rows stay).
// Under "Sort by QRank" a car without a qualifying rank is shown at its place in the fast-lap order;
// that place is never written back to the car.
ScoreboardFill FillResultsRows(GridCells& grid, const ResultsOptions& results,
                               const ScoreboardOptions& options, const CaptionSink& setCaption);

// True for rows of the second, fourth, ... band of `rowsToShade` rows.
bool RowIsShaded(int row, bool shadeRows, int rowsToShade);

// "IN PIT: " with the numbers of the cars in the pit lane and the count of active cars.
QString InPitBannerText(int activeCars);

// What the feed input looks like to the results grid's alarm.
struct FeedState {
  bool ReplayLoaded = false;  // a replay file is open
  bool ReplayRemoteVisible = false;
  bool HaveSocket = false;  // the input thread and its socket exist
  bool Connected = false;
  int IdleSeconds = 0;
  QString Address;
  int Port = 0;
  QString Reason;  // why the connection failed or ended, when it did
};

// The alarm in short, for the flag banner: "NOT CONNECTED" or "NO DATA FEED"; nothing while the feed
// is live or not looked for (a replay, no input thread).
std::optional<QString> FeedAlarmTitle(const FeedState& feed);
// The alarm text both banners show: "NOT CONNECTED", with the reason and the server when known
// ("NOT CONNECTED: connection refused (address:port)"), or "NO DATA FEED (address:port)"; or nothing.
std::optional<QString> FeedAlarmText(const FeedState& feed);
// True when a banner's text is an alarm left from an earlier refresh.
bool IsFeedAlarmText(const QString& text);

// Every view car's start position minus its position, ascending (for an "Imp" column).
QList<int32_t> BuildPositionGains();

enum class GainHighlight { None, Best, Top4 };
// How an "Imp" cell stands among the gains: the largest gain, or one of the four largest. With fewer
// than four gains only the largest is marked.
GainHighlight PositionGainHighlight(int gain, const QList<int32_t>& gains);

}  // namespace tarvik
