/*
 * Fills an in-memory table with one row per car, or per car and driver, holding the time, rank and
 * delta of each track section. Build runs the steps in a fixed order: create the fields if needed,
 * reset the table, look up the reference cars, fill the rows from the live view or the session
 * database, rank the theoretical laps where the rows lack them, and rank the sections. Section
 * ranking comes last because it finds P1 by the rank field. Cells are written by field number, so
 * the enums here and the AddField order in CreateTable must stay in step.
 */
#include "reports/best_splits_table.h"

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_registry.h"
#include "platform/database.h"
#include "reports/report_cars.h"
#include "reports/report_sort.h"

namespace tarvik {
namespace {

// These two strings name both a field and the index that sorts by it.
const QString kRank = QStringLiteral("Rank");
const QString kLapTime = QStringLiteral("LapTime");

// Field numbers of the leading columns, in the order CreateTable adds them. A field inserted in
// one place but not the other shifts every later write.
enum Fixed {
  kIdx,
  kRankField,
  kNo,
  kClass,
  kDriver,
  kLapTimeField,
  kFLapTime,
  kDeltaLap,
  kDeltaFL2OL,
  kEngine
};
// Must equal the number of SectionPart values, whose order is again that of the AddField calls.
// The rank of section 2 is field 9 + 1 + 2 * 10 + 2 = 32.
constexpr int kFieldsPerSection = 10;
enum SectionPart { kValue, kDelta, kSr, kLap, kElapsed, kTod, kT10, kT05, kSd, kMedian };

// Field number of part `part` of section position i.
int SectionFieldOf(int i, SectionPart part) { return kEngine + 1 + i * kFieldsPerSection + part; }

// The driver of a car in the view copy: its driver, or its team drivers joined with "/".
QString ViewDriver(const TCompetitorInfo& car) {
  // A team with a single listed driver still shows the car's own driver name.
  if (car.TeamDrivers.size() < 2) return car.Driver;
  QStringList names;
  for (const TTeamDriver& driver : car.TeamDrivers) names.append(driver.DisplayName);
  return names.join(u'/');
}

// The row numbers of the table's records in their current order (taken before rows are written,
// which reorders the records).
QList<int> OrderedRows(const MemTable& table) {
  QList<int> rows;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) rows.append(table.RowOfRecord(recNo));
  return rows;
}

const TCompetitorInfo* ViewCar(int32_t slot) {
  return slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
}

// The live statement selects only the time, so columns 1 to 3 may be read only when withWhere is
// set. A NULL column leaves its member as constructed, and the rows keep the statement's order,
// fastest first.
QList<SectionTimeRow> ReadTimes(Statement& query, bool withWhere) {
  QList<SectionTimeRow> rows;
  while (query.Step()) {
    SectionTimeRow row;
    if (!query.IsNull(0)) row.SectionTime = query.ColumnInt64(0);
    if (withWhere) {
      if (!query.IsNull(1)) row.Lap = static_cast<int32_t>(query.ColumnInt64(1));
      if (!query.IsNull(2)) row.ElapsedTime = query.ColumnInt64(2);
      if (!query.IsNull(3)) row.TOD = query.ColumnInt64(3);
    }
    rows.append(row);
  }
  return rows;
}

// The live "Average Times" statement: the car's green-flag times of one section, best first.
QList<SectionTimeRow> LiveSectionTimes(const QString& car, const QString& section,
                                       std::optional<int64_t> limit) {
  QString sql = QStringLiteral(
      "SELECT SectionTime FROM SectionLog WHERE Number = ?1 AND SectionTime > 0 AND \"Section\" = ?2 "
      "AND TrackStatus = 'G' ORDER BY SectionTime ASC");
  // The rows are sorted before the limit applies, so it keeps the fastest ones. Without a limit
  // every green-flag time is returned, which an average over a share of the laps needs.
  if (limit) sql += QStringLiteral(" LIMIT ?3");
  Statement query = SessionDatabase.Prepare(sql);
  query.BindText(1, car);
  query.BindText(2, section);
  if (limit) query.BindInt64(3, *limit);
  return ReadTimes(query, false);
}

// The database mode's statement: the car's (and driver's) green-flag times of one section on a lap.
QList<SectionTimeRow> StoredSectionTimes(Database& db, const QString& car,
                                         const std::optional<QString>& driver, const QString& section,
                                         std::optional<int64_t> limit) {
  QString sql = QStringLiteral("SELECT SectionTime, Lap, ElapsedTime, TOD FROM SectionLog WHERE Number = ?1");
  // The driver has parameter number 4 wherever it stands in the text, so the other bindings stay
  // the same with or without it. It is bound below only when this clause is present.
  if (driver) sql += QStringLiteral(" AND Driver = ?4");
  sql += QStringLiteral(
      " AND \"Section\" = ?2 AND SectionTime > 0 AND Lap IS NOT NULL AND TrackStatus = 'G' "
      "ORDER BY SectionTime ASC");
  if (limit) sql += QStringLiteral(" LIMIT ?3");
  Statement query = db.Prepare(sql);
  query.BindText(1, car);
  query.BindText(2, section);
  if (limit) query.BindInt64(3, *limit);
  if (driver) query.BindText(4, *driver);
  return ReadTimes(query, true);
}

std::optional<QString> EngineOf(Database& db, const QString& carClass, const QString& number) {
  const QVariant engine =
      db.QueryValue(QStringLiteral("SELECT Engine FROM Competitors WHERE Class = ?1 AND Number = ?2 LIMIT 1"),
                    {carClass, number});
  // No value lets the caller leave the field null instead of writing an empty engine name.
  if (engine.isNull()) return std::nullopt;
  return engine.toString();
}

}  // namespace

// The first matching option decides the title, so ShowByDrivers hides the other two. An average
// top of up to 1 is a share and anything above it a count: 0.1 reads "Best 10%" and 5 reads "Best
// 5".
QString BestSplitsCaption(const BestSplitsOptions& options, double averageTop, bool withSession) {
  QString title;
  if (options.ShowByDrivers) {
    title = QStringLiteral("F1 - Driver Best Splits Lap Analysis");
  } else if (options.BestRollingLap) {
    title = QStringLiteral("F1 - Best Rolling Lap Analysis");
  } else if (options.AverageTimes) {
    if (!withSession) return QStringLiteral("F1 - Average Best");
    title = averageTop <= 1
                ? QStringLiteral("F1 - Average Best %1% Splits Analysis").arg(Round(averageTop * 100))
                : QStringLiteral("F1 - Average Best %1 Splits Analysis").arg(Round(averageTop));
  } else {
    title = QStringLiteral("F1 - Best Splits Analysis");
  }
  if (!withSession) return title;
  return title + QStringLiteral(" [") + ViewSessionInfo.SessionCode + QStringLiteral(" at ") +
         FormatSeconds(ViewSessionInfo.ElapsedTime, true, 3) + u']';
}

// Position 3 gives the fields S3, Delta3 and SR3. The S name is also the name of the section's
// index, which RankSections selects.
QString BestSplitsSectionField(int i) { return u'S' + QString::number(i); }
QString BestSplitsDeltaField(int i) { return QStringLiteral("Delta") + QString::number(i); }
QString BestSplitsRankField(int i) { return QStringLiteral("SR") + QString::number(i); }

BestSplitsTable::BestSplitsTable() = default;

bool BestSplitsTable::HasSection(int i, const QString& name) const {
  // Compares the name stored when the fields were created with the track's present one. When the
  // section list has changed since then, the fill and rank loops skip the position instead of
  // writing one section's times under another.
  return table_ && i < section_names_.size() && section_names_[i] == name;
}

int32_t BestSplitsTable::ViewP1Slot() {
  // The leader is entry 1 of the running order, so a list with fewer than two entries has no P1.
  return ViewRunningOrder->size() >= 2 ? ViewRunningOrder->at(1).Slot : -1;
}

void BestSplitsTable::FindCompareSlot() {
  CompareSlot = CompareCarNumber.isEmpty() ? -1 : FindCompetitor(CompareCarNumber);
}

void BestSplitsTable::CreateTable() {
  // Replaces the whole table, dropping its rows along with the old fields. The section names are
  // cleared with it, since HasSection relies on them matching the fields.
  table_ = std::make_unique<MemTable>(QStringLiteral("FastestSplits"));
  section_names_.clear();
  MemTable& t = *table_;
  t.AddField(QStringLiteral("IDX"), MemFieldType::kInteger);
  t.AddField(kRank, MemFieldType::kInteger);
  t.AddField(QStringLiteral("No"), MemFieldType::kString);
  t.AddField(QStringLiteral("Class"), MemFieldType::kString);
  t.AddField(QStringLiteral("Driver"), MemFieldType::kString);
  t.AddField(kLapTime, MemFieldType::kInteger);
  t.AddField(QStringLiteral("FLapTime"), MemFieldType::kInteger);
  t.AddField(QStringLiteral("DeltaLap"), MemFieldType::kInteger);
  t.AddField(QStringLiteral("DeltaFL2OL"), MemFieldType::kInteger);
  t.AddField(QStringLiteral("Engine"), MemFieldType::kString);
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    const QString s = BestSplitsSectionField(i);
    t.AddField(s, MemFieldType::kInteger);
    t.AddField(BestSplitsDeltaField(i), MemFieldType::kInteger);
    t.AddField(BestSplitsRankField(i), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_Lap"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_ElapsedTime"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_TOD"), MemFieldType::kLargeint);
    t.AddField(s + QLatin1String("_T10"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_T05"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_SD"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_Median"), MemFieldType::kInteger);
    section_names_.append(TrackData.SectionList[i].Name);
  }
  // The ranking steps switch to these indexes by name to read the rows in sorted order: one for
  // the lap time and one per section.
  t.AddIndex(kRank, {{kRank}});
  t.AddIndex(kLapTime, {{kLapTime}});
  for (int i = 0; i < section_names_.size(); ++i)
    t.AddIndex(BestSplitsSectionField(i), {{BestSplitsSectionField(i)}});
}

std::optional<double> BestSplitsTable::Average(const BestSplitsOptions& options) const {
  // No value means that averages are off. Callers treat a value above 1 as a number of laps and
  // the rest as a share of them.
  return options.AverageTimes ? std::optional<double>(AverageTop) : std::nullopt;
}

bool BestSplitsTable::Build(const BestSplitsOptions& options, bool rebuildFields,
                            const std::function<void(const QString&)>& progress) {
  // The default is stored in the member, so later builds keep it until AverageTop is set again.
  if (options.AverageTimes && AverageTop <= 0) AverageTop = SectionAverageLaps;
  if (!table_ || rebuildFields) CreateTable();
  // The index name returned here is put back at the end, because ranking switches indexes on the
  // way.
  const QString index = ResetForRebuild(*table_, SortSpec);
  // Both slots are looked up anew for each build and before any row is filled, as FillLiveRows
  // takes its reference laps from them.
  P1Slot = ViewP1Slot();
  FindCompareSlot();
  if (options.UseDatabase) {
    // Thrown after the table has been reset, so a caller that catches this no longer has the
    // earlier contents.
    if (!SessionDatabase.IsOpen()) throw DatabaseError(QStringLiteral("no session database is open"));
    FillDatabaseRows(options, SessionDatabase, progress);
  } else {
    FillLiveRows(options);
  }
  // Plain live rows already carry the car's rank and lap from the view. The other modes get them
  // from the sum of their section times, and need them before RankSections looks for the row of
  // rank 1 under VsP1.
  if (options.AverageTimes || options.ShowByDrivers || options.UseDatabase) RankTheoreticalLaps();
  RankSections(options);
  table_->SetIndexName(index);
  // An empty table counts as a result only when all cars were asked for.
  return table_->RowCount() > 0 || options.ShowAll;
}

void BestSplitsTable::FillLiveRows(const BestSplitsOptions& options) {
  MemTable& t = *table_;
  const TCompetitorInfo* p1 = ViewCar(P1Slot);
  const TCompetitorInfo* compare = ViewCar(CompareSlot);
  for (const TCompetitorInfo& car : std::as_const(*ViewCompetitors)) {
    // Cars without a positive rank are left out even when ShowAll is set.
    if (!ListedInAnalyses(car, options.ShowAll) || car.Rank <= 0) continue;
    const int row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
    t.SetValue(row, kRankField, car.Rank);
    // Cut to four characters; RankSections cuts the compare number the same way before matching
    // it.
    t.SetValue(row, kNo, car.Number.left(4));
    t.SetValue(row, kClass, car.Class);
    t.SetValue(row, kEngine, car.Engine);
    t.SetValue(row, kDriver, AnalysisDriverName(car));
    const int64_t fastest = car.FastLapData.LapTime;
    if (options.BestRollingLap) {
      // VsP1 goes before VsCar, and a missing reference car falls back to the session's best lap.
      // With a reference of 90000, a rolling lap of 90500 gets a delta of 500.
      const int64_t reference = options.VsP1 && p1 != nullptr         ? p1->RollingLap.LapTime
                                : options.VsCar && compare != nullptr ? compare->RollingLap.LapTime
                                                                      : SessionBestLap.LapTime;
      t.SetValue(row, kLapTime, qint64(car.RollingLap.LapTime));
      t.SetValue(row, kDeltaLap, qint64(car.RollingLap.LapTime - reference));
      t.SetValue(row, kDeltaFL2OL, qint64(fastest - car.RollingLap.LapTime));
    } else if (options.AverageTimes) {
      // Only the fastest lap is known at this point. RankTheoreticalLaps later adds the lap, its
      // deltas and a new rank over the one written above.
      t.SetValue(row, kFLapTime, qint64(fastest));
    } else {
      // Excluding other classes also makes the compare car the reference, even without VsCar,
      // though VsP1 still goes first.
      const bool vsCar = (options.VsCar || options.ExcludeOtherClasses) && compare != nullptr;
      const int64_t reference = options.VsP1 && p1 != nullptr ? p1->OptimalLap.LapTime
                                : vsCar                       ? compare->OptimalLap.LapTime
                                                              : SessionBestLap.LapTime;
      t.SetValue(row, kLapTime, qint64(car.OptimalLap.LapTime));
      t.SetValue(row, kDeltaLap, qint64(car.OptimalLap.LapTime - reference));
      t.SetValue(row, kDeltaFL2OL, qint64(fastest - car.OptimalLap.LapTime));
    }
    WriteLiveSections(row, car, options);
  }
}

void BestSplitsTable::WriteLiveSections(int row, const TCompetitorInfo& car,
                                        const BestSplitsOptions& options) {
  MemTable& t = *table_;
  const std::optional<double> average = Average(options);
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    const QString& name = TrackData.SectionList[i].Name;
    if (!HasSection(i, name)) continue;
    if (average) {
      // A count becomes the statement's LIMIT, so 5 reads five rows. A share such as 0.1 must read
      // all rows, because its size depends on how many there are.
      const std::optional<int64_t> limit =
          *average > 1 ? std::optional<int64_t>(Round(*average)) : std::nullopt;
      WriteSummary(row, i, SummariseSectionTimes(LiveSectionTimes(car.Number, name, limit), average, false),
                   false);
      continue;
    }
    const int32_t k = FindSection(name);
    const TLapTimes& lap = options.BestRollingLap ? car.RollingLap : car.OptimalLap;
    // A lap whose section list is too short leaves the section's fields null, so RankSections
    // passes the car over there.
    if (k < 0 || k >= lap.Sections.size()) continue;
    const TSectionTimes& entry = lap.Sections[k];
    // The no-time mark is positive, so the car passes the filter in RankSections and is ranked
    // behind real times, which lie below the mark. A rolling lap leaves the lap number and times
    // of day null, the optimal lap sets them to 0.
    if (entry.SectionTime < 1) {
      t.SetValue(row, SectionFieldOf(i, kValue), kNoSectionTime);
      if (options.BestRollingLap) continue;
      t.SetValue(row, SectionFieldOf(i, kLap), 0);
      t.SetValue(row, SectionFieldOf(i, kElapsed), 0);
      t.SetValue(row, SectionFieldOf(i, kTod), 0);
      continue;
    }
    t.SetValue(row, SectionFieldOf(i, kValue), entry.SectionTime);
    t.SetValue(row, SectionFieldOf(i, kLap), entry.SectionIndex);
    t.SetValue(row, SectionFieldOf(i, kElapsed), entry.ElapsedTime);
    t.SetValue(row, SectionFieldOf(i, kTod), qint64(entry.TOD));
  }
}

void BestSplitsTable::WriteSummary(int row, int i, const SectionTimesSummary& summary, bool database) {
  MemTable& t = *table_;
  t.SetValue(row, SectionFieldOf(i, kValue), qint64(summary.Value));
  t.SetValue(row, SectionFieldOf(i, kT05), qint64(summary.Top5));
  t.SetValue(row, SectionFieldOf(i, kT10), qint64(summary.Top10));
  // A summary without a deviation or median leaves these fields null, which keeps them distinct
  // from a real 0.
  if (summary.SD) t.SetValue(row, SectionFieldOf(i, kSd), qint64(*summary.SD));
  if (summary.Median) t.SetValue(row, SectionFieldOf(i, kMedian), qint64(*summary.Median));
  // Starting values: RankSections overwrites them for rows with a positive time, and the others
  // keep 0.
  t.SetValue(row, SectionFieldOf(i, kDelta), 0);
  t.SetValue(row, SectionFieldOf(i, kSr), 0);
  // Live averages are read without lap, elapsed time and time of day, so these are written for the
  // database mode only.
  if (!database) return;
  if (summary.Lap) t.SetValue(row, SectionFieldOf(i, kLap), *summary.Lap);
  if (summary.ElapsedTime) t.SetValue(row, SectionFieldOf(i, kElapsed), qint64(*summary.ElapsedTime));
  if (summary.TOD) t.SetValue(row, SectionFieldOf(i, kTod), qint64(*summary.TOD));
}

void BestSplitsTable::FillDatabaseRows(const BestSplitsOptions& options, Database& db,
                                       const std::function<void(const QString&)>& progress) {
  MemTable& t = *table_;
  const bool byDriver = options.ByDriver;
  // By driver, a car shared by two drivers gives two rows, and the class moves from column 1 to
  // column 2.
  Statement cars =
      db.Prepare(byDriver ? QStringLiteral("SELECT DISTINCT Number, Driver, Class FROM SessionLog "
                                           "ORDER BY Number, Driver")
                          : QStringLiteral("SELECT DISTINCT Number, Class FROM Competitors "
                                           "ORDER BY Number"));
  const std::optional<double> average = Average(options);
  // Without averages only the best time is wanted, so one row per section is enough.
  std::optional<int64_t> limit = 1;
  if (average) limit = *average > 1 ? std::optional<int64_t>(Round(*average)) : std::nullopt;
  while (cars.Step()) {
    const QString number = cars.ColumnText(0);
    const QString driver = byDriver ? cars.ColumnText(1) : QString();
    const QString carClass = cars.ColumnText(byDriver ? 2 : 1);
    const TCompetitorInfo* car = ViewCar(FindCompetitor(number));
    // A car that is in the database but not in the view has no selection state and is listed only
    // with ShowAll. The null test must come before Selected is read.
    if (IsHiddenCarNumber(number) || (!options.ShowAll && (car == nullptr || !car->Selected))) continue;
    if (progress) {
      progress(byDriver
                   ? QStringLiteral("Updating %1 Car %2 (%3) using database...").arg(carClass, number, driver)
                   : QStringLiteral("Updating %1 Car %2 using database...").arg(carClass, number));
    }
    const int row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
    t.SetValue(row, kNo, number.left(4));
    t.SetValue(row, kClass, carClass);
    // No fastest lap is written for database rows, so RankTheoreticalLaps leaves their difference
    // to the theoretical lap null.
    if (const std::optional<QString> engine = EngineOf(db, carClass, number))
      t.SetValue(row, kEngine, *engine);
    if (byDriver && !driver.isEmpty()) {
      t.SetValue(row, kDriver, driver);
    } else if (car != nullptr) {
      t.SetValue(row, kDriver, ViewDriver(*car));
    }
    const std::optional<QString> driverKey = byDriver ? std::optional<QString>(driver) : std::nullopt;
    // Runs one statement per section for each row, so 30 rows and 20 sections take 600. That is
    // why progress is reported per row beforehand.
    for (int i = 0; i < TrackData.SectionList.size(); ++i) {
      const QString& name = TrackData.SectionList[i].Name;
      if (!HasSection(i, name)) continue;
      const QList<SectionTimeRow> times = StoredSectionTimes(db, number, driverKey, name, limit);
      WriteSummary(row, i, SummariseSectionTimes(times, average, true), true);
    }
  }
}

// Adds up each row's section times, then numbers the rows by that sum. Section times of 30000,
// 31000 and 29500 make a lap of 90500, and a fastest lap of 91000 is then 500 slower.
void BestSplitsTable::RankTheoreticalLaps() {
  MemTable& t = *table_;
  for (int row = 0; row < t.RowCount(); ++row) {
    int64_t lapTime = 0;
    for (int i = 0; i < section_names_.size(); ++i) {
      const QString& type = TrackData.SectionList[i].SectionType;
      // Only sections whose type contains S and not P count towards the lap; the others neither
      // add time nor spoil the sum when they are empty.
      if (!type.contains(u'S') || type.contains(u'P')) continue;
      const QVariant& value = t.Value(row, SectionFieldOf(i, kValue));
      // A section without a time (or with the no-time mark) leaves the car without a theoretical lap.
      if (value.isNull() || value.toLongLong() <= 0 || value.toLongLong() >= kNoSectionTime) {
        lapTime = 0;
        break;
      }
      lapTime += value.toLongLong();
    }
    t.SetValue(row, kLapTimeField, qint64(lapTime));
    const QVariant& fastest = t.Value(row, kFLapTime);
    if (lapTime < 1) {
      t.SetValue(row, kDeltaFL2OL, 0);
    } else {
      // Stays null when the fastest lap is unknown, since a 0 would claim that both laps are
      // equal.
      t.SetValue(row, kDeltaFL2OL, fastest.isNull() ? QVariant() : QVariant(fastest.toLongLong() - lapTime));
    }
  }
  // Ranked by theoretical lap, fastest first; cars without one follow, unranked against the fastest.
  t.SetIndexName(kLapTime);
  // A lap of 0 sorts ahead of the real ones, so these rows are set aside and numbered at the end.
  // Laps of 0, 90500 and 91000 get ranks 3, 1 and 2, with deltas of null, 0 and 500.
  QList<int> without;
  int64_t reference = 0;
  int rank = 0;
  for (int row : OrderedRows(t)) {
    const int64_t lapTime = t.Value(row, kLapTimeField).toLongLong();
    if (lapTime <= 0) {
      without.append(row);
      continue;
    }
    // The rank is still 0 only at the first real lap, which is the fastest and becomes the
    // reference.
    if (rank == 0) reference = lapTime;
    t.SetValue(row, kRankField, ++rank);
    t.SetValue(row, kDeltaLap, qint64(lapTime - reference));
  }
  for (int row : without) {
    t.SetValue(row, kRankField, ++rank);
    t.SetValue(row, kDeltaLap, QVariant());
  }
}

void BestSplitsTable::RankSections(const BestSplitsOptions& options) {
  MemTable& t = *table_;
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    if (!HasSection(i, TrackData.SectionList[i].Name)) continue;
    const int value = SectionFieldOf(i, kValue);
    // Narrows the table to rows with a positive time in this section. The filter is replaced on
    // each pass and also stays set after the early continue, so it must be cleared after the loop.
    t.SetFilter([value](const MemTable& table, int row) {
      const QVariant& v = table.Value(row, value);
      return !v.isNull() && v.toLongLong() > 0;
    });
    t.SetIndexName(BestSplitsSectionField(i));
    const QList<int> rows = OrderedRows(t);
    if (rows.isEmpty()) continue;
    std::optional<int64_t> reference;
    for (int row : rows) {
      // Rank 1 is the view's leader in plain live mode, and the fastest theoretical lap where
      // RankTheoreticalLaps has run.
      if (options.VsP1 && t.Value(row, kRankField).toInt() == 1) reference = t.Value(row, value).toLongLong();
      if (options.VsCar && !CompareCarNumber.isEmpty() && CompareSlot >= 0 &&
          t.Value(row, kNo).toString() == CompareCarNumber.left(4))
        reference = t.Value(row, value).toLongLong();
      // The rows come fastest first, so a car with several driver rows is represented by its
      // quickest. With both VsP1 and VsCar set, the faster of the two in this section becomes the
      // reference.
      if (reference) break;
    }
    // Without the chosen reference car in this section, deltas are to the section's best.
    const int64_t r = reference.value_or(t.Value(rows.first(), value).toLongLong());
    // Equal times still get consecutive ranks. Times of 30000, 30200 and 30500 against a reference
    // of 30200 give ranks 1, 2 and 3 and deltas of -200, 0 and 300; a negative delta marks a car
    // faster than the reference.
    for (int position = 0; position < rows.size(); ++position) {
      t.SetValue(rows[position], SectionFieldOf(i, kSr), position + 1);
      t.SetValue(rows[position], SectionFieldOf(i, kDelta),
                 qint64(t.Value(rows[position], value).toLongLong() - r));
    }
  }
  // Every car stays, also one without a time in the last section.
  t.ClearFilter();
}

}  // namespace tarvik
