#pragma once
// The sector averages report: the cars (or each car's drivers) ranked per reported section by the
// mean of their fastest green-flag times there, read from the session database's section log; a block
// of columns per section, side by side, each closed by a black separator.
#include <optional>

#include "exchange/spreadsheet/report_frame.h"
#include "platform/database.h"

namespace tarvik {

// How many of a row's fastest times count: a number of laps, or with "%" a share of its `times`.
int32_t AveragedTimesCount(const QString& text, qsizetype times);

// One ranked row: a car, or one of its drivers, with its average per section (time units; none when
// it has no green-flag time there).
struct SectorAverageRow {
  QString number, driver, engine;
  QList<std::optional<int64_t>> averages;  // by section index
};
// The track's sections as they were when the averages were read, and the rows.
struct SectorAverages {
  QList<TSectionData> sections;
  QList<SectorAverageRow> rows;
};
// The averages of `sections` from a session database, or from a session file through a read-only
// connection of its own, which a thread other than the database's owner may use. Throws DatabaseError.
SectorAverages ReadSectorAverages(Database& db, const QList<TSectionData>& sections,
                                  const ReportOptions& options);
SectorAverages ReadSectorAverages(const QString& sessionFile, const QList<TSectionData>& sections,
                                  const ReportOptions& options);
// The averages of the track's sections from the session database, read here.
SectorAverages ReadSessionSectorAverages(const ReportOptions& options);

void AppendSectorAverages(SheetWriter& writer, const ReportStart& start, const ReportOptions& options,
                          const SectorAverages& averages);

}  // namespace tarvik
