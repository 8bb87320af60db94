// The lap passes of the import analysis. The lap crossings replay the session in time order, one
// completed lap at a time: each lap's gap on track, the cars' pit counts, last and fast laps, and the
// car's position when it completed the lap (in a race by laps and time, else by best time). The race
// rank then orders the cars that completed each lap by time of day: position, class position, the gaps
// to the car ahead and to the leader, and laps led.
#include <algorithm>

#include "common/fixed_format.h"
#include "exchange/reportimport/import_rows.h"
#include "exchange/reportimport/report_importer.h"
#include "feed/feed_limits.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/standings.h"

namespace tarvik {

namespace {

void ClearLapCounts() {
  for (TCompetitorInfo& car : Competitors) {
    car.Laps = 0;
    car.LapTime = car.ElapsedTime = 0;
    car.FastLap = car.SecondFastLap = 0;
    car.FastTime = car.SecondFastTime = 0;
    car.PitStops = car.LastPitLap = 0;
  }
}

// A new fast lap is a timed lap no faster than the report's best (PrevBestTime) and faster than the
// car's best so far; the old one becomes the second fastest.
void OfferFastLap(TCompetitorInfo& car, int32_t lap) {
  if (car.LapTime <= 0 || car.LapTime < car.PrevBestTime) return;
  if (car.FastTime != 0 && car.LapTime >= car.FastTime) return;
  car.SecondFastLap = car.FastLap;
  car.SecondFastTime = car.FastTime;
  car.FastLap = lap;
  car.FastTime = car.LapTime;
}

// The leader's completed laps: how many laps the race rank orders.
int32_t LeaderLapCount() {
  if (LiveRunningOrder.size() < 2) return 0;
  const int32_t slot = LiveRunningOrder.at(1).Slot;
  if (slot < 0 || slot >= Competitors.size()) return 0;
  return std::clamp<int32_t>(Competitors.at(slot).Laps, 0, kMaxLapNumber);
}

}  // namespace

void TReportImporter::ApplyLapCrossings() {
  SetCaption(QStringLiteral("Applying GapOnTrack to Lap Crossings"));
  ClearLapCounts();
  // Columns: IDX, Number, Laps, TOD.
  const QList<QVariantList> rows = ReadSessionRows(
      QStringLiteral("SELECT IDX, Number, Laps, TOD FROM SessionLog ORDER BY TOD, ElapsedTime, IDX"));
  RowUpdate update(QStringLiteral("SessionLog"),
                   {QStringLiteral("GapOnTrack"), QStringLiteral("LapStatus"), QStringLiteral("Status"),
                    QStringLiteral("PitStops"), QStringLiteral("LastPitLap"), QStringLiteral("MinimumGap"),
                    QStringLiteral("Rank"), QStringLiteral("FastLap"), QStringLiteral("FastTime")});
  RowUpdate gapOnly(QStringLiteral("SessionLog"), {QStringLiteral("GapOnTrack")});
  const qsizetype step = ProgressStep(rows.size());
  std::optional<int64_t> previous;
  for (qsizetype k = 0; k < rows.size() && Options.Laps; ++k) {
    const QVariantList& row = rows.at(k);
    const std::optional<int64_t> gap = GapOnTrack(row.at(3), previous);
    if (!row.at(3).isNull()) previous = row.at(3).toLongLong();
    const int32_t slot = CarOfRow(row.at(1));
    const int64_t lap = row.at(2).isNull() ? -1 : row.at(2).toLongLong();
    if (slot < 0 || lap < 0 || lap >= Competitors.at(slot).LapTimes.size()) {
      gapOnly.Run(row.at(0).toLongLong(), {GapValue(gap)});
    } else {
      TCompetitorInfo& car = Competitors[slot];
      TLapTimes& record = car.LapTimes[lap];
      const bool pit = record.LapStatus == QLatin1String("P");
      if (pit) {
        ++car.PitStops;
        car.LastPitLap = lap;
      }
      car.Laps = static_cast<int32_t>(lap);
      car.LapTime = record.LapTime;
      car.ElapsedTime = record.ElapsedTime;
      OfferFastLap(car, static_cast<int32_t>(lap));
      UpdateRunningOrder();
      record.Rank = car.Rank;
      record.GapOnTrack = static_cast<int32_t>(gap.value_or(0));
      const int32_t minimumGap = record.MinimumGap > 0 ? record.MinimumGap : record.GapOnTrack;
      update.Run(row.at(0).toLongLong(),
                 {GapValue(gap), pit ? QStringLiteral("P") : QStringLiteral("T"),
                  pit ? QStringLiteral("In Pit") : QStringLiteral("Active"), qint64(car.PitStops),
                  qint64(car.LastPitLap), minimumGap, car.Rank, car.FastLap, qint64(car.FastTime)});
    }
    if ((k + 1) % step != 0) continue;
    SetCaption(QStringLiteral("Applying GapOnTrack to Lap Crossings [%1%]")
                   .arg(FormatFixed(100.0 * (k + 1) / rows.size(), 4, 0)));
    OfferProgress(static_cast<double>(k + 1) / rows.size());
  }
  SetCaption(QStringLiteral("GapOnTrack applied to Lap Crossings"));
  Log(QStringLiteral("GapOnTrack applied to %1 Lap Crossings. (%2 s.)")
          .arg(SessionLogTable.RecordCount())
          .arg(ElapsedText(analysisStartMs_)));
}

void TReportImporter::ApplyRaceRank() {
  SetCaption(QStringLiteral("Calculating Race Rank for each completed lap"));
  for (TCompetitorInfo& car : Competitors) car.LapsLed = 0;
  const int32_t laps = LeaderLapCount();
  // Columns: IDX, Number, Laps, ElapsedTime, GapOnTrack. A lap ranks its rows by time of day.
  const QList<QVariantList> rows = ReadSessionRows(
      QStringLiteral(
          "SELECT IDX, Number, Laps, ElapsedTime, GapOnTrack FROM SessionLog WHERE Laps BETWEEN 1 AND ?1 "
          "AND ElapsedTime >= LapTime ORDER BY Laps, TOD, ElapsedTime, IDX"),
      {laps});
  RowUpdate ranked(QStringLiteral("SessionLog"),
                   {QStringLiteral("Rank"), QStringLiteral("TimeBPrec"), QStringLiteral("TimeBLeader")});
  RowUpdate carRanked(
      QStringLiteral("SessionLog"),
      {QStringLiteral("Rank"), QStringLiteral("TimeBPrec"), QStringLiteral("TimeBLeader"),
       QStringLiteral("ClassRank"), QStringLiteral("LapsLed"), QStringLiteral("StartPosition")});
  QList<int32_t> classCount(ClassLeaders.size());
  qsizetype k = 0;
  while (k < rows.size() && Options.RaceRank) {
    const int64_t lap = rows.at(k).at(2).toLongLong();
    const int64_t leaderElapsed = rows.at(k).at(3).toLongLong();
    classCount.fill(0);
    for (int32_t position = 1; k < rows.size() && rows.at(k).at(2).toLongLong() == lap && Options.RaceRank;
         ++position, ++k) {
      const QVariantList& row = rows.at(k);
      const qint64 behindLeader = row.at(3).toLongLong() - leaderElapsed;
      const int32_t slot = CarOfRow(row.at(1));
      if (slot < 0) {
        ranked.Run(row.at(0).toLongLong(), {position, row.at(4), behindLeader});
        continue;
      }
      TCompetitorInfo& car = Competitors[slot];
      QVariant classRank;
      if (car.ClassNr >= 0 && car.ClassNr < classCount.size()) classRank = ++classCount[car.ClassNr];
      if (lap < car.LapTimes.size()) {
        car.LapTimes[lap].Rank = position;
        if (!classRank.isNull()) car.LapTimes[lap].ClassPosition = classRank.toInt();
      }
      if (position == 1) ++car.LapsLed;
      carRanked.Run(row.at(0).toLongLong(), {position, row.at(4), behindLeader, classRank,
                                             qint64(car.LapsLed), qint64(car.StartPosition)});
    }
    const int32_t leaderLaps = std::max(1, LeaderLapCount());
    SetCaption(QStringLiteral("Applying Rank to Lap Crossings [%1%]")
                   .arg(FormatFixed(100.0 * lap / leaderLaps, 4, 1)));
    OfferProgress(static_cast<double>(lap) / leaderLaps);
  }
  SetCaption(QStringLiteral("Rank applied to Lap Crossings"));
  Log(QStringLiteral("Rank applied to %1 Lap Crossings. (%2 s.)")
          .arg(SessionLogTable.RecordCount())
          .arg(ElapsedText(analysisStartMs_)));
}

}  // namespace tarvik
