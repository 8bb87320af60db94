/*
 * Translates a column header into the writer that fills the column, together with the lap number
 * or section the writer needs. Fixed codes are found through a hash built from one table. Other
 * headers are tested for marker words that carry a number, and finally for section names of the
 * track. A header that fits nothing, or whose number cannot be read, still gets a writer, one that
 * blanks the cell. The order of these tests matters because some codes contain the words of
 * others.
 */
#include "grids/results_field_codes.h"

#include <QHash>
#include <QLatin1StringView>
#include <span>

#include "common/rounding.h"
#include "grids/results_column_writers.h"
#include "grids/results_entrant_writers.h"
#include "grids/results_fuel_writers.h"
#include "grids/results_lap_list_writers.h"
#include "grids/results_pit_writers.h"
#include "grids/results_qualifying_writers.h"
#include "grids/results_section_writers.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

namespace w = column_writers;

// Holds plain pointers and an int so that the whole table can be constexpr; the QString keys are
// made later, when the index is built.
struct ExactCode {
  const char16_t* Code;
  ColumnWriter Writer;
  int Number = 0;  // the qualifying lap of "QWU" .. "QL4"
};

// Every exact code in the order a header is tested against them; the first match wins.
constexpr ExactCode kExactCodes[] = {
    {u"CK", w::Selected},
    {u"P", w::Position},
    {u"Nr", w::CarNumber},
    {u"Name", w::DriverName},
    {u"FL", w::FastLap},
    {u"FastTime", w::FastTime},
    {u"BestSpeed", w::BestSpeed},
    {u"LapTime", w::LastLapTime},
    {u"LastTime", w::LastLapTime},
    {u"Laps", w::Laps},
    {u"LastSpeed", w::LastSpeed},
    {u"Pace", w::Pace},
    {u"\u00B1 FLT", w::LastMinusBest},
    {u"Gap", w::GapAhead},
    {u"CLSGap", w::ClassGapAhead},
    {u"Gap SPD", w::SpeedGapAhead},
    {u"GapOnTrack", w::GapOnTrack},
    {u"GapToNext", w::GapToNext},
    {u"TOD", w::CrossingTimeOfDay},
    {u"ElapsedTime", w::CrossingElapsed},
    {u"PTS", w::Points},
    {u"PTime", w::PreviousBest},
    {u"\u00B1 PT", w::LastMinusPreviousBest},
    {u"FTwoA", w::BestLapOnOtherTires},
    {u"FTwOT", w::BestLapWithPushToPass},
    {u"FTwoOT", w::BestLapWithoutPushToPass},
    {u"CLASS", w::ClassName},
    {u"STINT", w::StintTime},
    {u"Diff", w::GapToLeader},
    {u"CLSDiff", w::ClassGapToLeader},
    {u"Diff SPD", w::SpeedGapToLeader},
    {u"Gap2Us", w::Gap2Us},
    {u"TrackGap2Us", w::TrackGap2Us},
    {u"BehindUs", w::BehindUs},
    {u"AheadUs", w::AheadUs},
    {u"L2Pass", w::LapsToPass},
    {u"Pits", w::PitStops},
    {u"LSP", w::LapsSincePit},
    {u"LSP_MAX", w::LongestRun},
    {u"LSP_MAXG", w::LongestGreenRun},
    {u"LSP_LAST", w::LastStintLaps},
    {u"GLSP", w::GreenLapsSincePit},
    {u"TCL", w::TireChangeLap},
    {u"LST", w::GreenLapsOnTires},
    {u"TSP", w::TimeSinceStintStart},
    {u"LapsDown", w::LapsDown},
    {u"LD", w::LapsDown},
    {u"OR", w::OverallRank},
    {u"BestTime", w::OverallBestTime},
    {u"Status", w::Status},
    {u"St", w::StartPosition},
    {u"Led", w::LapsLed},
    {u"MNT", w::KeepText},
    {u"P2P", w::PushToPass},
    {u"Tire", w::TireType},
    {u"TireLaps", w::TireLaps},
    {u"LPit", w::LastPitLap},
    {u"Outing Laps", w::OutingLaps},
    {u"MSP", w::DistanceSincePit},
    {u"ThisPit", w::ThisPitStop},
    {u"LastPit", w::LastPitStop},
    {u"QWU", w::QualifyingLap, 0},
    {u"QL1", w::QualifyingLap, 1},
    {u"QL2", w::QualifyingLap, 2},
    {u"QL3", w::QualifyingLap, 3},
    {u"QL4", w::QualifyingLap, 4},
    {u"QTotal", w::QualifyingTotal},
    {u"QLTime", w::QualifyingLapTime},
    {u"QSpeed", w::QualifyingSpeed},
    {u"QStatus", w::QualifyingStatus},
    {u"QLaps", w::QualifyingLaps},
    {u"QRank", w::QualifyingRank},
    {u"QAttempt", w::QualifyingAttempt},
    {u"QDay", w::QualifyingDay},
    {u"QTarget", w::QualifyingTarget},
    {u"QTotal+", w::ProjectedQualifyingTotal},
    {u"Tow FL", w::TowOnFastLap},
    {u"Tow LL", w::TowOnLastLap},
    {u"Proj.", w::ProjectedLap},
    {u"PIC+", w::ProjectedClassPosition},
    {u"P+", w::ProjectedPosition},
    {u"LP+", w::LinePositionRank},
    {u"LLR", w::LastLapRank},
    {u"NTFLap", w::NonTowFastLap},
    {u"NTFTime", w::NonTowFastTime},
    {u"NTFSpeed", w::NonTowFastSpeed},
    {u"NTR", w::NonTowRank},
    {u"Team", w::TeamName},
    {u"Make", w::Make},
    {u"Engine", w::Engine},
    {u"Chassis", w::Chassis},
    {u"Aero", w::Aero},
    {u"TireSupplier", w::TireSupplier},
    {u"MaxL", w::MaximumLaps},
    {u"L2G", w::LapsToGo},
    {u"RollAvg", w::RollingAverage},
    {u"BRollLap", w::BestRollingLap},
    {u"BP", w::BestPosition},
    {u"Passes", w::Passes},
    {u"Optimal", w::OptimalLap},
    {u"Sponsor", w::Sponsor},
    {u"TopSpeed", w::TopSpeed},
    {u"LastTrap", w::LastTrapSpeed},
    {u"2ndFTime", w::SecondBestLap},
    {u"EntrantPTS", w::EntrantPoints},
    {u"EnginePTS", w::EnginePoints},
    {u"ChassisPTS", w::ChassisPoints},
    {u"DriverID", w::DriverId},
    {u"License", w::License},
    {u"DriverFL", w::DriverFastLap},
    {u"DriverFLTime", w::DriverFastTime},
    {u"TMPG", w::EconomyNeeded},
    {u"LMPG", w::EconomyLastLap},
    {u"MPG", w::EconomySincePit},
    {u"TotalFuel", w::TotalFuel},
    {u"FuelUsed", w::FuelUsed},
    {u"LFuelUsed", w::FuelUsedLastLap},
    {u"CurrentSection", w::CurrentSection},
    {u"Section", w::CurrentSection},
    {u"Sec", w::CurrentSection},
    {u"LastLine", w::LastLine},
    {u"Line", w::LastLine},
    {u"SectionSpeed", w::SectionSpeed},
    {u"SecSpd", w::SectionSpeed},
    {u"LTR", w::LapTimeRemaining},
    {u"Imp", w::PositionsGained},
    {u"MKR", w::Marker},
    {u"PR", w::PreviousPosition},
};

// Exact codes by text: the index of the first entry with that text.
const QHash<QString, int>& ExactCodeIndex() {
  // Built once, on the first call, and shared afterwards. The stored value is a position in
  // kExactCodes, so the table must stay unchanged while the program runs, which constexpr ensures.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> byCode;
    for (int i = 0; i < int(std::size(kExactCodes)); ++i) {
      const QString code = QString::fromUtf16(kExactCodes[i].Code);
      // QHash::insert replaces the value of a key it already holds, so without this check a
      // repeated code would resolve to its last entry instead of its first.
      if (!byCode.contains(code)) byCode.insert(code, i);
    }
    return byCode;
  }();
  return index;
}

// The number of a numbered code: the header without its marker words, trimmed.
std::optional<int> CodeNumber(QString header, std::span<const QLatin1StringView> remove) {
  // Works on its own copy of the header and removes each occurrence of a word, matching case.
  // "LAP_12" leaves "12"; "LAP_x" leaves "x", which gives no number.
  for (QLatin1StringView word : remove) header.remove(word);
  return TryStrToInt(header.trimmed());
}

// Returns an empty string, not an empty optional, so that a column with an unusable header is
// cleared instead of keeping old text.
std::optional<QString> EmptyCell(const ColumnContext&) { return QString(); }

// A word that marks a family of codes in a header, with the family's writer.
struct CodeWord {
  QLatin1StringView Word;
  FieldKind Kind;
  ColumnWriter Writer;
};

// An unreadable number becomes BadNumber with the blank writer, so the family's writer is not
// called without a number. The range is not checked here: a number that was read is passed on as
// it is.
FieldMatch Numbered(FieldKind kind, ColumnWriter writer, std::optional<int> number) {
  if (!number) return {FieldKind::BadNumber, EmptyCell};
  return {kind, writer, *number};
}

// "TOP_<n>", or "TOP_<p>%": the best p percent of the car's laps, at least one.
std::optional<int> BestLapsCount(const QString& header, const TCompetitorInfo& car) {
  QString rest = header;
  // The caller must have found "TOP_" in the header already, as the result of the search is used
  // as a position without a check.
  rest.remove(rest.indexOf(QLatin1StringView("TOP_")), 4);
  // Without a percent sign the number is the count itself, and the minimum of one lap is not
  // applied to it.
  if (!rest.contains(u'%')) return TryStrToInt(rest.trimmed());
  rest.remove(rest.indexOf(u'%'), 1);
  const auto percent = TryStrToFloatLocale(rest.trimmed());
  if (!percent) return std::nullopt;
  // "TOP_10%" with 47 laps gives 4.7, rounded to 5; with 3 laps it gives 0.3, rounded to 0 and
  // raised to 1. The count follows car.Laps, so a match made for one car does not hold for
  // another, nor for the same car after more laps.
  return std::max(RoundToInt(*percent / 100.0 * car.Laps), 1);
}

std::optional<FieldMatch> SectionCode(const QString& header) {
  // The whole header is tried as a section name first, so a section whose own name starts with
  // "BL_" is still found under that name.
  if (const int32_t section = FindSection(header); section >= 0) {
    return FieldMatch{FieldKind::SectionTime, w::SectionTime, 0, section};
  }
  // None of these words contains another: "BLD_" does not contain "BL_", nor "BSD_" contain "BS_".
  // A new prefix should keep to this or be placed with care, as the first one that leads to a
  // known section wins.
  const CodeWord prefixes[] = {
      {QLatin1StringView("BL_"), FieldKind::BestLapSection, w::BestLapSection},
      {QLatin1StringView("BLD_"), FieldKind::BestLapSectionDelta, w::BestLapSectionDelta},
      {QLatin1StringView("BS_"), FieldKind::BestSection, w::BestSection},
      {QLatin1StringView("BSD_"), FieldKind::BestSectionDelta, w::BestSectionDelta},
  };
  for (const auto& [prefix, kind, writer] : prefixes) {
    // The prefix may stand anywhere in the header, and its first occurrence is cut out: "BL_T1" is
    // looked up as "T1". If the rest is no known section, the remaining prefixes are still tried.
    const qsizetype at = header.indexOf(prefix);
    if (at < 0) continue;
    QString name = header;
    name.remove(at, prefix.size());
    if (const int32_t section = FindSection(name); section >= 0) {
      return FieldMatch{kind, writer, 0, section};
    }
  }
  return std::nullopt;
}

}  // namespace

// Tries exact codes, then the numbered families, then sections, and returns at the first test that
// fits. The car is needed for the percent form of "TOP_", where its lap count decides the number.
// The result has a callable writer on each path, so callers need not test for a missing one.
FieldMatch MatchFieldCode(const QString& header, const TCompetitorInfo& car) {
  // Must come before the word tests: "2ndFTime" and "NTFTime" both contain "FTime" and would
  // otherwise be taken for numbered best laps. "3rdFTime" has no entry in the table and goes on to
  // that test.
  if (const auto found = ExactCodeIndex().constFind(header); found != ExactCodeIndex().cend()) {
    const ExactCode& code = kExactCodes[*found];
    return {FieldKind::Exact, code.Writer, code.Number};
  }
  if (header.contains(QLatin1StringView("FTime"))) {
    // The ordinal endings are removed along with the marker, so "3rdFTime" leaves "3". The ending
    // is not checked against the number: "3thFTime" gives 3 as well.
    static constexpr QLatin1StringView kWords[] = {QLatin1StringView("FTime"), QLatin1StringView("th"),
                                                   QLatin1StringView("nd"), QLatin1StringView("st"),
                                                   QLatin1StringView("rd")};
    return Numbered(FieldKind::NthBestLap, w::NthBestLap, CodeNumber(header, kWords));
  }
  const CodeWord numbered[] = {
      {QLatin1StringView("LAP_"), FieldKind::LapTime, w::LapTimeOfLap},
      {QLatin1StringView("LRank_"), FieldKind::LapRank, w::RankAtLap},
      {QLatin1StringView("QRank_"), FieldKind::QualifyingLapRank, w::QualifyingRankAtLap},
  };
  for (const auto& [word, kind, writer] : numbered) {
    // A header containing the word is settled here even if its number is unreadable. A section
    // with "LAP_" in its name therefore does not reach the section lookup, and the same goes for
    // the other marker words.
    if (header.contains(word)) return Numbered(kind, writer, CodeNumber(header, std::span(&word, 1)));
  }
  if (header.contains(QLatin1StringView("TOP_"))) {
    return Numbered(FieldKind::BestLapsAverage, w::BestLapsAverage, BestLapsCount(header, car));
  }
  // Comes last because section names belong to the track and could look like anything, while the
  // codes above are fixed.
  if (const auto section = SectionCode(header)) return *section;
  return {FieldKind::Unknown, EmptyCell};
}

// Lists the fixed codes in table order. Numbered families and sections have no entries there and
// so do not appear.
QStringList ResultsFieldCodes() {
  QStringList codes;
  for (const ExactCode& code : kExactCodes) codes.append(QString::fromUtf16(code.Code));
  return codes;
}

// A list kept by hand apart from the table, so a code added to kExactCodes does not show up here
// by itself. It leaves out some codes that do match, such as "LD" and "CLSGap", and includes
// "3rdFTime", which is resolved by the numbered rule instead of the table.
QStringList AvailableResultsFields() {
  static const QStringList fields = {
      "P",        "Nr",       "Name",      "Laps",        "LapTime",  "LastSpeed",  "Pace",
      "FL",       "FastTime", "BestSpeed", "ElapsedTime", "Gap",      "Diff",       "Gap2Us",
      "LapsDown", "Status",   "St",        "Led",         "MaxL",     "L2G",        "TrackGap2Us",
      "BehindUs", "AheadUs",  "LLR",       "P2P",         "Tire",     "TireLaps",   "PTS",
      "Tow FL",   "Tow LL",   "NTR",       "NTFLap",      "NTFTime",  "NTFSpeed",   "Passes",
      "Pits",     "LPit",     "LSP",       "LSP_MAX",     "LSP_LAST", "TSP",        "Outing Laps",
      "MSP",      "ThisPit",  "LastPit",   "Line",        "RollAvg",  "GapOnTrack", "GapToNext",
      "Proj.",    "P+",       "LP+",       "Optimal",     "BRollLap", "LTR",        "Gap SPD",
      "Diff SPD", "QRank",    "QLaps",     "QWU",         "QL1",      "QL2",        "QL3",
      "QL4",      "QTotal",   "QSpeed",    "QLTime",      "QStatus",  "QAttempt",   "QDay",
      "QTarget",  "QTotal+",  "GLSP",      "TCL",         "LST",      "Team",       "Engine",
      "Sponsor",  "Make",     "CK",        "TopSpeed",    "LastTrap", "2ndFTime",   "3rdFTime",
      "Imp"};
  return fields;
}

}  // namespace tarvik
