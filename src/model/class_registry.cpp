#include "model/class_registry.h"

#include "model/class_side_files.h"
#include "model/model_globals.h"

namespace tarvik {

int32_t FindOrAddClass(const QString& name, bool addIfMissing) {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return -1;
  const QString key = wanted.toUpper();
  for (int32_t i = 0; i < ClassLeaders.size(); ++i) {
    if (ClassLeaders.at(i).ClassName.trimmed().toUpper() == key) return i;
  }
  if (!addIfMissing) return -1;

  // The entry must exist before its colour is read: the colour lookup finds the class by name.
  const int32_t index = static_cast<int32_t>(ClassLeaders.size());
  LengthenClassRegistry(index + 1);
  ClassLeaders[index].ClassName = wanted;
  const TColor color = GetClassColor(wanted);
  ClassLeaders[index].Color = color;
  ClassLeaders[index].LSPThreshold = GetClassLSPThreshold(wanted);
  return index;
}

void LengthenClassRegistry(qsizetype length) {
  TClassLeader entry;
  // The running order names the class leaders; until then a class has none.
  entry.LeaderSlot = -1;
  if (ClassLeaders.size() < length) ClassLeaders.resize(length, entry);
}

int32_t FindClass(const QString& name) { return FindOrAddClass(name, false); }

QString GetClassName(int32_t classIndex) {
  if (classIndex < 0 || classIndex >= ClassLeaders.size()) return {};
  return ClassLeaders.at(classIndex).ClassName;
}

}  // namespace tarvik
