#pragma once
// The class registry (ClassLeaders): classes are named by their trimmed name, compared without regard
// to case. Not found is -1.
#include <QString>
#include <cstdint>

namespace tarvik {

// Index of the class, or -1. A new class reads its colour, drive-time limits and laps-since-pit
// threshold from the class side files. An empty (or all-blank) name gives -1.
int32_t FindOrAddClass(const QString& name, bool addIfMissing);

// The find-only form: never adds a class.
int32_t FindClass(const QString& name);

// Lengthens the registry to `length` classes when it is shorter; the new ones have no name and no
// leader yet.
void LengthenClassRegistry(qsizetype length);

// The class name, or an empty text for an index outside the registry.
QString GetClassName(int32_t classIndex);

}  // namespace tarvik
