#pragma once
// The scoreboard's column lists: the classic and the automatic default sets, the columns kept in the
// settings file, and the ".fields" files named after the session code. File names made from feed
// texts (session code, series, engine) take only letters, digits, "_" and "-", so they stay in the
// data folder.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/session_records.h"

namespace tarvik {

class IniFile;

// The classic layout: 19 columns, or 3 x split sections + 6 with at least two split sections; titles
// past the built-in twenty-one are empty.
QStringList ClassicScoreboardTitles(int32_t splitSections, bool deltaPercentage);

// The Auto Display Mode default set of the session type.
QStringList AutoScoreboardTitles(const TSessionInfo& session, bool oval);

struct ScoreboardColumns {
  QStringList titles;
  QList<int> widths;
};

// The columns kept in a settings section ("SessionResults" when the section does not exist), each
// missing entry taking the current one; no more columns than the file can hold (nor kMostGridColumns),
// none wider than kMostColumnWidth. Set-up drops empty titles and reads "TOD" as "ElapsedTime";
// loading keeps every position and reads "LastTime" as "LapTime".
enum class SavedColumnsUse { kSetup, kLoad };
ScoreboardColumns ReadSavedScoreboardColumns(const IniFile& ini, const QString& section,
                                             const ScoreboardColumns& current, SavedColumnsUse use);
void WriteScoreboardColumns(IniFile& ini, const QString& section, const ScoreboardColumns& columns);

// Whether a file name made from feed text stays a plain name inside its folder: no path separator, no
// control character, and neither "." nor "..".
bool IsPlainFileName(const QString& name);

// The ".fields" file of the session code: the code shortened from its end until such a file exists
// in the data folder. Existing: nothing when none exists. Default: dataFolder + ".fields" when none
// exists. Both empty for a code that may not name a file.
QString ExistingFieldsFile(const QString& dataFolder, const QString& sessionCode);
QString DefaultFieldsFile(const QString& dataFolder, const QString& sessionCode);

// A ".fields" file: one title per line, CR LF after each, Latin-1. Reading takes at most 50 titles
// (a byte-order mark is skipped); nothing when the file cannot be read.
std::optional<QStringList> ReadFieldsFile(const QString& fileName);
bool WriteFieldsFile(const QString& fileName, const QStringList& titles);

// dataFolder + "images/" + name + extension; empty when the name is empty or may not name a file.
QString DataFolderPicture(const QString& dataFolder, const QString& name, const QString& extension);

}  // namespace tarvik
