/*
 * Builds an in-memory table of best laps from the view's cars or from the session database. Build
 * runs its steps in a fixed order: the fields if needed, the benchmark lap, a reset of the rows,
 * the fill from one source, then the section ranks. The fill leaves the section times in the
 * table, and RankSections derives gaps and ranks from them through the table's filter and indexes.
 * Rows are written by field number, so the enums below and the offsets from a section's time field
 * must match the order in which CreateTable adds the fields.
 */
#include "reports/best_lap_table.h"

#include <QCoreApplication>
#include <algorithm>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/humidity.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/struck_laps.h"
#include "platform/database.h"
#include "reports/report_cars.h"
#include "reports/report_sort.h"

namespace tarvik {
namespace {

const QString kRank = QStringLiteral("Rank");
const QString kBestTime = QStringLiteral("BestTime");
constexpr double kKilometresPerMile = 1.609344;
constexpr int64_t kLastTimeOfDay = 864000000;

// Field numbers by position: CreateTable must add the fixed fields in exactly this order. A new
// field belongs at the same place in both, and the section fields start right after P2P.
enum Fixed {
  kIdx,
  kRankField,
  kNo,
  kSessionCode,
  kDriver,
  kBestTimeField,
  kDelta,
  kFL,
  kElapsedTime,
  kTOD,
  kLaps,
  kLapTime,
  kAverage,
  kFLT,
  kPTS,
  kPTime,
  kPT,
  kEngine,
  kTow,
  kP2P,
  kFixedCount
};
// Offsets from the "Track" field. The weather fields come after the section fields, so their start
// moves with the track and is looked up by name before each fill.
enum Weather { kTrack, kAmbient, kHumidity, kPressure, kWindSpeed, kWindDirection };

const TCompetitorInfo* ViewCar(int32_t slot) {
  return slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
}

int32_t ViewTimeFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }

// Copies the rows in the order of the active index and filter, so that callers can write ranks and
// gaps while walking the list. Record numbers count from 1.
QList<int> OrderedRows(const MemTable& table) {
  QList<int> rows;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) rows.append(table.RowOfRecord(recNo));
  return rows;
}

// The section gap as a speed difference in thousandths of mph (km/h when metric), 0 without times.
int64_t SpeedGap(int i, int64_t time, int64_t reference) {
  if (time < 1 || reference < 1) return 0;
  double miles = TrackData.SectionList[i].Length;
  if (ViewSessionInfo.Metric) miles *= kKilometresPerMile;
  // An hour has 3600000 times the factor time units, so one mile in 30000 against 31000 at factor
  // 1 is 120 - 116.129 mph, stored as 3871. Positive means faster than the reference.
  return Round(miles * (1.0 / double(time) - 1.0 / double(reference)) * 3600000.0 * ViewTimeFactor() * 1000);
}

// A section whose type contains T gets a speed gap whatever the option says. A time gap is
// positive when slower, the opposite sign to a speed gap.
int64_t SectionGap(int i, int64_t time, int64_t reference, bool showAsSpeed) {
  if (showAsSpeed || TrackData.SectionList[i].SectionType.contains(u'T')) return SpeedGap(i, time, reference);
  return time - reference;
}

bool IsHiddenLive(const QString& number) {
  return number.startsWith(QLatin1String("Pos")) || number.startsWith(QLatin1String("UN"));
}

// The car number right-aligned to 3 characters; a longer number is kept whole.
QString PaddedNumber(const QString& number) {
  return number.size() < 3 ? QString(3 - number.size(), u' ') + number : number.left(4);
}

struct WeatherValues {
  std::optional<double> Track, Ambient, Humidity, Pressure, WindSpeed;
  std::optional<QString> WindDirection;
};

// The enum offsets count from firstWeather, the number of the "Track" field. An unset value leaves
// its field unwritten instead of storing zero. Metric sessions are converted here, so the table
// holds the units to show: 68 °F becomes (68 - 32) * 5 / 9 = 20.
void WriteWeather(MemTable& t, int row, int firstWeather, const WeatherValues& w) {
  const bool metric = ViewSessionInfo.Metric;
  const auto temperature = [metric](double f) { return metric ? (f - 32) * 5 / 9 : f; };
  if (w.Track) t.SetValue(row, firstWeather + kTrack, temperature(*w.Track));
  if (w.Ambient) t.SetValue(row, firstWeather + kAmbient, temperature(*w.Ambient));
  if (w.Humidity) t.SetValue(row, firstWeather + kHumidity, HumidityPercent(*w.Humidity));
  if (w.Pressure) t.SetValue(row, firstWeather + kPressure, metric ? *w.Pressure * 3.386389 : *w.Pressure);
  if (w.WindSpeed)
    t.SetValue(row, firstWeather + kWindSpeed, metric ? *w.WindSpeed * kKilometresPerMile : *w.WindSpeed);
  if (w.WindDirection) t.SetValue(row, firstWeather + kWindDirection, *w.WindDirection);
}

// The live mode's lap of a car: its best (non-tow) lap, or its fastest lap without push-to-pass use.
const TLapTimes* ChosenLap(const TCompetitorInfo& car, bool excludeP2P) {
  // With the tow filter the non-tow lap record is returned even if it has no time; without it, a
  // fastest lap index outside the list gives null. The pointer refers into the car's own data.
  if (!excludeP2P) {
    if (TowFilter) return &car.NTFLapData;
    return car.FastLap >= 0 && car.FastLap < car.LapTimes.size() ? &car.LapTimes[car.FastLap] : nullptr;
  }
  const TLapTimes* chosen = nullptr;
  for (qsizetype i = 1; i < car.LapTimes.size() && i <= car.Laps; ++i) {
    const TLapTimes& lap = car.LapTimes[i];
    // An unchanged PushToPass count since the lap before means none was used in this lap. The loop
    // starts at 1 because entry 0 serves only as the baseline for lap 1.
    if (IsStruckLap(lap) || lap.PushToPass != car.LapTimes[i - 1].PushToPass) continue;
    if (TowFilter && lap.MinGapOnStraights <= TowThreshold) continue;
    if (chosen == nullptr || chosen->LapTime == 0 || lap.LapTime < chosen->LapTime) chosen = &lap;
  }
  return chosen;
}

// A car's place in the live table: by its best lap (the rank its best lap record keeps, as the Fast Lap
// Ranking export writes it), by its best non-tow lap under the tow filter. Not the running position: in
// a race that would put the fastest lap wherever its car runs.
int32_t LiveRank(const TCompetitorInfo& car) { return TowFilter ? car.NTR : car.FastLapData.Rank; }

// The rows and RanksWithoutP2PLaps must share this test, or a row could be given the place 0 that
// unlisted slots keep.
bool ListedLive(const TCompetitorInfo& car) { return !IsHiddenLive(car.Number) && car.Rank > 0; }

// Without push-to-pass laps the place follows the lap the row shows: every listed car of the view
// ranked by the time of that lap, cars without one last, equal times in table order. By view slot.
QList<int32_t> RanksWithoutP2PLaps() {
  // Cars that are not ticked are ranked too, so a place does not change when fewer cars are shown.
  // Lap times of 61000, none and 60500 in slots 0 to 2 give the places 2, 3 and 1.
  const ArrayOfCompetitors& cars = *ViewCompetitors;
  QList<std::pair<int64_t, qsizetype>> keys;
  for (qsizetype slot = 0; slot < cars.size(); ++slot) {
    if (!ListedLive(cars[slot])) continue;
    const TLapTimes* lap = ChosenLap(cars[slot], true);
    const int64_t time = lap != nullptr && lap->LapTime > 0 ? lap->LapTime : INT64_MAX;
    keys.append({time, slot});
  }
  std::sort(keys.begin(), keys.end());
  QList<int32_t> ranks(cars.size(), 0);
  for (qsizetype place = 0; place < keys.size(); ++place) ranks[keys[place].second] = int32_t(place + 1);
  return ranks;
}

}  // namespace

QString BestLapSectionField(int i) { return u'S' + QString::number(i); }
QString BestLapDeltaField(int i) { return QStringLiteral("Delta") + QString::number(i); }
QString BestLapRankField(int i) { return QStringLiteral("SR") + QString::number(i); }

bool BestLapSectionHasFields(int i) {
  const TSectionData& section = TrackData.SectionList[i];
  const QString& type = section.SectionType;
  return TrackData.Sections > 1 && ((section.Length > 0 && type.contains(u'S') && !type.contains(u'P')) ||
                                    type.contains(u'C') || type.contains(u'T') || type.contains(u'I'));
}

bool BestLapSectionQualifies(int i) {
  const QString& type = TrackData.SectionList[i].SectionType;
  // An S section of zero length passes this test although it may have no fields, so the fills
  // check SectionFieldIndex as well.
  return (type.contains(u'S') || type.contains(u'C') || type.contains(u'I') || type.contains(u'T')) &&
         !type.contains(u'P');
}

TLapTimes ChooseBenchmarkLap() {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  const TCompetitorInfo* p1 = order.size() >= 2 ? ViewCar(order[1].Slot) : nullptr;
  // This check comes before the other choices and looks only at the leader's best lap: if its
  // section count differs from the track's, the session best is used whatever the tow filter or
  // run type. The leader stands at index 1 of the order.
  if (p1 == nullptr || p1->FastLapData.Sections.size() != TrackData.SectionList.size()) return SessionBestLap;
  if (TowFilter && NonTowOrder.size() >= 2) {
    if (const TCompetitorInfo* car = ViewCar(NonTowOrder[1].Slot)) return car->NTFLapData;
  }
  if (FastLapOrder.size() >= 2 && ViewSessionInfo.RunType == QLatin1String("R")) {
    if (const TCompetitorInfo* car = ViewCar(FastLapOrder[1].Slot)) return car->FastLapData;
  }
  return p1->FastLapData;
}

BestLapTable::BestLapTable() = default;
BestLapTable::~BestLapTable() = default;

void BestLapTable::Delete() {
  table_.reset();
  section_names_.clear();
}

int BestLapTable::SectionFieldIndex(int section) const {
  // The names kept by CreateTable are compared with the track's present ones. After a change of
  // the section list the same index may mean another section, and -1 keeps callers from using the
  // old section's column.
  if (!table_ || section < 0 || section >= section_names_.size() || section >= TrackData.SectionList.size() ||
      section_names_[section] != TrackData.SectionList[section].Name)
    return -1;
  return table_->FieldIndex(BestLapSectionField(section));
}

int BestLapTable::FieldOfHeader(const QString& header) const {
  if (!table_) return -1;
  if (header == QLatin1String("P")) return kRankField;
  if (header == QLatin1String("BestSpeed")) return kBestTimeField;
  if (header == QLatin1String("Delta %")) return kDelta;
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    if (TrackData.SectionList[i].Name == header) return SectionFieldIndex(i);
  }
  return table_->FieldIndex(header);
}

void BestLapTable::CreateTable() {
  table_ = std::make_unique<MemTable>(QString::number(QCoreApplication::applicationPid()) +
                                      QStringLiteral("FastestLaps"));
  section_names_.clear();
  MemTable& t = *table_;
  t.AddField(QStringLiteral("IDX"), MemFieldType::kInteger);
  t.AddField(kRank, MemFieldType::kInteger);
  t.AddField(QStringLiteral("No"), MemFieldType::kString);
  t.AddField(QStringLiteral("SessionCode"), MemFieldType::kString);
  t.AddField(QStringLiteral("Driver"), MemFieldType::kString);
  for (const char* name : {"BestTime", "Delta", "FL", "ElapsedTime", "TOD", "Laps", "LapTime", "Average",
                           "± FLT", "PTS", "PTime", "± PT"})
    t.AddField(QString::fromUtf8(name), MemFieldType::kLargeint);
  t.AddField(QStringLiteral("Engine"), MemFieldType::kString);
  t.AddField(QStringLiteral("Tow"), MemFieldType::kLargeint);
  t.AddField(QStringLiteral("P2P"), MemFieldType::kInteger);
  // The names of sections without fields are kept too, so that section_names_ and
  // TrackData.SectionList share their indexes.
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    section_names_.append(TrackData.SectionList[i].Name);
    if (!BestLapSectionHasFields(i)) continue;
    // These three must stay adjacent and in this order: gap and rank are written at the time
    // field's number + 1 and + 2.
    t.AddField(BestLapSectionField(i), MemFieldType::kLargeint);
    t.AddField(BestLapDeltaField(i), MemFieldType::kLargeint);
    t.AddField(BestLapRankField(i), MemFieldType::kInteger);
  }
  for (const char* name : {"Track", "Ambient", "Humidity", "Pressure", "WindSpeed"})
    t.AddField(QString::fromLatin1(name), MemFieldType::kFloat);
  t.AddField(QStringLiteral("WindDirection"), MemFieldType::kString);
  t.AddIndex(kRank, {{kRank}});
  t.AddIndex(kBestTime, {{kBestTime}});
  t.AddIndex(QStringLiteral("QRank"), {{kBestTime}, {QStringLiteral("ElapsedTime")}, {QStringLiteral("No")}});
  for (int i = 0; i < section_names_.size(); ++i) {
    if (BestLapSectionHasFields(i)) t.AddIndex(BestLapSectionField(i), {{BestLapSectionField(i)}});
  }
}

bool BestLapTable::Build(const BestLapOptions& options, bool rebuildFields) {
  if (!table_ || rebuildFields) CreateTable();
  MemTable& t = *table_;
  // The live fill and RankSections read this lap, so it is chosen before either runs. It is a copy
  // and stays as it is until the next build.
  BenchmarkLap = ChooseBenchmarkLap();
  const QString index = ResetForRebuild(t, SortSpec);
  if (options.UseDatabase) {
    if (!SessionDatabase.IsOpen()) throw DatabaseError(QStringLiteral("no session database is open"));
    FillDatabaseRows(options, SessionDatabase);
  } else {
    FillLiveRows(options);
  }
  RankSections(options);
  // RankSections can leave a section's filter and index in place. With that filter still set, rows
  // without a time in the section would be missing from the table and from the count below.
  t.ClearFilter();
  t.SetIndexName(index);
  return t.RecordCount() > 0 || options.ShowAll;
}

void BestLapTable::FillLiveRows(const BestLapOptions& options) {
  MemTable& t = *table_;
  const int firstWeather = t.FieldIndex(QStringLiteral("Track"));
  const bool sections = TrackData.SSections > 1;
  const QList<int32_t> ranksWithoutP2P = options.ExcludeP2PLaps ? RanksWithoutP2PLaps() : QList<int32_t>();
  const ArrayOfCompetitors& cars = *ViewCompetitors;
  for (qsizetype slot = 0; slot < cars.size(); ++slot) {
    const TCompetitorInfo& car = cars[slot];
    if (!ListedLive(car) || (!car.Selected && !options.ShowAll)) continue;
    const TLapTimes* lap = ChosenLap(car, options.ExcludeP2PLaps);
    const int64_t best = lap != nullptr ? lap->LapTime : 0;
    const int row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
    t.SetValue(row, kRankField, options.ExcludeP2PLaps ? ranksWithoutP2P[slot] : LiveRank(car));
    t.SetValue(row, kNo, PaddedNumber(car.Number));
    t.SetValue(row, kDriver, car.LastName.trimmed());
    t.SetValue(row, kBestTimeField, qint64(best));
    t.SetValue(row, kDelta, qint64(best - BenchmarkLap.LapTime));
    t.SetValue(row, kAverage, car.AverageLapTime);
    t.SetValue(row, kEngine, car.Engine);
    t.SetValue(row, kLaps, car.Laps);
    t.SetValue(row, kLapTime, qint64(car.LapTime));
    t.SetValue(row, kFLT, qint64(car.LapTime - best));
    t.SetValue(row, kPTS, car.Points);
    t.SetValue(row, kPTime, qint64(car.PrevBestTime));
    t.SetValue(row, kPT, qint64(car.LapTime - car.PrevBestTime));
    // A car without a lap keeps its row with best time 0, but its weather, sections and lap
    // details stay unwritten.
    if (lap == nullptr) continue;
    WriteWeather(t, row, firstWeather,
                 {lap->TrackTemp, lap->AmbTemp, lap->Humidity, lap->Pressure, lap->WindSpeed,
                  QString(lap->WindDirection)});
    for (int i = 0; sections && i < section_names_.size(); ++i) {
      const int field = SectionFieldIndex(i);
      if (field < 0 || !BestLapSectionQualifies(i)) continue;
      const bool timed =
          i < lap->Sections.size() && lap->Sections[i].SectionTime > 0 && i < BenchmarkLap.Sections.size();
      if (timed) {
        const int64_t time = lap->Sections[i].SectionTime;
        t.SetValue(row, field, qint64(time));
        // Gap and rank are provisional: RankSections replaces both for each row with a time in the
        // section, ranking among the table's rows only.
        t.SetValue(row, field + 1,
                   qint64(SectionGap(i, time, BenchmarkLap.Sections[i].SectionTime, options.ShowAsSpeed)));
        t.SetValue(row, field + 2, lap->Sections[i].Rank);
      } else {
        // The time field itself is left unwritten, so the filter in RankSections passes over this
        // row.
        t.SetValue(row, field + 1, 0);
        t.SetValue(row, field + 2, 0);
      }
    }
    t.SetValue(row, kFL, lap->Lap);
    t.SetValue(row, kTow, lap->MinGapOnStraights);
    t.SetValue(row, kElapsedTime, qint64(lap->ElapsedTime));
    if (lap->TOD < kLastTimeOfDay) t.SetValue(row, kTOD, qint64(lap->TOD));
    const qsizetype n = lap->Lap;
    // The count goes down with use: 10 on the lap before and 9 on this one gives 1. A count that
    // went up, or a lap number outside the list, gives 0.
    const int p2p = n >= 1 && n < car.LapTimes.size() ? car.LapTimes[n - 1].PushToPass - lap->PushToPass : 0;
    t.SetValue(row, kP2P, std::max(p2p, 0));
  }
}

void BestLapTable::FillDatabaseRows(const BestLapOptions& options, Database& db) {
  MemTable& t = *table_;
  const int firstWeather = t.FieldIndex(QStringLiteral("Track"));
  Statement list = db.Prepare(
      options.ShowByDrivers
          ? QStringLiteral("SELECT DISTINCT Number, Driver, Class FROM SessionLog ORDER BY Number, Driver")
          : QStringLiteral("SELECT DISTINCT Number, Class FROM Competitors ORDER BY Number"));
  // The numbered parameters keep each value at a fixed position whichever optional conditions are
  // added.
  QString sql = QStringLiteral(
      "SELECT SessionCode, Driver, LapTime, Laps, MinGapOnStraights, ElapsedTime, TOD, TrackTemp, AmbTemp, "
      "Humidity, Pressure, WindSpeed, WindDirection FROM SessionLog WHERE Number = ?1");
  if (options.ShowByDrivers) sql += QStringLiteral(" AND Driver = ?2");
  // A NULL FastTime fails the comparison and drops the lap. The status condition that follows
  // tests for NULL separately because NULL <> ?4 is not true in SQL.
  sql += QStringLiteral(" AND LapTime > 0 AND Laps IS NOT NULL AND LapTime >= FastTime");
  // A lap the user struck is no best lap.
  sql += QStringLiteral(" AND (LapStatus IS NULL OR LapStatus <> ?4)");
  if (TowFilter) sql += QStringLiteral(" AND MinGapOnStraights > ?3");
  // Equal times: the earlier lap, as the live best lap is the first of its time.
  sql += QStringLiteral(" ORDER BY LapTime ASC, Laps ASC LIMIT 1");
  Statement lapQuery = db.Prepare(sql);
  Statement sectionQuery = db.Prepare(QStringLiteral(
      "SELECT \"Section\", SectionTime FROM SectionLog WHERE SessionCode = ?1 AND Number = ?2 AND Lap = ?3"));
  while (list.Step()) {
    const QString number = list.ColumnText(0);
    if (IsHiddenCarNumber(number)) continue;
    const TCompetitorInfo* car = ViewCar(FindCompetitor(number));
    if (!options.ShowAll && (car == nullptr || !car->Selected)) continue;
    lapQuery.Reset();
    lapQuery.ClearBindings();
    lapQuery.BindText(1, number);
    if (options.ShowByDrivers) lapQuery.BindText(2, list.ColumnText(1));
    if (TowFilter) lapQuery.BindInt64(3, TowThreshold);
    lapQuery.BindText(4, kStruckLapStatus);
    // Unlike in live mode, a car without a matching lap gets no row.
    if (!lapQuery.Step()) continue;
    const auto number_or = [&lapQuery](int column) -> std::optional<double> {
      if (lapQuery.IsNull(column)) return std::nullopt;
      return lapQuery.ColumnDouble(column);
    };
    const int row = t.AppendRow();
    const QString session = lapQuery.ColumnText(0);
    const int64_t lap = lapQuery.ColumnInt64(3);
    t.SetValue(row, kIdx, row + 1);
    t.SetValue(row, kNo, number);
    t.SetValue(row, kSessionCode, session);
    if (!lapQuery.IsNull(1)) t.SetValue(row, kDriver, lapQuery.ColumnText(1));
    t.SetValue(row, kBestTimeField, qint64(lapQuery.ColumnInt64(2)));
    t.SetValue(row, kFL, qint64(lap));
    for (const auto& [column, field] : {std::pair{4, kTow}, std::pair{5, kElapsedTime}, std::pair{6, kTOD}}) {
      if (!lapQuery.IsNull(column)) t.SetValue(row, field, qint64(lapQuery.ColumnInt64(column)));
    }
    WeatherValues weather{number_or(7), number_or(8), number_or(9), number_or(10), number_or(11), {}};
    if (!lapQuery.IsNull(12)) weather.WindDirection = lapQuery.ColumnText(12);
    WriteWeather(t, row, firstWeather, weather);
    sectionQuery.Reset();
    sectionQuery.ClearBindings();
    sectionQuery.BindText(1, session);
    sectionQuery.BindText(2, number);
    sectionQuery.BindInt64(3, lap);
    QList<std::pair<QString, int64_t>> times;
    while (sectionQuery.Step()) times.append({sectionQuery.ColumnText(0), sectionQuery.ColumnInt64(1)});
    for (int i = 0; i < section_names_.size(); ++i) {
      const int field = SectionFieldIndex(i);
      if (field < 0 || !BestLapSectionQualifies(i)) continue;
      // Sections are matched by name, since the log stores no index. A name the table does not
      // know is ignored, and the last positive time wins if a name occurs twice.
      for (const auto& [name, time] : times) {
        if (name == section_names_[i] && time > 0) t.SetValue(row, field, qint64(time));
      }
      t.SetValue(row, field + 1, 0);
      t.SetValue(row, field + 2, 0);
    }
  }
  // Ranked by best time over every session; gaps to the fastest of them.
  t.SetIndexName(kBestTime);
  const QList<int> rows = OrderedRows(t);
  // The delta here is to the fastest row of the table and not to BenchmarkLap: best times of 60000
  // and 60500 get ranks 1 and 2 and deltas 0 and 500. Equal times still get different ranks.
  const int64_t smallest = rows.isEmpty() ? 0 : t.Value(rows.first(), kBestTimeField).toLongLong();
  for (int position = 0; position < rows.size(); ++position) {
    t.SetValue(rows[position], kRankField, position + 1);
    t.SetValue(rows[position], kDelta,
               qint64(t.Value(rows[position], kBestTimeField).toLongLong() - smallest));
  }
}

void BestLapTable::RankSections(const BestLapOptions& options) {
  MemTable& t = *table_;
  for (int i = 0; i < section_names_.size(); ++i) {
    const int field = SectionFieldIndex(i);
    if (field < 0 || !BestLapSectionQualifies(i)) continue;
    t.SetFilter([field](const MemTable& table, int row) {
      const QVariant& v = table.Value(row, field);
      return !v.isNull() && v.toLongLong() > 0;
    });
    t.SetIndexName(BestLapSectionField(i));
    const QList<int> rows = OrderedRows(t);
    if (rows.isEmpty()) continue;
    const int64_t benchmark = i < BenchmarkLap.Sections.size() ? BenchmarkLap.Sections[i].SectionTime : 0;
    // Without a benchmark time for the section, or when the option asks for it, the first row in
    // index order supplies the reference.
    const int64_t reference = benchmark > 0 && !options.DeltaVsBestSectionTime
                                  ? benchmark
                                  : t.Value(rows.first(), field).toLongLong();
    // With a reference of 20000, section times of 19800 and 20100 get the gaps -200 and 100 and
    // the ranks 1 and 2. Only the two fields after the time are written, so the values behind the
    // filter and the index do not change.
    for (int position = 0; position < rows.size(); ++position) {
      const int64_t time = t.Value(rows[position], field).toLongLong();
      t.SetValue(rows[position], field + 1,
                 qint64(reference < 1 ? 0 : SectionGap(i, time, reference, options.ShowAsSpeed)));
      t.SetValue(rows[position], field + 2, position + 1);
    }
  }
}

}  // namespace tarvik
