/*
 * Builds the look of one grid cell from its row, header and text. The background is laid down in
 * layers, and a later layer replaces an earlier one: grid colour or shading, team car or
 * highlight, car colour, meaning of the row, and last the car's own colours in the "Nr" cell. The
 * two row helpers change the look they are handed, so they depend on what was set before them. The
 * header row leaves early and skips these layers. The text colour is settled after the last
 * background, because it must be readable on that one.
 */
#include "grids/best_splits_cell_look.h"

#include "grids/live_sections_columns.h"
#include "grids/results_cell_style.h"
#include "grids/results_scoreboard.h"
#include "grids/team_car_list.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

constexpr TColor kLime = RGBToColor(0, 255, 0);

// Returns null for a negative or too large index and for a zero time, so callers need a single
// test. The pointer leads into the lap's own list and must not outlive a change to it.
const TSectionTimes* NonZeroEntry(const TLapTimes& lap, int32_t section) {
  if (section < 0 || section >= lap.Sections.size() || lap.Sections[section].SectionTime == 0) return nullptr;
  return &lap.Sections[section];
}

// The colour of a team car's section by how much time it loses there: the three worst sections in
// their own colours, the others by loss or gain; rank 0 has none.
void DeltaRankColour(LiveSectionsCellLook& look, const TSectionTimes& entry) {
  switch (entry.Rank) {
    case 0:
      return;
    case 1:
      look.Background = DeltaR1Color;
      return;
    case 2:
      look.Background = DeltaR2Color;
      return;
    case 3:
      look.Background = DeltaR3Color;
      return;
    default:
      look.Background = entry.SectionTime > 0 ? DeltaRColor : DeltaGColor;
  }
}

// Row 3 reads the deltas of the optimal lap, any other row those of the fastest lap. The caller
// passes row + 1 for rows 2 and 5, so each value row gets the colours of the rank row below it.
void TeamRankColours(LiveSectionsCellLook& look, int row, const QString& header,
                     const BestSplitsPaintContext& context) {
  const int32_t section = FindSection(WithoutFirst(header, u'*'));
  if (row == 3) {
    const TSectionTimes* entry =
        context.VsSessionOptimal ? NonZeroEntry(TeamCar.OptimalVsSessionBest, section) : nullptr;
    // Also reached when the session comparison is on but has no time for this section.
    if (!entry) entry = NonZeroEntry(TeamCar.OptimalLapDelta, section);
    if (entry) DeltaRankColour(look, *entry);
  } else if (const TSectionTimes* entry = NonZeroEntry(TeamCar.FastLapDelta, section)) {
    look.TextColor = kWhite;
    DeltaRankColour(look, *entry);
  }
}

// The shown text itself decides, so its sign must survive formatting: "-0.12" is an improvement in
// a time column but not in a speed column. Empty text has no minus sign either, hence the extra
// test on the speed side.
void LiveRowColours(LiveSectionsCellLook& look, const QString& liveHeader, const QString& text) {
  if (ShowsOwnLapValue(liveHeader)) return;
  // Speeds are better when higher, differences of times when negative.
  const bool improved = liveHeader.contains(u'*') || liveHeader.startsWith(u'T')
                            ? !text.isEmpty() && !text.contains(u'-')
                            : text.contains(u'-');
  if (improved) look.Background = kLime;
}

}  // namespace

LiveSectionsCellLook LookOfBestSplitsCell(const QString& header, const QString& liveHeader, int row,
                                          const QString& text, const QString& number,
                                          const BestSplitsPaintContext& context) {
  const LiveSectionsPaintContext& base = context.Row;
  LiveSectionsCellLook look;
  look.Align = CellAlign::Centre;
  look.Text = text;
  if (row == 0) {
    look.Text = ShownHeader(text, base.UseAlternateSectionNames);
    look.Background = TitleColor;
    look.TextColor = ReadableFontColor(TitleColor, base.GridFontColor);
    return look;
  }
  look.Background = RowIsShaded(row, base.ShadeRows, RowsToShade) ? ShadedColor : base.GridColor;
  look.TextColor = base.GridFontColor;
  const QString carNumber = WithoutFirst(WithoutFirst(number, u'K'), u'C').trimmed();
  const int team = TeamCarIndex(carNumber);
  if (team == 0) {
    look.Background = TeamCarColor;
    look.FontGrow = GrowFont;
  } else if (team > 0) {
    look.Background = HighlightColor;
  }
  // The result can be null even for a number that is filled in, so every use below tests it first.
  const TCompetitorInfo* car = carNumber.isEmpty() ? nullptr : base.CarOf(carNumber);
  if (base.CarColorRows && car && car->CarColor != DefaultCarColor) look.Background = car->CarColor;
  look.Italic = car && car->OnTrack;

  switch (row) {
    case 1:
      if (context.Reference == LiveSectionsReference::BestSplits) look.Background = SessionBestColor;
      break;
    case 2:
    case 5:
      // Set before the ranks are looked at, so a section without a counted delta keeps the team
      // car's colour.
      look.Background = TeamCarColor;
      TeamRankColours(look, row + 1, header, context);
      break;
    case 3:
    case 6:
      TeamRankColours(look, row, header, context);
      break;
    case 4:
      if (context.Reference == LiveSectionsReference::BestLap ||
          context.Reference == LiveSectionsReference::P1Lap) {
        look.Background = SessionBestColor;
      }
      break;
    case 7:
      LiveRowColours(look, liveHeader, text);
      break;
    default:
      break;
  }
  // Comes after the row rules so that the number cell shows the car's colours even where
  // CarColorRows is off or the row has a colour of its own.
  if (header == "Nr" && car && car->CarColor != DefaultCarColor) {
    look.Background = car->CarColor;
    look.TextColor = car->PenColor;
  }
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  look.Align = header.contains(u'.') ? CellAlign::Right : CellAlign::Centre;
  look.Border = base.GridBorders;
  return look;
}

}  // namespace tarvik
