#pragma once
// The best lap analysis without its window: the in-memory table "FastestLaps" with one row per car
// (or, from the database, per car and driver) holding the car's best lap: its time and gap to a
// benchmark lap, the time of every section in that lap with its gap to the section's reference and
// its rank, the lap's values and the weather at its end. Built from the view copy (live mode) or from
// every session stored in the session database (database mode).
//
// A section's fields are named by its index in the section list ("S3" for the fourth section's time,
// "Delta3", "SR3"), never by the section's name, so that no section name from the feed becomes a
// field, index or filter; SectionNames() says which section each index held when the fields were
// built. A section without a time in the lap holds nothing.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "model/competitor_records.h"
#include "platform/mem_table.h"

namespace tarvik {

class Database;

struct BestLapOptions {
  bool UseDatabase = false;             // "Use Database (MultiSession)"
  bool ShowByDrivers = false;           // database mode: one row per car, driver and class
  bool ShowAll = false;                 // "Show All Cars": else only the ticked cars
  bool ExcludeP2PLaps = false;          // the best lap without push-to-pass use
  bool ShowAsSpeed = false;             // section gaps as speed differences
  bool DeltaVsBestSectionTime = false;  // section gaps to the section's best of the table
};

// The field names of section index i.
QString BestLapSectionField(int i);  // "S" + i
QString BestLapDeltaField(int i);    // "Delta" + i
QString BestLapRankField(int i);     // "SR" + i

// Whether section i of the track gets fields (a track of more than one section: a split section with
// a length that is no pit section, or a custom, trap or intermediate one) and whether its values are
// filled (a split, custom, intermediate or trap section that is no pit section).
bool BestLapSectionHasFields(int i);
bool BestLapSectionQualifies(int i);

// The lap the deltas are measured against: the best (non-tow, with the tow filter) lap of the race's
// fastest car or of the running order's leader when that lap has a time for every section of the
// track, else the session's best of every section.
TLapTimes ChooseBenchmarkLap();

class BestLapTable {
 public:
  BestLapTable();
  ~BestLapTable();

  MemTable* Table() { return table_.get(); }
  const MemTable* Table() const { return table_.get(); }
  const QStringList& SectionNames() const { return section_names_; }
  // The field index of a section of the track in the table (its name unchanged since the fields were
  // built), or -1.
  int SectionFieldIndex(int section) const;
  // The table field a grid header reads: "P" the rank, "BestSpeed" the best time, "Delta %" the delta,
  // a section's name its time, any other the field of that name; -1 for none.
  int FieldOfHeader(const QString& header) const;

  TLapTimes BenchmarkLap;
  QString SortSpec;
  QString PreviousSortSpec;

  // Rebuilds the rows (and, with rebuildFields or no table, the fields for the track's sections now).
  // Returns false when no row was built while only the selected cars were asked for: the caller then
  // shows all cars and builds again. Database mode needs an open session database.
  bool Build(const BestLapOptions& options, bool rebuildFields);
  // The table is gone (a new session); the next build creates it.
  void Delete();

 private:
  void CreateTable();
  void FillLiveRows(const BestLapOptions& options);
  void FillDatabaseRows(const BestLapOptions& options, Database& db);
  void RankSections(const BestLapOptions& options);

  std::unique_ptr<MemTable> table_;
  QStringList section_names_;
};

}  // namespace tarvik
