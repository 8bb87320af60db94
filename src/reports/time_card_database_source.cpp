// The database source of a time card: the car's SessionLog rows (every lap, invalidated ones too)
// with the SectionLog rows filed in each lap. Car numbers and section names only ever reach
// SQL as bound values.
#include <QHash>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/restore_rows.h"
#include "model/track_registry.h"
#include "platform/database.h"
#include "reports/time_card_sources.h"
#include "reports/time_card_units.h"

namespace tarvik {
namespace {

const QString kLapQuery = QStringLiteral(
    "SELECT Number, TransponderID, LapTime, LapStatus, Status, TrackStatus, ElapsedTime, Laps, FastLap, "
    "Driver, Rank, GapOnTrack, LeaderLap, TOD, TimeBLeader, LapsBLeader, TimeBPrec, LapsBPrec, "
    "Laps-LastPitLap AS LSP, MinimumGap, MinGapOnStraights, TireType AS Tire, PushToPass AS OT_Remain, "
    "DP2P AS OT_Used, TrackTemp AS Track, AmbTemp AS Ambient, Humidity, Pressure, WindSpeed, "
    "WindDirection, WindChill FROM SessionLog WHERE Number = ?1 ORDER BY Number, ElapsedTime, Laps");

// One query for all of the car's section rows, in place of one query per lap. A row belongs to the lap
// it was filed in, as the live lap list keeps it: the elapsed time of a section is unknown until the
// session's start time is, so it cannot place the first laps' sections.
const QString kSectionQuery = QStringLiteral(
    "SELECT \"Section\", SectionTime, Lap, OT_Status AS OT_Active FROM SectionLog "
    "WHERE Number = ?1 AND Lap IS NOT NULL ORDER BY Lap, rowid");

struct SectionRow {
  QString Section;
  int64_t SectionTime = 0;
  bool PushToPass = false;
};

// Lap -> section name -> row; a section met twice in a lap keeps its later row.
using LapSectionRows = QHash<int64_t, QHash<QString, SectionRow>>;

LapSectionRows ReadSectionRows(Database& db, const QString& car) {
  LapSectionRows rows;
  Statement query = db.Prepare(kSectionQuery);
  query.BindText(1, car);
  while (query.Step()) {
    if (query.IsNull(1)) continue;
    const QString section = query.ColumnText(0);
    rows[query.ColumnInt64(2)].insert(section, {section, query.ColumnInt64(1), query.ColumnInt64(3) != 0});
  }
  return rows;
}

void WriteSections(TimeCardTable& card, int row, const QHash<QString, SectionRow>& lap, bool showSpeed) {
  const QList<TimeCardSection>& sections = card.Sections();
  for (int position = 0; position < sections.size(); ++position) {
    const auto entry = lap.constFind(sections[position].Name);
    if (entry == lap.constEnd()) continue;
    if (const std::optional<double> value =
            TimeCardSectionValue(sections[position].Index, entry->SectionTime, showSpeed))
      card.SetValue(row, card.SectionField(position), *value);
    card.SetValue(row, card.SectionPushToPassField(position), entry->PushToPass);
  }
}

int32_t IntOf(const Statement& q, int column) { return static_cast<int32_t>(q.ColumnInt64(column)); }

// The gap texts as the live lap keeps them: laps behind, else the time (none for a time of 0).
QString GapTextOf(const Statement& q, int lapsColumn, int timeColumn, bool leader) {
  QString text;
  ReadGapText(q, lapsColumn, timeColumn, leader, true, text);
  return text;
}

void WriteLapRow(TimeCardTable& card, int row, const Statement& q, int32_t slot) {
  const TimeCardFields& f = card.Fields();
  const TimeCardUnits units(LiveSessionInfo);
  const bool invalidated = q.ColumnText(4).toUpper() == QLatin1String("INVALIDATED");
  card.SetText(row, f.P, q.ColumnText(10));
  card.SetText(row, f.Driver, q.ColumnText(9));
  if (slot >= 0) {
    card.SetText(row, f.Team, Competitors[slot].TeamName);
    card.SetText(row, f.Engine, Competitors[slot].Engine);
  }
  card.SetValue(row, f.Lap, IntOf(q, 7));
  card.SetValue(row, f.LSP, q.Column(18));
  card.SetValue(row, f.LapTime, units.Seconds(q.ColumnInt64(2)));
  card.SetText(row, f.Diff, GapTextOf(q, 15, 14, true));
  card.SetText(row, f.Gap, GapTextOf(q, 17, 16, false));
  card.SetValue(row, f.Speed, units.LapSpeed(q.ColumnInt64(2)));
  card.SetText(row, f.Status, invalidated ? QStringLiteral("I") : q.ColumnText(3));
  card.SetText(row, f.Flag, q.ColumnText(5));
  card.SetValue(row, f.GapOnTrack, units.Seconds(q.ColumnInt64(11)));
  card.SetValue(row, f.MinimumGap, units.Seconds(q.ColumnInt64(19)));
  card.SetValue(row, f.MinGapOnStraight, units.Seconds(q.ColumnInt64(20)));
  card.SetValue(row, f.LeaderLap, q.Column(12));
  card.SetValue(row, f.OT_Remain, q.Column(22));
  card.SetValue(row, f.OT_Used, q.Column(23));
  card.SetValue(row, f.TOD, units.SecondsOfDay(q.ColumnInt64(13)));
  const TimeCardWeather weather = units.Weather(q.ColumnDouble(24), q.ColumnDouble(25), q.ColumnDouble(26),
                                                q.ColumnDouble(27), q.ColumnDouble(28));
  card.SetValue(row, f.Track, weather.Track);
  card.SetValue(row, f.Ambient, weather.Ambient);
  card.SetValue(row, f.Humidity, weather.Humidity);
  card.SetValue(row, f.Pressure, weather.Pressure);
  card.SetValue(row, f.WindSpeed, weather.WindSpeed);
  card.SetText(row, f.WindDirection, q.ColumnText(29));
  card.SetValue(row, f.WindChill, q.Column(30));
  // The session file keeps no fuel count: the car's lap record has it (counted again at a restore).
  const int32_t lap = IntOf(q, 7);
  if (slot >= 0 && lap >= 0 && lap < Competitors.at(slot).LapTimes.size())
    card.SetValue(row, f.StintFuel, units.Fuel(Competitors.at(slot).LapTimes.at(lap).FuelUsed));
}

}  // namespace

int32_t FillTimeCardFromDatabase(TimeCardTable& card, Database& db, const QString& car, bool showSpeed) {
  const int32_t slot = FindCompetitor(car);
  const TimeCardUnits units(LiveSessionInfo);
  const bool withSections = TrackData.SSections > 1;
  const LapSectionRows sections = withSections ? ReadSectionRows(db, car) : LapSectionRows();
  Statement laps = db.Prepare(kLapQuery);
  laps.BindText(1, car);
  while (laps.Step()) {
    // The first crossing of the line (lap 0) is no lap, as on the live card.
    if (laps.IsNull(2) || laps.ColumnInt64(7) < 1) continue;
    const double seconds = units.Seconds(laps.ColumnInt64(6));
    int row = card.FindLapRow(car, seconds);
    if (row < 0) row = card.AppendLapRow(car, seconds);
    WriteLapRow(card, row, laps, slot);
    if (withSections) WriteSections(card, row, sections.value(laps.ColumnInt64(7)), showSpeed);
  }
  return slot;
}

}  // namespace tarvik
