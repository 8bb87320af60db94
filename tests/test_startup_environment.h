#pragma once
// Where a main window under test keeps its program file, data, user folder and registry: all inside one
// temporary folder, and no replaced program copy is ever started.
#include <QTemporaryDir>

#include "shell/main_form.h"

namespace tarvik::test {

inline StartupEnvironment TestStartupEnvironment(const QTemporaryDir& dir) {
  return StartupEnvironment{dir.filePath("bin/tarvik"), dir.filePath("data"), dir.filePath("user"),
                            dir.filePath("registry.ini"), false};
}

}  // namespace tarvik::test
