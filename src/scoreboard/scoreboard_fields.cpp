/*
 * A constant table gives each scoreboard field its name, storage type and text width, and the
 * functions below answer from that table. The chooser list is built from the table plus two titles
 * that have no field behind them, and the title check is a set made from that same list, so what
 * can be chosen and what is accepted cannot drift apart. The position of a row is its field
 * number.
 */
#include "scoreboard/scoreboard_fields.h"

#include <QSet>
#include <array>

namespace tarvik {
namespace {

constexpr MemFieldType I = MemFieldType::kInteger;
constexpr MemFieldType F = MemFieldType::kFloat;
constexpr MemFieldType T = MemFieldType::kString;

// Rows pair with ScoreboardField by position alone: sfGap is 8 and so reads the ninth row, "Gap".
// A field added or moved here must be added or moved at the same place in the enum. Too many rows
// fail to compile, but a missing one compiles, shifts the fields after it and leaves an empty
// entry with a null name at the end.
const std::array<ScoreboardFieldDef, kScoreboardFieldCount> kFields{{
    {"IDX", I, 0},
    {"CK", T, 1},
    {"P", I, 0},
    {"Nr", T, 4},
    {"ResultID", I, 0},
    {"QualID", I, 0},
    {"Name", T, 80},
    {"FastTime", I, 0},
    {"Gap", T, 10},
    {"Gap SPD", T, 10},
    {"FL", I, 0},
    {"ElapsedTime", I, 0},
    {"Laps", I, 0},
    {"LapTime", I, 0},
    {"\u00B1 FLT", I, 0},
    {"PTS", I, 0},
    {"PTime", I, 0},
    {"\u00B1 PT", I, 0},
    {"Gap2Us", T, 10},
    {"Diff", T, 10},
    {"Diff SPD", T, 10},
    {"CLASS", T, 20},
    {"Status", T, 10},
    {"PIC", I, 0},
    {"STINT", I, 0},
    {"LSP", I, 0},
    {"Pits", I, 0},
    {"BestSpeed", F, 0},
    {"LastSpeed", F, 0},
    {"Pace", F, 0},
    {"Make", T, 20},
    {"Sponsor", T, 20},
    {"Average", I, 0},
    {"OR", I, 0},
    {"LapsDown", I, 0},
    {"BestTime", I, 0},
    {"St", I, 0},
    {"Led", I, 0},
    {"LPit", I, 0},
    {"OutingLaps", I, 0},
    {"MSP", I, 0},
    {"ThisPit", I, 0},
    {"LastPit", I, 0},
    {"MaxL", I, 0},
    {"L2G", I, 0},
    {"RollAvg", I, 0},
    {"GapOnTrack", I, 0},
    {"GapToNext", I, 0},
    {"Optimal", I, 0},
    {"Proj.", I, 0},
    {"P+", I, 0},
    {"LLR", I, 0},
    {"Imp", I, 0},
    {"Chassis", T, 40},
    {"TireSupplier", T, 40},
    {"Team", T, 40},
    {"Engine", T, 40},
    {"BP", I, 0},
    {"WP", I, 0},
    {"TowFL", I, 0},
    {"TowLL", I, 0},
    {"NTR", I, 0},
    {"NTFLap", I, 0},
    {"NTFTime", I, 0},
    {"NTFSpeed", F, 0},
    {"QSpeed", F, 0},
    {"QLTime", I, 0},
    {"QAttempt", I, 0},
    {"QDay", I, 0},
    {"QTarget", I, 0},
    {"QTotal+", I, 0},
    {"QRank", I, 0},
    {"QLaps", I, 0},
    {"QWU", I, 0},
    {"QL1", I, 0},
    {"QL2", I, 0},
    {"QL3", I, 0},
    {"QL4", I, 0},
    {"QTotal", I, 0},
    {"QStatus", T, 20},
    {"OverallBT", I, 0},
    {"OverallBS", T, 4},
    {"Session", T, 4},
    {"Tire", T, 3},
    {"P2P", I, 0},
    {"EntrantPTS", I, 0},
    {"ChassisPTS", I, 0},
    {"EnginePTS", I, 0},
    {"Passes", I, 0},
    {"Aero", T, 40},
    {"GLSP", I, 0},
    {"LST", I, 0},
    {"TCL", I, 0},
}};

}  // namespace

// at() throws std::out_of_range for a bad number; a negative one becomes a huge size_t and is
// caught too.
const ScoreboardFieldDef& ScoreboardFieldDefinition(int field) { return kFields.at(size_t(field)); }

QStringList ScoreboardFieldChoices() {
  QStringList names;
  // Two names begin with the plus-minus sign, which is more than one byte in UTF-8, so a Latin-1
  // conversion would give titles that no longer match.
  for (const ScoreboardFieldDef& def : kFields) names.append(QString::fromUtf8(def.name));
  names << QStringLiteral("POS") << QStringLiteral("LD");
  return names;
}

bool IsScoreboardTitle(const QString& title) {
  // Built on the first call and kept, so later checks cost one hash lookup.
  static const QSet<QString> titles = [] {
    const QStringList names = ScoreboardFieldChoices();
    return QSet<QString>(names.begin(), names.end());
  }();
  return titles.contains(title);
}

}  // namespace tarvik
