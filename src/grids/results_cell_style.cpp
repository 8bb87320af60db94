/*
 * Turns a results grid cell, given by its stored text, column header and row, into a style: text
 * to draw, colours, alignment and font traits. The row's base comes first, with its shading, team
 * or car colour and the car's slot; the qualifying rule may recolour it, and then the rule for the
 * column header can replace those colours. Marks inside the text, such as leading stars and
 * letters, steer the colours and are stripped along the way, so a rule has to read its marks
 * before the finishing step. Cars, thresholds and the session clock come from the model's globals.
 */
#include "grids/results_cell_style.h"

#include "common/rounding.h"
#include "grids/results_row_builder.h"
#include "grids/results_scoreboard.h"
#include "grids/results_selection.h"
#include "grids/team_car_list.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"
#include "shell/heat_map.h"

namespace tarvik {

namespace {

// Removes the first occurrence of a mark; true when there was one.
bool DropFirst(QString& text, QStringView mark) {
  const qsizetype at = text.indexOf(mark);
  if (at < 0) return false;
  text.remove(at, mark.size());
  return true;
}

// Null stands for a slot outside Competitors; the rules that take the car test for it.
const TCompetitorInfo* LiveCar(int slot) {
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

bool IsVantorQualifying(const TSessionInfo& session) {
  return !session.SessionCode.isEmpty() && session.Series == u"VANTOR" && session.RunType == u"Q";
}

// Ends with the text drawn readable in the given place.
CellStyle Drawn(CellStyle style, CellAlign align) {
  // The font is settled after the column's rule, since it depends on the background chosen there.
  style.Font = ReadableFontColor(style.Background, style.Font);
  style.Align = align;
  return style;
}

// The finishing step of most columns: every "*" dropped, readable, right-aligned.
CellStyle Finished(CellStyle style) {
  // The colour rules read these stars, so they may be dropped only once those rules have run.
  style.Text.remove(u'*');
  return Drawn(style, CellAlign::RightClamped);
}

// The Name cell is inverted for a moment after the car crossed a timing line.
bool HoldsHighlight(const TCompetitorInfo* car, double now) {
  // A HoldTime of exactly 1 switches the highlight off; larger values are a duration and smaller
  // ones a share of a lap.
  if (!car || now <= HoldTime || HoldTime == 1) return false;
  const double crossed = double(car->ElapsedTime);
  const double rounded = double(Round(now));
  // With HoldTime 5000 and a crossing at 100000, the cell stays inverted while the rounded time is
  // below 105000.
  if (HoldTime > 1) return crossed + HoldTime > rounded;
  // Either lap time is enough, so the longer one decides: at HoldTime 0.1 with laps of 80000 and
  // 90000, the highlight lasts 9000 units after the crossing.
  return crossed + HoldTime * double(ReferenceLap.LapTime) > rounded ||
         crossed + HoldTime * double(car->LapTime) > rounded;
}

void ApplyFuelWarning(CellStyle& style, const TCompetitorInfo* car) {
  const double value = StrToFloatLocaleDef(style.Text.trimmed(), 0);
  // The car's own capacity is used when the row has a live car, else the general one.
  const double capacity = car ? car->FuelCapacity : FuelCapacity;
  style.Font = kBlack;
  // The limits are strict and tested from the top down. With a capacity of 20, a value above 19.5
  // is red, above 19 orange and above 18 yellow; the rest, including text that is not a number,
  // turns white whatever the row's colour.
  if (value > 0.975 * capacity) {
    style.Background = kRedColor;
    style.Font = kWhite;
  } else if (value > 0.95 * capacity) {
    style.Background = kOrangeColor;
  } else if (value > 0.9 * capacity) {
    style.Background = kYellowColor;
  } else {
    style.Background = kWhite;
  }
}

void ApplyStopWarning(CellStyle& style) {
  if (style.Text.isEmpty()) return;
  QString number = style.Text;
  // Parentheses are removed from a copy for the conversion only; the drawn text keeps them.
  number.remove(u'(').remove(u')');
  const double laps = StrToFloatLocaleDef(number, 0);
  // The higher limit is tested first and both include their own value: with limits 3 and 5, 4 laps
  // get WarnColor and 5 laps AlertColor.
  if (laps >= LiveSessionInfo.AlertThreshold) {
    style.Background = AlertColor;
  } else if (laps >= LiveSessionInfo.WarningThreshold) {
    style.Background = WarnColor;
  }
}

void ApplyCarNumberColours(CellStyle& style, const TCompetitorInfo* car) {
  if (car && car->CarColor != DefaultCarColor) {
    style.Background = car->CarColor;
    style.Font = car->PenColor;
  }
  // The prefix letters are tested in the order C, K, Y, R, each removed before the next test, so
  // stacked letters must come in that order. "CK12" first turns black, then K finds black and
  // inverts it to white with a black font, leaving "12".
  if (style.Text.startsWith(u'C')) {
    style.Text.remove(0, 1);
    style.Background = kBlack;
    style.Font = kAquaColor;
  }
  if (style.Text.startsWith(u'K')) {
    style.Text.remove(0, 1);
    const bool onBlack = style.Background == kBlack;
    style.Background = onBlack ? kWhite : kBlack;
    style.Font = onBlack ? kBlack : kWhite;
  }
  if (style.Text.startsWith(u'Y')) {
    style.Text.remove(0, 1);
    style.Background = kYellowColor;
  }
  if (style.Text.startsWith(u'R')) {
    style.Text.remove(0, 1);
    style.Background = kRedColor;
    style.Font = kWhite;
  }
}

void ApplyOverdue(CellStyle& style, const TCompetitorInfo* car, double now) {
  if (!car || car->Status != u"Active" || car->LapTime <= 0) return;
  const double crossed = double(car->ElapsedTime);
  const double lap = double(car->LapTime);
  // Tested from the longest delay down. After a crossing at 100000 with a lap of 80000, the cell
  // turns yellow past 180000, orange past 220000 and red past 260000.
  if (now > crossed + 2 * lap) {
    style.Background = kRedColor;
  } else if (now > crossed + 1.5 * lap) {
    style.Background = kOrangeColor;
  } else if (now > crossed + lap) {
    style.Background = kYellowColor;
  }
}

void ApplySectionFlags(CellStyle& style) {
  const bool sessionBest = style.Text.startsWith(QStringLiteral("**"));
  const bool personalBest = !sessionBest && style.Text.startsWith(u'*');
  // A flag letter takes the background, so a best time moves to the font colour: "**Y23.456"
  // becomes yellow with SessionBestColor as its font. The stars stay here and go in the finishing
  // step.
  if (style.Text.contains(u'Y')) {
    style.Background = kYellowColor;
    if (sessionBest) style.Font = SessionBestColor;
    if (personalBest) style.Font = PersonalBestColor;
    DropFirst(style.Text, u"Y");
  } else if (style.Text.contains(u'R')) {
    style.Background = kRedColor;
    if (sessionBest) style.Font = kYellowColor;
    if (personalBest) style.Font = kLimeColor;
    DropFirst(style.Text, u"R");
  } else if (sessionBest) {
    style.Background = SessionBestColor;
  } else if (personalBest) {
    style.Background = PersonalBestColor;
  }
  for (QStringView flag : {u"G", u"K", u"C", u"U"}) DropFirst(style.Text, flag);
}

double SectionSeconds(const TLapTimes& list, int section) {
  // 0 stands for no time, and the callers test for it before dividing or comparing.
  if (section < 0 || section >= list.Sections.size()) return 0;
  // A section time of 234560 with a TimeFactor of 10 gives 23.456 seconds; a factor below 1 counts
  // as 1.
  return list.Sections[section].SectionTime / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1);
}

// Heat map of a best-lap ("BL_") or best-section ("BS_") cell: the car's time against the leader's
// (or its class leader's), as a percentage, picks the colour.
void ApplyHeatMap(CellStyle& style, const QString& header, const TCompetitorInfo* car, bool bestLap) {
  if (style.Text.contains(u'<')) return;
  if (style.Text.startsWith(QStringLiteral("**"))) {
    style.Background = SessionBestColor;
    return;
  }
  if (style.Text.startsWith(u'*')) {
    style.Background = PersonalBestColor;
    return;
  }
  QString name = header;
  // Only one of the two prefixes can match at the start, as "BLD_" does not contain "BL_". A
  // header "BLD_S1" leaves "S1" for the section search.
  DropFirst(name, bestLap ? u"BLD_" : u"BSD_");
  DropFirst(name, bestLap ? u"BL_" : u"BS_");
  const int section = FindSection(name);
  // The stated return type keeps this a reference to the car's list; a deduced one would copy it.
  const auto list = [bestLap](const TCompetitorInfo& c) -> const TLapTimes& {
    return bestLap ? c.FastLapData : c.OptimalLap;
  };
  // The leader is entry 1 of the order, so a list with a single entry has none.
  const TCompetitorInfo* leader = LiveRunningOrder.size() > 1 ? LiveCar(LiveRunningOrder[1].Slot) : nullptr;
  const double hour = 3600.0;
  double reference = leader ? SectionSeconds(list(*leader), section) : 0;
  // The reference is a divisor and must be above 0, and also below an hour. The overall leader's
  // time has to pass even if a class leader's time replaces it next.
  if (section < 0 || !car || reference <= 0 || reference >= hour || style.Text.trimmed().isEmpty()) return;
  if (ExcludeOtherClasses && car->ClassNr >= 0 && car->ClassNr < ClassLeaders.size()) {
    if (const TCompetitorInfo* classLeader = LiveCar(ClassLeaders[car->ClassNr].LeaderSlot)) {
      // A class leader without a time in this section leaves the overall leader's time in place.
      if (const double time = SectionSeconds(list(*classLeader), section); time > 0) reference = time;
    }
  }
  const double own = SectionSeconds(list(*car), section);
  if (own <= 0) return;
  // A slower car gives a negative percentage: against a reference of 20 seconds, 20.5 gives -2.5
  // and 19.5 gives 2.5. A negative row index leaves the background as it was.
  const qsizetype row = HeatMapRow(HeatMap, (reference - own) / reference * 100);
  if (row >= 0) style.Background = HeatMap[row].Color;
}

// Results grid, session rule: on an oval in VANTOR qualifying, the car qualifying now stands out.
void ApplyQualifyingRule(CellStyle& style, const GridCells& cells, int row, const TCompetitorInfo* car) {
  if (!car || !IsVantorQualifying(ViewSessionInfo) || !TrackData.Oval) return;
  // The tests run from weak to strong, so lime replaces the aqua of QFlag when the car is
  // qualifying or active.
  if (car->QFlag) style.Background = kAquaColor;
  const int statusCol = cells.FindColumn(QStringLiteral("QStatus"));
  if (statusCol >= 0 && cells.Cell(statusCol, row) == u"Qualifying") style.Background = kLimeColor;
  if (car->Status == u"Active") style.Background = kLimeColor;
}

void ApplyPlaceMarks(CellStyle& style, const QString& header, const TCompetitorInfo* car) {
  const bool roadQualifying = IsVantorQualifying(ViewSessionInfo) && !TrackData.Oval;
  if ((header == u"P" || header == u"CK") && roadQualifying && car && car->Rank >= 1 && car->Rank <= 6) {
    style.Background = kAquaColor;
  }
  // Each mark is removed before the next is tried, in the order listed, so the last match sets the
  // colour: "-*5" ends as "5" on lime.
  const std::pair<QChar, TColor> marks[] = {{u'-', kRedColor}, {u'+', kYellowColor}, {u'*', kLimeColor}};
  for (const auto& [mark, colour] : marks) {
    if (!style.Text.startsWith(mark)) continue;
    style.Text.remove(0, 1);
    style.Background = colour;
  }
}

void ApplyTireColours(CellStyle& style) {
  // An empty cell keeps the row's colours, while a text with an unlisted first letter turns white
  // with a black font.
  if (style.Text.isEmpty()) return;
  switch (style.Text.front().unicode()) {
    case u'A':
      style.Background = AlternateTireColor;
      style.Font = kWhite;
      break;
    case u'P':
      style.Background = kBlack;
      style.Font = kWhite;
      break;
    case u'W':
      style.Background = kSilverColor;
      style.Font = kBlack;
      break;
    default:
      style.Background = kWhite;
      style.Font = kBlack;
      break;
  }
}

// A time column whose text starts with "*" (a lapped car, an overdue lap) in the lapped colour.
void ApplyLappedMark(CellStyle& style) {
  if (style.Text.startsWith(u'*')) style.Background = LappedCarColor;
}

void ApplyRemainingMarks(CellStyle& style) {
  if (style.Text.startsWith(QStringLiteral("**"))) {
    style.Background = kRedColor;
  } else {
    ApplyLappedMark(style);
  }
  // This comes after the star tests and works alongside them: "*P12" gets the lapped background,
  // PitColor and italics, and is drawn as "12" once the star is dropped.
  if (style.Text.contains(u'P')) {
    style.Text.remove(u'P');
    style.Font = PitColor;
    style.Italic = true;
  }
}

void ApplyGainColours(CellStyle& style) {
  // Text that is not a whole number leaves the cell uncoloured.
  const std::optional<int32_t> gain = TryStrToInt(style.Text.trimmed());
  if (!gain) return;
  switch (PositionGainHighlight(*gain, PositionGains)) {
    case GainHighlight::Best:
      style.Background = kLimeColor;
      break;
    case GainHighlight::Top4:
      style.Background = kYellowColor;
      break;
    case GainHighlight::None:
      break;
  }
}

void ApplyProjectedPlace(CellStyle& style) {
  if (style.Text.startsWith(u'*')) {
    style.Background = kLimeColor;
  } else if (style.Text.startsWith(u'-')) {
    style.Background = kRedColor;
    // The minus is removed here because the finishing step drops stars only: "-3" becomes "3" on
    // red.
    style.Text.remove(u'-');
  }
}

void ApplyBestMarks(CellStyle& style) {
  if (style.Text.startsWith(QStringLiteral("**"))) {
    style.Background = SessionBestColor;
  } else if (style.Text.startsWith(u'*')) {
    style.Background = PersonalBestColor;
  }
}

// The column rules of the results grid, by the column's field code; the first that matches decides.
CellStyle ColumnStyle(CellStyle style, const GridCells& cells, int row, const QString& header,
                      const TCompetitorInfo* car, const ColouringOptions& options) {
  const TColor gridFont = options.GridFont;
  // Seconds are brought to the time units of the cars' crossing times: 120 seconds with a
  // TimeFactor of 10 become 1200000.
  const double now = ViewSessionInfo.ElapsedTime * 1000.0 * std::max(ViewSessionInfo.TimeFactor, 1);
  // Every cell is drawn readable, the tyre and fuel cells too: their fixed colours do not all read.
  if (header == u"Tire") {
    ApplyTireColours(style);
    return Drawn(style, CellAlign::Centre);
  }
  if (header == u"P" || header == u"PR" || header == u"CK" || header == u"P2P" || header == u"MKR") {
    ApplyPlaceMarks(style, header, car);
    return Drawn(style, CellAlign::Centre);
  }
  if (header == u"Name") {
    if (HoldsHighlight(car, now)) {
      style.Background = gridFont;
      style.Font = options.GridColor;
    }
    return Drawn(style, CellAlign::Left);
  }
  if (header == u"Outing Laps" || header == u"Team" || header == u"Make")
    return Drawn(style, CellAlign::Left);
  if (header == u"FuelUsed" && !style.Text.isEmpty()) {
    // An empty cell does not get here, since it would count as 0 and lose the row's colour to
    // white.
    ApplyFuelWarning(style, car);
    return Drawn(style, CellAlign::Left);
  }
  if (header == u"Nr") {
    ApplyCarNumberColours(style, car);
    return Finished(style);
  }
  if (header == u"Status") {
    if (style.Text == u"In Pit") {
      style.Background = kRedColor;
      style.Font = kWhite;
    } else if (style.Text != u"Active") {
      style.Font = kSilverColor;
    }
    return Drawn(style, CellAlign::Right);
  }
  if (header == u"ThisPit") {
    // The form of the text decides, not its value: "35" turns red, "35.2" keeps the row's colours.
    if (!style.Text.isEmpty() && !style.Text.contains(u'.')) {
      style.Background = kRedColor;
      style.Font = kWhite;
    }
    return Drawn(style, CellAlign::Right);
  }
  if (header == u"LST") {
    ApplyStopWarning(style);
    return Drawn(style, CellAlign::Right);
  }
  if (header == u"Pace" || header == u"Diff" || header == u"CLSDiff") {
    ApplyLappedMark(style);
  } else if (header == u"LTR") {
    ApplyRemainingMarks(style);
  } else if (header == u"Imp") {
    if (!style.Text.isEmpty()) ApplyGainColours(style);
  } else if (header == u"P+" || header == u"LP+") {
    ApplyProjectedPlace(style);
  } else if (options.HeatMapCells &&
             (header.startsWith(QStringLiteral("BL_")) || header.startsWith(QStringLiteral("BLD_")))) {
    // With HeatMapCells off, such a header goes on to the later tests with its prefix still in
    // place.
    ApplyHeatMap(style, header, car, true);
  } else if (options.HeatMapCells &&
             (header.startsWith(QStringLiteral("BS_")) || header.startsWith(QStringLiteral("BSD_")))) {
    ApplyHeatMap(style, header, car, false);
  } else if (header == u"Proj." || header == u"Proj.*") {
    ApplyBestMarks(style);
  } else if (header == u"ElapsedTime") {
    ApplyOverdue(style, car, now);
  } else if (FindSection(header) >= 0) {
    // Tested last, so a fixed header above wins over a section of the same name.
    ApplySectionFlags(style);
  }
  return Finished(style);
}

}  // namespace

QString RowCarNumber(const GridCells& cells, int row) {
  return CarNumberFromCell(cells.Cell(CarNumberColumn(cells), row));
}

RowBase StyleRowBase(const GridCells& cells, int row, const ColouringOptions& options) {
  RowBase base;
  // Later steps override earlier ones: shading, then team colours, then the car's own colour when
  // CarColorRows asks for it. Team index 0 gets a colour of its own and the font growth, the other
  // team cars the highlight.
  base.Background = RowIsShaded(row, options.ShadeRows, RowsToShade) ? ShadedColor : options.GridColor;
  base.CarNumber = RowCarNumber(cells, row);
  const int team = TeamCarIndex(base.CarNumber);
  if (team == 0) {
    base.Background = TeamCarColor;
    base.GrowFont = GrowFont;
  } else if (team > 0) {
    base.Background = HighlightColor;
  }
  base.Slot = base.CarNumber.isEmpty() ? -1 : FindCompetitor(base.CarNumber);
  const TCompetitorInfo* car = LiveCar(base.Slot);
  // A slot without a live car becomes -1, so users of the base see one value for "no car".
  if (!car) base.Slot = -1;
  if (options.CarColorRows && car && car->CarColor != DefaultCarColor) base.Background = car->CarColor;
  base.Italic = car && car->OnTrack;
  return base;
}

CellStyle StyleResultsCell(const GridCells& cells, int col, int row, const ColouringOptions& options) {
  // This works out the row's base anew for each cell; a caller that styles a whole row can build
  // the base once and use the other overload.
  return StyleResultsCell(cells, col, row, StyleRowBase(cells, row, options), options);
}

CellStyle StyleResultsCell(const GridCells& cells, int col, int row, const RowBase& base,
                           const ColouringOptions& options) {
  const TCompetitorInfo* car = LiveCar(base.Slot);
  CellStyle style;
  style.Background = base.Background;
  style.Font = options.GridFont;
  style.Italic = base.Italic;
  style.GrowFont = base.GrowFont;
  style.Text = cells.Cell(col, row);
  // Runs before the column's rule, so a column with its own colour, such as a tyre cell, replaces
  // the qualifying colour.
  ApplyQualifyingRule(style, cells, row, car);
  return ColumnStyle(style, cells, row, cells.Cell(col, 0), car, options);
}

QString ShownHeader(const QString& header, bool alternateSectionNames) {
  QString title = header;
  // The star goes before the section search, which needs the bare name; "Proj.*" is shown as
  // "Proj.".
  DropFirst(title, u"*");
  if (alternateSectionNames) {
    const int section = FindSection(title);
    if (section >= 0 && section < TrackData.SectionList.size()) title = TrackData.SectionList[section].Alias;
  }
  return title;
}

}  // namespace tarvik
