// libFuzzer target for the settings and layout readers: arbitrary bytes read as the settings file or a
// layout template (the program settings, the grids' columns, the counts of extra windows, the
// scoreboards' columns for setting up and for loading, the points table) and as a grid's column file
// and a scoreboard's ".fields" file. A count, size or index the bytes give must be bounded before
// anything loops over it; a hang or an allocation beyond libFuzzer's limit is a finding.
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <cstddef>
#include <cstdint>

#include "common/form_layout_values.h"
#include "fuzz_folder.h"
#include "grids/live_sections_columns.h"
#include "platform/ini_file.h"
#include "scoreboard/scoreboard_columns.h"
#include "shell/layout_template.h"
#include "shell/program_settings.h"
#include "shell/settings_checks.h"

namespace {

using namespace tarvik;

const GridColumnSet kCurrentColumns{{"P", "Nr", "Name", "Laps", "LapTime"}, {20, 30, 120, 40, 80}};

void ReadLayout(const IniFile& ini) {
  ProgramSettings settings = ReadProgramSettings(ini, ProgramSettings{}, 10);
  FitLayoutToScreen(settings, ini, QSize(1920, 1080));
  TemplateResultsColumns(ini, kCurrentColumns);
  TemplateLiveSectionsColumns(ini, kCurrentColumns);
  GridColumnSet live = kCurrentColumns;
  ApplyTemplateColumns(live, ini);
  for (const char* key : {"TimingWindows", "Maps", "Graphs"}) TemplateWindowCount(ini, "Application", key);
  TemplateClockNumbers(ini);
  const ScoreboardColumns current{kCurrentColumns.Headers, kCurrentColumns.Widths};
  for (const SavedColumnsUse use : {SavedColumnsUse::kSetup, SavedColumnsUse::kLoad})
    ReadSavedScoreboardColumns(ini, QStringLiteral("TimingWindow_0"), current, use);
}

bool WriteFile(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder("layout_fuzz");
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // One file read by every reader: each takes its file by name whatever the name is.
  const QString file = folder.File(QStringLiteral("Layout.ini"));
  if (!WriteFile(file, bytes)) return 0;
  ReadLayout(IniFile(file));
  ReadPointsFile(file);
  ReadGridColumnFile(file);
  ReadFieldsFile(file);
  return 0;
}
