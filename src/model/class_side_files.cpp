/*
 * Moves class settings between two ini files and the registry, which serves a colour from memory
 * once it is loaded and not 0. GetClassColor and FindOrAddClass call each other: adding a class
 * stores its name, then asks for its colour, and that inner call finds the new entry and fills it
 * from ClassColors.ini. SetClassColor writes the registry first and the file second.
 */
#include "model/class_side_files.h"

#include "model/class_registry.h"
#include "model/model_globals.h"
#include "model/side_file_paths.h"

namespace tarvik {
namespace {

const QString kClassColorsFile = QStringLiteral("ClassColors.ini");
const QString kClassColorsSection = QStringLiteral("ClassColors");
constexpr TColor kWhite = 0xFFFFFF;

// Colours of the usual classes, used when ClassColors.ini has none (names compared exactly).
TColor BuiltInClassColor(const QString& name) {
  struct Entry {
    const char* name;
    TColor color;
  };
  static constexpr Entry kBuiltIn[] = {{"DPi", 0x0000FF}, {"GTLM", 0x8080FF}, {"LMP2", 0x008000},
                                       {"GTD", 0x80FF80}, {"GS", 0x008000},   {"ST", 0x80FF80}};
  for (const Entry& entry : kBuiltIn) {
    if (name == QLatin1String(entry.name)) return entry.color;
  }
  return kWhite;
}

void LoadClassSettings(TClassLeader& entry, const QString& name) {
  const IniFile ini = OpenSideFile(kClassColorsFile);
  // The key is tested first so that a configured 0 is taken as it stands and does not give way to
  // the built-in colour.
  entry.Color = ini.ValueExists(kClassColorsSection, name)
                    ? static_cast<TColor>(ini.ReadInteger(kClassColorsSection, name, 0))
                    : BuiltInClassColor(name);
  entry.MinimumDriveTime = ini.ReadInteger(QStringLiteral("MinimumDriveTimes"), name, 0);
  entry.MaximumDriveTime = ini.ReadInteger(QStringLiteral("MaximumDriveTimes"), name, 0);
}

}  // namespace

TColor GetClassColor(const QString& name) {
  if (name.trimmed().isEmpty()) return kWhite;
  const int32_t index = FindOrAddClass(name, true);
  if (index < 0) return kWhite;
  // A class whose configured colour is 0 reads the file again on every call.
  if (ClassLeaders.at(index).Color == 0) LoadClassSettings(ClassLeaders[index], name);
  return ClassLeaders.at(index).Color;
}

bool SetClassColor(const QString& name, TColor color) {
  const int32_t index = FindOrAddClass(name, true);
  // An empty name has no registry entry (index -1), so its colour goes only to the file.
  if (index >= 0) ClassLeaders[index].Color = color;
  const QString path = SideFilePath(kClassColorsFile);
  // Having no path counts as success: the colour then stays in the registry alone.
  if (path.isEmpty()) return true;
  IniFile ini(path);
  ini.WriteInteger(kClassColorsSection, name.isEmpty() ? QStringLiteral("default") : name,
                   static_cast<int32_t>(color));
  return ini.UpdateFile();
}

int32_t GetClassLSPThreshold(const QString& name) {
  return OpenSideFile(QStringLiteral("ClassMenus.ini")).ReadInteger(QStringLiteral("LSP Threshold"), name, 0);
}

}  // namespace tarvik
