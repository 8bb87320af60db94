#pragma once
// Layout templates: ini files of the settings file's form that hold the arrangement of the main window
// and its pop-ups. Six are fixed by session type and track type and named after the settings file
// ("_RaceOval.ini" ...); any other can be loaded or saved by hand. What a template says without a
// window involved lives here: the file of each template item, the grid columns it lists, how many
// extra windows it asks for, the map folder and the points table beside it.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "grids/live_sections_columns.h"
#include "platform/ini_file.h"

namespace tarvik {

// A count of extra windows (scoreboards, clocks, maps, graphs) read from a file never opens more.
constexpr int32_t kMostTemplateWindows = 16;

struct LayoutTemplateItem {
  const char* name;    // the menu item, "mnuRaceOval"
  const char* ending;  // "_RaceOval.ini"
  const char* runType;
  bool oval;
};

// The six session-type items in the order the writer looks at them (the last checked one wins).
extern const LayoutTemplateItem kLayoutTemplateItems[6];

// The item of that name, or none.
const LayoutTemplateItem* FindLayoutTemplateItem(const QString& itemName);

// The file a menu item names: appFileName with "_" + the item's name without its leading "mnu" +
// ".ini" in place of its extension.
QString TemplateFileName(const QString& appFileName, const QString& itemName);

// The results columns of [SessionResults]: for i while ColumnWidth_i exists (up to kMostGridColumns), a
// column titled ColumnTitle_i (default: the current header of column i) and as wide as ColumnWidth_i
// (default: the current width of column i); a column with an empty title is dropped and the others close up;
// "LastTime" reads as "LapTime". The set keeps at least 5 columns (the current ones fill the rest). None when
// the section lists no column.
std::optional<GridColumnSet> TemplateResultsColumns(const IniFile& ini, const GridColumnSet& current);

// The live sections columns of [LiveSections], read the same way with "Laps" read as "Lap" and no
// column dropped; the set keeps at least 12 columns.
GridColumnSet TemplateLiveSectionsColumns(const IniFile& ini, const GridColumnSet& current);

// [section] key as a count of extra windows: 0 to kMostTemplateWindows (another count is refused with
// a message).
int32_t TemplateWindowCount(const IniFile& ini, const QString& section, const QString& key);

// The numbers j below [Clock] Number whose section "Clock_" + j exists.
QList<int32_t> TemplateClockNumbers(const IniFile& ini);

// The track map folder: [TrackMap] Path when it is an existing folder, else the fallback (the
// registry's MapPath, defaulting to the program's folder + "Maps/"). Always ends in "/", so that file
// names join it.
QString TemplateMapPath(const IniFile& ini, const QString& fallback);

// The track map file after a template: the current one, or [TrackMap] filename when none is set;
// when that file does not exist, the same name (the listed one's when listed) in mapPath.
QString TemplateMapFile(const IniFile& ini, const QString& current, const QString& mapPath);

// "Points.txt": section "Points", keys "P" + n for n = 1, 2, ... while they exist, LapLed and MostLed.
struct PointsSettings {
  // N + 2 entries for N positions read: entry n is position n's points, entries 0 and N + 1 are 0.
  QList<int32_t> Table;
  int32_t LapLed = 0;
  int32_t MostLed = 0;
};
PointsSettings ReadPointsFile(const QString& fileName);

}  // namespace tarvik
