/*
 * Reads window layouts from template ini files: grid columns, window counts, clock numbers and the
 * track map's place, and also a points table. A menu item name leads through TemplateFileName() to
 * a file, which the caller opens and hands to the Template functions. Column readers start from
 * the current set, so values the file leaves out keep their present ones. Nothing is remembered
 * between calls.
 */
#include "shell/layout_template.h"

#include <QFileInfo>
#include <algorithm>

#include "common/bounded_reads.h"
#include "common/install_location.h"

namespace tarvik {

// Each suffix equals what TemplateFileName() derives from the item name, so the two must stay in
// step.
const LayoutTemplateItem kLayoutTemplateItems[6] = {
    {"mnuRaceOval", "_RaceOval.ini", "R", true},
    {"mnuPracticeOval", "_PracticeOval.ini", "P", true},
    {"mnuQualifyingOval", "_QualifyingOval.ini", "Q", true},
    {"mnuRaceRoad", "_RaceRoad.ini", "R", false},
    {"mnuPracticeRoad", "_PracticeRoad.ini", "P", false},
    {"mnuQualifyingRoad", "_QualifyingRoad.ini", "Q", false},
};

namespace {

constexpr int kMinimumResultsColumns = 5;
constexpr int kMinimumLiveSectionsColumns = 12;

QString Key(const char* prefix, int i) { return QLatin1String(prefix) + QString::number(i); }

struct ColumnRead {
  QString title;
  int width;
};

// Column i of the section as written, defaulting to column i of the current set.
ColumnRead ReadColumn(const IniFile& ini, const QString& section, const GridColumnSet& current, int i) {
  // The file may list more columns than the current set has; those default to an empty title and
  // width 0.
  const QString title = i < current.Count() ? current.Headers[i] : QString();
  const int width = i < current.Count() ? current.Widths[i] : 0;
  return {ini.ReadString(section, Key("ColumnTitle_", i), title),
          ReadColumnWidth(ini, section, Key("ColumnWidth_", i), width)};
}

}  // namespace

const LayoutTemplateItem* FindLayoutTemplateItem(const QString& itemName) {
  for (const LayoutTemplateItem& item : kLayoutTemplateItems) {
    if (itemName == QLatin1String(item.name)) return &item;
  }
  return nullptr;
}

QString TemplateFileName(const QString& appFileName, const QString& itemName) {
  QString name = itemName;
  if (name.startsWith(QLatin1String("mnu"))) name.remove(0, 3);
  // For a program file "App.exe", "mnuRaceOval" gives "App_RaceOval.ini".
  return ChangeFileExt(appFileName, "_" + name + ".ini");
}

std::optional<GridColumnSet> TemplateResultsColumns(const IniFile& ini, const GridColumnSet& current) {
  const QString section = QStringLiteral("SessionResults");
  GridColumnSet columns = current;
  int kept = 0;
  const int listed = ListedKeyCount(ini, section, QStringLiteral("ColumnWidth_"), kMostGridColumns);
  for (int i = 0; i < listed; ++i) {
    ColumnRead column = ReadColumn(ini, section, current, i);
    // Untitled columns are skipped and later ones move up: titles A, empty, B fill slots 0 and 1.
    if (column.title.isEmpty()) continue;
    if (column.title == QLatin1String("LastTime")) column.title = QStringLiteral("LapTime");
    if (columns.Count() < kept + 1) columns.SetCount(kept + 1, 0);
    columns.Headers[kept] = column.title;
    columns.Widths[kept] = column.width;
    ++kept;
  }
  // Tells the caller that the template lists no result columns at all, as opposed to a short list.
  if (listed == 0) return std::nullopt;
  // Cuts off leftovers of the current set but keeps the minimum: 7 kept columns give 7, while 3
  // give 5.
  columns.SetCount(std::max(kept, kMinimumResultsColumns), 0);
  return columns;
}

GridColumnSet TemplateLiveSectionsColumns(const IniFile& ini, const GridColumnSet& current) {
  const QString section = QStringLiteral("LiveSections");
  GridColumnSet columns = current;
  const int read = ListedKeyCount(ini, section, QStringLiteral("ColumnWidth_"), kMostGridColumns);
  for (int i = 0; i < read; ++i) {
    ColumnRead column = ReadColumn(ini, section, current, i);
    if (column.title == QLatin1String("Laps")) column.title = QStringLiteral("Lap");
    columns.SetHeader(i, column.title, column.width);
    // Unlike the results grid, positions are kept here, untitled columns included. The direct
    // assignment makes the template's width stand, whatever SetHeader() did with it.
    columns.Widths[i] = column.width;
  }
  columns.SetCount(std::max(read, kMinimumLiveSectionsColumns), 0);
  return columns;
}

int32_t TemplateWindowCount(const IniFile& ini, const QString& section, const QString& key) {
  // The bounds keep a damaged count from driving the callers' loops too far; a missing key counts
  // as 0.
  return ReadBoundedInteger(ini, section, key, 0, 0, kMostTemplateWindows);
}

QList<int32_t> TemplateClockNumbers(const IniFile& ini) {
  QList<int32_t> numbers;
  const int32_t count = TemplateWindowCount(ini, QStringLiteral("Clock"), QStringLiteral("Number"));
  for (int32_t j = 0; j < count; ++j) {
    // Gaps are kept: a Number of 3 with sections Clock_0 and Clock_2 gives 0 and 2.
    if (ini.SectionExists("Clock_" + QString::number(j))) numbers.append(j);
  }
  return numbers;
}

QString TemplateMapPath(const IniFile& ini, const QString& fallback) {
  const QString path = ini.ReadString(QStringLiteral("TrackMap"), QStringLiteral("Path"), {});
  // The slash is added to whichever folder was chosen, since TemplateMapFile() appends the file
  // name directly.
  return IncludeTrailingSlash(!path.isEmpty() && QFileInfo(path).isDir() ? path : fallback);
}

QString TemplateMapFile(const IniFile& ini, const QString& current, const QString& mapPath) {
  const QString listed = ini.ReadString(QStringLiteral("TrackMap"), QStringLiteral("filename"), {});
  const QString file = current.isEmpty() ? listed : current;
  if (file.isEmpty() || QFileInfo::exists(file)) return file;
  // The chosen file is missing, so its bare name is looked for in the map folder, with the
  // template's entry preferred over the current one. The result may not exist either.
  return mapPath + QFileInfo(listed.isEmpty() ? file : listed).fileName();
}

PointsSettings ReadPointsFile(const QString& fileName) {
  const IniFile ini(fileName);
  const QString section = QStringLiteral("Points");
  PointsSettings points;
  int n = 1;
  // Places count from 1 and end at the first gap: with P1, P2 and P4, P4 is not read.
  for (; ini.ValueExists(section, Key("P", n)); ++n) {
    if (points.Table.size() < n + 1) points.Table.resize(n + 1);
    points.Table[n] = ini.ReadInteger(section, Key("P", n), 0);
  }
  // n is now the first place without a key, and the table keeps a slot for it: P1 and P2 give n =
  // 3 and a size of 4, with index 0 not filled from the file.
  points.Table.resize(n + 1);
  points.LapLed = ini.ReadInteger(section, QStringLiteral("LapLed"), 0);
  points.MostLed = ini.ReadInteger(section, QStringLiteral("MostLed"), 0);
  return points;
}

}  // namespace tarvik
