// Gaps on track of the import analysis: for every timing line, and for every section, the crossings
// in time order, each with its gap to the crossing before (the first has none); the gaps go to the
// rows and to the cars' laps, with each lap's smallest gap. The pit-lane section also gives the pit
// stops.
#include "common/fixed_format.h"
#include "exchange/reportimport/import_pit_stops.h"
#include "exchange/reportimport/import_rows.h"
#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_reading.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {

namespace {

QString Percent(qsizetype done, qsizetype total) { return FormatFixed(100.0 * done / total, 4, 0); }

// The lap of a row when it names a car and a lap a lap list may hold.
std::optional<int32_t> LapOfRow(const QVariant& lap) {
  if (lap.isNull() || !IsImportableLap(lap.toLongLong())) return std::nullopt;
  return static_cast<int32_t>(lap.toLongLong());
}

void KeepMinimumGap(TLapTimes& lap, const std::optional<int64_t>& gap) {
  if (gap && *gap > 0 && (lap.MinimumGap == 0 || lap.MinimumGap > *gap))
    lap.MinimumGap = static_cast<int32_t>(*gap);
}

TLapTimes& LapOf(TCompetitorInfo& car, int32_t lap) {
  if (car.LapTimes.size() < lap + 1) car.LapTimes.resize(lap + 1);
  return car.LapTimes[lap];
}

// A pit stop seen in the pit-lane section, on the lap of its row (the passage's in-lap): that lap is
// marked, and a stop is recorded once per lap. Row columns: Lap, TOD, TrackStatus, SectionTime,
// ElapsedTime.
void RecordPitStop(TCompetitorInfo& car, int32_t pitLap, const QVariantList& row) {
  if (pitLap > 0 && pitLap < car.LapTimes.size()) {
    car.LapTimes[pitLap].LapStatus = QStringLiteral("P");
    car.LapTimes[pitLap].FuelUsed = 0;
  }
  if (HasPitStop(car, pitLap)) return;
  TSectionTimes stop;
  stop.SectionIndex = pitLap;
  stop.Name = PitLane;
  const QVariant& tod = row.at(3);
  const QVariant& trackStatus = row.at(4);
  const QVariant& sectionTime = row.at(5);
  const QVariant& elapsed = row.at(6);
  if (!sectionTime.isNull()) stop.SectionTime = sectionTime.toInt();
  if (!elapsed.isNull()) stop.ElapsedTime = stop.EndElapsed = elapsed.toInt();
  if (!tod.isNull()) stop.TOD = tod.toLongLong();
  if (!elapsed.isNull() && !sectionTime.isNull()) stop.StartElapsed = elapsed.toInt() - sectionTime.toInt();
  stop.Status = QStringLiteral("In Pit");
  if (!trackStatus.isNull()) stop.TrackStatus = trackStatus.toString();
  car.PitStopTimes.append(stop);
}

}  // namespace

// One line's or one section's rows in time order: columns IDX, Number, Lap, TOD, then `extraColumns`.
struct TReportImporter::GapPass {
  QString table;
  QString nameColumn;
  QString extraColumns;
  QString kind;  // in the progress caption: "TL" or "SECT"
  QString name;
  qsizetype index = 0;  // of the line or section, and how many there are
  qsizetype count = 0;
  const bool* enabled = nullptr;  // the phase's box, read before every row
};

qsizetype TReportImporter::RunGapPass(const GapPass& pass, const GapRowFiler& fileRow) {
  SetCaption(QStringLiteral("Applying GapOnTrack to ") + pass.name);
  const QList<QVariantList> rows =
      ReadSessionRows(QStringLiteral("SELECT IDX, Number, Lap, TOD%1 FROM %2 WHERE %3 = ?1 ORDER BY TOD, IDX")
                          .arg(pass.extraColumns, Database::QuoteIdentifier(pass.table),
                               Database::QuoteIdentifier(pass.nameColumn)),
                      {FitToColumn(pass.table, pass.nameColumn, pass.name)});
  RowUpdate update(pass.table, {QStringLiteral("GapOnTrack")});
  const qsizetype step = ProgressStep(rows.size());
  std::optional<int64_t> previous;
  for (qsizetype k = 0; k < rows.size() && *pass.enabled; ++k) {
    const QVariantList& row = rows.at(k);
    const std::optional<int64_t> gap = GapOnTrack(row.at(3), previous);
    update.Run(row.at(0).toLongLong(), {GapValue(gap)});
    if (!row.at(3).isNull()) previous = row.at(3).toLongLong();
    const int32_t slot = CarOfRow(row.at(1));
    const std::optional<int32_t> lap = slot >= 0 ? LapOfRow(row.at(2)) : std::nullopt;
    fileRow(row, gap, lap ? &Competitors[slot] : nullptr, lap.value_or(0));
    if ((k + 1) % step != 0) continue;
    SetCaption(QStringLiteral("Applying GapOnTrack to %1: %2 (%3/%4) [%5%]")
                   .arg(pass.kind, pass.name)
                   .arg(pass.index + 1)
                   .arg(pass.count)
                   .arg(Percent(k + 1, rows.size())));
    OfferProgress(static_cast<double>(k + 1) / rows.size());
  }
  return rows.size();
}

void TReportImporter::ApplyCrossingGaps() {
  const QList<TTimeLine> timelines = TrackData.TimeLines;
  for (qsizetype g = 0; g < timelines.size(); ++g) {
    const QString& name = timelines.at(g).Name;
    const GapPass pass{"LineCrossingLog", "TimeLine",        {}, "TL", name, g,
                       timelines.size(),  &Options.Crossings};
    const qsizetype rows = RunGapPass(
        pass, [&](const QVariantList&, const std::optional<int64_t>& gap, TCompetitorInfo* car, int32_t lap) {
          if (car == nullptr) return;
          TLapTimes& record = LapOf(*car, lap);
          if (record.Crossings.size() < g + 1) record.Crossings.resize(std::max(timelines.size(), g + 1));
          record.Crossings[g].GapOnTrack = gap.value_or(0);
          KeepMinimumGap(record, gap);
        });
    Log(QStringLiteral("GapOnTrack for TimeLine: %1 complete, %2 crossings.").arg(name).arg(rows));
  }
  SetCaption(QStringLiteral("GapOnTrack applied to TimeLines"));
  Log(QStringLiteral("GapOnTrack applied to %1 Timelines, %2 records. (%3 s.)")
          .arg(timelines.size())
          .arg(LineCrossingLogTable.RecordCount())
          .arg(ElapsedText(analysisStartMs_)));
}

void TReportImporter::ApplySectionGaps() {
  const QList<TSectionData> sections = TrackData.SectionList;
  QString status;  // the flag of the last row that had one, across rows and sections
  for (qsizetype b = 0; b < sections.size(); ++b) {
    const QString& name = sections.at(b).Name;
    // Extra columns: TrackStatus, SectionTime, ElapsedTime.
    const GapPass pass{
        "SectionLog",    "Section",        ", TrackStatus, SectionTime, ElapsedTime", "SECT", name, b,
        sections.size(), &Options.Sections};
    const qsizetype rows = RunGapPass(pass, [&](const QVariantList& row, const std::optional<int64_t>& gap,
                                                TCompetitorInfo* car, int32_t lap) {
      if (car != nullptr) {
        TLapTimes& record = LapOf(*car, lap);
        if (record.Sections.size() < b + 1) record.Sections.resize(std::max(sections.size(), b + 1));
        record.Sections[b].GapOnTrack = static_cast<int32_t>(gap.value_or(0));
        KeepMinimumGap(record, gap);
      }
      if (!row.at(4).toString().isEmpty()) status = row.at(4).toString();
      const bool underWay = !status.isEmpty() && QStringLiteral("GRY").contains(status.front());
      if (Options.PitStops && name == PitLane && car != nullptr && underWay) RecordPitStop(*car, lap, row);
    });
    Log(QStringLiteral("GapOnTrack for Section: %1 complete, %2 sections. (%3 s.)")
            .arg(name)
            .arg(rows)
            .arg(ElapsedText(analysisStartMs_)));
  }
  SetCaption(QStringLiteral("GapOnTrack applied to Sections"));
  Log(QStringLiteral("GapOnTrack applied to %1 Sections, %2 records. (%3 s.)")
          .arg(sections.size())
          .arg(SectionLogTable.RecordCount())
          .arg(ElapsedText(analysisStartMs_)));
}

}  // namespace tarvik
