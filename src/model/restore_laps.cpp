// Phases 2 and 3 of a restore from the session database: a car's laps from "SessionLog", then the
// section times of every lap from "SectionLog" with the pit stops and best sections they give, and the
// crossings of every lap from "LineCrossingLog". The three tables are read once, before the cars, and
// kept for every car (restore_table_rows.h).
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/parallel_for.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/restore_rows.h"
#include "model/restore_table_rows.h"
#include "model/section_rules.h"
#include "model/session_restore_steps.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// The "SessionLog" columns, in the order they are read.
enum LapColumn {
  klLaps,
  klDriver,
  klRank,
  klLapTime,
  klElapsedTime,
  klTOD,
  klLapStatus,
  klTrackStatus,
  klGapOnTrack,
  klPriorCar,
  klLeaderLap,
  klMinimumGap,
  klMinGapOnStraights,
  klPushToPass,
  klTireType,
  klTrackTemp,
  klAmbTemp,
  klHumidity,
  klPressure,
  klWindSpeed,
  klWindDirection,
  klWindChill,
  klRainToday,
  klRainYesterday,
  klStatus,
  klClassRank,
  klLapsBLeader,
  klTimeBLeader,
  klLapsBPrec,
  klTimeBPrec
};
constexpr SelectedColumn kLapColumns[] = {{"Laps"},
                                          {"Driver"},
                                          {"Rank"},
                                          {"LapTime"},
                                          {"ElapsedTime"},
                                          {"TOD"},
                                          {"LapStatus"},
                                          {"TrackStatus"},
                                          {"GapOnTrack", true},
                                          {"PriorCar", true},
                                          {"LeaderLap", true},
                                          {"MinimumGap", true},
                                          {"MinGapOnStraights", true},
                                          {"PushToPass", true},
                                          {"TireType", true},
                                          {"TrackTemp", true},
                                          {"AmbTemp", true},
                                          {"Humidity", true},
                                          {"Pressure", true},
                                          {"WindSpeed", true},
                                          {"WindDirection", true},
                                          {"WindChill", true},
                                          {"RainToday", true},
                                          {"RainYesterday", true},
                                          {"Status", true},
                                          {"ClassRank", true},
                                          {"LapsBLeader", true},
                                          {"TimeBLeader", true},
                                          {"LapsBPrec", true},
                                          {"TimeBPrec", true}};
static_assert(std::size(kLapColumns) == klTimeBPrec + 1);

// The "SectionLog" columns.
enum SectionColumn {
  ksLap,
  ksSection,
  ksSectionTime,
  ksElapsedTime,
  ksStatus,
  ksTrackStatus,
  ksGapOnTrack,
  ksPriorCar,
  ksTOD
};
constexpr SelectedColumn kSectionColumns[] = {
    {"Lap"},         {"Section"},          {"SectionTime"},    {"ElapsedTime"}, {"Status"},
    {"TrackStatus"}, {"GapOnTrack", true}, {"PriorCar", true}, {"TOD", true}};
static_assert(std::size(kSectionColumns) == ksTOD + 1);

// The "LineCrossingLog" columns.
enum CrossingColumn {
  kxLap,
  kxElapsedTime,
  kxTOD,
  kxTrackStatus,
  kxCrossingStatus,
  kxGapOnTrack,
  kxOT_Event,
  kxOT_Remain,
  kxTimeLine
};
constexpr SelectedColumn kCrossingColumns[] = {{"Lap"},         {"ElapsedTime"},    {"TOD"},
                                               {"TrackStatus"}, {"CrossingStatus"}, {"GapOnTrack"},
                                               {"OT_Event"},    {"OT_Remain"},      {"TimeLine"}};
static_assert(std::size(kCrossingColumns) == kxTimeLine + 1);

// A lap that race control deleted: the delete-lap message marks its row "DELETED" and, with its
// other action, the live lap "Invalidated". An invalid-lap message marks only the row
// ("Invalidated"), and the live lap keeps its status: so does the restored one.
template <typename Row>
bool IsDeletedLapRow(const Row& row) {
  return !row.IsNull(klStatus) && row.ColumnText(klStatus) == QLatin1String("DELETED");
}

template <typename Row>
void ReadLap(const Row& row, TCompetitorInfo& car, TLapTimes& lap) {
  ReadColumn(row, klDriver, lap.Driver);
  if (ReadColumn(row, klRank, lap.Rank)) {
    if (car.BestPosition == 0 || car.BestPosition > lap.Rank) car.BestPosition = lap.Rank;
    if (car.WorstPosition == 0 || car.WorstPosition < lap.Rank) car.WorstPosition = lap.Rank;
  }
  ReadColumn(row, klLapTime, lap.LapTime);
  ReadColumn(row, klElapsedTime, lap.ElapsedTime);
  if (!ReadColumn(row, klTOD, lap.TOD)) lap.TOD = row.ColumnInt64(klElapsedTime) + LiveSessionInfo.StartTime;
  ReadColumn(row, klLapStatus, lap.LapStatus);
  ReadColumn(row, klTrackStatus, lap.TrackStatus);
  ReadColumn(row, klGapOnTrack, lap.GapOnTrack);
  ReadColumn(row, klPriorCar, lap.PriorCar);
  ReadColumn(row, klLeaderLap, lap.LeaderLap);
  ReadColumn(row, klClassRank, lap.ClassPosition);
  ReadColumn(row, klMinimumGap, lap.MinimumGap);
  ReadColumn(row, klMinGapOnStraights, lap.MinGapOnStraights);
  ReadColumn(row, klPushToPass, lap.PushToPass);
  ReadColumn(row, klTireType, lap.TireType);
  ReadColumn(row, klTrackTemp, lap.TrackTemp);
  ReadColumn(row, klAmbTemp, lap.AmbTemp);
  ReadColumn(row, klHumidity, lap.Humidity);
  ReadColumn(row, klPressure, lap.Pressure);
  ReadColumn(row, klWindSpeed, lap.WindSpeed);
  ReadColumn(row, klWindDirection, lap.WindDirection);
  ReadColumn(row, klWindChill, lap.WindChill);
  ReadColumn(row, klRainToday, lap.RainToday);
  ReadColumn(row, klRainYesterday, lap.RainYesterday);
  ReadGapText(row, klLapsBLeader, klTimeBLeader, true, true, lap.TimeBLeader);
  ReadGapText(row, klLapsBPrec, klTimeBPrec, false, true, lap.TimeBPrec);
  if (IsDeletedLapRow(row)) lap.LapStatus = QStringLiteral("Invalidated");
}

// Lap `lap` as the car's fastest lap without tow: driven on track, clear of the car ahead on the
// lap and on the straights, not shorter than the track allows and not faster than the feed's best.
void OfferNonTowLap(int32_t slot, int32_t lap) {
  TCompetitorInfo& car = Competitors[slot];
  const TLapTimes& l = car.LapTimes.at(lap);
  if (l.GapOnTrack <= TowThreshold || l.MinGapOnStraights <= TowThreshold) return;
  if (car.NTFTime != 0 && l.LapTime >= car.NTFTime) return;
  if (l.LapStatus != QLatin1String("T") || l.LapTime <= TrackData.MinimumLapTime || l.LapTime < car.FastTime)
    return;
  car.NTFTime = static_cast<int32_t>(l.LapTime);
  car.NTFLap = lap;
  car.NTFLapData = l;
  const int32_t fastest = LiveSessionInfo.NonTowFastCar;
  if (!IsValidSlot(Competitors, fastest)) return;
  const int32_t fastestTime = Competitors.at(fastest).NTFTime;
  if (fastestTime == 0 || (car.NTFTime > 0 && car.NTFTime < fastestTime)) {
    LiveSessionInfo.NonTowFastCar = slot;
    LiveSessionInfo.NonTowFastTime = car.NTFTime;
  }
}

void UpdateOverallBest(TCompetitorInfo& car) {
  if (car.PrevBestTime > 0 && car.PrevBestTime < car.OverallBestTime) {
    car.OverallBestTime = car.PrevBestTime;
    car.OverallBestLap = -1;
  }
  if (car.FastTime > 0 && car.FastTime < car.OverallBestTime) {
    car.OverallBestTime = car.FastTime;
    car.OverallBestLap = car.FastLap;
  }
}

template <typename List>
void Lengthen(List& list, qsizetype length) {
  if (list.size() < length) list.resize(length);
}

// The stop of a pit-lane section row, recorded once in lap order: the same stop (same elapsed time and
// stop time) read again, as the best lap is in phases 1 and 3 or as a stop logged in the lap of the pit
// entry and again in the lap of the exit, adds nothing.
void RecordPitStop(TCompetitorInfo& car, int32_t lap, const TSectionTimes& section) {
  const auto known = [&](const TSectionTimes& s) {
    return s.ElapsedTime == section.ElapsedTime && s.SectionTime == section.SectionTime;
  };
  if (std::any_of(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(), known)) return;
  TSectionTimes stop;
  stop.SectionIndex = lap;
  stop.Name = section.Name;
  stop.SectionTime = section.SectionTime;
  stop.ElapsedTime = section.ElapsedTime;
  stop.TrackStatus = section.TrackStatus;
  stop.GapOnTrack = section.GapOnTrack;
  stop.TOD = section.TOD;
  const auto later = std::find_if(car.PitStopTimes.cbegin(), car.PitStopTimes.cend(),
                                  [lap](const TSectionTimes& s) { return s.SectionIndex > lap; });
  car.PitStopTimes.insert(later - car.PitStopTimes.cbegin(), stop);
  car.LastPitLap = std::max<int64_t>(car.LastPitLap, lap);
  car.PitStops = car.PitStopTimes.size();
}

// The car's best time of section k (unless in-lap times are ignored and the lap was not on track)
// and the session's best, whatever the lap.
void OfferBestSection(TCompetitorInfo& car, const TLapTimes& lap, qsizetype k, const TSectionTimes& s) {
  if (!IgnoreInLapSectionTimes || lap.LapStatus == QLatin1String("T")) {
    Lengthen(car.OptimalLap.Sections, k + 1);
    TSectionTimes& best = car.OptimalLap.Sections[k];
    if (best.SectionTime == 0 || s.SectionTime < best.SectionTime) {
      best.SectionIndex = s.SectionIndex;
      best.SectionTime = s.SectionTime;
      best.Name = s.Name;
      best.ElapsedTime = s.ElapsedTime;
    }
  }
  Lengthen(SessionBestLap.Sections, k + 1);
  TSectionTimes& session = SessionBestLap.Sections[k];
  if (session.SectionTime == 0 || s.SectionTime < session.SectionTime) {
    session.SectionIndex = s.SectionIndex;
    session.SectionTime = s.SectionTime;
    session.Name = car.Number;
    session.ElapsedTime = s.ElapsedTime;
  }
}

// The whole-lap section is not logged: it is the lap itself, filled from the lap's row as the
// completed lap fills it, and offered to the best sections as the live path offers it.
void RestoreWholeLapSection(TCompetitorInfo& car, TLapTimes& lap) {
  const int32_t k = FindSection(WholeLapSectionName());
  if (k < 0 || lap.Lap < 1) return;
  Lengthen(lap.Sections, k + 1);
  TSectionTimes& s = lap.Sections[k];
  FillWholeLapSection(s, lap, car.Status);
  if (s.SectionTime > 0) OfferBestSection(car, lap, k, s);
}

template <typename Row>
void ReadSection(const Row& row, TSectionTimes& s) {
  ReadColumn(row, ksSection, s.Name);
  int32_t time = 0;
  if (ReadColumn(row, ksSectionTime, time) && time > 0) s.SectionTime = time;
  if (ReadColumn(row, ksElapsedTime, time) && time > 0) s.ElapsedTime = time;
  ReadColumn(row, ksStatus, s.Status);
  ReadColumn(row, ksTrackStatus, s.TrackStatus);
  ReadColumn(row, ksGapOnTrack, s.GapOnTrack);
  ReadColumn(row, ksPriorCar, s.PriorCar);
  ReadColumn(row, ksTOD, s.TOD);
  // A row written before the session's start was known has no elapsed time: its time of day tells it.
  const TSessionInfo& session = LiveSessionInfo;
  if (s.ElapsedTime <= 0 && session.StartTime > 0 && s.TOD > session.StartTime)
    s.ElapsedTime = static_cast<int32_t>(s.TOD - session.StartTime - session.ElapsedOffset);
}

// A section time read back is closed: its ends are the time of day it ended (the row's) and that less
// its time, as the live section kept them, so that crossings the feed sends again find it closed.
void CloseRestoredSection(TSectionTimes& s) {
  if (s.SectionTime <= 0 || s.TOD <= 0 || s.EndElapsed != 0) return;
  const int64_t day = int64_t(86400000) * std::max(1, LiveSessionInfo.TimeFactor);
  int64_t start = s.TOD - s.SectionTime;
  if (start <= 0) start += day;
  s.EndElapsed = int32_t(s.TOD);
  s.StartElapsed = int32_t(start);
  s.TimeBase = LiveSessionInfo.StartTime;
}

void RestoreSectionRows(TCompetitorInfo& car, int32_t lapNumber, KeptLapRows& rows) {
  for (; !AbortRestore && rows.OnLap(lapNumber); rows.Next()) {
    const auto& row = rows.Row();
    if (row.IsNull(ksSection)) continue;
    const int32_t k = FindSection(row.ColumnText(ksSection));
    if (k < 0 || k >= TrackData.SectionList.size()) continue;
    TLapTimes& lap = car.LapTimes[lapNumber];
    // Room for every section of the track at once, where the rows come section by section.
    if (lap.Sections.size() < k + 1)
      lap.Sections.reserve(std::max<qsizetype>(k + 1, TrackData.SectionList.size()));
    Lengthen(lap.Sections, k + 1);
    TSectionTimes& s = lap.Sections[k];
    s.SectionIndex = lapNumber;
    ReadSection(row, s);
    CloseRestoredSection(s);
    if (s.Name == PitLane && lap.TrackStatus != QLatin1String("K")) RecordPitStop(car, lapNumber, s);
    if (s.SectionTime > 0) OfferBestSection(car, lap, k, s);
  }
}

// A stop keeps the flag the car entered the pit lane under, as the feed keeps it: that of the car's
// crossing of the pit-in line in the stop's lap, when the lap has one (else the row's).
void TakePitEntryFlag(TCompetitorInfo& car, int32_t lapNumber) {
  const int32_t pitIn = FindTimeLine(PitInLine);
  const TRecordList<TCrossingInfo>& crossings = std::as_const(car.LapTimes).at(lapNumber).Crossings;
  if (pitIn < 0 || pitIn >= crossings.size()) return;
  const TCrossingInfo& entry = crossings.at(pitIn);
  if (entry.ElapsedTime <= 0 && entry.TimeLine.isEmpty()) return;
  for (TSectionTimes& stop : car.PitStopTimes)
    if (stop.SectionIndex == lapNumber) stop.TrackStatus = entry.TrackStatus;
}

void RestoreCrossingRows(TCompetitorInfo& car, int32_t lapNumber, KeptLapRows& rows) {
  for (; rows.OnLap(lapNumber); rows.Next()) {
    const auto& row = rows.Row();
    const int32_t t = FindOrAddTimeLine(row.ColumnText(kxTimeLine), false);
    if (t < 0 || t >= TrackData.TimeLines.size()) continue;
    QList<TCrossingInfo>& crossings = car.LapTimes[lapNumber].Crossings.Edit();
    if (crossings.size() < t + 1) crossings.resize(std::max<qsizetype>(t + 1, TrackData.TimeLines.size()));
    TCrossingInfo& c = crossings[t];
    c.Lap = lapNumber;
    c.Number = car.Number;
    ReadColumn(row, kxElapsedTime, c.ElapsedTime);
    ReadColumn(row, kxTOD, c.TOD);
    ReadColumn(row, kxTrackStatus, c.TrackStatus);
    ReadColumn(row, kxCrossingStatus, c.CrossingStatus);
    ReadColumn(row, kxGapOnTrack, c.GapOnTrack);
    ReadColumn(row, kxOT_Event, c.OT_Event);
    ReadColumn(row, kxOT_Remain, c.OT_Remain);
    ReadColumn(row, kxTimeLine, c.TimeLine);
  }
}

// True when other connections to the source's file see every row the source holds: a file (not a
// database held in memory) with no transaction open on the source.
bool CanReadBeside(Database& source) {
  source.Settle();
  const QString& file = source.FileName();
  return !file.isEmpty() && file != QLatin1String(":memory:") && sqlite3_get_autocommit(source.Handle()) != 0;
}

}  // namespace

void ReadLapTables(RestoreState& state) {
  const bool crossings = state.Source.HasTable(QStringLiteral("LineCrossingLog"));
  const std::function<void(Database&)> reads[] = {
      [&](Database& db) {
        state.LapRows = std::make_unique<const TableRows>(db, QStringLiteral("SessionLog"), kLapColumns,
                                                          state.SessionCode);
      },
      [&](Database& db) {
        state.SectionRows = std::make_unique<const TableRows>(db, QStringLiteral("SectionLog"),
                                                              kSectionColumns, state.SessionCode);
      },
      [&](Database& db) {
        state.CrossingRows = std::make_unique<const TableRows>(db, QStringLiteral("LineCrossingLog"),
                                                               kCrossingColumns, state.SessionCode);
      }};
  const qsizetype count = crossings ? 3 : 2;
  if (!CanReadBeside(state.Source)) {
    for (qsizetype i = 0; i < count; ++i) reads[i](state.Source);
    return;
  }
  // SQLite lets several connections read one file at once: each table on a read-only one of its own.
  const QString file = state.Source.FileName();
  ParallelFor(
      count,
      [&](qsizetype i) {
        Database reader;
        reader.Open(file, Database::OpenMode::kReadOnly);
        reads[i](reader);
      },
      int(count));
}

namespace {

const TableRows& LapTable(RestoreState& state) {
  if (!state.LapRows) ReadLapTables(state);
  return *state.LapRows;
}

// The section times and crossings of the car's laps from `first` to `last`. Each lap has room for every
// section of the track, as a lap of the feed has.
void RestoreLaps(RestoreState& state, int32_t slot, int32_t first, int32_t last, bool showProgress) {
  TCompetitorInfo& car = Competitors[slot];
  if (!state.SectionRows) ReadLapTables(state);
  KeptLapRows sections = state.SectionRows->LapRowsOf(car, ksLap, first, last);
  std::optional<KeptLapRows> crossings;
  if (state.CrossingRows) crossings.emplace(state.CrossingRows->LapRowsOf(car, kxLap, first, last));
  if (car.LapTimes.size() < last + 1) car.LapTimes.reserve(last + 1);
  for (int32_t lap = first; lap <= last; ++lap) {
    // The lap in progress is there only when the feed recorded something of it.
    if (lap > car.Laps && !sections.OnLap(lap) && !(crossings && crossings->OnLap(lap))) continue;
    if (showProgress) {
      state.Percent = state.TotalLaps > 0 ? double(state.LapCounter) / state.TotalLaps * 100 : 0;
      ShowRestoreProgress(state, 3);
    }
    Lengthen(car.LapTimes, lap + 1);
    RestoreSectionRows(car, lap, sections);
    if (crossings) RestoreCrossingRows(car, lap, *crossings);
    TakePitEntryFlag(car, lap);
    if (lap > 0) Lengthen(car.LapTimes[lap].Sections, TrackData.SectionList.size());
    if (showProgress) ++state.LapCounter;
  }
}

}  // namespace

void RestoreCarLaps(RestoreState& state, int32_t slot) {
  TCompetitorInfo& car = Competitors[slot];
  const TableRows& table = LapTable(state);
  const QList<qsizetype> rows = table.RowsOf(car);
  int64_t lastLap = -1;
  for (const qsizetype row : rows) {
    const KeptRow kept(table, row);
    if (!kept.IsNull(klLaps) && kept.ColumnInt64(klLaps) <= kMaxPlausibleIndex)
      lastLap = std::max(lastLap, kept.ColumnInt64(klLaps));
  }
  if (car.LapTimes.size() < lastLap + 1) car.LapTimes.reserve(lastLap + 1);
  for (const qsizetype index : rows) {
    if (AbortRestore) break;
    const KeptRow row(table, index);
    state.Percent = state.TotalLaps > 0 ? double(state.LapCounter) / state.TotalLaps * 100 : 100;
    if (row.IsNull(klLaps)) continue;
    const int64_t n = row.ColumnInt64(klLaps);
    if (n < 0 || n > kMaxPlausibleIndex) continue;
    ShowRestoreProgress(state, 2);
    Lengthen(car.LapTimes, n + 1);
    car.LapTimes[n].Lap = static_cast<int32_t>(n);
    ReadLap(row, car, car.LapTimes[n]);
    RestoreWholeLapSection(car, car.LapTimes[n]);
    ++state.LapCounter;
    OfferNonTowLap(slot, static_cast<int32_t>(n));
  }
  UpdateOverallBest(car);
}

// Every lap the file holds crossings or sections of comes back: the lap in progress (Laps + 1), and
// laps beyond the standing when the file's standing was written while the server sent the race again
// from its start. The feed may send each of those again, and it must find them held.
void RestoreCarSections(RestoreState& state, int32_t slot) {
  const TCompetitorInfo& car = Competitors.at(slot);
  if (!state.SectionRows) ReadLapTables(state);
  int64_t last = std::max<int64_t>(car.Laps + 1, state.SectionRows->LastLapOf(car, ksLap));
  if (state.CrossingRows) last = std::max(last, state.CrossingRows->LastLapOf(car, kxLap));
  RestoreLaps(state, slot, 0, int32_t(std::clamp<int64_t>(last, 0, kMaxPlausibleIndex)), true);
}

void RestoreLapSections(RestoreState& state, int32_t slot, int32_t lap) {
  RestoreLaps(state, slot, lap, lap, false);
}

}  // namespace tarvik
