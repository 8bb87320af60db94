/*
 * Turns title clicks into sort texts and sort texts into table indexes. ToggleSortSpec changes
 * only the texts; the order takes effect in ApplySortSpec. Around a rebuild, ResetForRebuild comes
 * first and its result is the index to set once the rows are back.
 */
#include "reports/report_sort.h"

namespace tarvik {

QString SortField(const QString& sortSpec) {
  QString field = sortSpec;
  const qsizetype desc = field.indexOf(QLatin1String("DESC"));
  if (desc >= 0) field.remove(desc, 4);
  return field.trimmed();
}

void ToggleSortSpec(QString& sortSpec, QString& previousSortSpec, const QString& field) {
  // Clicks on Laps, Laps, Rank give "Laps", "Laps DESC", then "Rank" with "Laps DESC" as the
  // previous sort.
  if (SortField(sortSpec) != field) {
    previousSortSpec = sortSpec;
    sortSpec = field;
  } else {
    sortSpec = sortSpec.contains(QLatin1String("DESC")) ? field : field + QStringLiteral(" DESC");
  }
}

QString ResetForRebuild(MemTable& table, QString& sortSpec) {
  const QString rank = QStringLiteral("Rank");
  // Read before SetIndexName below replaces it.
  QString index = table.IndexName();
  if (index.isEmpty()) {
    index = rank;
    sortSpec = rank;
  }
  table.SetIndexName(rank);
  table.EmptyTable();
  table.ClearFilter();
  return index;
}

void ApplySortSpec(MemTable& table, const QString& sortSpec, const QString& previousSortSpec) {
  try {
    QList<MemIndexField> fields;
    for (const QString& spec : {sortSpec, previousSortSpec}) {
      const QString name = SortField(spec);
      // An empty previous sort is skipped here, leaving a single key.
      if (!name.isEmpty() && table.HasField(name))
        fields.append({name, spec.contains(QLatin1String("DESC")), true});
    }
    table.SetIndexName(table.FindOrCreateIndex(fields));
  } catch (const MemTableError&) {
    // An order that cannot be made keeps the current one.
  }
}

}  // namespace tarvik
