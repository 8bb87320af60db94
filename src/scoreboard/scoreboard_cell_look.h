#pragma once
// How a scoreboard cell looks: background and font colours, where the text goes and which marker
// the position column carries (flag circle, gain arrow, overdue square, pit circle). Decided from
// the column title, the cell text and the row's car, without painting, so the rules are tested alone.
#include <QString>

#include "common/colours.h"
#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

enum class ScoreboardAlign { kRight, kStatusRight, kLeft, kCentreTop };
enum class ScoreboardMarker { kNone, kFlagCircle, kGainArrow, kOverdueSilver, kOverdueBlack };

struct ScoreboardCellLook {
  bool paint = true;  // an empty tyre cell and every body cell without a car column stay unpainted
  TColor background = 0xFFFFFF;
  TColor font = 0;
  QString text;
  ScoreboardAlign align = ScoreboardAlign::kRight;
  ScoreboardMarker marker = ScoreboardMarker::kNone;
  TColor markerColor = 0;
  bool inPit = false;          // the blue "P" circle over the marker
  bool enginePicture = false;  // the cell shows the engine's picture when there is one
};

struct ScoreboardLookContext {
  bool shadeRows = true;
  bool autoDisplayMode = true;
  bool hasCarColumn = true;
  TColor gridColor = 0xFFFFFF;
  TColor formFont = 0;
  QString latestCar;
  QString carNumberText;  // the trimmed text of the row's car-number cell
  bool oval = false;
};

// The header text shown for a column title ("OR" and "QRank" read "P", "QLaps" "NL", "QTotal"
// "Avg. SPD" as a speed) and the sort mark: 1 ascending, -1 descending, 0 none.
QString ScoreboardHeaderText(const QString& title, bool showAsSpeed);
int ScoreboardSortMark(const QString& title, const QString& sortField);

// The look of a body cell; `car` is the row's car in the view copy, null when it is unknown.
ScoreboardCellLook DecideScoreboardBodyLook(const QString& title, const QString& text, int row,
                                            const TCompetitorInfo* car, const TSessionInfo& session,
                                            const ScoreboardLookContext& context);

// The colour of a flag letter in the markers.
TColor ScoreboardFlagColor(const QString& trackStatus);

// Whether the car number is in the comma list of team cars.
bool IsTeamCarNumber(const QString& number);

}  // namespace tarvik
