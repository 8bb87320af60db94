#pragma once
// Loading a report file into lines as the importer reads it.
#include <QString>
#include <QStringList>

namespace tarvik {

// The file's lines. A byte-order mark selects UTF-8 or UTF-16 (either order); text without one is
// UTF-8 when it is valid UTF-8, else single-byte Latin-1 text. Lines end at CR LF, LF or CR. When the
// first line reads exactly "ÿþE" (a UTF-16 report taken for single-byte text), the file is read again
// as UTF-16. False, with the reason in `error`, when the file cannot be read.
bool LoadReportLines(const QString& fileName, QStringList& lines, QString* error);

}  // namespace tarvik
