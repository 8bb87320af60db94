/*
 * Decides how one body cell looks by layering rules, later ones overwriting earlier ones.
 * DecideScoreboardBodyLook first lets DecideBackground pick the row's colour from shading,
 * qualifying result, team lists and the car's own colour, then applies what the column title asks
 * for: a marker, tyre colours, the P2P state, status or alignment. A closing readability pass
 * adjusts the font to the final background; tyre cells return before it. The rules also read
 * shared globals such as ViewRunningOrder, ViewCompetitors and TeamCars, so these must be current
 * before a cell is decided.
 */
#include "scoreboard/scoreboard_cell_look.h"

#include <cmath>

#include "common/rounding.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// TColor keeps blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 blue.
constexpr TColor kRed = 0x0000FF, kLime = 0x00FF00, kYellow = 0x00FFFF, kBlue = 0xFF0000, kSilver = 0xC0C0C0;

// Rows count from 1: with RowsToShade at 3, rows 1 to 3 are plain and 4 to 6 shaded. A setting of
// zero or less counts as 1, which avoids a division by zero.
bool ShadedBand(int row, const ScoreboardLookContext& context) {
  return context.shadeRows && ((row - 1) / std::max(RowsToShade, 1)) % 2 == 1;
}

// Steps in when the two brightnesses lie less than 51 apart: background 40 with font 80 gets a
// white font, background 60 with font 80 a black one.
void ApplyContrast(ScoreboardCellLook& look) {
  if (std::abs(ColorBrightness(look.background) - ColorBrightness(look.font)) < 51) {
    look.font = ColorBrightness(look.background) < 50 ? kWhite : kBlack;
  }
}

// The limits are exclusive, so sixth place passes a test for 7 and twelfth one for 13. A QRank of
// zero fails under all four codes.
bool AdvancesInQualifying(const TCompetitorInfo& car, const QString& code) {
  if (code == QLatin1String("IQ01")) return car.QRank > 0 && car.Rank < 7 && car.FastTime > 0;
  if (code == QLatin1String("IQ02")) return car.QRank > 0 && car.QRank < 13 && car.FastTime > 0;
  if (code == QLatin1String("IQ03")) return car.QRank > 0 && car.QRank < 7 && car.FastTime > 0;
  if (code == QLatin1String("IQ04")) return car.QRank > 0 && car.QRank < 7;
  return false;
}

void DecideBackground(int row, const TCompetitorInfo* car, const TSessionInfo& session,
                      const ScoreboardLookContext& context, ScoreboardCellLook& look) {
  const bool shaded = ShadedBand(row, context);
  look.background = shaded ? ShadedColor : context.gridColor;
  if (car) {
    const bool seriesRoadQualifying = context.autoDisplayMode && session.RunType == QLatin1String("Q") &&
                                      session.Series == QLatin1String("VANTOR") && !context.oval;
    if (seriesRoadQualifying && AdvancesInQualifying(*car, session.SessionCode)) {
      look.background = shaded ? kLime : DarkenColor(kLime, 25);
    }
    if (IsTeamCarNumber(car->Number) || car->FirstName.startsWith('*')) {
      look.background = HighlightColor;
      ApplyContrast(look);
    }
    if (IsTeamCarNumber(context.carNumberText)) {
      look.background = TeamCarColor;
      ApplyContrast(look);
    }
    // A car's own colour beats the team colours and brings its own pen colour, with no contrast
    // step here.
    if (car->CarColor != DefaultCarColor) {
      look.background = car->CarColor;
      look.font = car->PenColor;
    }
  }
  // Stands outside the car check, so the latest car's row turns yellow even when its record is
  // unknown, and over any colour chosen above.
  if (session.RunName == QLatin1String("Qualifying") && context.oval && !context.latestCar.isEmpty() &&
      context.carNumberText == context.latestCar.trimmed()) {
    look.background = kYellow;
  }
}

void DecidePositionMarker(const TCompetitorInfo& car, const TSessionInfo& session, bool gained,
                          ScoreboardCellLook& look) {
  const ScoreboardMarker crossed = gained ? ScoreboardMarker::kGainArrow : ScoreboardMarker::kFlagCircle;
  // Car times are in time units and the session's elapsed time is in seconds; this factor converts
  // between them. With TimeFactor 1, a car last timed at 600000 with an 80000 lap turns silver
  // after 720 seconds and black after 760.
  const double unitsPerSecond = 1000.0 * std::max(session.TimeFactor, 1);
  if (session.RunType == QLatin1String("R")) {
    const TCompetitorInfo* leader = nullptr;
    if (ViewRunningOrder && ViewRunningOrder->size() > 1) {
      // Entry 0 of the running order is skipped: the leader is at index 1, hence the size test
      // above 1.
      const int32_t slot = ViewRunningOrder->at(1).Slot;
      if (slot >= 0 && ViewCompetitors && slot < ViewCompetitors->size()) leader = &ViewCompetitors->at(slot);
    }
    if (leader && leader->ElapsedTime > 0 && car.ElapsedTime >= leader->ElapsedTime) {
      look.marker = crossed;
    } else if (car.ElapsedTime > 0 &&
               session.ElapsedTime > (car.ElapsedTime + 1.5 * car.LapTime) / unitsPerSecond) {
      look.marker = session.ElapsedTime > (car.ElapsedTime + 2.0 * car.LapTime) / unitsPerSecond
                        ? ScoreboardMarker::kOverdueBlack
                        : ScoreboardMarker::kOverdueSilver;
    }
  } else if (car.ElapsedTime >= 0 && session.ElapsedTime > car.ElapsedTime / unitsPerSecond &&
             session.ElapsedTime < (car.ElapsedTime + HoldTime) / unitsPerSecond) {
    // Outside a race the marker lasts for HoldTime units after the car's own time, then
    // disappears.
    look.marker = crossed;
  }
  look.markerColor = ScoreboardFlagColor(car.TrackStatus);
  look.inPit = car.Status.toUpper() == QLatin1String("IN PIT");
}

void DecideTyre(ScoreboardCellLook& look) {
  if (look.text.isEmpty()) {
    look.paint = false;
    return;
  }
  switch (look.text.front().unicode()) {
    case 'A':
      look.background = AlternateTireColor;
      look.font = ReadableFontColor(AlternateTireColor, kWhite);
      break;
    case 'P':
      look.background = kBlack;
      look.font = kWhite;
      break;
    case 'W':
      look.background = kBlue;
      look.font = kWhite;
      break;
    default:
      look.background = kWhite;
      look.font = kBlack;
      break;
  }
  look.align = ScoreboardAlign::kCentreTop;
}

}  // namespace

bool IsTeamCarNumber(const QString& number) {
  if (TeamCars.isEmpty()) return false;
  // Commas around both sides make the match whole: in "15,25" the number 5 is not found. Blanks in
  // the list are not trimmed.
  return (u',' + TeamCars + u',').contains(u',' + number + u',');
}

TColor ScoreboardFlagColor(const QString& trackStatus) {
  switch (trackStatus.isEmpty() ? u'G' : trackStatus.front().unicode()) {
    case 'C':
    case 'K':
      return kBlack;
    case 'R':
      return kRed;
    case 'U':
      return kWhite;
    case 'Y':
      return kYellow;
    default:
      return kLime;
  }
}

QString ScoreboardHeaderText(const QString& title, bool showAsSpeed) {
  if (title == QLatin1String("OR") || title == QLatin1String("QRank")) return QStringLiteral("P");
  if (title == QLatin1String("QLaps")) return QStringLiteral("NL");
  if (title == QLatin1String("QTotal") && showAsSpeed) return QStringLiteral("Avg. SPD");
  return title;
}

// A POS column also answers to the sort field P, so "P DESC" marks it -1.
int ScoreboardSortMark(const QString& title, const QString& sortField) {
  const bool pos = title == QLatin1String("POS");
  if (sortField == title || (pos && sortField == QLatin1String("P"))) return 1;
  if (sortField == title + QLatin1String(" DESC") || (pos && sortField == QLatin1String("P DESC"))) return -1;
  return 0;
}

ScoreboardCellLook DecideScoreboardBodyLook(const QString& title, const QString& text, int row,
                                            const TCompetitorInfo* car, const TSessionInfo& session,
                                            const ScoreboardLookContext& context) {
  ScoreboardCellLook look;
  look.font = context.formFont;
  look.text = text;
  if (!context.hasCarColumn) {
    look.paint = false;
    return look;
  }
  DecideBackground(row, car, session, context, look);
  const bool position =
      title == QLatin1String("P") || title == QLatin1String("POS") || title == QLatin1String("OR");
  if (position && car) {
    // PositionText in scoreboard_cells.cpp marks a gain with this star; it is taken off and turned
    // into the arrow.
    const bool gained = look.text.startsWith('*');
    if (gained) look.text.remove(0, 1);
    DecidePositionMarker(*car, session, gained, look);
  } else if (title == QLatin1String("Tire")) {
    DecideTyre(look);
    return look;
  } else if ((title == QLatin1String("P2P") || title == QLatin1String("OT")) && car) {
    if (car->OT_Status) {
      look.background = kLime;
      const QString remain = QString::number(Round(double(car->Telemetry.P2PRemaining)));
      // Event 3 with 45.4 remaining reads "3/45"; with no event the remainder stands alone.
      look.text = car->OT_Event > 0 ? QString::number(car->OT_Event) + u'/' + remain : remain;
      ApplyContrast(look);
    }
    look.align = ScoreboardAlign::kCentreTop;
  } else if (title == QLatin1String("Status")) {
    if (look.text == QLatin1String("In Pit")) {
      look.background = kRed;
      look.font = kWhite;
    } else if (look.text != QLatin1String("Active")) {
      look.font = kSilver;
    }
    look.align = ScoreboardAlign::kStatusRight;
  } else if (title == QLatin1String("Name")) {
    look.align = ScoreboardAlign::kLeft;
  } else if (title == QLatin1String("LD") || title == QLatin1String("LapsDown")) {
    if (!look.text.isEmpty() && look.text != QLatin1String("0")) look.background = kYellow;
    look.align = ScoreboardAlign::kLeft;
  } else if (title == QLatin1String("Engine")) {
    look.enginePicture = true;
  }
  look.font = ReadableFontColor(look.background, look.font);
  return look;
}

}  // namespace tarvik
