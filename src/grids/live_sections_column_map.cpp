/*
 * Resolves the grid's headers to column numbers in one pass, so that each later lookup is a hash
 * read. The LiveSectionsColumnMap constructor fills the fixed columns first, then one entry per
 * section of the track's list. The result is a snapshot: a change to the columns or the section
 * list calls for a new map, as the entries point into that list.
 */
#include "grids/live_sections_column_map.h"

#include <QHash>
#include <utility>

#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// The columns by header, the first column of each header.
class HeaderIndex {
 public:
  explicit HeaderIndex(const GridColumnSet& columns) : columns_(columns) {
    // Walks backwards because insert replaces an earlier value: with "Time" at 3 and 8, 8 goes in
    // first and 3 overwrites it.
    for (int col = columns.Count() - 1; col >= 0; --col) index_.insert(columns.Headers[col], col);
  }

  LiveColumn Find(const QString& header) const {
    LiveColumn column;
    column.Index = index_.value(header, -1);
    column.InUse = column.Exists() && columns_.Widths[column.Index] > 0;
    return column;
  }

  // The first header's column, else the second's, which shows the value as speed.
  LiveValueColumn Either(const QString& header, const QString& speedHeader, bool speed = false) const {
    LiveValueColumn value{Find(header), speed};
    // A column of width 0 still exists, so a hidden first choice is returned and the second is not
    // tried.
    if (value.Column.Exists()) return value;
    return {Find(speedHeader), true};
  }

 private:
  const GridColumnSet& columns_;
  QHash<QString, int> index_;
};

}  // namespace

LiveSectionsColumnMap::LiveSectionsColumnMap(const GridColumnSet& columns, bool deltaPercentage) {
  const HeaderIndex index(columns);
  P = index.Find("P");
  Nr = index.Find("Nr");
  Name = index.Find("Name");
  PPlus = index.Find("P+");
  Gap = index.Find("Gap");
  Lap = index.Find("Lap");
  FL = index.Find("FL");
  FLT = index.Find("± FLT");
  P1 = index.Find("± P1");
  P6 = index.Find("± P6");
  Rolling = index.Find("Rolling");
  Delta = index.Find("Delta");
  Time = index.Either("Time", "LapSpeed");
  Proj = index.Either("Proj.", "Proj.*");
  FastTime = index.Either("FastTime", "FastSpeed");
  QTotal = index.Either("QTotal+", "QTotal+*");
  for (const TSectionData& section : std::as_const(TrackData.SectionList)) {
    LiveSectionColumns entry;
    entry.Section = &section;
    entry.Position = FindSection(section.Name);
    entry.Time = index.Either(section.Name, section.Name + u'*', section.SectionType.contains(u'T'));
    entry.Difference = index.Find("D" + section.Name);
    // Without a "%" column this stays at index -1 and does not fall back to the plain difference
    // column.
    entry.Cleared = deltaPercentage ? index.Find("D" + section.Name + u'%') : entry.Difference;
    Sections.append(entry);
  }
}

}  // namespace tarvik
