/*
 * Turns a stored cell text and its row into colours, alignment and a text without marks.
 * LookOfLiveSectionsCell works in layers, each overriding the one before: the row's background,
 * the marks of certain columns, the rules of "Nr", "Gap" and "Lap", then a leading star or Y. Each
 * layer also strips the marks it has read, so the order decides what later layers still see.
 */
#include "grids/live_sections_cell_look.h"

#include <QStringList>

#include "grids/results_cell_style.h"
#include "grids/results_scoreboard.h"
#include "grids/team_car_list.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

constexpr TColor kYellow = RGBToColor(255, 255, 0);
constexpr TColor kRed = RGBToColor(255, 0, 0);

bool IsMarkedColumn(const QString& header) {
  static const QStringList marked = {"Nr", "Time", "Proj.", "Proj.*", "± FLT", "± P1", "± P6", "P+"};
  return marked.contains(header);
}

// A flag letter at the end of a car number: true (and the letter removed) when the first occurrence
// of the letter is the last character.
bool TakeFlagLetter(QString& text, QChar letter) {
  const qsizetype at = text.indexOf(letter);
  if (at < 0 || at != text.size() - 1) return false;
  text.chop(1);
  return true;
}

void RowBackground(LiveSectionsCellLook& look, int row, const QString& carNumber, const TCompetitorInfo* car,
                   const LiveSectionsPaintContext& context) {
  // Later rules win: shading, then team car, then pit flash, and with car colour rows the car's
  // own colour covers even the flash. The flash is judged on the global TeamCar copy, not on the
  // row's car.
  look.Background = RowIsShaded(row, context.ShadeRows, RowsToShade) ? ShadedColor : context.GridColor;
  const int team = TeamCarIndex(carNumber);
  if (team == 0) {
    look.Background = TeamCarColor;
    look.FontGrow = GrowFont;
    look.Bold = BoldFont;
    if (context.FlashPhase && PitFlashDue(TeamCar, context.Race)) look.Background = context.FlashColor;
  } else if (team > 0) {
    look.Background = HighlightColor;
  }
  if (context.CarColorRows && car && (car->CarColor != DefaultCarColor || car->PenColor != 0)) {
    look.Background = car->CarColor;
  }
}

void MarkedColumnColours(LiveSectionsCellLook& look) {
  QString& text = look.Text;
  // A minus stays in the text because it is part of the value, while a plus or star is only a
  // mark. "*+31.2" becomes "31.2" on the session best colour, "*31.2" the same text on the
  // personal best colour.
  if (text.startsWith(u'-')) look.Background = SessionBestColor;
  if (text.startsWith(u'+')) {
    look.Background = SessionBestColor;
    text.remove(0, 1);
  }
  if (text.startsWith(u'*')) {
    look.Background = text.contains(u'+') ? SessionBestColor : PersonalBestColor;
    if (text.startsWith(QLatin1String("**"))) look.TextColor = kRed;
    text.remove(u'*');
    text.remove(u'+');
  }
}

void NumberColours(LiveSectionsCellLook& look, const TCompetitorInfo* car) {
  if (car && car->CarColor != DefaultCarColor) {
    look.Background = car->CarColor;
    look.TextColor = car->PenColor;
  }
  QString& text = look.Text;
  for (QChar finished : {u'C', u'K'}) {
    if (TakeFlagLetter(text, finished)) {
      look.Background = kBlack;
      look.TextColor = kWhite;
    }
  }
  // The letters are tried in the fixed order C, K, Y, R, each once, and a later hit replaces the
  // background. "12YC" loses the C, then the Y, and ends as "12" on yellow.
  if (TakeFlagLetter(text, u'Y')) look.Background = kYellow;
  if (TakeFlagLetter(text, u'R')) {
    look.Background = kRed;
    look.TextColor = kWhite;
  }
  look.TextColor = kBlack;
}

// Laps down ("*") and the leader ("**") in the "Gap" and "Lap" columns of a race.
void LappedColours(LiveSectionsCellLook& look, bool race) {
  if (race && look.Text.startsWith(u'*')) {
    look.Background = look.Text.startsWith(QLatin1String("**")) ? kLightBlue : LappedCarColor;
  }
  // The marks go outside a race too; otherwise the star test at the end of LookOfLiveSectionsCell
  // would colour a lapped car as a personal best.
  look.Text.remove(u'*');
  look.Text.remove(u'+');
}

}  // namespace

bool PitFlashDue(const TCompetitorInfo& teamCar, bool race) {
  // With a stop at lap 40 and the last stop at lap 12, the flash is off at 38 laps (40 < 40
  // fails), starts at 39 and goes on past 40 until LastPitLap reaches 40. A stop of 0 or less
  // never flashes.
  const int32_t stop = teamCar.GreenFlagStops;
  return teamCar.Status == "Active" && race && stop > 0 && stop > teamCar.LastPitLap &&
         stop < teamCar.Laps + 2;
}

LiveSectionsCellLook LookOfLiveSectionsCell(const QString& header, int row, const QString& text,
                                            const QString& carNumber,
                                            const LiveSectionsPaintContext& context) {
  LiveSectionsCellLook look;
  look.Border = context.GridBorders;
  if (row == 0) {
    look.Background = TitleColor;
    look.TextColor = ReadableFontColor(TitleColor, context.GridFontColor);
    look.Text = ShownHeader(text, context.UseAlternateSectionNames);
    look.Align = CellAlign::Centre;
    look.Border = false;
    return look;
  }
  const TCompetitorInfo* car = context.CarOf(carNumber);
  RowBackground(look, row, carNumber, car, context);
  look.TextColor = context.GridFontColor;
  look.Text = text;
  // A blank cell keeps its row background and skips the column rules, so an empty "Gap" cell in a
  // race is not reset to the grid colour.
  if (text.trimmed().isEmpty()) {
    look.Text.clear();
    return look;
  }
  if (IsMarkedColumn(header)) MarkedColumnColours(look);
  if (header == "Nr") {
    NumberColours(look, car);
  } else if (header == "Gap") {
    // In a race the gap column drops the row's colours, so that only the lapped and leader colours
    // stand out in it.
    if (context.Race) {
      look.TextColor = context.GridFontColor;
      look.Background = context.GridColor;
    }
    LappedColours(look, context.Race);
  } else if (header == "Lap") {
    look.TextColor = kBlack;
    LappedColours(look, context.Race);
  }
  QString& shown = look.Text;
  // A name may itself begin with Y, so "Name" is never read as a yellow mark. Elsewhere "Y*32.10"
  // is shown as "32.10" on yellow.
  if (header == "Name" || !shown.startsWith(u'Y')) {
    if (shown.startsWith(QLatin1String("**"))) {
      look.Background = SessionBestColor;
    } else if (shown.startsWith(u'*')) {
      look.Background = PersonalBestColor;
    }
  } else {
    // A section run under yellow: red text when it was also better than the reference.
    if (shown.indexOf(u'*') == 1) look.TextColor = kRed;
    look.Background = kYellow;
    shown.remove(u'Y');
  }
  shown.remove(u'*');
  // This has to follow all the rules above, since the text colour is checked against the final
  // background.
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  look.Align = header == "Name" ? CellAlign::Left : CellAlign::Right;
  return look;
}

}  // namespace tarvik
