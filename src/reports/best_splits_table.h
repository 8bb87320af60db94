#pragma once
// The best splits analysis without its window: the in-memory table "FastestSplits" with one row per
// car (or car and driver) holding, for every section of the track, the time shown for the car (its
// best, the section of its best rolling lap, or the average of its best green-flag times), the delta
// to the section's reference, its rank in the section and where that time was set, and the
// theoretical lap these times add up to, with its rank and deltas.
//
// A section's fields are named by its position in the section list ("S3" for the fourth section's
// time, "Delta3", "SR3", "S3_Lap" ...), never by the section's name, so that no section name from
// the feed can collide with another field; SectionNames() says which section each position held
// when the fields were built.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/mem_table.h"
#include "reports/best_splits_times.h"

namespace tarvik {

class Database;

// The option items of the window that decide the rows.
struct BestSplitsOptions {
  bool BestRollingLap = false;  // "Best Rolling Lap"
  bool AverageTimes = false;    // "Average Times"
  bool UseDatabase = false;     // "Use Database (multisession support)"
  bool ShowByDrivers = false;   // "Show by Drivers"
  bool ByDriver = true;  // the database mode lists cars and drivers ("Show by Drivers" checked or hidden)
  bool ShowAll = true;   // "Show All Competitors"
  bool VsP1 = false;     // "Vs. P1"
  bool VsCar = false;    // "Vs. Car #"
  bool ExcludeOtherClasses = false;
};

// The field names of section position i.
QString BestSplitsSectionField(int i);  // "S" + i: the section's time
QString BestSplitsDeltaField(int i);    // "Delta" + i
QString BestSplitsRankField(int i);     // "SR" + i

// The window's caption for the modes: the mode's title, with the session code and elapsed time of the
// view's session ("F1 - Best Splits Analysis [R1 at 1:23:45.678]") when `withSession`; an average's
// plain title is "F1 - Average Best".
QString BestSplitsCaption(const BestSplitsOptions& options, double averageTop, bool withSession);

class BestSplitsTable {
 public:
  BestSplitsTable();

  MemTable* Table() { return table_.get(); }
  const MemTable* Table() const { return table_.get(); }
  // The section names the table's fields were built for, by position.
  const QStringList& SectionNames() const { return section_names_; }
  // Whether the table has the fields of section position i for the section named `name`.
  bool HasSection(int i, const QString& name) const;

  // n of "Average Times": 0 < n <= 1 a fraction, n > 1 a number of times; 0 until entered.
  double AverageTop = 0;
  QString SortSpec = QStringLiteral("Rank");
  QString PreviousSortSpec;
  int32_t P1Slot = -1;
  QString CompareCarNumber;
  int32_t CompareSlot = -1;

  // Rebuilds the rows (and, with rebuildFields or no table, the fields for the track's sections
  // now). Progress texts of the database mode go to `progress`. Returns false when no row was built
  // while only the selected cars were asked for: the caller then shows all cars and builds again.
  bool Build(const BestSplitsOptions& options, bool rebuildFields,
             const std::function<void(const QString&)>& progress = {});
  // The table is gone (a new session); the next build creates it.
  void Delete() { table_.reset(); }

  // P1's slot in the view running order (element 1), -1 when it has fewer than 2 elements.
  static int32_t ViewP1Slot();
  // The compare car's slot found without adding, -1 when none or no number was entered.
  void FindCompareSlot();

 private:
  void CreateTable();
  void ResetRows();
  void FillLiveRows(const BestSplitsOptions& options);
  void FillDatabaseRows(const BestSplitsOptions& options, Database& db,
                        const std::function<void(const QString&)>& progress);
  void WriteLiveSections(int row, const struct TCompetitorInfo& car, const BestSplitsOptions& options);
  void WriteSummary(int row, int i, const SectionTimesSummary& summary, bool database);
  void RankTheoreticalLaps();
  void RankSections(const BestSplitsOptions& options);
  std::optional<double> Average(const BestSplitsOptions& options) const;

  std::unique_ptr<MemTable> table_;
  QStringList section_names_;
};

}  // namespace tarvik
