#include "grids/results_field_codes.h"

#include <QHash>
#include <QLatin1StringView>
#include <span>

#include "common/rounding.h"
#include "grids/results_column_writers.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

namespace w = column_writers;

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
    {u"GapOnTrack", w::NotShownYet},
    {u"GapToNext", w::NotShownYet},
    {u"TOD", w::CrossingTimeOfDay},
    {u"ElapsedTime", w::CrossingElapsed},
    {u"PTS", w::Points},
    {u"PTime", w::PreviousBest},
    {u"\u00B1 PT", w::LastMinusPreviousBest},
    {u"FTwoA", w::NotShownYet},
    {u"FTwOT", w::NotShownYet},
    {u"FTwoOT", w::NotShownYet},
    {u"CLASS", w::ClassName},
    {u"STINT", w::NotShownYet},
    {u"Diff", w::GapToLeader},
    {u"CLSDiff", w::ClassGapToLeader},
    {u"Diff SPD", w::SpeedGapToLeader},
    {u"Gap2Us", w::Gap2Us},
    {u"TrackGap2Us", w::TrackGap2Us},
    {u"BehindUs", w::BehindUs},
    {u"AheadUs", w::AheadUs},
    {u"L2Pass", w::NotShownYet},
    {u"Pits", w::NotShownYet},
    {u"LSP", w::NotShownYet},
    {u"LSP_MAX", w::NotShownYet},
    {u"LSP_MAXG", w::NotShownYet},
    {u"LSP_LAST", w::NotShownYet},
    {u"GLSP", w::NotShownYet},
    {u"TCL", w::NotShownYet},
    {u"LST", w::NotShownYet},
    {u"TSP", w::NotShownYet},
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
    {u"TireLaps", w::NotShownYet},
    {u"LPit", w::NotShownYet},
    {u"Outing Laps", w::NotShownYet},
    {u"MSP", w::NotShownYet},
    {u"ThisPit", w::NotShownYet},
    {u"LastPit", w::NotShownYet},
    {u"QWU", w::QualifyingLap, 0},
    {u"QL1", w::QualifyingLap, 1},
    {u"QL2", w::QualifyingLap, 2},
    {u"QL3", w::QualifyingLap, 3},
    {u"QL4", w::QualifyingLap, 4},
    {u"QTotal", w::NotShownYet},
    {u"QLTime", w::NotShownYet},
    {u"QSpeed", w::NotShownYet},
    {u"QStatus", w::NotShownYet},
    {u"QLaps", w::NotShownYet},
    {u"QRank", w::NotShownYet},
    {u"QAttempt", w::NotShownYet},
    {u"QDay", w::NotShownYet},
    {u"QTarget", w::NotShownYet},
    {u"QTotal+", w::NotShownYet},
    {u"Tow FL", w::NotShownYet},
    {u"Tow LL", w::NotShownYet},
    {u"Proj.", w::NotShownYet},
    {u"PIC+", w::NotShownYet},
    {u"P+", w::NotShownYet},
    {u"LP+", w::NotShownYet},
    {u"LLR", w::NotShownYet},
    {u"NTFLap", w::NotShownYet},
    {u"NTFTime", w::NotShownYet},
    {u"NTFSpeed", w::NotShownYet},
    {u"NTR", w::NotShownYet},
    {u"Team", w::NotShownYet},
    {u"Make", w::NotShownYet},
    {u"Engine", w::NotShownYet},
    {u"Chassis", w::Chassis},
    {u"Aero", w::Aero},
    {u"TireSupplier", w::TireSupplier},
    {u"MaxL", w::NotShownYet},
    {u"L2G", w::NotShownYet},
    {u"RollAvg", w::NotShownYet},
    {u"BRollLap", w::BestRollingLap},
    {u"BP", w::BestPosition},
    {u"Passes", w::NotShownYet},
    {u"Optimal", w::OptimalLap},
    {u"Sponsor", w::NotShownYet},
    {u"TopSpeed", w::NotShownYet},
    {u"LastTrap", w::NotShownYet},
    {u"2ndFTime", w::NotShownYet},
    {u"EntrantPTS", w::EntrantPoints},
    {u"EnginePTS", w::EnginePoints},
    {u"ChassisPTS", w::ChassisPoints},
    {u"DriverID", w::NotShownYet},
    {u"License", w::NotShownYet},
    {u"DriverFL", w::NotShownYet},
    {u"DriverFLTime", w::NotShownYet},
    {u"TMPG", w::NotShownYet},
    {u"LMPG", w::NotShownYet},
    {u"MPG", w::NotShownYet},
    {u"TotalFuel", w::NotShownYet},
    {u"FuelUsed", w::NotShownYet},
    {u"LFuelUsed", w::NotShownYet},
    {u"CurrentSection", w::NotShownYet},
    {u"Section", w::NotShownYet},
    {u"Sec", w::NotShownYet},
    {u"LastLine", w::NotShownYet},
    {u"Line", w::NotShownYet},
    {u"SectionSpeed", w::NotShownYet},
    {u"SecSpd", w::NotShownYet},
    {u"LTR", w::NotShownYet},
    {u"Imp", w::PositionsGained},
    {u"MKR", w::NotShownYet},
    {u"PR", w::PreviousPosition},
};

// Exact codes by text: the index of the first entry with that text.
const QHash<QString, int>& ExactCodeIndex() {
  static const QHash<QString, int> index = [] {
    QHash<QString, int> byCode;
    for (int i = 0; i < int(std::size(kExactCodes)); ++i) {
      const QString code = QString::fromUtf16(kExactCodes[i].Code);
      if (!byCode.contains(code)) byCode.insert(code, i);
    }
    return byCode;
  }();
  return index;
}

// The number of a numbered code: the header without its marker words, trimmed.
std::optional<int> CodeNumber(QString header, std::span<const QLatin1StringView> remove) {
  for (QLatin1StringView word : remove) header.remove(word);
  return TryStrToInt(header.trimmed());
}

FieldMatch Numbered(FieldKind kind, std::optional<int> number) {
  if (!number) return {FieldKind::BadNumber, w::NotShownYet};
  return {kind, w::NotShownYet, *number};
}

// "TOP_<n>", or "TOP_<p>%": the best p percent of the car's laps, at least one.
std::optional<int> BestLapsCount(const QString& header, const TCompetitorInfo& car) {
  QString rest = header;
  rest.remove(rest.indexOf(QLatin1StringView("TOP_")), 4);
  if (!rest.contains(u'%')) return TryStrToInt(rest.trimmed());
  rest.remove(rest.indexOf(u'%'), 1);
  const auto percent = TryStrToFloatLocale(rest.trimmed());
  if (!percent) return std::nullopt;
  return std::max(RoundToInt(*percent / 100.0 * car.Laps), 1);
}

std::optional<FieldMatch> SectionCode(const QString& header) {
  if (const int32_t section = FindSection(header); section >= 0) {
    return FieldMatch{FieldKind::SectionTime, w::NotShownYet, 0, section};
  }
  const std::pair<QLatin1StringView, FieldKind> prefixes[] = {
      {QLatin1StringView("BL_"), FieldKind::BestLapSection},
      {QLatin1StringView("BLD_"), FieldKind::BestLapSectionDelta},
      {QLatin1StringView("BS_"), FieldKind::BestSection},
      {QLatin1StringView("BSD_"), FieldKind::BestSectionDelta},
  };
  for (const auto& [prefix, kind] : prefixes) {
    const qsizetype at = header.indexOf(prefix);
    if (at < 0) continue;
    QString name = header;
    name.remove(at, prefix.size());
    if (const int32_t section = FindSection(name); section >= 0) {
      return FieldMatch{kind, w::NotShownYet, 0, section};
    }
  }
  return std::nullopt;
}

}  // namespace

FieldMatch MatchFieldCode(const QString& header, const TCompetitorInfo& car) {
  if (const auto found = ExactCodeIndex().constFind(header); found != ExactCodeIndex().cend()) {
    const ExactCode& code = kExactCodes[*found];
    return {FieldKind::Exact, code.Writer, code.Number};
  }
  if (header.contains(QLatin1StringView("FTime"))) {
    static constexpr QLatin1StringView kWords[] = {QLatin1StringView("FTime"), QLatin1StringView("th"),
                                                   QLatin1StringView("nd"), QLatin1StringView("st"),
                                                   QLatin1StringView("rd")};
    return Numbered(FieldKind::NthBestLap, CodeNumber(header, kWords));
  }
  const std::pair<QLatin1StringView, FieldKind> numbered[] = {
      {QLatin1StringView("LAP_"), FieldKind::LapTime},
      {QLatin1StringView("LRank_"), FieldKind::LapRank},
      {QLatin1StringView("QRank_"), FieldKind::QualifyingLapRank},
  };
  for (const auto& [word, kind] : numbered) {
    if (header.contains(word)) return Numbered(kind, CodeNumber(header, std::span(&word, 1)));
  }
  if (header.contains(QLatin1StringView("TOP_"))) {
    return Numbered(FieldKind::BestLapsAverage, BestLapsCount(header, car));
  }
  if (const auto section = SectionCode(header)) return *section;
  return {FieldKind::Unknown, w::NotShownYet};
}

QStringList ResultsFieldCodes() {
  QStringList codes;
  for (const ExactCode& code : kExactCodes) codes.append(QString::fromUtf16(code.Code));
  return codes;
}

}  // namespace tarvik
