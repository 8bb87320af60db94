#pragma once
// A table's records as a CSV file: a header line of every field name, then one line per record in the
// table's current order and filter, each cell followed by a comma. "TOD" (seconds of the day) is
// written as a time of day "hh:mm:ss.zzz"; every other value as its text.
#include <QString>
#include <QStringList>

#include "platform/mem_table.h"

namespace tarvik {

// The lines the file holds.
QStringList DataSetCsvLines(const MemTable& table);

// Writes the file (see WriteCsvFile); nothing at all for an absent table. Raises CsvFileError.
void SaveDataSetToCSV(const MemTable* table, const QString& fileName);

}  // namespace tarvik
