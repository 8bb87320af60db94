/*
 * Fills the trap speed table with one row per car, or per car and driver, and ranks the rows in
 * each trap. Build() creates the fields when needed, fills the rows, lets RankTraps() add ranks
 * and final deltas, and sets the order last, because ranking switches filter and index for its own
 * use. The fields of a trap are addressed by its position in traps_, which is taken from the track
 * when the table is created and must stay unchanged until the next creation.
 */
#include "reports/trap_speed_table.h"

#include <QCoreApplication>

#include "model/model_globals.h"
#include "model/track_registry.h"
#include "reports/report_cars.h"
#include "reports/report_sort.h"

namespace tarvik {
namespace {

const QString kRank = QStringLiteral("Rank");
const QString kLapTime = QStringLiteral("LapTime");
const QString kTopSpeed = QStringLiteral("TopSpeed");

// These numbers are the order of the AddField() calls in CreateTable(), and TrapPart is the order
// of the calls for one trap. A field added there must be added here at the same place.
enum Fixed { kIdx, kRankField, kNr, kEngine, kDriver, kLapTimeField, kTopSpeedField, kClass };
constexpr int kFieldsPerTrap = 6;
enum TrapPart { kTime, kDelta, kSr, kLap, kElapsed, kTod };

// The fixed fields end at kClass = 7, so the time of trap 0 is field 8 and the delta of trap 1 is
// 8 + 6 + 1 = 15.
int TrapFieldOf(int j, TrapPart part) { return kClass + 1 + j * kFieldsPerTrap + part; }

int32_t ViewTimeFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }

// Speed deficit per mile of trap to a reference time: (1 / time - 1 / reference) x 3,600,000 x factor.
double DeltaPerMile(int64_t time, int64_t reference) {
  if (time <= 0 || reference <= 0) return 0;
  return (1.0 / double(time) - 1.0 / double(reference)) * 3600000.0 * ViewTimeFactor();
}

// The delta of a new trap time against the session's best time in the section, 0 without one.
double SessionBestDelta(int32_t section, int64_t time) {
  // Covers a best lap with fewer sections than the track; a best time of 0 is caught by
  // DeltaPerMile().
  if (section >= SessionBestLap.Sections.size()) return 0;
  return DeltaPerMile(time, SessionBestLap.Sections[section].SectionTime);
}

// Collects the row numbers in the order and filter now set, so RankTraps() has its full list
// before it writes to the rows.
QList<int> OrderedRows(const MemTable& table) {
  QList<int> rows;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) rows.append(table.RowOfRecord(recNo));
  return rows;
}

// Writes a trap time with where it was set; returns the trap's speed.
double WriteTrapTime(MemTable& t, int row, int j, const TrapSection& trap, const TSectionTimes& entry) {
  t.SetValue(row, TrapFieldOf(j, kTime), entry.SectionTime);
  t.SetValue(row, TrapFieldOf(j, kLap), entry.SectionIndex);
  t.SetValue(row, TrapFieldOf(j, kElapsed), entry.ElapsedTime);
  t.SetValue(row, TrapFieldOf(j, kTod), qint64(entry.TOD));
  // A first value only: RankTraps() replaces it for shown traps, while hidden pit traps keep this
  // delta to the session's best.
  t.SetValue(row, TrapFieldOf(j, kDelta), SessionBestDelta(trap.Section, entry.SectionTime));
  return TrapSpeed(trap.Length, entry.SectionTime);
}

// The fastest time of section k over every lap of the car, whatever the lap's status.
const TSectionTimes* FastestOfAllLaps(const TCompetitorInfo& car, int32_t k) {
  const TSectionTimes* best = nullptr;
  for (const TLapTimes& lap : car.LapTimes) {
    // A lap can hold fewer sections than the track has.
    if (k >= lap.Sections.size()) continue;
    const TSectionTimes& entry = lap.Sections[k];
    // Strictly less, so the earlier of two equal times is kept. The result points into the car's
    // laps and is valid only while they stay unchanged.
    if (entry.SectionTime > 0 && (best == nullptr || entry.SectionTime < best->SectionTime)) best = &entry;
  }
  return best;
}

}  // namespace

QList<TrapSection> TrackTraps() {
  QList<TrapSection> traps;
  for (const TSectionData& timed : TrackData.TimedSections) {
    TrapSection trap;
    trap.Name = timed.Name;
    trap.Section = trap.Name.isEmpty() ? -1 : FindSection(trap.Name);
    // Left out for a timed section whose name is empty or has no match in the section list; such a
    // trap keeps no length.
    if (trap.Section >= 0) {
      const TSectionData& section = TrackData.SectionList[trap.Section];
      trap.Length = section.Length;
      trap.Pit = section.SectionType.contains(u'P');
    }
    // Appended even without a match, so the position here equals the position in TimedSections and
    // the number in the field names.
    traps.append(trap);
  }
  return traps;
}

double TrapSpeed(double miles, int64_t time) {
  if (time <= 0) return 0;
  // At factor 1, 0.5 miles in 9000 units give 200 mph. The result is in miles per hour also in a
  // metric session.
  return miles * 3600000.0 * ViewTimeFactor() / double(time);
}

QString TrapTimeField(int j) { return u'S' + QString::number(j); }
QString TrapDeltaField(int j) { return QStringLiteral("Delta") + QString::number(j); }
QString TrapRankField(int j) { return QStringLiteral("SR") + QString::number(j); }

TrapSpeedTable::TrapSpeedTable() = default;
TrapSpeedTable::~TrapSpeedTable() = default;

bool TrapSpeedTable::HasTrap(int j, const QString& name) const {
  // The name is compared as well as the position, because a changed track can have another trap at
  // the same place.
  return table_ && j < traps_.size() && traps_[j].Usable() && traps_[j].Name == name;
}

void TrapSpeedTable::Delete() {
  table_.reset();
  traps_.clear();
}

void TrapSpeedTable::CreateTable() {
  table_ = std::make_unique<MemTable>(QString::number(QCoreApplication::applicationPid()) +
                                      QStringLiteral("TrapSpeed"));
  // Kept with the table so that its fields and trap list always describe the same track state.
  traps_ = TrackTraps();
  MemTable& t = *table_;
  t.AddField(QStringLiteral("IDX"), MemFieldType::kInteger);
  t.AddField(kRank, MemFieldType::kInteger);
  t.AddField(QStringLiteral("Nr"), MemFieldType::kString);
  t.AddField(QStringLiteral("Engine"), MemFieldType::kString);
  t.AddField(QStringLiteral("Driver"), MemFieldType::kString);
  t.AddField(kLapTime, MemFieldType::kInteger);
  t.AddField(kTopSpeed, MemFieldType::kFloat);
  t.AddField(QStringLiteral("Class"), MemFieldType::kString);
  for (int j = 0; j < traps_.size(); ++j) {
    const QString s = TrapTimeField(j);
    t.AddField(s, MemFieldType::kInteger);
    t.AddField(TrapDeltaField(j), MemFieldType::kFloat);
    t.AddField(TrapRankField(j), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_Lap"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_ElapsedTime"), MemFieldType::kInteger);
    t.AddField(s + QLatin1String("_TOD"), MemFieldType::kLargeint);
  }
  t.AddIndex(kRank, {{kRank}});
  t.AddIndex(kLapTime, {{kLapTime}});
  t.AddIndex(kTopSpeed, {{kTopSpeed, true}});
  // Each index bears the name of its time field, which is how RankTraps() selects it.
  for (int j = 0; j < traps_.size(); ++j) t.AddIndex(TrapTimeField(j), {{TrapTimeField(j)}});
}

bool TrapSpeedTable::Build(const TrapSpeedOptions& options, bool rebuildFields) {
  // Without rebuildFields an existing table keeps its fields and takes new rows only.
  const bool refresh = rebuildFields || !table_;
  if (refresh) CreateTable();
  MemTable& t = *table_;
  // The returned index name is put back after ranking when the table is kept.
  const QString index = ResetForRebuild(t, SortSpec);
  if (options.ShowByDrivers) {
    FillDriverRows(options);
  } else {
    FillCarRows(options);
  }
  RankTraps(options);
  if (refresh) {
    ApplySort(options.SortByTopSpeed);
  } else {
    t.SetIndexName(index);
  }
  // With ShowAll an empty result also counts as success.
  return t.RecordCount() > 0 || options.ShowAll;
}

void TrapSpeedTable::ApplySort(bool sortByTopSpeed) {
  if (!table_) return;
  // Must come before the branch, since the top speed sort passes SortSpec on in the place of the
  // previous sort.
  if (SortSpec.isEmpty()) SortSpec = kRank;
  if (sortByTopSpeed) {
    ApplySortSpec(*table_, kTopSpeed + QStringLiteral(" DESC"), SortSpec);
  } else {
    ApplySortSpec(*table_, SortSpec, PreviousSortSpec);
  }
}

void TrapSpeedTable::FillCarRows(const TrapSpeedOptions& options) {
  MemTable& t = *table_;
  for (const TCompetitorInfo& car : std::as_const(*ViewCompetitors)) {
    // Cars without a rank are left out here, while FillDriverRows() lists their drivers.
    if (!ListedInAnalyses(car, options.ShowAll) || car.Rank <= 0) continue;
    const int row = t.AppendRow();
    t.SetValue(row, kIdx, row + 1);
    t.SetValue(row, kRankField, car.Rank);
    t.SetValue(row, kNr, car.Number.left(4));
    t.SetValue(row, kEngine, car.Engine);
    t.SetValue(row, kDriver, AnalysisDriverName(car));
    t.SetValue(row, kClass, car.Class);
    double top = 0;
    for (int j = 0; j < traps_.size(); ++j) {
      const TrapSection& trap = traps_[j];
      if (!trap.Usable()) continue;
      const TSectionTimes* entry = nullptr;
      // Either the fastest time of any lap, or the car's optimal lap. If that lap has too few
      // sections, entry stays null and the trap's fields stay unset.
      if (options.IncludeInvalidatedLaps) {
        entry = FastestOfAllLaps(car, trap.Section);
      } else if (trap.Section < car.OptimalLap.Sections.size()) {
        entry = &car.OptimalLap.Sections[trap.Section];
        // The time and rank are not among the zeroed fields: they stay null, so the grid blanks
        // the group and RankTraps() passes the row over.
        if (entry->SectionTime <= 0) {
          // The car has no valid time in the trap: it is listed without one.
          for (TrapPart part : {kDelta, kLap, kElapsed, kTod}) t.SetValue(row, TrapFieldOf(j, part), 0);
          entry = nullptr;
        }
      }
      // The maximum runs over all usable traps, including pit traps that the grid does not show.
      if (entry != nullptr) top = std::max(top, WriteTrapTime(t, row, j, trap, *entry));
    }
    t.SetValue(row, kLapTimeField, qint64(TowFilter ? car.FastLapData.LapTime : car.FastTime));
    t.SetValue(row, kTopSpeedField, top);
  }
}

void TrapSpeedTable::FillDriverRows(const TrapSpeedOptions& options) {
  MemTable& t = *table_;
  for (const TCompetitorInfo& car : std::as_const(*ViewCompetitors)) {
    if (!ListedInAnalyses(car, options.ShowAll)) continue;
    // Cut as it is stored, or the row search below would not find a longer number again and each
    // lap would add a row.
    const QString number = car.Number.left(4);
    for (const TLapTimes& lap : car.LapTimes) {
      const QString& driver = lap.Driver;
      // An unset DriverCounts lets every named driver through.
      if (driver.trimmed().isEmpty() || (options.DriverCounts && !options.DriverCounts(driver))) continue;
      int row = -1;
      // A linear search over the rows so far; number and driver together form the key, so a driver
      // who changes cars gets a row for each.
      for (int r = 0; r < t.RowCount() && row < 0; ++r) {
        if (t.Value(r, kNr).toString() == number && t.Value(r, kDriver).toString() == driver) row = r;
      }
      const bool added = row < 0;
      if (added) {
        row = t.AppendRow();
        t.SetValue(row, kIdx, row + 1);
        t.SetValue(row, kRankField, car.Rank);
        t.SetValue(row, kNr, number);
        t.SetValue(row, kDriver, driver);
        t.SetValue(row, kClass, car.Class);
        t.SetValue(row, kLapTimeField, qint64(lap.LapTime));
      } else {
        const qint64 stored = t.Value(row, kLapTimeField).toLongLong();
        // A stored 0 gives way to the next lap whatever its time, and then only a faster valid
        // time replaces it: laps of 0, 84000, 83500 and 83900 leave 83500.
        if (stored == 0 || (lap.LapTime > 0 && lap.LapTime < stored))
          t.SetValue(row, kLapTimeField, qint64(lap.LapTime));
      }
      // Starts from the value reached by the earlier laps; a new row has none and starts at 0.
      double top = std::max(t.Value(row, kTopSpeedField).toDouble(), 0.0);
      for (int j = 0; j < traps_.size(); ++j) {
        const TrapSection& trap = traps_[j];
        if (!trap.Usable() || trap.Section >= lap.Sections.size()) continue;
        const TSectionTimes& entry = lap.Sections[trap.Section];
        if (entry.SectionTime <= 0) continue;
        const QVariant& stored = t.Value(row, TrapFieldOf(j, kTime));
        // On equal times the earlier lap keeps its lap number and clock values.
        if (!stored.isNull() && stored.toLongLong() > 0 && stored.toLongLong() <= entry.SectionTime) continue;
        top = std::max(top, WriteTrapTime(t, row, j, trap, entry));
      }
      t.SetValue(row, kTopSpeedField, top);
    }
  }
}

// Needs the trap times in place. It leaves the index of the last ranked trap selected, which
// Build() then changes, and it ends by setting the filter that the grid reads through.
void TrapSpeedTable::RankTraps(const TrapSpeedOptions& options) {
  MemTable& t = *table_;
  const QString teamClass = TeamCar.Class;
  const int classField = kClass;
  for (int j = 0; j < traps_.size(); ++j) {
    const TrapSection& trap = traps_[j];
    if (!trap.Usable()) continue;
    const int time = TrapFieldOf(j, kTime);
    // Shown traps are ranked among the shown rows (the team car's class with "Exclude Other
    // Classes") and get their deltas to the fastest of them; every trap is ranked among all rows first.
    const bool shown = !trap.Pit || options.ShowPitTraps;
    for (bool byClass : {false, true}) {
      // A hidden pit trap gets the first pass alone: a rank among all rows and no new delta.
      if (byClass && !shown) break;
      const bool classOnly = byClass && options.ExcludeOtherClasses;
      // Captured by value, so the filter does not depend on variables of this loop pass.
      t.SetFilter([time, classOnly, classField, teamClass](const MemTable& table, int row) {
        const QVariant& v = table.Value(row, time);
        return !v.isNull() && v.toLongLong() > 0 &&
               (!classOnly || table.Value(row, classField).toString() == teamClass);
      });
      t.SetIndexName(TrapTimeField(j));
      const QList<int> rows = OrderedRows(t);
      // The index orders by time, so the first row is the fastest one; 0 stands for no row, and
      // then the loop below does nothing.
      const int64_t best = rows.isEmpty() ? 0 : t.Value(rows.first(), time).toLongLong();
      for (int position = 0; position < rows.size(); ++position) {
        // The second pass overwrites the ranks of the first. With classOnly the other classes keep
        // their rank among all rows. Equal times get successive ranks: 8000, 8000 and 8100 become
        // 1, 2 and 3.
        t.SetValue(rows[position], TrapFieldOf(j, kSr), position + 1);
        // The fastest row is its own reference and gets 0; slower ones get negative values.
        if (byClass)
          t.SetValue(rows[position], TrapFieldOf(j, kDelta),
                     DeltaPerMile(t.Value(rows[position], time).toLongLong(), best));
      }
    }
  }
  // The grid lists every row (of the team car's class with "Exclude Other Classes"), also a row
  // without a time in the last trap.
  if (options.ExcludeOtherClasses) {
    // Replaces the filter of the last trap, which would otherwise hide rows without a time there.
    t.SetFilter([classField, teamClass](const MemTable& table, int row) {
      return table.Value(row, classField).toString() == teamClass;
    });
  } else {
    t.ClearFilter();
  }
}

}  // namespace tarvik
